// The build's own registry: Wine's real one for the Windows build, the file-backed tree on Linux.
#include "platform/process_info.hpp"
#include "support/scratch_profile.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/registration_status.hpp"
#include "yonetim/registry_access.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumbex::testing {
namespace {

using namespace platform;

// The build's registry; on Linux kept in a scratch LUMBEX_SIM_DIR.
struct BuildRegistry {
  BuildRegistry() {
    env.set("LUMBEX_SIM_DIR", text_of(sim.path()));
    registry = make_registry();
  }
  TempDir sim;
  EnvOverride env;
  std::unique_ptr<Registry> registry;
};

TEST(BuildRegistry, CreateReadWriteDeleteInBothViews) {
  BuildRegistry build;
  Registry& registry = *build.registry;
  const std::string parent = "Software\\LumbexZizoduDeneme";
  const std::string path = parent + "\\" + std::to_string(current_process_id());
  (void)delete_hkcu_key(registry, path, 0);

  auto created = create_hkcu_key(registry, path, key_read | key_write | key_wow64_32key);
  ASSERT_TRUE(created) << created.error().message();
  EXPECT_EQ(created->disposition, reg_created_new_key);
  ASSERT_TRUE(set_string_value(registry, created->key, "", "C:\\yol\\chrome.json"));
  ASSERT_TRUE(set_dword_value(registry, created->key, "NoModify", 1));
  created->key.close();

  for (const std::uint32_t view : {key_wow64_32key, key_wow64_64key}) {
    auto opened = open_hkcu_key(registry, path, key_read | view);
    ASSERT_TRUE(opened) << view;
    EXPECT_EQ(read_default_string(registry, *opened), "C:\\yol\\chrome.json") << view;
  }
  auto again = create_hkcu_key(registry, path, key_read | key_write | key_wow64_64key);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->disposition, reg_opened_existing_key);
  ASSERT_TRUE(set_string_value(registry, again->key, "", "ikinci"));
  again->key.close();
  auto reread = open_hkcu_key(registry, path, key_read | key_wow64_32key);
  ASSERT_TRUE(reread);
  EXPECT_EQ(read_default_string(registry, *reread), "ikinci");
  reread->close();

  EXPECT_TRUE(delete_hkcu_key(registry, path, key_wow64_64key));
  EXPECT_EQ(open_hkcu_key(registry, path, key_read).error().code, registry_file_not_found);
  EXPECT_TRUE(delete_hkcu_key(registry, parent, 0));
}

TEST(BuildRegistry, RegistrationRoundTrip) {
  RealRegistryLock lock;
  ScratchProfile profile;
  BuildRegistry build;
  Registry& registry = *build.registry;
  const std::string key = "Software\\Google\\Chrome\\NativeMessagingHosts\\com.vesmiro.lumbex";
  (void)delete_hkcu_key(registry, key, key_wow64_32key);

  auto registered =
      register_host(profile.store, profile.files, registry, "chrome", {"gobelinapmedkfjocaphinglembodkaf"});
  ASSERT_TRUE(registered) << registered.error();
  const std::string manifest = text_of(profile.manifests() / "chrome.json");
  auto status = registration_status(profile.files, registry);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->chrome.kayit, manifest);
  EXPECT_TRUE(status->chrome.guncel);

  if (target_os_name() == "windows") {
    // The system's own tool sees the key.
    const auto out = profile.dir.path() / "reg.txt";
    const std::string command = "reg query \"HKCU\\" + key + "\" /ve > \"" + text_of(out) + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto listing = read_file(out);
    ASSERT_TRUE(listing);
    EXPECT_NE(listing->find("REG_SZ"), std::string::npos) << *listing;
    EXPECT_NE(listing->find(manifest), std::string::npos) << *listing;
  } else {
    EXPECT_NE(
        read_file(build.sim.path() / "registry.json")->find("\"text\": \"" + json_escaped(manifest) + "\\u0000\""),
        std::string::npos);
  }
  EXPECT_TRUE(delete_hkcu_key(registry, key, key_wow64_32key));
}

} // namespace
} // namespace lumbex::testing
