// How the program starts its window, shared by main() and the start-up benchmark so that both
// measure and run the same steps.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>

#include "app/form/MainUnit.h"
#include "app/platform/command_line.h"

namespace quib {

// Reads the command line with a QCoreApplication of its own, so that --help, --version and a
// usage error need no display; prints what it asks for. Call it before the QApplication exists.
TCommandLine ReadCommandLine(int argc, char* argv[]);
// The application object on Qt's share of the command line (`argc` and `argv` must outlive it).
// When Qt cannot open the window system (no X server at DISPLAY, for one), Qt's own messages
// are dropped and the program ends with status 1 after DisplayFailureLine on standard error,
// instead of Qt's abort; otherwise what Qt said meanwhile is passed on.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv, const TCommandLine& command);
// Gives Qt the program's version and desktop id (the Wayland app id, matched with the icon).
void SetApplicationIdentity();
// Makes "QUIB" the application title, sets the identity and the window icon; needs the
// QApplication.
void SetUpApplication();
// The window's options from the command line and the environment: the per-user language file,
// the one beside the running executable, the first file name when there is one, and the
// settings file in the user's configuration folder (XDG_CONFIG_HOME or ~/.config, "quib").
TFormOptions StartOptions(const TCommandLine& command);
// Hands the end of the desktop session (Qt's commitDataRequest) to `commit`, for as long as
// `owner` exists.
QMetaObject::Connection ConnectSessionEnd(QObject& owner, std::function<void(TSessionEnd&)> commit);
// Sizes the window to the dump's full width and three quarters of the screen's height, unless
// the settings gave it its size and place, and shows it.
void ShowMainForm(TMainForm& form);

}  // namespace quib
