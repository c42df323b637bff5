#include "baski/print_outcome.hpp"

namespace lumbex {

namespace {

BaskiHatasi failure(std::string_view kod, std::string_view mesaj, bool belirsiz) {
  return BaskiHatasi{std::string(kod), std::string(mesaj), belirsiz};
}

std::string with_prefix(std::string_view prefix, std::string_view message) {
  std::string text(prefix);
  text.append(message);
  return text;
}

} // namespace

BaskiHatasi gecersiz_istek(std::string_view mesaj) {
  return failure(result_code::GECERSIZ_ISTEK, mesaj, false);
}

BaskiHatasi ayar_okunamadi(std::string_view mesaj) {
  return failure(result_code::AYAR_OKUNAMADI, mesaj, false);
}

BaskiHatasi yazici_degisti() {
  return failure(result_code::YAZICI_DEGISTI, "Seçili yazıcı değişti; ayarları yenileyin. Baskı gönderilmedi.", false);
}

BaskiHatasi ayni_kimlik() {
  return failure(result_code::AYNI_KIMLIK, "Aynı iş kimliği farklı içerikle geldi.", false);
}

BaskiHatasi yazici_secilmedi() {
  return failure(result_code::YAZICI_SECILMEDI, "Termal yazıcı seçilmedi.", false);
}

BaskiHatasi bluetooth_id_missing() {
  return failure(result_code::YAZICI_SECILMEDI, "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.", false);
}

BaskiHatasi desteklenmeyen_baglanti() {
  return failure(result_code::DESTEKLENMEYEN_BAGLANTI, "Ağ yazıcısı bu sürümde desteklenmiyor.", false);
}

BaskiHatasi yazici_bulunamadi() {
  return failure(result_code::YAZICI_BULUNAMADI, "Seçili yazıcı Windows'ta bulunamadı; yazıcıyı yeniden seçin.", false);
}

BaskiHatasi yazici_bagli_degil() {
  return failure(result_code::YAZICI_BAGLI_DEGIL, "Yazıcı bağlı değil (USB kablosu veya güç). Baskı gönderilmedi.",
                 false);
}

BaskiHatasi baski_baslamadi(std::string_view mesaj) {
  return failure(result_code::BASKI_BASLAMADI, mesaj, false);
}

BaskiHatasi bluetooth_connect_failed(std::string_view message) {
  return failure(result_code::BASKI_BASLAMADI, with_prefix("Bluetooth yazıcıya bağlanılamadı: ", message), false);
}

BaskiHatasi bluetooth_no_answer() {
  return failure(result_code::BASKI_BASLAMADI,
                 "Bluetooth yazıcı yanıt vermedi. Yazıcının açık olduğunu ve Bluetooth iznini kontrol edin.", false);
}

BaskiHatasi sonuc_belirsiz(std::string_view mesaj) {
  return failure(result_code::SONUC_BELIRSIZ, mesaj, true);
}

BaskiHatasi escpos_transfer_incomplete(std::string_view message) {
  return failure(result_code::SONUC_BELIRSIZ, with_prefix("ESC/POS aktarımı tamamlanamadı: ", message), true);
}

BaskiHatasi bluetooth_transfer_broken(std::string_view message) {
  return failure(result_code::SONUC_BELIRSIZ, with_prefix("Bluetooth aktarımı yarıda kaldı: ", message), true);
}

} // namespace lumbex
