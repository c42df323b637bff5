#include "platform/spooler.hpp"

#include <windows.h>
#include <winspool.h>

#include <cstddef>

namespace lumbex::platform {
namespace {

static_assert(sizeof(PRINTER_INFO_2W) == PrinterInfo2Layout::size);
static_assert(offsetof(PRINTER_INFO_2W, pPrinterName) == PrinterInfo2Layout::printer_name);
static_assert(offsetof(PRINTER_INFO_2W, pPortName) == PrinterInfo2Layout::port_name);
static_assert(offsetof(PRINTER_INFO_2W, pDriverName) == PrinterInfo2Layout::driver_name);
static_assert(offsetof(PRINTER_INFO_2W, Attributes) == PrinterInfo2Layout::attributes);
static_assert(offsetof(PRINTER_INFO_2W, Status) == PrinterInfo2Layout::status);
static_assert(offsetof(PRINTER_INFO_2W, cJobs) == PrinterInfo2Layout::jobs);

wchar_t* wide(const char16_t* text) {
  return reinterpret_cast<wchar_t*>(const_cast<char16_t*>(text));
}
HANDLE handle_of(PrinterHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// winspool, call for call.
class WinSpooler final : public Spooler {
public:
  bool enum_printers(std::uint32_t flags, std::uint32_t level, std::byte* buffer, std::uint32_t cb_buf,
                     std::uint32_t& needed, std::uint32_t& returned) override {
    DWORD needed_w = 0;
    DWORD returned_w = 0;
    const BOOL ok =
        ::EnumPrintersW(flags, nullptr, level, reinterpret_cast<LPBYTE>(buffer), cb_buf, &needed_w, &returned_w);
    error_ = ::GetLastError();
    needed = needed_w;
    returned = returned_w;
    return ok != FALSE;
  }

  bool get_default_printer(char16_t* buffer, std::uint32_t& size) override {
    DWORD size_w = size;
    const BOOL ok = ::GetDefaultPrinterW(reinterpret_cast<wchar_t*>(buffer), &size_w);
    error_ = ::GetLastError();
    size = size_w;
    return ok != FALSE;
  }

  bool open_printer(const char16_t* name, PrinterHandle& handle) override {
    HANDLE opened = nullptr;
    const BOOL ok = ::OpenPrinterW(wide(name), &opened, nullptr);
    error_ = ::GetLastError();
    handle = ok ? reinterpret_cast<PrinterHandle>(opened) : 0;
    return ok != FALSE;
  }

  std::uint32_t start_doc_printer(PrinterHandle handle, const char16_t* doc_name, const char16_t* datatype) override {
    DOC_INFO_1W info{};
    info.pDocName = wide(doc_name);
    info.pOutputFile = nullptr;
    info.pDatatype = wide(datatype);
    const DWORD job = ::StartDocPrinterW(handle_of(handle), 1, reinterpret_cast<LPBYTE>(&info));
    error_ = ::GetLastError();
    return job;
  }

  bool start_page_printer(PrinterHandle handle) override { return record(::StartPagePrinter(handle_of(handle))); }

  bool write_printer(PrinterHandle handle, const std::uint8_t* data, std::uint32_t count,
                     std::uint32_t& written) override {
    DWORD written_w = 0;
    const BOOL ok = ::WritePrinter(handle_of(handle), const_cast<std::uint8_t*>(data), count, &written_w);
    error_ = ::GetLastError();
    written = written_w;
    return ok != FALSE;
  }

  bool end_page_printer(PrinterHandle handle) override { return record(::EndPagePrinter(handle_of(handle))); }
  bool end_doc_printer(PrinterHandle handle) override { return record(::EndDocPrinter(handle_of(handle))); }
  bool abort_printer(PrinterHandle handle) override { return record(::AbortPrinter(handle_of(handle))); }
  bool close_printer(PrinterHandle handle) override { return record(::ClosePrinter(handle_of(handle))); }

  std::uint32_t last_error() const override { return error_; }

private:
  bool record(BOOL result) {
    error_ = ::GetLastError();
    return result != FALSE;
  }

  std::uint32_t error_ = 0;
};

} // namespace

std::unique_ptr<Spooler> make_spooler() {
  return std::make_unique<WinSpooler>();
}

} // namespace lumbex::platform
