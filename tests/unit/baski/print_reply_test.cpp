/*
 * Checks that build_print_reply turns a print outcome into a single-line JSON reply. Success gives
 * ok true with veri.durum naming the BaskiDurumu value. Failure gives belirsiz, hata, kod and ok,
 * in alphabetical key order, with the message text escaped as a JSON string.
 */
#include "baski/print_reply.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

// A failure built from ayni_kimlik reports belirsiz false, while sonuc_belirsiz reports true.
TEST(BuildPrintReply, SuccessAndFailureForms) {
  EXPECT_EQ(build_print_reply(PrintOutcome(BaskiDurumu::aktarildi)), R"({"ok":true,"veri":{"durum":"aktarildi"}})");
  EXPECT_EQ(build_print_reply(PrintOutcome(BaskiDurumu::zaten_alindi)),
            R"({"ok":true,"veri":{"durum":"zaten_alindi"}})");
  EXPECT_EQ(build_print_reply(PrintOutcome(std::unexpected(ayni_kimlik()))),
            R"({"belirsiz":false,"hata":"Aynı iş kimliği farklı içerikle geldi.","kod":"AYNI_KIMLIK","ok":false})");
  EXPECT_EQ(build_print_reply(sonuc_belirsiz("Bağlantı koptu; sonuç belirsiz.")),
            R"({"belirsiz":true,"hata":"Bağlantı koptu; sonuç belirsiz.","kod":"SONUC_BELIRSIZ","ok":false})");
}

} // namespace
} // namespace lumbex

namespace lumbex {
namespace {

TEST(BuildPrintReply, MessagesAreEscapedAsJsonStrings) {
  EXPECT_EQ(build_print_reply(baski_baslamadi("Yazıcı \"X\" yok\\\nsatır\t\x01\x1f")),
            "{\"belirsiz\":false,\"hata\":\"Yazıcı \\\"X\\\" yok\\\\\\nsatır\\t\\u0001\\u001f\","
            "\"kod\":\"BASKI_BASLAMADI\",\"ok\":false}");
  EXPECT_EQ(build_print_reply(sonuc_belirsiz("\b\f\r")),
            R"({"belirsiz":true,"hata":"\b\f\r","kod":"SONUC_BELIRSIZ","ok":false})");
}

} // namespace
} // namespace lumbex
