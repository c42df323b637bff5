#include "baski/print_layout_with_qr.hpp"

#include "ayarlar/lock.hpp"
#include "ayarlar/store.hpp"
#include "context/bluetooth_context.hpp"
#include "baski/layout_parameters.hpp"
#include "baski/qr_bluetooth.hpp"
#include "messaging/yanit_builders.hpp"
#include "platform/std_streams.hpp"
#include "printer/print_raw.hpp"

#include <string>

namespace lumbex {

asio::awaitable<Yanit> print_layout_with_qr(HostContext& ctx, std::optional<std::string> data) {
  auto settings = read_current_settings();
  if (!settings) co_return make_reply(settings.error());
  if (!data) co_return make_required_error_reply("Layout data");
  const std::optional<YaziciBilgi>& printer = settings->ayarlar.selected_printer;
  if (!printer) co_return make_no_printer_reply(*data);

  const LayoutParameters layout = parse_label_layout(*data);
  platform::write_standard_error(std::string("📄 Layout ile QR yazdırma: ") + layout.qr_data_sol + " | " +
                                 layout.qr_data_sag + " -> " + printer->isim + "\n");
  const auto label = build_two_qr_label_job(two_qr_label_texts(layout));
  if (!label) co_return make_render_error_reply(label.error(), layout.qr_data_sol);

  switch (printer->baglanti_turu) {
  case BaglantiTuru::Network:
    break;
  case BaglantiTuru::Bluetooth: {
    BluetoothContext bt = bluetooth_context(ctx);
    co_return co_await print_label_over_bluetooth(bt, layout.qr_data_sol, layout.qr_data_sag, *label, *printer);
  }
  case BaglantiTuru::USB: {
    if (auto printed = print_raw(ctx.spooler, printer->isim, *label); !printed)
      co_return make_reply(std::string("USB yazıcı hatası: ") + printed.error().display() +
                               " (yazıcı: " + printer->isim + ")",
                           layout.qr_data_sol);
    co_return make_reply_with_echo(std::string("Layout ile QR kod başarıyla yazdırıldı: ") + layout.qr_data_sol +
                                       " | " + layout.qr_data_sag + " (USB yazıcı: " + printer->isim + ")",
                                   layout.qr_data_sol);
  }
  }
  co_return make_reply("Ağ yazıcısı bu host kipinde desteklenmiyor");
}

} // namespace lumbex
