// The application title: what the window manager shows after the main window's caption, and the
// caption of the default error report.
#pragma once

#include <QString>

class QWidget;

namespace quib {

// Makes `title` the application title and refreshes the shown title of `mainWindow` (which may
// not be visible yet) so that the new title appears at once.
void SetApplicationTitle(QWidget* mainWindow, const QString& title);

// Shows the current application title in the title of `mainWindow` (null or not yet visible:
// nothing to do).
void RefreshShownTitle(QWidget* mainWindow);

}  // namespace quib
