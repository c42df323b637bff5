#pragma once
#include "ayarlar/records.hpp"
#include "json/error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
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

// Reads the `data` text of a request: one JSON value, an object or the array of the field values
// in declaration order at every level, unknown and repeated keys refused, null only for the
// optional fields, the 8-bit numbers only as plain integers.
std::expected<YerelIstek, json::Error> deserialize_yerel_istek(std::string_view data);

// The canonical text of a request, whose digest identifies the job's content: compact JSON, keys
// in declaration order, every field written (none as null), each element's tag first.
std::string serialize_yerel_istek(const YerelIstek& request);

} // namespace lumbex
