// The command line as main() reads it before any window exists, and the display it then needs.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <optional>
#include <string>
#include <vector>

#include "app/form/start_up.h"
#include "app/platform/command_line.h"
#include "core/text/program.h"

namespace quib::test {
namespace {

// Feeds argument lists to the parser, mostly from tables, and checks the TCommandLine that comes
// back: whether a window opens, the exit status, the file or files, the text for each output
// stream and the count of arguments left to Qt. The argument lists go through one helper that
// supplies the program's name and the language file paths. The last tests pass the parsed result
// on to RequireDisplay with a made-up environment, which can turn a command that would open a
// window into an error. That second step edits the command in place, so it must follow the parse.
const std::string LanguageFile = "/opt/quib/lib/quib/QUIB.LNG";
const std::string UserLanguageFile = "/home/u/.config/quib/QUIB.LNG";

// Takes the arguments by value, so putting the program's name in front leaves the caller's table
// row as it was. The identity is set on each call, so no test relies on another having run before
// it.
TCommandLine Parse(std::vector<std::string> arguments,
                   const std::string& userLanguageFile = UserLanguageFile) {
  SetApplicationIdentity();
  arguments.insert(arguments.begin(), "quib");
  return ParseCommandLine(arguments, LanguageFile, userLanguageFile);
}

TEST(CommandLineTest, Cases) {
  const std::string version = std::string(ProgramName) + " " + ProgramVersion + "\n";
  // The three outcomes differ in two fields: a window opens with status 0, help and version open
  // none with status 0, and a usage error opens none with status 2. An absent file is nullopt,
  // while the argument "" must come through as a file whose name is empty.
  const struct {
    std::vector<std::string> arguments;
    bool openWindow;
    int exitStatus;
    std::optional<std::string> file;
    std::string errorsStartWith;  // empty: no errors at all
  } cases[] = {
      {{}, true, 0, std::nullopt, ""},
      {{"data.bin"}, true, 0, "data.bin", ""},
      {{"--version"}, false, 0, std::nullopt, ""},
      {{"-v"}, false, 0, std::nullopt, ""},
      {{"--help"}, false, 0, std::nullopt, ""},
      {{"-h"}, false, 0, std::nullopt, ""},
      {{"--", "-name"}, true, 0, "-name", ""},
      {{"--", "--help"}, true, 0, "--help", ""},
      {{"-"}, true, 0, "-", ""},
      {{"--bogus"}, false, 2, std::nullopt, "quib: Unknown option 'bogus'.\n"},
      {{"-x", "data.bin"}, false, 2, std::nullopt, "quib: Unknown option 'x'.\n"},
      {{"-platform"}, false, 2, std::nullopt, "quib: Missing value after '-platform'.\n"},
      {{"a", "b"}, true, 0, "a", "quib: only the first file is opened; ignored: \"b\"\n"},
      {{"a", "--", "b c", "-d"},
       true,
       0,
       "a",
       "quib: only the first file is opened; ignored: \"b c\" \"-d\"\n"},
      // Qt's own options, with their values, are QApplication's: neither unknown nor a file.
      {{"-platform", "offscreen", "data.bin"}, true, 0, "data.bin", ""},
      {{"-style=fusion", "-reverse", "data.bin"}, true, 0, "data.bin", ""},
      {{"--qwindowtitle", "T", "data.bin"}, true, 0, "data.bin", ""},
      // A name is bytes: not valid UTF-8, it still comes through unchanged.
      {{"caf\xE9\xFF.bin"}, true, 0, "caf\xE9\xFF.bin", ""},
      {{""}, true, 0, "", ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep an empty argument or one with a space visible in a failure: a, --, "b c" shows
    // as [a] [--] [b c].
    for (const std::string& a : c.arguments) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    const TCommandLine command = Parse(c.arguments);
    EXPECT_EQ(command.OpenWindow, c.openWindow);
    EXPECT_EQ(command.ExitStatus, c.exitStatus);
    EXPECT_EQ(command.FileArgument, c.file);
    // An empty expectation needs its own check, since a prefix of length 0 would match whatever
    // errors there were.
    if (c.errorsStartWith.empty()) {
      EXPECT_EQ(command.Errors, "");
    } else {
      // Only the start is compared because a usage error goes on with the whole usage text after
      // its first line.
      EXPECT_EQ(command.Errors.substr(0, c.errorsStartWith.size()), c.errorsStartWith);
    }
    // Only --help and --version write to standard output.
    if (command.OpenWindow || command.ExitStatus != 0) {
      EXPECT_EQ(command.Output, "");
    }
  }
  EXPECT_EQ(Parse({"--version"}).Output, version);
  // A file beside the option changes nothing: the version is still the entire output.
  EXPECT_EQ(Parse({"-v", "data.bin"}).Output, version);
  EXPECT_EQ(Parse({"-h"}).Output, Parse({"--help"}).Output);
}

// --compare takes exactly two files and keeps the one-file rule out of its way.
TEST(CommandLineTest, CompareTakesTwoFiles) {
  const struct {
    std::vector<std::string> arguments;
    bool openWindow;
    int exitStatus;
    // Stays empty when the count of files is wrong, so a refused compare passes on neither one
    // name nor three.
    std::vector<std::string> compared;
    std::string errorsStartWith;  // empty: no errors at all
  } cases[] = {
      {{"--compare", "a", "b"}, true, 0, {"a", "b"}, ""},
      {{"a", "--compare", "b"}, true, 0, {"a", "b"}, ""},
      {{"--compare", "--", "-a", "b"}, true, 0, {"-a", "b"}, ""},
      {{"--compare", "a"}, false, 2, {}, "quib: --compare needs two files, A and B\n"},
      {{"--compare"}, false, 2, {}, "quib: --compare needs two files, A and B\n"},
      {{"--compare", "a", "b", "c"}, false, 2, {}, "quib: --compare needs two files, A and B\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    const TCommandLine command = Parse(c.arguments);
    EXPECT_EQ(command.OpenWindow, c.openWindow);
    EXPECT_EQ(command.ExitStatus, c.exitStatus);
    EXPECT_EQ(command.CompareFiles, c.compared);
    EXPECT_EQ(command.FileArgument, std::nullopt);
    // With an empty expectation this compares "" with "" and passes, so the check below it is what
    // catches an unexpected error.
    EXPECT_EQ(command.Errors.substr(0, c.errorsStartWith.size()), c.errorsStartWith);
    if (c.errorsStartWith.empty()) {
      EXPECT_EQ(command.Errors, "");
    }
  }
}

TEST(CommandLineTest, QtReadsOnlyTheArgumentsBeforeTheEndOfTheOptions) {
  const struct {
    std::vector<std::string> arguments;
    // Counts what stands before the "--" that ends the options. For -platform offscreen -- -style
    // x that is quib, -platform and offscreen, so 3. For -platform -- b the "--" is the platform's
    // value and ends nothing, so all four count.
    int qtArguments;  // the program's name included
    std::optional<std::string> file;
  } cases[] = {
      {{}, 1, std::nullopt},
      {{"data.bin"}, 2, "data.bin"},
      {{"--", "-platform", "xyz"}, 1, "-platform"},
      {{"--", "-display", ":9"}, 1, "-display"},
      {{"-platform", "offscreen", "--", "-style", "x"}, 3, "-style"},
      {{"-platform=offscreen", "--", "-reverse"}, 2, "-reverse"},
      {{"a", "--", "-platform", "xyz"}, 2, "a"},
      // A value is never the end of the options, for the parser as for Qt.
      {{"-platform", "--", "b"}, 4, "b"},
      {{"--platform", "--", "--", "-x"}, 3, "-x"},
      {{"-reverse", "--", "b"}, 2, "b"},
      {{"--", "--"}, 1, "--"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    const TCommandLine command = Parse(c.arguments);
    EXPECT_TRUE(command.OpenWindow);
    EXPECT_EQ(command.QtArgumentCount, c.qtArguments);
    EXPECT_EQ(command.FileArgument, c.file);
  }
}

TEST(CommandLineTest, HelpShowsTheUsageOptionsAndLanguageFileButNotQtsOptions) {
  const std::string help = Parse({"--help"}).Output;
  EXPECT_NE(help.find("Usage: "), std::string::npos) << help;
  EXPECT_NE(help.find(" [options] [FILE]\n"), std::string::npos) << help;
  EXPECT_NE(help.find("-h, --help"), std::string::npos) << help;
  EXPECT_NE(help.find("-v, --version"), std::string::npos) << help;
  // Both language files, the user's first, and that only one of them is read.
  const std::size_t user = help.find(UserLanguageFile);
  EXPECT_NE(user, std::string::npos) << help;
  // The search starts where the user's path was found, so it succeeds only if the program's own
  // language file is named after it.
  EXPECT_NE(help.find(LanguageFile, user), std::string::npos) << help;
  EXPECT_NE(help.find("first of these files"), std::string::npos) << help;
  EXPECT_NE(help.find("put -- before a name"), std::string::npos) << help;
  // Without a home folder only the one beside the program is named.
  const std::string homeless = Parse({"--help"}, "").Output;
  EXPECT_NE(homeless.find(LanguageFile), std::string::npos) << homeless;
  EXPECT_EQ(homeless.find("first of these files"), std::string::npos) << homeless;
  EXPECT_EQ(help.find("platform"), std::string::npos) << help;
  EXPECT_EQ(help.find("help-all"), std::string::npos) << help;
}

TEST(CommandLineTest, AUsageErrorPrintsTheWholeUsageAfterItsLine) {
  const TCommandLine command = Parse({"--bogus"});
  const std::string help = Parse({"--help"}).Output;
  // Compared whole: the error line is followed directly by the same text that --help prints, with
  // nothing between or after.
  EXPECT_EQ(command.Errors, "quib: Unknown option 'bogus'.\n" + help);
}

// Starts from an empty environment, not the process's own, so a display on the machine running the
// tests cannot decide a case.
QProcessEnvironment Environment(const std::vector<std::pair<QString, QString>>& variables) {
  QProcessEnvironment environment;
  for (const auto& [name, value] : variables) environment.insert(name, value);
  return environment;
}

TEST(CommandLineTest, TheWindowNeedsADisplayNamedSomewhere) {
  // A display may be named by a variable or by one of Qt's options. DISPLAY set to an empty string
  // counts as none, and so does an environment holding nothing relevant.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::pair<QString, QString>> environment;
    bool openWindow;
  } cases[] = {
      {{"data.bin"}, {{"DISPLAY", ":0"}}, true},
      {{"data.bin"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{"data.bin"}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{"-platform", "offscreen", "data.bin"}, {}, true},
      {{"-display", ":1"}, {}, true},
      {{"data.bin"}, {{"DISPLAY", ""}, {"HOME", "/root"}}, false},
      {{}, {}, false},
  };
  for (const auto& c : cases) {
    // front() on an empty vector is undefined, so the row without arguments gets a label of its
    // own.
    SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    TCommandLine command = Parse(c.arguments);
    RequireDisplay(command, Environment(c.environment));
    EXPECT_EQ(command.OpenWindow, c.openWindow);
    if (c.openWindow) {
      EXPECT_EQ(command.Errors, "");
    } else {
      // A missing display ends with status 1, which keeps it apart from the 2 of a usage error.
      EXPECT_EQ(command.ExitStatus, 1);
      // rfind with position 0 can match only at the very start, so a result of 0 means the text
      // begins with this message.
      EXPECT_EQ(command.Errors.rfind("quib: no graphical session", 0), 0u) << command.Errors;
      EXPECT_EQ(command.Errors.back(), '\n');
    }
  }
}

TEST(CommandLineTest, WithoutADisplayWarningsStayAndHelpVersionAndErrorsAreUntouched) {
  TCommandLine twoFiles = Parse({"a", "b"});
  RequireDisplay(twoFiles, QProcessEnvironment());
  EXPECT_EQ(twoFiles.Errors.rfind("quib: only the first file is opened", 0), 0u);
  // The leading line break shows that the new message was added after the warning and on a line of
  // its own.
  EXPECT_NE(twoFiles.Errors.find("\nquib: no graphical session"), std::string::npos);

  // These three already open no window, with status 0 for the first two and 2 for the last, and
  // the missing display must not replace that with 1.
  for (const char* option : {"--help", "--version", "--bogus"}) {
    SCOPED_TRACE(option);
    TCommandLine command = Parse({option});
    // The copy has to be taken before the call, which works on the command itself.
    const TCommandLine before = command;
    RequireDisplay(command, QProcessEnvironment());
    EXPECT_EQ(command.ExitStatus, before.ExitStatus);
    EXPECT_EQ(command.Errors, before.Errors);
    EXPECT_EQ(command.Output, before.Output);
  }
}

}  // namespace
}  // namespace quib::test
