#include "yonetim/new_file.hpp"

#include <algorithm>

namespace lumbex {
namespace {

constexpr int max_temporary_attempts = 64;

// True when a regular file is under the name, looked at without following a link and without
// opening it (a FIFO or a device would make an open wait). Its bytes are not read: whatever it
// holds, it is the file. A name that cannot be looked at is not taken.
bool kept_in_place(const std::filesystem::path& target, platform::FileSystem& fs) {
  const auto kind = fs.entry_kind(target);
  return kind && *kind == platform::EntryKind::regular_file;
}

} // namespace

std::expected<void, std::string> write_new_file(const std::filesystem::path& target, std::string_view bytes,
                                                platform::FileSystem& fs) {
  // Written before: nothing to do.
  if (kept_in_place(target, fs)) return {};
  const auto folder = target.parent_path();
  std::filesystem::path temporary;
  platform::File file;
  for (int attempt = 0;; ++attempt) {
    temporary = folder / fs.random_temporary_name();
    auto created = fs.create_new_file(temporary, true);
    if (created) {
      file = std::move(*created);
      break;
    }
    if (!created.error().already_exists() || attempt + 1 >= max_temporary_attempts)
      return std::unexpected(created.error().message());
  }
  auto fail = [&](std::string error) -> std::expected<void, std::string> {
    file.close();
    (void)fs.remove_file(temporary);
    return std::unexpected(std::move(error));
  };
  while (!bytes.empty()) {
    auto written = fs.write_some(file, bytes);
    if (!written) {
      if (written.error().interrupted()) continue;
      return fail(written.error().message());
    }
    if (*written == 0) return fail("failed to write whole buffer");
    bytes.remove_prefix(std::min(*written, bytes.size()));
  }
  if (auto flushed = fs.flush_file(file); !flushed) return fail(flushed.error().message());
  file.close();
  if (auto attribute = fs.set_temporary_attribute(temporary, false); !attribute)
    return fail(attribute.error().message());
  if (auto moved = fs.move_without_replacing(temporary, target); !moved) {
    // Written by someone else a moment ago: that one stays. Whatever else took the name is
    // not the file, and the move's failure says so.
    if (!moved.error().already_exists() || !kept_in_place(target, fs)) return fail(moved.error().message());
    (void)fs.remove_file(temporary);
  }
  return {};
}

} // namespace lumbex
