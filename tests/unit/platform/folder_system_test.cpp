// Work inside held folders: a folder opened once is the one every later step works in, an
// open never waits, a private folder is made only under a free name, used only while it is this
// user's alone and removed only while it is the one made, and an open file is given a name only
// where nothing stands, itself and not whatever stands under a name it had.
#include "platform/file_detail.hpp"
#include "platform/folder_detail.hpp"
#include "platform/path_syntax.hpp"
#include "support/scratch_profile.hpp"
#include "support/special_files.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

namespace lumbex::testing {
namespace {

bool on_windows() {
  return platform::native_path_syntax() == platform::PathSyntax::windows;
}

// Runs an open with a bound on its time; a FIFO's waiting reader is let go.
template <typename Open> auto bounded(Open open, const std::filesystem::path& fifo) {
  auto running = std::async(std::launch::async, open);
  if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the open waited";
    release_fifo_reader(fifo);
  }
  return running.get();
}

TEST(Folder, OpensOnlyAFolderAndNeverWaits) {
  const TempDir tmp;
  std::filesystem::create_directory(tmp.path() / "klasor");
  write_file(tmp.path() / "dosya", "x");
  auto folder = platform::detail::open_folder(tmp.path() / "klasor");
  ASSERT_TRUE(folder) << folder.error().message();
  EXPECT_TRUE(folder->handle().is_open());

  std::error_code error;
  std::filesystem::create_directory_symlink(tmp.path() / "klasor", tmp.path() / "bag", error);
  if (!error) {
    // A link is followed: the folder it reaches is the same folder.
    auto through_link = platform::detail::open_folder(tmp.path() / "bag");
    ASSERT_TRUE(through_link) << through_link.error().message();
    EXPECT_EQ(through_link->identity(), folder->identity());
  }
  auto other = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(other);
  EXPECT_NE(other->identity(), folder->identity());

  EXPECT_FALSE(platform::detail::open_folder(tmp.path() / "dosya"));
  auto missing = platform::detail::open_folder(tmp.path() / "yok");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().not_found()) << missing.error().message();
  if (make_fifo(tmp.path() / "boru")) {
    auto fifo = bounded([&] { return platform::detail::open_folder(tmp.path() / "boru"); }, tmp.path() / "boru");
    EXPECT_FALSE(fifo);
  }
}

TEST(Folder, EntriesAreLookedAtThemselves) {
  const TempDir tmp;
  auto folder = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(folder);
  write_file(tmp.path() / "dosya", "x");
  std::filesystem::create_directory(tmp.path() / "klasor");
  EXPECT_EQ(platform::detail::entry_kind_in(*folder, "dosya"), platform::EntryKind::regular_file);
  EXPECT_EQ(platform::detail::entry_kind_in(*folder, "klasor"), platform::EntryKind::directory);
  EXPECT_EQ(platform::detail::entry_kind_in(*folder, "yok"), platform::EntryKind::missing);
  std::error_code error;
  std::filesystem::create_symlink(tmp.path() / "dosya", tmp.path() / "bag", error);
  if (!error) {
    EXPECT_EQ(platform::detail::entry_kind_in(*folder, "bag"), platform::EntryKind::link);
  }
}

TEST(Folder, APrivateFolderIsMadeOnlyUnderAFreeNameAndIsOnlyTheUsers) {
  const TempDir tmp;
  auto parent = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(parent);
  write_file(tmp.path() / "dosya", "dolu");
  std::filesystem::create_directory(tmp.path() / "klasor");
  write_file(tmp.path() / "klasor" / "icinde", "x");
  std::vector<std::string> taken = {"dosya", "klasor"};
  std::error_code error;
  std::filesystem::create_directory_symlink(tmp.path() / "klasor", tmp.path() / "bag", error);
  if (!error) taken.push_back("bag");
  std::filesystem::create_directory_symlink(tmp.path() / "hic-yok", tmp.path() / "sarkan", error);
  if (!error) taken.push_back("sarkan");
  for (const auto& name : taken) {
    auto made = platform::detail::make_private_folder(*parent, name);
    ASSERT_FALSE(made) << name;
    EXPECT_TRUE(made.error().already_exists()) << name << ": " << made.error().message();
  }
  EXPECT_EQ(read_file(tmp.path() / "dosya"), "dolu");
  EXPECT_EQ(names_in(tmp.path() / "klasor"), std::vector<std::string>{"icinde"});
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "hic-yok"));

  auto made = platform::detail::make_private_folder(*parent, "ozel");
  ASSERT_TRUE(made) << made.error().message();
  EXPECT_EQ(made->path(), parent->path() / "ozel");
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "ozel"));
  if (!on_windows()) {
    EXPECT_EQ(std::filesystem::status(tmp.path() / "ozel").permissions(), std::filesystem::perms::owner_all);
  } else {
    // Held: nobody can rename it.
    std::filesystem::rename(tmp.path() / "ozel", tmp.path() / "tasinan", error);
    EXPECT_TRUE(error);
  }
  ASSERT_TRUE(platform::detail::remove_private_folder(*parent, "ozel", *made));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "ozel"));
}

TEST(Folder, AFileIsMadeInTheHeldFolderOnlyUnderAFreeName) {
  const TempDir tmp;
  auto folder = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(folder);
  write_file(tmp.path() / "var.db", "dolu");
  auto taken = platform::detail::create_file_in(*folder, "var.db");
  ASSERT_FALSE(taken);
  EXPECT_TRUE(taken.error().already_exists()) << taken.error().message();
  EXPECT_EQ(read_file(tmp.path() / "var.db"), "dolu");
  std::error_code error;
  std::filesystem::create_symlink(tmp.path() / "hic-yok.db", tmp.path() / "sarkan.db", error);
  if (!error) {
    auto through_link = platform::detail::create_file_in(*folder, "sarkan.db");
    ASSERT_FALSE(through_link);
    EXPECT_TRUE(through_link.error().already_exists()) << through_link.error().message();
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "hic-yok.db"));
  }

  auto made = platform::detail::create_file_in(*folder, "yeni.db");
  ASSERT_TRUE(made) << made.error().message();
  ASSERT_TRUE(platform::detail::write_some(*made, "0123456789"));
  // Read from the start whatever the position, at most the bound.
  EXPECT_EQ(platform::detail::read_from_start(*made, 4), "0123");
  EXPECT_EQ(platform::detail::read_from_start(*made, 100), "0123456789");
  made->close();
  EXPECT_EQ(read_file(tmp.path() / "yeni.db"), "0123456789");
  ASSERT_TRUE(platform::detail::remove_file_in(*folder, "yeni.db"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "yeni.db"));
}

TEST(Folder, AHeldFolderIsWorkedInWhateverHappensToItsName) {
  if (on_windows()) GTEST_SKIP() << "a held folder cannot be renamed on Windows";
  const TempDir tmp;
  std::filesystem::create_directory(tmp.path() / "a");
  auto folder = platform::detail::open_folder(tmp.path() / "a");
  ASSERT_TRUE(folder);
  std::filesystem::rename(tmp.path() / "a", tmp.path() / "b");
  std::filesystem::create_directory(tmp.path() / "a");
  auto made = platform::detail::create_file_in(*folder, "yeni.db");
  ASSERT_TRUE(made) << made.error().message();
  EXPECT_EQ(names_in(tmp.path() / "b"), std::vector<std::string>{"yeni.db"});
  EXPECT_TRUE(names_in(tmp.path() / "a").empty());
}

TEST(Folder, APrivateFolderIsRemovedOnlyWhileItsNameHoldsIt) {
  if (on_windows()) GTEST_SKIP() << "a held folder cannot be renamed on Windows";
  const TempDir tmp;
  auto parent = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(parent);
  auto made = platform::detail::make_private_folder(*parent, "ozel");
  ASSERT_TRUE(made);
  std::filesystem::rename(tmp.path() / "ozel", tmp.path() / "tasinan");
  std::filesystem::create_directory(tmp.path() / "ozel");
  EXPECT_FALSE(platform::detail::remove_private_folder(*parent, "ozel", *made));
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ozel", "tasinan"}));
}

// A folder that someone else put under the private folder's name is used only when it is this
// user's alone, as the held handle tells.
TEST(Folder, OnlyAFolderOfThisUsersOwnIsUsedAsPrivate) {
  const TempDir tmp;
  auto parent = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(parent);
  using std::filesystem::perms;
  struct Case {
    const char* name;
    std::function<bool(const std::filesystem::path&)> make;
    bool used;
  };
  const auto folder_with = [](perms mode) {
    return [mode](const std::filesystem::path& at) {
      std::filesystem::create_directory(at);
      std::filesystem::permissions(at, mode);
      return true;
    };
  };
  std::vector<Case> cases = {
      {"holding an entry",
       [](const std::filesystem::path& at) {
         std::filesystem::create_directory(at);
         write_file(at / "icinde", "x");
         return true;
       },
       false},
      {"a link to a folder",
       [&](const std::filesystem::path& at) {
         std::filesystem::create_directory(tmp.path() / "asil");
         std::error_code error;
         std::filesystem::create_directory_symlink(tmp.path() / "asil", at, error);
         return !error;
       },
       false},
  };
  if (on_windows()) {
    // A folder made without a DACL of its own inherits its parent's, which lets others in.
    cases.push_back({"inheriting its parent's access", folder_with(perms::owner_all), false});
  } else {
    // Others may look in (as on a FAT mount with the usual mask): only a change of its entries
    // would reach what is made inside, which keeps others out by its own mode.
    cases.push_back({"readable by others",
                     folder_with(perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                 perms::others_exec),
                     true});
    cases.push_back({"writable by its group", folder_with(perms::owner_all | perms::group_write), false});
    cases.push_back(
        {"writable by others", folder_with(perms::owner_all | perms::others_write | perms::others_exec), false});
    cases.push_back({"owner only", folder_with(perms::owner_all), true});
  }
  int made = 0;
  for (const auto& c : cases) {
    const std::string name = "ozel" + std::to_string(++made);
    if (!c.make(tmp.path() / name)) continue;
    const auto listing = names_in(tmp.path());
    auto opened = platform::detail::open_own_private_folder(*parent, name);
    EXPECT_EQ(opened.has_value(), c.used) << c.name;
    if (opened) opened->close();
    EXPECT_EQ(names_in(tmp.path()), listing) << c.name;
  }
}

// What stands under the new name before the open file is named.
enum class Taken { nothing, file, link_to_file, dangling_link, hard_link, fifo, folder };

// How the file to be named was made, and so how it is named: a file without a name or one
// made under a name in another folder, both linked; a stand-in file, moved.
enum class Made { unnamed, named, stand_in };

struct NameCase {
  const char* name;
  Taken taken;
  Made made;
};

// The file to be named, made the case's way in `to` (or `from`), and its naming.
struct ToName {
  std::expected<platform::File, platform::OsError> file = std::unexpected(platform::OsError{});
  std::optional<platform::StandInFile> stand_in;

  ToName(Made made, const platform::Folder& from, const platform::Folder& to) {
    if (made == Made::stand_in) {
      auto made_in = platform::detail::create_stand_in_file_in(to, ".tmpYENI");
      if (!made_in) {
        file = std::unexpected(made_in.error());
        return;
      }
      stand_in = std::move(*made_in);
      file = platform::File();
      return;
    }
    file = made == Made::unnamed ? platform::detail::create_unnamed_file_in(to, ".tmpYENI")
                                 : platform::detail::create_file_in(from, "kopya");
  }
  platform::File& open() { return stand_in ? stand_in->file : *file; }
  std::expected<void, platform::OsError> name(const platform::Folder& to, const std::filesystem::path& name) {
    return stand_in ? platform::detail::move_stand_in_file(*stand_in, to, name)
                    : platform::detail::name_open_file(*file, to, name);
  }
  // Closes it; a stand-in leaves nothing but what it was named.
  void close(const platform::Folder& to) {
    if (stand_in) {
      auto removed = platform::detail::remove_stand_in_file(*stand_in, to);
      EXPECT_TRUE(removed) << removed.error().message();
    }
    if (file) file->close();
  }
};

class NameOpenFile : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameOpenFile, NamesTheOpenFileItselfAndNeverReplacesAnything) {
  const auto& c = GetParam();
  const TempDir tmp;
  std::filesystem::create_directory(tmp.path() / "ozel");
  auto from = platform::detail::open_folder(tmp.path() / "ozel");
  auto to = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(from && to);
  ToName file(c.made, *from, *to);
  if (!file.file && file.file.error().unsupported()) GTEST_SKIP() << "no files without a name here";
  ASSERT_TRUE(file.file) << file.file.error().message();
  ASSERT_TRUE(platform::detail::write_some(file.open(), "kopya"));
  write_file(tmp.path() / "baskasinin", "baskasinin");
  const auto target = tmp.path() / "hedef";
  std::error_code error;
  switch (c.taken) {
  case Taken::nothing:
    break;
  case Taken::file:
    write_file(target, "var");
    break;
  case Taken::link_to_file:
    std::filesystem::create_symlink(tmp.path() / "baskasinin", target, error);
    break;
  case Taken::dangling_link:
    std::filesystem::create_symlink(tmp.path() / "hic-yok", target, error);
    break;
  case Taken::hard_link:
    std::filesystem::create_hard_link(tmp.path() / "baskasinin", target, error);
    break;
  case Taken::fifo:
    if (!make_fifo(target)) GTEST_SKIP() << "no FIFOs here";
    break;
  case Taken::folder:
    std::filesystem::create_directory(target);
    break;
  }
  if (error) GTEST_SKIP() << "cannot make that here: " << error.message();
  const auto kind = std::filesystem::symlink_status(target).type();
  // Only a file is read: a FIFO would wait for a writer.
  const auto content_of = [&] {
    return kind == std::filesystem::file_type::regular ? read_file(target) : std::nullopt;
  };
  const auto content = content_of();

  auto named = bounded([&] { return file.name(*to, "hedef"); }, target);
  file.close(*to);
  // A file made unnamed, or a stand-in, leaves nothing but the name it was given.
  std::vector<std::string> listing = {"baskasinin", "hedef", "ozel"};
  if (c.taken == Taken::nothing) {
    ASSERT_TRUE(named) << named.error().message();
    EXPECT_EQ(read_file(target), "kopya");
    EXPECT_EQ(names_in(tmp.path()), listing);
    return;
  }
  ASSERT_FALSE(named);
  EXPECT_TRUE(named.error().already_exists()) << named.error().message();
  EXPECT_EQ(std::filesystem::symlink_status(target).type(), kind);
  EXPECT_EQ(content_of(), content);
  EXPECT_EQ(read_file(tmp.path() / "baskasinin"), "baskasinin");
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "hic-yok"));
  if (kind != std::filesystem::file_type::symlink) {
    EXPECT_EQ(names_in(tmp.path()), listing);
  }
}

std::vector<NameCase> name_cases() {
  const std::pair<const char*, Taken> taken[] = {{"nothing", Taken::nothing},
                                                 {"file", Taken::file},
                                                 {"link_to_file", Taken::link_to_file},
                                                 {"dangling_link", Taken::dangling_link},
                                                 {"hard_link", Taken::hard_link},
                                                 {"fifo", Taken::fifo},
                                                 {"folder", Taken::folder}};
  std::vector<NameCase> out;
  for (Made made : {Made::unnamed, Made::named, Made::stand_in}) {
    for (const auto& [name, what] : taken)
      out.push_back({name, what, made});
  }
  return out;
}

std::string name_of(const ::testing::TestParamInfo<NameCase>& test) {
  const char* made = test.param.made == Made::unnamed ? "_unnamed"
                     : test.param.made == Made::named ? "_named"
                                                      : "_stand_in";
  return std::string(test.param.name) + made;
}

INSTANTIATE_TEST_SUITE_P(Taken, NameOpenFile, ::testing::ValuesIn(name_cases()), name_of);

// Names as short and as long as a name can be are given by either way, and a folder's volume
// here tells that it links files.
TEST(Folder, NamesOfOneLetterAndOfTheLongestLengthAreGiven) {
  const TempDir tmp;
  auto folder = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(folder);
  auto links = platform::detail::links_files_in(*folder);
  ASSERT_TRUE(links) << links.error().message();
  EXPECT_TRUE(*links);
  const std::string longest(255, 'u');
  for (Made made : {Made::unnamed, Made::stand_in}) {
    for (const std::string& name : {std::string("a"), std::string("ab"), longest}) {
      std::string target = name;
      target.front() = made == Made::unnamed ? 'l' : 'm';
      ToName file(made, *folder, *folder);
      if (!file.file && file.file.error().unsupported()) continue;
      ASSERT_TRUE(file.file) << file.file.error().message();
      ASSERT_TRUE(platform::detail::write_some(file.open(), "kopya"));
      auto named = file.name(*folder, target);
      file.close(*folder);
      ASSERT_TRUE(named) << target << ": " << named.error().message();
      EXPECT_EQ(read_file(tmp.path() / target), "kopya") << target;
    }
  }
  EXPECT_EQ(names_in(tmp.path()).size(), 6u);
}

// Until it is moved, a stand-in is out of everyone else's reach: on Windows a file in the folder
// that nobody else can open, rename or delete; elsewhere a file that only the user can read, in a
// folder of the same name that nobody else can change. Removed, it leaves nothing, and a move
// that fails leaves nothing either once it is removed.
TEST(Folder, AStandInIsOutOfReachUntilMovedAndLeavesNothing) {
  const TempDir tmp;
  auto folder = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(folder);
  auto stand_in = platform::detail::create_stand_in_file_in(*folder, ".tmpYENI");
  ASSERT_TRUE(stand_in) << stand_in.error().message();
  ASSERT_TRUE(platform::detail::write_some(stand_in->file, "kopya"));
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{".tmpYENI"});
  const auto at = tmp.path() / ".tmpYENI";
  using std::filesystem::perms;
  if (on_windows()) {
    EXPECT_FALSE(read_file(at));
    std::error_code error;
    std::filesystem::rename(at, tmp.path() / "kacirilan", error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(std::filesystem::remove(at, error));
  } else {
    EXPECT_EQ(std::filesystem::status(at).permissions(), perms::owner_all);
    EXPECT_EQ(names_in(at), std::vector<std::string>{".tmpYENI"});
    EXPECT_EQ(std::filesystem::status(at / ".tmpYENI").permissions(), perms::owner_read | perms::owner_write);
  }
  // A taken name: the move fails and what stands there stays.
  write_file(tmp.path() / "hedef", "var");
  auto moved = platform::detail::move_stand_in_file(*stand_in, *folder, "hedef");
  ASSERT_FALSE(moved);
  EXPECT_TRUE(moved.error().already_exists()) << moved.error().message();
  auto removed = platform::detail::remove_stand_in_file(*stand_in, *folder);
  EXPECT_TRUE(removed) << removed.error().message();
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"hedef"});
  EXPECT_EQ(read_file(tmp.path() / "hedef"), "var");
}

TEST(Folder, AnUnnamedFileLeavesNothingWhenClosed) {
  const TempDir tmp;
  auto folder = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(folder);
  auto file = platform::detail::create_unnamed_file_in(*folder, ".tmpYENI");
  if (!file && file.error().unsupported()) GTEST_SKIP() << "no files without a name here";
  ASSERT_TRUE(file) << file.error().message();
  ASSERT_TRUE(platform::detail::write_some(*file, "kopya"));
  EXPECT_EQ(platform::detail::read_from_start(*file, 100), "kopya");
  if (on_windows()) {
    // Its stand-in name is held: nobody else can open, rename or delete it.
    EXPECT_FALSE(read_file(tmp.path() / ".tmpYENI"));
    std::error_code error;
    std::filesystem::rename(tmp.path() / ".tmpYENI", tmp.path() / "kacirilan", error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(std::filesystem::remove(tmp.path() / ".tmpYENI", error));
  } else {
    EXPECT_TRUE(names_in(tmp.path()).empty());
  }
  file->close();
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

// The file named is the open file, whatever stands under the name it was made by: a file put
// in its place after it was written is never what takes the new name, and a file whose names
// were all taken away is not named again.
TEST(Folder, TheNameGoesToTheOpenFileNotToWhatStandsUnderItsOldName) {
  if (on_windows()) GTEST_SKIP() << "a file held open cannot be renamed or removed on Windows";
  const TempDir tmp;
  std::filesystem::create_directory(tmp.path() / "ozel");
  auto from = platform::detail::open_folder(tmp.path() / "ozel");
  auto to = platform::detail::open_folder(tmp.path());
  ASSERT_TRUE(from && to);
  write_file(tmp.path() / "baskasinin", "baskasinin");
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& copy)> swap;
    bool named;
  };
  const Case cases[] = {
      {"renamed, a file in its place",
       [&](const std::filesystem::path& copy) {
         std::filesystem::rename(copy, tmp.path() / "ozel" / "kacirilan");
         write_file(copy, "sahte");
       },
       true},
      {"removed, a hard link in its place",
       [&](const std::filesystem::path& copy) {
         std::filesystem::remove(copy);
         std::filesystem::create_hard_link(tmp.path() / "baskasinin", copy);
       },
       false},
      {"removed, a link in its place",
       [&](const std::filesystem::path& copy) {
         std::filesystem::remove(copy);
         std::filesystem::create_symlink(tmp.path() / "baskasinin", copy);
       },
       false},
  };
  int round = 0;
  for (const auto& c : cases) {
    const std::string copy_name = "kopya" + std::to_string(++round);
    const std::string target_name = "hedef" + std::to_string(round);
    auto file = platform::detail::create_file_in(*from, copy_name);
    ASSERT_TRUE(file) << file.error().message();
    ASSERT_TRUE(platform::detail::write_some(*file, "kopya"));
    c.swap(tmp.path() / "ozel" / copy_name);
    auto named = platform::detail::name_open_file(*file, *to, target_name);
    EXPECT_EQ(named.has_value(), c.named) << c.name;
    if (c.named) {
      EXPECT_EQ(read_file(tmp.path() / target_name), "kopya") << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(tmp.path() / target_name)) << c.name;
    }
    EXPECT_EQ(read_file(tmp.path() / "baskasinin"), "baskasinin") << c.name;
  }
}

} // namespace
} // namespace lumbex::testing
