#include "app/platform/drop_files.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <utility>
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

TFileDrop::TFileDrop(std::function<void(const std::vector<std::string>&)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)) {}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  // A drag enter and a drag move are drop events too.
  auto* drop = static_cast<QDropEvent*>(event);
  const std::vector<std::string> names = DroppedFileNames(*drop->mimeData());
  if (names.empty()) return QObject::eventFilter(watched, event);
  drop->acceptProposedAction();
  if (type == QEvent::Drop) open_(names);
  return true;
}

}  // namespace quib
