#include "printer/windows_printers.hpp"

#include "text/utf.hpp"

#include <cstring>

namespace lumbex {
namespace {

constexpr std::uint32_t enum_flags = platform::printer_enum_local | platform::printer_enum_connections;
constexpr int max_fetches = 3;

constexpr std::uint32_t status_offline = 0x80;
constexpr std::uint32_t attribute_work_offline = 0x400;
constexpr std::uint32_t status_error_bits = 0x40001A;
constexpr std::uint32_t status_busy_bits = 0x4600;

SpoolerError invalid_data(const char* message) {
  return SpoolerError::of(SpoolerError::Kind::invalid_data, message);
}

std::uint32_t read_u32(const std::byte* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint64_t read_u64(const std::byte* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The text a spooler pointer names: none for NULL, an error when it points outside the buffer,
// is odd or runs to the buffer's end without a NUL.
std::expected<std::optional<std::string>, SpoolerError> read_text(std::uint64_t pointer,
                                                                  std::span<const std::byte> buffer) {
  if (pointer == 0) return std::optional<std::string>{};
  const auto start = reinterpret_cast<std::uint64_t>(buffer.data());
  const std::uint64_t end = start + buffer.size();
  if (pointer < start || pointer >= end || pointer % 2 != 0)
    return std::unexpected(invalid_data("Geçersiz yazıcı bilgisi"));
  const std::byte* at = buffer.data() + (pointer - start);
  const std::size_t units = (end - pointer) / sizeof(char16_t);
  std::u16string text;
  for (std::size_t i = 0; i < units; ++i) {
    char16_t unit;
    std::memcpy(&unit, at + i * sizeof(char16_t), sizeof unit);
    if (unit == u'\0') return std::optional<std::string>(utf16_to_utf8(text));
    text.push_back(unit);
  }
  return std::unexpected(invalid_data("Sonlandırılmamış yazıcı bilgisi"));
}

// The default printer's name; empty when there is none or it cannot be read.
std::string default_printer_name(platform::Spooler& spooler) {
  std::uint32_t size = 0;
  spooler.get_default_printer(nullptr, size);
  if (size == 0) return {};
  const std::uint32_t first_size = size;
  std::vector<char16_t> name(size, u'\0');
  if (!spooler.get_default_printer(name.data(), size)) return {};
  std::size_t length = 0;
  while (length < first_size && name[length] != u'\0')
    ++length;
  return utf16_to_utf8(std::u16string_view(name.data(), length));
}

} // namespace

std::string printer_status_word(std::uint32_t status, std::uint32_t attributes) {
  if ((status & status_offline) != 0 || (attributes & attribute_work_offline) != 0) return "Offline";
  if (status == 0) return "Ready";
  if ((status & status_error_bits) != 0) return "Error: " + std::to_string(status);
  if ((status & status_busy_bits) != 0) return "Busy";
  return "Status Code: " + std::to_string(status);
}

std::expected<ListedPrinter, SpoolerError> printer_from_info(const std::byte* entry, std::span<const std::byte> buffer,
                                                             std::string_view default_name) {
  using L = platform::PrinterInfo2Layout;
  auto name = read_text(read_u64(entry + L::printer_name), buffer);
  if (!name) return std::unexpected(name.error());
  auto driver = read_text(read_u64(entry + L::driver_name), buffer);
  if (!driver) return std::unexpected(driver.error());
  auto port = read_text(read_u64(entry + L::port_name), buffer);
  if (!port) return std::unexpected(port.error());

  YaziciBilgi printer;
  printer.isim = name->value_or(std::string());
  printer.surucu_adi = driver->value_or(std::string());
  printer.port_adi = std::move(*port);
  printer.varsayilan_mi = printer.isim == default_name;
  printer.durum = printer_status_word(read_u32(entry + L::status), read_u32(entry + L::attributes));
  printer.baglanti_turu = BaglantiTuru::USB;
  printer.bluetooth_kimligi = std::nullopt;
  return ListedPrinter{std::move(printer), read_u32(entry + L::jobs)};
}

std::expected<std::vector<ListedPrinter>, SpoolerError> enumerate_printers(platform::Spooler& spooler) {
  std::uint32_t needed = 0;
  std::uint32_t returned = 0;
  if (!spooler.enum_printers(enum_flags, 2, nullptr, 0, needed, returned)) {
    const std::uint32_t error = spooler.last_error();
    if (error != platform::error_insufficient_buffer) return std::unexpected(SpoolerError::os(error));
  }
  if (needed == 0) return std::vector<ListedPrinter>{};

  std::vector<std::uint64_t> storage; // 8-byte aligned, whole multiples of 8
  std::uint32_t cb_buf = 0;
  for (int fetch = 1;; ++fetch) {
    storage.assign((static_cast<std::size_t>(needed) + 7) / 8, 0);
    cb_buf = needed;
    if (spooler.enum_printers(enum_flags, 2, reinterpret_cast<std::byte*>(storage.data()), cb_buf, needed, returned))
      break;
    const std::uint32_t error = spooler.last_error();
    storage.clear();
    if (error != platform::error_insufficient_buffer) return std::unexpected(SpoolerError::os(error));
    if (fetch == max_fetches)
      return std::unexpected(SpoolerError::of(SpoolerError::Kind::other, "Yazıcı listesi değişti; yeniden arayın."));
  }

  if (cb_buf / platform::PrinterInfo2Layout::size < returned)
    return std::unexpected(invalid_data("Geçersiz yazıcı sayısı"));

  const std::string default_name = default_printer_name(spooler);
  const std::span<const std::byte> buffer(reinterpret_cast<const std::byte*>(storage.data()),
                                          storage.size() * sizeof(std::uint64_t));
  std::vector<ListedPrinter> printers;
  printers.reserve(returned);
  for (std::uint32_t i = 0; i < returned; ++i) {
    auto printer =
        printer_from_info(buffer.data() + std::size_t{i} * platform::PrinterInfo2Layout::size, buffer, default_name);
    if (!printer) return std::unexpected(printer.error());
    printers.push_back(std::move(*printer));
  }
  return printers;
}

std::expected<std::vector<YaziciBilgi>, SpoolerError> list_windows_printers(platform::Spooler& spooler) {
  auto listed = enumerate_printers(spooler);
  if (!listed) return std::unexpected(listed.error());
  std::vector<YaziciBilgi> printers;
  printers.reserve(listed->size());
  for (auto& [printer, jobs] : *listed)
    printers.push_back(std::move(printer));
  return printers;
}

std::expected<std::optional<YaziciDurumu>, SpoolerError> find_printer_status(platform::Spooler& spooler,
                                                                             std::string_view name) {
  auto listed = enumerate_printers(spooler);
  if (!listed) return std::unexpected(listed.error());
  for (const auto& [printer, jobs] : *listed)
    if (printer.isim == name) return std::optional<YaziciDurumu>(YaziciDurumu{printer.durum, jobs});
  return std::optional<YaziciDurumu>{};
}

} // namespace lumbex
