#pragma once
#include "platform/spooler.hpp"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumbex::testing {

// One printer as the fake spooler lists it; an absent text is a NULL pointer.
struct FakePrinterEntry {
  std::optional<std::u16string> name;
  std::optional<std::u16string> driver;
  std::optional<std::u16string> port;
  std::uint32_t status = 0;
  std::uint32_t attributes = 0;
  std::uint32_t jobs = 0;
};

// Bytes a level-2 enumeration of these printers needs.
std::uint32_t printer_blob_size(const std::vector<FakePrinterEntry>& printers);
// Lays the entries out as the spooler does: PRINTER_INFO_2W records first, texts after them.
void write_printer_blob(std::byte* buffer, const std::vector<FakePrinterEntry>& printers);

// A scripted spooler that records every call in order.
class FakeSpooler : public platform::Spooler {
public:
  // One scripted EnumPrintersW call: return value, error code set, and what it does to the outputs.
  using EnumStep = std::function<bool(std::byte* buffer, std::uint32_t cb_buf, std::uint32_t& needed,
                                      std::uint32_t& returned, std::uint32_t& error)>;

  std::vector<std::string> calls; // e.g. "OpenPrinterW(POS)", "WritePrinter(100)"
  std::vector<FakePrinterEntry> printers;
  std::deque<EnumStep> enum_script; // played first; then the printers above are listed
  std::optional<std::u16string> default_printer;
  std::optional<std::uint32_t> default_printer_error; // the filling call fails
  std::map<std::string, std::uint32_t> fail;          // call name -> error it fails with
  std::deque<std::uint32_t> write_accepts;            // bytes each WritePrinter takes; empty: all
  std::string written;                                // bytes taken by WritePrinter
  std::vector<std::uint32_t> default_sizes_seen;

  bool enum_printers(std::uint32_t flags, std::uint32_t level, std::byte* buffer, std::uint32_t cb_buf,
                     std::uint32_t& needed, std::uint32_t& returned) override;
  bool get_default_printer(char16_t* buffer, std::uint32_t& size) override;
  bool open_printer(const char16_t* name, platform::PrinterHandle& handle) override;
  std::uint32_t start_doc_printer(platform::PrinterHandle handle, const char16_t* doc_name,
                                  const char16_t* datatype) override;
  bool start_page_printer(platform::PrinterHandle handle) override;
  bool write_printer(platform::PrinterHandle handle, const std::uint8_t* data, std::uint32_t count,
                     std::uint32_t& written_count) override;
  bool end_page_printer(platform::PrinterHandle handle) override;
  bool end_doc_printer(platform::PrinterHandle handle) override;
  bool abort_printer(platform::PrinterHandle handle) override;
  bool close_printer(platform::PrinterHandle handle) override;
  std::uint32_t last_error() const override { return error_; }

  // Names of the calls made, without their arguments.
  std::vector<std::string> call_names() const;

private:
  bool step(const std::string& name, const std::string& record);
  std::uint32_t error_ = 0;
};

} // namespace lumbex::testing
