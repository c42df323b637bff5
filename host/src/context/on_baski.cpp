#include "context/on_baski.hpp"

#include "ayarlar/settings_store.hpp"
#include "json/record.hpp"
#include "platform/atomic_file.hpp"
#include "platform/file_system.hpp"

namespace lumbex {

namespace {

// The state holds one short entry per printer; a larger file is not ours and is read as empty.
constexpr std::size_t max_on_baski_file_bytes = 1024 * 1024;

// Unknown keys skipped; only the object form.
constexpr auto on_basili_record =
    json::record<OnBasili>("OnBasili", json::field("satir", &OnBasili::satir), json::field("imza", &OnBasili::imza))
        .object_only();

// The file: an object of entries by printer key, of a repeated key the last.
constexpr auto on_baski_kaydi_json = json::map(on_basili_record);

} // namespace

std::optional<std::filesystem::path> on_baski_path(SettingsStore& settings) {
  auto config = settings.config_path();
  if (!config) return std::nullopt;
  return on_baski_path_beside(*config);
}

std::filesystem::path on_baski_path_beside(const std::filesystem::path& config_path) {
  return std::filesystem::path(config_path).replace_filename("on_baski.json");
}

std::expected<OnBaskiKaydi, json::Error> parse_on_baski_file(std::string_view bytes) {
  return json::read_text(bytes, on_baski_kaydi_json);
}

std::string serialize_on_baski(const OnBaskiKaydi& entries) {
  return json::compact_text(on_baski_kaydi_json, entries);
}

PrePrintState::PrePrintState(PathFinder path, platform::FileSystem& files) : path_(std::move(path)), files_(files) {}

void PrePrintState::load_once() {
  if (entries_) return;
  entries_.emplace();
  const auto path = path_();
  if (!path) return;
  const auto bytes = files_.read_regular_file(*path, max_on_baski_file_bytes);
  if (!bytes) return;
  if (auto parsed = parse_on_baski_file(*bytes)) entries_ = std::move(*parsed);
}

std::uint32_t PrePrintState::rows_already_printed(std::string_view key, std::string_view signature) {
  const std::lock_guard held(lock_);
  load_once();
  if (signature.empty()) return 0;
  const auto found = entries_->find(std::string(key));
  if (found == entries_->end() || found->second.imza != signature) return 0;
  return found->second.satir;
}

void PrePrintState::update_on_baski(std::string_view key, std::uint32_t rows, std::string_view signature) {
  const std::lock_guard held(lock_);
  load_once();
  if (rows == 0) {
    if (entries_->erase(std::string(key)) == 0) return;
  } else {
    entries_->insert_or_assign(std::string(key), OnBasili{rows, std::string(signature)});
  }
  const auto path = path_();
  if (!path) return;
  // Replaced atomically, so a write cut short never leaves a torn file behind.
  (void)write_file_atomically(*path, serialize_on_baski(*entries_), files_);
}

} // namespace lumbex
