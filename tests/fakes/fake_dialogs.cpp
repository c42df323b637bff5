#include "fakes/fake_dialogs.hpp"

#include "text/utf.hpp"

namespace lumbex::testing {

int FakeDialogs::message_box(const char16_t* text, const char16_t* caption, std::uint32_t flags) {
  boxes_.push_back(Box{utf16_to_utf8(caption), utf16_to_utf8(text), flags});
  if (answers_.empty()) return 0;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

} // namespace lumbex::testing
