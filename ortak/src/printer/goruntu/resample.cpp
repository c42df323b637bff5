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
constexpr unsigned EN_COK_IS_PARCACIGI = 4;
constexpr std::size_t PARALEL_KAYNAK_PIKSELI = 1u << 20;

// Coefficients per contributor in the library's table: twice the triangle's support of 1.
constexpr int GRUP = 2;
// Room after the table for the writes and reads that run past a contributor's group.
constexpr int PAY = 8;
// Outputs padded to a multiple of this, so the sums across a row vectorise.
constexpr std::size_t BLOK = 8;

float triangle(float x) {
  x = std::fabs(x);
  return x <= 1.0f ? 1 - x : 0;
}

// One direction's filter as the library builds it for a reduction: one contributor per source
// sample (margins included), the range of outputs it feeds and its coefficients, GRUP a
// contributor in one table.
struct Suzgec {
  int margin = 0;
  std::vector<int> n0;
  std::vector<int> n1;
  std::vector<int> last; // the untrimmed end of the range; never decreases
  std::vector<float> katsayi;

  float& at(std::size_t j, int i) { return katsayi[j * GRUP + static_cast<std::size_t>(i)]; }
  std::size_t count() const { return n0.size(); }
};

int pixel_margin(float scale) {
  return static_cast<int>(std::ceil(1.0f * 2 / scale)) / 2;
}

// Builds the filter of `input_size` samples reduced to `output_size` at `scale`, the outputs
// shifted by `shift`. False for a range the table cannot hold (the library's assertion).
bool build_filter(Suzgec& f, float scale, float shift, int input_size, int output_size) {
  const float radius = 1.0f / scale;
  f.margin = pixel_margin(scale);
  const std::size_t count = static_cast<std::size_t>(input_size) + 2 * static_cast<std::size_t>(f.margin);
  f.n0.assign(count, 0);
  f.n1.assign(count, 0);
  f.last.assign(count, 0);
  f.katsayi.assign(count * GRUP + PAY, 0.0f);
  for (std::size_t n = 0; n < count; ++n) {
    const float in_center = static_cast<float>(static_cast<int>(n) - f.margin) + 0.5f;
    const float lower = in_center - radius;
    const float upper = in_center + radius;
    const float out_lower = lower * scale - shift;
    const float out_upper = upper * scale - shift;
    const float out_center = in_center * scale - shift;
    const int first = static_cast<int>(std::floor(out_lower + 0.5));
    const int last = static_cast<int>(std::floor(out_upper - 0.5));
    if (last - first >= GRUP + PAY) return false;
    f.n0[n] = first;
    f.n1[n] = last;
    f.last[n] = last;
    float* group = &f.katsayi[n * GRUP];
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
    while (j * GRUP + static_cast<std::size_t>(skip) + 1 < f.katsayi.size() && f.at(j, skip) == 0)
      ++skip;
    f.n0[j] += skip;
    while (f.n0[j] < 0) {
      ++f.n0[j];
      ++skip;
    }
    const int range = f.n1[j] - f.n0[j] + 1;
    const int most = std::min(GRUP, range);
    for (int i = 0; i < most; ++i) {
      if (i + skip >= GRUP) break;
      f.at(j, i) = f.at(j, i + skip);
    }
  }
  for (std::size_t j = 0; j < count; ++j)
    f.n1[j] = std::min(f.n1[j], output_size - 1);
  return true;
}

// The inputs of every output of one direction, in the order the library adds them: for output
// k, `sayi` taps from `ilk[k]` on, each a clamped source index and its coefficient.
struct Girdiler {
  std::vector<std::uint32_t> ilk;
  std::vector<std::uint32_t> sayi;
  std::vector<std::uint32_t> kaynak;
  std::vector<float> katsayi;
};

void gather_taps(Suzgec& f, int input_size, int output_size, Girdiler& g) {
  g.ilk.assign(static_cast<std::size_t>(output_size), 0);
  g.sayi.assign(static_cast<std::size_t>(output_size), 0);
  for (std::size_t j = 0; j < f.count(); ++j) {
    for (int k = std::max(f.n0[j], 0); k <= f.n1[j]; ++k)
      ++g.sayi[static_cast<std::size_t>(k)];
  }
  std::uint32_t total = 0;
  for (std::size_t k = 0; k < g.ilk.size(); ++k) {
    g.ilk[k] = total;
    total += g.sayi[k];
  }
  g.kaynak.assign(total, 0);
  g.katsayi.assign(total, 0.0f);
  std::vector<std::uint32_t> filled(g.ilk);
  for (std::size_t j = 0; j < f.count(); ++j) {
    const int source = std::clamp(static_cast<int>(j) - f.margin, 0, input_size - 1);
    for (int k = std::max(f.n0[j], 0); k <= f.n1[j]; ++k) {
      const std::uint32_t at = filled[static_cast<std::size_t>(k)]++;
      g.kaynak[at] = static_cast<std::uint32_t>(source);
      g.katsayi[at] = f.at(j, k - f.n0[j]);
    }
  }
}

// An 8-bit value as the library reads it.
struct Cozme {
  float deger[256];
  Cozme() {
    for (int i = 0; i < 256; ++i)
      deger[i] = static_cast<float>(i) / 255.0f;
  }
};
const Cozme COZME;

std::uint8_t encode(float f) {
  if (f < 0) f = 0;
  if (f > 1) f = 1;
  return static_cast<std::uint8_t>(static_cast<int>(f * 255.0f + 0.5));
}

std::size_t padded(std::uint32_t width) {
  return (width + BLOK - 1) / BLOK * BLOK;
}

// What a reduction shares among its strips: the horizontal taps and the reduced forms of an
// all-white and an all-black row.
class Kucultme {
public:
  Kucultme(const GriGoruntu& goruntu, std::uint32_t width, std::uint32_t height)
      : goruntu_(goruntu), width_(width), height_(height),
        x_scale_(static_cast<float>(width) / static_cast<float>(goruntu.genislik)),
        y_scale_(static_cast<float>(height) / static_cast<float>(goruntu.yukseklik)) {}

  // False when the library would enlarge in some direction or its table could not hold the
  // filter: those images go through the library itself.
  bool prepare() {
    if (x_scale_ > 1 || y_scale_ > 1) return false;
    Suzgec f;
    if (!build_filter(f, x_scale_, 0.0f, static_cast<int>(goruntu_.genislik), static_cast<int>(width_))) return false;
    gather_taps(f, static_cast<int>(goruntu_.genislik), static_cast<int>(width_), yatay_);
    std::vector<std::uint8_t> row(goruntu_.genislik, 255);
    beyaz_.assign(padded(width_), 0.0f);
    reduce_row(row.data(), beyaz_.data());
    std::fill(row.begin(), row.end(), 0);
    siyah_.assign(padded(width_), 0.0f);
    reduce_row(row.data(), siyah_.data());
    return true;
  }

  // The working memory of one thread.
  struct Calisma {
    Suzgec dikey;
    Girdiler girdiler;
    std::vector<float> satirlar; // reduced source rows, `halka` of them
    std::vector<std::int64_t> satir_no;
    std::size_t halka = 0;
    std::vector<float> toplam;
    std::vector<std::uint8_t> serit;
  };

  // Rows [first, first + rows) into c.serit. False when the library's table could not hold the
  // filter of this strip.
  bool strip(std::uint32_t first, std::uint32_t rows, Calisma& c) const {
    const int input_h = static_cast<int>(goruntu_.yukseklik);
    if (!build_filter(c.dikey, y_scale_, static_cast<float>(first), input_h, static_cast<int>(rows))) return false;
    gather_taps(c.dikey, input_h, static_cast<int>(rows), c.girdiler);
    const Girdiler& g = c.girdiler;

    // Enough reduced rows are kept for the widest span of source rows one output row reads.
    std::size_t span = 1;
    for (std::size_t k = 0; k < rows; ++k) {
      if (g.sayi[k] == 0) continue;
      const auto begin = g.kaynak.begin() + g.ilk[k];
      const auto [low, high] = std::minmax_element(begin, begin + g.sayi[k]);
      span = std::max<std::size_t>(span, *high - *low + 1);
    }
    const std::size_t stride = padded(width_);
    if (c.halka < span + 1 || c.satirlar.size() < (span + 1) * stride) {
      c.halka = span + 1;
      c.satirlar.assign(c.halka * stride, 0.0f);
    }
    c.satir_no.assign(c.halka, -1);
    c.toplam.resize(stride);
    c.serit.resize(static_cast<std::size_t>(width_) * rows);

    for (std::uint32_t k = 0; k < rows; ++k) {
      float* sum = c.toplam.data();
      std::fill(sum, sum + stride, 0.0f);
      for (std::uint32_t t = 0; t < g.sayi[k]; ++t) {
        const std::uint32_t source = g.kaynak[g.ilk[k] + t];
        const float weight = g.katsayi[g.ilk[k] + t];
        const float* reduced = reduced_row(source, stride, c);
        for (std::size_t x = 0; x < stride; x += BLOK) {
          for (std::size_t i = 0; i < BLOK; ++i)
            sum[x + i] += reduced[x + i] * weight;
        }
      }
      std::uint8_t* out = c.serit.data() + static_cast<std::size_t>(k) * width_;
      for (std::uint32_t x = 0; x < width_; ++x)
        out[x] = encode(sum[x]);
    }
    return true;
  }

private:
  // The source row reduced across, from the ring of rows already reduced when it is there.
  const float* reduced_row(std::uint32_t y, std::size_t stride, Calisma& c) const {
    const std::size_t slot = y % c.halka;
    float* row = c.satirlar.data() + slot * stride;
    if (c.satir_no[slot] != y) {
      const std::uint8_t* source = goruntu_.pikseller.data() + static_cast<std::size_t>(y) * goruntu_.genislik;
      const std::uint8_t* end = source + goruntu_.genislik;
      if (std::all_of(source, end, [](std::uint8_t v) { return v == 255; })) {
        std::copy(beyaz_.begin(), beyaz_.end(), row);
      } else if (std::all_of(source, end, [](std::uint8_t v) { return v == 0; })) {
        std::copy(siyah_.begin(), siyah_.end(), row);
      } else {
        reduce_row(source, row);
      }
      c.satir_no[slot] = y;
    }
    return row;
  }

  void reduce_row(const std::uint8_t* source, float* out) const {
    const Girdiler& g = yatay_;
    for (std::uint32_t k = 0; k < width_; ++k) {
      float sum = 0;
      const std::uint32_t* from = g.kaynak.data() + g.ilk[k];
      const float* weight = g.katsayi.data() + g.ilk[k];
      for (std::uint32_t t = 0; t < g.sayi[k]; ++t)
        sum += COZME.deger[source[from[t]]] * weight[t];
      out[k] = sum;
    }
  }

  const GriGoruntu& goruntu_;
  std::uint32_t width_;
  std::uint32_t height_;
  float x_scale_;
  float y_scale_;
  Girdiler yatay_;
  std::vector<float> beyaz_;
  std::vector<float> siyah_;
};

} // namespace

bool resample_strips(
    const GriGoruntu& goruntu, std::uint32_t width, std::uint32_t height,
    const std::function<void(std::uint32_t first, std::uint32_t rows, const std::uint8_t* pixels)>& take) {
  try {
    Kucultme kucultme(goruntu, width, height);
    const bool own = kucultme.prepare();
    const std::uint32_t strips = (height + SERIT_YUKSEKLIGI - 1) / SERIT_YUKSEKLIGI;
    std::atomic<std::uint32_t> next{0};
    std::atomic<bool> failed{false};

    const auto work = [&]() noexcept {
      try {
        Kucultme::Calisma calisma;
        for (std::uint32_t index = next++; index < strips && !failed; index = next++) {
          const std::uint32_t first = index * SERIT_YUKSEKLIGI;
          const std::uint32_t rows = std::min(SERIT_YUKSEKLIGI, height - first);
          if (!(own && kucultme.strip(first, rows, calisma)) &&
              !library_strip(goruntu, width, height, first, rows, calisma.serit)) {
            failed = true;
            return;
          }
          take(first, rows, calisma.serit.data());
        }
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    };

    unsigned helpers = 0;
    if (goruntu.pikseller.size() >= PARALEL_KAYNAK_PIKSELI) {
      helpers = std::min({EN_COK_IS_PARCACIGI, std::max(std::thread::hardware_concurrency(), 1u), strips}) - 1;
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
