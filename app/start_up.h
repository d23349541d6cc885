// How the program starts its window, shared by main() and the start-up benchmark so that both
// measure and run the same steps.
#pragma once

#include "app/MainUnit.h"

namespace quib {

// Makes "QUIB" the application title and sets the window icon; needs the QApplication.
void SetUpApplication();
// The window's options from the arguments QApplication has left: the language file beside the
// running executable, and argv[1] as the file to open when there is one.
TFormOptions StartOptions(int argc, char* argv[]);
// Sizes the window to the dump's full width and three quarters of the screen's height, and
// shows it.
void ShowMainForm(TMainForm& form);

}  // namespace quib
