#include "baski/print_qr.hpp"

#include "ayarlar/store.hpp"
#include "baski/print_target.hpp"
#include "baski/qr_bluetooth.hpp"
#include "baski/qr_print_request.hpp"
#include "baski/virtual_printer_print.hpp"
#include "context/host_context.hpp"
#include "messaging/yanit_builders.hpp"
#include "printer/commands/qr_commands.hpp"

#include <string>

namespace lumbex {
namespace {

// The QR job that the virtual printer prints for the data: refused when the content is blank
// or too long for the store command.
std::expected<EscPosBytes, std::string> virtual_printer_qr_job(const std::string& data) {
  const QrPrintRequest request = parse_qr_print_request(data);
  if (is_blank_qr_content(request.data)) return std::unexpected(std::string("QR verisi boş"));
  if (request.data.size() > max_qr_store_content) return std::unexpected(std::string(qr_data_too_long_text));
  return build_qr_print_job(qr_content_bytes(request.data), request.size, request.alignment);
}

} // namespace

asio::awaitable<std::optional<Yanit>> actions::virtual_printer::print_qr(HostContext& ctx, const Mesaj& request) {
  co_return co_await print_on_virtual_printer(ctx, request, "QR verisi eksik", virtual_printer_qr_job);
}

Yanit usb_printer_error_reply(std::string_view error, std::string_view isim, const std::string& echo) {
  return make_reply("USB yazıcı hatası: " + std::string(error) + " (yazıcı: " + std::string(isim) + ")", echo);
}

asio::awaitable<Yanit> print_qr_to_windows_printer(HostContext& ctx, std::string_view data, const PrintTarget& target) {
  const YaziciBilgi& printer = *target.selected;
  const QrPrintRequest request = parse_qr_print_request(data);
  if (request.data.size() > max_qr_store_content) co_return make_reply(std::string(qr_data_too_long_text));
  const EscPosBytes job = build_qr_print_job(qr_content_bytes(request.data), request.size, request.alignment);
  ctx.diagnostics.write(std::string("🖨️ USB yazıcıya QR kod gönderiliyor: ") + request.data + " -> " +
                        printer.isim + "\n");
  ctx.diagnostics.write(std::string("🔍 ESC/POS komut boyutu: ") + std::to_string(job.size()) + " byte\n");
  PrintBuffers buffers{job};
  if (auto sent = co_await transfer(ctx, target, std::move(buffers), Road::qr_print); !sent) {
    const std::string& error = sent.error().message;
    ctx.diagnostics.write(std::string("❌ Yazıcı hatası: ") + error + "\n");
    co_return usb_printer_error_reply(error, printer.isim, request.data);
  }
  ctx.diagnostics.write("✅ QR kod yazıcıya başarıyla gönderildi\n");
  co_return make_reply(std::string("QR kod başarıyla yazdırıldı: ") + request.data + " (USB yazıcı: " + printer.isim +
                           ")",
                       request.data);
}

asio::awaitable<Yanit> actions::print_qr(HostContext& ctx, const Mesaj& request) {
  auto settings = ctx.settings.read_current();
  if (!settings) co_return make_reply(settings.error());
  if (!request.data) co_return make_required_error_reply("QR data");
  const std::string& data = *request.data;
  const std::optional<YaziciBilgi>& printer = settings->ayarlar.selected_printer;
  if (!printer) co_return make_no_printer_reply(data);
  const PrintTarget target = selected_printer_target(*printer);
  switch (target.kind) {
  case TargetKind::windows:
    co_return co_await print_qr_to_windows_printer(ctx, data, target);
  case TargetKind::bluetooth:
    co_return co_await print_qr_over_bluetooth(ctx, data, target);
  case TargetKind::network:
  // selected_printer_target decides neither of these two.
  case TargetKind::virtual_printer:
  case TargetKind::unselected:
    break;
  }
  co_return make_reply("Ağ yazıcısı bu host kipinde desteklenmiyor");
}

} // namespace lumbex
