#include "json/reader.hpp"
#include "json/writer.hpp"
#include "platform/file.hpp"
#include "platform/process_info.hpp"
#include "platform/sha256.hpp"
#include "support/not_unicode.hpp"
#include "support/scratch_profile.hpp"
#include "support/special_files.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/registration_status.hpp"
#include "yonetim/registry_access.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace lumbex::testing {
namespace {

using namespace platform;

const std::string chrome_key = "Software\\Google\\Chrome\\NativeMessagingHosts\\com.vesmiro.lumbex";
const std::string edge_key = "Software\\Microsoft\\Edge\\NativeMessagingHosts\\com.vesmiro.lumbex";
const std::string firefox_key = "Software\\Mozilla\\NativeMessagingHosts\\com.vesmiro.lumbex";
const std::string a_origin = "chrome-extension://gobelinapmedkfjocaphinglembodkaf/";
const std::string b_origin = "chrome-extension://pindolecamgbhfakjonepdcilgahmbok/";
const std::string gecko = "{7c0b5e21-94ad-4f3e-8b6d-15a2e9c4f083}";

// The manifest file as the registration writes it, for a list and a host copy path.
std::string manifest_bytes(const std::string& list_key, const std::vector<std::string>& list, const std::string& path) {
  std::string text = "{\n  \"" + list_key + "\": ";
  if (list.empty()) {
    text += "[]";
  } else {
    text += "[\n";
    for (std::size_t i = 0; i < list.size(); ++i)
      text += "    \"" + list[i] + "\"" + (i + 1 < list.size() ? ",\n" : "\n");
    text += "  ]";
  }
  return text +
         ",\n  \"description\": \"DOVEL Lumbex / Deroro\",\n  \"name\": \"com.vesmiro.lumbex\",\n  \"path\": \"" +
         json_escaped(path) + "\",\n  \"type\": \"stdio\"\n}";
}

// The host copy path for the running test program, worked out here from its bytes.
std::filesystem::path expected_copy(const ScratchProfile& profile) {
  const auto program = executable_path();
  EXPECT_TRUE(program);
  const auto bytes = read_file(*program);
  EXPECT_TRUE(bytes);
  return profile.local / "DovelVarnocZizodu" / "host" / sha256_hex(*bytes) / "host.exe";
}

std::optional<std::string> default_value(Registry& registry, const std::string& key) {
  auto opened = open_hkcu_key(registry, key, key_read);
  if (!opened) return std::nullopt;
  auto text = read_default_string(registry, *opened);
  if (!text) return std::nullopt;
  return *text;
}

void set_default_value(Registry& registry, const std::string& key, const std::string& value) {
  auto created = create_hkcu_key(registry, key, key_all_access);
  ASSERT_TRUE(created);
  ASSERT_TRUE(set_string_value(registry, created->key, "", value));
}

json::Value member(std::optional<std::string> kayit, json::Value izinler, bool guncel) {
  json::Value m = json::Value::object();
  m["guncel"] = guncel;
  m["izinler"] = std::move(izinler);
  m["kayit"] = kayit ? json::Value(*kayit) : json::Value(nullptr);
  return m;
}

// The registration status in the form the management status writes it, the files read as they are.
std::expected<json::Value, std::string> status_value(Registry& registry) {
  RealFileSystem files;
  auto status = registration_status(files, registry);
  if (!status) return std::unexpected(status.error());
  return kurulum_durumu_value(*status);
}

TEST(Registration, AllThreeBrowsersIntoAScratchProfileThenASecondRun) {
  ScratchProfile profile;
  FakeRegistry registry;
  const auto copy = expected_copy(profile);
  const std::string copy_text = text_of(copy);

  ASSERT_EQ(status_value(registry), json::Value({{"chrome", member(std::nullopt, nullptr, false)},
                                                 {"edge", member(std::nullopt, nullptr, false)},
                                                 {"firefox", member(std::nullopt, nullptr, false)}}));

  auto registered = register_store_extensions(profile.store, profile.files, registry);
  ASSERT_TRUE(registered) << registered.error();

  // The host copy holds the program's bytes under their digest.
  EXPECT_EQ(read_file(copy), read_file(*executable_path()));
  EXPECT_EQ(names_in(profile.local / "DovelVarnocZizodu" / "host"),
            std::vector<std::string>{text_of(copy.parent_path().filename())});
  // Three manifests, no backups.
  EXPECT_EQ(names_in(profile.manifests()), (std::vector<std::string>{"chrome.json", "edge.json", "firefox.json"}));
  const auto chrome = manifest_bytes("allowed_origins", {a_origin, b_origin}, copy_text);
  const auto firefox = manifest_bytes("allowed_extensions", {gecko}, copy_text);
  EXPECT_EQ(read_file(profile.manifests() / "chrome.json"), chrome);
  EXPECT_EQ(read_file(profile.manifests() / "edge.json"), chrome);
  EXPECT_EQ(read_file(profile.manifests() / "firefox.json"), firefox);
  // The keys name them, as REG_SZ with one NUL.
  for (const auto& [key, file] :
       {std::pair{chrome_key, "chrome.json"}, {edge_key, "edge.json"}, {firefox_key, "firefox.json"}}) {
    EXPECT_EQ(default_value(registry, key), text_of(profile.manifests() / file)) << key;
    const auto stored = registry.stored_value(key, "");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, reg_sz);
    EXPECT_EQ(stored->bytes.size(), 2 * (text_of(profile.manifests() / file).size() + 1));
  }
  EXPECT_EQ(registry.open_keys(), 0u);

  const json::Value chromium_list = json::Value::array({a_origin, b_origin});
  const json::Value status = json::Value(
      {{"chrome", member(text_of(profile.manifests() / "chrome.json"), chromium_list, true)},
       {"edge", member(text_of(profile.manifests() / "edge.json"), chromium_list, true)},
       {"firefox", member(text_of(profile.manifests() / "firefox.json"), json::Value::array({gecko}), true)}});
  EXPECT_EQ(status_value(registry), status);

  // A second run: the same manifests, each previous one copied, no record of a foreign registration.
  ASSERT_TRUE(register_store_extensions(profile.store, profile.files, registry));
  EXPECT_EQ(names_in(profile.manifests()),
            (std::vector<std::string>{"chrome-onceki-manifest.json", "chrome.json", "edge-onceki-manifest.json",
                                      "edge.json", "firefox-onceki-manifest.json", "firefox.json"}));
  EXPECT_EQ(read_file(profile.manifests() / "chrome-onceki-manifest.json"), chrome);
  EXPECT_EQ(read_file(profile.manifests() / "firefox-onceki-manifest.json"), firefox);
  EXPECT_EQ(read_file(profile.manifests() / "chrome.json"), chrome);
  EXPECT_EQ(status_value(registry), status);
}

TEST(Registration, ForeignRegistrationIsRecordedOnceAndItsOriginsCarried) {
  ScratchProfile profile;
  FakeRegistry registry;
  const auto foreign = profile.dir.path() / "Other" / "host.json";
  const std::string c_origin = "chrome-extension://aaaabbbbccccddddeeeeffffgggghhhh/";
  const std::string foreign_manifest =
      "{\"name\":\"x\",\"allowed_origins\":[\"" + c_origin + "\",\"" + b_origin + "\"],\"path\":\"C:\\\\x.exe\"}";
  write_file(foreign, foreign_manifest);
  set_default_value(registry, chrome_key, text_of(foreign));

  auto status = status_value(registry);
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["chrome"], member(text_of(foreign), json::Value::array({c_origin, b_origin}), false));

  ASSERT_TRUE(register_host(profile.store, profile.files, registry, "chrome",
                            {"gobelinapmedkfjocaphinglembodkaf", "pindolecamgbhfakjonepdcilgahmbok"}));
  const auto record = profile.manifests() / "chrome-onceki-kayit.json";
  EXPECT_EQ(read_file(record), "{\"manifest\":\"" + json_escaped(text_of(foreign)) + "\"}");
  EXPECT_EQ(read_file(profile.manifests() / "chrome.json"),
            manifest_bytes("allowed_origins", {c_origin, b_origin, a_origin}, text_of(expected_copy(profile))));
  EXPECT_EQ(read_file(foreign), foreign_manifest);
  EXPECT_EQ(names_in(profile.manifests()), (std::vector<std::string>{"chrome-onceki-kayit.json", "chrome.json"}));

  // Another foreign value later: the first record stays as it was.
  const auto second = profile.dir.path() / "Third" / "h.json";
  write_file(second, "{\"allowed_origins\":[]}");
  set_default_value(registry, chrome_key, text_of(second));
  ASSERT_TRUE(register_host(profile.store, profile.files, registry, "chrome", {}));
  EXPECT_EQ(read_file(record), "{\"manifest\":\"" + json_escaped(text_of(foreign)) + "\"}");
  EXPECT_EQ(default_value(registry, chrome_key), text_of(profile.manifests() / "chrome.json"));
}

// A regular file under the name of the record of a foreign registration is the record kept from
// before, whatever it holds: it stays byte for byte and the registration goes on. Anything else
// under that name ends the registration with the failure of the record's write, before the
// manifests and the key change.
TEST(Registration, TheRecordOfAForeignRegistrationIsWrittenOrKeptOrTheKeyIsKept) {
  struct Case {
    const char* name;
    // Puts something under the record's name; false when this platform cannot make it.
    std::function<bool(const ScratchProfile&, const std::filesystem::path& record)> arrange;
    bool proceeds;
  };
  const std::string earlier_record = "{\"manifest\":\"C:\\\\Eski\\\\host.json\"}";
  auto link_to = [](std::string to) {
    return [to](const ScratchProfile& p, const std::filesystem::path& record) {
      std::error_code error;
      std::filesystem::create_symlink(p.dir.path() / to, record, error);
      return !error;
    };
  };
  auto file_holding = [](std::string bytes) {
    return [bytes](const ScratchProfile&, const std::filesystem::path& record) {
      write_file(record, bytes);
      return true;
    };
  };
  const std::vector<Case> cases = {
      {"nothing", [](const ScratchProfile&, const std::filesystem::path&) { return true; }, true},
      {"a regular file with a record", file_holding(earlier_record), true},
      {"a record written by hand", file_holding("{ \"manifest\" : \"\" }\n"), true},
      {"an empty regular file", file_holding(""), true},
      {"a regular file with other text", file_holding("bozuk"), true},
      {"a regular file with another object", file_holding("{\"manifest\":\"x\",\"ek\":1}"), true},
      {"a regular file with a manifest that is not a text", file_holding("{\"manifest\":1}"), true},
      {"a regular file with an array", file_holding("[\"C:\\\\Eski\\\\host.json\"]"), true},
      {"a regular file with bytes that are not text", file_holding(std::string("\xff\x00\xfe", 3)), true},
      {"a folder",
       [](const ScratchProfile&, const std::filesystem::path& record) {
         return std::filesystem::create_directory(record);
       },
       false},
      {"a dangling link", link_to("hic-yok.json"), false},
      {"a link to a valid record", link_to("kayit.json"), false},
      {"a FIFO", [](const ScratchProfile&, const std::filesystem::path& record) { return make_fifo(record); }, false},
  };
  // The move into place meets a taken name: the system's text for that (Wine words 183 its own way).
  auto taken = [](const std::string& error) {
    return target_os_name() == "windows" ? error.ends_with(" (os error 183)") : error == "File exists (os error 17)";
  };
  // Our manifest and its copy from an earlier registration, before the key went to another program.
  const std::string our_manifest = "{\"allowed_origins\":[\"" + b_origin + "\"],\"name\":\"eski\"}";
  const std::string our_copy = "onceki kopya";
  std::vector<std::string> skipped;
  for (const auto& c : cases) {
    ScratchProfile profile;
    FakeRegistry registry;
    const auto foreign = profile.dir.path() / "Other" / "host.json";
    write_file(foreign, "{\"allowed_origins\":[]}");
    write_file(profile.dir.path() / "kayit.json", earlier_record);
    set_default_value(registry, chrome_key, text_of(foreign));
    const auto manifest = profile.manifests() / "chrome.json";
    const auto copy = profile.manifests() / "chrome-onceki-manifest.json";
    write_file(manifest, our_manifest);
    write_file(copy, our_copy);
    const auto record = profile.manifests() / "chrome-onceki-kayit.json";
    if (!c.arrange(profile, record)) {
      skipped.push_back(c.name);
      continue;
    }
    const auto kind_before = profile.files.entry_kind(record);
    ASSERT_TRUE(kind_before) << c.name;
    // A FIFO is never opened: that would wait for a writer.
    const auto bytes_before =
        *kind_before == EntryKind::regular_file ? read_file(record) : std::optional<std::string>();
    const std::size_t calls_before = registry.calls().size();

    auto result = register_host(profile.store, profile.files, registry, "chrome", {"gobelinapmedkfjocaphinglembodkaf"});
    if (c.proceeds) {
      ASSERT_TRUE(result) << c.name << ": " << result.error();
      EXPECT_EQ(default_value(registry, chrome_key), text_of(manifest)) << c.name;
      EXPECT_EQ(names_in(profile.manifests()),
                (std::vector<std::string>{"chrome-onceki-kayit.json", "chrome-onceki-manifest.json", "chrome.json"}))
          << c.name;
      // A file found is kept as it was; none found: the foreign value is recorded.
      EXPECT_EQ(read_file(record),
                bytes_before ? *bytes_before : "{\"manifest\":\"" + json_escaped(text_of(foreign)) + "\"}")
          << c.name;
      EXPECT_EQ(read_file(copy), our_manifest) << c.name;
      EXPECT_EQ(read_file(manifest), manifest_bytes("allowed_origins", {a_origin}, text_of(expected_copy(profile))))
          << c.name;
    } else {
      ASSERT_FALSE(result) << c.name;
      EXPECT_TRUE(taken(result.error())) << c.name << ": " << result.error();
      // Nothing changed: the key, the manifest and its copy, and what stands under the record's name.
      for (std::size_t i = calls_before; i < registry.calls().size(); ++i)
        EXPECT_FALSE(registry.calls()[i].starts_with("RegSetValueExW") || registry.calls()[i].starts_with("RegDelete"))
            << c.name << ": " << registry.calls()[i];
      EXPECT_EQ(default_value(registry, chrome_key), text_of(foreign)) << c.name;
      EXPECT_EQ(names_in(profile.manifests()),
                (std::vector<std::string>{"chrome-onceki-kayit.json", "chrome-onceki-manifest.json", "chrome.json"}))
          << c.name;
      EXPECT_EQ(read_file(manifest), our_manifest) << c.name;
      EXPECT_EQ(read_file(copy), our_copy) << c.name;
      EXPECT_EQ(profile.files.entry_kind(record).value_or(EntryKind::missing), *kind_before) << c.name;
    }
    // Nothing was written through a link.
    EXPECT_EQ(read_file(profile.dir.path() / "kayit.json"), earlier_record) << c.name;
    EXPECT_FALSE(std::filesystem::exists(profile.dir.path() / "hic-yok.json")) << c.name;
  }
  if (!skipped.empty()) GTEST_SKIP() << "links or FIFOs cannot be made here: " << skipped.size() << " cases";
}

TEST(Registration, APreviousManifestThatCannotBeTrustedKeepsTheRegistration) {
  struct Case {
    const char* name;
    std::function<std::string(const ScratchProfile&)> value; // set up and return the registry value
    std::string error_start;
  };
  const std::string unreadable = "Önceki host manifesti okunamadı; kayıt korundu: ";
  const std::vector<Case> cases = {
      {"missing file", [](const ScratchProfile& p) { return text_of(p.dir.path() / "yok.json"); }, unreadable},
      {"empty value", [](const ScratchProfile&) { return std::string(); }, unreadable},
      {"our own manifest deleted", [](const ScratchProfile& p) { return text_of(p.manifests() / "chrome.json"); },
       unreadable},
      {"a folder",
       [](const ScratchProfile& p) {
         std::filesystem::create_directories(p.dir.path() / "klasor");
         return text_of(p.dir.path() / "klasor");
       },
       unreadable},
      {"over 1 MiB",
       [](const ScratchProfile& p) {
         write_file(p.dir.path() / "big.json", "{\"allowed_origins\":[]}" + std::string(1024 * 1024, ' '));
         return text_of(p.dir.path() / "big.json");
       },
       unreadable + "dosya 1048576 bayttan büyük"},
      {"a device",
       [](const ScratchProfile&) { return std::string(target_os_name() == "windows" ? "\\\\.\\NUL" : "/dev/null"); },
       unreadable + "düzenli bir dosya değil"},
      {"not json",
       [](const ScratchProfile& p) {
         write_file(p.dir.path() / "bad.json", "{\"allowed_origins\":");
         return text_of(p.dir.path() / "bad.json");
       },
       "Önceki host manifesti bozuk; kayıt korundu: EOF while parsing a value at line 1 column 19"},
      {"list refused",
       [](const ScratchProfile& p) {
         write_file(p.dir.path() / "list.json", "{\"allowed_origins\":{}}");
         return text_of(p.dir.path() / "list.json");
       },
       "Önceki host izinleri geçersiz; kayıt korundu."},
  };
  for (const auto& c : cases) {
    ScratchProfile profile;
    FakeRegistry registry;
    const std::string value = c.value(profile);
    set_default_value(registry, chrome_key, value);
    auto result = register_host(profile.store, profile.files, registry, "chrome", {"gobelinapmedkfjocaphinglembodkaf"});
    ASSERT_FALSE(result) << c.name;
    EXPECT_TRUE(result.error().starts_with(c.error_start)) << c.name << ": " << result.error();
    EXPECT_EQ(default_value(registry, chrome_key), value) << c.name;
    EXPECT_TRUE(names_in(profile.manifests()).empty()) << c.name;
  }
}

TEST(Registration, EachStepsFailureLeavesWhatCameBefore) {
  struct Case {
    const char* name;
    std::function<void(ScratchProfile&, FakeRegistry&)> arrange;
    std::string error_start;
    bool copy_written;
    bool manifest_folder;
    bool key_exists;
  };
  const std::vector<Case> cases = {
      {"unknown browser", [](ScratchProfile&, FakeRegistry&) {}, "Chrome, Edge veya Firefox seçin.", false, false,
       false},
      {"no settings folder", [](ScratchProfile& p, FakeRegistry&) { p.env.set("APPDATA", std::nullopt); },
       "APPDATA environment variable bulunamadı", false, false, false},
      {"settings store refuses",
       [](ScratchProfile& p, FakeRegistry&) { write_file(p.settings() / "zizodu.db", "bozuk olmayan değil"); }, "",
       false, false, false},
      {"LOCALAPPDATA unset", [](ScratchProfile& p, FakeRegistry&) { p.env.set("LOCALAPPDATA", std::nullopt); },
       "LOCALAPPDATA bulunamadı", false, false, false},
      {"LOCALAPPDATA empty", [](ScratchProfile& p, FakeRegistry&) { p.env.set("LOCALAPPDATA", ""); },
       "LOCALAPPDATA bulunamadı", false, false, false},
      {"LOCALAPPDATA relative", [](ScratchProfile& p, FakeRegistry&) { p.env.set("LOCALAPPDATA", "Yerel"); },
       "LOCALAPPDATA bulunamadı", false, false, false},
      {"LOCALAPPDATA not Unicode",
       [](ScratchProfile& p, FakeRegistry&) {
         p.env.set_native("LOCALAPPDATA", not_unicode_folder(p.dir.path(), "Yerel"));
       },
       "Host kopyasının yolu geçerli Unicode değil; tarayıcı kaydı yapılamadı.", false, false, false},
      {"settings folder not Unicode",
       [](ScratchProfile& p, FakeRegistry&) {
         p.env.set_native("LUMBEX_CONFIG_DIR", not_unicode_folder(p.dir.path(), "ayar"));
       },
       "Deroro SQLite açılamadı: veritabanı yolu UTF-8 metne çevrilemiyor", false, false, false},
      {"host copy folder blocked",
       [](ScratchProfile& p, FakeRegistry&) {
         std::filesystem::remove_all(p.local);
         write_file(p.local, "bir dosya");
       },
       "", false, false, false},
      {"manifest folder blocked", [](ScratchProfile& p, FakeRegistry&) { write_file(p.manifests(), "bir dosya"); }, "",
       true, false, false},
      {"key not creatable", [](ScratchProfile&, FakeRegistry& r) { r.script_status("RegCreateKeyExW", chrome_key, 5); },
       registry_status_text(5), true, true, false},
      {"manifest not writable",
       [](ScratchProfile& p, FakeRegistry&) {
         std::filesystem::create_directories(p.manifests() / "chrome.json" / "icinde");
       },
       "Dosya kaydedilemedi: ", true, true, true},
      {"value not settable", [](ScratchProfile&, FakeRegistry& r) { r.script_status("RegSetValueExW", chrome_key, 5); },
       registry_status_text(5), true, true, true},
  };
  for (const auto& c : cases) {
    ScratchProfile profile;
    FakeRegistry registry;
    c.arrange(profile, registry);
    const bool unknown = std::string(c.name) == "unknown browser";
    auto result = register_host(profile.store, profile.files, registry, unknown ? "safari" : "chrome",
                                {"gobelinapmedkfjocaphinglembodkaf"});
    ASSERT_FALSE(result) << c.name;
    EXPECT_TRUE(result.error().starts_with(c.error_start)) << c.name << ": " << result.error();
    EXPECT_EQ(std::filesystem::exists(profile.local / "DovelVarnocZizodu"), c.copy_written) << c.name;
    EXPECT_EQ(std::filesystem::is_directory(profile.manifests()), c.manifest_folder) << c.name;
    EXPECT_EQ(registry.has_key(chrome_key), c.key_exists) << c.name;
    EXPECT_EQ(default_value(registry, chrome_key), std::nullopt) << c.name;
    EXPECT_FALSE(std::filesystem::exists(profile.manifests() / "chrome-onceki-kayit.json")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "Yerel")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(profile.dir.path() / "Yerel" / "DovelVarnocZizodu")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(profile.dir.path() / "ayar" / "NativeMessaging")) << c.name;
  }
}

TEST(Registration, AnExistingHostCopyIsNeverReplaced) {
  ScratchProfile profile;
  FakeRegistry registry;
  const auto copy = expected_copy(profile);
  write_file(copy, "başka bayt");
  ASSERT_TRUE(register_host(profile.store, profile.files, registry, "firefox", {}));
  EXPECT_EQ(read_file(copy), "başka bayt");
  EXPECT_EQ((*status_value(registry))["firefox"]["guncel"], true);

  // A folder in its place is not a copy: the status says so, and a registration cannot fix it.
  ScratchProfile other;
  FakeRegistry registry2;
  ASSERT_TRUE(register_host(profile.store, profile.files, registry2, "edge", {}));
  std::filesystem::remove(expected_copy(other));
  EXPECT_EQ((*status_value(registry2))["edge"],
            member(text_of(other.manifests() / "edge.json"), json::Value::array(), false));
  std::filesystem::create_directories(expected_copy(other));
  EXPECT_EQ((*status_value(registry2))["edge"]["guncel"], false);
}

TEST(Registration, StoreRegistrationStopsAtTheFirstFailure) {
  {
    ScratchProfile profile;
    profile.env.set("LUMBEX_CONFIG_DIR", "");
    FakeRegistry registry;
    EXPECT_EQ(register_store_extensions(profile.store, profile.files, registry),
              std::unexpected(std::string("Host kurulumu yalıtılmış geliştirme ayarlarıyla yapılamaz.")));
    EXPECT_TRUE(registry.calls().empty());
    EXPECT_FALSE(std::filesystem::exists(profile.local / "DovelVarnocZizodu"));
  }
  {
    ScratchProfile profile;
    FakeRegistry registry;
    registry.script_status("RegCreateKeyExW", edge_key, 5);
    auto result = register_store_extensions(profile.store, profile.files, registry);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), registry_status_text(5));
    EXPECT_TRUE(default_value(registry, chrome_key));
    EXPECT_FALSE(registry.has_key(firefox_key));
    EXPECT_EQ(names_in(profile.manifests()), std::vector<std::string>{"chrome.json"});
  }
}

TEST(RegistrationStatus, EachBrowsersProblemsStayInItsMember) {
  ScratchProfile profile;
  FakeRegistry registry;
  ASSERT_TRUE(register_host(profile.store, profile.files, registry, "chrome", {"gobelinapmedkfjocaphinglembodkaf"}));
  const auto copy = expected_copy(profile);

  // edge: another program's manifest with a list that is not an array.
  write_file(profile.dir.path() / "o.json", "{\"allowed_origins\":\"hepsi\",\"path\":\"C:\\\\o.exe\"}");
  set_default_value(registry, edge_key, text_of(profile.dir.path() / "o.json"));
  // firefox: our path written with "/" and a repeated separator, no list.
  std::string slashed = text_of(copy);
  std::ranges::replace(slashed, '\\', '/');
  const auto last = slashed.rfind('/');
  slashed = slashed.substr(0, last) + "/" + slashed.substr(last);
  write_file(profile.dir.path() / "f.json", "{\"path\":\"" + json_escaped(slashed) + "\"}");
  set_default_value(registry, firefox_key, text_of(profile.dir.path() / "f.json"));

  auto status = status_value(registry);
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["chrome"],
            member(text_of(profile.manifests() / "chrome.json"), json::Value::array({a_origin}), true));
  EXPECT_EQ((*status)["edge"], member(text_of(profile.dir.path() / "o.json"), "hepsi", false));
  EXPECT_EQ((*status)["firefox"], member(text_of(profile.dir.path() / "f.json"), nullptr, true));

  struct Case {
    const char* name;
    std::string manifest; // firefox's manifest file; empty: the file is removed
    json::Value expected;
  };
  const std::string f = text_of(profile.dir.path() / "f.json");
  const std::vector<Case> cases = {
      {"not json", "{", member(f, nullptr, false)},
      {"not an object", "[1]", member(f, nullptr, false)},
      {"path not a text", "{\"path\":1,\"allowed_extensions\":[]}", member(f, json::Value::array(), false)},
      {"another path", "{\"path\":\"C:\\\\x\\\\host.exe\",\"allowed_extensions\":7}", member(f, 7, false)},
      {"deleted", "", member(f, nullptr, false)},
  };
  for (const auto& c : cases) {
    if (c.manifest.empty())
      std::filesystem::remove(profile.dir.path() / "f.json");
    else
      write_file(profile.dir.path() / "f.json", c.manifest);
    EXPECT_EQ((*status_value(registry))["firefox"], c.expected) << c.name;
  }

  // Keys that cannot be opened or read, and a value of the wrong type.
  registry.script_status("RegOpenKeyExW", chrome_key, 5);
  registry.script_status("RegQueryValueExW", edge_key, 5);
  auto created = create_hkcu_key(registry, firefox_key, key_all_access);
  ASSERT_TRUE(created);
  ASSERT_TRUE(set_dword_value(registry, created->key, "", 1));
  auto writes = [&] {
    return std::ranges::count_if(registry.calls(), [](const std::string& c) {
      return c.starts_with("RegSet") || c.starts_with("RegCreate") || c.starts_with("RegDelete");
    });
  };
  created->key.close();
  const auto writes_before = writes();
  status = status_value(registry);
  ASSERT_TRUE(status);
  for (const char* browser : {"chrome", "edge", "firefox"})
    EXPECT_EQ((*status)[browser], member(std::nullopt, nullptr, false)) << browser;
  // The status only reads and closes every key it opened.
  EXPECT_EQ(writes(), writes_before);
  EXPECT_EQ(registry.open_keys(), 0u);
}

TEST(RegistrationStatus, FailsOnlyWithoutAHostCopyPath) {
  ScratchProfile profile;
  FakeRegistry registry;
  profile.env.set("LOCALAPPDATA", "");
  EXPECT_EQ(status_value(registry), std::unexpected(std::string("LOCALAPPDATA bulunamadı")));
  EXPECT_TRUE(registry.calls().empty());
}

TEST(RegistrationStatus, AHostCopyPathThatIsNotUnicodeIsNeverCurrent) {
  ScratchProfile profile;
  FakeRegistry registry;
  ASSERT_TRUE(register_host(profile.store, profile.files, registry, "chrome", {"gobelinapmedkfjocaphinglembodkaf"}));
  // The manifest names the shown text of the new copy path, and a file is even there.
  const auto local = not_unicode_folder(profile.dir.path(), "Yerel");
  profile.env.set_native("LOCALAPPDATA", local);
  const auto copy_name = path_to_utf8(expected_copy(profile).lexically_relative(profile.local));
  const auto copy = local / path_from_utf8(copy_name);
  write_file(profile.dir.path() / "Yerel" / path_from_utf8(copy_name), "kopya");
  write_file(profile.dir.path() / "m.json",
             "{\"allowed_origins\":[],\"path\":\"" + json_escaped(path_to_utf8(copy)) + "\"}");
  set_default_value(registry, edge_key, text_of(profile.dir.path() / "m.json"));

  auto status = status_value(registry);
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["chrome"],
            member(text_of(profile.manifests() / "chrome.json"), json::Value::array({a_origin}), false));
  EXPECT_EQ((*status)["edge"], member(text_of(profile.dir.path() / "m.json"), json::Value::array(), false));
  EXPECT_EQ((*status)["firefox"], member(std::nullopt, nullptr, false));
}

TEST(RegistrationStatus, AValueNamingAPipeReturnsAtOnce) {
  if (target_os_name() != "linux") GTEST_SKIP() << "FIFOs are made with mkfifo";
  ScratchProfile profile;
  FakeRegistry registry;
  const auto fifo = profile.dir.path() / "boru";
  ASSERT_EQ(std::system(("mkfifo '" + text_of(fifo) + "'").c_str()), 0);
  set_default_value(registry, chrome_key, text_of(fifo));
  const auto start = std::chrono::steady_clock::now();
  auto status = status_value(registry);
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["chrome"], member(text_of(fifo), nullptr, false));
  auto result = register_host(profile.store, profile.files, registry, "chrome", {});
  EXPECT_EQ(result,
            std::unexpected(std::string("Önceki host manifesti okunamadı; kayıt korundu: düzenli bir dosya değil")));
  set_default_value(registry, chrome_key, "/dev/zero");
  EXPECT_EQ(register_host(profile.store, profile.files, registry, "chrome", {}),
            std::unexpected(std::string("Önceki host manifesti okunamadı; kayıt korundu: düzenli bir dosya değil")));
  // Nothing waited for a writer or read an endless device.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

} // namespace
} // namespace lumbex::testing
