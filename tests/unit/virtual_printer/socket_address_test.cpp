// The virtual printer's address: which texts are socket addresses, how they are shown, and
// which of them are loopback targets.
#include "virtual_printer/socket_address.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

TEST(VirtualPrinterAddress, ParsedTextAndLoopbackRule) {
  // Each case gives the input text, the canonical text expected back (or nullptr when parsing must
  // fail), and the loopback verdict, which is checked only for parsed addresses.
  struct Case {
    const char* text;
    const char* shown; // nullptr: not a socket address
    bool loopback;
  };
  const Case cases[] = {
      {"127.0.0.1:9100", "127.0.0.1:9100", true},
      {"127.0.0.2:9100", "127.0.0.2:9100", true},
      {"127.255.0.9:1", "127.255.0.9:1", true},
      {"127.0.0.1:09100", "127.0.0.1:9100", true},
      {"[::1]:9100", "[::1]:9100", true},
      {"[::1%3]:9100", "[::1%3]:9100", true},
      {"[0:0:0:0:0:0:0:1]:65535", "[::1]:65535", true},
      {"127.0.0.1:0", "127.0.0.1:0", false},
      {"0.0.0.0:9100", "0.0.0.0:9100", false},
      {"192.168.1.5:9100", "192.168.1.5:9100", false},
      {"[::]:9100", "[::]:9100", false},
      {"[::ffff:127.0.0.1]:9100", "[::ffff:127.0.0.1]:9100", false},
      {"[fe80::1%2]:80", "[fe80::1%2]:80", false},
      {"localhost:9100", nullptr, false},
      {"127.0.0.1", nullptr, false},
      {"", nullptr, false},
      {":9100", nullptr, false},
      {" 127.0.0.1:9100", nullptr, false},
      {"127.0.0.1:9100 ", nullptr, false},
      {"127.0.0.1:65536", nullptr, false},
      {"127.0.0.1:-1", nullptr, false},
      {"127.0.0.1:+80", nullptr, false},
      {"127.000.0.1:80", nullptr, false},
      {"127.0.0.256:80", nullptr, false},
      {"127.0.0:80", nullptr, false},
      {"127.0.0.1.5:80", nullptr, false},
      {"::1:9100", nullptr, false},
      {"[::1]", nullptr, false},
      {"[127.0.0.1]:80", nullptr, false},
      {"[::1%lo]:80", nullptr, false},
      {"[::1]:", nullptr, false},
  };
  for (const Case& c : cases) {
    // Labels every failure with the input text, because all cases share one test.
    SCOPED_TRACE(c.text);
    const auto address = parse_socket_address(c.text);
    if (c.shown == nullptr) {
      EXPECT_FALSE(address.has_value());
      continue;
    }
    // ASSERT ends the test here, so the dereferences below never touch an empty optional.
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(socket_address_text(*address), c.shown);
    EXPECT_EQ(is_loopback_target(*address), c.loopback);
  }
}

} // namespace
} // namespace lumbex
