#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumbex::platform {

// Win32 codes and constants of the spooler calls the printer code makes.
inline constexpr std::uint32_t error_insufficient_buffer = 122;
inline constexpr std::uint32_t printer_enum_local = 0x2;
inline constexpr std::uint32_t printer_enum_connections = 0x4;

// Byte layout of one PRINTER_INFO_2W entry in a 64-bit process, as the spooler lays the
// entries out at the start of the buffer it fills; the texts they point to follow them.
struct PrinterInfo2Layout {
  static constexpr std::size_t size = 136;
  static constexpr std::size_t printer_name = 8;
  static constexpr std::size_t port_name = 24;
  static constexpr std::size_t driver_name = 32;
  static constexpr std::size_t attributes = 104;
  static constexpr std::size_t status = 124;
  static constexpr std::size_t jobs = 128;
};

// An open printer handle as the spooler gives it out; 0 is no handle.
using PrinterHandle = std::uintptr_t;

// The Windows print spooler (winspool), one function per call the printer code makes, with
// the call's own arguments and result. last_error() is the thread's error code (GetLastError)
// taken right after the latest call.
class Spooler {
public:
  virtual ~Spooler() = default;

  // EnumPrintersW(flags, NULL, level, buffer, cb_buf, &needed, &returned).
  virtual bool enum_printers(std::uint32_t flags, std::uint32_t level, std::byte* buffer, std::uint32_t cb_buf,
                             std::uint32_t& needed, std::uint32_t& returned) = 0;
  // GetDefaultPrinterW(buffer, &size); size counts UTF-16 units with the terminating NUL.
  virtual bool get_default_printer(char16_t* buffer, std::uint32_t& size) = 0;
  // OpenPrinterW(name, &handle, NULL).
  virtual bool open_printer(const char16_t* name, PrinterHandle& handle) = 0;
  // StartDocPrinterW(handle, 1, DOC_INFO_1W{doc_name, NULL, datatype}); the job id, 0 on failure.
  virtual std::uint32_t start_doc_printer(PrinterHandle handle, const char16_t* doc_name, const char16_t* datatype) = 0;
  virtual bool start_page_printer(PrinterHandle handle) = 0;
  // WritePrinter(handle, data, count, &written).
  virtual bool write_printer(PrinterHandle handle, const std::uint8_t* data, std::uint32_t count,
                             std::uint32_t& written) = 0;
  virtual bool end_page_printer(PrinterHandle handle) = 0;
  virtual bool end_doc_printer(PrinterHandle handle) = 0;
  virtual bool abort_printer(PrinterHandle handle) = 0;
  virtual bool close_printer(PrinterHandle handle) = 0;

  virtual std::uint32_t last_error() const = 0;
};

// The build's spooler: winspool on Windows; on Linux the stand-in driven by
// $LUMBEX_SIM_DIR/spooler.json that writes each document to $LUMBEX_SIM_DIR/out/.
std::unique_ptr<Spooler> make_spooler();

} // namespace lumbex::platform
