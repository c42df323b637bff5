#include "platform/file_detail.hpp"
#include "platform/process_info.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace lumbex::testing {
namespace {

void put(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::optional<std::string> content(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

enum class Expect { moved, exists, not_found };

struct MoveCase {
  const char* name;
  std::optional<std::string> source; // nothing: no source file
  std::optional<std::string> target; // nothing: no target file
  bool target_folder_missing;
  Expect expect;
};

class MoveWithoutReplacing : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveWithoutReplacing, MovesOnlyOntoAFreeName) {
  const MoveCase& c = GetParam();
  TempDir tmp;
  const auto from = tmp.path() / "yeni.tmp";
  const auto to = c.target_folder_missing ? tmp.path() / "yok" / "hedef.db" : tmp.path() / "hedef.db";
  if (c.source) put(from, *c.source);
  if (c.target) put(to, *c.target);

  auto moved = platform::detail::move_without_replacing(from, to);
  switch (c.expect) {
  case Expect::moved:
    ASSERT_TRUE(moved) << moved.error().message();
    EXPECT_EQ(content(to), c.source);
    EXPECT_FALSE(std::filesystem::exists(from));
    break;
  case Expect::exists:
    ASSERT_FALSE(moved);
    EXPECT_TRUE(moved.error().already_exists()) << moved.error().message();
    EXPECT_EQ(content(to), c.target);
    EXPECT_EQ(content(from), c.source);
    break;
  case Expect::not_found:
    ASSERT_FALSE(moved);
    EXPECT_TRUE(moved.error().not_found()) << moved.error().message();
    EXPECT_EQ(content(to), c.target);
    EXPECT_EQ(content(from), c.source);
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveWithoutReplacing,
                         ::testing::Values(MoveCase{"FreeName", "yeni içerik", std::nullopt, false, Expect::moved},
                                           MoveCase{"EmptySource", "", std::nullopt, false, Expect::moved},
                                           MoveCase{"TakenName", "yeni", "eski", false, Expect::exists},
                                           MoveCase{"TakenByAnEmptyFile", "yeni", "", false, Expect::exists},
                                           MoveCase{"NoSource", std::nullopt, std::nullopt, false, Expect::not_found},
                                           MoveCase{"NoTargetFolder", "yeni", std::nullopt, true, Expect::not_found}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Movers racing for one name: exactly one gets it, and the others' files stay where they were.
TEST(MoveWithoutReplacingRace, ExactlyOneMoverWins) {
  TempDir tmp;
  const auto to = tmp.path() / "hedef.db";
  constexpr int movers = 8;
  for (int round = 0; round < 20; ++round) {
    std::filesystem::remove(to);
    std::vector<std::filesystem::path> sources;
    for (int i = 0; i < movers; ++i) {
      sources.push_back(tmp.path() / ("kaynak-" + std::to_string(i)));
      put(sources.back(), "mover " + std::to_string(i));
    }
    std::atomic<bool> go{false};
    std::vector<int> outcome(movers, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < movers; ++i) {
      threads.emplace_back([&, i] {
        while (!go.load())
          std::this_thread::yield();
        auto moved = platform::detail::move_without_replacing(sources[static_cast<std::size_t>(i)], to);
        outcome[static_cast<std::size_t>(i)] = moved ? 1 : (moved.error().already_exists() ? 0 : 2);
      });
    }
    go = true;
    for (auto& t : threads)
      t.join();
    int winners = 0;
    for (int i = 0; i < movers; ++i) {
      const auto& source = sources[static_cast<std::size_t>(i)];
      const int o = outcome[static_cast<std::size_t>(i)];
      ASSERT_NE(o, 2) << "mover " << i;
      if (o == 1) {
        ++winners;
        EXPECT_EQ(content(to), "mover " + std::to_string(i));
        EXPECT_FALSE(std::filesystem::exists(source));
      } else {
        EXPECT_EQ(content(source), "mover " + std::to_string(i));
        std::filesystem::remove(source);
      }
    }
    EXPECT_EQ(winners, 1) << "round " << round;
  }
}

// What is under a name is told without following a link: a link to a file or a folder is a
// link, and so is a dangling one.
TEST(EntryKind, ALinkIsNeverFollowed) {
  using platform::EntryKind;
  TempDir tmp;
  const auto& dir = tmp.path();
  put(dir / "dosya", "x");
  std::filesystem::create_directory(dir / "klasor");
  struct Case {
    const char* name;
    std::filesystem::path path;
    EntryKind kind;
  };
  std::vector<Case> cases = {
      {"nothing", dir / "yok", EntryKind::missing},
      {"no folder on the way", dir / "yok" / "dosya", EntryKind::missing},
      {"below a file", dir / "dosya" / "alt", EntryKind::missing},
      {"a file", dir / "dosya", EntryKind::regular_file},
      {"a folder", dir / "klasor", EntryKind::directory},
  };
  std::error_code error;
  std::filesystem::create_symlink(dir / "hic-yok", dir / "sarkan", error);
  if (!error) std::filesystem::create_symlink(dir / "dosya", dir / "dosyaya", error);
  if (!error) std::filesystem::create_directory_symlink(dir / "klasor", dir / "klasore", error);
  if (!error) {
    cases.push_back({"a dangling link", dir / "sarkan", EntryKind::link});
    cases.push_back({"a link to a file", dir / "dosyaya", EntryKind::link});
    cases.push_back({"a link to a folder", dir / "klasore", EntryKind::link});
  }
  if (std::string(platform::target_os_name()) == "linux") {
    cases.push_back({"a device", "/dev/null", EntryKind::other});
  }
  for (const auto& c : cases) {
    auto kind = platform::detail::entry_kind(c.path);
    ASSERT_TRUE(kind) << c.name << ": " << kind.error().message();
    EXPECT_EQ(*kind, c.kind) << c.name;
  }
  if (error) GTEST_SKIP() << "symbolic links cannot be made here: " << error.message();
}

} // namespace
} // namespace lumbex::testing
