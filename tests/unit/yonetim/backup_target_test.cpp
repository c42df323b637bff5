/*
 * Tests two path checks of backup targets against hand-built tables: is_plain_absolute_path, which
 * judges one target string under a given PathSyntax, and names_any_of, which tells whether a
 * target names any path in a list as that syntax compares names. Each case carries its own syntax,
 * so both the posix and the windows rules run on every platform. store_names builds the lists for
 * the second test by joining each name of testing::store_file_names to a settings folder. On
 * windows a target is checked against the drive folder's list and the share folder's list
 * together.
 */
#include "yonetim/backup_target.hpp"

#include "store_file_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbex {
namespace {

using platform::PathSyntax;

// One input to is_plain_absolute_path, the syntax it is judged under, and the answer expected.
struct TargetCase {
  std::string target;
  PathSyntax syntax;
  bool accepted;
};

// The table covers relative, drive-relative and root-relative names, file URIs, trailing
// separators, embedded NULs and device prefixes, which are all refused. Under windows it also
// covers reserved device names, which are refused whether they are a file or a folder and even
// with an extension or a blank. COM10 and CONSOLE are not reserved and pass.
TEST(BackupTarget, OnlyPlainAbsolutePathsAreAccepted) {
  // Targets holding a NUL are built with an explicit length so the NUL and what follows stay in
  // the string. "/tmp/yedek.db" is 13 characters, plus the NUL and "x", giving 15.
  const TargetCase cases[] = {
      {"/home/eczane/yedek.db", PathSyntax::posix, true},
      // A name ending in a separator names a folder; the root is one of them.
      {"/", PathSyntax::posix, false},
      {"/home/eczane/yedek.db/", PathSyntax::posix, false},
      {"/home/eczane/yedek.db//", PathSyntax::posix, false},
      // Outside Windows a backslash is a character of the name and a colon too.
      {"/home/eczane/yedek.db\\", PathSyntax::posix, true},
      {"/home/eczane/var.txt:yedek", PathSyntax::posix, true},
      {"/home/eczane/yedek.db.", PathSyntax::posix, true},
      {"/home/eczane/\xC3\xA7\xC4\xB1kt\xC4\xB1.db", PathSyntax::posix, true},
      {"/home/eczane/\xC3.db", PathSyntax::posix, false},
      {"/home/eczane/\xED\xA0\x80.db", PathSyntax::posix, false},
      {"yedek.db", PathSyntax::posix, false},
      {"./yedek.db", PathSyntax::posix, false},
      {"file:/tmp/yedek.db", PathSyntax::posix, false},
      {"file:///tmp/yedek.db?mode=memory", PathSyntax::posix, false},
      {std::string("/tmp/yedek.db\0x", 15), PathSyntax::posix, false},
      {"", PathSyntax::posix, false},
      // A device name is an ordinary file name outside Windows.
      {"/tmp/CON", PathSyntax::posix, true},

      {"C:\\Yedek\\zizodu-yedek.db", PathSyntax::windows, true},
      {"z:/tmp/yedek.db", PathSyntax::windows, true},
      {"\\\\sunucu\\paylasim\\yedek.db", PathSyntax::windows, true},
      {"//sunucu/paylasim/yedek.db", PathSyntax::windows, true},
      {"C:yedek.db", PathSyntax::windows, false},
      {"\\Yedek\\yedek.db", PathSyntax::windows, false},
      {"yedek.db", PathSyntax::windows, false},
      {"file:C:/yedek.db", PathSyntax::windows, false},
      {"\\\\sunucu\\paylasim", PathSyntax::windows, false},
      {"\\\\sunucu\\\\yedek.db", PathSyntax::windows, false},
      {"\\\\.\\PhysicalDrive0", PathSyntax::windows, false},
      {"\\\\?\\GLOBALROOT\\Device\\Null", PathSyntax::windows, false},
      {"\\\\?\\C:\\yedek.db", PathSyntax::windows, false},
      {"C:\\Yedek\\CON", PathSyntax::windows, false},
      {"C:\\Yedek\\nul.db", PathSyntax::windows, false},
      {"C:\\Yedek\\com1 .txt", PathSyntax::windows, false},
      {"C:\\LPT9\\yedek.db", PathSyntax::windows, false},
      {"C:\\Yedek\\COM10.db", PathSyntax::windows, true},
      {"C:\\Yedek\\CONSOLE.db", PathSyntax::windows, true},
      {std::string("C:\\yedek.db\0", 12), PathSyntax::windows, false},
      {"C:\\Yedek\\yedek.db\\", PathSyntax::windows, false},
      {"C:\\Yedek\\yedek.db/", PathSyntax::windows, false},
      {"\\\\sunucu\\paylasim\\", PathSyntax::windows, false},
      {"C:\\", PathSyntax::windows, false},
      // A colon past the drive names an alternate data stream of another file.
      {"C:\\Yedek\\var.txt:yedek", PathSyntax::windows, false},
      {"C:\\Yedek\\var.txt::$DATA", PathSyntax::windows, false},
      {"C:\\Yedek:yedek\\yedek.db", PathSyntax::windows, false},
      {"\\\\sunucu\\paylasim\\var.txt:yedek", PathSyntax::windows, false},
      {"C:/Yedek/C:yedek.db", PathSyntax::windows, false},
      // Win32 drops trailing dots and blanks, so another file than the one named would be made.
      {"C:\\Yedek\\yedek.db.", PathSyntax::windows, false},
      {"C:\\Yedek\\yedek.db ", PathSyntax::windows, false},
      {"C:\\Yedek.\\yedek.db", PathSyntax::windows, true},
      {"C:\\Yedek\\\xC3\xA7\xC4\xB1kt\xC4\xB1.db", PathSyntax::windows, true},
      {"C:\\Yedek\\\xED\xA0\x80.db", PathSyntax::windows, false},
  };
  // The message names the target and the syntax used, so a failing row can be found in the table.
  for (const auto& c : cases) {
    EXPECT_EQ(is_plain_absolute_path(c.target, c.syntax), c.accepted)
        << c.target << (c.syntax == PathSyntax::windows ? " (windows)" : " (posix)");
  }
}

// Joins each store file name to folder with the given separator, in the order of the list. For
// example, folder "/a", separator '/' and name "config.json" give "/a/config.json". Nothing is
// trimmed, so folder must not already end in a separator.
std::vector<std::string> store_names(const std::string& folder, char separator) {
  std::vector<std::string> out;
  for (const auto& name : testing::store_file_names)
    out.push_back(folder + separator + name);
  return out;
}

// One target for names_any_of, its syntax, and whether it should be taken for a store file.
struct NameCase {
  std::string target;
  PathSyntax syntax;
  bool store_file;
};

// Under posix the expectations hold "." steps, ".." steps and repeated separators to be folded,
// with ".." at the root staying at the root, while case, trailing dots and backslashes stay part
// of the name. Under windows, case is ignored, trailing dots and blanks are dropped from each
// component, and a share's server and share names are compared too.
TEST(BackupTarget, StoreFilesAreRecognisedAsThePlatformComparesNames) {
  // The same store names under a posix folder, a drive folder and a share folder.
  const auto posix = store_names("/home/ali/.config/lumbex", '/');
  const auto windows = store_names("C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu", '\\');
  const auto share = store_names("\\\\sunucu\\ev\\Ali\\LumbexZizodu", '\\');
  const NameCase cases[] = {
      {"/home/ali/.config/lumbex/config.json", PathSyntax::posix, true},
      {"/home/ali/.config/lumbex/./zizodu.db-journal", PathSyntax::posix, true},
      {"/home/ali//.config///lumbex/zizodu.db-wal", PathSyntax::posix, true},
      {"/home/ali/.config/lumbex/yedekler/../config.lock", PathSyntax::posix, true},
      {"/home/ali/.config/x/y/../../lumbex/zizodu.db.new-shm", PathSyntax::posix, true},
      {"/../home/ali/.config/lumbex/zizodu.db", PathSyntax::posix, true},
      {"/home/ali/.config/lumbex/zizodu.db.new", PathSyntax::posix, true},
      // Outside Windows names differ by case, and a dot or a backslash belongs to the name.
      {"/home/ali/.config/lumbex/Config.json", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/config.json.", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex\\config.json", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/zizodu.db.yedek", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/yedekler/config.json", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/zizodu.db-journal/..", PathSyntax::posix, false},

      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json", PathSyntax::windows, true},
      {"c:/users/ali/appdata/roaming/lumbexzizodu/CONFIG.JSON", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\ZIZODU.DB-Journal", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\\\AppData\\.\\Roaming\\LumbexZizodu\\\\zizodu.db", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Local\\..\\Roaming\\LumbexZizodu\\Config.Lock", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu.\\zizodu.db-wal", PathSyntax::windows, true},
      {"C:/Users/Ali/AppData/Roaming/LumbexZizodu/zizodu.db.NEW-shm", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json. .", PathSyntax::windows, true},
      {"D:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json", PathSyntax::windows, false},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\yedek.db", PathSyntax::windows, false},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json.yedek", PathSyntax::windows, false},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\zizodu.db-journal2", PathSyntax::windows, false},
      {"//SUNUCU/EV/ali/lumbexzizodu/zizodu.db", PathSyntax::windows, true},
      {"\\\\sunucu\\ev\\\\Ali\\LumbexZizodu\\config.json", PathSyntax::windows, true},
      {"\\\\sunucu\\ev2\\Ali\\LumbexZizodu\\zizodu.db", PathSyntax::windows, false},
  };
  // The list is copied fresh for each case, so the windows additions never leak into a later posix
  // case.
  for (const auto& c : cases) {
    std::vector<std::string> files = posix;
    if (c.syntax == PathSyntax::windows) {
      files = windows;
      files.insert(files.end(), share.begin(), share.end());
    }
    // A target counts as a store file only when it names one of the listed paths; a folder above
    // one, or a longer name beside one, does not.
    EXPECT_EQ(names_any_of(c.target, files, c.syntax), c.store_file)
        << c.target << (c.syntax == PathSyntax::windows ? " (windows)" : " (posix)");
  }
}

} // namespace
} // namespace lumbex
