#include "baski/sonuc.hpp"

namespace lumbex {

namespace {

BaskiHatasi hata(std::string_view kod, std::string_view mesaj, bool belirsiz) {
  return BaskiHatasi{std::string(kod), std::string(mesaj), belirsiz};
}

std::string ekli(std::string_view onek, std::string_view hata_metni) {
  std::string metin(onek);
  metin.append(hata_metni);
  return metin;
}

} // namespace

BaskiHatasi new_print_error(std::string_view kod, std::string_view mesaj) {
  return hata(kod, mesaj, false);
}

BaskiHatasi gecersiz_istek(std::string_view mesaj) {
  return hata(baski_kodu::GECERSIZ_ISTEK, mesaj, false);
}

BaskiHatasi ayar_okunamadi(std::string_view mesaj) {
  return hata(baski_kodu::AYAR_OKUNAMADI, mesaj, false);
}

BaskiHatasi yazici_degisti() {
  return hata(baski_kodu::YAZICI_DEGISTI, "Seçili yazıcı değişti; ayarları yenileyin. Baskı gönderilmedi.", false);
}

BaskiHatasi ayni_kimlik() {
  return hata(baski_kodu::AYNI_KIMLIK, "Aynı iş kimliği farklı içerikle geldi.", false);
}

BaskiHatasi yazici_secilmedi() {
  return hata(baski_kodu::YAZICI_SECILMEDI, "Termal yazıcı seçilmedi.", false);
}

BaskiHatasi bluetooth_kimligi_eksik() {
  return hata(baski_kodu::YAZICI_SECILMEDI, "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.", false);
}

BaskiHatasi desteklenmeyen_baglanti() {
  return hata(baski_kodu::DESTEKLENMEYEN_BAGLANTI, "Ağ yazıcısı bu sürümde desteklenmiyor.", false);
}

BaskiHatasi yazici_bulunamadi() {
  return hata(baski_kodu::YAZICI_BULUNAMADI, "Seçili yazıcı Windows'ta bulunamadı; yazıcıyı yeniden seçin.", false);
}

BaskiHatasi yazici_bagli_degil() {
  return hata(baski_kodu::YAZICI_BAGLI_DEGIL, "Yazıcı bağlı değil (USB kablosu veya güç). Baskı gönderilmedi.", false);
}

BaskiHatasi baski_baslamadi(std::string_view mesaj) {
  return hata(baski_kodu::BASKI_BASLAMADI, mesaj, false);
}

BaskiHatasi bluetooth_baglanamadi(std::string_view hata_metni) {
  return hata(baski_kodu::BASKI_BASLAMADI, ekli("Bluetooth yazıcıya bağlanılamadı: ", hata_metni), false);
}

BaskiHatasi bluetooth_yanit_vermedi() {
  return hata(baski_kodu::BASKI_BASLAMADI,
              "Bluetooth yazıcı yanıt vermedi. Yazıcının açık olduğunu ve Bluetooth iznini kontrol edin.", false);
}

BaskiHatasi sonuc_belirsiz(std::string_view mesaj) {
  return hata(baski_kodu::SONUC_BELIRSIZ, mesaj, true);
}

BaskiHatasi escpos_aktarimi_tamamlanamadi(std::string_view hata_metni) {
  return hata(baski_kodu::SONUC_BELIRSIZ, ekli("ESC/POS aktarımı tamamlanamadı: ", hata_metni), true);
}

BaskiHatasi bluetooth_aktarimi_yarida_kaldi(std::string_view hata_metni) {
  return hata(baski_kodu::SONUC_BELIRSIZ, ekli("Bluetooth aktarımı yarıda kaldı: ", hata_metni), true);
}

} // namespace lumbex
