// Frames on the standard streams: lengths and limits, end of input, UTF-8, buffering, and
// the message loop around them.
#include "messaging/byte_stream.hpp"
#include "messaging/framing.hpp"
#include "messaging/message_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace lumbex {
namespace {

using namespace std::string_literals;

// Input held in memory, handed out in pieces of at most `chunk` bytes.
class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::string bytes, std::size_t chunk = 1 << 20) : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::expected<std::size_t, std::error_code> read_some(std::span<std::byte> buffer) override {
    ++reads;
    const std::size_t n = std::min({buffer.size(), chunk_, bytes_.size() - at_});
    std::memcpy(buffer.data(), bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  std::size_t consumed() const { return at_; }
  std::size_t reads = 0;

private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

// Output collected in memory; fails every write after `fail_after` successful ones.
class MemorySink final : public ByteSink {
public:
  std::expected<void, std::error_code> write_all(std::span<const std::byte> bytes) override {
    if (writes++ >= fail_after) return std::unexpected(std::make_error_code(std::errc::broken_pipe));
    data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {};
  }
  std::string data;
  std::size_t writes = 0;
  std::size_t fail_after = static_cast<std::size_t>(-1);
};

// The 4 length bytes alone.
std::string length_only(std::uint32_t n) {
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                     static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

std::string frame(const std::string& body) {
  return length_only(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(ReadMessage, LengthsAroundTheLimits) {
  struct Case {
    std::uint32_t length;
    std::uint64_t max_message_size;
    bool refused; // before any byte of the body is read
  };
  const Case cases[] = {
      {1, 1048576, false},
      {1048576, 1048576, false},
      {1048577, 1048576, true},
      {0, 1048576, true},
      {1024, 1024, false},
      {1025, 1024, true},
      {0, 1024, true},
      {1048577, 5000000, true}, // never above 1 MiB
      {4294967295u, 1048576, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " with " + std::to_string(c.max_message_size));
    const std::string body(c.refused ? 0 : c.length, 'a');
    MemorySource source(c.refused ? length_only(c.length) + "aaaa" : frame(body));
    BufferedInput in(source);
    const auto read = read_message(in, c.max_message_size);
    if (c.refused) {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().kind, FrameError::Kind::invalid_data);
    } else {
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(*read, body);
    }
  }
}

TEST(ReadMessage, EndOfInputAnywhereInAFrame) {
  const std::string whole = frame(R"({"action":"ping"})");
  for (const std::size_t cut : {0u, 1u, 3u, 4u, 5u, 20u}) {
    SCOPED_TRACE(cut);
    MemorySource source(whole.substr(0, cut), 2);
    BufferedInput in(source);
    const auto read = read_message(in, 1048576);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, FrameError::Kind::end_of_input);
  }
}

TEST(ReadMessage, BodyMustBeUtf8) {
  for (const std::string& body : {"\xFF"s, "{\"action\":\"\xC3\"}"s, "\xED\xA0\x80"s, "\xC0\xAF"s}) {
    MemorySource source(frame(body));
    BufferedInput in(source);
    const auto read = read_message(in, 1048576);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, FrameError::Kind::invalid_data);
  }
  MemorySource nul(frame("a\0b"s));
  BufferedInput in(nul);
  EXPECT_EQ(read_message(in, 1048576).value(), "a\0b"s);
}

TEST(ReadMessage, FramesThatArriveTogetherAreReadOneAfterTheOther) {
  const std::string big(100000, 'b');
  for (const std::size_t chunk : {1u, 7u, 8192u, 1u << 20}) {
    SCOPED_TRACE(chunk);
    MemorySource source(frame("first") + frame(big) + frame("third"), chunk);
    BufferedInput in(source);
    EXPECT_EQ(read_message(in, 1048576).value(), "first");
    EXPECT_EQ(read_message(in, 1048576).value(), big);
    EXPECT_EQ(read_message(in, 1048576).value(), "third");
    EXPECT_EQ(read_message(in, 1048576).error().kind, FrameError::Kind::end_of_input);
  }
}

TEST(ReadMessage, RefusedLengthLeavesTheBodyUnread) {
  MemorySource source(length_only(2000) + std::string(2000, 'x'), 4);
  BufferedInput in(source);
  EXPECT_FALSE(read_message(in, 1024).has_value());
  EXPECT_EQ(source.consumed(), 4u);
}

TEST(WriteMessage, LengthThenBytesThenFlush) {
  MemorySink sink;
  BufferedOutput out(sink);
  ASSERT_TRUE(write_message(out, "ış").has_value());
  EXPECT_EQ(sink.data, "\x04\0\0\0ış"s);
  const std::string big(70000, 'z');
  ASSERT_TRUE(write_message(out, big).has_value());
  EXPECT_EQ(sink.data, "\x04\0\0\0ış"s + "\x70\x11\x01\0"s + big);

  MemorySink broken;
  broken.fail_after = 0;
  BufferedOutput failing(broken);
  EXPECT_FALSE(write_message(failing, "x").has_value());
}

// The loop with a handler that answers with the action and the data it was handed, and counts
// its calls.
struct LoopRun {
  std::string output;
  std::size_t handled = 0;
  std::size_t settings_reads = 0;
};

LoopRun run_loop(const std::string& input, std::uint64_t max_message_size = 1048576, std::size_t result_size = 0,
                 std::size_t fail_after = static_cast<std::size_t>(-1)) {
  LoopRun run;
  MemorySource source(input, 3);
  MemorySink sink;
  sink.fail_after = fail_after;
  BufferedInput in(source);
  BufferedOutput out(sink);
  const MessageLoopSteps steps{.max_message_size =
                                   [&] {
                                     ++run.settings_reads;
                                     return max_message_size;
                                   },
                               .handle =
                                   [&](const Mesaj& request) {
                                     ++run.handled;
                                     Yanit reply;
                                     reply.result = result_size ? std::string(result_size, 'r')
                                                                : request.action + "|" + request.data.value_or("-");
                                     reply.timestamp = 1700000000;
                                     reply._messageId = request._messageId;
                                     return reply;
                                   }};
  run_message_loop(in, out, steps);
  run.output = sink.data;
  return run;
}

std::string reply_frame(const std::string& result, const std::string& id = "null") {
  return frame(R"({"result":")" + result + R"(","timestamp":1700000000,"echo":null,"system":null,"_messageId":)" + id +
               "}");
}

TEST(MessageLoop, AnswersEveryFrameInOrderUntilTheInputEnds) {
  const LoopRun run = run_loop(frame(R"({"action":"a","data":"x","_messageId":"1"})") + frame(R"(["b",null,"2"])"));
  EXPECT_EQ(run.output, reply_frame("a|x", "\"1\"") + reply_frame("b|-", "\"2\""));
  EXPECT_EQ(run.settings_reads, 3u); // before each frame and before the end of input
}

TEST(MessageLoop, TextThatIsNoRequestGetsTheFixedReplyAndTheLoopGoesOn) {
  const LoopRun run =
      run_loop(frame(R"({"data":"x","_messageId":"5"})") + frame("not json") + frame("{") + frame(R"({"action":"c"})"));
  EXPECT_EQ(run.handled, 1u); // the handler (and with it every action) sees only the request that reads
  EXPECT_EQ(run.settings_reads, 5u);
  const std::string head = run.output.substr(0, 4);
  const std::string first = run.output.substr(4, static_cast<unsigned char>(head[0]));
  EXPECT_EQ(first.substr(0, 40), R"({"result":"ERROR: Geçersiz mesaj","time)");
  EXPECT_TRUE(first.ends_with(R"(,"echo":null,"system":null,"_messageId":null})")) << first;
  EXPECT_NE(run.output.find(R"({"result":"c|-")"), std::string::npos);
  std::size_t fixed = 0;
  for (auto at = run.output.find("ERROR: Geçersiz mesaj"); at != std::string::npos;
       at = run.output.find("ERROR: Geçersiz mesaj", at + 1))
    ++fixed;
  EXPECT_EQ(fixed, 3u);
}

TEST(MessageLoop, FramingFailuresEndTheLoopWithoutAReply) {
  for (const std::string& input :
       {frame("\xFF"s) + frame(R"({"action":"a"})"), length_only(0) + frame(R"({"action":"a"})"),
        length_only(1025) + std::string(1025, ' ') + frame(R"({"action":"a"})"), std::string("\x05\0"s)}) {
    const LoopRun run = run_loop(input, 1024);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.handled, 0u);
  }
}

TEST(MessageLoop, ReplyOfExactlyOneMebibyteIsWrittenOneByteMoreEndsTheLoop) {
  // {"result":"<R>","timestamp":1700000000,"echo":null,"system":null,"_messageId":null}
  const std::size_t overhead =
      std::string(R"({"result":"","timestamp":1700000000,"echo":null,"system":null,"_messageId":null})").size();
  const std::string two = frame(R"({"action":"a"})") + frame(R"({"action":"b"})");

  const LoopRun fits = run_loop(two, 1048576, 1048576 - overhead);
  EXPECT_EQ(fits.handled, 2u);
  EXPECT_EQ(fits.output.size(), 2 * (4 + 1048576u));
  EXPECT_EQ(fits.output.substr(0, 4), "\0\0\x10\0"s);

  const LoopRun too_long = run_loop(two, 1048576, 1048577 - overhead);
  EXPECT_EQ(too_long.handled, 1u); // the action ran, its reply was dropped, nothing more was read
  EXPECT_EQ(too_long.output, "");
}

TEST(MessageLoop, WriteFailureEndsTheLoop) {
  const LoopRun run = run_loop(frame(R"({"action":"a"})") + frame(R"({"action":"b"})"), 1048576, 0, 0);
  EXPECT_EQ(run.handled, 1u);
}

} // namespace
} // namespace lumbex
