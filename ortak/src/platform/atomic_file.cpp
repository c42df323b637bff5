#include "platform/atomic_file.hpp"

#include "text/path_utf8.hpp"

namespace lumbex {
namespace {

// At most this many temporary names are tried before giving up.
constexpr int max_temporary_attempts = 65536;

// "{error} at path {quoted path}".
std::string at_path(std::string_view error, const std::filesystem::path& path) {
  return std::string(error) + " at path " + quoted_path(path);
}

std::string persist_error(const platform::OsError& error) {
  return "Dosya kaydedilemedi: failed to persist temporary file: " + error.message();
}

// The folder the temporary file goes to: the target's folder, made absolute against the
// current folder when it is relative (a bare file name means the current folder itself).
std::expected<std::filesystem::path, std::string> temporary_folder(const std::filesystem::path& target,
                                                                   platform::FileSystem& fs) {
  if (!target.has_relative_path()) return std::unexpected("Üst dizin yok");
  auto last = target;
  if (!last.has_filename()) last = last.parent_path(); // "a/b/" names "a/b"
  auto folder = last.parent_path();
  if (folder.is_absolute()) return folder;
  auto current = fs.current_directory();
  if (!current) return std::unexpected(current.error().message());
  return folder.empty() ? *current : *current / folder;
}

// Writes every byte, continuing after partial and interrupted writes.
std::expected<void, std::string> write_all(platform::File& file, std::string_view bytes,
                                           const std::filesystem::path& path, platform::FileSystem& fs) {
  while (!bytes.empty()) {
    auto written = fs.write_some(file, bytes);
    if (!written) {
      if (written.error().interrupted()) continue;
      return std::unexpected(at_path(written.error().message(), path));
    }
    if (*written == 0) return std::unexpected(at_path("failed to write whole buffer", path));
    bytes.remove_prefix(std::min(*written, bytes.size()));
  }
  return {};
}

} // namespace

std::string quoted_path(const std::filesystem::path& path) {
  const std::string text = path_to_utf8(path); // what is not Unicode shows as U+FFFD
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '"':
      out += "\\\"";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        static constexpr char hex[] = "0123456789abcdef";
        out += "\\u{";
        if (c >= 0x10) out += hex[c >> 4];
        out += hex[c & 0xF];
        out += '}';
      } else {
        out += c;
      }
    }
  }
  out += '"';
  return out;
}

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                       platform::FileSystem& fs) {
  auto folder = temporary_folder(target, fs);
  if (!folder) return std::unexpected(folder.error());

  // A new file under a random name: an existing name is never opened, a taken one is redrawn.
  std::filesystem::path temporary;
  platform::File file;
  for (int attempt = 1;; ++attempt) {
    temporary = *folder / path_from_utf8(fs.random_temporary_name());
    auto created = fs.create_new_file(temporary, true);
    if (created) {
      file = std::move(*created);
      break;
    }
    if (!created.error().already_exists()) return std::unexpected(at_path(created.error().message(), temporary));
    if (attempt == max_temporary_attempts) return std::unexpected(at_path("too many temporary files exist", *folder));
  }

  // From here on every failure deletes the temporary file (a failing delete is ignored).
  auto fail = [&](std::string text) -> std::expected<void, std::string> {
    (void)fs.remove_file(temporary);
    file.close();
    return std::unexpected(std::move(text));
  };
  if (auto written = write_all(file, bytes, temporary, fs); !written) return fail(written.error());
  if (auto flushed = fs.flush_file(file); !flushed) return fail(flushed.error().message());
  if (auto normal = fs.set_temporary_attribute(temporary, false); !normal) return fail(persist_error(normal.error()));
  if (auto renamed = fs.rename_replacing(temporary, target); !renamed) {
    (void)fs.set_temporary_attribute(temporary, true);
    return fail(persist_error(renamed.error()));
  }
  file.close();
  return {};
}

} // namespace lumbex
