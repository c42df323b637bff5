#pragma once
#include "platform/stand_ins/registry_tree.hpp"

namespace lumbex::testing {

// The registry as an in-memory tree: records every call and plays scripted statuses
// (script_status), with set-up and check helpers (put_value, stored_value, has_key).
class FakeRegistry final : public platform::TreeRegistry {
public:
  FakeRegistry() : platform::TreeRegistry(std::nullopt) {}
};

} // namespace lumbex::testing
