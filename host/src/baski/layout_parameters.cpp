#include "baski/layout_parameters.hpp"

#include "ayarlar/records_reading.hpp"
#include "json/reader.hpp"

#include <array>

namespace lumbex {
namespace {

constexpr std::string_view field_names[] = {"ust_baslik",  "orta_ust",    "orta_alt",
                                            "qr_data_sol", "qr_data_sag", "alt_telefon"};

std::array<std::string*, 6> fields_of(LayoutParameters& p) {
  return {&p.ust_baslik, &p.orta_ust, &p.orta_alt, &p.qr_data_sol, &p.qr_data_sag, &p.alt_telefon};
}

json::Result<LayoutParameters> read_layout_parameters(json::Reader& reader) {
  LayoutParameters layout;
  const auto slots = fields_of(layout);
  std::array<bool, 6> seen{};
  const RecordShape shape{
      "struct LayoutParameters", "struct LayoutParameters with 6 elements", field_names, {}, false, 0};
  auto status = read_record(
      reader, shape,
      [&](std::size_t index, json::Reader& value) -> json::Status {
        if (seen[index]) return std::unexpected(json::duplicate_field(field_names[index]));
        seen[index] = true;
        auto text = value.read_string();
        if (!text) return std::unexpected(std::move(text).error());
        *slots[index] = std::move(*text);
        return {};
      },
      [&]() -> json::Status {
        for (std::size_t i = 0; i < seen.size(); ++i)
          if (!seen[i]) return std::unexpected(json::missing_field(field_names[i]));
        return {};
      });
  if (!status) return std::unexpected(std::move(status).error());
  return layout;
}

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
  LayoutParameters layout;
  if (!value->is_object()) return default_label_layout(data);
  const auto slots = fields_of(layout);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const auto it = value->find(std::string(field_names[i]));
    if (it != value->end() && it->is_string()) *slots[i] = it->get<std::string>();
  }
  return layout;
}

std::expected<LayoutParameters, std::string> deserialize_layout_parameters(std::string_view text) {
  auto layout = json::read_text(text, read_layout_parameters);
  if (!layout) return std::unexpected(layout.error().to_string());
  return std::move(*layout);
}

TwoQrLabelTexts two_qr_label_texts(const LayoutParameters& layout) {
  return TwoQrLabelTexts{layout.ust_baslik, layout.qr_data_sol, layout.orta_ust,
                         layout.orta_alt,   layout.qr_data_sag, layout.alt_telefon};
}

} // namespace lumbex
