#include "baski/print_qr.hpp"

#include "context/host_context.hpp"
#include "ayarlar/store.hpp"
#include "baski/print_target.hpp"
#include "baski/qr_bluetooth.hpp"
#include "baski/qr_print_request.hpp"
#include "messaging/yanit_builders.hpp"
#include "printer/commands/qr_commands.hpp"

#include <string>

namespace lumbex {

asio::awaitable<std::optional<Yanit>>
actions::virtual_printer::print_qr(HostContext& ctx, const SanalYazici& sanal_yazici, const Mesaj& frame) {
  const std::optional<std::string>& data = frame.data;
  if (!data) co_return make_reply("ERROR: QR verisi eksik");
  const QrPrintRequest request = parse_qr_print_request(*data);
  if (is_blank_qr_content(request.data)) co_return make_reply("ERROR: QR verisi boş");
  if (request.data.size() > max_qr_store_content) co_return make_reply("ERROR: " + std::string(qr_data_too_long_text));
  const EscPosBytes job = build_qr_print_job(qr_content_bytes(request.data), request.size, request.alignment);
  const PrintTarget target = print_target(sanal_yazici, std::nullopt);
  PrintBuffers buffers{job};
  auto sent = co_await transfer(ctx, target, std::move(buffers), Road::plain);
  if (!sent) co_return make_reply("ERROR: " + sent.error().message);
  co_return make_reply(*sent);
}

asio::awaitable<Yanit> print_qr_to_windows_printer(HostContext& ctx, std::string_view data, const PrintTarget& target) {
  const YaziciBilgi& printer = *target.yazici;
  const QrPrintRequest request = parse_qr_print_request(data);
  if (request.data.size() > max_qr_store_content) co_return make_reply(qr_data_too_long_text);
  const EscPosBytes job = build_qr_print_job(qr_content_bytes(request.data), request.size, request.alignment);
  ctx.diagnostics.write(std::string("🖨️ USB yazıcıya QR kod gönderiliyor: ") + request.data + " -> " +
                        printer.isim + "\n");
  ctx.diagnostics.write(std::string("🔍 ESC/POS komut boyutu: ") + std::to_string(job.size()) + " byte\n");
  PrintBuffers buffers{job};
  if (auto sent = co_await transfer(ctx, target, std::move(buffers), Road::plain); !sent) {
    const std::string& error = sent.error().message;
    ctx.diagnostics.write(std::string("❌ Yazıcı hatası: ") + error + "\n");
    co_return make_reply(std::string("USB yazıcı hatası: ") + error + " (yazıcı: " + printer.isim + ")", request.data);
  }
  ctx.diagnostics.write("✅ QR kod yazıcıya başarıyla gönderildi\n");
  co_return make_reply_with_echo(std::string("QR kod başarıyla yazdırıldı: ") + request.data +
                                     " (USB yazıcı: " + printer.isim + ")",
                                 request.data);
}

asio::awaitable<Yanit> actions::print_qr(HostContext& ctx, const Mesaj& request) {
  auto settings = ctx.settings.read_current();
  if (!settings) co_return make_reply(settings.error());
  if (!request.data) co_return make_required_error_reply("QR data");
  const std::string& data = *request.data;
  const std::optional<YaziciBilgi>& printer = settings->ayarlar.selected_printer;
  if (!printer) co_return make_no_printer_reply(data);
  const PrintTarget target = print_target(ctx.sanal_yazici, *printer);
  switch (target.kind) {
  case TargetKind::windows:
    co_return co_await print_qr_to_windows_printer(ctx, data, target);
  case TargetKind::bluetooth:
    co_return co_await print_qr_over_bluetooth(ctx, data, target);
  case TargetKind::virtual_printer:
  case TargetKind::unselected:
  case TargetKind::network:
    break;
  }
  co_return make_reply("Ağ yazıcısı bu host kipinde desteklenmiyor");
}

} // namespace lumbex
