// Times the label imaging on the reference labels (decode, placement, threshold, raster) and
// measures the peak memory of one label in a fresh process. Not a test: it prints figures.
//
//   bench_images time LABEL_DIR          time per label for each reference label (best of many runs)
//   bench_images memory FILE.png         peak memory of decoding and rasterising one label
//   bench_images largest OUT_DIR         writes the largest PNGs that a 1 MiB frame carries

#include "printer/goruntu/fast_raster.hpp"
#include "printer/goruntu/png.hpp"
#include "printer/goruntu/raster.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using namespace lumbex;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The label width of the extension: 182 CSS pixels, 384 dots.
const BaskiOlcusu LAYOUT{182, 100, 0, 0};
const AltKisim BOTTOM{0, 10, true, false};
const SabitUstKisim HEADER{40, 0, true};

// Peak resident memory of this process in KiB (Linux), or -1.
long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The fastest of the runs in milliseconds: the figure least disturbed by other work on the machine.
template <class F> double best_of(int runs, F&& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

int time_labels(const std::filesystem::path& dir) {
  for (const char* name : {"label_384x800_grey.png", "label_384x800_rgba.png", "label_1200x2500_rgba.png"}) {
    const auto png = read_bytes(dir / name);
    if (png.empty()) {
      std::fprintf(stderr, "cannot read %s\n", (dir / name).c_str());
      return 1;
    }
    const auto grey = decode_png_to_gray(png);
    if (!grey) {
      std::fprintf(stderr, "%s: %s\n", name, grey.error().c_str());
      return 1;
    }
    const int runs = grey->width > 400 ? 30 : 300;
    std::size_t bytes = 0;
    const double decode = best_of(runs, [&] { (void)decode_png_to_gray(png); });
    const double label = best_of(runs, [&] { bytes = emit_label_raster(*grey, LAYOUT, BOTTOM, HEADER)->bytes.size(); });
    const double fast = best_of(runs, [&] { (void)emit_fast_raster(*grey, LAYOUT, BOTTOM, {}); });
    const double feed = best_of(runs, [&] { (void)emit_feed_raster_job(*grey, LAYOUT); });
    std::printf("%-26s %4ux%-4u  decode %7.3f ms  label raster %6.3f ms  decode+label %7.3f ms  "
                "(fast %6.3f ms, image method %6.3f ms; %zu bytes)\n",
                name, grey->width, grey->height, decode, label, decode + label, fast, feed, bytes);
  }
  return 0;
}

int memory_of(const std::filesystem::path& file) {
  const long before = peak_kib();
  auto png = read_bytes(file);
  const auto start = Clock::now();
  const auto grey = decode_png_to_gray(png);
  if (!grey) {
    std::printf("%s: %s\n", file.filename().c_str(), grey.error().c_str());
    return 0;
  }
  const auto label = emit_label_raster(*grey, LAYOUT, BOTTOM, HEADER);
  const double took = ms_since(start);
  std::printf("%-34s %8zu bytes %4ux%-4u -> %s; %8.1f ms; peak %6.1f MiB (process at start %4.1f MiB)\n",
              file.filename().c_str(), png.size(), grey->width, grey->height,
              label ? (std::to_string(label->bytes.size()) + " bytes of raster").c_str() : label.error().c_str(), took,
              static_cast<double>(peak_kib()) / 1024.0, static_cast<double>(before) / 1024.0);
  return 0;
}

void write_png(const std::filesystem::path& path, int width, int height, int channels,
               const std::vector<std::uint8_t>& pixels) {
  int length = 0;
  stbi_write_png_compression_level = 9;
  unsigned char* png = stbi_write_png_to_mem(pixels.data(), width * channels, width, height, channels, &length);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), length);
  STBIW_FREE(png);
  std::printf("wrote %s: %dx%d, %d channels, %d bytes\n", path.filename().c_str(), width, height, channels, length);
}

// A 1 MiB frame holds about 786,000 bytes of PNG once the request around its base64 text is
// counted. Two labels reach that bound: the largest image (4000 × 4000 RGBA, which compresses
// well) and a label of random noise grown until its file is as large as the frame allows.
int write_largest(const std::filesystem::path& dir) {
  constexpr std::size_t frame_png = (1048576 - 512) / 4 * 3;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(seed >> 24);
  };
  {
    const int side = 4000;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
        const bool ink = ((x / 40) + (y / 40)) % 2 == 0 && y % 97 < 60;
        p[0] = p[1] = p[2] = ink ? 0 : 255;
        p[3] = ((x + y) % 500 < 20) ? 128 : 255;
      }
    }
    write_png(dir / "largest_4000x4000_rgba.png", side, side, 4, rgba);
  }
  {
    // Random grey noise in a white label: as many noisy rows as still fit in the frame.
    const int width = 1200;
    const int height = 2500;
    int low = 0;
    int high = height;
    while (low < high) {
      const int rows = (low + high + 1) / 2;
      std::uint32_t row_seed = 12345;
      seed = row_seed;
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
          std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
          p[0] = p[1] = p[2] = next();
        }
      }
      int length = 0;
      stbi_write_png_compression_level = 9;
      unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
      STBIW_FREE(png);
      if (static_cast<std::size_t>(length) <= frame_png) {
        low = rows;
      } else {
        high = rows - 1;
      }
    }
    seed = 12345;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
    for (int y = 0; y < low; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = p[1] = p[2] = next();
      }
    }
    write_png(dir / "largest_1200x2500_noise.png", width, height, 4, rgba);
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "time") == 0) return time_labels(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "memory") == 0) return memory_of(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "largest") == 0) return write_largest(argv[2]);
  std::fprintf(stderr, "usage: bench_images time LABEL_DIR | memory FILE.png | largest OUT_DIR\n");
  return 2;
}
