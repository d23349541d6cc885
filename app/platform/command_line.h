// The command line, read before any window exists: quib [OPTIONS] [FILE].
#pragma once

#include <optional>
#include <string>
#include <vector>

class QProcessEnvironment;

namespace quib {

// The command's name at the start of what the command line prints on standard error.
inline constexpr const char* CommandName = "quib";

// What the command line asks for, and what to print before the window opens or instead of it.
struct TCommandLine {
  bool OpenWindow = true;                   // false: the program ends at once with ExitStatus
  int ExitStatus = 0;                       // 0 after --help and --version, 2 after a usage error
  std::string Output;                       // for standard output: the help or the version
  std::string Errors;                       // for standard error: a usage error or a warning
  std::optional<std::string> FileArgument;  // the first file name, its bytes as given
  std::vector<std::string> CompareFiles;    // --compare A B: the two files, else empty
  std::string UserLanguageFile;             // the per-user language file, read first
  std::string LanguageFile;                 // the language file beside the executable
  bool NamesPlatform = false;               // Qt's -platform or -display was given
  std::string PlatformArgument;             // the value of Qt's -platform, if given
  std::string DisplayArgument;              // the value of Qt's -display, if given
  // How many arguments, the program's name first, Qt may read: those before the "--" that ends
  // the options, so that a file named like one of Qt's options stays a file name.
  int QtArgumentCount = 1;
};

// Reads `arguments` (the program's name first, each as its bytes, no character set assumed):
// -h/--help, -v/--version, Qt's own options (stepped over), "--", then file names. An unknown
// option or a missing value gives status 2 and the usage on standard error; a second file name
// a one-line warning. The help names `userLanguageFile` (when not empty) and `languageFile`, in
// the order they are tried. Needs a QCoreApplication.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::string& languageFile,
                              const std::string& userLanguageFile = std::string());

// When `command` would open the window but `environment` names no display (no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM, no -platform or -display), ends it with status 1 and a
// line of its own on standard error, before Qt would abort.
void RequireDisplay(TCommandLine& command, const QProcessEnvironment& environment);

// The line, ended by a line break, that says which display Qt could not open for `command` in
// `environment`: the X display, the Wayland display, or else the platform that failed.
std::string DisplayFailureLine(const TCommandLine& command, const QProcessEnvironment& environment);

}  // namespace quib
