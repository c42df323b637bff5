#include "fakes/fake_gdi.hpp"
#include "platform/os_error.hpp"
#include "printer/print_image_gdi.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using lumbex::gdi_destination;
using lumbex::GdiDestination;
using lumbex::GdiSonucu;
using lumbex::testing::FakeGdi;

struct GeometryCase {
  const char* name;
  float css_genislik, olcek, sol_bosluk, ust_bosluk;
  std::uint32_t w, h;
  int dpi_x, dpi_y, horzres;
  GdiDestination expected;
};

void PrintTo(const GeometryCase& c, std::ostream* os) {
  *os << c.name;
}

class GdiGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GdiGeometry, PlacesTheLabel) {
  const auto& c = GetParam();
  EXPECT_EQ(gdi_destination(lumbex::BaskiOlcusu{c.css_genislik, c.olcek, c.sol_bosluk, c.ust_bosluk}, c.w, c.h, c.dpi_x,
                            c.dpi_y, c.horzres),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Page, GdiGeometry,
    ::testing::Values(
        // 812 dots wide is cut to the printable 384; the height follows the image.
        GeometryCase{"full_width", 384, 100, 0, 0, 384, 200, 203, 203, 384, {0, 0, 384, 200}},
        // 200 CSS px = 422.9 dots is cut to half the page; the width to the other half.
        GeometryCase{"left_margin_capped", 384, 100, 200, 0, 384, 200, 203, 203, 384, {192, 0, 192, 100}},
        // 10 CSS px = 21.15 dots, rounded.
        GeometryCase{"top_margin", 96, 100, 0, 10, 100, 50, 203, 203, 384, {0, 21, 203, 102}},
        // 4.23 wide, 0.011 high: still one device pixel high.
        GeometryCase{"thin_image", 20, 10, 0, 0, 384, 1, 203, 203, 384, {0, 0, 4, 1}},
        // Different resolutions across and down the page.
        GeometryCase{"anisotropic_device", 96, 100, 0, 0, 100, 50, 203, 406, 384, {0, 0, 203, 203}},
        // 30 CSS px at 600 dpi = 187.5 device pixels: halves round away from zero.
        GeometryCase{"half_rounds_up", 96, 100, 30, 0, 96, 96, 600, 600, 4800, {188, 0, 600, 600}}),
    [](const auto& p) { return std::string(p.param.name); });

std::string os_text(std::uint32_t code) {
  return lumbex::platform::win32_error_text(static_cast<int>(code));
}

struct StepCase {
  const char* name;
  std::string failing;
  std::vector<std::string> calls;
  GdiSonucu result;
};

const std::vector<std::string> opened{"CreateDCW", "GetDeviceCaps(88)", "GetDeviceCaps(90)", "GetDeviceCaps(8)"};

std::vector<std::string> with(std::vector<std::string> more) {
  auto calls = opened;
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class GdiSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(GdiSteps, AbortsAndDeletesAsEachStepRequires) {
  const auto& c = GetParam();
  FakeGdi gdi;
  if (!c.failing.empty()) gdi.fail[c.failing] = 1450;
  const lumbex::GreyImage grey{384, 200, std::vector<std::uint8_t>(384 * 200, 0)};
  const auto result = lumbex::print_image_gdi(gdi, "POS-58", grey, {384, 100, 0, 0});
  EXPECT_EQ(gdi.calls, c.calls);
  EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Page, GdiSteps,
    ::testing::Values(
        StepCase{
            "printed",
            "",
            with({"StartDocW", "StartPage", "SetStretchBltMode(3)", "StretchDIBits", "EndPage", "EndDoc", "DeleteDC"}),
            {GdiSonucu::Kind::Tamam, ""}},
        StepCase{"create_dc",
                 "CreateDCW",
                 {"CreateDCW"},
                 {GdiSonucu::Kind::Baslamadi, "Yazıcı açılamadı: " + os_text(1450)}},
        StepCase{"start_doc",
                 "StartDocW",
                 with({"StartDocW", "DeleteDC"}),
                 {GdiSonucu::Kind::Baslamadi, "Baskı işi açılamadı: " + os_text(1450)}},
        StepCase{"start_page",
                 "StartPage",
                 with({"StartDocW", "StartPage", "AbortDoc", "DeleteDC"}),
                 {GdiSonucu::Kind::Baslamadi, "Sayfa açılamadı: " + os_text(1450)}},
        StepCase{"stretch",
                 "StretchDIBits",
                 with({"StartDocW", "StartPage", "SetStretchBltMode(3)", "StretchDIBits", "AbortDoc", "DeleteDC"}),
                 {GdiSonucu::Kind::Baslamadi, "Görüntü yazıcıya çizilemedi: " + os_text(1450)}},
        StepCase{"end_page",
                 "EndPage",
                 with({"StartDocW", "StartPage", "SetStretchBltMode(3)", "StretchDIBits", "EndPage", "AbortDoc",
                       "DeleteDC"}),
                 {GdiSonucu::Kind::Belirsiz, "Sayfa kapatılamadı: " + os_text(1450)}},
        StepCase{
            "end_doc",
            "EndDoc",
            with({"StartDocW", "StartPage", "SetStretchBltMode(3)", "StretchDIBits", "EndPage", "EndDoc", "DeleteDC"}),
            {GdiSonucu::Kind::Belirsiz, "Baskı işi kapatılamadı: " + os_text(1450)}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GdiPage, StretchGdiErrorCountsAsNotDrawn) {
  FakeGdi gdi;
  gdi.stretch_result = -1;
  const lumbex::GreyImage grey{2, 2, std::vector<std::uint8_t>(4, 0)};
  const auto result = lumbex::print_image_gdi(gdi, "POS", grey, {100, 100, 0, 0});
  EXPECT_EQ(result.kind, GdiSonucu::Kind::Baslamadi);
  EXPECT_TRUE(result.message.starts_with("Görüntü yazıcıya çizilemedi: "));
  EXPECT_EQ(gdi.calls.back(), "DeleteDC");
  EXPECT_EQ(gdi.calls[gdi.calls.size() - 2], "AbortDoc");
}

TEST(GdiPage, ZeroCapabilityIsRefusedAfterReadingAllThree) {
  for (int index :
       {lumbex::platform::gdi_logpixelsx, lumbex::platform::gdi_logpixelsy, lumbex::platform::gdi_horzres}) {
    FakeGdi gdi;
    gdi.caps[index] = 0;
    const lumbex::GreyImage grey{2, 2, std::vector<std::uint8_t>(4, 0)};
    const auto result = lumbex::print_image_gdi(gdi, "POS", grey, {100, 100, 0, 0});
    EXPECT_EQ(result, (GdiSonucu{GdiSonucu::Kind::Baslamadi, "Yazıcı ölçüleri okunamadı."}));
    EXPECT_EQ(gdi.calls, with({"DeleteDC"}));
  }
}

TEST(GdiPage, RefusesABadNameBeforeTouchingThePrinter) {
  for (const auto& name : {std::string(), std::string("PO\0S", 4)}) {
    FakeGdi gdi;
    const lumbex::GreyImage grey{2, 2, std::vector<std::uint8_t>(4, 0)};
    EXPECT_EQ(lumbex::print_image_gdi(gdi, name, grey, {100, 100, 0, 0}),
              (GdiSonucu{GdiSonucu::Kind::Baslamadi, "Yazıcı adı geçersiz."}));
    EXPECT_TRUE(gdi.calls.empty());
  }
}

TEST(GdiPage, SendsAThresholdedTopDownBitmap) {
  FakeGdi gdi;
  const lumbex::GreyImage grey{2, 2, {127, 128, 255, 0}};
  ASSERT_EQ(lumbex::print_image_gdi(gdi, "Yazıcı", grey, {96, 100, 0, 0}).kind, GdiSonucu::Kind::Tamam);
  EXPECT_EQ(gdi.driver, "WINSPOOL");
  EXPECT_EQ(gdi.device, "Yazıcı");
  EXPECT_EQ(gdi.doc_name, "Lumbex Deroro");
  ASSERT_TRUE(gdi.stretch.has_value());
  const auto& s = *gdi.stretch;
  EXPECT_EQ(s.bits, (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.header.biSize, 40u);
  EXPECT_EQ(s.header.biWidth, 2);
  EXPECT_EQ(s.header.biHeight, -2);
  EXPECT_EQ(s.header.biPlanes, 1);
  EXPECT_EQ(s.header.biBitCount, 32);
  EXPECT_EQ(s.header.biCompression, 0u);
  EXPECT_EQ((std::vector<int>{s.x, s.y, s.width, s.height, s.src_x, s.src_y, s.src_width, s.src_height}),
            (std::vector<int>{0, 0, 203, 203, 0, 0, 2, 2}));
  EXPECT_EQ(s.usage, 0u);
  EXPECT_EQ(s.rop, 0xCC0020u);
}

} // namespace
