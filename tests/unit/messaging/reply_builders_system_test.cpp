// The reply builders: their texts and echoes, and the time stamp each reply takes from the wall
// clock.
#include "messaging/yanit.hpp"
#include "messaging/yanit_builders.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace lumbex {
namespace {

TEST(ReplyBuilders, TextsEchoesAndTimeStamps) {
  // The two readings bracket every builder call, so each reply's stamp must fall between them,
  // inclusive, as the loop below checks for all six replies.
  const auto before = unix_timestamp_now();
  const Yanit required = make_required_error_reply("QR data");
  const Yanit render = make_render_error_reply("bozuk", "d");
  // Only the text of this reply is checked; its echo is left unasserted.
  const Yanit no_printer = make_no_printer_reply(std::nullopt);
  const Yanit bluetooth = make_bluetooth_connect_error_reply("zaman aşımı", "e");
  // An empty second argument still sets an echo, the empty string, while the one-argument form
  // below leaves the echo unset.
  const Yanit echoed = make_reply("t", "");
  const Yanit plain = make_reply("düz");
  const auto after = unix_timestamp_now();

  EXPECT_EQ(required.result, "Error: QR data is required");
  EXPECT_EQ(required.echo, std::nullopt);
  EXPECT_EQ(render.result, "Layout render hatası: bozuk");
  EXPECT_EQ(render.echo, "d");
  EXPECT_EQ(no_printer.result, "Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin.");
  EXPECT_EQ(bluetooth.result, "Bluetooth yazıcıya bağlanılamadı: zaman aşımı");
  EXPECT_EQ(bluetooth.echo, "e");
  EXPECT_EQ(echoed.result, "t");
  EXPECT_EQ(echoed.echo, "");
  EXPECT_EQ(plain.result, "düz");
  EXPECT_EQ(plain.echo, std::nullopt);
  // None of the builders fills system or _messageId; every reply leaves both unset.
  for (const Yanit* reply : {&required, &render, &no_printer, &bluetooth, &echoed, &plain}) {
    EXPECT_GE(reply->timestamp, before);
    EXPECT_LE(reply->timestamp, after);
    EXPECT_EQ(reply->system, std::nullopt);
    EXPECT_EQ(reply->_messageId, std::nullopt);
  }
}

} // namespace
} // namespace lumbex
