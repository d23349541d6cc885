// How the program starts its window, shared by main() and the start-up benchmark so that both
// measure and run the same steps.
#pragma once

#include "app/MainUnit.h"
#include "app/command_line.h"

namespace quib {

// Reads the command line with a QCoreApplication of its own, so that --help, --version and a
// usage error need no display; prints what it asks for. Call it before the QApplication exists.
TCommandLine ReadCommandLine(int argc, char* argv[]);
// Gives Qt the program's version and desktop id (the Wayland app id, matched with the icon).
void SetApplicationIdentity();
// Makes "QUIB" the application title, sets the identity and the window icon; needs the
// QApplication.
void SetUpApplication();
// The window's options from the command line and the environment: the per-user language file,
// the one beside the running executable, the first file name when there is one, and the
// settings file in the user's configuration folder (XDG_CONFIG_HOME or ~/.config, "quib").
TFormOptions StartOptions(const TCommandLine& command);
// Sizes the window to the dump's full width and three quarters of the screen's height, unless
// the settings gave it its size and place, and shows it.
void ShowMainForm(TMainForm& form);

}  // namespace quib
