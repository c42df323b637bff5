#include "baski/print_layout_with_qr.hpp"

#include "ayarlar/store.hpp"
#include "baski/layout_parameters.hpp"
#include "baski/print_qr.hpp"
#include "baski/print_target.hpp"
#include "baski/qr_bluetooth.hpp"
#include "baski/qr_print_request.hpp"
#include "baski/virtual_printer_print.hpp"
#include "context/host_context.hpp"
#include "messaging/yanit_builders.hpp"
#include "printer/commands/raster_commands.hpp"

#include <string>

namespace lumbex {
namespace {

// The two-QR label that the virtual printer prints for the data, read strictly, with a
// three-line feed and a partial cut after it: refused when the data is no layout record, a code
// is blank or the label cannot be rendered.
std::expected<EscPosBytes, std::string> virtual_printer_label_job(const std::string& data) {
  auto layout = deserialize_layout_parameters(data);
  if (!layout) return std::unexpected(std::move(layout).error());
  if (is_blank_qr_content(layout->qr_data_sol) || is_blank_qr_content(layout->qr_data_sag))
    return std::unexpected(std::string("İki QR düzeninde iki kod da gerekli"));
  auto label = build_two_qr_label_job(two_qr_label_texts(*layout));
  if (label) append_feed_and_cut(*label);
  return label;
}

} // namespace

asio::awaitable<std::optional<Yanit>> actions::virtual_printer::print_layout_with_qr(HostContext& ctx,
                                                                                     const Mesaj& request) {
  co_return co_await print_on_virtual_printer(ctx, request, "Etiket verisi eksik", virtual_printer_label_job);
}

asio::awaitable<Yanit> actions::print_layout_with_qr(HostContext& ctx, const Mesaj& request) {
  auto settings = ctx.settings.read_current();
  if (!settings) co_return make_reply(settings.error());
  if (!request.data) co_return make_required_error_reply("Layout data");
  const std::string& data = *request.data;
  const std::optional<YaziciBilgi>& printer = settings->ayarlar.selected_printer;
  if (!printer) co_return make_no_printer_reply(data);
  const PrintTarget target = selected_printer_target(*printer);

  const LayoutParameters layout = parse_label_layout(data);
  ctx.diagnostics.write(std::string("📄 Layout ile QR yazdırma: ") + layout.qr_data_sol + " | " + layout.qr_data_sag +
                        " -> " + printer->isim + "\n");
  const auto label = build_two_qr_label_job(two_qr_label_texts(layout));
  if (!label) co_return make_render_error_reply(label.error(), layout.qr_data_sol);

  switch (target.kind) {
  case TargetKind::network:
  // selected_printer_target decides neither of these two.
  case TargetKind::virtual_printer:
  case TargetKind::unselected:
    break;
  case TargetKind::bluetooth:
    co_return co_await print_label_over_bluetooth(ctx, layout.qr_data_sol, layout.qr_data_sag, *label, target);
  case TargetKind::windows: {
    PrintBuffers buffers{*label};
    auto sent = co_await transfer(ctx, target, std::move(buffers), Road::qr_print);
    if (!sent) co_return usb_printer_error_reply(sent.error().message, printer->isim, layout.qr_data_sol);
    co_return make_reply(std::string("Layout ile QR kod başarıyla yazdırıldı: ") + layout.qr_data_sol + " | " +
                             layout.qr_data_sag + " (USB yazıcı: " + printer->isim + ")",
                         layout.qr_data_sol);
  }
  }
  co_return make_reply("Ağ yazıcısı bu host kipinde desteklenmiyor");
}

} // namespace lumbex
