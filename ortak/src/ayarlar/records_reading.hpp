#pragma once
#include "json/reader.hpp"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace lumbex {

// The shape of a settings record for the JSON reader: its fields in declaration order.
struct RecordShape {
  std::string_view expecting;                 // "struct YaziciBilgi"
  std::string_view length_expecting;          // "struct YaziciBilgi with 7 elements"
  std::span<const std::string_view> names;    // JSON keys, declaration order
  std::span<const std::string_view> aliases;  // a second accepted key per field ("" for none), or empty
  bool refuse_unknown = false;                // unknown keys fail (else they are skipped)
  std::size_t array_min = 0;                  // fewest elements of the array form (0: all fields)
};

// Reads a record in its object or array form. `read_field(i, value)` reads field i (and reports a
// field met twice); `check_missing()` reports the first missing required field after the object form.
json::Status read_record(json::Reader& r, const RecordShape& shape,
                         const std::function<json::Status(std::size_t field, json::Reader& value)>& read_field,
                         const std::function<json::Status()>& check_missing);

// missing_field for the first of `fields` whose slot is empty, in the order given.
json::Status first_missing(std::initializer_list<std::pair<bool, std::string_view>> fields);

} // namespace lumbex
