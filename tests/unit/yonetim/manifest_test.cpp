#include "json/reader.hpp"
#include "yonetim/registration.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

const std::string host = "C:\\Users\\Ayşe\\AppData\\Local\\DovelVarnocZizodu\\host\\ab12\\host.exe";

std::string manifest_of(std::string_view browser, const json::Value* previous, std::vector<std::string> ids) {
  auto manifest = build_manifest(browser, host, previous, ids);
  EXPECT_TRUE(manifest) << browser;
  return manifest ? manifest_text(*manifest) : std::string();
}

TEST(Manifest, ExactBytesForEachBrowser) {
  EXPECT_EQ(
      manifest_of("chrome", nullptr, {"gobelinapmedkfjocaphinglembodkaf", "pindolecamgbhfakjonepdcilgahmbok"}),
      "{\n"
      "  \"allowed_origins\": [\n"
      "    \"chrome-extension://gobelinapmedkfjocaphinglembodkaf/\",\n"
      "    \"chrome-extension://pindolecamgbhfakjonepdcilgahmbok/\"\n"
      "  ],\n"
      "  \"description\": \"DOVEL Lumbex / Deroro\",\n"
      "  \"name\": \"com.vesmiro.lumbex\",\n"
      "  \"path\": \"C:\\\\Users\\\\Ayşe\\\\AppData\\\\Local\\\\DovelVarnocZizodu\\\\host\\\\ab12\\\\host.exe\",\n"
      "  \"type\": \"stdio\"\n"
      "}");
  EXPECT_EQ(
      manifest_of("edge", nullptr, {}),
      "{\n"
      "  \"allowed_origins\": [],\n"
      "  \"description\": \"DOVEL Lumbex / Deroro\",\n"
      "  \"name\": \"com.vesmiro.lumbex\",\n"
      "  \"path\": \"C:\\\\Users\\\\Ayşe\\\\AppData\\\\Local\\\\DovelVarnocZizodu\\\\host\\\\ab12\\\\host.exe\",\n"
      "  \"type\": \"stdio\"\n"
      "}");
  EXPECT_EQ(
      manifest_of("firefox", nullptr, {"{7c0b5e21-94ad-4f3e-8b6d-15a2e9c4f083}"}),
      "{\n"
      "  \"allowed_extensions\": [\n"
      "    \"{7c0b5e21-94ad-4f3e-8b6d-15a2e9c4f083}\"\n"
      "  ],\n"
      "  \"description\": \"DOVEL Lumbex / Deroro\",\n"
      "  \"name\": \"com.vesmiro.lumbex\",\n"
      "  \"path\": \"C:\\\\Users\\\\Ayşe\\\\AppData\\\\Local\\\\DovelVarnocZizodu\\\\host\\\\ab12\\\\host.exe\",\n"
      "  \"type\": \"stdio\"\n"
      "}");
}

TEST(Manifest, NothingOfThePreviousManifestButItsListIsCarried) {
  const auto previous =
      json::parse_value(R"({"allowed_origins":["chrome-extension://aaaabbbbccccddddeeeeffffgggghhhh/"],
    "name":"other.host","path":"C:\\other.exe","type":"stdio","extra":1})");
  ASSERT_TRUE(previous);
  EXPECT_EQ(
      manifest_of("edge", &*previous, {"pindolecamgbhfakjonepdcilgahmbok"}),
      "{\n"
      "  \"allowed_origins\": [\n"
      "    \"chrome-extension://aaaabbbbccccddddeeeeffffgggghhhh/\",\n"
      "    \"chrome-extension://pindolecamgbhfakjonepdcilgahmbok/\"\n"
      "  ],\n"
      "  \"description\": \"DOVEL Lumbex / Deroro\",\n"
      "  \"name\": \"com.vesmiro.lumbex\",\n"
      "  \"path\": \"C:\\\\Users\\\\Ayşe\\\\AppData\\\\Local\\\\DovelVarnocZizodu\\\\host\\\\ab12\\\\host.exe\",\n"
      "  \"type\": \"stdio\"\n"
      "}");
  EXPECT_EQ(build_manifest("opera", host, nullptr, {}),
            std::unexpected(std::string("Chrome, Edge veya Firefox seçin.")));
}

TEST(Manifest, KeepForeignRegistration) {
  const std::string ours = "C:\\Users\\a\\AppData\\Roaming\\LumbexZizodu\\NativeMessaging\\chrome.json";
  struct Case {
    std::optional<std::string> previous;
    std::optional<std::string> kept;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {ours, std::nullopt},
      {"c:/Users/a/AppData/Roaming/LumbexZizodu/NativeMessaging//chrome.json", std::nullopt},
      {"C:\\Other\\host.json", "C:\\Other\\host.json"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keep_foreign_registration(c.previous, ours), c.kept) << c.previous.value_or("-");
}

} // namespace
} // namespace lumbex::testing
