#include "printer/list_bluetooth_printers.hpp"
#include "support/bluetooth_fixture.hpp"
#include "support/test_platform.hpp"

namespace lumbex::testing {
namespace {

class ListReplyTest : public BluetoothTest {
protected:
  Yanit reply() {
    HostContext host = unused.context(ctx.get_executor(), clock, stack, unused.bluetooth_cache);
    return run(reply_list_bluetooth_printers(host));
  }
  TestPlatform unused; // the platform objects a scan does not touch
};

TEST_F(ListReplyTest, OnePrinterAsAPrettyArray) {
  add_device(kPrinterId, "BTYaz P58");
  Yanit y = reply();
  EXPECT_EQ(y.result, "[\n"
                      "  {\n"
                      "    \"isim\": \"BTYaz P58\",\n"
                      "    \"surucu_adi\": \"Bluetooth\",\n"
                      "    \"port_adi\": null,\n"
                      "    \"varsayilan_mi\": false,\n"
                      "    \"durum\": \"Available\",\n"
                      "    \"baglanti_turu\": \"Bluetooth\",\n"
                      "    \"bluetooth_kimligi\": \"66:55:44:33:22:11\"\n"
                      "  }\n"
                      "]");
  EXPECT_EQ(y.echo, std::nullopt);
  EXPECT_EQ(y.system, std::nullopt);
  EXPECT_EQ(y._messageId, std::nullopt);
}

TEST_F(ListReplyTest, NoAdapterAnswersAnEmptyArray) {
  stack.adapter_count = 0;
  EXPECT_EQ(reply().result, "[]");
  EXPECT_EQ(elapsed(), 0s);
}

TEST_F(ListReplyTest, NoPrinterNearAnswersAnEmptyArrayAfterTheWindow) {
  add_device(kPrinterId, "Kulaklık");
  EXPECT_EQ(reply().result, "[]");
  EXPECT_EQ(elapsed(), 5100ms);
}

} // namespace
} // namespace lumbex::testing
