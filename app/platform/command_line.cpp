#include "app/platform/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>

#include "core/text/messages.h"
#include "core/text/program.h"

namespace quib {

namespace {

// Qt's own options, which QApplication takes out of the command line itself: the parser only
// steps over them, with their values, so that they read neither as unknown nor as a file.
struct TQtOption {
  const char* Name;
  bool TakesValue;
};
constexpr TQtOption QtOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},       {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"reverse", false},           {"session", true},
    {"display", true},      {"geometry", true},           {"style", true},
    {"stylesheet", true},   {"widgetcount", false},
};

// Arguments are bytes: Latin-1 maps each byte to one character and back, so a file name that is
// not valid in the locale's character set comes through unchanged.
QString FromBytes(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The help text names the program as QCoreApplication read argv[0], in the locale's encoding.
std::string ToLocal(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string Description(const std::string& languageFile, const std::string& userLanguageFile) {
  std::string text = FixedText(TFixedText::ftHelpIntro);
  if (userLanguageFile.empty()) {
    return text + FixedText(TFixedText::ftHelpLanguageFile, {languageFile});
  }
  return text + FixedText(TFixedText::ftHelpLanguageFiles, {userLanguageFile, languageFile});
}

bool TakesValue(const std::string& argument) {
  // Qt reads its options after one dash or two; a value given with "=" is part of the argument.
  std::string name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
  if (name.find('=') != std::string::npos) return false;
  for (const TQtOption& qt : QtOptions) {
    if (qt.TakesValue && name == qt.Name) return true;
  }
  return false;
}

// As the parser reads them: an option's value is never the end of the options.
int CountQtArguments(const std::vector<std::string>& arguments) {
  std::size_t i = 1;
  for (; i < arguments.size() && arguments[i] != "--"; ++i) {
    if (arguments[i].size() > 1 && arguments[i][0] == '-' && TakesValue(arguments[i])) ++i;
  }
  return static_cast<int>(std::min(i, arguments.size()));
}

std::string IgnoredFilesWarning(const QStringList& files) {
  std::string line = FixedText(TFixedText::ftIgnoredFiles, {CommandName});
  for (qsizetype i = 1; i < files.size(); ++i) line += " \"" + ToBytes(files[i]) + "\"";
  return line + "\n";
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::string& languageFile,
                              const std::string& userLanguageFile) {
  QCommandLineParser parser;
  // Qt's options are words after one dash (-platform), as QApplication reads them.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QString::fromLocal8Bit(Description(languageFile, userLanguageFile)));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QString::fromLatin1(FixedText(TFixedText::ftHelpHelp)));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QString::fromLatin1(FixedText(TFixedText::ftHelpVersion)));
  parser.addOption(help);
  parser.addOption(version);
  for (const TQtOption& qt : QtOptions) {
    QCommandLineOption option(QString::fromLatin1(qt.Name));
    if (qt.TakesValue) option.setValueName(QString::fromLatin1(FixedText(TFixedText::ftHelpValue)));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QString::fromLatin1(FixedText(TFixedText::ftHelpFile)),
                               QStringLiteral("[FILE]"));

  QStringList list;
  for (const std::string& argument : arguments) list << FromBytes(argument);
  TCommandLine command;
  command.LanguageFile = languageFile;
  command.UserLanguageFile = userLanguageFile;
  command.QtArgumentCount = CountQtArguments(arguments);
  if (!parser.parse(list)) {
    command.OpenWindow = false;
    command.ExitStatus = 2;
    command.Errors = std::string(CommandName) + ": " + ToBytes(parser.errorText()) + "\n" +
                     ToLocal(parser.helpText());
    return command;
  }
  if (parser.isSet(version) || parser.isSet(help)) {
    command.OpenWindow = false;
    command.Output = parser.isSet(version)
                         ? std::string(ProgramName) + " " +
                               ToLocal(QCoreApplication::applicationVersion()) + "\n"
                         : ToLocal(parser.helpText());
    return command;
  }
  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) command.FileArgument = ToBytes(files.first());
  if (files.size() > 1) command.Errors = IgnoredFilesWarning(files);
  command.NamesPlatform =
      parser.isSet(QStringLiteral("platform")) || parser.isSet(QStringLiteral("display"));
  command.PlatformArgument = ToBytes(parser.value(QStringLiteral("platform")));
  command.DisplayArgument = ToBytes(parser.value(QStringLiteral("display")));
  return command;
}

void RequireDisplay(TCommandLine& command, const QProcessEnvironment& environment) {
  if (!command.OpenWindow || command.NamesPlatform) return;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!environment.value(QString::fromLatin1(name)).isEmpty()) return;
  }
  command.OpenWindow = false;
  command.ExitStatus = 1;
  command.Errors += std::string(CommandName) +
                    ": no graphical session to open the window in: neither DISPLAY nor "
                    "WAYLAND_DISPLAY is set\n";
}

std::string DisplayFailureLine(const TCommandLine& command,
                               const QProcessEnvironment& environment) {
  const auto variable = [&environment](const char* name) {
    return ToBytes(environment.value(QString::fromLatin1(name)));
  };
  std::string platform = command.PlatformArgument;
  if (platform.empty()) platform = variable("QT_QPA_PLATFORM");
  // "wayland;xcb" is a list to try in turn, "xcb:option" a platform with its options.
  platform = platform.substr(0, platform.find_first_of(";:"));
  std::string display;
  if (platform.rfind("wayland", 0) == 0 || (platform.empty() && variable("DISPLAY").empty())) {
    display = variable("WAYLAND_DISPLAY");
    if (display.empty()) display = "wayland-0";
  } else if (platform.empty() || platform == "xcb") {
    display = !command.DisplayArgument.empty() ? command.DisplayArgument : variable("DISPLAY");
  } else {
    return std::string(CommandName) + ": cannot open the window on the platform \"" + platform +
           "\"\n";
  }
  return std::string(CommandName) + ": cannot open the display \"" + display + "\"\n";
}

}  // namespace quib
