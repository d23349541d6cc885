#include "app/form/remembered.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "app/form/window_font.h"
#include "core/command/recent_files.h"
#include "core/command/remembered_patterns.h"

namespace quib {

TRememberedSettings::TRememberedSettings(const std::string& path)
    : file_(QFile::decodeName(QByteArray::fromStdString(path))) {}

namespace {

// A rectangle only, not saveGeometry's frame and screen: it reads back the same under every
// platform, so that a run that moves nothing writes nothing.
bool PlaceWindow(QMainWindow& window, const QRect& geometry, bool maximized) {
  if (!geometry.isValid()) return false;
  const QScreen* on = QGuiApplication::screenAt(geometry.center());
  window.setGeometry(
      FitOnScreen(geometry, (on != nullptr ? on : window.screen())->availableGeometry()));
  if (maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return true;
}

}  // namespace

void TRememberedSettings::Read(TRecentFiles& recent) {
  remembered_ = file_.Read();
  recent.Assign(remembered_.RecentFiles);
  // What Assign dropped is no change worth a write.
  remembered_.RecentFiles = recent.Names();
}

void TRememberedSettings::Restore(QMainWindow& window, QDockWidget& inspector,
                                  QAction& inspectorItem, TRecentFiles& recent, TWindowFont& font) {
  Read(recent);
  inspector.setVisible(remembered_.InspectorVisible);
  inspectorItem.setChecked(remembered_.InspectorVisible);
  restoredGeometry_ = PlaceWindow(window, remembered_.Geometry, remembered_.Maximized);
  font.Restore(remembered_.Font);
  if (patterns_ != nullptr) {
    for (int form = 0; form < SearchFormCount; ++form) {
      const auto kind = static_cast<TSearchForm>(form);
      // Taken from the file once: a later window of the run must not take back what the
      // windows before it have added.
      if (!patternsRestored_) {
        patterns_->Assign(kind, remembered_.Patterns.at(static_cast<std::size_t>(form)));
      }
      // As with the recent files: what Assign dropped is no change worth a write.
      remembered_.Patterns.at(static_cast<std::size_t>(form)) = patterns_->Of(kind);
    }
    patternsRestored_ = true;
  }
}

bool TRememberedSettings::RestoreCompare(QMainWindow& window, TRecentFiles& recent) {
  Read(recent);
  return PlaceWindow(window, remembered_.CompareGeometry, remembered_.CompareMaximized);
}

bool TRememberedSettings::RecentChanged(const TRecentFiles& recent) const {
  if (recent.Names() != remembered_.RecentFiles) return true;
  if (patterns_ == nullptr) return false;
  for (int form = 0; form < SearchFormCount; ++form) {
    if (patterns_->Of(static_cast<TSearchForm>(form)) !=
        remembered_.Patterns.at(static_cast<std::size_t>(form))) {
      return true;
    }
  }
  return false;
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
  if (patterns_ != nullptr) {
    for (int form = 0; form < SearchFormCount; ++form) {
      now.Patterns.at(static_cast<std::size_t>(form)) =
          patterns_->Of(static_cast<TSearchForm>(form));
    }
  }
  file_.Write(now);
  remembered_ = now;
}

void TRememberedSettings::SaveCompare(const QMainWindow& window, const TRecentFiles& recent) {
  TRemembered now = remembered_;
  if (window.isVisible()) {
    now.CompareGeometry = window.normalGeometry();
    now.CompareMaximized = window.isMaximized();
  }
  now.RecentFiles = recent.Names();
  file_.Write(now);
  remembered_ = now;
}

}  // namespace quib
