// The quib executable itself: a subcommand runs without a display and without Qt's libraries,
// anything else starts the window from its module as before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

namespace quib::test {
namespace {

const std::string Program = QUIB_PROGRAM;

int ExitCode(const std::optional<int>& status) {
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// The libraries the dynamic loader loaded, as LD_DEBUG=libs reports them on standard error.
std::string LoadedLibraries(const std::vector<std::string>& arguments, int& exitCode,
                            const std::string& directory = {}) {
  TProgram quib(Program, arguments, {{"LD_DEBUG", "libs"}}, directory);
  exitCode = ExitCode(quib.WaitForExit());
  return quib.Errors();
}

// TProgram starts it without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
TEST(LauncherTest, ASubcommandNeedsNoDisplayAndLoadsNoQt) {
  TempDir dir;
  const std::string file = dir.Write("data.bin", std::string("xxabcxx"));
  int exitCode = -1;
  const std::string loaded = LoadedLibraries({"find", "abc", file}, exitCode);
  EXPECT_EQ(exitCode, 0) << loaded;
  EXPECT_NE(loaded.find("calling init"), std::string::npos) << "LD_DEBUG reported nothing";
  EXPECT_EQ(loaded.find("libQt6"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("quib-window"), std::string::npos) << loaded;
  TProgram quib(Program, {"find", "abc", file}, {});
  EXPECT_TRUE(quib.WaitForLine("00000002 2"));
  EXPECT_EQ(ExitCode(quib.WaitForExit()), 0);
  EXPECT_EQ(quib.Errors(), "");
}

// The other side of the test above: the window's path does load the window and Qt, so that
// the test would see them.
TEST(LauncherTest, TheWindowsOptionsLoadTheWindowAndQt) {
  int exitCode = -1;
  const std::string loaded = LoadedLibraries({"--version"}, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(loaded.find("quib-window.so"), std::string::npos) << loaded;
  EXPECT_NE(loaded.find("libQt6Widgets"), std::string::npos) << loaded;
}

TEST(LauncherTest, TheSubcommandsExitStatus) {
  TempDir dir;
  const std::string file = dir.Write("data.bin", std::string("abc"));
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {{"find", "xyz", file}, 1},
      {{"find", "abc"}, 2},
      {{"diff", file, file}, 0},
      {{"dump", dir.File("missing")}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    TProgram quib(Program, c.arguments, {});
    EXPECT_EQ(ExitCode(quib.WaitForExit()), c.exitCode);
    const std::string errors = quib.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), c.exitCode == 2 ? 1 : 0) << errors;
  }
}

TEST(LauncherTest, AFileNamedLikeASubcommandOpensAfterTheEndOfTheOptions) {
  TempDir dir;
  const std::string file = dir.Write("find", std::string("abc"));
  TProgram quib(Program, {"--", "find"}, {{"QT_QPA_PLATFORM", "offscreen"}}, dir.Path());
  EXPECT_TRUE(quib.WaitUntilOpen(file)) << quib.Errors();
  quib.Signal(SIGTERM);
  EXPECT_EQ(ExitCode(quib.WaitForExit()), 0);
}

}  // namespace
}  // namespace quib::test
