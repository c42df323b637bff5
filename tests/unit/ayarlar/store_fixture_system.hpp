#pragma once
#include "ayarlar/store.hpp"
#include "store_test_support_system.hpp"
#include "support/default_settings_text.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {

inline const std::string& default_record_pretty = default_settings_pretty;

// SHA-256 of zero bytes.
inline const std::string empty_sha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

inline const std::string legacy_changed =
    "Eski JSON ayarı SQLite geçişinden sonra değişmiş. Eski host'u kapatıp yeni host'a geçin; dosyalar korundu.";
inline const std::string conflict = "AYAR_CAKISMASI: Ayarlar diğer pencerede değişti. Yenileyip tekrar kaydedin.";
inline const std::string schema_mismatch = "Deroro SQLite şeması uyumsuz; dosya korundu.";

// A fresh settings folder that is also the process's LUMBEX_CONFIG_DIR.
class StoreTest : public ::testing::Test {
protected:
  StoreTest() { env.set("LUMBEX_CONFIG_DIR", path_to_utf8(tmp.path())); }

  std::filesystem::path config() const { return tmp.path() / "config.json"; }
  std::filesystem::path db_path() const { return tmp.path() / "zizodu.db"; }

  // A direct connection to zizodu.db that bypasses the store's checks.
  SqliteConnection raw_db() const {
    auto db = SqliteConnection::open(path_to_utf8(db_path()), 0x2 /* SQLITE_OPEN_READWRITE */);
    EXPECT_TRUE(db) << (db ? "" : db.error().message);
    return db ? std::move(*db) : SqliteConnection();
  }

  // The first column of the first row of a query, as text (blobs as their bytes).
  std::string query_text(const std::string& sql) const;
  std::int64_t query_int(const std::string& sql) const;
  void exec(const std::string& sql) const;

  TempDir tmp;
  EnvOverride env;
  platform::RealFileSystem files;
  FolderSettingsStore store{files};
};

} // namespace lumbex::testing
