#include "baski/on_baski.hpp"

#include "platform/atomic_file.hpp"
#include "ayarlar/config_path.hpp"
#include "ayarlar/lock.hpp"
#include "json/record.hpp"
#include "platform/file.hpp"

namespace lumbex {

namespace {

// Unknown keys skipped; only the object form.
constexpr auto on_basili_record =
    json::record<OnBasili>("OnBasili", json::field("satir", &OnBasili::satir), json::field("imza", &OnBasili::imza))
        .object_only();

// The file: an object of entries by printer key, of a repeated key the last.
constexpr auto kayit_json = json::map(on_basili_record);

} // namespace

std::optional<std::filesystem::path> on_baski_path() {
  auto config = resolve_config_path();
  if (!config) return std::nullopt;
  return config->replace_filename("on_baski.json");
}

std::expected<OnBaskiKaydi, json::Error> parse_on_baski_file(std::string_view bytes) {
  return json::read_text(bytes, kayit_json);
}

std::string serialize_on_baski(const OnBaskiKaydi& kayit) {
  return json::compact_text(kayit_json, kayit);
}

OnBaskiDurumu::OnBaskiDurumu(YolBulucu yol) : yol_(std::move(yol)) {}

void OnBaskiDurumu::load_once() {
  if (kayit_) return;
  kayit_.emplace();
  const auto path = yol_();
  if (!path) return;
  const auto bytes = platform::read_whole_file(*path);
  if (!bytes) return;
  if (auto parsed = parse_on_baski_file(*bytes)) kayit_ = std::move(*parsed);
}

std::uint32_t OnBaskiDurumu::rows_already_printed(std::string_view anahtar, std::string_view sabit_imza) {
  const std::lock_guard lock(kilit_);
  load_once();
  if (sabit_imza.empty()) return 0;
  const auto found = kayit_->find(std::string(anahtar));
  if (found == kayit_->end() || found->second.imza != sabit_imza) return 0;
  return found->second.satir;
}

void OnBaskiDurumu::update_on_baski(std::string_view anahtar, std::uint32_t satir, std::string_view imza) {
  const std::lock_guard lock(kilit_);
  load_once();
  if (satir == 0) {
    if (kayit_->erase(std::string(anahtar)) == 0) return;
  } else {
    kayit_->insert_or_assign(std::string(anahtar), OnBasili{satir, std::string(imza)});
  }
  const auto path = yol_();
  if (!path) return;
  // Replaced atomically, so a write cut short never leaves a torn file behind.
  (void)write_file_atomically(*path, serialize_on_baski(*kayit_));
}

namespace {

OnBaskiDurumu& process_state() {
  static OnBaskiDurumu durum(on_baski_path);
  return durum;
}

} // namespace

std::uint32_t rows_already_printed(std::string_view anahtar, std::string_view sabit_imza) {
  return process_state().rows_already_printed(anahtar, sabit_imza);
}

void update_on_baski(std::string_view anahtar, std::uint32_t satir, std::string_view imza) {
  process_state().update_on_baski(anahtar, satir, imza);
}

} // namespace lumbex
