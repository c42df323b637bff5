/*
 * Builds the management status as a JSON object from the current settings, the version, the
 * capability list, the settings database path and the browser registration status, stopping at the
 * first read that fails. The yonetim_durum action wraps it in a reply envelope with no warning.
 */
#include "yonetim/yonetim_durum.hpp"

#include "ayarlar/records.hpp"
#include "ayarlar/store.hpp"
#include "context/host_context.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/registration_status.hpp"

namespace lumbex {

OperationOutcome management_status(SettingsStore& settings, platform::FileSystem& files, platform::Registry& registry,
                                   std::optional<std::string> uyari) {
  // The revision and the settings come from this one read, so both describe the same stored state.
  auto read = settings.read_current();
  if (!read) return std::unexpected(read.error());

  // Built in this order so that each failure is the first one met; written sorted.
  json::Value status = json::Value::object();
  status["revizyon"] = read->revizyon;
  status["ayarlar"] = json::value_of(ayarlar_record, read->ayarlar);
  status["host_surum"] = std::string(host_version);
  status["baski_yetenekleri"] =
      json::Value::array({"resim", "escpos_raster_v1", "surucu_ayari_v1", "yazici_durumu_v1", "escpos_on_baski_v1",
                          "yetenek_testi_v1", "escpos_yerel_v1", "turkce_tablo_v1", "escpos_hizli_v1"});
  // The config path is asked for separately after the read, and its error, if any, is returned as
  // it is.
  auto again = settings.config_path();
  if (!again) return std::unexpected(again.error());
  // The database path must convert to strict UTF-8; one that does not ends the status with its own
  // message.
  auto db_text = path_to_strict_utf8(settings_db_path(*again));
  if (!db_text) return std::unexpected(std::string("Ayar yolu geçerli Unicode değil; yönetim durumu yazılamadı."));
  status["ayar_yolu"] = std::move(*db_text);
  auto kurulum = registration_status(files, registry);
  if (!kurulum) return std::unexpected(kurulum.error());
  // The caller's warning, possibly none, is attached to the registration status before that status
  // becomes JSON.
  kurulum->uyari = std::move(uyari);
  status["kurulum"] = kurulum_durumu_value(*kurulum);
  return status;
}

asio::awaitable<Yanit> actions::yonetim_durum(HostContext& ctx, const Mesaj&) {
  // No warning is passed here, so uyari stays absent in this reply.
  co_return make_envelope_reply(management_status(ctx.settings, ctx.files, ctx.registry));
}

} // namespace lumbex
