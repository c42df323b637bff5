// Times the two-QR label with long middle texts: for each kind of text, the upper and lower
// texts are the kind's pattern repeated to the given number of bytes each (524,000 by default:
// both together about fill a 1 MiB request). Prints the time of one label (best of the runs),
// of measuring and drawing one text alone, and the SHA-256 of the label bytes, so that two
// builds can be compared label for label. Not a test: it prints figures.
//
//   bench_label [BYTES [RUNS [KIND...]]]     (all kinds when none is named)

#include "platform/sha256.hpp"
#include "printer/goruntu/label_text.hpp"
#include "printer/goruntu/two_qr_label.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace lumbex;
using Clock = std::chrono::steady_clock;

template <class F> double best_of(int runs, F&& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

// The pattern repeated to at most the given number of bytes, cut after a whole pattern.
std::string repeated(const std::string& pattern, std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  while (out.size() + pattern.size() <= bytes)
    out += pattern;
  return out;
}

// Every combining mark of U+0300 … U+036F after one letter: the marks have no advance, so each
// group stacks on its letter.
std::string stacked_marks() {
  std::string out = "a";
  for (char32_t c = 0x300; c <= 0x36F; ++c) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Every character of the font's basic plane that draws ink but does not move the pen: all of
// them land on the same place, one over the other.
std::string zero_width_ink(const LabelFont& font) {
  std::string out;
  for (char32_t c = 0x20; c < 0x10000; ++c) {
    if ((c >= 0xD800 && c < 0xE000) || glyph_index(font, c) == 0) continue;
    const std::string one = utf8(c);
    if (measure_text(font, one) != 0) continue;
    RgbGoruntu image{40, 40, std::vector<std::uint8_t>(40u * 40u * 3u, 255)};
    draw_text(image, 20, 10, font, one);
    if (std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint8_t v) { return v != 255; })) out += one;
  }
  return out;
}

struct Kind {
  const char* name;
  std::string pattern;
};

} // namespace

int main(int argc, char** argv) {
  const std::size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 524000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  auto font = parse_label_font();
  if (!font) {
    std::fprintf(stderr, "font: %s\n", font.error().c_str());
    return 1;
  }
  const Kind kinds[] = {
      {"letters", "a"},
      {"words", "Hasta Ad\xC4\xB1 Soyad\xC4\xB1 "},
      {"kerned", "AVATAYTo. "},
      {"turkish", "\xC4\x9F\xC5\x9F\xC4\xB0"},
      {"missing", "\xE4\xB8\x80"}, // a character the font lacks: the box glyph
      {"invalid", "\xFF"},         // not UTF-8: the replacement character
      {"spaces", " "},
      {"one-mark", "\xCC\x81"}, // U+0301 alone: every glyph at the same place
      {"marks", stacked_marks()},
      {"all-marks", zero_width_ink(*font)},                   // every one of them, over and over
      {"hair-marks", "\xE2\x80\x8A" + zero_width_ink(*font)}, // and again after each narrowest step
  };
  std::printf("%zu bytes per middle text, best of %d runs\n", bytes, runs);
  for (const Kind& kind : kinds) {
    if (argc > 3 &&
        std::none_of(argv + 3, argv + argc, [&](const char* name) { return kind.name == std::string(name); }))
      continue;
    const std::string text = repeated(kind.pattern, bytes);
    TwoQrLabelTexts texts{"LUMBEX", "Test QR Sol", text, text, "Test QR Sa\xC4\x9F", "Tel: 0555 555 55 55"};
    std::uint32_t width = 0;
    const double measure = best_of(runs, [&] { width = measure_text(*font, text); });
    const RgbGoruntu white{384, 100, std::vector<std::uint8_t>(384u * 100u * 3u, 255)};
    const double draw = best_of(runs, [&] {
      RgbGoruntu canvas = white; // each run on a white canvas
      draw_text(canvas, (144 - static_cast<std::int32_t>(width)) / 2 + 120, 30, *font, text);
    });
    std::string digest;
    const double label = best_of(runs, [&] {
      const auto job = build_two_qr_label_job(texts);
      digest = job ? platform::sha256_hex(std::string_view(reinterpret_cast<const char*>(job->data()), job->size()))
                   : job.error();
    });
    std::printf("%-9s measure %9.3f ms  draw %9.3f ms  label %9.3f ms  width %9u  %s\n", kind.name, measure, draw,
                label, width, digest.c_str());
  }
  return 0;
}
