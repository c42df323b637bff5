#include "platform/stand_ins/registry_tree.hpp"

#include "json/reader.hpp"
#include "json/writer.hpp"
#include "platform/atomic_file.hpp"
#include "platform/file.hpp"
#include "text/utf.hpp"

#include <algorithm>
#include <cstring>

namespace lumbex::platform {
namespace {

// The stand-in's whole tree is one JSON file written by the tests.
constexpr std::size_t max_tree_file_bytes = 16 * 1024 * 1024;

constexpr std::int32_t key_deleted = 1018;

std::string fold(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string utf8_of(const char16_t* text) {
  if (text == nullptr) return {};
  return utf16_to_utf8(std::u16string_view(text));
}

// The UTF-16 little-endian bytes of a text, without a terminator.
std::string utf16_bytes(std::string_view text) {
  const std::u16string units = utf8_to_utf16z(text);
  std::string out;
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    out.push_back(static_cast<char>(units[i] & 0xFF));
    out.push_back(static_cast<char>(units[i] >> 8));
  }
  return out;
}

// The text whose UTF-16 bytes these are, when they are whole well-formed UTF-16.
std::optional<std::string> text_of_utf16(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  std::string text = utf16_to_utf8(units);
  if (utf16_bytes(text) != bytes) return std::nullopt;
  return text;
}

std::string to_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out.push_back(digits[static_cast<unsigned char>(c) >> 4]);
    out.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
  }
  return out;
}

std::optional<std::string> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

// The parent paths of a key path, nearest last: "a\b\c" gives "a", "a\b".
std::vector<std::string> parents_of(const std::string& path) {
  std::vector<std::string> out;
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
    out.push_back(path.substr(0, at));
  return out;
}

} // namespace

TreeRegistry::TreeRegistry(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}

void TreeRegistry::script_status(std::string call, std::string key, std::int32_t status, int times) {
  hooks_.push_back(Hook{std::move(call), fold(key), status, times});
}

std::optional<std::int32_t> TreeRegistry::scripted(std::string_view call, std::string_view key) {
  const std::string folded = fold(key);
  for (auto& hook : hooks_) {
    if (hook.call != call || (!hook.key.empty() && hook.key != folded) || hook.times == 0) continue;
    if (hook.times > 0) --hook.times;
    return hook.status;
  }
  for (const auto& hook : file_hooks_) {
    if (hook.call != call || (!hook.key.empty() && hook.key != folded)) continue;
    int& uses = file_hook_uses_[hook.entry];
    if (hook.times >= 0 && uses >= hook.times) continue;
    ++uses;
    return hook.status;
  }
  return std::nullopt;
}

std::int32_t TreeRegistry::load() {
  if (!file_) return registry_success;
  keys_.clear();
  file_hooks_.clear();
  file_fail_text_.clear();
  auto text = files_.read_regular_file(*file_, max_tree_file_bytes);
  if (!text) return text.error().not_found() ? registry_success : registry_bad_db;
  auto root = json::parse_value(*text);
  if (!root || !root->is_object()) return registry_bad_db;
  if (auto keys = root->find("keys"); keys != root->end()) {
    if (!keys->is_object()) return registry_bad_db;
    for (const auto& [path, values] : keys->items()) {
      if (!values.is_object()) return registry_bad_db;
      make_key(path);
      auto& key = keys_[fold(path)];
      for (const auto& [name, entry] : values.items()) {
        if (!entry.is_object()) return registry_bad_db;
        Value value{.name = name};
        if (auto type = entry.find("type"); type != entry.end() && type->is_number_unsigned())
          value.type = type->get<std::uint32_t>();
        else
          return registry_bad_db;
        if (auto data = entry.find("text"); data != entry.end() && data->is_string()) {
          value.bytes = utf16_bytes(data->get_ref<const std::string&>());
        } else if (auto hex = entry.find("hex"); hex != entry.end() && hex->is_string()) {
          auto bytes = from_hex(hex->get_ref<const std::string&>());
          if (!bytes) return registry_bad_db;
          value.bytes = std::move(*bytes);
        } else if (entry.contains("text") || entry.contains("hex")) {
          return registry_bad_db;
        }
        key.values[fold(name)] = std::move(value);
      }
    }
  }
  std::map<std::string, int> uses;
  if (auto fail = root->find("fail"); fail != root->end()) {
    if (!fail->is_array()) return registry_bad_db;
    std::map<std::string, int> ranks;
    for (const auto& entry : *fail) {
      if (!entry.is_object()) return registry_bad_db;
      auto call = entry.find("call");
      auto status = entry.find("status");
      if (call == entry.end() || !call->is_string() || status == entry.end() || !status->is_number_integer())
        return registry_bad_db;
      Hook hook{.call = call->get<std::string>(), .status = status->get<std::int32_t>()};
      if (auto key = entry.find("key"); key != entry.end() && key->is_string())
        hook.key = fold(key->get<std::string>());
      if (auto times = entry.find("times"); times != entry.end() && times->is_number_integer())
        hook.times = times->get<int>();
      // Equal entries are told apart by their rank; an entry keeps its count across reads.
      const std::string entry_text = json::write_compact(entry);
      hook.entry = entry_text + "#" + std::to_string(ranks[entry_text]++);
      if (auto used = file_hook_uses_.find(hook.entry); used != file_hook_uses_.end()) uses.insert(*used);
      file_hooks_.push_back(std::move(hook));
    }
    file_fail_text_ = json::write_compact(*fail);
  }
  file_hook_uses_ = std::move(uses);
  return registry_success;
}

std::int32_t TreeRegistry::save() {
  if (!file_) return registry_success;
  json::Value keys = json::Value::object();
  for (const auto& [folded, key] : keys_) {
    json::Value values = json::Value::object();
    for (const auto& [name, value] : key.values) {
      json::Value entry = json::Value::object();
      entry["type"] = value.type;
      const bool textual = value.type == reg_sz || value.type == reg_expand_sz || value.type == reg_multi_sz;
      if (auto text = textual ? text_of_utf16(value.bytes) : std::nullopt)
        entry["text"] = *text;
      else
        entry["hex"] = to_hex(value.bytes);
      values[value.name] = std::move(entry);
    }
    keys[key.path] = std::move(values);
  }
  json::Value root = json::Value::object();
  root["keys"] = std::move(keys);
  if (!file_fail_text_.empty()) {
    if (auto fail = json::parse_value(file_fail_text_)) root["fail"] = std::move(*fail);
  }
  if (!write_file_atomically(*file_, json::write_pretty(root) + "\n", files_)) return registry_io_failed;
  return registry_success;
}

void TreeRegistry::make_key(const std::string& path) {
  for (const auto& parent : parents_of(path))
    keys_.try_emplace(fold(parent), Key{.path = parent});
  keys_.try_emplace(fold(path), Key{.path = path});
}

const TreeRegistry::OpenKey* TreeRegistry::find_open(RegistryHandle key) const {
  auto found = open_.find(key);
  return found == open_.end() ? nullptr : &found->second;
}

void TreeRegistry::put_value(std::string_view key, std::string_view name, std::uint32_t type, std::string bytes) {
  load();
  make_key(std::string(key));
  keys_[fold(key)].values[fold(name)] = Value{std::string(name), type, std::move(bytes)};
  save();
}

std::optional<TreeRegistry::StoredValue> TreeRegistry::stored_value(std::string_view key, std::string_view name) {
  load();
  auto found = keys_.find(fold(key));
  if (found == keys_.end()) return std::nullopt;
  auto value = found->second.values.find(fold(name));
  if (value == found->second.values.end()) return std::nullopt;
  return StoredValue{value->second.type, value->second.bytes};
}

bool TreeRegistry::has_key(std::string_view key) {
  load();
  return keys_.contains(fold(key));
}

std::int32_t TreeRegistry::create_key(const char16_t* path, std::uint32_t access, RegistryHandle& key,
                                      std::uint32_t& disposition) {
  const std::string text = utf8_of(path);
  calls_.push_back("RegCreateKeyExW " + text);
  if (auto status = load(); status != registry_success) return status;
  if (auto status = scripted("RegCreateKeyExW", text)) return *status;
  if (keys_.contains(fold(text))) {
    disposition = reg_opened_existing_key;
  } else {
    make_key(text);
    if (auto status = save(); status != registry_success) return status;
    disposition = reg_created_new_key;
  }
  key = next_handle_;
  next_handle_ += 4;
  open_[key] = OpenKey{text, access};
  return registry_success;
}

std::int32_t TreeRegistry::open_key(const char16_t* path, std::uint32_t access, RegistryHandle& key) {
  const std::string text = utf8_of(path);
  calls_.push_back("RegOpenKeyExW " + text);
  if (auto status = load(); status != registry_success) return status;
  if (auto status = scripted("RegOpenKeyExW", text)) return *status;
  if (!keys_.contains(fold(text))) return registry_file_not_found;
  key = next_handle_;
  next_handle_ += 4;
  open_[key] = OpenKey{text, access};
  return registry_success;
}

std::int32_t TreeRegistry::query_value(RegistryHandle key, const char16_t* name, std::uint32_t& type,
                                       std::uint8_t* data, std::uint32_t& size) {
  const OpenKey* open = find_open(key);
  const std::string path = open != nullptr ? open->path : "?";
  calls_.push_back("RegQueryValueExW " + path);
  if (open == nullptr) return registry_invalid_handle;
  if (auto status = load(); status != registry_success) return status;
  if (auto status = scripted("RegQueryValueExW", path)) return *status;
  if ((open->access & key_query_value) == 0) return registry_access_denied;
  auto found = keys_.find(fold(path));
  if (found == keys_.end()) return key_deleted;
  auto value = found->second.values.find(fold(utf8_of(name)));
  if (value == found->second.values.end()) return registry_file_not_found;
  const auto& bytes = value->second.bytes;
  type = value->second.type;
  if (data == nullptr) {
    size = static_cast<std::uint32_t>(bytes.size());
    return registry_success;
  }
  if (size < bytes.size()) {
    size = static_cast<std::uint32_t>(bytes.size());
    return registry_more_data;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  size = static_cast<std::uint32_t>(bytes.size());
  return registry_success;
}

std::int32_t TreeRegistry::set_value(RegistryHandle key, const char16_t* name, std::uint32_t type,
                                     const std::uint8_t* data, std::uint32_t size) {
  const OpenKey* open = find_open(key);
  const std::string path = open != nullptr ? open->path : "?";
  calls_.push_back("RegSetValueExW " + path + " : " + utf8_of(name));
  if (open == nullptr) return registry_invalid_handle;
  if (auto status = load(); status != registry_success) return status;
  if (auto status = scripted("RegSetValueExW", path)) return *status;
  if ((open->access & key_set_value) == 0) return registry_access_denied;
  auto found = keys_.find(fold(path));
  if (found == keys_.end()) return key_deleted;
  const std::string value_name = utf8_of(name);
  found->second.values[fold(value_name)] =
      Value{value_name, type, std::string(reinterpret_cast<const char*>(data), size)};
  return save();
}

std::int32_t TreeRegistry::delete_key(const char16_t* path, std::uint32_t /*view*/) {
  const std::string text = utf8_of(path);
  calls_.push_back("RegDeleteKeyExW " + text);
  if (auto status = load(); status != registry_success) return status;
  if (auto status = scripted("RegDeleteKeyExW", text)) return *status;
  const std::string folded = fold(text);
  auto found = keys_.find(folded);
  if (found == keys_.end()) return registry_file_not_found;
  const std::string below = folded + "\\";
  for (const auto& [other, key] : keys_)
    if (other.starts_with(below)) return registry_access_denied;
  keys_.erase(found);
  return save();
}

std::int32_t TreeRegistry::close_key(RegistryHandle key) {
  const OpenKey* open = find_open(key);
  calls_.push_back("RegCloseKey " + (open != nullptr ? open->path : std::string("?")));
  if (open == nullptr) return registry_invalid_handle;
  open_.erase(key);
  return registry_success;
}

} // namespace lumbex::platform
