#include "printer/print_raw.hpp"

#include "text/utf.hpp"

#include <algorithm>

namespace lumbex {
namespace {

constexpr std::string_view input_required = "Yazıcı adı ve baskı verisi gerekli.";
constexpr std::string_view not_accepted = "Yazıcı veriyi tamamen kabul etmedi; baskı otomatik tekrarlanmadı.";

// Owns an open printer handle: closes it when the document is done with, whatever happened.
class OpenedPrinter {
public:
  OpenedPrinter(platform::Spooler& spooler, platform::PrinterHandle handle) : spooler_(spooler), handle_(handle) {}
  ~OpenedPrinter() { spooler_.close_printer(handle_); }
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;

  platform::PrinterHandle handle() const { return handle_; }

  // Aborts the started document and returns the error to report.
  SpoolerError abort_with(SpoolerError error) {
    spooler_.abort_printer(handle_);
    return error;
  }

private:
  platform::Spooler& spooler_;
  platform::PrinterHandle handle_;
};

} // namespace

std::expected<void, SpoolerError> print_raw(platform::Spooler& spooler, std::string_view printer_name,
                                            std::span<const std::uint8_t> bytes) {
  if (printer_name.empty() || printer_name.find('\0') != std::string_view::npos || bytes.empty())
    return std::unexpected(SpoolerError::of(SpoolerError::Kind::invalid_input, std::string(input_required)));

  const std::u16string name = utf8_to_utf16z(printer_name);
  platform::PrinterHandle handle = 0;
  if (!spooler.open_printer(name.c_str(), handle)) return std::unexpected(SpoolerError::os(spooler.last_error()));
  OpenedPrinter printer(spooler, handle);

  if (spooler.start_doc_printer(handle, spooler_document_name, u"RAW") == 0)
    return std::unexpected(SpoolerError::os(spooler.last_error()));
  if (!spooler.start_page_printer(handle))
    return std::unexpected(printer.abort_with(SpoolerError::os(spooler.last_error())));

  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t remaining = bytes.size() - done;
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(remaining, 0xFFFFFFFFu));
    std::uint32_t written = 0;
    if (!spooler.write_printer(handle, bytes.data() + done, count, written))
      return std::unexpected(printer.abort_with(SpoolerError::os(spooler.last_error())));
    if (written == 0 || written > remaining)
      return std::unexpected(
          printer.abort_with(SpoolerError::of(SpoolerError::Kind::write_zero, std::string(not_accepted))));
    done += written;
  }

  if (!spooler.end_page_printer(handle))
    return std::unexpected(printer.abort_with(SpoolerError::os(spooler.last_error())));
  if (!spooler.end_doc_printer(handle))
    return std::unexpected(printer.abort_with(SpoolerError::os(spooler.last_error())));
  return {};
}

} // namespace lumbex
