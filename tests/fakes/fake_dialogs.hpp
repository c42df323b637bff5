#pragma once
#include "platform/dialogs.hpp"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lumbex::testing {

// Message boxes answered from a script; every box shown is recorded.
class FakeDialogs final : public platform::Dialogs {
public:
  struct Box {
    std::string caption;
    std::string text;
    std::uint32_t flags = 0;
    bool operator==(const Box&) const = default;
  };

  // The answers of the next boxes in order; with none left a box cannot be shown (0).
  explicit FakeDialogs(std::deque<int> answers = {}) : answers_(std::move(answers)) {}

  int message_box(const char16_t* text, const char16_t* caption, std::uint32_t flags) override;

  const std::vector<Box>& boxes() const { return boxes_; }

private:
  std::deque<int> answers_;
  std::vector<Box> boxes_;
};

} // namespace lumbex::testing
