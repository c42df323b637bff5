#include "baski/layout_parameters.hpp"

#include "json/record.hpp"

namespace lumbex {
namespace {

// Unknown keys skipped, every field required in both forms.
constexpr auto layout_parameters_record = json::record<LayoutParameters>(
    "LayoutParameters", json::field("ust_baslik", &LayoutParameters::ust_baslik),
    json::field("orta_ust", &LayoutParameters::orta_ust), json::field("orta_alt", &LayoutParameters::orta_alt),
    json::field("qr_data_sol", &LayoutParameters::qr_data_sol),
    json::field("qr_data_sag", &LayoutParameters::qr_data_sag),
    json::field("alt_telefon", &LayoutParameters::alt_telefon));

} // namespace

LayoutParameters default_label_layout(std::string_view left_qr) {
  LayoutParameters layout;
  layout.qr_data_sol = std::string(left_qr);
  return layout;
}

LayoutParameters parse_label_layout(std::string_view data) {
  if (data.empty() || data.front() != '{') return default_label_layout(data);
  auto value = json::parse_value(data);
  if (!value) return default_label_layout(data);
  if (!value->is_object()) return default_label_layout(data);
  // Each field on its own: a string value is taken, anything else leaves the field's default.
  return layout_parameters_record.read_lenient(*value);
}

std::expected<LayoutParameters, std::string> deserialize_layout_parameters(std::string_view text) {
  auto layout = json::read_text(text, layout_parameters_record);
  if (!layout) return std::unexpected(layout.error().to_string());
  return std::move(*layout);
}

TwoQrLabelTexts two_qr_label_texts(const LayoutParameters& layout) {
  return TwoQrLabelTexts{layout.ust_baslik, layout.qr_data_sol, layout.orta_ust,
                         layout.orta_alt,   layout.qr_data_sag, layout.alt_telefon};
}

} // namespace lumbex
