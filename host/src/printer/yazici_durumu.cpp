#include "printer/yazici_durumu.hpp"

#include "ayarlar/store.hpp"
#include "context/host_context.hpp"
#include "printer/windows_printers.hpp"

namespace lumbex {

std::string_view printer_status_answer_word(std::string_view windows_status) {
  if (windows_status == "Busy") return "mesgul";
  if (windows_status == "Offline") return "bagli_degil";
  if (windows_status == "Ready") return "hazir";
  if (windows_status.starts_with("Error")) return "hata";
  return "bilinmiyor";
}

OperationOutcome handle_printer_status(HostContext& ctx) {
  auto read = ctx.settings.read_current();
  if (!read) return std::unexpected(std::move(read).error());
  const std::optional<YaziciBilgi>& selected = read->ayarlar.selected_printer;
  json::Value answer = json::Value::object();
  if (!selected) {
    answer["durum"] = "secilmedi";
    return answer;
  }
  if (ctx.sanal_yazici || selected->baglanti_turu != BaglantiTuru::USB) {
    answer["durum"] = "bilinmiyor";
    return answer;
  }
  auto status = find_printer_status(ctx.spooler, selected->isim);
  if (!status) return std::unexpected("Yazıcı durumu okunamadı: " + status.error().display());
  if (!*status) {
    answer["durum"] = "bulunamadi";
    return answer;
  }
  answer["bekleyen_is"] = static_cast<std::uint64_t>((*status)->bekleyen_is);
  answer["durum"] = std::string(printer_status_answer_word((*status)->durum));
  return answer;
}

asio::awaitable<Yanit> actions::yazici_durumu(HostContext& ctx, const Mesaj&) {
  co_return make_envelope_reply(handle_printer_status(ctx));
}

} // namespace lumbex
