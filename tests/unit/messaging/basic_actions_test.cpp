// The basic actions and the custom reply commands, answered through the request handler from
// the request as the message loop reads it, with scripted settings reads.
#include "basic_request.hpp"
#include "messaging/basic_replies.hpp"
#include "messaging/custom_command.hpp"
#include "messaging/yanit_builders.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

using testing::Basic;

OzelKomut command(std::string name, std::string response_template, bool enabled = true) {
  return OzelKomut{std::move(name), "", std::move(response_template), enabled};
}

Ayarlar with_commands(std::vector<OzelKomut> commands, bool debug = false) {
  Ayarlar settings = default_settings();
  settings.custom_commands = std::move(commands);
  settings.debug_mode = debug;
  return settings;
}

struct Expect {
  std::string request;
  std::string result;
  std::optional<std::string> echo;
};

TEST(BasicActions, FixedActions) {
  const Expect cases[] = {
      {R"({"action":"ping","data":"x","_messageId":"7"})", "pong", "x"},
      {R"({"action":"ping"})", "pong", std::nullopt},
      {R"({"action":"PING"})", "Unknown action: PING", std::nullopt},
      {R"({"action":"ping "})", "Unknown action: ping ", std::nullopt},
      {R"({"action":""})", "Unknown action: ", std::nullopt},
      {R"({"action":"echo","data":"Merhaba dünya"})", "Echo: Merhaba dünya", "Merhaba dünya"},
      {R"({"action":"echo","data":""})", "Echo: ", ""},
      {R"({"action":"echo"})", "Echo: No data provided", "No data provided"},
      {R"({"action":"test"})", "Unknown test type: default", "default"},
      {R"({"action":"test","data":"array"})", "[1, 2, 3, 4, 5]", "array"},
      {R"({"action":"test","data":"Array"})", "Unknown test type: Array", "Array"},
      {R"({"action":"test","data":"number"})", "42", "number"},
      {R"({"action":"test","data":"string"})", "Hello, World!", "string"},
      {R"({"action":"test","data":"object"})", R"({"key": "value", "number": 123})", "object"},
      {R"({"action":"config"})", "Available config actions: show, reload, test_file_access, save", std::nullopt},
      {R"({"action":"config","data":"save"})", "Available config actions: show, reload, test_file_access, save",
       "save"},
      {R"({"action":"config","data":"SHOW"})", "Available config actions: show, reload, test_file_access, save",
       "SHOW"},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.request);
    Basic basic;
    const Yanit reply = basic.handle(c.request);
    EXPECT_EQ(reply.result, c.result);
    EXPECT_EQ(reply.echo, c.echo);
    EXPECT_EQ(reply.system, std::nullopt);
  }
  EXPECT_EQ(std::string(R"({"key": "value", "number": 123})").size(), 31u);
}

TEST(BasicActions, MessageIdOfTheRequest) {
  Basic basic;
  EXPECT_EQ(basic.handle(R"({"action":"ping","_messageId":"m"})")._messageId, "m");
  EXPECT_EQ(basic.handle(R"({"action":"nope","_messageId":""})")._messageId, "");
  EXPECT_EQ(basic.handle(R"(["time",null,null])")._messageId, std::nullopt);
}

TEST(BasicActions, TimeReportsTheStampOfItsReply) {
  Basic basic;
  const Yanit reply = basic.handle(R"({"action":"time"})");
  EXPECT_EQ(reply.result, "Unix timestamp: " + std::to_string(reply.timestamp));
  EXPECT_EQ(reply.echo, std::nullopt);
}

TEST(BasicActions, ConfigShowsTheSettingsOfEachRead) {
  Ayarlar first = default_settings();
  first.timeout_seconds = 11;
  Ayarlar second = default_settings();
  second.timeout_seconds = 22;
  Ayarlar third = default_settings();
  third.timeout_seconds = 33;
  {
    Basic basic;
    basic.platform.settings.script = {first, second, third};
    const Yanit reply = basic.handle(R"({"action":"config","data":"show"})");
    EXPECT_EQ(reply.result, json::pretty_text(ayarlar_record, second)); // read when config began
    EXPECT_EQ(reply.echo, "show");
  }
  {
    Basic basic;
    basic.platform.settings.script = {first, second, third};
    const Yanit reply = basic.handle(R"({"action":"config","data":"reload"})");
    EXPECT_EQ(reply.result, json::pretty_text(ayarlar_record, third)); // read yet again
    EXPECT_EQ(basic.platform.settings.loads, 3u);
  }
}

TEST(BasicActions, ConfigTestFileAccess) {
  Basic basic;
  basic.platform.settings.path = std::filesystem::path("ayar") / "config.json";
  EXPECT_EQ(basic.handle(R"({"action":"config","data":"test_file_access"})").result,
            "Config path accessible: " + path_display_text(*basic.platform.settings.path));
  basic.platform.settings.path = std::unexpected(std::string("APPDATA environment variable bulunamadı"));
  const Yanit reply = basic.handle(R"({"action":"config","data":"test_file_access"})");
  EXPECT_EQ(reply.result, "File access error: APPDATA environment variable bulunamadı");
  EXPECT_EQ(reply.echo, "test_file_access");
}

TEST(BasicActions, ListPrintersComesFromTheListing) {
  Basic basic;
  const Yanit reply = basic.handle(R"({"action":"list_printers","_messageId":"3"})");
  EXPECT_EQ(reply.result, "[]"); // the spooler lists no printer
  EXPECT_EQ(reply._messageId, "3");
  EXPECT_EQ(basic.platform.spooler.call_names().front(), "EnumPrintersW");
}

struct CustomCase {
  std::string name;
  std::vector<Ayarlar> reads; // the settings of the start read and of the second read
  std::string request;
  std::string result; // "{T}" stands for the seconds
  std::optional<std::string> echo;
};

TEST(BasicActions, CustomCommands) {
  const auto greeting = command("greeting", "Merhaba! Zamanım: {timestamp}");
  const CustomCase cases[] = {
      {"default greeting", {default_settings()}, R"({"action":"greeting"})", "Merhaba! Zamanım: {T}", std::nullopt},
      {"fixed names first", {with_commands({command("ping", "custom")})}, R"({"action":"ping"})", "pong", std::nullopt},
      {"first enabled in list order",
       {with_commands({command("a", "one"), command("a", "two")})},
       R"({"action":"a"})",
       "one",
       std::nullopt},
      {"disabled entry skipped",
       {with_commands({command("a", "off", false), command("a", "on")})},
       R"({"action":"a","data":"d"})",
       "on",
       "d"},
      {"disabled only",
       {with_commands({command("a", "off", false)})},
       R"({"action":"a"})",
       "Unknown action: a",
       std::nullopt},
      {"names compared exactly",
       {with_commands({command("a", "x")})},
       R"({"action":"A"})",
       "Unknown action: A",
       std::nullopt},
      {"disabled between the reads",
       {with_commands({command("a", "x")}), with_commands({command("a", "x", false)})},
       R"({"action":"a","data":"d"})",
       "Custom command 'a' not found or disabled",
       "d"},
      {"added between the reads",
       {with_commands({}), with_commands({command("a", "x")})},
       R"({"action":"a"})",
       "Unknown action: a",
       std::nullopt},
      {"template of the second read",
       {with_commands({command("a", "old")}), with_commands({command("a", "new")})},
       R"({"action":"a"})",
       "new",
       std::nullopt},
      {"user input twice",
       {with_commands({command("a", "<{user_input}|{user_input}>")})},
       R"({"action":"a","data":"ş"})",
       "<ş|ş>",
       "ş"},
      {"placeholders stay without data",
       {with_commands({command("a", "<{user_input}|{user_input}>")})},
       R"({"action":"a"})",
       "<{user_input}|{user_input}>",
       std::nullopt},
      {"data holding the time placeholder",
       {with_commands({command("a", "{user_input}")})},
       R"({"action":"a","data":"{timestamp}"})",
       "{T}",
       "{timestamp}"},
      {"data holding the input placeholder",
       {with_commands({command("a", "{user_input}")})},
       R"({"action":"a","data":"{user_input}"})",
       "{user_input}",
       "{user_input}"},
      {"no placeholders",
       {with_commands({command("a", "sabit {metin}")})},
       R"({"action":"a","data":"d"})",
       "sabit {metin}",
       "d"},
      {"empty name answers the empty action",
       {with_commands({command("", "boş")})},
       R"({"action":""})",
       "boş",
       std::nullopt},
      {"the defaults hold greeting",
       {with_commands({greeting})},
       R"({"action":"greeting","data":"x"})",
       "Merhaba! Zamanım: {T}",
       "x"},
  };
  for (const CustomCase& c : cases) {
    SCOPED_TRACE(c.name);
    Basic basic;
    basic.platform.settings.script.assign(c.reads.begin(), c.reads.end());
    const auto before = unix_timestamp_now();
    const Yanit reply = basic.handle(c.request);
    const auto after = unix_timestamp_now();
    bool matched = false;
    for (auto t = before; t <= after && !matched; ++t) {
      std::string expected = c.result;
      if (const auto at = expected.find("{T}"); at != std::string::npos) expected.replace(at, 3, std::to_string(t));
      matched = reply.result == expected;
    }
    EXPECT_TRUE(matched) << reply.result;
    EXPECT_EQ(reply.echo, c.echo);
  }
}

TEST(BasicActions, FillResponseTemplate) {
  EXPECT_EQ(fill_response_template("{user_input}{user_input}", "ab", 5), "abab");
  EXPECT_EQ(fill_response_template("{user_input}", "{user_{user_input}input}", 5), "{user_{user_input}input}");
  EXPECT_EQ(fill_response_template("{timestamp}-{user_input}", "{timestamp}", 1700000000), "1700000000-1700000000");
  EXPECT_EQ(fill_response_template("{{timestamp}}", std::nullopt, 0), "{0}");
  EXPECT_EQ(fill_response_template("{user_input", "x", 0), "{user_input");
  EXPECT_EQ(fill_response_template("", "x", 0), "");
}

TEST(BasicActions, DebugLineForEveryActionThatArrives) {
  for (const char* request : {R"({"action":"ping"})", R"({"action":"bilinmeyen"})", R"({"action":"greeting"})"}) {
    Basic basic;
    basic.platform.settings.script = {with_commands({command("greeting", "x")}, true)};
    basic.handle(request);
    ASSERT_EQ(basic.platform.diagnostics.lines.size(), 1u);
    EXPECT_EQ(basic.platform.diagnostics.lines[0],
              "🐛 Debug - Processing action: " + parse_message(request)->action + "\n");
  }
  Basic quiet;
  quiet.handle(R"({"action":"ping"})");
  EXPECT_TRUE(quiet.platform.diagnostics.lines.empty());
}

} // namespace
} // namespace lumbex
