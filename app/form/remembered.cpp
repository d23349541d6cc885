#include "app/form/remembered.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "app/form/window_font.h"
#include "core/command/recent_files.h"

namespace quib {

TRememberedSettings::TRememberedSettings(const std::string& path)
    : file_(QFile::decodeName(QByteArray::fromStdString(path))) {}

void TRememberedSettings::Restore(QMainWindow& window, QDockWidget& inspector,
                                  QAction& inspectorItem, TRecentFiles& recent, TWindowFont& font) {
  remembered_ = file_.Read();
  inspector.setVisible(remembered_.InspectorVisible);
  inspectorItem.setChecked(remembered_.InspectorVisible);
  recent.Assign(remembered_.RecentFiles);
  // What Assign dropped is no change worth a write.
  remembered_.RecentFiles = recent.Names();
  // A rectangle only, not saveGeometry's frame and screen: it reads back the same under every
  // platform, so that a run that moves nothing writes nothing.
  restoredGeometry_ = remembered_.Geometry.isValid();
  if (restoredGeometry_) {
    const QScreen* on = QGuiApplication::screenAt(remembered_.Geometry.center());
    window.setGeometry(FitOnScreen(remembered_.Geometry,
                                   (on != nullptr ? on : window.screen())->availableGeometry()));
    if (remembered_.Maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  }
  font.Restore(remembered_.Font);
}

bool TRememberedSettings::RecentChanged(const TRecentFiles& recent) const {
  return recent.Names() != remembered_.RecentFiles;
}

void TRememberedSettings::Save(const QMainWindow& window, const QDockWidget& inspector,
                               const TRecentFiles& recent, const TWindowFont& font,
                               bool mapVisible) {
  TRemembered now = remembered_;
  // A window not yet shown has no place of its own to remember.
  if (window.isVisible()) {
    now.Geometry = window.normalGeometry();
    now.Maximized = window.isMaximized();
  }
  now.RecentFiles = recent.Names();
  now.InspectorVisible = !inspector.isHidden();
  now.MapVisible = mapVisible;
  now.Font = font.ToRemember(remembered_.Font);
  file_.Write(now);
  remembered_ = now;
}

}  // namespace quib
