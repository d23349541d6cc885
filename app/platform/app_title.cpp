#include "app/platform/app_title.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace quib {

void SetApplicationTitle(QWidget* mainWindow, const QString& title) {
  QGuiApplication::setApplicationDisplayName(title);
  RefreshShownTitle(mainWindow);
}

void RefreshShownTitle(QWidget* mainWindow) {
  // Qt applies a new display name only when a title is set on the platform window;
  // setWindowTitle with an unchanged text returns early, so go to the window itself.
  if (mainWindow != nullptr && mainWindow->windowHandle() != nullptr) {
    mainWindow->windowHandle()->setTitle(mainWindow->windowTitle());
  }
}

}  // namespace quib
