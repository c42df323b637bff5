// The print actions' decisions over every combination that tells them apart: a virtual printer
// configured or not, no printer selected or a Windows, Bluetooth or network printer selected,
// and each action's own switches (for baski_png its method, hizli, on_baski, the fixed header
// and the rows printed ahead). Each row checks the reply, the bytes each fake printer received
// (spooler, GDI, Bluetooth LE stack, virtual printer), the diagnostic lines, the recent-job
// registry and the pre-print entry of the printer, against streams built here by hand from the
// printer's command rules.
//
// With LUMBEX_PRINT_DECISIONS_DIGEST set, every row also prints "digest <row> <hash>" on
// standard output, a hash of everything it observed, so that two builds can be compared row by
// row.
#include "baski/baski_png.hpp"
#include "baski/baski_yerel.hpp"
#include "baski/layout_parameters.hpp"
#include "baski/print_layout_with_qr.hpp"
#include "baski/print_qr.hpp"
#include "baski/yetenek_testi.hpp"
#include "platform/os_error.hpp"
#include "support/escpos_text.hpp"
#include "support/test_platform.hpp"

#include <asio/io_context.hpp>
#include <asio/ip/address_v4.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lumbex::testing {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// ---- The printers a row may select, and the virtual printer.

enum class Selected { none, windows, bluetooth, network };

constexpr const char* bluetooth_id = "66:55:44:33:22:11";

std::optional<YaziciBilgi> selected_printer(Selected s) {
  switch (s) {
  case Selected::none:
    break;
  case Selected::windows:
    return YaziciBilgi{"POS", "Sürücü", "USB001", false, "Ready", BaglantiTuru::USB, std::nullopt};
  case Selected::bluetooth:
    return YaziciBilgi{"BTYaz P58", "Bluetooth", std::nullopt, false, "Available", BaglantiTuru::Bluetooth,
                       bluetooth_id};
  case Selected::network:
    return YaziciBilgi{"Ag", "S", std::nullopt, false, "", BaglantiTuru::Network, std::nullopt};
  }
  return std::nullopt;
}

const char* name_of(Selected s) {
  switch (s) {
  case Selected::none:
    return "none";
  case Selected::windows:
    return "windows";
  case Selected::bluetooth:
    return "bluetooth";
  case Selected::network:
    return "network";
  }
  return "";
}

constexpr Selected every_selection[] = {Selected::none, Selected::windows, Selected::bluetooth, Selected::network};

const SanalYazici loopback_9100{asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 9100)};

// The pre-print key: "sanal" with a virtual printer, else the selected printer's name.
std::optional<std::string> key_of(bool virtual_printer, Selected s) {
  if (virtual_printer) return "sanal";
  if (const auto printer = selected_printer(s)) return printer->isim;
  return std::nullopt;
}

// ---- What a row observed.

struct Observed {
  Yanit reply;
  std::string spooler;                      // bytes of the RAW documents
  std::optional<std::string> gdi;           // the device a GDI page was printed on
  Bytes bluetooth;                          // every byte written to the Bluetooth LE printer
  std::vector<std::string> virtual_printer; // every stream the virtual printer received
  std::vector<std::string> diagnostics;
  std::size_t registered = 0;  // identifiers in the recent-job registry
  std::uint32_t rows_left = 0; // rows printed ahead stored for the printer's key afterwards
  std::size_t settings_reads = 0;
};

std::string hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (const unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

// FNV-1a over the text of everything observed, for comparing builds row by row.
void print_digest(const std::string& row, const Observed& o) {
  if (std::getenv("LUMBEX_PRINT_DECISIONS_DIGEST") == nullptr) return;
  std::ostringstream all;
  all << o.reply.result << '\x1F' << o.reply.echo.value_or("<none>") << '\x1F' << hex(o.spooler) << '\x1F'
      << o.gdi.value_or("<none>") << '\x1F' << hex(std::string(o.bluetooth.begin(), o.bluetooth.end())) << '\x1F';
  for (const auto& s : o.virtual_printer)
    all << hex(s) << ';';
  for (const auto& line : o.diagnostics)
    all << line << ';';
  all << '\x1F' << o.registered << '\x1F' << o.rows_left;
  std::uint64_t hash = 1469598103934665603ull;
  for (const unsigned char c : all.str()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  std::printf("digest %s %016llx\n", row.c_str(), static_cast<unsigned long long>(hash));
}

// ---- Running one request.

enum class Action { baski_png, baski_yerel, yetenek_testi, print_qr, print_layout_with_qr };

// The request as the request handler runs it: the QR prints go to the virtual printer's own
// handler when one is configured, every other print to its action.
asio::awaitable<Yanit> dispatch(HostContext& ctx, Action action, const Mesaj& request) {
  switch (action) {
  case Action::baski_png:
    co_return co_await actions::baski_png(ctx, request);
  case Action::baski_yerel:
    co_return co_await actions::baski_yerel(ctx, request);
  case Action::yetenek_testi:
    co_return co_await actions::yetenek_testi(ctx, request);
  case Action::print_qr:
    if (ctx.sanal_yazici) co_return std::move(*co_await actions::virtual_printer::print_qr(ctx, request));
    co_return co_await actions::print_qr(ctx, request);
  case Action::print_layout_with_qr:
    if (ctx.sanal_yazici) co_return std::move(*co_await actions::virtual_printer::print_layout_with_qr(ctx, request));
    co_return co_await actions::print_layout_with_qr(ctx, request);
  }
  co_return Yanit{};
}

// Runs one request on a fresh platform: the selected printer in the settings, the Windows
// printer "POS" listed by the spooler, the Bluetooth printer found by a scan after one second,
// and `ahead` rows printed ahead stored for `ahead_key` with the signature "A1".
Observed run_row(Action action, bool virtual_printer, Selected s, std::optional<std::string> data,
                 std::uint32_t ahead = 0, const std::function<void(TestPlatform&)>& fault = {}) {
  asio::io_context io; // outlives the platform's Bluetooth cache, whose lock lives on it
  TestPlatform platform;
  Ayarlar settings = default_settings();
  settings.selected_printer = selected_printer(s);
  platform.settings.script = {settings};
  platform.spooler.printers = {FakePrinterEntry{u"POS", u"Sürücü", u"USB001", 0, 0, 0}};
  FakeBleDevice device;
  device.address = fake_address(bluetooth_id);
  device.name = "BTYaz";
  device.services = {fake_service(1, {fake_characteristic(1, platform::gatt_write)})};
  platform.ble.devices.push_back(device);
  platform.ble.events.push_back({1s, platform::BleEventKind::device_discovered, device.address, std::nullopt});
  const std::optional<std::string> key = key_of(virtual_printer, s);
  if (ahead > 0 && key) platform.pre_print.update_on_baski(*key, ahead, "A1");
  if (fault) fault(platform);

  HostContext ctx = platform.context(io.get_executor(), virtual_printer ? std::optional(loopback_9100) : std::nullopt);
  const Mesaj request{"eylem", std::move(data), std::nullopt};
  Observed o;
  o.reply = platform.clock.run(io, dispatch(ctx, action, request));
  o.spooler = platform.spooler.written;
  if (platform.gdi.stretch) o.gdi = platform.gdi.device;
  for (const auto& w : platform.ble.writes)
    o.bluetooth.insert(o.bluetooth.end(), w.bytes.begin(), w.bytes.end());
  o.virtual_printer = platform.virtual_printer.received;
  o.diagnostics = platform.diagnostics.lines;
  o.registered = platform.recent_jobs.entries().size();
  o.rows_left = key ? platform.pre_print.rows_already_printed(*key, "A1") : 0;
  o.settings_reads = platform.settings.reads;
  return o;
}

// ---- What a row expects.

struct Expected {
  std::string result;
  std::optional<std::string> echo;
  // The printed bytes, which go to the target; a Bluetooth LE printer gets its status request
  // after them.
  std::optional<Bytes> printed;
  bool gdi_page = false; // a GDI page on "POS" instead of bytes
  std::vector<std::string> diagnostics;
  std::size_t registered = 0;
  std::uint32_t rows_left = 0;
};

void expect_row(const std::string& row, bool virtual_printer, Selected s, const Observed& o, const Expected& e) {
  print_digest(row, o);
  SCOPED_TRACE(row);
  EXPECT_EQ(o.reply.result, e.result);
  EXPECT_EQ(o.reply.echo, e.echo);
  const std::string printed = e.printed ? std::string(e.printed->begin(), e.printed->end()) : std::string();
  const bool to_virtual = e.printed && virtual_printer;
  const bool to_windows = e.printed && !virtual_printer && s == Selected::windows;
  const bool to_bluetooth = e.printed && !virtual_printer && s == Selected::bluetooth;
  EXPECT_EQ(o.virtual_printer, to_virtual ? std::vector<std::string>{printed} : std::vector<std::string>{});
  EXPECT_EQ(hex(o.spooler), to_windows ? hex(printed) : std::string());
  Bytes over_bluetooth;
  if (to_bluetooth) {
    over_bluetooth = *e.printed;
    over_bluetooth.insert(over_bluetooth.end(), {0x10, 0x04, 0x01});
  }
  EXPECT_EQ(hex(std::string(o.bluetooth.begin(), o.bluetooth.end())),
            hex(std::string(over_bluetooth.begin(), over_bluetooth.end())));
  EXPECT_EQ(o.gdi, e.gdi_page ? std::optional<std::string>("POS") : std::nullopt);
  EXPECT_EQ(o.diagnostics, e.diagnostics);
  EXPECT_EQ(o.registered, e.registered);
  EXPECT_EQ(o.rows_left, e.rows_left);
}

std::string failure(std::string_view code, std::string_view message, bool uncertain = false) {
  return std::string(R"({"belirsiz":)") + (uncertain ? "true" : "false") + R"(,"hata":")" + std::string(message) +
         R"(","kod":")" + std::string(code) + R"(","ok":false})";
}

const std::string printed_reply = R"({"ok":true,"veri":{"durum":"aktarildi"}})";

// The job-based prints' refusal of the target before anything is sent, if any.
std::optional<std::string> job_target_refusal(bool virtual_printer, Selected s) {
  if (virtual_printer) return std::nullopt;
  if (s == Selected::none) return failure("YAZICI_SECILMEDI", "Termal yazıcı seçilmedi.");
  if (s == Selected::network) return failure("DESTEKLENMEYEN_BAGLANTI", "Ağ yazıcısı bu sürümde desteklenmiyor.");
  return std::nullopt;
}

// ---- baski_png.

// A 4 x 12 grey PNG: rows 0, 1, 10 and 11 white; row y of 2..9 white but for one black pixel in
// column (y - 2) mod 4. At css_genislik 20 and olcek 10 it is placed 4 dots wide
// (20 × 10 ÷ 100 × 203 ÷ 96 = 4.23), so unscaled: a canvas of 4 × 12 dots, one byte per row,
// the printed rows 2..9.
const std::string png_4x12 =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAMCAAAAABgyUPPAAAAGklEQVR42mP4DwQMYIIBzGL4D0FgHlYxuA4Aq8gn2ZwHbrYAAAAASUVORK5CYII=";

// Row y of the canvas, packed: the black dot's bit.
std::uint8_t canvas_row(std::uint32_t y) {
  return static_cast<std::uint8_t>(0x80 >> ((y - 2) % 4));
}

enum class Method { resim, escpos };

struct PngSwitches {
  Method method;
  bool hizli;
  bool on_baski;
  // sabit_ust_px: 0, or 30 (4 × 30 ÷ 20 = 6 header rows, 4 of them printed rows).
  float header_px;
  std::uint32_t ahead;    // rows printed ahead stored for the key, signature "A1"
  bool hedef_pos = false; // hedef_yazici names the Windows printer "POS"
};

std::string png_name(const PngSwitches& p) {
  std::string name = p.method == Method::resim ? "resim" : "escpos";
  if (p.hizli) name += "+hizli";
  if (p.on_baski) name += "+on_baski";
  name += "+header" + std::to_string(static_cast<int>(p.header_px));
  if (p.ahead) name += "+ahead" + std::to_string(p.ahead);
  if (p.hedef_pos) name += "+hedef_pos";
  return name;
}

// Top margin 1 CSS pixel (2 dots), bottom advance 2 mm (16 dots) plus blank 1 mm (8 dots), cut.
std::string png_data(const PngSwitches& p) {
  std::string data = R"({"is_kimligi":"etiket-1","png":")" + png_4x12 +
                     R"(","css_genislik":20,"olcek":10,"sol_bosluk":0,"ust_bosluk":1,"baski_yontemi":")" +
                     (p.method == Method::resim ? "resim" : "escpos") +
                     R"(","alt_ilerletme_mm":2,"alt_bosluk_mm":1,"kagidi_kes":true,"sabit_ust_px":)" +
                     std::to_string(static_cast<int>(p.header_px)) + R"(,"on_baski":)" +
                     (p.on_baski ? "true" : "false") + R"(,"sabit_imza":"A1","hizli":)" + (p.hizli ? "true" : "false");
  if (p.hedef_pos)
    data += R"(,"hedef_yazici":{"isim":"POS","surucu_adi":"X","port_adi":"USB001","varsayilan_mi":true,)"
            R"("durum":"Offline","baglanti_turu":"USB","bluetooth_kimligi":null})";
  return data + "}";
}

void append(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes)
    out.push_back(static_cast<std::uint8_t>(b));
}

// Blank raster rows in GS v 0 blocks of at most 255 rows, one byte per row.
void blank_rows(Bytes& out, std::uint32_t rows) {
  while (rows > 0) {
    const std::uint32_t n = std::min<std::uint32_t>(rows, 255);
    append(out, {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, static_cast<int>(n), 0x00});
    out.insert(out.end(), n, 0x00);
    rows -= n;
  }
}

// Canvas rows [first, first + count) as one GS v 0 block.
void canvas_rows(Bytes& out, std::uint32_t first, std::uint32_t count) {
  if (count == 0) return;
  append(out, {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, static_cast<int>(count), 0x00});
  for (std::uint32_t y = first; y < first + count; ++y)
    out.push_back(canvas_row(y));
}

// The line-spacing feed of n dots (n below 256 here): ESC 3 n, LF, then ESC 2; nothing for 0.
void line_spacing_feed(Bytes& out, std::uint32_t n) {
  if (n > 0) append(out, {0x1B, 0x33, static_cast<int>(n), 0x0A, 0x1B, 0x32});
}

// The image method's job: ESC J for the top margin, the bands (the blank rows fed, the dark rows
// as one block), three lines and the cut.
Bytes feed_raster_job() {
  Bytes out = escpos("1B 40 | 1B 4A 02 | 1B 4A 02");
  canvas_rows(out, 2, 8);
  append(out, {0x1B, 0x4A, 0x02, 0x1B, 0x64, 0x03, 0x1D, 0x56, 0x01});
  return out;
}

// The fast job: half-rows 1..4 (rows 2..9 merged in pairs: C0 30 C0 30) in double height
// between line-spacing feeds of the top margin and of the bottom advance (16 + 8 dots), the cut.
Bytes fast_raster_job() {
  return escpos("1B 40 | 1B 33 02 0A 1B 32 | 1D 76 30 02 01 00 04 00 C0 30 C0 30 | 1B 33 18 0A 1B 32 | 1D 56 01");
}

// The label job and the rows it printed ahead, for `satir` rows already printed and the bottom
// advanced by feeds when `by_command`. first = 2, last = 9; t = 16, e = 8.
std::pair<Bytes, std::uint32_t> label_raster_job(const PngSwitches& p, std::uint32_t satir, bool by_command) {
  const std::uint32_t first = 2, last = 9, t = 16, e = 8;
  const std::uint32_t fixed = p.header_px > 0 ? 6 : 0;
  const std::uint32_t avail = std::min(last - first + 1, fixed > first ? fixed - first : 0);
  const std::uint32_t skip = std::min(satir, avail);
  Bytes out = escpos("1B 40");
  if (skip == 0) {
    blank_rows(out, 2);
    canvas_rows(out, first, last - first + 1);
  } else if (first + skip <= last) {
    canvas_rows(out, first + skip, last + 1 - (first + skip));
  }
  std::uint32_t pre = 0;
  if (p.on_baski) {
    pre = std::min(t - 8, avail);
    const std::uint32_t gap = (t - pre) + e;
    if (pre > 0 || !by_command) {
      blank_rows(out, gap);
      canvas_rows(out, first, pre);
    } else {
      line_spacing_feed(out, gap);
    }
  } else if (by_command) {
    line_spacing_feed(out, t + e);
  } else {
    blank_rows(out, t + e);
  }
  append(out, {0x1D, 0x56, 0x01});
  return {out, pre};
}

Expected png_expected(bool virtual_printer, Selected s, const PngSwitches& p) {
  Expected e;
  const std::uint32_t before = key_of(virtual_printer, s) ? p.ahead : 0;
  e.rows_left = before;
  // The printer change is checked against the selected printer, also with a virtual printer.
  if (p.hedef_pos && s != Selected::windows) {
    e.result = failure("YAZICI_DEGISTI", "Seçili yazıcı değişti; ayarları yenileyin. Baskı gönderilmedi.");
    return e;
  }
  if (auto refusal = job_target_refusal(virtual_printer, s)) {
    e.result = *refusal;
    return e;
  }
  e.result = printed_reply;
  e.registered = 1;
  e.rows_left = 0;
  if (!virtual_printer && s == Selected::windows && p.method == Method::resim) {
    e.gdi_page = true;
    return e;
  }
  if (p.method == Method::resim) {
    e.printed = feed_raster_job();
  } else if (p.hizli) {
    e.printed = fast_raster_job();
  } else {
    // The bottom advance follows the selected printer, whatever the target.
    auto [bytes, pre] = label_raster_job(p, before, s == Selected::bluetooth);
    e.printed = std::move(bytes);
    e.rows_left = pre;
  }
  return e;
}

std::vector<PngSwitches> png_switches() {
  std::vector<PngSwitches> all;
  for (const Method method : {Method::resim, Method::escpos})
    for (const bool hizli : {false, true})
      for (const bool on_baski : {false, true})
        for (const float header : {0.0f, 30.0f})
          for (const std::uint32_t ahead : {0u, 3u})
            all.push_back(PngSwitches{method, hizli, on_baski, header, ahead});
  // The printer change, with and without a virtual printer.
  all.push_back(PngSwitches{Method::escpos, false, false, 0, 0, true});
  return all;
}

TEST(PrintDecisions, BaskiPng) {
  for (const bool virtual_printer : {false, true})
    for (const Selected s : every_selection)
      for (const PngSwitches& p : png_switches()) {
        const std::string row =
            std::string("baski_png/") + (virtual_printer ? "virtual/" : "direct/") + name_of(s) + "/" + png_name(p);
        const Observed o = run_row(Action::baski_png, virtual_printer, s, png_data(p), p.ahead);
        expect_row(row, virtual_printer, s, o, png_expected(virtual_printer, s, p));
      }
}

// ---- baski_yerel: one QR code of ABC, module 4, with the defaults (10 mm advance, no cut); the
// printer change as its switch. The entry printed ahead is removed by every job that may have
// printed.

TEST(PrintDecisions, BaskiYerel) {
  const Bytes local_job = escpos(R"(1B 40 1D 57 80 01 1B 20 00 | 1B 61 01 |
      1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | 1D 28 6B 03 00 31 45 31 |
      1D 28 6B 06 00 31 50 30 "ABC" | 1D 28 6B 03 00 31 51 30 | 1B 61 00 | 1B 33 50 0A 1B 32)");
  for (const bool virtual_printer : {false, true})
    for (const Selected s : every_selection)
      for (const bool hedef_pos : {false, true}) {
        std::string data = R"({"is_kimligi":"yerel-1","ogeler":[{"tur":"qr","veri":"ABC","modul":4}])";
        if (hedef_pos)
          data += R"(,"hedef_yazici":{"isim":"POS","surucu_adi":"X","port_adi":"USB001","varsayilan_mi":true,)"
                  R"("durum":"","baglanti_turu":"USB","bluetooth_kimligi":null})";
        data += "}";
        const std::string row = std::string("baski_yerel/") + (virtual_printer ? "virtual/" : "direct/") + name_of(s) +
                                (hedef_pos ? "/hedef_pos" : "/plain");
        Expected e;
        e.rows_left = key_of(virtual_printer, s) ? 3 : 0;
        if (hedef_pos && s != Selected::windows) {
          e.result = failure("YAZICI_DEGISTI", "Seçili yazıcı değişti; ayarları yenileyin. Baskı gönderilmedi.");
        } else if (auto refusal = job_target_refusal(virtual_printer, s)) {
          e.result = *refusal;
        } else {
          e.result = printed_reply;
          e.printed = local_job;
          e.registered = 1;
          e.rows_left = 0;
        }
        expect_row(row, virtual_printer, s, run_row(Action::baski_yerel, virtual_printer, s, data, 3), e);
      }
}

// ---- yetenek_testi: the self-test page, and a page name that no page has.

TEST(PrintDecisions, YetenekTesti) {
  for (const bool virtual_printer : {false, true})
    for (const Selected s : every_selection)
      for (const std::string page : {"bilgi", "yok"}) {
        const std::string row =
            std::string("yetenek_testi/") + (virtual_printer ? "virtual/" : "direct/") + name_of(s) + "/" + page;
        Expected e;
        e.rows_left = key_of(virtual_printer, s) ? 3 : 0;
        if (page == "yok") {
          e.result = failure("GECERSIZ_ISTEK", "Test türü geçersiz.");
        } else if (auto refusal = job_target_refusal(virtual_printer, s)) {
          e.result = *refusal;
        } else {
          e.result = printed_reply;
          e.printed = escpos("1B 40 | 1D 28 41 02 00 00 02 | 1B 64 04");
          e.rows_left = 0;
        }
        const Observed o = run_row(Action::yetenek_testi, virtual_printer, s, R"({"tur":")" + page + R"("})", 3);
        expect_row(row, virtual_printer, s, o, e);
      }
}

// ---- print_qr: plain text, text that is blank, and no data.

// The QR job for a Windows or the virtual printer: module 4, centred, level L.
Bytes qr_job(const std::string& content) {
  Bytes out = escpos("1B 40 0A | 1B 61 01 | 1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | "
                     "1D 28 6B 03 00 31 45 30 | 1D 28 6B");
  append(out, {static_cast<int>(content.size() + 3), 0x00, 0x31, 0x50, 0x30});
  out.insert(out.end(), content.begin(), content.end());
  const Bytes tail = escpos(R"(1D 28 6B 03 00 31 51 30 | 0A 0A 0A | "QR Data: ")");
  out.insert(out.end(), tail.begin(), tail.end());
  out.insert(out.end(), content.begin(), content.end());
  append(out, {0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x01});
  return out;
}

// The QR block, the "QR: " line and the feed with cut that a Bluetooth LE printer gets.
Bytes qr_over_bluetooth(const std::string& content) {
  Bytes out = escpos("1B 61 01 | 1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | "
                     "1D 28 6B 03 00 31 45 30 | 1D 28 6B");
  append(out, {static_cast<int>(content.size() + 3), 0x00, 0x31, 0x50, 0x30});
  out.insert(out.end(), content.begin(), content.end());
  const Bytes line = escpos(R"(1D 28 6B 03 00 31 51 30 | 1B 40 1B 74 5B 1D 21 00 "QR: ")");
  out.insert(out.end(), line.begin(), line.end());
  out.insert(out.end(), content.begin(), content.end());
  append(out, {0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x41, 0x00});
  return out;
}

std::string virtual_sent(std::size_t bytes) {
  return "Sanal yazıcıya gönderildi: " + std::to_string(bytes) + " bayt (fiziksel baskı doğrulanmadı)";
}

const std::string no_printer = "Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin.";
const std::string network_refused = "Ağ yazıcısı bu host kipinde desteklenmiyor";

TEST(PrintDecisions, PrintQr) {
  for (const bool virtual_printer : {false, true})
    for (const Selected s : every_selection)
      for (const std::optional<std::string>& data :
           {std::optional<std::string>("ABC"), std::optional<std::string>("  "), std::optional<std::string>()}) {
        const std::string row = std::string("print_qr/") + (virtual_printer ? "virtual/" : "direct/") + name_of(s) +
                                "/" +
                                (!data            ? "no_data"
                                 : *data == "ABC" ? "abc"
                                                  : "blank");
        Expected e;
        if (virtual_printer) {
          if (!data) {
            e.result = "ERROR: QR verisi eksik";
          } else if (*data != "ABC") {
            e.result = "ERROR: QR verisi boş";
          } else {
            e.printed = qr_job("ABC");
            e.result = virtual_sent(e.printed->size());
          }
        } else if (!data) {
          e.result = "Error: QR data is required";
        } else if (s == Selected::none) {
          e.result = no_printer;
          e.echo = data;
        } else if (s == Selected::network) {
          e.result = network_refused;
        } else if (s == Selected::windows) {
          e.printed = qr_job(*data);
          e.result = "QR kod başarıyla yazdırıldı: " + *data + " (USB yazıcı: POS)";
          e.echo = data;
          e.diagnostics = {"🖨️ USB yazıcıya QR kod gönderiliyor: " + *data + " -> POS\n",
                           "🔍 ESC/POS komut boyutu: " + std::to_string(e.printed->size()) + " byte\n",
                           "✅ QR kod yazıcıya başarıyla gönderildi\n"};
        } else {
          e.printed = qr_over_bluetooth(*data);
          e.result = "QR kod başarıyla yazdırıldı: " + *data + " (Bluetooth yazıcı: BTYaz P58)";
          e.echo = data;
          e.diagnostics = {"🔵 Bluetooth yazıcıya QR kod gönderiliyor: " + *data + " -> BTYaz P58\n"};
        }
        const Observed o = run_row(Action::print_qr, virtual_printer, s, data);
        expect_row(row, virtual_printer, s, o, e);
        // The virtual printer's prints do not read the settings.
        if (virtual_printer) {
          EXPECT_EQ(o.settings_reads, 0u) << row;
        }
      }
}

// ---- print_layout_with_qr: a full layout record, one whose right code is blank, plain text
// (without a virtual printer only: the strict reading refuses it in the reader's words) and
// no data. The label's own bytes are the two-QR renderer's, tested on their own; what a row
// checks is where they go and what is added to them.

Bytes rendered_label(const LayoutParameters& layout) {
  auto label = build_two_qr_label_job(two_qr_label_texts(layout));
  EXPECT_TRUE(label.has_value());
  return label ? *label : Bytes{};
}

TEST(PrintDecisions, PrintLayoutWithQr) {
  const std::string full =
      R"({"ust_baslik":"B","orta_ust":"U","orta_alt":"A","qr_data_sol":"SOL","qr_data_sag":"SAG","alt_telefon":"T"})";
  const std::string blank_right =
      R"({"ust_baslik":"B","orta_ust":"U","orta_alt":"A","qr_data_sol":"SOL","qr_data_sag":" ","alt_telefon":"T"})";
  struct Data {
    const char* name;
    std::optional<std::string> text;
    LayoutParameters lenient; // the record the lenient reading gives
  };
  const Data cases[] = {
      {"full", full, LayoutParameters{"B", "U", "A", "SOL", "SAG", "T"}},
      {"blank_right", blank_right, LayoutParameters{"B", "U", "A", "SOL", " ", "T"}},
      {"plain", "12345", default_label_layout("12345")},
      {"no_data", std::nullopt, {}},
  };
  for (const bool virtual_printer : {false, true})
    for (const Selected s : every_selection)
      for (const Data& d : cases) {
        if (virtual_printer && std::string_view(d.name) == "plain") continue;
        const std::string row = std::string("print_layout_with_qr/") + (virtual_printer ? "virtual/" : "direct/") +
                                name_of(s) + "/" + d.name;
        Expected e;
        const LayoutParameters& l = d.lenient;
        if (virtual_printer) {
          if (!d.text) {
            e.result = "ERROR: Etiket verisi eksik";
          } else if (l.qr_data_sag == " ") {
            e.result = "ERROR: İki QR düzeninde iki kod da gerekli";
          } else {
            e.printed = rendered_label(l);
            append(*e.printed, {0x1B, 0x64, 0x03, 0x1D, 0x56, 0x01}); // three lines, partial cut
            e.result = virtual_sent(e.printed->size());
          }
        } else if (!d.text) {
          e.result = "Error: Layout data is required";
        } else if (s == Selected::none) {
          e.result = no_printer;
          e.echo = d.text;
        } else {
          const std::string isim = selected_printer(s)->isim;
          e.diagnostics = {"📄 Layout ile QR yazdırma: " + l.qr_data_sol + " | " + l.qr_data_sag + " -> " + isim + "\n"};
          if (s == Selected::network) {
            e.result = network_refused;
          } else {
            e.printed = rendered_label(l); // as rendered, nothing added
            e.result = "Layout ile QR kod başarıyla yazdırıldı: " + l.qr_data_sol + " | " + l.qr_data_sag + " (" +
                       (s == Selected::windows ? "USB" : "Bluetooth") + " yazıcı: " + isim + ")";
            e.echo = l.qr_data_sol;
          }
        }
        const Observed o = run_row(Action::print_layout_with_qr, virtual_printer, s, d.text);
        expect_row(row, virtual_printer, s, o, e);
        if (virtual_printer) {
          EXPECT_EQ(o.settings_reads, 0u) << row;
        }
      }
}

// ---- Failed transfers: one that sent nothing and one broken off once it had begun, on each
// target, and a Bluetooth printer without its device id. The job-based prints answer with their
// result codes, forget the job only when nothing was sent and drop the entry printed ahead only
// when something may have been; the QR prints word their own replies, and print on a Windows
// printer without looking at its state.

enum class Fault { nothing_sent, broken_off, no_device_id };

const char* name_of(Fault f) {
  switch (f) {
  case Fault::nothing_sent:
    return "nothing_sent";
  case Fault::broken_off:
    return "broken_off";
  case Fault::no_device_id:
    return "no_device_id";
  }
  return "";
}

// The target's fault: the virtual printer refusing the connection or breaking it off; the
// Windows printer offline or its RAW document failing; the Bluetooth printer not found, every
// write failing, or selected without its device id.
void arrange_fault(TestPlatform& platform, bool virtual_printer, Selected s, Fault f) {
  if (virtual_printer) {
    platform.virtual_printer.fail = f == Fault::nothing_sent
                                        ? VirtualPrinterLink::Failure{false, "Sanal yazıcıya bağlanılamadı: reddedildi"}
                                        : VirtualPrinterLink::Failure{true, "Aktarım sonucu belirsiz: koptu"};
  } else if (s == Selected::windows) {
    if (f == Fault::nothing_sent)
      platform.spooler.printers = {FakePrinterEntry{u"POS", u"Sürücü", u"USB001", 0x80, 0, 0}};
    else
      platform.spooler.fail = {{"WritePrinter", 1167}};
  } else if (f == Fault::nothing_sent) {
    platform.ble.devices.clear();
    platform.ble.events.clear();
  } else if (f == Fault::broken_off) {
    for (int n = 1; n < 100; ++n)
      platform.ble.devices[0].writes[n] = {.error = "GATT bağlantısı yok"};
  } else {
    Ayarlar settings = default_settings();
    settings.selected_printer = selected_printer(Selected::bluetooth);
    settings.selected_printer->bluetooth_kimligi.reset();
    platform.settings.script = {settings};
  }
}

struct FaultRow {
  bool virtual_printer;
  Selected selected;
  Fault fault;
};

std::vector<FaultRow> fault_rows() {
  std::vector<FaultRow> rows;
  for (const Fault f : {Fault::nothing_sent, Fault::broken_off}) {
    rows.push_back({true, Selected::bluetooth, f});
    rows.push_back({false, Selected::windows, f});
    rows.push_back({false, Selected::bluetooth, f});
  }
  rows.push_back({false, Selected::bluetooth, Fault::no_device_id});
  return rows;
}

const std::string not_found_bluetooth = "Bilinen ID ile cihaz 5 saniye içinde bulunamadı";

TEST(PrintDecisions, JobBasedPrintsOnAFailedTransfer) {
  const std::string spooler_text = platform::win32_error_text(1167);
  struct Job {
    Action action;
    const char* name;
    std::string data;
    bool registers;
  };
  const Job jobs[] = {
      {Action::baski_png, "baski_png", png_data(PngSwitches{Method::escpos, false, false, 0, 0}), true},
      {Action::baski_yerel, "baski_yerel", R"({"is_kimligi":"yerel-1","ogeler":[{"tur":"qr","veri":"ABC","modul":4}]})",
       true},
      {Action::yetenek_testi, "yetenek_testi", R"({"tur":"bilgi"})", false},
  };
  for (const Job& job : jobs)
    for (const FaultRow& r : fault_rows()) {
      const std::string row = std::string(job.name) + "/fault/" + (r.virtual_printer ? "virtual/" : "direct/") +
                              name_of(r.selected) + "/" + name_of(r.fault);
      std::string result;
      bool uncertain = r.fault == Fault::broken_off;
      if (r.virtual_printer) {
        result = uncertain ? failure("SONUC_BELIRSIZ", "Aktarım sonucu belirsiz: koptu", true)
                           : failure("BASKI_BASLAMADI", "Sanal yazıcıya bağlanılamadı: reddedildi");
      } else if (r.selected == Selected::windows) {
        result = uncertain
                     ? failure("SONUC_BELIRSIZ", "ESC/POS aktarımı tamamlanamadı: " + spooler_text, true)
                     : failure("YAZICI_BAGLI_DEGIL", "Yazıcı bağlı değil (USB kablosu veya güç). Baskı gönderilmedi.");
      } else if (r.fault == Fault::no_device_id) {
        result = failure("YAZICI_SECILMEDI", "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.");
      } else {
        result = uncertain ? failure("SONUC_BELIRSIZ", "Bluetooth aktarımı yarıda kaldı: GATT bağlantısı yok", true)
                           : failure("BASKI_BASLAMADI", "Bluetooth yazıcıya bağlanılamadı: " + not_found_bluetooth);
      }
      const Observed o = run_row(job.action, r.virtual_printer, r.selected, job.data, 3, [&](TestPlatform& platform) {
        arrange_fault(platform, r.virtual_printer, r.selected, r.fault);
      });
      print_digest(row, o);
      EXPECT_EQ(o.reply.result, result) << row;
      EXPECT_EQ(o.registered, uncertain && job.registers ? 1u : 0u) << row;
      EXPECT_EQ(o.rows_left, uncertain ? 0u : 3u) << row;
      EXPECT_TRUE(o.diagnostics.empty()) << row;
    }
}

TEST(PrintDecisions, QrPrintsOnAFailedTransfer) {
  const std::string spooler_text = platform::win32_error_text(1167);
  const std::string layout =
      R"({"ust_baslik":"B","orta_ust":"U","orta_alt":"A","qr_data_sol":"SOL","qr_data_sag":"SAG","alt_telefon":"T"})";
  for (const Action action : {Action::print_qr, Action::print_layout_with_qr})
    for (const FaultRow& r : fault_rows()) {
      const bool qr = action == Action::print_qr;
      const std::string row = std::string(qr ? "print_qr" : "print_layout_with_qr") + "/fault/" +
                              (r.virtual_printer ? "virtual/" : "direct/") + name_of(r.selected) + "/" +
                              name_of(r.fault);
      const std::string echo = qr ? "ABC" : "SOL";
      const bool broken = r.fault == Fault::broken_off;
      std::string result;
      std::optional<std::string> expected_echo = echo;
      if (r.virtual_printer) {
        result = broken ? "ERROR: Aktarım sonucu belirsiz: koptu" : "ERROR: Sanal yazıcıya bağlanılamadı: reddedildi";
        expected_echo.reset();
      } else if (r.selected == Selected::windows) {
        // No look at the printer's state: an offline printer is printed to.
        result = broken ? "USB yazıcı hatası: " + spooler_text + " (yazıcı: POS)"
                 : qr   ? "QR kod başarıyla yazdırıldı: ABC (USB yazıcı: POS)"
                        : "Layout ile QR kod başarıyla yazdırıldı: SOL | SAG (USB yazıcı: POS)";
      } else if (r.fault == Fault::no_device_id) {
        result = "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.";
        expected_echo.reset();
      } else if (broken) {
        result =
            std::string(qr ? "Bluetooth QR yazdırma hatası: " : "Bluetooth yazdırma hatası: ") + "GATT bağlantısı yok";
      } else {
        result = "Bluetooth yazıcıya bağlanılamadı: " + not_found_bluetooth;
      }
      const Observed o =
          run_row(action, r.virtual_printer, r.selected, qr ? "ABC" : layout, 0,
                  [&](TestPlatform& platform) { arrange_fault(platform, r.virtual_printer, r.selected, r.fault); });
      print_digest(row, o);
      EXPECT_EQ(o.reply.result, result) << row;
      EXPECT_EQ(o.reply.echo, expected_echo) << row;
      if (qr && !r.virtual_printer && r.selected == Selected::windows && broken) {
        EXPECT_EQ(o.diagnostics.back(), "❌ Yazıcı hatası: " + spooler_text + "\n") << row;
      }
    }
}

} // namespace
} // namespace lumbex::testing
