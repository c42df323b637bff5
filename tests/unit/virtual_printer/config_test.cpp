// The printer record the virtual printer stands in as.
#include "virtual_printer/config.hpp"
#include "virtual_printer/socket_address.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

TEST(VirtualPrinterRecord, FieldsOfTheTarget) {
  const SanalYazici target{*parse_socket_address("127.0.0.1:9100")};
  const YaziciBilgi expected{"Sanal ESC/POS (384 nokta)", "Marnidex / TCP",      "127.0.0.1:9100", true,
                             "Sanal test hedefi",         BaglantiTuru::Network, std::nullopt};
  EXPECT_EQ(virtual_printer_record(target), expected);
}

} // namespace
} // namespace lumbex
