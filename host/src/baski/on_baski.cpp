#include "baski/on_baski.hpp"

#include "ayarlar/atomic_file.hpp"
#include "ayarlar/lock.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "platform/file.hpp"

namespace lumbex {

namespace {

json::Result<OnBasili> read_on_basili(json::Reader& r) {
  std::optional<std::uint32_t> satir;
  std::optional<std::string> imza;
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& value) -> json::Status {
    if (key == "satir") {
      if (satir) return std::unexpected(json::duplicate_field("satir"));
      auto v = value.read_u32();
      if (!v) return std::unexpected(v.error());
      satir = *v;
      return {};
    }
    if (key == "imza") {
      if (imza) return std::unexpected(json::duplicate_field("imza"));
      auto v = value.read_string();
      if (!v) return std::unexpected(v.error());
      imza = std::move(*v);
      return {};
    }
    return value.skip_value();
  };
  forms.end = [&]() -> json::Status {
    if (!satir) return std::unexpected(json::missing_field("satir"));
    if (!imza) return std::unexpected(json::missing_field("imza"));
    return {};
  };
  if (auto st = r.read_struct("struct OnBasili", forms); !st) return std::unexpected(st.error());
  return OnBasili{*satir, std::move(*imza)};
}

json::Result<OnBaskiKaydi> read_kayit(json::Reader& r) {
  OnBaskiKaydi kayit;
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& value) -> json::Status {
    auto entry = read_on_basili(value);
    if (!entry) return std::unexpected(entry.error());
    kayit.insert_or_assign(std::string(key), std::move(*entry));
    return {};
  };
  forms.end = []() -> json::Status { return {}; };
  if (auto st = r.read_struct("a map", forms); !st) return std::unexpected(st.error());
  return kayit;
}

} // namespace

std::optional<std::filesystem::path> on_baski_path() {
  auto config = resolve_config_path();
  if (!config) return std::nullopt;
  return config->replace_filename("on_baski.json");
}

std::expected<OnBaskiKaydi, json::Error> parse_on_baski_file(std::string_view bytes) {
  return json::read_text(bytes, read_kayit);
}

std::string serialize_on_baski(const OnBaskiKaydi& kayit) {
  std::string out = "{";
  bool first = true;
  for (const auto& [anahtar, girdi] : kayit) {
    if (!first) out += ',';
    first = false;
    json::write_string(out, anahtar);
    out += R"(:{"satir":)";
    out += std::to_string(girdi.satir);
    out += R"(,"imza":)";
    json::write_string(out, girdi.imza);
    out += '}';
  }
  out += '}';
  return out;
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
