#include "baski/qr_bluetooth.hpp"

#include "baski/print_target.hpp"
#include "baski/qr_print_request.hpp"
#include "messaging/yanit_builders.hpp"
#include "printer/commands/qr_commands.hpp"
#include "printer/commands/raster_commands.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumbex {
namespace {

// After the QR text line: three line feeds, then a full cut at the cutter.
constexpr auto qr_trailer = [] {
  std::array<std::uint8_t, 3 + full_cut_at_cutter.size()> bytes{0x0A, 0x0A, 0x0A};
  std::ranges::copy(full_cut_at_cutter, bytes.begin() + 3);
  return bytes;
}();

constexpr std::string_view missing_device_id_text = "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.";

// The reply to a failed transfer: the missing device id, the connect failure with `echo`, or
// the write failure's text after `write_failed` with `echo`. (The QR prints' road sets no limit on
// the connect, so it never fails with no_answer.)
Yanit failure_reply(const TransferFailure& failure, std::string_view write_failed, const std::string& echo) {
  switch (failure.step) {
  case TransferFailure::Step::device_id:
    return make_reply(std::string(missing_device_id_text));
  case TransferFailure::Step::connect:
  case TransferFailure::Step::no_answer:
    return make_bluetooth_connect_error_reply(failure.message, echo);
  case TransferFailure::Step::write:
    break;
  }
  return make_reply(std::string(write_failed) + failure.message, echo);
}

} // namespace

asio::awaitable<Yanit> print_qr_over_bluetooth(HostContext& ctx, std::string_view data, const PrintTarget& target) {
  const YaziciBilgi& printer = *target.selected;
  const QrPrintRequest request = parse_qr_print_request(data);
  if (request.data.size() > max_qr_store_content) co_return make_reply(std::string(qr_data_too_long_text));
  ctx.diagnostics.write(std::string("🔵 Bluetooth yazıcıya QR kod gönderiliyor: ") + request.data + " -> " +
                        printer.isim + "\n");

  const EscPosBytes block = build_qr_block(qr_content_bytes(request.data), request.model, request.size,
                                           request.error_correction, request.alignment);
  const EscPosBytes line = build_text_line(std::string("QR: ") + request.data + "\n", TextLineFlags{});
  PrintBuffers buffers{block, line, qr_trailer};
  auto sent = co_await transfer(ctx, target, std::move(buffers), Road::qr_print);
  if (!sent) co_return failure_reply(sent.error(), "Bluetooth QR yazdırma hatası: ", request.data);
  co_return make_reply(std::string("QR kod başarıyla yazdırıldı: ") + request.data +
                           " (Bluetooth yazıcı: " + printer.isim + ")",
                       request.data);
}

asio::awaitable<Yanit> print_label_over_bluetooth(HostContext& ctx, const std::string& left_qr,
                                                  const std::string& right_qr, std::span<const std::uint8_t> label,
                                                  const PrintTarget& target) {
  const YaziciBilgi& printer = *target.selected;
  PrintBuffers buffers{label};
  auto sent = co_await transfer(ctx, target, std::move(buffers), Road::qr_print);
  if (!sent) co_return failure_reply(sent.error(), "Bluetooth yazdırma hatası: ", left_qr);
  co_return make_reply(std::string("Layout ile QR kod başarıyla yazdırıldı: ") + left_qr + " | " + right_qr +
                           " (Bluetooth yazıcı: " + printer.isim + ")",
                       left_qr);
}

} // namespace lumbex
