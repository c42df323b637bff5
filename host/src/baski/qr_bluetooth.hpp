#pragma once
#include "baski/print_target.hpp"
#include "context/host_context.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumbex {

// print_qr to the Bluetooth LE printer `target`: the QR block, the line "QR: {data}" and a feed
// with cut, sent on the QR prints' road. Answers with a plain message text; QR content over
// max_qr_store_content bytes is answered "QR verisi çok uzun." before any diagnostic line or byte.
asio::awaitable<Yanit> print_qr_over_bluetooth(HostContext& ctx, std::string_view data, const PrintTarget& target);

// print_layout_with_qr to the Bluetooth LE printer `target`: the rendered label bytes sent as
// they are, as for print_qr_over_bluetooth.
asio::awaitable<Yanit> print_label_over_bluetooth(HostContext& ctx, const std::string& left_qr,
                                                  const std::string& right_qr, std::span<const std::uint8_t> label,
                                                  const PrintTarget& target);

} // namespace lumbex
