// The Linux stand-in for message boxes: scripted answers from $LUMBEX_SIM_DIR/dialogs, one
// per line in the order the boxes appear, and a log of every box in
// $LUMBEX_SIM_DIR/out/dialogs.log, one JSON object per line:
// {"answer":"yes","caption":"...","flags":36,"text":"..."}.
#include "platform/dialogs.hpp"

#include "json/writer.hpp"
#include "platform/env.hpp"
#include "platform/file_detail.hpp"
#include "platform/std_streams.hpp"
#include "text/utf.hpp"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lumbex::platform {
namespace {

// The scripted answers, one per line.
constexpr std::size_t max_script_bytes = 64 * 1024;

// The value a headless box gives.
constexpr int not_shown = 0;

std::optional<int> answer_of(std::string word) {
  while (!word.empty() && (word.back() == '\r' || word.back() == ' '))
    word.pop_back();
  if (word == "yes") return id_yes;
  if (word == "no") return id_no;
  if (word == "ok") return id_ok;
  if (word == "cancel") return id_cancel;
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error == std::errc() && end == word.data() + word.size() && !word.empty()) return value;
  return std::nullopt;
}

class SimDialogs final : public Dialogs {
public:
  int message_box(const char16_t* text, const char16_t* caption, std::uint32_t flags) override {
    const std::string body = utf16_to_utf8(text);
    const std::string title = utf16_to_utf8(caption);
    const EnvValue dir = read_env("LUMBEX_SIM_DIR");
    if (dir.state == EnvValue::State::unset || dir.path.empty()) {
      write_standard_error(title + ": " + body + "\n");
      return not_shown;
    }
    std::vector<std::string> answers;
    if (auto script = detail::read_regular_file(dir.path / "dialogs", max_script_bytes)) {
      std::size_t start = 0;
      while (start < script->size()) {
        const std::size_t end = std::min(script->find('\n', start), script->size());
        answers.push_back(script->substr(start, end - start));
        start = end + 1;
      }
    }
    int answer = not_shown;
    if (shown_ < answers.size()) answer = answer_of(answers[shown_]).value_or(not_shown);
    ++shown_;

    json::Value line = json::Value::object();
    line["answer"] = answer == id_yes  ? "yes"
                     : answer == id_no ? "no"
                     : answer == id_ok ? "ok"
                                       : std::to_string(answer);
    line["caption"] = title;
    line["flags"] = flags;
    line["text"] = body;
    const auto out = dir.path / "out";
    (void)detail::create_directories(out);
    if (std::FILE* log = std::fopen((out / "dialogs.log").c_str(), "ab")) {
      const std::string entry = json::write_compact(line) + "\n";
      std::fwrite(entry.data(), 1, entry.size(), log);
      std::fclose(log);
    }
    return answer;
  }

private:
  std::size_t shown_ = 0;
};

} // namespace

std::unique_ptr<Dialogs> make_dialogs() {
  return std::make_unique<SimDialogs>();
}

} // namespace lumbex::platform
