#include "app/platform/drop_files.h"

#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

namespace quib {

std::vector<std::string> DroppedFileNames(const QMimeData& data) {
  std::vector<std::string> names;
  if (!data.hasUrls()) return names;
  for (const QUrl& url : data.urls()) {
    // A file on another host is not a file of this machine, whatever its path.
    if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != u"localhost")) continue;
    // The name's bytes as the file manager encoded them: a name that is not UTF-8 keeps its
    // bytes only in the percent-encoded path; through a QString they would become others.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.isEmpty()) names.push_back(path.toStdString());
  }
  return names;
}

}  // namespace quib
