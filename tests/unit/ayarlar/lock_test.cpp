// The settings lock refuses a config path without a folder before it reaches any file.
#include "ayarlar/lock.hpp"

#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

TEST(SettingsLock, PathWithoutFolderIsRefused) {
  platform::RealFileSystem files;
  for (const char* text : {"", "/"}) {
    auto lock = lock_settings(path_from_utf8(text), files);
    ASSERT_FALSE(lock) << text;
    EXPECT_EQ(lock.error(), "Ayar dizini yok");
  }
}

} // namespace
} // namespace lumbex
