#pragma once
#include "baski/print_outcome.hpp"

#include <string>

namespace lumbex {

// The reply text of an outcome: compact JSON, keys in ascending order.
std::string build_print_reply(const PrintOutcome& outcome);
std::string build_print_reply(BaskiDurumu durum);
std::string build_print_reply(const BaskiHatasi& failure);

} // namespace lumbex
