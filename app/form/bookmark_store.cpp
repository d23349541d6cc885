/*
 * Keeps one text file for each data file and reads it back as a bookmark list. PathFor turns a
 * data file's name into the path that Load and Save share, and its empty result, when there is no
 * settings file, makes both do nothing. No failure is reported: Load gives an empty list and Save
 * returns.
 */
#include "app/form/bookmark_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quib {

namespace {

// Larger than any list a person makes: a file that is larger is not ours.
constexpr qint64 MostBytes = qint64{16} * 1024 * 1024;

// Paths travel as bytes in the file system's encoding; encodeName in the constructor is the
// reverse of this.
QString Native(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

TBookmarkStore::TBookmarkStore(const std::string& settingsFile) {
  if (settingsFile.empty()) return;
  // A settings file /home/u/app.ini gives /home/u/bookmarks. The folder itself is not made until
  // Save needs it.
  const QString folder =
      QFileInfo(Native(settingsFile)).absolutePath() + QStringLiteral("/bookmarks");
  folder_ = QFile::encodeName(folder).toStdString();
}

std::string TBookmarkStore::PathFor(const std::string& fileName) const {
  if (folder_.empty()) return {};
  // The digest gives a name of 64 hex digits whatever the path's length or characters. Two
  // spellings of one path give two files.
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(fileName), QCryptographicHash::Sha256)
          .toHex();
  return folder_ + "/" + hash.toStdString() + ".txt";
}

TBookmarkList TBookmarkStore::Load(const std::string& fileName) const {
  const std::string path = PathFor(fileName);
  if (path.empty()) return {};
  QFile file(Native(path));
  // The size is checked before readAll, so an oversized file is not taken into memory.
  if (!file.open(QIODevice::ReadOnly) || file.size() > MostBytes) return {};
  const QByteArray text = file.readAll();
  return TBookmarkList::FromText(
             std::string_view(text.constData(), static_cast<std::size_t>(text.size())), fileName)
      .value_or(TBookmarkList());
}

void TBookmarkStore::Save(const std::string& fileName, const TBookmarkList& bookmarks) const {
  const std::string path = PathFor(fileName);
  if (path.empty()) return;
  if (bookmarks.Empty()) {
    QFile::remove(Native(path));
    return;
  }
  if (!QDir().mkpath(Native(folder_))) return;
  // QSaveFile writes beside the target and puts the result in its place at commit, so a failed
  // write leaves the earlier bookmarks as they were.
  QSaveFile file(Native(path));
  if (!file.open(QIODevice::WriteOnly)) return;
  const std::string text = bookmarks.ToText(fileName);
  file.write(text.data(), static_cast<qint64>(text.size()));
  // Should it fail, the next change tries again; nothing is shown either way.
  file.commit();
}

}  // namespace quib
