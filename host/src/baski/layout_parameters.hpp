#pragma once
#include "printer/goruntu/two_qr_label.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace lumbex {

// The six texts of a two-QR label request, in declaration order (also the key order and
// the element order of the array form).
struct LayoutParameters {
  std::string ust_baslik = "LUMBEX";               // title line, bold and centred
  std::string orta_ust = "Hasta Adı";              // upper text of the middle column
  std::string orta_alt = "TC Kimlik";              // lower text of the middle column
  std::string qr_data_sol = "Test QR Sol";         // left QR content
  std::string qr_data_sag = "Test QR Sağ";         // right QR content
  std::string alt_telefon = "Tel: 0555 555 55 55"; // footer line, centred

  bool operator==(const LayoutParameters&) const = default;
};

// The default texts with the given text as the left QR content.
LayoutParameters default_label_layout(std::string_view left_qr);

// Lenient reading: a text that is not a JSON object (leading blanks included) is the left QR
// content of the default label; in an object each field takes its key's string value, else
// its default. Never fails.
LayoutParameters parse_label_layout(std::string_view data);

// Strict reading: all six keys with string values (unknown keys skipped, a repeated key
// refused), or an array of exactly six strings. Fails with the JSON reader's text and
// position ("… at line L column C").
std::expected<LayoutParameters, std::string> deserialize_layout_parameters(std::string_view text);

// The texts in the order the label takes them.
TwoQrLabelTexts two_qr_label_texts(const LayoutParameters& layout);

} // namespace lumbex
