#include "platform/file_detail.hpp"

#include "platform/os_error.hpp"

#include <system_error>
#include <utility>
#include <vector>

namespace lumbex::platform {

std::string OsError::message() const {
  return os_error_text(code);
}

std::string BoundedReadError::message() const {
  switch (kind) {
  case Kind::not_regular:
    return "düzenli bir dosya değil";
  case Kind::too_large:
    return "dosya " + std::to_string(max_bytes) + " bayttan büyük";
  case Kind::os:
    break;
  }
  return os.message();
}

OsError last_error() {
  return OsError{last_os_error()};
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

File::~File() {
  close();
}

namespace detail {

std::expected<void, OsError> create_directories(const std::filesystem::path& path) {
  using Char = std::filesystem::path::value_type;
  const auto is_separator = [](Char c) { return c == Char('/') || c == std::filesystem::path::preferred_separator; };
  // One copy of the name, in which each folder on the way is named by ending the text where its
  // name ends for the length of one call: a deep path costs its own length, never a copy per
  // folder.
  auto name = path.native();
  if (name.empty()) return {};
  // Where each folder's name ends, the root (when there is one) first and the whole name last.
  std::vector<std::size_t> ends;
  const std::size_t root = path.root_path().native().size();
  if (root > 0) ends.push_back(root);
  for (std::size_t at = root + 1; at < name.size(); ++at) {
    if (is_separator(name[at]) && !is_separator(name[at - 1])) ends.push_back(at);
  }
  if (ends.empty() || ends.back() != name.size()) ends.push_back(name.size());

  const auto named = [&](std::size_t level, auto&& call) {
    const std::size_t end = ends[level];
    if (end == name.size()) return call(name.c_str());
    const Char kept = std::exchange(name[end], Char());
    auto result = call(name.c_str());
    name[end] = kept;
    return result;
  };
  // A name longer than the system takes names no folder: it is not looked up, and making it
  // fails as the system's own calls fail.
  const std::size_t longest = longest_path_name(name);
  const auto folder_at = [&](std::size_t level) {
    return ends[level] <= longest && named(level, [](const Char* text) { return is_directory(text); });
  };

  const std::size_t levels = ends.size();
  if (folder_at(levels - 1)) return {};
  // A level whose folder exists followed by one whose folder does not, found by halving:
  // creating starts there, whatever the levels further out hold, and a folder met on the
  // way down that exists already is taken as it is.
  std::size_t low = 0, high = levels - 1;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (folder_at(middle))
      low = middle + 1;
    else
      high = middle;
  }
  for (std::size_t level = low; level < levels; ++level) {
    if (ends[level] > longest) return std::unexpected(name_too_long());
    auto made = named(level, [](const Char* text) { return create_directory(text); });
    if (!made && !(made.error().already_exists() && folder_at(level))) return made;
  }
  return {};
}

EntryKind followed_entry_kind(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) return EntryKind::missing;
  switch (status.type()) {
  case std::filesystem::file_type::not_found:
    return EntryKind::missing;
  case std::filesystem::file_type::regular:
    return EntryKind::regular_file;
  case std::filesystem::file_type::directory:
    return EntryKind::directory;
  default:
    return EntryKind::other;
  }
}

} // namespace detail

} // namespace lumbex::platform
