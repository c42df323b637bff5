// Label text: glyph layout with the font's legacy kern table, and an exact-area coverage
// rasteriser (each pixel takes the area of it that the outline covers).
#include "printer/goruntu/label_text.hpp"

#include "printer/goruntu/label_font.hpp"
#include "text/utf.hpp"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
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
  // Each row has two cells more than the box: a line that ends on the box's right edge adds to
  // the cell past it. One cell stands before the first row for a line on the left edge whose
  // end rounds a hair below 0; neither is read.
  CoverageRaster(int width, int height, int refinement)
      : width_(width), height_(height), stride_(width + 2), refinement_(refinement),
        cells_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height) + 1, 0.0) {}

  void move_to(double x, double y) {
    close();
    start_x_ = last_x_ = x;
    start_y_ = last_y_ = y;
    clamped_x_ = clamp_x(x);
    clamped_y_ = clamp_y(y);
  }
  void line_to(double x, double y) {
    const double cx = clamp_x(x), cy = clamp_y(y);
    line(clamped_x_, clamped_y_, cx, cy);
    last_x_ = x;
    last_y_ = y;
    clamped_x_ = cx;
    clamped_y_ = cy;
  }
  // A quadratic curve, cut into lines so short that its distance from them stays below
  // 1/65536 pixel (finer with the refinement): fine enough that cutting finer changes no
  // pixel of a label. The points are kept in locals: the cells the lines add to are doubles
  // as well, so the compiler would otherwise reload members after every cell.
  void quad_to(double cx, double cy, double x, double y) {
    const double dev_x = last_x_ - 2 * cx + x, dev_y = last_y_ - 2 * cy + y;
    const double deviation = std::sqrt(dev_x * dev_x + dev_y * dev_y);
    int steps = std::max(1, static_cast<int>(std::ceil(128.0 * std::sqrt(deviation))));
    steps = std::min(steps, 1 << 16) << std::min(refinement_, 4);
    const double x0 = last_x_, y0 = last_y_;
    double from_x = clamped_x_, from_y = clamped_y_, to_x = x0, to_y = y0;
    for (int i = 1; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps, u = 1 - t;
      to_x = u * u * x0 + 2 * t * u * cx + t * t * x;
      to_y = u * u * y0 + 2 * t * u * cy + t * t * y;
      const double clamped_to_x = clamp_x(to_x), clamped_to_y = clamp_y(to_y);
      line(from_x, from_y, clamped_to_x, clamped_to_y);
      from_x = clamped_to_x;
      from_y = clamped_to_y;
    }
    last_x_ = to_x;
    last_y_ = to_y;
    clamped_x_ = from_x;
    clamped_y_ = from_y;
  }
  void close() {
    if (last_x_ != start_x_ || last_y_ != start_y_) line(clamped_x_, clamped_y_, clamp_x(start_x_), clamp_y(start_y_));
    last_x_ = start_x_;
    last_y_ = start_y_;
    clamped_x_ = clamp_x(start_x_);
    clamped_y_ = clamp_y(start_y_);
  }

  // Coverage of pixel (i, j), 0 to 1, after close().
  template <typename F> void for_each_pixel(F f) const {
    for (int j = 0; j < height_; ++j) {
      double sum = 0;
      const double* row = row_of(j);
      for (int i = 0; i < width_; ++i) {
        sum += row[i];
        const double c = std::min(std::fabs(sum), 1.0);
        if (c > 0) f(i, j, static_cast<float>(c));
      }
    }
  }

private:
  // floor and ceil of a box coordinate: the lines are clamped to the box, so every value is
  // far inside the int range, and the library's handling of large values is not needed.
  // (A zero's sign may differ from std::floor's; no cell value depends on it.)
  static double floor_small(double v) {
    const double t = static_cast<double>(static_cast<int>(v));
    return t > v ? t - 1.0 : t;
  }
  static double ceil_small(double v) {
    const double t = static_cast<double>(static_cast<int>(v));
    return t < v ? t + 1.0 : t;
  }
  double clamp_x(double x) const { return std::clamp(x, 0.0, static_cast<double>(width_)); }
  double clamp_y(double y) const { return std::clamp(y, 0.0, static_cast<double>(height_)); }
  double* row_of(int j) { return cells_.data() + 1 + static_cast<std::size_t>(j) * static_cast<std::size_t>(stride_); }
  const double* row_of(int j) const {
    return cells_.data() + 1 + static_cast<std::size_t>(j) * static_cast<std::size_t>(stride_);
  }

  // A line between clamped points, row by row. Most lines of a flattened curve stay within one
  // row; they take the same arithmetic without the loop.
  void line(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dir = -1;
    }
    const double dxdy = (x1 - x0) / (y1 - y0);
    const double y0_floor = floor_small(y0);
    const int y_first = static_cast<int>(y0_floor);
    if (y1 <= y0_floor + 1.0) {
      const double dy = y1 - y0; // min(y + 1, y1) - max(y, y0) within one row
      cross_row(row_of(y_first), x0, x0 + dxdy * dy, dy * dir);
      return;
    }
    double x = x0;
    const int y_end = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = y_first; y < y_end; ++y) {
      const double dy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
      const double x_next = x + dxdy * dy;
      cross_row(row_of(y), x, x_next, dy * dir);
      x = x_next;
    }
  }

  // The part of a line within one row: from x to x_next, over a height d (signed by the
  // line's direction).
  static void cross_row(double* row, double x, double x_next, double d) {
    const double xa = std::min(x, x_next), xb = std::max(x, x_next);
    const double xa_floor = floor_small(xa), xb_ceil = ceil_small(xb);
    const int ia = static_cast<int>(xa_floor), ib = static_cast<int>(xb_ceil);
    if (ib <= ia + 1) {
      // Within one pixel column: split at the mean x.
      const double mid = 0.5 * (x + x_next) - xa_floor;
      row[ia] += d - d * mid;
      row[ia + 1] += d * mid;
      return;
    }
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

  int width_, height_, stride_, refinement_;
  std::vector<double> cells_;
  double start_x_ = 0, start_y_ = 0, last_x_ = 0, last_y_ = 0;
  double clamped_x_ = 0, clamped_y_ = 0; // the last point clamped to the box
};

float scale_of(const LabelFontData& f) {
  return 20.0f / static_cast<float>(f.ascent - f.descent);
}

// What the layout reads of the font for each character: its glyph, the glyph's advance and
// whether it has an outline; and the kern value of each pair. Long texts repeat a few
// characters, so each layout keeps the last ones it looked up.
class LayoutLookup {
public:
  struct Glyph {
    char32_t c = 0xFFFFFFFF; // no character
    int glyph = 0, advance = 0;
    bool outline = false;
  };

  explicit LayoutLookup(const LabelFont& font) : font_(font) {}

  const Glyph& glyph(char32_t c) {
    Glyph& slot = glyphs_[c & 0xFF];
    if (slot.c != c) {
      const stbtt_fontinfo& info = font_.data().info;
      slot.c = c;
      slot.glyph = glyph_index(font_, c);
      int bearing = 0;
      stbtt_GetGlyphHMetrics(&info, slot.glyph, &slot.advance, &bearing);
      slot.outline = !stbtt_IsGlyphEmpty(&info, slot.glyph);
    }
    return slot;
  }

  int kern(int left, int right) {
    const auto key = (static_cast<std::uint32_t>(left) << 16) | static_cast<std::uint32_t>(right & 0xFFFF);
    Pair& slot = pairs_[(static_cast<std::uint32_t>(left) * 31u + static_cast<std::uint32_t>(right)) & 0xFF];
    if (slot.key != key) {
      slot.key = key;
      slot.value = legacy_kern(font_, left, right);
    }
    return slot.value;
  }

private:
  struct Pair {
    std::uint32_t key = 0xFFFFFFFF; // no pair: glyph indices stay below 0xFFFF
    int value = 0;
  };
  const LabelFont& font_;
  std::array<Glyph, 256> glyphs_{};
  std::array<Pair, 256> pairs_{};
};

// Runs the layout over the text: calls place(glyph, origin x, characters after it) for every
// glyph with an outline and returns the final pen position. place returns false to end the
// layout there (the pen then stays where it was before that glyph).
template <typename Place> float lay_out(const LabelFont& font, std::string_view text, Place place) {
  const float s = scale_of(font.data());
  LayoutLookup lookup(font);
  float pen = 0.0f;
  int prev = -1;
  const std::u32string characters = utf8_to_utf32(text);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const LayoutLookup::Glyph& g = lookup.glyph(characters[i]);
    const float origin = pen;
    if (!g.outline) {
      pen = pen + static_cast<float>(g.advance) * s;
      continue;
    }
    if (!place(g.glyph, origin, characters.size() - i - 1)) return origin;
    pen = pen + static_cast<float>(g.advance) * s;
    if (prev >= 0) pen = pen + static_cast<float>(lookup.kern(g.glyph, prev)) * s;
    prev = g.glyph;
  }
  return pen;
}

// Where a glyph's pixel box lies for a pen origin: the whole pixels of the origin (truncated
// toward zero) plus offsets that depend on the fraction alone, so a glyph's coverage at one
// fraction serves it at every origin with that fraction.
struct GlyphPlace {
  std::int64_t whole_x, whole_y;
  float fx, fy;
};

GlyphPlace glyph_place(const LabelFontData& f, float origin_x) {
  const float s = scale_of(f);
  const float origin_y = static_cast<float>(f.ascent) * s;
  const float ix = std::trunc(origin_x), iy = std::trunc(origin_y);
  return {static_cast<std::int64_t>(ix), static_cast<std::int64_t>(iy), origin_x - ix, origin_y - iy};
}

// A glyph's pixel box relative to the whole pixels of its origin.
struct BoxOffsets {
  int left, top, right, bottom;
  float left_f, top_f;
};

std::optional<BoxOffsets> box_offsets(const LabelFontData& f, int glyph, float fx, float fy) {
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  if (!stbtt_GetGlyphBox(&f.info, glyph, &x_min, &y_min, &x_max, &y_max)) return std::nullopt;
  const float s = scale_of(f);
  BoxOffsets box{};
  box.left_f = std::floor(fx + static_cast<float>(x_min) * s);
  box.top_f = std::floor(fy - static_cast<float>(y_max) * s);
  box.left = static_cast<int>(box.left_f);
  box.top = static_cast<int>(box.top_f);
  box.right = static_cast<int>(std::ceil(fx + static_cast<float>(x_max) * s));
  box.bottom = static_cast<int>(std::ceil(fy - static_cast<float>(y_min) * s));
  if (box.right <= box.left || box.bottom <= box.top) return std::nullopt;
  return box;
}

// One glyph's coverage at one fractional origin: the pixels of its box that the outline covers,
// row by row.
struct Stamp {
  struct Pixel {
    std::uint16_t i, j;
    float c;
  };
  std::vector<Pixel> pixels;
  // Where its last drawing changed no pixel, and the image's count of changes then: drawn there
  // again before anything else changed, it changes nothing again.
  std::int64_t idle_left = 0, idle_top = 0;
  std::uint64_t idle_at = std::numeric_limits<std::uint64_t>::max();
};

Stamp rasterise(const LabelFont& font, int glyph, float fx, float fy, const BoxOffsets& box) {
  const LabelFontData& f = font.data();
  const float s = scale_of(f);
  const int width = box.right - box.left, height = box.bottom - box.top;
  stbtt_vertex* vertices = nullptr;
  const int count = stbtt_GetGlyphShape(&f.info, glyph, &vertices);
  CoverageRaster raster(width, height, font.curve_refinement());
  const auto px = [&](int fx_units) { return static_cast<double>(fx + static_cast<float>(fx_units) * s - box.left_f); };
  const auto py = [&](int fy_units) { return static_cast<double>(fy - static_cast<float>(fy_units) * s - box.top_f); };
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
  Stamp stamp;
  raster.for_each_pixel([&](int i, int j, float c) {
    stamp.pixels.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j), c});
  });
  return stamp;
}

// Draws the glyphs of one text into one image. Glyphs whose box lies outside the image are
// not rasterised, and a glyph drawn again at the same fraction of a pixel (marks that do not
// move the pen, repeated letters) reuses its coverage.
class GlyphPainter {
public:
  GlyphPainter(RgbGoruntu& image, std::int32_t x, std::int32_t y, const LabelFont& font)
      : image_(image), x_(x), y_(y), font_(font) {}

  // Draws the glyph with its origin at the pen position; false once neither it nor any later
  // glyph can reach the image.
  bool draw(int glyph, float origin_x, std::size_t characters_left) {
    const LabelFontData& f = font_.data();
    const GlyphPlace place = glyph_place(f, origin_x);
    if (std::int64_t{x_} + place.whole_x >= std::int64_t{image_.width} && past_the_image(origin_x, characters_left))
      return false;
    const auto box = box_offsets(f, glyph, place.fx, place.fy);
    if (!box) return true;
    const std::int64_t left = std::int64_t{x_} + place.whole_x + box->left;
    const std::int64_t top = std::int64_t{y_} + place.whole_y + box->top;
    const std::int64_t right = left + (box->right - box->left), bottom = top + (box->bottom - box->top);
    if (right <= 0 || bottom <= 0 || left >= std::int64_t{image_.width} || top >= std::int64_t{image_.height})
      return true;
    if (all_black(left, top, right, bottom)) return true;
    apply(stamp_of(glyph, place, *box), left, top);
    return true;
  }

private:
  // The stamps kept at most, counted in covered pixels (8 bytes each): far more than the
  // glyphs that fit on a label line.
  static constexpr std::size_t kept_pixels = 1 << 16;

  Stamp& stamp_of(int glyph, const GlyphPlace& place, const BoxOffsets& box) {
    const std::uint64_t key =
        (std::uint64_t(static_cast<std::uint32_t>(glyph)) << 32) | std::bit_cast<std::uint32_t>(place.fx);
    if (const auto found = stamps_.find(key); found != stamps_.end()) return found->second;
    Stamp stamp = rasterise(font_, glyph, place.fx, place.fy, box);
    if (kept_ + stamp.pixels.size() > kept_pixels) {
      spare_ = std::move(stamp);
      return spare_;
    }
    kept_ += stamp.pixels.size();
    return stamps_.emplace(key, std::move(stamp)).first->second;
  }

  // Whether every image pixel of the box is black already: darkening changes none of them.
  bool all_black(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, image_.width);
    bottom = std::min<std::int64_t>(bottom, image_.height);
    for (std::int64_t row = top; row < bottom; ++row) {
      const std::uint8_t* p =
          image_.pixels.data() + (static_cast<std::size_t>(row) * image_.width + static_cast<std::size_t>(left)) * 3;
      for (std::int64_t n = (right - left) * 3; n > 0; --n)
        if (*p++ != 0) return false;
    }
    return true;
  }

  // Each covered pixel inside the image: each of R, G and B darkened by its coverage.
  void apply(Stamp& stamp, std::int64_t left, std::int64_t top) {
    if (stamp.idle_at == changes_ && stamp.idle_left == left && stamp.idle_top == top) return;
    const std::uint64_t before = changes_;
    for (const Stamp::Pixel& pixel : stamp.pixels) {
      const std::int64_t col = left + pixel.i, row = top + pixel.j;
      if (col < 0 || row < 0 || col >= image_.width || row >= image_.height) continue;
      std::uint8_t* p =
          image_.pixels.data() + (static_cast<std::size_t>(row) * image_.width + static_cast<std::size_t>(col)) * 3;
      for (int k = 0; k < 3; ++k) {
        const float v = static_cast<float>(p[k]) * (1.0f - pixel.c);
        const auto darker = static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0f, 255.0f));
        changes_ += darker != p[k];
        p[k] = darker;
      }
    }
    if (changes_ == before) {
      stamp.idle_left = left;
      stamp.idle_top = top;
      stamp.idle_at = changes_;
    }
  }

  // Whether no glyph from this pen position on can reach the image. The pen never moves back
  // when every advance is at least 0 and every kerned pair still moves it on by more than a
  // pixel, as long as it stays below 2^24, where float steps of over a pixel cannot round it
  // backwards; the characters left bound how far it can still go. No glyph's box reaches
  // further left of its origin than the leftmost glyph box of the font.
  bool past_the_image(float origin_x, std::size_t characters_left) {
    if (!reach_) reach_ = pen_reach(font_.data());
    if (!reach_->never_back) return false;
    const double furthest = static_cast<double>(origin_x) + static_cast<double>(characters_left) * reach_->widest_step;
    if (!(furthest < 16777216.0)) return false;
    return static_cast<double>(x_) + static_cast<double>(origin_x) + reach_->leftmost - 2.0 >=
           static_cast<double>(image_.width);
  }

  // What the font allows the pen to do: whether it never moves back, how far one character
  // can move it on at most (pixels, rounding included) and how far left of its origin a
  // glyph's box can start (pixels).
  struct PenReach {
    bool never_back = false;
    double widest_step = 0;
    double leftmost = 0;
  };

  static PenReach pen_reach(const LabelFontData& f) {
    const double s = scale_of(f);
    PenReach reach;
    int widest = 0, leftmost = 0;
    for (int g = 0; g < f.info.numGlyphs; ++g) {
      int advance = 0, bearing = 0, x_min = 0, y_min = 0, x_max = 0, y_max = 0;
      stbtt_GetGlyphHMetrics(&f.info, g, &advance, &bearing);
      widest = std::max(widest, advance);
      if (stbtt_GetGlyphBox(&f.info, g, &x_min, &y_min, &x_max, &y_max)) leftmost = std::min(leftmost, x_min);
    }
    int most_kern = 0, least_pair_step = std::numeric_limits<int>::max();
    for (std::uint32_t k = 0; k < f.kern_pair_count; ++k) {
      const unsigned char* pair = f.kern_pairs + std::size_t{k} * 6;
      const int left = read_u16(pair), value = static_cast<std::int16_t>(read_u16(pair + 4));
      if (left >= f.info.numGlyphs) return reach; // a pair of no glyph: nothing is assumed of the pen
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&f.info, left, &advance, &bearing);
      most_kern = std::max(most_kern, value);
      least_pair_step = std::min(least_pair_step, advance + value);
    }
    reach.never_back = static_cast<double>(least_pair_step) * s > 1.001;
    reach.widest_step = static_cast<double>(widest + most_kern) * s + 2.0;
    reach.leftmost = static_cast<double>(leftmost) * s;
    return reach;
  }

  RgbGoruntu& image_;
  std::int32_t x_, y_;
  const LabelFont& font_;
  std::unordered_map<std::uint64_t, Stamp> stamps_;
  std::size_t kept_ = 0;
  Stamp spare_;
  std::uint64_t changes_ = 0; // pixel values changed so far
  std::optional<PenReach> reach_;
};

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
  const float pen = lay_out(font, text, [](int, float, std::size_t) { return true; });
  if (!(pen > 0.0f)) return 0;
  if (pen >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(pen);
}

void draw_text(RgbGoruntu& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text) {
  GlyphPainter painter(image, x, y, font);
  lay_out(font, text, [&](int glyph, float origin, std::size_t characters_left) {
    return painter.draw(glyph, origin, characters_left);
  });
}

} // namespace lumbex
