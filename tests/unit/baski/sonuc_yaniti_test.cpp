#include "baski/sonuc.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

TEST(BuildPrintReply, SuccessAndFailureForms) {
  EXPECT_EQ(build_print_reply(BaskiSonucu(BaskiDurumu::aktarildi)), R"({"ok":true,"veri":{"durum":"aktarildi"}})");
  EXPECT_EQ(build_print_reply(BaskiSonucu(BaskiDurumu::zaten_alindi)),
            R"({"ok":true,"veri":{"durum":"zaten_alindi"}})");
  EXPECT_EQ(build_print_reply(BaskiSonucu(std::unexpected(ayni_kimlik()))),
            R"({"belirsiz":false,"hata":"Aynı iş kimliği farklı içerikle geldi.","kod":"AYNI_KIMLIK","ok":false})");
  EXPECT_EQ(build_print_reply(sonuc_belirsiz("Bağlantı koptu; sonuç belirsiz.")),
            R"({"belirsiz":true,"hata":"Bağlantı koptu; sonuç belirsiz.","kod":"SONUC_BELIRSIZ","ok":false})");
}

} // namespace
} // namespace lumbex
