// Label text: glyph layout with the font's legacy kern table, and an exact-area coverage
// rasteriser (each pixel takes the area of it that the outline covers).
#include "printer/goruntu/label_text.hpp"

#include "printer/goruntu/label_font.hpp"
#include "text/utf.hpp"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lumbex {

// The parsed font and what the layout reads of it.
struct LabelFontData {
  stbtt_fontinfo info{};
  std::span<const unsigned char> file;
  int ascent = 0;
  int descent = 0;
  // The first horizontal format-0 subtable of the legacy kern table: its pairs and count.
  const unsigned char* kern_pairs = nullptr;
  std::uint32_t kern_pair_count = 0;
};

namespace {

std::uint16_t read_u16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
std::uint32_t read_u32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Finds the legacy kern table's first horizontal format-0 subtable, bounds checked.
void find_kern_pairs(LabelFontData& font) {
  const auto file = font.file;
  if (file.size() < 12) return;
  const std::uint16_t tables = read_u16(file.data() + 4);
  for (std::uint16_t t = 0; t < tables; ++t) {
    const std::size_t record = 12 + std::size_t{t} * 16;
    if (record + 16 > file.size()) return;
    const unsigned char* r = file.data() + record;
    if (!(r[0] == 'k' && r[1] == 'e' && r[2] == 'r' && r[3] == 'n')) continue;
    const std::size_t offset = read_u32(r + 8), length = read_u32(r + 12);
    if (offset > file.size() || length > file.size() - offset || length < 4) return;
    const unsigned char* kern = file.data() + offset;
    if (read_u16(kern) != 0) return;
    const std::uint16_t subtables = read_u16(kern + 2);
    std::size_t at = 4;
    for (std::uint16_t s = 0; s < subtables && at + 14 <= length; ++s) {
      const unsigned char* sub = kern + at;
      const std::uint16_t sub_length = read_u16(sub + 2);
      const std::uint16_t coverage = read_u16(sub + 4);
      const bool horizontal_format0 = (coverage & 0x0007) == 0x0001 && (coverage >> 8) == 0;
      if (horizontal_format0) {
        const std::uint32_t pairs = read_u16(sub + 6);
        if (at + 14 + std::size_t{pairs} * 6 > length) return;
        font.kern_pairs = sub + 14;
        font.kern_pair_count = pairs;
        return;
      }
      if (sub_length < 6) return;
      at += sub_length;
    }
    return;
  }
}

// Pixel area covered by closed outlines, accumulated as signed areas per pixel: lines add
// their exact trapezoid areas, and a running sum along each row gives the coverage.
class CoverageRaster {
public:
  CoverageRaster(int width, int height, int refinement)
      : width_(width), height_(height), stride_(width + 2), refinement_(refinement),
        cells_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0.0) {}

  void move_to(double x, double y) {
    close();
    start_x_ = last_x_ = x;
    start_y_ = last_y_ = y;
  }
  void line_to(double x, double y) {
    line(last_x_, last_y_, x, y);
    last_x_ = x;
    last_y_ = y;
  }
  // A quadratic curve, cut into lines so short that its distance from them stays below
  // 1/65536 pixel (finer with the refinement): fine enough that cutting finer changes no
  // pixel of a label.
  void quad_to(double cx, double cy, double x, double y) {
    const double dev_x = last_x_ - 2 * cx + x, dev_y = last_y_ - 2 * cy + y;
    const double deviation = std::sqrt(dev_x * dev_x + dev_y * dev_y);
    int steps = std::max(1, static_cast<int>(std::ceil(128.0 * std::sqrt(deviation))));
    steps = std::min(steps, 1 << 16) << std::min(refinement_, 4);
    const double x0 = last_x_, y0 = last_y_;
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps, u = 1 - t;
      line_to(u * u * x0 + 2 * t * u * cx + t * t * x, u * u * y0 + 2 * t * u * cy + t * t * y);
    }
  }
  void close() {
    if (last_x_ != start_x_ || last_y_ != start_y_) line(last_x_, last_y_, start_x_, start_y_);
    last_x_ = start_x_;
    last_y_ = start_y_;
  }

  // Coverage of pixel (i, j), 0 to 1, after close().
  template <typename F> void for_each_pixel(F f) const {
    for (int j = 0; j < height_; ++j) {
      double sum = 0;
      const double* row = cells_.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(stride_);
      for (int i = 0; i < width_; ++i) {
        sum += row[i];
        const double c = std::min(std::fabs(sum), 1.0);
        if (c > 0) f(i, j, static_cast<float>(c));
      }
    }
  }

private:
  void line(double x0, double y0, double x1, double y1) {
    x0 = std::clamp(x0, 0.0, static_cast<double>(width_));
    x1 = std::clamp(x1, 0.0, static_cast<double>(width_));
    y0 = std::clamp(y0, 0.0, static_cast<double>(height_));
    y1 = std::clamp(y1, 0.0, static_cast<double>(height_));
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dir = -1;
    }
    const double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    const int y_end = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = static_cast<int>(std::floor(y0)); y < y_end; ++y) {
      double* row = cells_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
      const double dy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
      const double x_next = x + dxdy * dy;
      const double d = dy * dir;
      const double xa = std::min(x, x_next), xb = std::max(x, x_next);
      const double xa_floor = std::floor(xa), xb_ceil = std::ceil(xb);
      const int ia = static_cast<int>(xa_floor), ib = static_cast<int>(xb_ceil);
      if (ib <= ia + 1) {
        // Within one pixel column: split at the mean x.
        const double mid = 0.5 * (x + x_next) - xa_floor;
        row[ia] += d - d * mid;
        row[ia + 1] += d * mid;
      } else {
        const double inv = 1.0 / (xb - xa);
        const double fa = xa - xa_floor;
        const double first = 0.5 * inv * (1 - fa) * (1 - fa);
        const double fb = xb - xb_ceil + 1;
        const double last = 0.5 * inv * fb * fb;
        row[ia] += d * first;
        if (ib == ia + 2) {
          row[ia + 1] += d * (1 - first - last);
        } else {
          const double second = inv * (1.5 - fa);
          row[ia + 1] += d * (second - first);
          for (int i = ia + 2; i < ib - 1; ++i)
            row[i] += d * inv;
          const double before_last = second + (ib - ia - 3) * inv;
          row[ib - 1] += d * (1 - before_last - last);
        }
        row[ib] += d * last;
      }
      x = x_next;
    }
  }

  int width_, height_, stride_, refinement_;
  std::vector<double> cells_;
  double start_x_ = 0, start_y_ = 0, last_x_ = 0, last_y_ = 0;
};

float scale_of(const LabelFontData& f) {
  return 20.0f / static_cast<float>(f.ascent - f.descent);
}

// Runs the layout over the text: calls place(glyph, origin x) for every glyph with an outline
// and returns the final pen position.
template <typename Place> float lay_out(const LabelFont& font, std::string_view text, Place place) {
  const LabelFontData& f = font.data();
  const float s = scale_of(f);
  float pen = 0.0f;
  int prev = -1;
  for (char32_t c : utf8_to_utf32(text)) {
    const int g = glyph_index(font, c);
    const float origin = pen;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, g, &advance, &bearing);
    pen = pen + static_cast<float>(advance) * s;
    if (stbtt_IsGlyphEmpty(&f.info, g)) continue;
    if (prev >= 0) pen = pen + static_cast<float>(legacy_kern(font, g, prev)) * s;
    prev = g;
    place(g, origin);
  }
  return pen;
}

void draw_glyph(RgbGoruntu& image, std::int32_t x, std::int32_t y, const LabelFont& font, int glyph, float origin_x) {
  const LabelFontData& f = font.data();
  const float s = scale_of(f);
  const float origin_y = static_cast<float>(f.ascent) * s;
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  if (!stbtt_GetGlyphBox(&f.info, glyph, &x_min, &y_min, &x_max, &y_max)) return;
  const float ix = std::trunc(origin_x), fx = origin_x - ix;
  const float iy = std::trunc(origin_y), fy = origin_y - iy;
  const float left_f = std::floor(fx + static_cast<float>(x_min) * s);
  const float top_f = std::floor(fy - static_cast<float>(y_max) * s);
  const int left = static_cast<int>(ix) + static_cast<int>(left_f);
  const int top = static_cast<int>(iy) + static_cast<int>(top_f);
  const int right = static_cast<int>(ix) + static_cast<int>(std::ceil(fx + static_cast<float>(x_max) * s));
  const int bottom = static_cast<int>(iy) + static_cast<int>(std::ceil(fy - static_cast<float>(y_min) * s));
  const int width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0) return;

  stbtt_vertex* vertices = nullptr;
  const int count = stbtt_GetGlyphShape(&f.info, glyph, &vertices);
  CoverageRaster raster(width, height, font.curve_refinement());
  const auto px = [&](int fx_units) { return static_cast<double>(fx + static_cast<float>(fx_units) * s - left_f); };
  const auto py = [&](int fy_units) { return static_cast<double>(fy - static_cast<float>(fy_units) * s - top_f); };
  for (int i = 0; i < count; ++i) {
    const stbtt_vertex& v = vertices[i];
    switch (v.type) {
    case STBTT_vmove:
      raster.move_to(px(v.x), py(v.y));
      break;
    case STBTT_vline:
      raster.line_to(px(v.x), py(v.y));
      break;
    case STBTT_vcurve:
      raster.quad_to(px(v.cx), py(v.cy), px(v.x), py(v.y));
      break;
    default:
      raster.line_to(px(v.x), py(v.y));
      break; // TrueType outlines hold no cubic curves
    }
  }
  raster.close();
  stbtt_FreeShape(&f.info, vertices);

  raster.for_each_pixel([&](int i, int j, float c) {
    const std::int64_t col = std::int64_t{x} + left + i, row = std::int64_t{y} + top + j;
    if (col < 0 || row < 0 || col >= image.width || row >= image.height) return;
    std::uint8_t* p =
        image.pixels.data() + (static_cast<std::size_t>(row) * image.width + static_cast<std::size_t>(col)) * 3;
    for (int k = 0; k < 3; ++k) {
      const float v = static_cast<float>(p[k]) * (1.0f - c);
      p[k] = static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0f, 255.0f));
    }
  });
}

} // namespace

LabelFont::LabelFont(std::unique_ptr<LabelFontData> data) : data_(std::move(data)) {}
LabelFont::LabelFont(LabelFont&&) noexcept = default;
LabelFont& LabelFont::operator=(LabelFont&&) noexcept = default;
LabelFont::~LabelFont() = default;

std::expected<LabelFont, std::string> LabelFont::parse(std::span<const unsigned char> file) {
  auto data = std::make_unique<LabelFontData>();
  data->file = file;
  if (file.size() < 12 || stbtt_GetFontOffsetForIndex(file.data(), 0) != 0 ||
      !stbtt_InitFont(&data->info, file.data(), 0))
    return std::unexpected(std::string("InvalidFont"));
  int line_gap = 0;
  stbtt_GetFontVMetrics(&data->info, &data->ascent, &data->descent, &line_gap);
  if (data->ascent - data->descent <= 0) return std::unexpected(std::string("InvalidFont"));
  find_kern_pairs(*data);
  return LabelFont(std::move(data));
}

std::expected<LabelFont, std::string> parse_label_font() {
  return LabelFont::parse(label_font_data());
}

int glyph_index(const LabelFont& font, char32_t c) {
  return stbtt_FindGlyphIndex(&font.data().info, static_cast<int>(c));
}

int legacy_kern(const LabelFont& font, int left, int right) {
  const LabelFontData& f = font.data();
  const std::uint32_t key = (static_cast<std::uint32_t>(left) << 16) | static_cast<std::uint32_t>(right);
  std::uint32_t lo = 0, hi = f.kern_pair_count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const unsigned char* pair = f.kern_pairs + std::size_t{mid} * 6;
    const std::uint32_t at = read_u32(pair);
    if (at == key) return static_cast<std::int16_t>(read_u16(pair + 4));
    if (at < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 0;
}

std::uint32_t measure_text(const LabelFont& font, std::string_view text) {
  const float pen = lay_out(font, text, [](int, float) {});
  if (!(pen > 0.0f)) return 0;
  if (pen >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(pen);
}

void draw_text(RgbGoruntu& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text) {
  lay_out(font, text, [&](int glyph, float origin) { draw_glyph(image, x, y, font, glyph, origin); });
}

} // namespace lumbex
