// The five print actions through their handlers, on a context of fakes: the settings store
// scripted, the spooler in memory, the recent-job registry and the pre-print state of the
// context (in memory).
#include "baski/baski_png.hpp"
#include "baski/baski_yerel.hpp"
#include "baski/print_layout_with_qr.hpp"
#include "baski/print_qr.hpp"
#include "baski/yetenek_testi.hpp"
#include "platform/os_error.hpp"
#include "support/escpos_text.hpp"
#include "support/run_action.hpp"
#include "support/test_platform.hpp"

#include <gtest/gtest.h>

#include <map>

namespace lumbex::testing {
namespace {

// A 2 x 2 grey PNG: black, white / white, black.
const std::string png_2x2 =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAAAAABX3VL4AAAADElEQVR4nGNg+A+EAAYAAf+T0eSJAAAAAElFTkSuQmCC";

// A PNG label request in ESC/POS mode, with extra members appended.
std::string png_request(const std::string& id = "etiket:1-a", const std::string& extra = "") {
  return R"({"is_kimligi":")" + id + R"(","png":")" + png_2x2 +
         R"(","css_genislik":384,"olcek":100,"sol_bosluk":0,"ust_bosluk":0,"baski_yontemi":"escpos")" + extra + "}";
}

// A text label of one QR code and one line.
std::string local_request(const std::string& id = "yerel-1", const std::string& text = "x") {
  return R"({"is_kimligi":")" + id + R"(","ogeler":[{"tur":"qr","veri":"ABC","modul":4},)" +
         R"({"tur":"metin","font":"A","hiza":"sol","parcalar":[{"metin":")" + text + R"("}]}]})";
}

const std::string other_printer =
    R"({"isim":"Diger","surucu_adi":"S","port_adi":null,"varsayilan_mi":false,"durum":"","baglanti_turu":"USB",)"
    R"("bluetooth_kimligi":null})";

YaziciBilgi usb_printer(std::string name = "POS") {
  return YaziciBilgi{std::move(name), "Sürücü", "USB001", false, "Ready", BaglantiTuru::USB, std::nullopt};
}

FakePrinterEntry listed(std::u16string name) {
  return FakePrinterEntry{std::move(name), u"Sürücü", u"USB001", 0, 0, 0};
}

// The settings with the given printer selected.
Ayarlar selecting(std::optional<YaziciBilgi> printer) {
  Ayarlar settings = default_settings();
  settings.selected_printer = std::move(printer);
  return settings;
}

std::string failure(std::string_view code, std::string_view message, bool uncertain = false) {
  return std::string(R"({"belirsiz":)") + (uncertain ? "true" : "false") + R"(,"hata":")" + std::string(message) +
         R"(","kod":")" + std::string(code) + R"(","ok":false})";
}

const std::string printed_reply = R"({"ok":true,"veri":{"durum":"aktarildi"}})";
const std::string already_reply = R"({"ok":true,"veri":{"durum":"zaten_alindi"}})";
const std::string store_failure = "Ayar kilidi alınamadı: deneme";
const std::string not_found = "Seçili yazıcı Windows'ta bulunamadı; yazıcıyı yeniden seçin.";

// How a case sets the platform up.
struct Arrangement {
  std::optional<YaziciBilgi> selected = usb_printer();
  std::vector<FakePrinterEntry> listed{testing::listed(u"POS")};
  std::optional<std::string> read_failure;
  std::map<std::string, std::uint32_t> fail;
};

void arrange(TestPlatform& platform, const Arrangement& a) {
  platform.settings.script = {selecting(a.selected)};
  platform.settings.read_failure = a.read_failure;
  platform.spooler.printers = a.listed;
  platform.spooler.fail = a.fail;
}

// One case of a job-based print action: its reply and what it left behind.
struct JobCase {
  const char* name;
  Arrangement arrangement;
  std::optional<std::string> data;
  std::string reply;
  bool sent;               // anything reached WritePrinter
  std::size_t registered;  // identifiers in the recent-job registry afterwards
  std::uint32_t rows_left; // pre-printed rows of "POS" afterwards (5 before)
};

void PrintTo(const JobCase& c, std::ostream* os) {
  *os << c.name;
}

void expect_job_case(ActionHandler handler, const JobCase& c) {
  TestPlatform platform;
  arrange(platform, c.arrangement);
  platform.pre_print.update_on_baski("POS", 5, "S");
  const Yanit reply = run_action(platform, handler, c.data);
  EXPECT_EQ(reply.result, c.reply);
  EXPECT_EQ(reply.echo, std::nullopt);
  EXPECT_EQ(!platform.spooler.written.empty(), c.sent);
  EXPECT_EQ(platform.recent_jobs.entries().size(), c.registered);
  EXPECT_EQ(platform.pre_print.rows_already_printed("POS", "S"), c.rows_left);
}

std::string uncertain_write(std::uint32_t code) {
  return failure("SONUC_BELIRSIZ", "ESC/POS aktarımı tamamlanamadı: " + platform::win32_error_text(int(code)), true);
}

class BaskiPng : public ::testing::TestWithParam<JobCase> {};

TEST_P(BaskiPng, AnswersAndLeavesTheRegistryAndThePrePrintState) {
  expect_job_case(&actions::baski_png, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaskiPng,
    ::testing::Values(
        JobCase{"settings_unreadable",
                {.read_failure = store_failure},
                png_request(),
                failure("AYAR_OKUNAMADI", store_failure),
                false,
                0,
                5},
        JobCase{"no_data", {}, std::nullopt, failure("GECERSIZ_ISTEK", "Baskı verisi eksik."), false, 0, 5},
        JobCase{"not_json", {}, "{", failure("GECERSIZ_ISTEK", "Baskı verisi geçersiz."), false, 0, 5},
        JobCase{"target_printer_changed",
                {},
                png_request("etiket:1-a", R"(,"hedef_yazici":)" + other_printer),
                failure("YAZICI_DEGISTI", "Seçili yazıcı değişti; ayarları yenileyin. Baskı gönderilmedi."),
                false,
                0,
                5},
        JobCase{"none_selected",
                {.selected = std::nullopt},
                png_request(),
                failure("YAZICI_SECILMEDI", "Termal yazıcı seçilmedi."),
                false,
                0,
                5},
        JobCase{"not_listed", {.listed = {}}, png_request(), failure("YAZICI_BULUNAMADI", not_found), false, 0, 5},
        // A label without a header printed ahead leaves none stored for the printer.
        JobCase{"printed", {}, png_request(), printed_reply, true, 1, 0},
        JobCase{
            "write_failed", {.fail = {{"WritePrinter", 1167}}}, png_request(), uncertain_write(1167), false, 1, 0}));

class BaskiYerel : public ::testing::TestWithParam<JobCase> {};

TEST_P(BaskiYerel, AnswersAndLeavesTheRegistryAndThePrePrintState) {
  expect_job_case(&actions::baski_yerel, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaskiYerel,
    ::testing::Values(
        JobCase{"settings_unreadable",
                {.read_failure = store_failure},
                local_request(),
                failure("AYAR_OKUNAMADI", store_failure),
                false,
                0,
                5},
        JobCase{"no_data", {}, std::nullopt, failure("GECERSIZ_ISTEK", "Baskı verisi geçersiz."), false, 0, 5},
        JobCase{"empty_job_id", {}, local_request(""), failure("GECERSIZ_ISTEK", "İş kimliği geçersiz."), false, 0, 5},
        JobCase{"none_selected",
                {.selected = std::nullopt},
                local_request(),
                failure("YAZICI_SECILMEDI", "Termal yazıcı seçilmedi."),
                false,
                0,
                5},
        JobCase{"not_listed", {.listed = {}}, local_request(), failure("YAZICI_BULUNAMADI", not_found), false, 0, 5},
        // A text label prints no header ahead: what was stored for the printer is forgotten.
        JobCase{"printed", {}, local_request(), printed_reply, true, 1, 0},
        JobCase{
            "write_failed", {.fail = {{"WritePrinter", 1167}}}, local_request(), uncertain_write(1167), false, 1, 0}));

class YetenekTesti : public ::testing::TestWithParam<JobCase> {};

TEST_P(YetenekTesti, AnswersAndLeavesThePrePrintState) {
  expect_job_case(&actions::yetenek_testi, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YetenekTesti,
    ::testing::Values(
        JobCase{"unknown_page", {}, R"({"tur":"yok"})", failure("GECERSIZ_ISTEK", "Test türü geçersiz."), false, 0, 5},
        JobCase{"no_data", {}, std::nullopt, failure("GECERSIZ_ISTEK", "Test türü geçersiz."), false, 0, 5},
        JobCase{"settings_unreadable",
                {.read_failure = store_failure},
                R"({"tur":"bilgi"})",
                failure("AYAR_OKUNAMADI", store_failure),
                false,
                0,
                5},
        JobCase{"none_selected",
                {.selected = std::nullopt},
                R"({"tur":"bilgi"})",
                failure("YAZICI_SECILMEDI", "Termal yazıcı seçilmedi."),
                false,
                0,
                5},
        JobCase{
            "not_listed", {.listed = {}}, R"({"tur":"bilgi"})", failure("YAZICI_BULUNAMADI", not_found), false, 0, 5},
        // The page never registers a job; it forgets the header printed ahead.
        JobCase{"printed", {}, R"({"tur":"bilgi"})", printed_reply, true, 0, 0},
        JobCase{"write_failed",
                {.fail = {{"WritePrinter", 1167}}},
                R"({"tur":"bilgi"})",
                uncertain_write(1167),
                false,
                0,
                0}));

TEST(YetenekTesti, AnUnknownPageIsRefusedBeforeTheSettingsAreRead) {
  TestPlatform platform;
  run_action(platform, &actions::yetenek_testi, R"({"tur":"Bilgi"})");
  EXPECT_EQ(platform.settings.path_reads, 0u);
  EXPECT_EQ(platform.settings.reads, 0u);
}

TEST(YetenekTesti, TheSelfTestPageReachesThePrinterWhole) {
  TestPlatform platform;
  arrange(platform, {});
  EXPECT_EQ(run_action(platform, &actions::yetenek_testi, R"({"tur":"bilgi"})").result, printed_reply);
  const auto expected = escpos("1B 40 | 1D 28 41 02 00 00 02 | 1B 64 04");
  EXPECT_EQ(platform.spooler.written, std::string(expected.begin(), expected.end()));
}

// The registry lent by the context carries a job from one request to the next.
TEST(JobBasedPrints, TheSameJobPrintsOnceAndOtherContentUnderItsIdentifierIsRefused) {
  struct Case {
    const char* name;
    ActionHandler handler;
    std::string first;
    std::string changed;
  };
  const Case cases[] = {
      {"baski_png", &actions::baski_png, png_request("is-7"), png_request("is-7", R"(,"alt_bosluk_mm":2)")},
      {"baski_yerel", &actions::baski_yerel, local_request("is-7"), local_request("is-7", "y")},
  };
  for (const auto& c : cases) {
    TestPlatform platform;
    arrange(platform, {});
    EXPECT_EQ(run_action(platform, c.handler, c.first).result, printed_reply) << c.name;
    const std::string once = platform.spooler.written;
    EXPECT_EQ(run_action(platform, c.handler, c.first).result, already_reply) << c.name;
    EXPECT_EQ(run_action(platform, c.handler, c.changed).result,
              failure("AYNI_KIMLIK", "Aynı iş kimliği farklı içerikle geldi."))
        << c.name;
    EXPECT_EQ(platform.spooler.written, once) << c.name;
    ASSERT_EQ(platform.recent_jobs.entries().size(), 1u) << c.name;
    EXPECT_EQ(platform.recent_jobs.entries().front().id, "is-7") << c.name;
  }
}

// A failure known to have sent nothing lets the same job be sent again; it then prints.
TEST(JobBasedPrints, AJobThatFailedBeforeSendingPrintsWhenSentAgain) {
  for (const ActionHandler handler : {&actions::baski_png, &actions::baski_yerel}) {
    TestPlatform platform;
    arrange(platform, {.listed = {}});
    const std::string data = handler == &actions::baski_png ? png_request() : local_request();
    EXPECT_EQ(run_action(platform, handler, data).result, failure("YAZICI_BULUNAMADI", not_found));
    platform.spooler.printers = {listed(u"POS")};
    EXPECT_EQ(run_action(platform, handler, data).result, printed_reply);
  }
}

// A PNG label that prints its header ahead stores the rows for the printer, and the next label
// with the same signature starts below them.
TEST(BaskiPng, TheHeaderPrintedAheadIsStoredAndSkippedByTheNextLabel) {
  TestPlatform platform;
  arrange(platform, {});
  const std::string header = R"(,"sabit_ust_px":2,"on_baski":true,"sabit_imza":"A1")";
  ASSERT_EQ(run_action(platform, &actions::baski_png, png_request("on-1", header)).result, printed_reply);
  const std::uint32_t stored = platform.pre_print.rows_already_printed("POS", "A1");
  EXPECT_GT(stored, 0u);
  EXPECT_EQ(platform.pre_print.rows_already_printed("POS", "A2"), 0u);
}

// print_qr and print_layout_with_qr answer in plain texts.
struct TextCase {
  const char* name;
  Arrangement arrangement;
  std::optional<std::string> data;
  std::string result;
  std::optional<std::string> echo;
  bool sent;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

void expect_text_case(ActionHandler handler, const TextCase& c) {
  TestPlatform platform;
  arrange(platform, c.arrangement);
  const Yanit reply = run_action(platform, handler, c.data);
  EXPECT_EQ(reply.result, c.result);
  EXPECT_EQ(reply.echo, c.echo);
  EXPECT_EQ(!platform.spooler.written.empty(), c.sent);
  EXPECT_TRUE(platform.recent_jobs.entries().empty());
}

const std::string no_printer = "Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin.";
const YaziciBilgi network_printer{"Ag", "S", std::nullopt, false, "", BaglantiTuru::Network, std::nullopt};
// QR content one byte longer than the store command's 16-bit length can frame (65,532 bytes and
// the three bytes it counts besides), and the longest that fits.
const std::string qr_content_too_long(65533, 'a');
const std::string qr_content_longest(65532, 'a');

class PrintQr : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrintQr, Answers) {
  expect_text_case(&actions::print_qr, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintQr,
    ::testing::Values(
        TextCase{"settings_unreadable", {.read_failure = store_failure}, "ABC", store_failure, std::nullopt, false},
        TextCase{"no_data", {}, std::nullopt, "Error: QR data is required", std::nullopt, false},
        TextCase{"none_selected", {.selected = std::nullopt}, "ABC", no_printer, "ABC", false},
        TextCase{"network_printer",
                 {.selected = network_printer},
                 "ABC",
                 "Ağ yazıcısı bu host kipinde desteklenmiyor",
                 std::nullopt,
                 false},
        TextCase{"printed", {}, "ABC", "QR kod başarıyla yazdırıldı: ABC (USB yazıcı: POS)", "ABC", true},
        TextCase{"printed_from_json",
                 {},
                 R"({"data":"xyz","size":6})",
                 "QR kod başarıyla yazdırıldı: xyz (USB yazıcı: POS)",
                 "xyz",
                 true},
        TextCase{"too_long", {}, qr_content_too_long, "QR verisi çok uzun.", std::nullopt, false},
        TextCase{"too_long_in_json",
                 {},
                 R"({"data":")" + qr_content_too_long + R"("})",
                 "QR verisi çok uzun.",
                 std::nullopt,
                 false},
        TextCase{"longest",
                 {},
                 qr_content_longest,
                 "QR kod başarıyla yazdırıldı: " + qr_content_longest + " (USB yazıcı: POS)",
                 qr_content_longest,
                 true},
        // A network printer is refused before the content's length is looked at.
        TextCase{"too_long_for_a_network_printer",
                 {.selected = network_printer},
                 qr_content_too_long,
                 "Ağ yazıcısı bu host kipinde desteklenmiyor",
                 std::nullopt,
                 false}));

TEST(PrintQr, TheJobReachesTheWindowsPrinterAsBuilt) {
  TestPlatform platform;
  arrange(platform, {});
  run_action(platform, &actions::print_qr, "ABC");
  const auto expected = escpos(R"(1B 40 0A | 1B 61 01 | 1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 |
                                  1D 28 6B 03 00 31 45 30 | 1D 28 6B 06 00 31 50 30 "ABC" | 1D 28 6B 03 00 31 51 30 |
                                  0A 0A 0A | "QR Data: ABC" 0A | 0A 0A | 1D 56 01)");
  EXPECT_EQ(platform.spooler.written, std::string(expected.begin(), expected.end()));
}

// The progress lines of print_qr to a Windows printer reach the context's diagnostics, whole and
// in order, on success and on a spooler failure.
TEST(PrintQr, TheProgressLinesGoToTheDiagnostics) {
  TestPlatform printed;
  arrange(printed, {});
  run_action(printed, &actions::print_qr, "ABC");
  EXPECT_EQ(
      printed.diagnostics.lines,
      (std::vector<std::string>{"🖨️ USB yazıcıya QR kod gönderiliyor: ABC -> POS\n",
                                "🔍 ESC/POS komut boyutu: 71 byte\n", "✅ QR kod yazıcıya başarıyla gönderildi\n"}));

  TestPlatform failed;
  arrange(failed, {.fail = {{"WritePrinter", 1167}}});
  run_action(failed, &actions::print_qr, "ABC");
  EXPECT_EQ(failed.diagnostics.lines,
            (std::vector<std::string>{"🖨️ USB yazıcıya QR kod gönderiliyor: ABC -> POS\n",
                                      "🔍 ESC/POS komut boyutu: 71 byte\n",
                                      "❌ Yazıcı hatası: " + platform::win32_error_text(1167) + "\n"}));
}

class PrintLayoutWithQr : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrintLayoutWithQr, Answers) {
  expect_text_case(&actions::print_layout_with_qr, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintLayoutWithQr,
    ::testing::Values(
        TextCase{"settings_unreadable", {.read_failure = store_failure}, "ABC", store_failure, std::nullopt, false},
        TextCase{"no_data", {}, std::nullopt, "Error: Layout data is required", std::nullopt, false},
        TextCase{"none_selected", {.selected = std::nullopt}, "ABC", no_printer, "ABC", false},
        TextCase{"network_printer",
                 {.selected = network_printer},
                 "ABC",
                 "Ağ yazıcısı bu host kipinde desteklenmiyor",
                 std::nullopt,
                 false},
        // Text that is not a layout record is the left code's content, with the default texts.
        TextCase{"printed",
                 {},
                 "ABC",
                 "Layout ile QR kod başarıyla yazdırıldı: ABC | Test QR Sağ (USB yazıcı: POS)",
                 "ABC",
                 true}));

// The label's progress line reaches the context's diagnostics before the label is printed.
TEST(PrintLayoutWithQr, TheProgressLineGoesToTheDiagnostics) {
  TestPlatform platform;
  arrange(platform, {});
  run_action(platform, &actions::print_layout_with_qr, "ABC");
  EXPECT_EQ(platform.diagnostics.lines,
            (std::vector<std::string>{"📄 Layout ile QR yazdırma: ABC | Test QR Sağ -> POS\n"}));
}

} // namespace
} // namespace lumbex::testing
