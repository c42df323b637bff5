// The PowerShell runner over scripted child processes: the program, its arguments and
// environment, the time limit, the messages, the output's decoding and the property map; and
// over the build's real child processes, with the probe program in PowerShell's place.
#include "fakes/fake_child_processes.hpp"
#include "fakes/virtual_wait_clock.hpp"
#include "platform/env.hpp"
#include "platform/os_error.hpp"
#include "support/test_paths.hpp"
#include "surucu/powershell.hpp"
#include "text/path_utf8.hpp"

#include <asio/co_spawn.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace lumbex {
namespace {

using platform::ChildFailure;
using testing::FakeChildProcesses;

// Expected when PowerShell exits with a non-zero code, whatever it printed.
const std::string not_read = "Yazıcı özellikleri okunamadı. Yazıcının bağlı olduğundan emin olun.";
// Expected when the output was cut at its bound or does not read as a property map.
const std::string not_understood = "Yazıcı özellikleri anlaşılamadı.";

// Each Runner owns its io_context, virtual clock and scripted children, so the recorded runs and
// queued results of one case never reach another; run and read drive the coroutine to its result
// through the clock on that io_context.
struct Runner {
  asio::io_context io;
  testing::VirtualWaitClock clock;
  FakeChildProcesses children;

  std::expected<std::string, std::string> run(std::string_view script, platform::EnvironmentPairs env) {
    return clock.run(io, run_powershell(children, clock, script, std::move(env)));
  }
  std::expected<DriverProperties, std::string> read(std::string name) {
    return clock.run(io, read_driver_properties(children, clock, std::move(name)));
  }
};

// Restores SystemRoot when the test ends.
struct SystemRootGuard {
  // Captured when the guard is built, before the test changes the variable; a value that was unset
  // or not Unicode is restored as unset.
  platform::EnvValue saved = platform::read_env("SystemRoot");
  ~SystemRootGuard() {
    platform::set_env("SystemRoot", saved.state == platform::EnvValue::State::set
                                        ? std::optional<std::string_view>(saved.value)
                                        : std::nullopt);
  }
};

// The program path is built from SystemRoot, here holding a space and a non-ASCII letter. The
// script is passed as the last argument unchanged, with no quoting added.
TEST(PowerShell, ProgramArgumentsEnvironmentAndLimit) {
  SystemRootGuard guard;
  platform::set_env("SystemRoot", "C:\\Sistem Kökü");
  Runner r;
  r.children.exits(0, "ok");
  const std::string script = "Write-Output \"$env:LUMBEX_YAZICI\"; 'a\\b'";
  // The script's quotes and backslash and the environment values' semicolons, dollar signs and
  // quotes all reach the child as given, in the given order.
  ASSERT_EQ(r.run(script, {{"LUMBEX_YAZICI", "POS; $x \"y\""}, {"LUMBEX_DEGERLER", "a=b;c=d"}}), "ok");
  ASSERT_EQ(r.children.runs.size(), 1u);
  const auto& run = r.children.runs[0];
  EXPECT_EQ(run.command.program,
            std::filesystem::path(u8"C:\\Sistem Kökü") / "System32" / "WindowsPowerShell" / "v1.0" / "powershell.exe");
  EXPECT_EQ(run.command.arguments, (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
                                                             "Bypass", "-Command", script}));
  EXPECT_EQ(run.command.environment,
            (platform::EnvironmentPairs{{"LUMBEX_YAZICI", "POS; $x \"y\""}, {"LUMBEX_DEGERLER", "a=b;c=d"}}));
  // Each run gets a 30-second limit.
  EXPECT_EQ(run.limit, std::chrono::seconds(30));
  // Standard output: 1 MiB and 64 KiB; standard error: nothing.
  EXPECT_EQ(run.command.out_limit, 1114112u);
  EXPECT_EQ(run.command.err_limit, 0u);

  // With SystemRoot unset the path falls back to C:\Windows.
  platform::set_env("SystemRoot", std::nullopt);
  EXPECT_EQ(powershell_path(),
            std::filesystem::path("C:\\Windows") / "System32" / "WindowsPowerShell" / "v1.0" / "powershell.exe");
}

// Start and read failures give the same start message with the system's text for the error code,
// and a time-out has its own message. Any non-zero exit, even with good output, gives not_read,
// and standard error is ignored. The output is trimmed of ASCII and Unicode spaces at both ends,
// loses one byte-order mark only at its very start, and has invalid bytes replaced by U+FFFD.
TEST(PowerShell, OutcomesAndMessages) {
  struct Case {
    const char* name;
    platform::ChildResult child;
    std::expected<std::string, std::string> result;
  };
  // The exit code is checked before the cut flag, so cut output with exit 1 still gives not_read;
  // only a cut standard output gives not_understood, and a cut standard error does not matter.
  const Case cases[] = {
      {"start", std::unexpected(ChildFailure{ChildFailure::Kind::start, 2}),
       std::unexpected("PowerShell başlatılamadı: " + platform::os_error_text(2))},
      {"read", std::unexpected(ChildFailure{ChildFailure::Kind::read, 5}),
       std::unexpected("PowerShell başlatılamadı: " + platform::os_error_text(5))},
      {"time", std::unexpected(ChildFailure{ChildFailure::Kind::time_limit, 0}),
       std::unexpected(std::string("Sürücü ayarı zaman aşımına uğradı."))},
      {"exit 1", platform::ChildExit{1, "TAMAM", ""}, std::unexpected(not_read)},
      {"exit -1", platform::ChildExit{-1, "", ""}, std::unexpected(not_read)},
      {"stderr ignored", platform::ChildExit{0, "TAMAM", "uyarı"}, std::string("TAMAM")},
      {"trimmed", platform::ChildExit{0, "\r\n \tTAMAM\r\n", ""}, std::string("TAMAM")},
      {"byte-order mark", platform::ChildExit{0, "\xEF\xBB\xBFTAMAM\r\n", ""}, std::string("TAMAM")},
      {"one mark only", platform::ChildExit{0, "\xEF\xBB\xBF\xEF\xBB\xBFTAMAM", ""}, std::string("\xEF\xBB\xBFTAMAM")},
      {"mark after space", platform::ChildExit{0, " \xEF\xBB\xBFTAMAM", ""}, std::string("\xEF\xBB\xBFTAMAM")},
      {"mark then space", platform::ChildExit{0, "\xEF\xBB\xBF \r\n{}\n", ""}, std::string("{}")},
      {"unicode space", platform::ChildExit{0, "\xC2\xA0x\xE3\x80\x80", ""}, std::string("x")},
      {"invalid utf-8",
       platform::ChildExit{0,
                           "a\xFF"
                           "b",
                           ""},
       std::string("a\xEF\xBF\xBD"
                   "b")},
      {"empty", platform::ChildExit{0, "", ""}, std::string()},
      {"output cut", platform::ChildExit{0, "{}", "", true, false}, std::unexpected(not_understood)},
      {"output cut, exit 1", platform::ChildExit{1, "{}", "", true, false}, std::unexpected(not_read)},
      {"error output cut", platform::ChildExit{0, "TAMAM", "", false, true}, std::string("TAMAM")},
  };
  for (const auto& c : cases) {
    Runner r;
    r.children.results.push_back(c.child);
    EXPECT_EQ(r.run("x", {}), c.result) << c.name;
  }
}

// The printer name reaches the script only through LUMBEX_YAZICI, never inside the script text, so
// quotes, ";" and "$" in the name cannot change the command. The script gathers each property
// named like 'Config:zj*' with its value as a string and prints them as one compact JSON object in
// UTF-8.
TEST(PowerShell, ReadsThePropertiesOfTheNamedPrinter) {
  Runner r;
  // The runner removes the mark and the CRLF around the JSON before the object is read.
  r.children.exits(0, "\xEF\xBB\xBF{\"Config:zjTrailingMargin\":\"zj6mm\",\"Config:zjPaperCutting\":\"Option1\"}\r\n");
  const auto properties = r.read("POS \"58\"; $a");
  ASSERT_TRUE(properties.has_value()) << properties.error();
  EXPECT_EQ(*properties,
            (DriverProperties{{"Config:zjTrailingMargin", "zj6mm"}, {"Config:zjPaperCutting", "Option1"}}));
  ASSERT_EQ(r.children.runs.size(), 1u);
  EXPECT_EQ(r.children.runs[0].command.environment, (platform::EnvironmentPairs{{"LUMBEX_YAZICI", "POS \"58\"; $a"}}));
  EXPECT_EQ(r.children.runs[0].command.arguments.back(),
            "$ErrorActionPreference = 'Stop'; $ProgressPreference = 'SilentlyContinue'\n"
            "[Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
            "$o = @{}\n"
            "Get-PrinterProperty -PrinterName $env:LUMBEX_YAZICI | Where-Object PropertyName -like 'Config:zj*' |\n"
            "  ForEach-Object { $o[$_.PropertyName] = [string]$_.Value }\n"
            "$o | ConvertTo-Json -Compress\n");
}

// Empty output and "{}" both give an empty map, and an empty string value is kept; any other
// top-level value, a non-string value, text after the object or an unfinished object gives
// not_understood.
TEST(PowerShell, PropertyOutputs) {
  struct Case {
    const char* output;
    std::expected<DriverProperties, std::string> result;
  };
  const Case cases[] = {
      {"", DriverProperties{}},
      {"{}", DriverProperties{}},
      {"{\"Config:zjA\":\"1\",\"Config:zjB\":\"\"}", DriverProperties{{"Config:zjA", "1"}, {"Config:zjB", ""}}},
      {"[]", std::unexpected(not_understood)},
      {"\"x\"", std::unexpected(not_understood)},
      {"null", std::unexpected(not_understood)},
      {"{\"Config:zjA\":1}", std::unexpected(not_understood)},
      {"{\"Config:zjA\":null}", std::unexpected(not_understood)},
      {"{\"Config:zjA\":[\"1\"]}", std::unexpected(not_understood)},
      {"{\"Config:zjA\":\"1\"} {}", std::unexpected(not_understood)},
      {"{\"Config:zjA\":\"1\"}\nUyarı", std::unexpected(not_understood)},
      {"{\"Config:zjA\":\"1\"", std::unexpected(not_understood)},
  };
  for (const auto& c : cases) {
    Runner r;
    r.children.exits(0, c.output);
    EXPECT_EQ(r.read("POS"), c.result) << c.output;
  }
}

// A PowerShell that writes more than the bound is read to its end without keeping the rest, and
// its output is not read as a value.
TEST(PowerShell, OutputBeyondTheBoundIsNotUnderstood) {
  // The probe program is copied into a System32\WindowsPowerShell\v1.0 folder under a temporary
  // root and SystemRoot points there, so the real child layer starts it in PowerShell's place and
  // it follows the script's orders.
  testing::TempDir root;
  const auto folder = root.path() / "System32" / "WindowsPowerShell" / "v1.0";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(LUMBEX_CHILD_PROBE, folder / "powershell.exe");
  SystemRootGuard guard;
  platform::set_env("SystemRoot", path_to_utf8(root.path()));
  struct Case {
    std::string script; // the probe's orders
    std::expected<std::string, std::string> result;
  };
  // 1114113 is one byte over the standard-output bound; 52428800, fifty times 1048576, shows the
  // same answer for output far beyond it.
  const Case cases[] = {
      {"print TAMAM", std::string("TAMAM")},
      {"flood 1114113", std::unexpected(not_understood)},
      {"flood 52428800", std::unexpected(not_understood)},
  };
  for (const auto& c : cases) {
    asio::io_context io;
    // A real clock and real child processes, unlike the fakes inside Runner.
    const auto clock = platform::make_wait_clock();
    const auto children = platform::make_child_processes();
    std::optional<std::expected<std::string, std::string>> result;
    // The handler rethrows so an exception in the coroutine fails the test instead of being
    // dropped.
    asio::co_spawn(io, run_powershell(*children, *clock, c.script, {}),
                   [&](std::exception_ptr e, std::expected<std::string, std::string> r) {
                     if (e) std::rethrow_exception(e);
                     result = std::move(r);
                   });
    // io.run returns once the coroutine and its child work are finished; if the handler never ran,
    // result stays empty and the comparison below fails.
    io.run();
    EXPECT_EQ(result, c.result) << c.script;
  }
}

// A name that validation refuses ends the read before any child is started, so no run is recorded.
TEST(PowerShell, ABadPrinterNameStartsNoChild) {
  for (const char* name : {"", "POS\n58"}) {
    Runner r;
    EXPECT_EQ(r.read(name), std::unexpected(std::string("Yazıcı adı geçersiz."))) << name;
    EXPECT_TRUE(r.children.runs.empty());
  }
  Runner r;
  // A non-zero exit code wins over well-formed output.
  r.children.exits(3, "{}");
  EXPECT_EQ(r.read("POS"), std::unexpected(not_read));
}

} // namespace
} // namespace lumbex
