#pragma once
#include "ayarlar/records.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumbex {

// One run of text within a line of a local label.
struct YerelParca {
  std::string metin;
  bool kalin = false; // bold

  bool operator==(const YerelParca&) const = default;
};

namespace yerel_oge {

// A line of text: font "A" or "B", alignment "sol" or "orta", width and height multipliers
// (none means 1) and its runs in order.
struct Metin {
  std::string font;
  std::string hiza;
  std::optional<std::uint8_t> en;
  std::optional<std::uint8_t> boy;
  std::vector<YerelParca> parcalar;

  bool operator==(const Metin&) const = default;
};

// The label's QR code: its data and module size in dots.
struct Qr {
  std::string veri;
  std::uint8_t modul = 0;

  bool operator==(const Qr&) const = default;
};

} // namespace yerel_oge

// One element of a local label, told apart by its tag "metin" or "qr".
using YerelOge = std::variant<yerel_oge::Metin, yerel_oge::Qr>;

// The argument of `baski_yerel`: text lines and one QR code that the host composes into ESC/POS
// text and QR commands itself. Fields in declaration order (also the digest's key order). The
// reader checks form and types only; the job checks the values.
struct YerelIstek {
  std::string is_kimligi;
  std::vector<YerelOge> ogeler;
  float alt_bosluk_mm = 0.0f;
  float alt_ilerletme_mm = 10.0f;
  bool kagidi_kes = false;
  std::optional<YaziciBilgi> hedef_yazici;
  std::optional<std::uint8_t> kod_sayfasi;
  std::optional<std::string> karakter_kodlamasi;
  std::uint8_t satir_araligi_nokta = 0;

  bool operator==(const YerelIstek&) const = default;
};

} // namespace lumbex
