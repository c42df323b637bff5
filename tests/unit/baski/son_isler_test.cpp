#include "baski/son_isler.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

IcerikOzeti ozet(std::uint8_t ilk) {
  IcerikOzeti o{};
  o[0] = ilk;
  return o;
}

TEST(SonIsler, SameDigestIsKnownOtherDigestIsRefusedAndFirstContentStays) {
  SonIsler kayit;
  EXPECT_EQ(register_recent_job(kayit, "is-1", ozet(1)), KayitDurumu::yeni);
  EXPECT_EQ(register_recent_job(kayit, "is-1", ozet(1)), KayitDurumu::bilinen);

  auto degisik = ozet(1);
  degisik[31] = 7;
  const auto ret = register_recent_job(kayit, "is-1", degisik);
  ASSERT_FALSE(ret.has_value());
  EXPECT_EQ(ret.error(), (BaskiHatasi{"AYNI_KIMLIK", "Aynı iş kimliği farklı içerikle geldi.", false}));

  EXPECT_EQ(register_recent_job(kayit, "is-1", ozet(1)), KayitDurumu::bilinen);
  EXPECT_EQ(kayit.kayitlar().size(), 1u);
}

TEST(SonIsler, IdentifiersAreComparedByteForByte) {
  SonIsler kayit;
  EXPECT_EQ(register_recent_job(kayit, "Is-1", ozet(1)), KayitDurumu::yeni);
  EXPECT_EQ(register_recent_job(kayit, "is-1", ozet(2)), KayitDurumu::yeni);
  EXPECT_EQ(kayit.kayitlar().size(), 2u);
}

TEST(SonIsler, The201stIdentifierEvictsTheOldest) {
  SonIsler kayit;
  EXPECT_EQ(register_recent_job(kayit, "ilk", ozet(9)), KayitDurumu::yeni);
  for (int i = 0; i < 199; ++i) {
    EXPECT_EQ(register_recent_job(kayit, "is-" + std::to_string(i), ozet(0)), KayitDurumu::yeni);
  }
  EXPECT_EQ(register_recent_job(kayit, "ilk", ozet(9)), KayitDurumu::bilinen);
  EXPECT_EQ(register_recent_job(kayit, "is-199", ozet(0)), KayitDurumu::yeni);
  EXPECT_EQ(kayit.kayitlar().size(), 200u);
  EXPECT_EQ(kayit.kayitlar().front().kimlik, "is-0");
  EXPECT_EQ(register_recent_job(kayit, "ilk", ozet(3)), KayitDurumu::yeni);
}

TEST(SonIsler, ForgetRemovesOnlyThatIdentifierAndKeepsTheOrder) {
  SonIsler kayit;
  for (const char* kimlik : {"a", "b", "c"})
    ASSERT_TRUE(register_recent_job(kayit, kimlik, ozet(0)));
  forget_recent_job(kayit, "b");
  forget_recent_job(kayit, "yok");
  ASSERT_EQ(kayit.kayitlar().size(), 2u);
  EXPECT_EQ(kayit.kayitlar()[0].kimlik, "a");
  EXPECT_EQ(kayit.kayitlar()[1].kimlik, "c");
  EXPECT_EQ(register_recent_job(kayit, "b", ozet(5)), KayitDurumu::yeni);
}

TEST(SonIsler, ProcessWideRegistryRemembersAcrossCalls) {
  EXPECT_EQ(register_recent_job("genel-is", ozet(4)), KayitDurumu::yeni);
  EXPECT_EQ(register_recent_job("genel-is", ozet(4)), KayitDurumu::bilinen);
  forget_recent_job("genel-is");
  EXPECT_EQ(register_recent_job("genel-is", ozet(5)), KayitDurumu::yeni);
  forget_recent_job("genel-is");
}

TEST(BaskiHatasi, OnlyUncertainCodesCarryTheFlag) {
  EXPECT_EQ(escpos_transfer_incomplete("Erişim engellendi."),
            (BaskiHatasi{"SONUC_BELIRSIZ", "ESC/POS aktarımı tamamlanamadı: Erişim engellendi.", true}));
  EXPECT_EQ(bluetooth_transfer_broken("x"),
            (BaskiHatasi{"SONUC_BELIRSIZ", "Bluetooth aktarımı yarıda kaldı: x", true}));
  EXPECT_EQ(bluetooth_connect_failed("zaman aşımı"),
            (BaskiHatasi{"BASKI_BASLAMADI", "Bluetooth yazıcıya bağlanılamadı: zaman aşımı", false}));
  EXPECT_EQ(new_print_error("YAZICI_BULUNAMADI", "m"), (BaskiHatasi{"YAZICI_BULUNAMADI", "m", false}));
  EXPECT_EQ(bluetooth_id_missing().kod, "YAZICI_SECILMEDI");
}

} // namespace
} // namespace lumbex
