// The label's resampler. Reductions (the usual case: a label drawn larger than the print head)
// are computed here; enlargements go through stb_image_resize itself. The reduction reproduces
// that library's arithmetic exactly: the same filter coefficients (with the same quirks of its
// coefficient table, which is why that table is built with the library's layout), each source
// row reduced across first and the rows then summed in the library's order, every float
// product and sum the same. It is cheaper because the work the library repeats is done once: the
// horizontal coefficients once per image and the vertical ones once per strip without the
// library's quadratic normalisation, source rows that are all white or all black reduced once,
// and the sums of a row's outputs run side by side so the compiler can vectorise them.

#include "printer/goruntu/resample.hpp"

#include "printer/goruntu/resample_library.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace lumbex {

namespace {

// Strips are shared among at most this many threads once the image has this many source pixels.
constexpr unsigned max_threads = 4;
constexpr std::size_t parallel_source_pixels = 1u << 20;

// Coefficients per contributor in the library's table: twice the triangle's support of 1.
constexpr int group_size = 2;
// Room after the table for the writes and reads that run past a contributor's group.
constexpr int slack = 8;
// Outputs padded to a multiple of this, so the sums across a row vectorise.
constexpr std::size_t block = 8;

float triangle(float x) {
  x = std::fabs(x);
  return x <= 1.0f ? 1 - x : 0;
}

// One direction's filter as the library builds it for a reduction: one contributor per source
// sample (margins included), the range of outputs it feeds and its coefficients, group_size a
// contributor in one table.
struct Filter {
  int margin = 0;
  std::vector<int> n0;
  std::vector<int> n1;
  std::vector<int> last; // the untrimmed end of the range; never decreases
  std::vector<float> coefficients;

  float& at(std::size_t j, int i) { return coefficients[j * group_size + static_cast<std::size_t>(i)]; }
  std::size_t count() const { return n0.size(); }
};

int pixel_margin(float scale) {
  return static_cast<int>(std::ceil(1.0f * 2 / scale)) / 2;
}

// Builds the filter of `input_size` samples reduced to `output_size` at `scale`, the outputs
// shifted by `shift`. False for a range the table cannot hold (the library's assertion).
bool build_filter(Filter& f, float scale, float shift, int input_size, int output_size) {
  const float radius = 1.0f / scale;
  f.margin = pixel_margin(scale);
  const std::size_t count = static_cast<std::size_t>(input_size) + 2 * static_cast<std::size_t>(f.margin);
  f.n0.assign(count, 0);
  f.n1.assign(count, 0);
  f.last.assign(count, 0);
  f.coefficients.assign(count * group_size + slack, 0.0f);
  for (std::size_t n = 0; n < count; ++n) {
    const float in_center = static_cast<float>(static_cast<int>(n) - f.margin) + 0.5f;
    const float lower = in_center - radius;
    const float upper = in_center + radius;
    const float out_lower = lower * scale - shift;
    const float out_upper = upper * scale - shift;
    const float out_center = in_center * scale - shift;
    const int first = static_cast<int>(std::floor(out_lower + 0.5));
    const int last = static_cast<int>(std::floor(out_upper - 0.5));
    if (last - first >= group_size + slack) return false;
    f.n0[n] = first;
    f.n1[n] = last;
    f.last[n] = last;
    float* group = &f.coefficients[n * group_size];
    for (int i = 0; i <= last - first; ++i) {
      const float center = static_cast<float>(i + first) + 0.5f;
      group[i] = triangle(center - out_center) * scale;
    }
    for (int i = last - first; i >= 0; --i) {
      if (group[i] != 0) break;
      f.n1[n] = f.n0[n] + i - 1;
    }
  }

  // Each output's coefficients are scaled to sum to 1, output by output and in contributor
  // order as the library does (which matters where groups overlap in the table). Contributors
  // whose range ends before an output are passed over: they add nothing there.
  std::size_t from = 0;
  for (int i = 0; i < output_size; ++i) {
    while (from < count && f.last[from] < i)
      ++from;
    float total = 0;
    for (std::size_t j = from; j < count; ++j) {
      if (i >= f.n0[j] && i <= f.n1[j]) {
        total += f.at(j, i - f.n0[j]);
      } else if (i < f.n0[j]) {
        break;
      }
    }
    const float factor = 1 / total;
    for (std::size_t j = from; j < count; ++j) {
      if (i >= f.n0[j] && i <= f.n1[j]) {
        f.at(j, i - f.n0[j]) *= factor;
      } else if (i < f.n0[j]) {
        break;
      }
    }
  }

  // Leading zero coefficients and outputs before the first are dropped, the coefficients moved
  // up within their group.
  for (std::size_t j = 0; j < count; ++j) {
    int skip = 0;
    while (j * group_size + static_cast<std::size_t>(skip) + 1 < f.coefficients.size() && f.at(j, skip) == 0)
      ++skip;
    f.n0[j] += skip;
    while (f.n0[j] < 0) {
      ++f.n0[j];
      ++skip;
    }
    const int range = f.n1[j] - f.n0[j] + 1;
    const int most = std::min(group_size, range);
    for (int i = 0; i < most; ++i) {
      if (i + skip >= group_size) break;
      f.at(j, i) = f.at(j, i + skip);
    }
  }
  for (std::size_t j = 0; j < count; ++j)
    f.n1[j] = std::min(f.n1[j], output_size - 1);
  return true;
}

// The inputs of every output of one direction, in the order the library adds them: for output
// k, `count` taps from `start[k]` on, each a clamped source index and its coefficient.
struct Taps {
  std::vector<std::uint32_t> start;
  std::vector<std::uint32_t> count;
  std::vector<std::uint32_t> source;
  std::vector<float> coefficients;
};

void gather_taps(Filter& f, int input_size, int output_size, Taps& g) {
  g.start.assign(static_cast<std::size_t>(output_size), 0);
  g.count.assign(static_cast<std::size_t>(output_size), 0);
  for (std::size_t j = 0; j < f.count(); ++j) {
    for (int k = std::max(f.n0[j], 0); k <= f.n1[j]; ++k)
      ++g.count[static_cast<std::size_t>(k)];
  }
  std::uint32_t total = 0;
  for (std::size_t k = 0; k < g.start.size(); ++k) {
    g.start[k] = total;
    total += g.count[k];
  }
  g.source.assign(total, 0);
  g.coefficients.assign(total, 0.0f);
  std::vector<std::uint32_t> filled(g.start);
  for (std::size_t j = 0; j < f.count(); ++j) {
    const int source = std::clamp(static_cast<int>(j) - f.margin, 0, input_size - 1);
    for (int k = std::max(f.n0[j], 0); k <= f.n1[j]; ++k) {
      const std::uint32_t at = filled[static_cast<std::size_t>(k)]++;
      g.source[at] = static_cast<std::uint32_t>(source);
      g.coefficients[at] = f.at(j, k - f.n0[j]);
    }
  }
}

// An 8-bit value as the library reads it.
struct DecodeTable {
  float value[256];
  DecodeTable() {
    for (int i = 0; i < 256; ++i)
      value[i] = static_cast<float>(i) / 255.0f;
  }
};
const DecodeTable decode_table;

std::uint8_t encode(float f) {
  if (f < 0) f = 0;
  if (f > 1) f = 1;
  return static_cast<std::uint8_t>(static_cast<int>(f * 255.0f + 0.5));
}

std::size_t padded(std::uint32_t width) {
  return (width + block - 1) / block * block;
}

// What a reduction shares among its strips: the horizontal taps and the reduced forms of an
// all-white and an all-black row.
class Reduction {
public:
  Reduction(const GreyImage& image, std::uint32_t width, std::uint32_t height)
      : image_(image), width_(width), height_(height),
        x_scale_(static_cast<float>(width) / static_cast<float>(image.width)),
        y_scale_(static_cast<float>(height) / static_cast<float>(image.height)) {}

  // False when the library would enlarge in some direction or its table could not hold the
  // filter: those images go through the library itself.
  bool prepare() {
    if (x_scale_ > 1 || y_scale_ > 1) return false;
    Filter f;
    if (!build_filter(f, x_scale_, 0.0f, static_cast<int>(image_.width), static_cast<int>(width_))) return false;
    gather_taps(f, static_cast<int>(image_.width), static_cast<int>(width_), horizontal_);
    std::vector<std::uint8_t> row(image_.width, 255);
    white_.assign(padded(width_), 0.0f);
    reduce_row(row.data(), white_.data());
    std::fill(row.begin(), row.end(), 0);
    black_.assign(padded(width_), 0.0f);
    reduce_row(row.data(), black_.data());
    return true;
  }

  // The working memory of one thread.
  struct StripWork {
    Filter vertical;
    Taps taps;
    std::vector<float> rows; // reduced source rows, `ring` of them
    std::vector<std::int64_t> row_numbers;
    std::size_t ring = 0;
    std::vector<float> sums;
    std::vector<std::uint8_t> strip;
  };

  // Rows [first, first + rows) into c.strip. False when the library's table could not hold the
  // filter of this strip.
  bool strip(std::uint32_t first, std::uint32_t rows, StripWork& c) const {
    const int input_h = static_cast<int>(image_.height);
    if (!build_filter(c.vertical, y_scale_, static_cast<float>(first), input_h, static_cast<int>(rows))) return false;
    gather_taps(c.vertical, input_h, static_cast<int>(rows), c.taps);
    const Taps& g = c.taps;

    // Enough reduced rows are kept for the widest span of source rows one output row reads.
    std::size_t span = 1;
    for (std::size_t k = 0; k < rows; ++k) {
      if (g.count[k] == 0) continue;
      const auto begin = g.source.begin() + g.start[k];
      const auto [low, high] = std::minmax_element(begin, begin + g.count[k]);
      span = std::max<std::size_t>(span, *high - *low + 1);
    }
    const std::size_t stride = padded(width_);
    if (c.ring < span + 1 || c.rows.size() < (span + 1) * stride) {
      c.ring = span + 1;
      c.rows.assign(c.ring * stride, 0.0f);
    }
    c.row_numbers.assign(c.ring, -1);
    c.sums.resize(stride);
    c.strip.resize(static_cast<std::size_t>(width_) * rows);

    for (std::uint32_t k = 0; k < rows; ++k) {
      float* sum = c.sums.data();
      std::fill(sum, sum + stride, 0.0f);
      for (std::uint32_t t = 0; t < g.count[k]; ++t) {
        const std::uint32_t source = g.source[g.start[k] + t];
        const float weight = g.coefficients[g.start[k] + t];
        const float* reduced = reduced_row(source, stride, c);
        for (std::size_t x = 0; x < stride; x += block) {
          for (std::size_t i = 0; i < block; ++i)
            sum[x + i] += reduced[x + i] * weight;
        }
      }
      std::uint8_t* out = c.strip.data() + static_cast<std::size_t>(k) * width_;
      for (std::uint32_t x = 0; x < width_; ++x)
        out[x] = encode(sum[x]);
    }
    return true;
  }

private:
  // The source row reduced across, from the ring of rows already reduced when it is there.
  const float* reduced_row(std::uint32_t y, std::size_t stride, StripWork& c) const {
    const std::size_t slot = y % c.ring;
    float* row = c.rows.data() + slot * stride;
    if (c.row_numbers[slot] != y) {
      const std::uint8_t* source = image_.pixels.data() + static_cast<std::size_t>(y) * image_.width;
      const std::uint8_t* end = source + image_.width;
      if (std::all_of(source, end, [](std::uint8_t v) { return v == 255; })) {
        std::copy(white_.begin(), white_.end(), row);
      } else if (std::all_of(source, end, [](std::uint8_t v) { return v == 0; })) {
        std::copy(black_.begin(), black_.end(), row);
      } else {
        reduce_row(source, row);
      }
      c.row_numbers[slot] = y;
    }
    return row;
  }

  void reduce_row(const std::uint8_t* source, float* out) const {
    const Taps& g = horizontal_;
    for (std::uint32_t k = 0; k < width_; ++k) {
      float sum = 0;
      const std::uint32_t* from = g.source.data() + g.start[k];
      const float* weight = g.coefficients.data() + g.start[k];
      for (std::uint32_t t = 0; t < g.count[k]; ++t)
        sum += decode_table.value[source[from[t]]] * weight[t];
      out[k] = sum;
    }
  }

  const GreyImage& image_;
  std::uint32_t width_;
  std::uint32_t height_;
  float x_scale_;
  float y_scale_;
  Taps horizontal_;
  std::vector<float> white_;
  std::vector<float> black_;
};

} // namespace

bool resample_strips(
    const GreyImage& image, std::uint32_t width, std::uint32_t height,
    const std::function<void(std::uint32_t first, std::uint32_t rows, const std::uint8_t* pixels)>& take) {
  try {
    Reduction reduction(image, width, height);
    const bool own = reduction.prepare();
    const std::uint32_t strips = (height + strip_height - 1) / strip_height;
    std::atomic<std::uint32_t> next{0};
    std::atomic<bool> failed{false};

    const auto work = [&]() noexcept {
      try {
        Reduction::StripWork scratch;
        for (std::uint32_t index = next++; index < strips && !failed; index = next++) {
          const std::uint32_t first = index * strip_height;
          const std::uint32_t rows = std::min(strip_height, height - first);
          if (!(own && reduction.strip(first, rows, scratch)) &&
              !library_strip(image, width, height, first, rows, scratch.strip)) {
            failed = true;
            return;
          }
          take(first, rows, scratch.strip.data());
        }
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    };

    unsigned helpers = 0;
    if (image.pixels.size() >= parallel_source_pixels) {
      helpers = std::min({max_threads, std::max(std::thread::hardware_concurrency(), 1u), strips}) - 1;
    }
    std::vector<std::jthread> threads;
    try {
      for (unsigned i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads: the strips left over are done by the ones that started.
    }
    work();
    threads.clear();
    return !failed;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

} // namespace lumbex
