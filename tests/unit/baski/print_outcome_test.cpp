// The print failures' codes, messages and uncertainty flag.
#include "baski/print_outcome.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

// Each helper builds its message by appending its argument to a fixed prefix; for example "x"
// becomes "Bluetooth aktarımı yarıda kaldı: x". Here only the SONUC_BELIRSIZ helpers set the flag,
// and the missing-ID failure is checked by its code alone.
TEST(BaskiHatasi, OnlyUncertainCodesCarryTheFlag) {
  EXPECT_EQ(escpos_transfer_incomplete("Erişim engellendi."),
            (BaskiHatasi{"SONUC_BELIRSIZ", "ESC/POS aktarımı tamamlanamadı: Erişim engellendi.", true}));
  EXPECT_EQ(bluetooth_transfer_broken("x"),
            (BaskiHatasi{"SONUC_BELIRSIZ", "Bluetooth aktarımı yarıda kaldı: x", true}));
  EXPECT_EQ(bluetooth_connect_failed("zaman aşımı"),
            (BaskiHatasi{"BASKI_BASLAMADI", "Bluetooth yazıcıya bağlanılamadı: zaman aşımı", false}));
  EXPECT_EQ(bluetooth_id_missing().kod, "YAZICI_SECILMEDI");
}

} // namespace
} // namespace lumbex
