// The common walk of the settings records' readers: object form with known, aliased, unknown and
// repeated keys, array form by position.
#include "ayarlar/records_reading.hpp"

namespace lumbex {

json::Status read_record(json::Reader& r, const RecordShape& shape,
                         const std::function<json::Status(std::size_t field, json::Reader& value)>& read_field,
                         const std::function<json::Status()>& check_missing) {
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& value) -> json::Status {
    for (std::size_t i = 0; i < shape.names.size(); ++i) {
      if (key == shape.names[i] || (!shape.aliases.empty() && !shape.aliases[i].empty() && key == shape.aliases[i]))
        return read_field(i, value);
    }
    if (shape.refuse_unknown) return std::unexpected(json::unknown_field(key, shape.names));
    return value.skip_value();
  };
  forms.end = check_missing;
  forms.array = [&](json::Items& items) -> json::Status {
    const std::size_t least = shape.array_min ? shape.array_min : shape.names.size();
    for (std::size_t i = 0; i < shape.names.size(); ++i) {
      auto element = items.next();
      if (!element) return std::unexpected(std::move(element).error());
      if (!*element) {
        if (i >= least) return {};
        return std::unexpected(json::invalid_length(i, shape.length_expecting));
      }
      if (auto st = read_field(i, **element); !st) return st;
    }
    return {};
  };
  return r.read_struct(shape.expecting, forms);
}

json::Status first_missing(std::initializer_list<std::pair<bool, std::string_view>> fields) {
  for (const auto& [present, name] : fields)
    if (!present) return std::unexpected(json::missing_field(name));
  return {};
}

} // namespace lumbex
