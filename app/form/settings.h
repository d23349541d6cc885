// What QUIB remembers between runs, in a settings file of the user's configuration folder.
// A file that cannot be read or written is ignored: it never stops the program or shows a word.
#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "core/page/viewer_host.h"

namespace quib {

struct TRemembered {
  QRect Geometry;  // the window's normal geometry; invalid: none
  bool Maximized = false;
  bool InspectorVisible = false;         // the inspector dock was shown
  std::vector<std::string> RecentFiles;  // newest first, each name as its bytes
  QString Font;                          // QFont::toString of the font chosen; empty: none
  bool MapVisible = true;                // the map beside the scroll bar was shown
  // A compare's window, twice a dump's width: remembered apart from the single file's window.
  QRect CompareGeometry;
  bool CompareMaximized = false;
  // The search dialogs' last patterns, by TSearchForm, each newest first.
  std::array<std::vector<std::string>, SearchFormCount> Patterns;
  bool operator==(const TRemembered&) const = default;
};

class TSettingsFile {
 public:
  // The settings file at `path`; empty: none, nothing is read or written.
  explicit TSettingsFile(QString path);

  // What the file holds, the defaults for what it lacks; all defaults when it is missing or
  // cannot be read.
  TRemembered Read();
  // Writes the values that differ from those read or last written, creating the folder when
  // needed; nothing at all when none differs, or when the file was there but could not be read
  // (so that a file QUIB cannot understand is never overwritten). Failures are ignored.
  void Write(const TRemembered& now);

 private:
  QString path_;
  TRemembered stored_;  // what the file holds, as far as QUIB knows
  bool writable_ = true;
};

// `wanted` moved and, where it is larger, shrunk to lie inside `available` (a screen's
// available geometry): a size and place remembered on a larger screen or under another window
// system never put the window's edges off this one.
QRect FitOnScreen(const QRect& wanted, const QRect& available);

// The settings file in `configDirectory` (core's UserConfigDirectory); empty for an empty one.
std::string SettingsFilePath(const std::string& configDirectory);

}  // namespace quib
