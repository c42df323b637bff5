#include "baski/print_layout_with_qr.hpp"

#include "context/host_context.hpp"
#include "ayarlar/store.hpp"
#include "baski/layout_parameters.hpp"
#include "baski/print_target.hpp"
#include "baski/qr_bluetooth.hpp"
#include "baski/qr_print_request.hpp"
#include "messaging/yanit_builders.hpp"

#include <string>

namespace lumbex {

asio::awaitable<std::optional<Yanit>> actions::virtual_printer::print_layout_with_qr(HostContext& ctx,
                                                                                     const SanalYazici& sanal_yazici,
                                                                                     const Mesaj& request) {
  const std::optional<std::string>& data = request.data;
  if (!data) co_return make_reply("ERROR: Etiket verisi eksik");
  auto layout = deserialize_layout_parameters(*data);
  if (!layout) co_return make_reply("ERROR: " + layout.error());
  if (is_blank_qr_content(layout->qr_data_sol) || is_blank_qr_content(layout->qr_data_sag))
    co_return make_reply("ERROR: İki QR düzeninde iki kod da gerekli");
  auto label = build_two_qr_label_job(two_qr_label_texts(*layout));
  if (!label) co_return make_reply("ERROR: " + label.error());
  for (std::uint8_t b : {0x1B, 0x64, 0x03, 0x1D, 0x56, 0x01})
    label->push_back(b);
  const PrintTarget target = print_target(sanal_yazici, std::nullopt);
  PrintBuffers buffers{*label};
  auto sent = co_await transfer(ctx, target, std::move(buffers), Road::plain);
  if (!sent) co_return make_reply("ERROR: " + sent.error().message);
  co_return make_reply(*sent);
}

asio::awaitable<Yanit> actions::print_layout_with_qr(HostContext& ctx, const Mesaj& request) {
  auto settings = ctx.settings.read_current();
  if (!settings) co_return make_reply(settings.error());
  if (!request.data) co_return make_required_error_reply("Layout data");
  const std::string& data = *request.data;
  const std::optional<YaziciBilgi>& printer = settings->ayarlar.selected_printer;
  if (!printer) co_return make_no_printer_reply(data);

  const LayoutParameters layout = parse_label_layout(data);
  ctx.diagnostics.write(std::string("📄 Layout ile QR yazdırma: ") + layout.qr_data_sol + " | " + layout.qr_data_sag +
                        " -> " + printer->isim + "\n");
  const auto label = build_two_qr_label_job(two_qr_label_texts(layout));
  if (!label) co_return make_render_error_reply(label.error(), layout.qr_data_sol);

  const PrintTarget target = print_target(ctx.sanal_yazici, *printer);
  switch (target.kind) {
  case TargetKind::virtual_printer:
  case TargetKind::unselected:
  case TargetKind::network:
    break;
  case TargetKind::bluetooth:
    co_return co_await print_label_over_bluetooth(ctx, layout.qr_data_sol, layout.qr_data_sag, *label, target);
  case TargetKind::windows: {
    PrintBuffers buffers{*label};
    auto sent = co_await transfer(ctx, target, std::move(buffers), Road::plain);
    if (!sent)
      co_return make_reply(std::string("USB yazıcı hatası: ") + sent.error().message + " (yazıcı: " + printer->isim +
                               ")",
                           layout.qr_data_sol);
    co_return make_reply_with_echo(std::string("Layout ile QR kod başarıyla yazdırıldı: ") + layout.qr_data_sol +
                                       " | " + layout.qr_data_sag + " (USB yazıcı: " + printer->isim + ")",
                                   layout.qr_data_sol);
  }
  }
  co_return make_reply("Ağ yazıcısı bu host kipinde desteklenmiyor");
}

} // namespace lumbex
