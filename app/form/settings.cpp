/*
 * Reads and writes the settings as an INI file through QSettings, and fits a remembered window
 * rectangle onto a screen. Read fills stored_, and Write compares against it, so that only changed
 * values reach the file. After a successful write stored_ becomes the new state. Read therefore
 * has to come before Write: without it, the comparison is made against the defaults.
 */
#include "app/form/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <algorithm>
#include <array>

namespace quib {

namespace {

const QString GeometryKey = QStringLiteral("window/geometry");
const QString MaximizedKey = QStringLiteral("window/maximized");
const QString InspectorKey = QStringLiteral("window/inspector");
const QString FontKey = QStringLiteral("window/font");
const QString MapKey = QStringLiteral("window/map");
const QString CompareGeometryKey = QStringLiteral("compare/geometry");
const QString CompareMaximizedKey = QStringLiteral("compare/maximized");
const QString RecentGroup = QStringLiteral("recent");
const QString RecentNameKey = QStringLiteral("name");
// The remembered patterns of each search form, in TSearchForm's order.
const std::array<QString, SearchFormCount> PatternGroups = {QStringLiteral("patterns-hex"),
                                                            QStringLiteral("patterns-string"),
                                                            QStringLiteral("patterns-number")};
const QString PatternKey = QStringLiteral("pattern");

// A missing group gives a count of 0 and so an empty list.
std::vector<std::string> ReadList(QSettings& settings, const QString& group, const QString& key) {
  std::vector<std::string> texts;
  const int count = settings.beginReadArray(group);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    // Bytes, not text: a name need not be valid in any character set, a pattern is code-page text.
    const QByteArray text = settings.value(key).toByteArray();
    // The explicit length keeps bytes that follow a zero byte.
    texts.emplace_back(text.constData(), static_cast<std::size_t>(text.size()));
  }
  settings.endArray();
  return texts;
}

void WriteList(QSettings& settings, const QString& group, const QString& key,
               const std::vector<std::string>& texts) {
  // Clears the old entries first: when a list of five shrinks to three, the fourth and fifth would
  // otherwise stay in the file.
  settings.remove(group);
  settings.beginWriteArray(group, static_cast<int>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue(key, QByteArray::fromStdString(texts[i]));
  }
  settings.endArray();
}

}  // namespace

TSettingsFile::TSettingsFile(QString path) : path_(std::move(path)) {}

TRemembered TSettingsFile::Read() {
  // Starts from the defaults, so each early return below hands them out and a later Write compares
  // against them.
  stored_ = TRemembered();
  if (path_.isEmpty()) return stored_;
  const QFileInfo info(path_);
  // A missing file leaves writable_ set, so Write may create it.
  if (!info.exists()) return stored_;
  QSettings settings(path_, QSettings::IniFormat);
  if (!info.isFile() || !info.isReadable() || settings.status() != QSettings::NoError) {
    // Nothing sets this back to true: one failed read stops writing for the life of this object,
    // even if a later Read succeeds.
    writable_ = false;
    return stored_;
  }
  // A missing key gives an invalid rectangle, which stands for no remembered place.
  stored_.Geometry = settings.value(GeometryKey).toRect();
  stored_.Maximized = settings.value(MaximizedKey, false).toBool();
  stored_.InspectorVisible = settings.value(InspectorKey, false).toBool();
  stored_.Font = settings.value(FontKey).toString();
  // The fallbacks match TRemembered's initializers, so a missing key reads the same as a missing
  // file. This is the one flag whose fallback is true.
  stored_.MapVisible = settings.value(MapKey, true).toBool();
  stored_.CompareGeometry = settings.value(CompareGeometryKey).toRect();
  stored_.CompareMaximized = settings.value(CompareMaximizedKey, false).toBool();
  stored_.RecentFiles = ReadList(settings, RecentGroup, RecentNameKey);
  for (std::size_t form = 0; form < PatternGroups.size(); ++form) {
    stored_.Patterns.at(form) = ReadList(settings, PatternGroups.at(form), PatternKey);
  }
  return stored_;
}

void TSettingsFile::Write(const TRemembered& now) {
  if (path_.isEmpty() || !writable_ || now == stored_) return;
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return;
  QSettings settings(path_, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return;
  // Each value is set only when it changed: QSettings merges the keys set here into the file, so
  // other keys keep what another running instance may have written.
  if (now.Geometry != stored_.Geometry) settings.setValue(GeometryKey, now.Geometry);
  if (now.Maximized != stored_.Maximized) settings.setValue(MaximizedKey, now.Maximized);
  if (now.InspectorVisible != stored_.InspectorVisible) {
    settings.setValue(InspectorKey, now.InspectorVisible);
  }
  if (now.Font != stored_.Font) settings.setValue(FontKey, now.Font);
  if (now.MapVisible != stored_.MapVisible) settings.setValue(MapKey, now.MapVisible);
  if (now.CompareGeometry != stored_.CompareGeometry) {
    settings.setValue(CompareGeometryKey, now.CompareGeometry);
  }
  if (now.CompareMaximized != stored_.CompareMaximized) {
    settings.setValue(CompareMaximizedKey, now.CompareMaximized);
  }
  if (now.RecentFiles != stored_.RecentFiles) {
    WriteList(settings, RecentGroup, RecentNameKey, now.RecentFiles);
  }
  for (std::size_t form = 0; form < PatternGroups.size(); ++form) {
    if (now.Patterns.at(form) != stored_.Patterns.at(form)) {
      WriteList(settings, PatternGroups.at(form), PatternKey, now.Patterns.at(form));
    }
  }
  // Forces the write now, so that the status checked next tells whether it reached the file.
  settings.sync();
  // Should it have failed, the next write tries again; nothing is shown either way.
  if (settings.status() == QSettings::NoError) stored_ = now;
}

std::string SettingsFilePath(const std::string& configDirectory) {
  // An empty directory must not become "/quib.conf" in the root folder; the empty path turns
  // reading and writing off.
  return configDirectory.empty() ? std::string() : configDirectory + "/quib.conf";
}

QRect FitOnScreen(const QRect& wanted, const QRect& available) {
  // Shrinking comes first: it keeps the upper bound of each clamp at or above the lower one, which
  // std::clamp requires.
  const QSize size = wanted.size().boundedTo(available.size());
  // QRect's right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a window 800
  // wide wanted at 1800 is limited to 1919 + 1 - 800 = 1120.
  const int left =
      std::clamp(wanted.left(), available.left(), available.right() + 1 - size.width());
  const int top = std::clamp(wanted.top(), available.top(), available.bottom() + 1 - size.height());
  return QRect(QPoint(left, top), size);
}

}  // namespace quib
