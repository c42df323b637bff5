#pragma once
#include <expected>
#include <string>
#include <string_view>

namespace lumbex {

// The fixed result codes of the job-based print actions.
namespace result_code {
inline constexpr std::string_view GECERSIZ_ISTEK = "GECERSIZ_ISTEK";
inline constexpr std::string_view AYAR_OKUNAMADI = "AYAR_OKUNAMADI";
inline constexpr std::string_view YAZICI_DEGISTI = "YAZICI_DEGISTI";
inline constexpr std::string_view AYNI_KIMLIK = "AYNI_KIMLIK";
inline constexpr std::string_view YAZICI_SECILMEDI = "YAZICI_SECILMEDI";
inline constexpr std::string_view DESTEKLENMEYEN_BAGLANTI = "DESTEKLENMEYEN_BAGLANTI";
inline constexpr std::string_view YAZICI_BULUNAMADI = "YAZICI_BULUNAMADI";
inline constexpr std::string_view YAZICI_BAGLI_DEGIL = "YAZICI_BAGLI_DEGIL";
inline constexpr std::string_view BASKI_BASLAMADI = "BASKI_BASLAMADI";
inline constexpr std::string_view SONUC_BELIRSIZ = "SONUC_BELIRSIZ";
} // namespace result_code

// A print failure: its result code, its Turkish message, and whether bytes may have reached
// the printer (only SONUC_BELIRSIZ sets it).
struct BaskiHatasi {
  std::string kod;
  std::string mesaj;
  bool belirsiz = false;

  bool operator==(const BaskiHatasi&) const = default;
};

// The successful outcome of a job-based print action.
enum class BaskiDurumu { aktarildi, zaten_alindi };

// What a print step yields: a success or a failure.
using PrintOutcome = std::expected<BaskiDurumu, BaskiHatasi>;

// Named makers for each code and fixed message.
BaskiHatasi gecersiz_istek(std::string_view mesaj);
BaskiHatasi ayar_okunamadi(std::string_view mesaj);
BaskiHatasi yazici_degisti();
BaskiHatasi ayni_kimlik();
BaskiHatasi yazici_secilmedi();
BaskiHatasi bluetooth_id_missing();
BaskiHatasi desteklenmeyen_baglanti();
BaskiHatasi yazici_bulunamadi();
BaskiHatasi yazici_bagli_degil();
// BASKI_BASLAMADI with a message given by the target (virtual printer, GDI page).
BaskiHatasi baski_baslamadi(std::string_view mesaj);
// BASKI_BASLAMADI: "Bluetooth yazıcıya bağlanılamadı: {}".
BaskiHatasi bluetooth_connect_failed(std::string_view message);
// BASKI_BASLAMADI: the Bluetooth printer did not answer.
BaskiHatasi bluetooth_no_answer();
// SONUC_BELIRSIZ with a message given by the target (virtual printer, GDI page).
BaskiHatasi sonuc_belirsiz(std::string_view mesaj);
// SONUC_BELIRSIZ: "ESC/POS aktarımı tamamlanamadı: {}" for any RAW spooler failure.
BaskiHatasi escpos_transfer_incomplete(std::string_view message);
// SONUC_BELIRSIZ: "Bluetooth aktarımı yarıda kaldı: {}".
BaskiHatasi bluetooth_transfer_broken(std::string_view message);

} // namespace lumbex
