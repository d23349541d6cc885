// What the window remembers between runs through the settings file: the recent files, its size
// and place, the inspector and the map shown or not, and the font chosen with View > Font.
#pragma once

#include <string>

#include "app/form/settings.h"

class QAction;
class QDockWidget;
class QMainWindow;

namespace quib {

class TRecentFiles;
class TRememberedPatterns;
class TWindowFont;

class TRememberedSettings {
 public:
  // The settings file at `path`; empty: nothing is read or written.
  explicit TRememberedSettings(const std::string& path);

  // Takes what the file remembers: the recent files into `recent`, the window's size and place,
  // the inspector's visibility (and its menu item's check), the font unless the language file
  // set one.
  void Restore(QMainWindow& window, QDockWidget& inspector, QAction& inspectorItem,
               TRecentFiles& recent, TWindowFont& font);
  // A compare's window: its own size and place (true when the settings gave them) and the
  // recent files into `recent`.
  bool RestoreCompare(QMainWindow& window, TRecentFiles& recent);
  // The map beside the scroll bar shown, as read by Restore (shown when nothing says otherwise).
  [[nodiscard]] bool MapVisible() const { return remembered_.MapVisible; }
  // True when the settings gave the window its size and place, so start-up leaves them alone.
  [[nodiscard]] bool RestoredGeometry() const { return restoredGeometry_; }
  // The search dialogs' patterns from now on: Restore fills them from the file, Save writes
  // them; nullptr: none.
  void KeepPatterns(TRememberedPatterns* patterns) { patterns_ = patterns; }
  // True when `recent`, or the patterns kept, are not what was last read or written.
  [[nodiscard]] bool RecentChanged(const TRecentFiles& recent) const;
  // Writes what the window would remember now, where it differs from the file.
  void Save(const QMainWindow& window, const QDockWidget& inspector, const TRecentFiles& recent,
            const TWindowFont& font, bool mapVisible);
  // A compare's window: its size and place apart from the single file's, and the recent files.
  void SaveCompare(const QMainWindow& window, const TRecentFiles& recent);

 private:
  TSettingsFile file_;
  // Takes what the file remembers, the recent files into `recent`.
  void Read(TRecentFiles& recent);

  TRemembered remembered_;  // as last read or written
  bool restoredGeometry_ = false;
  TRememberedPatterns* patterns_ = nullptr;
  bool patternsRestored_ = false;
};

}  // namespace quib
