// Reading the request record and writing the reply record and the reply envelope.
#include "messaging/islem_yaniti.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/parse_message.hpp"
#include "messaging/serialize_reply.hpp"
#include "messaging/yanit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumbex {
namespace {

using namespace std::string_literals;

struct ReadCase {
  std::string text;
  std::optional<Mesaj> expected; // none: the read fails
};

const ReadCase read_cases[] = {
    {R"({"action":"ping"})", Mesaj{"ping", std::nullopt, std::nullopt}},
    {R"({"action":"ping","data":null})", Mesaj{"ping", std::nullopt, std::nullopt}},
    {R"({"_messageId":"7","data":"x","action":"ping"})", Mesaj{"ping", "x", "7"}},
    {R"({"action":"ping","_messageId":""})", Mesaj{"ping", std::nullopt, ""}},
    {R"({"action":"a","x":1,"x":[{}]})", Mesaj{"a", std::nullopt, std::nullopt}},
    {R"({"Action":"x","action":"a","extra":{"action":5}})", Mesaj{"a", std::nullopt, std::nullopt}},
    {R"(["ping",null,"7"])", Mesaj{"ping", std::nullopt, "7"}},
    {R"(["p","d",null])", Mesaj{"p", "d", std::nullopt}},
    {" \t\r\n{\"action\":\"p\"} \r\n\t ", Mesaj{"p", std::nullopt, std::nullopt}},
    {R"({"action":""})", Mesaj{"", std::nullopt, std::nullopt}},
    {R"({"action":"a\u0000b"})", Mesaj{"a\0b"s, std::nullopt, std::nullopt}},
    {R"({"action":"\u015f\"\\/","data":"yaz\u0131c\u0131"})", Mesaj{"ş\"\\/", "yazıcı", std::nullopt}},
    // Failures: types, missing and repeated keys, wrong array lengths, other top-level values.
    {R"({"action":"ping","data":5})", std::nullopt},
    {R"({"action":"ping","data":{"a":1}})", std::nullopt},
    {R"({"action":"ping","_messageId":7})", std::nullopt},
    {R"({"action":null})", std::nullopt},
    {R"({"action":["ping"]})", std::nullopt},
    {R"({"data":"x"})", std::nullopt},
    {R"({"Action":"ping"})", std::nullopt},
    {R"({"action":"a","data":null,"data":"b"})", std::nullopt},
    {R"({"action":"a","action":"a"})", std::nullopt},
    {R"({"action":"a","_messageId":null,"_messageId":null})", std::nullopt},
    {R"(["ping"])", std::nullopt},
    {R"(["ping",null])", std::nullopt},
    {R"(["ping",null,null,1])", std::nullopt},
    {R"([])", std::nullopt},
    {R"("ping")", std::nullopt},
    {"5", std::nullopt},
    {"null", std::nullopt},
    {"true", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {R"({"action":"p"}x)", std::nullopt},
    {R"({"action":"p"}{})", std::nullopt},
    {"\xEF\xBB\xBF{\"action\":\"p\"}", std::nullopt},
    {"{\"action\":\"a\0b\"}"s, std::nullopt},
    {R"({"action":"p")", std::nullopt},
    {"not json", std::nullopt},
};

TEST(ParseMessage, ObjectAndArrayFormsAndTheirFaults) {
  for (const ReadCase& c : read_cases) {
    SCOPED_TRACE(c.text);
    const auto read = parse_message(c.text);
    if (c.expected) {
      ASSERT_TRUE(read.has_value()) << read.error();
      EXPECT_EQ(*read, *c.expected);
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_FALSE(read.error().empty());
    }
  }
}

TEST(ParseMessage, ErrorsCarryTheReaderPosition) {
  const auto read = parse_message("{\"action\":\"a\",\n\"data\":5}");
  ASSERT_FALSE(read.has_value());
  EXPECT_NE(read.error().find(" at line 2 column "), std::string::npos) << read.error();
}

std::string written(const Yanit& reply) {
  std::string out;
  serialize_reply(reply, out);
  return out;
}

TEST(SerializeReply, KeysInDeclaredOrderNoneLeftOut) {
  Yanit reply;
  reply.result = "pong";
  reply.timestamp = 1765569600;
  reply.echo = "x";
  reply._messageId = "7";
  EXPECT_EQ(written(reply), R"({"result":"pong","timestamp":1765569600,"echo":"x","system":null,"_messageId":"7"})");

  reply.echo = "";
  reply._messageId.reset();
  reply.timestamp = 0;
  EXPECT_EQ(written(reply), R"({"result":"pong","timestamp":0,"echo":"","system":null,"_messageId":null})");

  reply.echo.reset();
  reply.system = SistemBilgisi{"windows", "x86_64", 4242, "", "C:\\Users\\ayşe", "C:\\a\\host.exe"};
  EXPECT_EQ(
      written(reply),
      R"({"result":"pong","timestamp":0,"echo":null,"system":{"os":"windows","arch":"x86_64","process_id":4242,)"
      R"("user":"","working_directory":"C:\\Users\\ayşe","executable_path":"C:\\a\\host.exe"},"_messageId":null})");
}

TEST(SerializeReply, StringsEscapeOnlyQuotesBackslashesAndControlCharacters) {
  Yanit reply;
  reply.result = "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f ış😀"s + "\0"s;
  reply.timestamp = 18446744073709551615u;
  EXPECT_EQ(written(reply), "{\"result\":\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f ış😀\\u0000\","
                            "\"timestamp\":18446744073709551615,\"echo\":null,\"system\":null,\"_messageId\":null}");
}

TEST(SerializeReply, AppendsToWhatTheBufferHolds) {
  std::string out = "ab";
  serialize_reply(Yanit{"r", 5, std::nullopt, std::nullopt, std::nullopt}, out);
  EXPECT_EQ(out, R"(ab{"result":"r","timestamp":5,"echo":null,"system":null,"_messageId":null})");
}

TEST(IslemYaniti, SortedCompactEnvelope) {
  json::Value value = json::Value::object();
  value["z"] = 1;
  value["a"] = json::Value::object();
  value["a"]["y"] = true;
  value["a"]["b"] = json::Value::array({3, 1});
  value["Ş"] = "ı\n";
  EXPECT_EQ(write_islem_yaniti(value),
            "{\"ok\":true,\"veri\":{\"a\":{\"b\":[3,1],\"y\":true},\"z\":1,\"Ş\":\"ı\\n\"}}");
  EXPECT_EQ(write_islem_yaniti(json::Value()), R"({"ok":true,"veri":null})");
  EXPECT_EQ(write_islem_yaniti(std::unexpected(std::string("Yedek \"yolu\" eksik\t"))),
            R"({"hata":"Yedek \"yolu\" eksik\t","ok":false})");

  const Yanit reply = make_envelope_reply(std::unexpected(std::string("x")));
  EXPECT_EQ(reply.result, R"({"hata":"x","ok":false})");
  EXPECT_EQ(reply.echo, std::nullopt);
  EXPECT_EQ(reply.system, std::nullopt);
}

TEST(IslemYaniti, MembersThatHoldNoneAreLeftOut) {
  struct EnvelopeCase {
    IslemYaniti envelope;
    std::string text;
  };
  const EnvelopeCase cases[] = {
      {{}, R"({"ok":false})"},
      {{.ok = true, .veri = json::Value()}, R"({"ok":true,"veri":null})"},
      {{.ok = true, .veri = json::Value::array({"b", "a"})}, R"({"ok":true,"veri":["b","a"]})"},
      {{.hata = "h", .ok = false}, R"({"hata":"h","ok":false})"},
      {{.belirsiz = true, .hata = "ş\"", .kod = "SONUC_BELIRSIZ", .ok = false},
       R"({"belirsiz":true,"hata":"ş\"","kod":"SONUC_BELIRSIZ","ok":false})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(write_islem_yaniti(c.envelope), c.text) << c.text;
}

} // namespace
} // namespace lumbex
