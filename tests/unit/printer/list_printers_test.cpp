// The list_printers reply made from the outcome of the Windows printer listing.
#include "printer/list_printers.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <string>
#include <vector>

namespace lumbex {
namespace {

TEST(ListPrinters, ReplyFromTheListing) {
  EXPECT_EQ(reply_from_printer_list(std::vector<YaziciBilgi>{}).result, "[]");
  const Yanit failed = reply_from_printer_list(std::unexpected(std::string("Geçersiz yazıcı sayısı")));
  EXPECT_EQ(failed.result, "Windows yazıcıları alınamadı: Geçersiz yazıcı sayısı");
  EXPECT_EQ(failed.echo, std::nullopt);
  const YaziciBilgi printer{"Zebra", "ZDesigner", "USB001", true, "Hazır", BaglantiTuru::USB, std::nullopt};
  EXPECT_EQ(reply_from_printer_list(std::vector<YaziciBilgi>{printer}).result,
            "[\n  {\n    \"isim\": \"Zebra\",\n    \"surucu_adi\": \"ZDesigner\",\n    \"port_adi\": \"USB001\",\n"
            "    \"varsayilan_mi\": true,\n    \"durum\": \"Hazır\",\n    \"baglanti_turu\": \"USB\",\n"
            "    \"bluetooth_kimligi\": null\n  }\n]");
}

} // namespace
} // namespace lumbex
