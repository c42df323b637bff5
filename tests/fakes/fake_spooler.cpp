#include "fakes/fake_spooler.hpp"

#include "text/utf.hpp"

#include <cstring>

namespace lumbex::testing {
namespace {

std::size_t text_bytes(const std::optional<std::u16string>& text) {
  return text ? (text->size() + 1) * sizeof(char16_t) : 0;
}

void put_u32(std::byte* at, std::uint32_t value) {
  std::memcpy(at, &value, sizeof value);
}
void put_u64(std::byte* at, std::uint64_t value) {
  std::memcpy(at, &value, sizeof value);
}

std::string narrow(const char16_t* text) {
  return text ? utf16_to_utf8(std::u16string_view(text)) : "NULL";
}

} // namespace

std::uint32_t printer_blob_size(const std::vector<FakePrinterEntry>& printers) {
  std::size_t size = platform::PrinterInfo2Layout::size * printers.size();
  for (const auto& printer : printers)
    size += text_bytes(printer.name) + text_bytes(printer.driver) + text_bytes(printer.port);
  return static_cast<std::uint32_t>(size);
}

void write_printer_blob(std::byte* buffer, const std::vector<FakePrinterEntry>& printers) {
  using L = platform::PrinterInfo2Layout;
  std::size_t at = L::size * printers.size();
  std::memset(buffer, 0, printer_blob_size(printers));
  auto place = [&](const std::optional<std::u16string>& text) -> std::uint64_t {
    if (!text) return 0;
    std::byte* start = buffer + at;
    std::memcpy(start, text->c_str(), (text->size() + 1) * sizeof(char16_t));
    at += (text->size() + 1) * sizeof(char16_t);
    return reinterpret_cast<std::uint64_t>(start);
  };
  for (std::size_t i = 0; i < printers.size(); ++i) {
    std::byte* entry = buffer + i * L::size;
    put_u64(entry + L::printer_name, place(printers[i].name));
    put_u64(entry + L::driver_name, place(printers[i].driver));
    put_u64(entry + L::port_name, place(printers[i].port));
    put_u32(entry + L::attributes, printers[i].attributes);
    put_u32(entry + L::status, printers[i].status);
    put_u32(entry + L::jobs, printers[i].jobs);
  }
}

bool FakeSpooler::enum_printers(std::uint32_t flags, std::uint32_t level, std::byte* buffer, std::uint32_t cb_buf,
                                std::uint32_t& needed, std::uint32_t& returned) {
  calls.push_back("EnumPrintersW(" + std::to_string(flags) + "," + std::to_string(level) + "," +
                  (buffer ? "buffer" : "NULL") + "," + std::to_string(cb_buf) + ")");
  if (auto found = fail.find("EnumPrintersW"); found != fail.end()) {
    error_ = found->second;
    return false;
  }
  if (!enum_script.empty()) {
    auto next = std::move(enum_script.front());
    enum_script.pop_front();
    return next(buffer, cb_buf, needed, returned, error_);
  }
  needed = printer_blob_size(printers);
  returned = 0;
  if (buffer == nullptr || cb_buf < needed) {
    error_ = platform::error_insufficient_buffer;
    return false;
  }
  write_printer_blob(buffer, printers);
  returned = static_cast<std::uint32_t>(printers.size());
  error_ = 0;
  return true;
}

bool FakeSpooler::get_default_printer(char16_t* buffer, std::uint32_t& size) {
  calls.push_back("GetDefaultPrinterW(" + std::string(buffer ? "buffer" : "NULL") + "," + std::to_string(size) + ")");
  default_sizes_seen.push_back(size);
  if (!default_printer) {
    error_ = 2;
    return false;
  }
  if (buffer != nullptr && default_printer_error) {
    error_ = *default_printer_error;
    return false;
  }
  const auto units = static_cast<std::uint32_t>(default_printer->size() + 1);
  if (buffer == nullptr || size < units) {
    size = units;
    error_ = platform::error_insufficient_buffer;
    return false;
  }
  std::memcpy(buffer, default_printer->c_str(), units * sizeof(char16_t));
  size = units;
  error_ = 0;
  return true;
}

bool FakeSpooler::step(const std::string& name, const std::string& record) {
  calls.push_back(record);
  if (auto found = fail.find(name); found != fail.end()) {
    error_ = found->second;
    return false;
  }
  error_ = 0;
  return true;
}

bool FakeSpooler::open_printer(const char16_t* name, platform::PrinterHandle& handle) {
  const bool ok = step("OpenPrinterW", "OpenPrinterW(" + narrow(name) + ")");
  handle = ok ? 77 : 0;
  return ok;
}

std::uint32_t FakeSpooler::start_doc_printer(platform::PrinterHandle handle, const char16_t* doc_name,
                                             const char16_t* datatype) {
  return step("StartDocPrinterW",
              "StartDocPrinterW(" + std::to_string(handle) + "," + narrow(doc_name) + "," + narrow(datatype) + ")")
             ? 5
             : 0;
}

bool FakeSpooler::start_page_printer(platform::PrinterHandle handle) {
  return step("StartPagePrinter", "StartPagePrinter(" + std::to_string(handle) + ")");
}

bool FakeSpooler::write_printer(platform::PrinterHandle handle, const std::uint8_t* data, std::uint32_t count,
                                std::uint32_t& written_count) {
  if (!step("WritePrinter", "WritePrinter(" + std::to_string(handle) + "," + std::to_string(count) + ")")) return false;
  std::uint32_t take = count;
  if (!write_accepts.empty()) {
    take = write_accepts.front();
    write_accepts.pop_front();
  }
  if (take <= count) written.append(reinterpret_cast<const char*>(data), take);
  written_count = take;
  return true;
}

bool FakeSpooler::end_page_printer(platform::PrinterHandle handle) {
  return step("EndPagePrinter", "EndPagePrinter(" + std::to_string(handle) + ")");
}
bool FakeSpooler::end_doc_printer(platform::PrinterHandle handle) {
  return step("EndDocPrinter", "EndDocPrinter(" + std::to_string(handle) + ")");
}
bool FakeSpooler::abort_printer(platform::PrinterHandle handle) {
  return step("AbortPrinter", "AbortPrinter(" + std::to_string(handle) + ")");
}
bool FakeSpooler::close_printer(platform::PrinterHandle handle) {
  return step("ClosePrinter", "ClosePrinter(" + std::to_string(handle) + ")");
}

std::vector<std::string> FakeSpooler::call_names() const {
  std::vector<std::string> names;
  for (const auto& call : calls)
    names.push_back(call.substr(0, call.find('(')));
  return names;
}

} // namespace lumbex::testing
