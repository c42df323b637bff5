// The status words of yazici_durumu for the Windows status words.
#include "printer/yazici_durumu.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

TEST(PrinterStatusAnswer, WordsByExactComparison) {
  struct Case {
    const char* windows;
    const char* word;
  };
  const Case cases[] = {
      {"Ready", "hazir"},         {"Busy", "mesgul"},
      {"Offline", "bagli_degil"}, {"Error: 2", "hata"},
      {"Error", "hata"},          {"Errors", "hata"},
      {"error: 2", "bilinmiyor"}, {"ready", "bilinmiyor"},
      {"Ready ", "bilinmiyor"},   {"Status Code: 1", "bilinmiyor"},
      {"", "bilinmiyor"},         {"Err", "bilinmiyor"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(printer_status_answer_word(c.windows), c.word) << c.windows;
}

} // namespace
} // namespace lumbex
