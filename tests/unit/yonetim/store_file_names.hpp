#pragma once
#include <string>
#include <vector>

namespace lumbex::testing {

// The names of every file the settings store keeps or may make in its folder.
inline const std::vector<std::string> store_file_names = {
    "config.json",       "config.lock",      "zizodu.db",     "zizodu.db-journal",
    "zizodu.db-wal",     "zizodu.db-shm",    "zizodu.db.new", "zizodu.db.new-journal",
    "zizodu.db.new-wal", "zizodu.db.new-shm"};

} // namespace lumbex::testing
