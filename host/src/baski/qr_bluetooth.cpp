#include "baski/qr_bluetooth.hpp"

#include "baski/qr_print_request.hpp"
#include "device/bluetooth/write.hpp"
#include "messaging/yanit_builders.hpp"
#include "platform/std_streams.hpp"
#include "printer/commands/qr_commands.hpp"

#include <string>
#include <vector>

namespace lumbex {
namespace {

// After the QR text line: three feeds, then feed to the cutting position and cut.
constexpr std::uint8_t qr_trailer[] = {0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x41, 0x00};

constexpr std::string_view missing_device_id_text = "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.";

// Writes the buffers to the printer over the cached connection, which the caller's cache lock
// guards; the connect failure's reply, or the write's own outcome.
struct Written {
  std::optional<Yanit> connect_failure;
  std::optional<std::string> write_error;
};

asio::awaitable<Written> write_over_cache(BluetoothContext& bt, const AsyncLock& cache_lock, const std::string& id,
                                          std::vector<std::span<const std::uint8_t>> buffers, std::string_view echo) {
  auto acquired = co_await acquire_bluetooth_connection(bt, cache_lock, id, std::nullopt);
  if (!acquired)
    co_return Written{make_bluetooth_connect_error_reply(acquired.error().hata.mesaj, std::string(echo)), {}};
  auto written = co_await bluetooth::write_bluetooth_job(bt.clock, acquired->yazici(), std::move(buffers));
  acquired->lock.release();
  if (!written) co_return Written{{}, written.error().mesaj};
  co_return Written{};
}

} // namespace

asio::awaitable<Yanit> print_qr_over_bluetooth(BluetoothContext& bt, std::string_view data,
                                               const YaziciBilgi& printer) {
  const QrPrintRequest request = parse_qr_print_request(data);
  if (request.data.size() > max_qr_store_content) co_return make_reply(qr_data_too_long_text);
  platform::write_standard_error(std::string("🔵 Bluetooth yazıcıya QR kod gönderiliyor: ") + request.data + " -> " +
                                 printer.isim + "\n");

  AsyncLock cache_lock = co_await bt.cache.lock();
  if (!printer.bluetooth_kimligi || printer.bluetooth_kimligi->empty()) co_return make_reply(missing_device_id_text);

  const EscPosBaytlari block = build_qr_block(qr_content_bytes(request.data), request.model, request.size,
                                              request.error_correction, request.alignment);
  const EscPosBaytlari line = build_text_line(std::string("QR: ") + request.data + "\n", TextLineFlags{});
  std::vector<std::span<const std::uint8_t>> buffers;
  buffers.emplace_back(block);
  buffers.emplace_back(line);
  buffers.emplace_back(qr_trailer);
  Written written =
      co_await write_over_cache(bt, cache_lock, *printer.bluetooth_kimligi, std::move(buffers), request.data);
  if (written.connect_failure) co_return std::move(*written.connect_failure);
  if (written.write_error)
    co_return make_reply(std::string("Bluetooth QR yazdırma hatası: ") + *written.write_error, request.data);
  co_return make_reply_with_echo(std::string("QR kod başarıyla yazdırıldı: ") + request.data +
                                     " (Bluetooth yazıcı: " + printer.isim + ")",
                                 request.data);
}

asio::awaitable<Yanit> print_label_over_bluetooth(BluetoothContext& bt, const std::string& left_qr,
                                                  const std::string& right_qr, std::span<const std::uint8_t> label,
                                                  const YaziciBilgi& printer) {
  AsyncLock cache_lock = co_await bt.cache.lock();
  if (!printer.bluetooth_kimligi || printer.bluetooth_kimligi->empty()) co_return make_reply(missing_device_id_text);
  std::vector<std::span<const std::uint8_t>> buffers;
  buffers.push_back(label);
  Written written = co_await write_over_cache(bt, cache_lock, *printer.bluetooth_kimligi, std::move(buffers), left_qr);
  if (written.connect_failure) co_return std::move(*written.connect_failure);
  if (written.write_error)
    co_return make_reply(std::string("Bluetooth yazdırma hatası: ") + *written.write_error, left_qr);
  co_return make_reply_with_echo(std::string("Layout ile QR kod başarıyla yazdırıldı: ") + left_qr + " | " + right_qr +
                                     " (Bluetooth yazıcı: " + printer.isim + ")",
                                 left_qr);
}

} // namespace lumbex
