// The one decision of a print's target with its pre-print key, and the one mapping of a failed
// transfer to the job-based prints' print failure.
#include "baski/print_target.hpp"

#include <asio/ip/address_v4.hpp>
#include <gtest/gtest.h>

namespace lumbex {
namespace {

const SanalYazici loopback{asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 9100)};

// Builds a printer named "POS-58" with the given connection kind and a device ID set, so every
// physical target expects "POS-58" as its key and Bluetooth is not refused for a missing ID.
YaziciBilgi selected(BaglantiTuru kind) {
  return YaziciBilgi{"POS-58", "Sürücü", "USB001", false, "Ready", kind, std::string("66:55:44:33:22:11")};
}

// A virtual printer wins whether or not a printer is selected. Otherwise the selected printer's
// BaglantiTuru picks the kind, with USB landing on the windows kind. The pre-print key is "sanal"
// for the virtual printer, the printer's name for a physical one, and empty when nothing is
// selected.
TEST(PrintTarget, TheVirtualPrinterFirstThenTheSelectedPrinterByItsConnection) {
  // One row per decision: the inputs to print_target, the expected kind and the expected
  // on_baski_key result.
  struct Case {
    const char* name;
    std::optional<SanalYazici> sanal_yazici;
    std::optional<YaziciBilgi> printer;
    TargetKind kind;
    std::optional<std::string> key;
  };
  // virtual_over_windows passes a USB selection as well, so it shows that the selection is ignored
  // once a virtual printer is given.
  const Case cases[] = {
      {"virtual_over_windows", loopback, selected(BaglantiTuru::USB), TargetKind::virtual_printer, "sanal"},
      {"virtual_without_selection", loopback, std::nullopt, TargetKind::virtual_printer, "sanal"},
      {"none_selected", std::nullopt, std::nullopt, TargetKind::unselected, std::nullopt},
      {"windows", std::nullopt, selected(BaglantiTuru::USB), TargetKind::windows, "POS-58"},
      {"bluetooth", std::nullopt, selected(BaglantiTuru::Bluetooth), TargetKind::bluetooth, "POS-58"},
      {"network", std::nullopt, selected(BaglantiTuru::Network), TargetKind::network, "POS-58"},
  };
  for (const Case& c : cases) {
    // The assertions sit in a loop, so the case name labels any failure with the row that produced
    // it.
    SCOPED_TRACE(c.name);
    const PrintTarget target = print_target(c.sanal_yazici, c.printer);
    EXPECT_EQ(target.kind, c.kind);
    // Compared as optional strings, so the unselected row must yield no key at all rather than an
    // empty one.
    EXPECT_EQ(on_baski_key(target), c.key);
  }
}

// A failed connect maps to BASKI_BASLAMADI with the flag false, and a failed write maps to
// SONUC_BELIRSIZ with the flag true. The message depends on the target: virtual keeps the transfer
// text unchanged, windows prefixes it for ESC/POS, and Bluetooth prefixes it per step. The
// device_id and no_answer steps ignore their empty text and give fixed messages.
TEST(PrintFailure, EachTransferFailureAsTheJobBasedPrintsReportIt) {
  using Step = TransferFailure::Step;
  // expected holds code, message and uncertainty flag in that order, matching kod, mesaj and
  // belirsiz.
  struct Case {
    const char* name;
    PrintTarget target;
    TransferFailure failure;
    BaskiHatasi expected;
  };
  // The targets come from print_target itself, so the mapping is tested on the same decisions the
  // first test checks.
  const PrintTarget virtual_printer = print_target(loopback, std::nullopt);
  const PrintTarget windows = print_target(std::nullopt, selected(BaglantiTuru::USB));
  const PrintTarget bluetooth = print_target(std::nullopt, selected(BaglantiTuru::Bluetooth));
  // Take bluetooth_not_connected: the connect step with text T becomes "Bluetooth yazıcıya
  // bağlanılamadı: " followed by T, under BASKI_BASLAMADI and not uncertain.
  const Case cases[] = {
      {"virtual_not_connected",
       virtual_printer,
       {Step::connect, "Sanal yazıcıya bağlanılamadı: reddedildi"},
       {"BASKI_BASLAMADI", "Sanal yazıcıya bağlanılamadı: reddedildi", false}},
      {"virtual_cut_off",
       virtual_printer,
       {Step::write, "Aktarım sonucu belirsiz: bağlantı koptu"},
       {"SONUC_BELIRSIZ", "Aktarım sonucu belirsiz: bağlantı koptu", true}},
      {"raw_document",
       windows,
       {Step::write, "Erişim engellendi."},
       {"SONUC_BELIRSIZ", "ESC/POS aktarımı tamamlanamadı: Erişim engellendi.", true}},
      {"bluetooth_without_device_id",
       bluetooth,
       {Step::device_id, ""},
       {"YAZICI_SECILMEDI", "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.", false}},
      {"bluetooth_connect_past_its_limit",
       bluetooth,
       {Step::no_answer, ""},
       {"BASKI_BASLAMADI", "Bluetooth yazıcı yanıt vermedi. Yazıcının açık olduğunu ve Bluetooth iznini kontrol edin.",
        false}},
      {"bluetooth_not_connected",
       bluetooth,
       {Step::connect, "Bilinen ID ile cihaz 5 saniye içinde bulunamadı"},
       {"BASKI_BASLAMADI", "Bluetooth yazıcıya bağlanılamadı: Bilinen ID ile cihaz 5 saniye içinde bulunamadı", false}},
      {"bluetooth_write",
       bluetooth,
       {Step::write, "GATT bağlantısı yok"},
       {"SONUC_BELIRSIZ", "Bluetooth aktarımı yarıda kaldı: GATT bağlantısı yok", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole BaskiHatasi is compared, so code, text and flag must all match.
    EXPECT_EQ(print_failure(c.target, c.failure), c.expected);
  }
}

} // namespace
} // namespace lumbex
