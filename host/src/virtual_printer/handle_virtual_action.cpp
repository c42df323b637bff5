#include "virtual_printer/handle_virtual_action.hpp"

#include "ayarlar/store.hpp"
#include "baski/layout_parameters.hpp"
#include "baski/qr_print_request.hpp"
#include "messaging/yanit_builders.hpp"
#include "printer/commands/qr_commands.hpp"
#include "text/utf.hpp"
#include "virtual_printer/config.hpp"
#include "virtual_printer/send.hpp"

#include <algorithm>
#include <expected>

namespace lumbex {
namespace {

using Outcome = std::expected<std::string, std::string>;

// True when the text is empty or holds only Unicode white space.
bool is_blank(std::string_view text) {
  const std::u32string chars = utf8_to_utf32(text);
  return std::all_of(chars.begin(), chars.end(), [](char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
  });
}

asio::awaitable<Outcome> send(const SanalYazici& sanal, const EscPosBaytlari& bytes) {
  auto sent = co_await send_to_virtual_printer(sanal.address, bytes);
  if (!sent) co_return std::unexpected(std::move(sent).error().mesaj);
  co_return std::move(*sent);
}

asio::awaitable<Outcome> print_qr(const SanalYazici& sanal, const std::optional<std::string>& data) {
  if (!data) co_return std::unexpected(std::string("QR verisi eksik"));
  const QrPrintRequest request = parse_qr_print_request(*data);
  if (is_blank(request.data)) co_return std::unexpected(std::string("QR verisi boş"));
  if (request.data.size() > max_qr_store_content) co_return std::unexpected(std::string(qr_data_too_long_text));
  co_return co_await send(sanal, build_qr_print_job(qr_content_bytes(request.data), request.size, request.alignment));
}

asio::awaitable<Outcome> print_layout_with_qr(const SanalYazici& sanal, const std::optional<std::string>& data) {
  if (!data) co_return std::unexpected(std::string("Etiket verisi eksik"));
  auto layout = deserialize_layout_parameters(*data);
  if (!layout) co_return std::unexpected(std::move(layout).error());
  if (is_blank(layout->qr_data_sol) || is_blank(layout->qr_data_sag))
    co_return std::unexpected(std::string("İki QR düzeninde iki kod da gerekli"));
  auto label = build_two_qr_label_job(two_qr_label_texts(*layout));
  if (!label) co_return std::unexpected(std::move(label).error());
  for (std::uint8_t b : {0x1B, 0x64, 0x03, 0x1D, 0x56, 0x01})
    label->push_back(b);
  co_return co_await send(sanal, *label);
}

} // namespace

asio::awaitable<std::optional<Yanit>> handle_virtual_action(HostContext&, const SanalYazici& sanal,
                                                            const Mesaj& request) {
  const std::string& action = request.action;
  Outcome outcome;
  if (action == "config") {
    if (request.data && request.data != "show" && request.data != "reload") co_return std::nullopt;
    outcome = serialize_ayarlar_compact(load_settings_or_default());
  } else if (action == "print_qr") {
    outcome = co_await print_qr(sanal, request.data);
  } else if (action == "print_layout_with_qr") {
    outcome = co_await print_layout_with_qr(sanal, request.data);
  } else if (action == "list_printers" || action == "list_all_printers") {
    outcome = serialize_yazici_bilgi_list_compact({virtual_printer_record(sanal)});
  } else if (action == "list_bluetooth_printers") {
    outcome = std::string("[]");
  } else {
    co_return std::nullopt;
  }
  if (!outcome) co_return make_reply("ERROR: " + outcome.error());
  co_return make_reply(*outcome);
}

} // namespace lumbex
