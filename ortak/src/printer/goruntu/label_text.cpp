// Label text: the line layout (each character's glyph and advance, kerned by the font's legacy
// kern table) that measure_text and draw_text share, and the glyph painter that darkens the image
// by each glyph's exact-area coverage. The painter rasterises only what can reach the image (the
// glyphs whose box meets it, the rows of a box not black yet) and keeps each glyph's coverage at
// each fraction of a pixel for the line, so that a line's cost follows what it puts on the image,
// not the length of its text. The font's tables are in label_font_tables.cpp, the rasteriser in
// coverage_raster.cpp.
#include "printer/goruntu/label_text.hpp"

#include "printer/goruntu/coverage_raster.hpp"
#include "printer/goruntu/label_font_tables.hpp"
#include "printer/goruntu/label_text_detail.hpp"
#include "text/utf.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumbex {
namespace {

// What the layout reads of the font for each character: its glyph, the glyph's advance and
// whether it has an outline; and the kern value of each pair. Long texts repeat a few
// characters, so each layout keeps the last ones it looked up.
class LayoutLookup {
public:
  struct Glyph : CharacterGlyph {
    char32_t c = 0xFFFFFFFF; // no character
  };

  explicit LayoutLookup(const LabelFont& font) : font_(font) {}

  // The glyph of a character and the kern value of a pair: held from before, or looked up in
  // the font. The pen is handed through unchanged (see look_up_glyph).
  const Glyph& glyph(char32_t c, float& pen) {
    Glyph& slot = glyphs_[c & 0xFF];
    if (slot.c != c) pen = look_up_glyph(slot, c, pen);
    return slot;
  }

  int kern(int left, int right) {
    const auto key = (static_cast<std::uint32_t>(left) << 16) | static_cast<std::uint32_t>(right & 0xFFFF);
    Pair& slot = pairs_[(static_cast<std::uint32_t>(left) * 31u + static_cast<std::uint32_t>(right)) & 0xFF];
    if (slot.key != key) {
      slot.key = key;
      slot.value = look_up_pair(font_.data(), left, right);
    }
    return slot.value;
  }

private:
  struct Pair {
    std::uint32_t key = 0xFFFFFFFF; // no pair: glyph indices stay below 0xFFFF
    int value = 0;
  };

  // The lookups in the font, out of the layout's loop. The loop keeps the pen in a register
  // only if no call in it may change that register, and a call into the font's file may change
  // every floating-point register. So the character's lookup takes the pen and hands it back
  // (the pen is not live across that call), and the pair's lookup calls nothing outside this
  // file (kern_value is inline), which the compiler sees. With the pen in memory instead,
  // measuring a long line takes half as long again.
  [[gnu::noinline]] float look_up_glyph(Glyph& slot, char32_t c, float pen) {
    look_up_character(font_.data(), c, slot);
    slot.c = c;
    return pen;
  }
  [[gnu::noinline]] static int look_up_pair(const LabelFontData& f, int left, int right) {
    return kern_value(f, left, right);
  }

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
    const LayoutLookup::Glyph& g = lookup.glyph(characters[i], pen);
    const float origin = pen;
    if (!g.outline) {
      pen = pen + static_cast<float>(g.advance) * s;
      continue;
    }
    if (!place(g.glyph, origin, characters.size() - i - 1)) return origin;
    pen = pen + static_cast<float>(g.advance) * s;
    if (prev >= 0) {
      const int kern = lookup.kern(g.glyph, prev);
      pen = pen + static_cast<float>(kern) * s;
    }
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
  GlyphBounds bounds;
  if (!glyph_bounds(f, glyph, bounds)) return std::nullopt;
  const float s = scale_of(f);
  BoxOffsets box{};
  box.left_f = std::floor(fx + static_cast<float>(bounds.x_min) * s);
  box.top_f = std::floor(fy - static_cast<float>(bounds.y_max) * s);
  box.left = static_cast<int>(box.left_f);
  box.top = static_cast<int>(box.top_f);
  box.right = static_cast<int>(std::ceil(fx + static_cast<float>(bounds.x_max) * s));
  box.bottom = static_cast<int>(std::ceil(fy - static_cast<float>(bounds.y_min) * s));
  if (box.right <= box.left || box.bottom <= box.top) return std::nullopt;
  return box;
}

// One glyph's coverage at one fraction of a pixel: for each pixel of its box, the factor
// 1 − c by which drawing multiplies each channel. Rows are filled in as they are needed, each
// kept from its first to its last pixel whose factor is below 1: the glyph changes nothing
// elsewhere (nor where c is so small that 1 − c rounds to 1).
class Stamp {
public:
  explicit Stamp(const BoxOffsets& box) : box_(box), rows_(static_cast<std::size_t>(box.bottom - box.top)) {}

  const BoxOffsets& box() const { return box_; }
  int width() const { return box_.right - box_.left; }
  int height() const { return box_.bottom - box_.top; }
  bool has_row(int j) const { return row(j).offset >= 0; }
  // The first column of row j that the glyph changes, and the factors from there on.
  int first(int j) const { return row(j).first; }
  std::span<const float> factors(int j) const {
    return {keep_.data() + row(j).offset, static_cast<std::size_t>(row(j).count)};
  }

  // Takes the rows marked in `rows` from a raster of the box, through a buffer of a factor
  // per box pixel. Returns the bytes added.
  std::size_t fill(const CoverageRaster& raster, const std::uint8_t* rows, std::vector<float>& box_factors) {
    const std::size_t before = bytes();
    const int width = this->width();
    box_factors.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height()), 1.0f);
    raster.for_each_pixel([&](int i, int j, float c) {
      box_factors[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)] =
          1.0f - c;
    });
    for (int j = 0; j < height(); ++j) {
      if (!rows[j]) continue;
      const float* factors = box_factors.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(width);
      int first = 0, end = width;
      while (first < end && factors[first] == 1.0f)
        ++first;
      while (end > first && factors[end - 1] == 1.0f)
        --end;
      Row& r = rows_[static_cast<std::size_t>(j)];
      r.offset = static_cast<std::int32_t>(keep_.size());
      r.first = static_cast<std::uint16_t>(first);
      r.count = static_cast<std::uint16_t>(end - first);
      keep_.insert(keep_.end(), factors + first, factors + end);
    }
    return bytes() - before;
  }

  // Memory held, counted for the cache (with a little for the cache's own node).
  std::size_t bytes() const {
    return sizeof(Stamp) + 64 + rows_.capacity() * sizeof(Row) + keep_.capacity() * sizeof(float);
  }

  // Where its last drawing changed no pixel, and the image's count of changes then: drawn there
  // again before anything else changed, it changes nothing again.
  std::int64_t idle_left = 0, idle_top = 0;
  std::uint64_t idle_at = std::numeric_limits<std::uint64_t>::max();

private:
  struct Row {
    std::int32_t offset = -1; // into keep_; -1 while the row is not filled
    std::uint16_t first = 0, count = 0;
  };
  const Row& row(int j) const { return rows_[static_cast<std::size_t>(j)]; }

  BoxOffsets box_;
  std::vector<Row> rows_;
  std::vector<float> keep_;
};

// The stamps of one line, keyed by glyph and fraction, in two generations: a new stamp goes
// into the current generation, and a stamp found in the previous one moves back into it. Once
// the current generation holds `generation_bytes`, it becomes the previous one and the stamps
// of the one before are dropped. So a full cache drops only stamps not used during a whole
// generation of newer ones, and always keeps serving the glyphs in use.
class StampCache {
public:
  Stamp* find(std::uint64_t key) {
    if (const auto found = current_.find(key); found != current_.end()) return &found->second;
    const auto found = previous_.find(key);
    if (found == previous_.end()) return nullptr;
    auto node = previous_.extract(found);
    make_room(node.mapped().bytes());
    return &current_.insert(std::move(node)).position->second;
  }

  Stamp& add(std::uint64_t key, Stamp stamp) {
    make_room(stamp.bytes());
    return current_.insert_or_assign(key, std::move(stamp)).first->second;
  }

  // A stamp of the current generation grew (it is counted there; the generation changes at
  // the next stamp that needs room).
  void grew(std::size_t bytes) { current_bytes_ += bytes; }

private:
  // Far more than the glyphs of a text line need: some forty places of the pen, each with
  // every mark of the font stacked on it.
  static constexpr std::size_t generation_bytes = std::size_t{2} << 20;

  void make_room(std::size_t bytes) {
    if (current_bytes_ + bytes > generation_bytes && !current_.empty()) {
      previous_ = std::move(current_);
      current_.clear();
      current_bytes_ = 0;
    }
    current_bytes_ += bytes;
  }

  std::unordered_map<std::uint64_t, Stamp> current_, previous_;
  std::size_t current_bytes_ = 0;
};

// Draws the glyphs of one text into one image. Glyphs whose box lies outside the image are
// not rasterised, nor are rows of a box whose image pixels are all black already (darkening
// leaves black as it is). A glyph drawn again at the same fraction of a pixel (marks that do
// not move the pen, repeated letters) reuses the coverage computed for it: each row of each
// glyph's box at each fraction is rasterised at most once per line while the cache keeps it.
class GlyphPainter {
public:
  GlyphPainter(RgbImage& image, std::int32_t x, std::int32_t y, const LabelFont& font, const CoverageObserver* observer,
               int curve_refinement)
      : image_(image), x_(x), y_(y), font_(font), observer_(observer), raster_(curve_refinement) {}

  // Draws the glyph with its origin at the pen position; false once neither it nor any later
  // glyph can reach the image.
  bool draw(int glyph, float origin_x, std::size_t characters_left) {
    const LabelFontData& f = font_.data();
    const GlyphPlace place = glyph_place(f, origin_x);
    if (std::int64_t{x_} + place.whole_x >= std::int64_t{image_.width} && past_the_image(origin_x, characters_left))
      return false;
    if (std::int64_t{x_} + place.whole_x < 0 && left_of_the_image(place)) return true;
    const std::uint64_t key =
        (std::uint64_t(static_cast<std::uint32_t>(glyph)) << 32) | std::bit_cast<std::uint32_t>(place.fx);
    Stamp* stamp = stamps_.find(key);
    BoxOffsets box{};
    if (stamp) {
      box = stamp->box();
    } else if (const auto offsets = box_offsets(f, glyph, place.fx, place.fy)) {
      box = *offsets;
    } else {
      return true;
    }
    const std::int64_t left = std::int64_t{x_} + place.whole_x + box.left;
    const std::int64_t top = std::int64_t{y_} + place.whole_y + box.top;
    const std::int64_t right = left + (box.right - box.left), bottom = top + (box.bottom - box.top);
    if (right <= 0 || bottom <= 0 || left >= std::int64_t{image_.width} || top >= std::int64_t{image_.height})
      return true;
    if (stamp && stamp->idle_at == changes_ && stamp->idle_left == left && stamp->idle_top == top) return true;
    if (!find_live_rows(left, top, right, bottom)) return true;
    if (!stamp) stamp = &stamps_.add(key, Stamp(box));
    rasterise_missing_rows(*stamp, glyph, place);
    apply(*stamp, left, top);
    return true;
  }

private:
  // Marks in live_ the rows of the box that hold an image pixel not black yet: only they can
  // change. False when there is none.
  bool find_live_rows(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    live_.assign(static_cast<std::size_t>(bottom - top), 0);
    const std::int64_t from = std::max<std::int64_t>(left, 0), to = std::min<std::int64_t>(right, image_.width);
    bool any = false;
    for (std::int64_t row = std::max<std::int64_t>(top, 0); row < std::min<std::int64_t>(bottom, image_.height);
         ++row) {
      const std::uint8_t* p =
          image_.pixels.data() + (static_cast<std::size_t>(row) * image_.width + static_cast<std::size_t>(from)) * 3;
      const std::uint8_t* const row_end = p + (to - from) * 3;
      while (p < row_end && *p == 0)
        ++p;
      if (p < row_end) live_[static_cast<std::size_t>(row - top)] = any = true;
    }
    return any;
  }

  // Rasterises the live rows that the stamp does not hold yet.
  void rasterise_missing_rows(Stamp& stamp, int glyph, const GlyphPlace& place) {
    bool missing = false;
    for (int j = 0; j < stamp.height(); ++j) {
      live_[static_cast<std::size_t>(j)] &= !stamp.has_row(j);
      missing = missing || live_[static_cast<std::size_t>(j)];
    }
    if (!missing) return;
    raster_.start(stamp.width(), stamp.height(), live_.data());
    trace_outline(glyph, place, stamp.box());
    stamps_.grew(stamp.fill(raster_, live_.data(), box_factors_));
    if (observer_ && *observer_) (*observer_)(glyph, place.fx, live_);
  }

  // Runs the glyph's outline through the rasteriser, at the fraction of a pixel of its place
  // within its box. (The outline's points are freed before the stamp takes the coverage.)
  void trace_outline(int glyph, const GlyphPlace& place, const BoxOffsets& box) {
    const float s = scale_of(font_.data());
    const GlyphOutline outline(font_.data(), glyph);
    const auto px = [&](int x_units) {
      return static_cast<double>(place.fx + static_cast<float>(x_units) * s - box.left_f);
    };
    const auto py = [&](int y_units) {
      return static_cast<double>(place.fy - static_cast<float>(y_units) * s - box.top_f);
    };
    for (const stbtt_vertex& v : outline.vertices()) {
      switch (v.type) {
      case STBTT_vmove:
        raster_.move_to(px(v.x), py(v.y));
        break;
      case STBTT_vline:
        raster_.line_to(px(v.x), py(v.y));
        break;
      case STBTT_vcurve:
        raster_.quad_to(px(v.cx), py(v.cy), px(v.x), py(v.y));
        break;
      default:
        raster_.line_to(px(v.x), py(v.y));
        break; // TrueType outlines hold no cubic curves
      }
    }
    raster_.close();
  }

  // Each covered pixel of the stamp's rows inside the image: each of R, G and B darkened by
  // its coverage. (Rows whose pixels are all black are left out: they stay black.)
  void apply(Stamp& stamp, std::int64_t left, std::int64_t top) {
    const std::uint64_t before = changes_;
    for (int j = 0; j < stamp.height(); ++j) {
      const std::int64_t row = top + j;
      if (row < 0 || row >= std::int64_t{image_.height} || !stamp.has_row(j)) continue;
      const std::span<const float> factors = stamp.factors(j);
      const std::int64_t first = left + stamp.first(j); // image column of factors[0]
      const std::int64_t from = std::max<std::int64_t>(first, 0);
      const std::int64_t to = std::min<std::int64_t>(first + static_cast<std::int64_t>(factors.size()), image_.width);
      std::uint8_t* p = image_.pixels.data() + (static_cast<std::size_t>(row) * image_.width) * 3;
      for (std::int64_t col = from; col < to; ++col) {
        std::uint8_t* channels = p + static_cast<std::size_t>(col) * 3;
        const float keep = factors[static_cast<std::size_t>(col - first)];
        for (int k = 0; k < 3; ++k) {
          const float v = static_cast<float>(channels[k]) * keep;
          const auto darker = static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0f, 255.0f));
          changes_ += darker != channels[k];
          channels[k] = darker;
        }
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

  // Whether no glyph's box at this place reaches into the image: none ends further right of
  // its origin than the rightmost glyph box of the font.
  bool left_of_the_image(const GlyphPlace& place) {
    if (!reach_) reach_ = pen_reach(font_.data());
    return static_cast<double>(x_) + static_cast<double>(place.whole_x) + reach_->rightmost + 3.0 <= 0.0;
  }

  RgbImage& image_;
  std::int32_t x_, y_;
  const LabelFont& font_;
  const CoverageObserver* observer_;
  CoverageRaster raster_;
  StampCache stamps_;
  std::vector<std::uint8_t> live_; // per row of the glyph box being drawn
  std::vector<float> box_factors_; // per pixel of the glyph box being rasterised
  std::uint64_t changes_ = 0;      // pixel values changed so far
  std::optional<PenReach> reach_;
};

} // namespace

std::uint32_t measure_text(const LabelFont& font, std::string_view text) {
  const float pen = lay_out(font, text, [](int, float, std::size_t) { return true; });
  if (!(pen > 0.0f)) return 0;
  if (pen >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(pen);
}

void draw_text(RgbImage& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text) {
  draw_text(image, x, y, font, text, CoverageObserver{});
}

void draw_text(RgbImage& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text,
               const CoverageObserver& observer) {
  detail::draw_text(image, x, y, font, text, observer, 0);
}

void detail::draw_text(RgbImage& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text,
                       const CoverageObserver& observer, int curve_refinement) {
  GlyphPainter painter(image, x, y, font, &observer, curve_refinement);
  lay_out(font, text, [&](int glyph, float origin, std::size_t characters_left) {
    return painter.draw(glyph, origin, characters_left);
  });
}

} // namespace lumbex
