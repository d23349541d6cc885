/*
 * Turns the URLs of a drop into local file names in the file system's encoding, leaving out those
 * that aren't local files.
 */
#include "app/drop_files.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

namespace quib {

std::vector<std::string> DroppedFileNames(const QMimeData& data) {
  std::vector<std::string> names;
  if (!data.hasUrls()) return names;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return names;
}

}  // namespace quib
