#pragma once
#include "platform/file_system.hpp"
#include "platform/registry.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbex::platform {

// A registry kept as a tree of keys with typed values, answering the registry calls with the
// statuses Windows gives (2 for a missing key or value, 5 for a write through a key opened
// for reading or the delete of a key with subkeys, 234 with the needed size for a short
// buffer). Key paths and value names are matched without regard to ASCII case; the 32-bit
// and 64-bit views reach the same keys, as they do under HKEY_CURRENT_USER\Software.
//
// With a file the tree and the file's scripted statuses are read from it before every call (a
// missing file is an empty tree) and the tree is written back atomically after every change;
// without one it lives in memory. Scripted statuses make a given call on a given key fail
// without doing anything.
//
// The file: {"keys": {"<path>": {"<value name>": {"type": 1, "text": "..."}}}, "fail": [...]}.
// A value's data is "text" (its UTF-16 units, a terminating NUL written as \u0000) or "hex"
// (the raw bytes); values of the text types are written back as "text", all others as "hex". Each "fail" entry is
// {"call": "RegQueryValueExW", "key": "<path>" (leave out for any key), "status": 5, "times": 1 (leave out for every
// call)}. An entry's uses are counted in this process for as long as the file holds it; an
// entry the file no longer holds fails nothing more.
class TreeRegistry : public Registry {
public:
  explicit TreeRegistry(std::optional<std::filesystem::path> file = std::nullopt);

  // Makes the next `times` calls (negative: every call) of `call`, named as the Win32
  // function, on `key` (empty: any key) return `status` without doing anything.
  void script_status(std::string call, std::string key, std::int32_t status, int times = -1);

  // Every call made, one line each: "<call> <key path>" ("RegSetValueExW <key path> : <value name>").
  const std::vector<std::string>& calls() const { return calls_; }
  // Keys open now.
  std::size_t open_keys() const { return open_.size(); }

  // Test set-up and checks, outside the call log: stores a value (making the key and its
  // parents), reads one back, tells whether a key exists.
  void put_value(std::string_view key, std::string_view name, std::uint32_t type, std::string bytes);
  struct StoredValue {
    std::uint32_t type = 0;
    std::string bytes;
  };
  std::optional<StoredValue> stored_value(std::string_view key, std::string_view name);
  bool has_key(std::string_view key);

  std::int32_t create_key(const char16_t* path, std::uint32_t access, RegistryHandle& key,
                          std::uint32_t& disposition) override;
  std::int32_t open_key(const char16_t* path, std::uint32_t access, RegistryHandle& key) override;
  std::int32_t query_value(RegistryHandle key, const char16_t* name, std::uint32_t& type, std::uint8_t* data,
                           std::uint32_t& size) override;
  std::int32_t set_value(RegistryHandle key, const char16_t* name, std::uint32_t type, const std::uint8_t* data,
                         std::uint32_t size) override;
  std::int32_t delete_key(const char16_t* path, std::uint32_t view) override;
  std::int32_t close_key(RegistryHandle key) override;

private:
  struct Value {
    std::string name;
    std::uint32_t type = 0;
    std::string bytes;
  };
  struct Key {
    std::string path;                    // as first written
    std::map<std::string, Value> values; // by folded name
  };
  struct Hook {
    std::string call;
    std::string key; // folded; empty for any key
    std::int32_t status = 0;
    int times = -1;
    std::string entry; // for an entry of the file: its text and its rank among equal entries
  };
  struct OpenKey {
    std::string path;
    std::uint32_t access = 0;
  };

  std::int32_t load();
  std::int32_t save();
  std::optional<std::int32_t> scripted(std::string_view call, std::string_view key);
  void make_key(const std::string& path);
  const OpenKey* find_open(RegistryHandle key) const;

  std::optional<std::filesystem::path> file_;
  // How the file is rewritten: whole, through a temporary file and a rename.
  RealFileSystem files_;
  std::map<std::string, Key> keys_;           // by folded path
  std::vector<Hook> hooks_;                   // scripted in this process
  std::vector<Hook> file_hooks_;              // from the file as last read
  std::map<std::string, int> file_hook_uses_; // by entry, the uses in this process
  std::string file_fail_text_;                // the file's "fail" list, written back unchanged
  std::map<RegistryHandle, OpenKey> open_;
  RegistryHandle next_handle_ = 0x1000;
  std::vector<std::string> calls_;
};

} // namespace lumbex::platform
