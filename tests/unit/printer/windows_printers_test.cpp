#include "fakes/fake_spooler.hpp"
#include "printer/same_printer.hpp"
#include "printer/windows_printers.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using lumbex::BaglantiTuru;
using lumbex::SpoolerError;
using lumbex::YaziciBilgi;
using lumbex::YaziciDurumu;
using lumbex::testing::FakePrinterEntry;
using lumbex::testing::FakeSpooler;

const std::string size_query = "EnumPrintersW(6,2,NULL,0)";
std::string fetch(std::uint32_t size) {
  return "EnumPrintersW(6,2,buffer," + std::to_string(size) + ")";
}

FakePrinterEntry entry(std::u16string name, std::uint32_t status = 0, std::uint32_t jobs = 0) {
  return FakePrinterEntry{name, u"Generic / Text Only", u"USB001", status, 0, jobs};
}

YaziciBilgi usb(std::string name, std::string status, bool is_default = false,
                std::optional<std::string> port = "USB001") {
  return YaziciBilgi{std::move(name),   "Generic / Text Only", std::move(port), is_default,
                     std::move(status), BaglantiTuru::USB,     std::nullopt};
}

TEST(WindowsPrinters, NoPrintersGiveAnEmptyListWithoutAskingForTheDefault) {
  FakeSpooler spooler;
  spooler.default_printer = u"POS";
  const auto listed = lumbex::enumerate_printers(spooler);
  ASSERT_TRUE(listed.has_value());
  EXPECT_TRUE(listed->empty());
  EXPECT_EQ(spooler.calls, std::vector<std::string>{size_query});
}

TEST(WindowsPrinters, ListsInSpoolerOrderWithStatusJobsAndDefault) {
  FakeSpooler spooler;
  spooler.printers = {
      entry(u"Zebra Yazıcı", 0, 2), entry(u"POS-58", 0x80, 0), {u"Ağ", std::nullopt, std::nullopt, 0x200, 0, 1}};
  spooler.default_printer = u"POS-58";
  const std::uint32_t size = lumbex::testing::printer_blob_size(spooler.printers);
  const auto listed = lumbex::enumerate_printers(spooler);
  ASSERT_TRUE(listed.has_value()) << listed.error().display();
  ASSERT_EQ(listed->size(), 3u);
  EXPECT_EQ((*listed)[0], (lumbex::ListedPrinter{usb("Zebra Yazıcı", "Ready"), 2}));
  EXPECT_EQ((*listed)[1], (lumbex::ListedPrinter{usb("POS-58", "Offline", true), 0}));
  const YaziciBilgi no_texts{"Ağ", "", std::nullopt, false, "Busy", BaglantiTuru::USB, std::nullopt};
  EXPECT_EQ((*listed)[2], (lumbex::ListedPrinter{no_texts, 1}));
  EXPECT_EQ(spooler.calls, (std::vector<std::string>{size_query, fetch(size), "GetDefaultPrinterW(NULL,0)",
                                                     "GetDefaultPrinterW(buffer,7)"}));

  const auto names = lumbex::list_windows_printers(spooler);
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->at(1), usb("POS-58", "Offline", true));
}

TEST(WindowsPrinters, StatusWords) {
  struct Case {
    std::uint32_t status, attributes;
    const char* word;
  };
  for (const Case& c : std::initializer_list<Case>{{0, 0, "Ready"},
                                                   {0x80 | 0x2, 0, "Offline"},
                                                   {0, 0x400, "Offline"},
                                                   {1, 0, "Status Code: 1"},
                                                   {0x410, 0, "Error: 1040"},
                                                   {0x400000, 0, "Error: 4194304"},
                                                   {0x8, 0, "Error: 8"},
                                                   {0x200, 0, "Busy"},
                                                   {0x400, 0, "Busy"},
                                                   {0x4000, 0, "Busy"},
                                                   {0x1000, 0x4, "Status Code: 4096"}})
    EXPECT_EQ(lumbex::printer_status_word(c.status, c.attributes), c.word) << c.status << " " << c.attributes;
}

// A fetch that finds the list grown: it asks for more than it was given.
FakeSpooler::EnumStep grown(std::uint32_t new_size) {
  return [new_size](std::byte*, std::uint32_t, std::uint32_t& needed, std::uint32_t& returned, std::uint32_t& error) {
    needed = new_size;
    returned = 0;
    error = lumbex::platform::error_insufficient_buffer;
    return false;
  };
}

TEST(WindowsPrinters, RefetchesWhenTheListGrowsAndGivesUpAfterThreeFetches) {
  FakeSpooler spooler;
  spooler.printers = {entry(u"A"), entry(u"B")};
  const std::uint32_t size = lumbex::testing::printer_blob_size(spooler.printers);
  spooler.enum_script = {grown(100), grown(size)};
  auto listed = lumbex::enumerate_printers(spooler);
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->size(), 2u);
  EXPECT_EQ(std::vector<std::string>(spooler.calls.begin(), spooler.calls.begin() + 3),
            (std::vector<std::string>{size_query, fetch(100), fetch(size)}));

  FakeSpooler growing;
  growing.enum_script = {grown(100), grown(200), grown(300), grown(400)};
  listed = lumbex::enumerate_printers(growing);
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), SpoolerError::of(SpoolerError::Kind::other, "Yazıcı listesi değişti; yeniden arayın."));
  EXPECT_EQ(growing.calls, (std::vector<std::string>{size_query, fetch(100), fetch(200), fetch(300)}));
}

TEST(WindowsPrinters, SpoolerErrorsAreOsErrors) {
  auto failing = [](std::uint32_t code) {
    return [code](std::byte*, std::uint32_t, std::uint32_t&, std::uint32_t&, std::uint32_t& error) {
      error = code;
      return false;
    };
  };
  FakeSpooler at_query;
  at_query.enum_script = {failing(1722)};
  EXPECT_EQ(lumbex::enumerate_printers(at_query).error(), SpoolerError::os(1722));

  FakeSpooler at_fetch;
  at_fetch.enum_script = {grown(300), failing(5)};
  EXPECT_EQ(lumbex::enumerate_printers(at_fetch).error(), SpoolerError::os(5));
  EXPECT_EQ(at_fetch.calls.size(), 2u);

  at_query.enum_script = {failing(1722)};
  EXPECT_EQ(lumbex::find_printer_status(at_query, "x").error(), SpoolerError::os(1722));
}

// A fetch that lays out these printers and then lets the test spoil the buffer.
FakeSpooler::EnumStep spoiled(std::vector<FakePrinterEntry> printers,
                              std::function<void(std::byte*, std::uint32_t&)> spoil) {
  return [printers, spoil](std::byte* buffer, std::uint32_t cb_buf, std::uint32_t& needed, std::uint32_t& returned,
                           std::uint32_t& error) {
    needed = lumbex::testing::printer_blob_size(printers);
    if (buffer == nullptr || cb_buf < needed) {
      error = lumbex::platform::error_insufficient_buffer;
      return false;
    }
    lumbex::testing::write_printer_blob(buffer, printers);
    returned = static_cast<std::uint32_t>(printers.size());
    spoil(buffer, returned);
    error = 0;
    return true;
  };
}

void set_pointer(std::byte* entry, std::size_t offset, std::uint64_t value) {
  std::memcpy(entry + offset, &value, 8);
}
std::uint64_t get_pointer(const std::byte* entry, std::size_t offset) {
  std::uint64_t value;
  std::memcpy(&value, entry + offset, 8);
  return value;
}

TEST(WindowsPrinters, RefusesEntriesThatDoNotFitTheBuffer) {
  using L = lumbex::platform::PrinterInfo2Layout;
  struct Case {
    const char* name;
    std::function<void(std::byte*, std::uint32_t&)> spoil;
    const char* message;
  };
  const std::vector<FakePrinterEntry> printers{entry(u"A"), entry(u"B")};
  const std::uint32_t size = lumbex::testing::printer_blob_size(printers);
  const std::uint32_t allocated = (size + 7) / 8 * 8;
  const std::vector<Case> cases{
      {"count_beyond_buffer", [](std::byte*, std::uint32_t& returned) { returned = 3; }, "Geçersiz yazıcı sayısı"},
      {"name_before_buffer",
       [](std::byte* b, std::uint32_t&) { set_pointer(b, L::printer_name, reinterpret_cast<std::uint64_t>(b) - 2); },
       "Geçersiz yazıcı bilgisi"},
      {"driver_at_end",
       [allocated](std::byte* b, std::uint32_t&) {
         set_pointer(b + L::size, L::driver_name, reinterpret_cast<std::uint64_t>(b) + allocated);
       },
       "Geçersiz yazıcı bilgisi"},
      {"odd_port", [](std::byte* b, std::uint32_t&) { set_pointer(b, L::port_name, get_pointer(b, L::port_name) + 1); },
       "Geçersiz yazıcı bilgisi"},
      {"unterminated_last_text",
       [size, allocated](std::byte* b, std::uint32_t&) {
         // The last text is B's port "USB001": overwrite its NUL and the padding after it.
         std::memset(b + size - 2, 0x41, allocated - size + 2);
       },
       "Sonlandırılmamış yazıcı bilgisi"},
  };
  for (const auto& c : cases) {
    FakeSpooler spooler;
    spooler.enum_script = {spoiled(printers, c.spoil), spoiled(printers, c.spoil)};
    const auto listed = lumbex::enumerate_printers(spooler);
    ASSERT_FALSE(listed.has_value()) << c.name;
    EXPECT_EQ(listed.error(), SpoolerError::of(SpoolerError::Kind::invalid_data, c.message)) << c.name;
  }
}

TEST(WindowsPrinters, UnreadableDefaultMarksNoPrinter) {
  FakeSpooler spooler;
  spooler.printers = {entry(u"POS")};
  spooler.default_printer = u"POS";
  spooler.default_printer_error = 5;
  const auto listed = lumbex::enumerate_printers(spooler);
  ASSERT_TRUE(listed.has_value());
  EXPECT_FALSE(listed->at(0).first.varsayilan_mi);
}

TEST(WindowsPrinters, UnpairedSurrogateBecomesReplacementCharacter) {
  FakeSpooler spooler;
  spooler.printers = {entry(std::u16string{u'P', char16_t(0xD800), u'S'})};
  const auto listed = lumbex::enumerate_printers(spooler);
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->at(0).first.isim, "P\xEF\xBF\xBDS");
}

TEST(WindowsPrinters, StatusIsFoundByExactName) {
  FakeSpooler spooler;
  spooler.printers = {entry(u"POS", 0, 1), entry(u"pos", 0x80, 4), entry(u"pos", 0, 9)};
  auto status = lumbex::find_printer_status(spooler, "pos");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (YaziciDurumu{"Offline", 4}));
  status = lumbex::find_printer_status(spooler, "Pos");
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->has_value());
  status = lumbex::find_printer_status(spooler, "POS ");
  EXPECT_FALSE(status->has_value());
}

TEST(SamePrinter, ComparesNameKindPortAndDeviceOnly) {
  const YaziciBilgi base{"POS", "Sürücü", "USB001", false, "Ready", BaglantiTuru::USB, std::nullopt};
  auto changed = [&](auto change) {
    YaziciBilgi other = base;
    change(other);
    return lumbex::same_printer(base, other);
  };
  EXPECT_TRUE(changed([](YaziciBilgi& y) {
    y.durum = "Offline";
    y.varsayilan_mi = true;
    y.surucu_adi = "x";
  }));
  EXPECT_FALSE(changed([](YaziciBilgi& y) { y.isim = "pos"; }));
  EXPECT_FALSE(changed([](YaziciBilgi& y) { y.baglanti_turu = BaglantiTuru::Network; }));
  EXPECT_FALSE(changed([](YaziciBilgi& y) { y.port_adi = std::nullopt; }));
  EXPECT_FALSE(changed([](YaziciBilgi& y) { y.port_adi = "USB002"; }));
  EXPECT_FALSE(changed([](YaziciBilgi& y) { y.bluetooth_kimligi = ""; }));
  YaziciBilgi no_port = base;
  no_port.port_adi = std::nullopt;
  EXPECT_TRUE(lumbex::same_printer(no_port, no_port));
}

} // namespace
