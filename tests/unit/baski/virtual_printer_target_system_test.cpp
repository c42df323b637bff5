// The print target's way to the virtual printer over the build's sockets: the bytes it takes
// whatever is selected, and its failures in its own words.
#include "baski/print_target.hpp"
#include "print_target_runs.hpp"
#include "support/loopback_listener.hpp"
#include "virtual_printer/send.hpp"

#include <gtest/gtest.h>

#include <future>

namespace {

// The program's own link: the bytes go over the build's sockets to a loopback listener.
lumbex::TcpVirtualPrinterLink tcp_link;

using lumbex::BaglantiTuru;
using lumbex::BaskiHatasi;
using lumbex::TransferFailure;
using lumbex::YaziciBilgi;
using lumbex::testing::printer;
using lumbex::testing::send;
using lumbex::testing::TestPlatform;
using lumbex::testing::transfer;
using Outcome = std::expected<void, BaskiHatasi>;

TEST(PrintTargetRouting, VirtualPrinterTakesTheBytesWhateverIsSelected) {
  for (const auto& selected : {std::optional<YaziciBilgi>{}, std::optional(printer("Ağ", BaglantiTuru::Network)),
                               std::optional(printer("POS", BaglantiTuru::USB))}) {
    std::promise<std::string> received;
    TestPlatform platform;
    platform.virtual_printer_link = &tcp_link;
    {
      lumbex::testing::LoopbackListener listener(
          [&](asio::ip::tcp::socket& s) { received.set_value(lumbex::testing::read_all(s)); });
      EXPECT_EQ(send(platform, selected, lumbex::SanalYazici{listener.endpoint()}), Outcome{});
    }
    EXPECT_EQ(received.get_future().get(), std::string("\x1B\x40\x0A"));
    EXPECT_TRUE(platform.spooler.calls.empty());
  }
}

TEST(PrintTargetRouting, VirtualPrinterFailuresKeepTheirTextAndPhase) {
  TestPlatform platform;
  platform.virtual_printer_link = &tcp_link;
  const Outcome refused = send(platform, std::nullopt, lumbex::SanalYazici{lumbex::testing::closed_loopback_port()});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kod, "BASKI_BASLAMADI");
  EXPECT_FALSE(refused.error().belirsiz);
  EXPECT_TRUE(refused.error().mesaj.starts_with("Sanal yazıcıya bağlanılamadı: "));
}

TEST(PlainTextTransfer, TheVirtualPrinterReportsInItsOwnWords) {
  std::promise<std::string> received;
  asio::io_context io;
  TestPlatform platform;
  platform.virtual_printer_link = &tcp_link;
  lumbex::Transfer sent;
  {
    lumbex::testing::LoopbackListener listener(
        [&](asio::ip::tcp::socket& s) { received.set_value(lumbex::testing::read_all(s)); });
    sent = transfer(io, platform, std::nullopt, lumbex::SanalYazici{listener.endpoint()});
  }
  EXPECT_EQ(sent, lumbex::Transfer("Sanal yazıcıya gönderildi: 3 bayt (fiziksel baskı doğrulanmadı)"));
  EXPECT_EQ(received.get_future().get(), std::string("\x1B\x40\x0A"));

  const lumbex::Transfer refused =
      transfer(io, platform, std::nullopt, lumbex::SanalYazici{lumbex::testing::closed_loopback_port()});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().step, TransferFailure::Step::connect);
  EXPECT_TRUE(refused.error().message.starts_with("Sanal yazıcıya bağlanılamadı: ")) << refused.error().message;
}

} // namespace
