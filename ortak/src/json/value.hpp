#pragma once
#include <nlohmann/json.hpp>

namespace lumbex::json {

// An in-memory JSON value. Objects keep their keys in ascending byte order and hold each key once.
// Numbers keep their lexical class: number_unsigned for a non-negative integer, number_integer for a
// negative one, number_float for a number written with a fraction or an exponent (and for -0).
// Write values with the writers of json/writer.hpp, never with dump().
using Value = nlohmann::json;

} // namespace lumbex::json
