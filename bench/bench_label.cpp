// Times the two-QR label with long middle texts: for each kind of text, the upper and lower
// texts are the kind's patterns repeated to the given number of bytes each (524,000 by default:
// both together about fill a 1 MiB request), or texts built to defeat one shortcut of the text
// drawing. Prints the time of one label (best of the runs), of measuring and drawing the upper
// text alone, and the SHA-256 of the label bytes, so that two builds can be compared label for
// label. Not a test: it prints figures. With --texts it writes each kind's upper and lower
// texts to DIR/KIND.upper and DIR/KIND.lower instead (for tools/bench_host.py --layout-texts).
//
//   bench_label [BYTES [RUNS [KIND...]]]     (all kinds when none is named)
//   bench_label --texts DIR [BYTES]

#include "platform/sha256.hpp"
#include "printer/goruntu/label_text.hpp"
#include "printer/goruntu/two_qr_label.hpp"
#include "text/utf.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
  append_utf8(out, c);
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
    RgbImage image{40, 40, std::vector<std::uint8_t>(40u * 40u * 3u, 255)};
    draw_text(image, 20, 10, font, one);
    if (std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint8_t v) { return v != 255; })) out += one;
  }
  return out;
}

// A pattern repeated until the text holds the given number of bytes, cycling through the
// pattern's characters one by one (so the text is cut between characters, never inside one).
std::string cycled(const std::vector<std::string>& characters, std::size_t start, std::size_t bytes) {
  std::string out;
  for (std::size_t i = start;; ++i) {
    const std::string& c = characters[i % characters.size()];
    if (out.size() + c.size() > bytes) return out;
    out += c;
  }
}

struct Kind {
  const char* name;
  std::string upper;
  std::string lower;
};

// The kinds of text: ordinary ones, then texts built against the shortcuts of the drawing.
std::vector<Kind> kinds(const LabelFont& font, std::size_t bytes) {
  const std::string marks = zero_width_ink(font);
  const std::string hair = "\xE2\x80\x8A";  // U+200A, the narrowest step of the pen (204 units)
  const std::string slash = "\xE2\x81\x84"; // U+2044, the narrowest glyph with ink (342 units)
  const auto rest = [&](std::size_t used) { return bytes > used ? bytes - used : 0; };
  const auto both = [&](const char* name, const std::string& pattern) {
    const std::string text = repeated(pattern, bytes);
    return Kind{name, text, text};
  };
  // The coverage kept for a line filled by every mark at 50 places, then five large marks in
  // turn at one place: a cache that stops keeping once full draws each of them afresh.
  const std::vector<std::string> five = {utf8(0x0ECA), utf8(0x064C), utf8(0x034C), utf8(0x035A), utf8(0x0651)};
  std::string filled;
  for (int i = 0; i < 50; ++i)
    filled += slash + marks;
  filled += "\xC4\xB0"; // İ
  // The same at as many places as fit across the canvas (about 300 pixels of hair spaces), so
  // the fill holds more coverage than a small cache keeps, then every mark in turn.
  const std::string wide_fill = repeated(hair + marks, 175 * (hair.size() + marks.size()));
  std::vector<std::string> every_mark;
  for (std::size_t i = 0; i < marks.size();) {
    const auto lead = static_cast<unsigned char>(marks[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    every_mark.push_back(marks.substr(i, length));
    i += length;
  }
  // A mark stacked once at each fresh place: every glyph at a fraction not drawn before.
  std::string fresh;
  for (std::size_t i = 0; i < every_mark.size(); ++i)
    fresh += hair + every_mark[i];
  // The two texts at different steps, the marks in opposite orders: the marks below the upper
  // line fall among those above the lower one, each line at fractions of its own.
  std::string reversed;
  for (auto mark = every_mark.rbegin(); mark != every_mark.rend(); ++mark)
    reversed += *mark;
  // The smallest step of a kerned pair in the font (T then U+201A, 363 units: the pen never
  // moves back), every mark stacked after it.
  const std::string kerned_step = "T\xE2\x80\x9A" + marks;
  return {
      both("letters", "a"),
      both("words", "Hasta Ad\xC4\xB1 Soyad\xC4\xB1 "),
      both("kerned", "AVATAYTo. "),
      both("turkish", "\xC4\x9F\xC5\x9F\xC4\xB0"),
      both("missing", "\xE4\xB8\x80"), // a character the font lacks: the box glyph
      both("invalid", "\xFF"),         // not UTF-8: the replacement character
      both("spaces", " "),
      both("one-mark", "\xCC\x81"), // U+0301 alone: every glyph at the same place
      both("marks", stacked_marks()),
      both("all-marks", marks),           // every one of them, over and over
      both("hair-marks", hair + marks),   // and again after each narrowest step
      both("slash-marks", slash + marks), // after each narrowest glyph with ink
      both("fresh-marks", fresh),         // one mark at each fresh place
      both("kern-marks", kerned_step),    // after each narrowest kerned step
      Kind{"fill-repeat", filled + cycled(five, 0, rest(filled.size())), filled + cycled(five, 2, rest(filled.size()))},
      Kind{"wide-repeat", wide_fill + "\xC4\xB0" + cycled(every_mark, 0, rest(wide_fill.size() + 2)),
           wide_fill + "\xC4\xB0" + cycled(every_mark, 7, rest(wide_fill.size() + 2))},
      Kind{"cross-marks", repeated(hair + marks, bytes), repeated("\xE2\x80\x86" + reversed, bytes)},
  };
}

} // namespace

int main(int argc, char** argv) {
  auto font = parse_label_font();
  if (!font) {
    std::fprintf(stderr, "font: %s\n", font.error().c_str());
    return 1;
  }
  if (argc > 2 && argv[1] == std::string("--texts")) {
    const std::size_t bytes = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 524000;
    for (const Kind& kind : kinds(*font, bytes)) {
      std::ofstream(std::string(argv[2]) + "/" + kind.name + ".upper", std::ios::binary) << kind.upper;
      std::ofstream(std::string(argv[2]) + "/" + kind.name + ".lower", std::ios::binary) << kind.lower;
    }
    return 0;
  }
  const std::size_t bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 524000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  std::printf("%zu bytes per middle text, best of %d runs\n", bytes, runs);
  for (const Kind& kind : kinds(*font, bytes)) {
    if (argc > 3 &&
        std::none_of(argv + 3, argv + argc, [&](const char* name) { return kind.name == std::string(name); }))
      continue;
    TwoQrLabelTexts texts{"LUMBEX", "Test QR Sol", kind.upper, kind.lower, "Test QR Sa\xC4\x9F", "Tel: 0555 555 55 55"};
    std::uint32_t width = 0;
    const double measure = best_of(runs, [&] { width = measure_text(*font, kind.upper); });
    const RgbImage white{384, 100, std::vector<std::uint8_t>(384u * 100u * 3u, 255)};
    const double draw = best_of(runs, [&] {
      RgbImage canvas = white; // each run on a white canvas
      draw_text(canvas, (144 - static_cast<std::int32_t>(width)) / 2 + 120, 30, *font, kind.upper);
    });
    std::string digest;
    const double label = best_of(runs, [&] {
      const auto job = build_two_qr_label_job(texts);
      digest = job ? platform::sha256_hex(std::string_view(reinterpret_cast<const char*>(job->data()), job->size()))
                   : job.error();
    });
    std::printf("%-11s measure %9.3f ms  draw %9.3f ms  label %9.3f ms  width %9u  %s\n", kind.name, measure, draw,
                label, width, digest.c_str());
  }
  return 0;
}
