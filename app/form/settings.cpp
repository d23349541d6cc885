#include "app/form/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <algorithm>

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

std::vector<std::string> ReadRecent(QSettings& settings) {
  std::vector<std::string> names;
  const int count = settings.beginReadArray(RecentGroup);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    // Bytes, not text: a name need not be valid in any character set.
    const QByteArray name = settings.value(RecentNameKey).toByteArray();
    names.emplace_back(name.constData(), static_cast<std::size_t>(name.size()));
  }
  settings.endArray();
  return names;
}

void WriteRecent(QSettings& settings, const std::vector<std::string>& names) {
  settings.remove(RecentGroup);
  settings.beginWriteArray(RecentGroup, static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue(RecentNameKey, QByteArray::fromStdString(names[i]));
  }
  settings.endArray();
}

}  // namespace

TSettingsFile::TSettingsFile(QString path) : path_(std::move(path)) {}

TRemembered TSettingsFile::Read() {
  stored_ = TRemembered();
  if (path_.isEmpty()) return stored_;
  const QFileInfo info(path_);
  if (!info.exists()) return stored_;
  QSettings settings(path_, QSettings::IniFormat);
  if (!info.isFile() || !info.isReadable() || settings.status() != QSettings::NoError) {
    writable_ = false;
    return stored_;
  }
  stored_.Geometry = settings.value(GeometryKey).toRect();
  stored_.Maximized = settings.value(MaximizedKey, false).toBool();
  stored_.InspectorVisible = settings.value(InspectorKey, false).toBool();
  stored_.Font = settings.value(FontKey).toString();
  stored_.MapVisible = settings.value(MapKey, true).toBool();
  stored_.CompareGeometry = settings.value(CompareGeometryKey).toRect();
  stored_.CompareMaximized = settings.value(CompareMaximizedKey, false).toBool();
  stored_.RecentFiles = ReadRecent(settings);
  return stored_;
}

void TSettingsFile::Write(const TRemembered& now) {
  if (path_.isEmpty() || !writable_ || now == stored_) return;
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return;
  QSettings settings(path_, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return;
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
  if (now.RecentFiles != stored_.RecentFiles) WriteRecent(settings, now.RecentFiles);
  settings.sync();
  // Should it have failed, the next write tries again; nothing is shown either way.
  if (settings.status() == QSettings::NoError) stored_ = now;
}

std::string SettingsFilePath(const std::string& configDirectory) {
  return configDirectory.empty() ? std::string() : configDirectory + "/quib.conf";
}

QRect FitOnScreen(const QRect& wanted, const QRect& available) {
  const QSize size = wanted.size().boundedTo(available.size());
  const int left =
      std::clamp(wanted.left(), available.left(), available.right() + 1 - size.width());
  const int top = std::clamp(wanted.top(), available.top(), available.bottom() + 1 - size.height());
  return QRect(QPoint(left, top), size);
}

}  // namespace quib
