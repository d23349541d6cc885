#include "app/platform/app_icon.h"

#include <QPainter>
#include <algorithm>
#include <utility>

#ifndef QUIB_ICON_SIZES
#error "QUIB_ICON_SIZES comes from QUIB_ICON_SIZES in CMakeLists.txt"
#endif

namespace quib {

TLazyIconEngine::TLazyIconEngine(QString pattern, QList<int> sizes)
    : pattern_(std::move(pattern)), sizes_(std::move(sizes)) {
  std::sort(sizes_.begin(), sizes_.end());
}

int TLazyIconEngine::FileSizeFor(const QSize& size) const {
  if (sizes_.isEmpty()) return 0;
  const int wanted = std::max(size.width(), size.height());
  const auto fitting = std::lower_bound(sizes_.begin(), sizes_.end(), wanted);
  return fitting == sizes_.end() ? sizes_.back() : *fitting;
}

QPixmap TLazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  const QSize shownSize = actualSize(size, mode, state);
  if (shownSize.isEmpty()) return {};
  const int fileSize = FileSizeFor(size);
  auto found = read_.find(fileSize);
  if (found == read_.end()) {
    found = read_.emplace(fileSize, QPixmap(pattern_.arg(fileSize))).first;
  }
  QPixmap shown = found->second;
  if (shown.isNull()) return {};
  if (shown.size() != shownSize) {
    shown = shown.scaled(shownSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  if (mode == QIcon::Normal) return shown;
  // The disabled, active and selected looks are the style's; a plain icon of the one pixmap
  // asks it for them.
  return QIcon(shown).pixmap(shownSize, mode, state);
}

void TLazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state) {
  const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  QPixmap shown = pixmap(rect.size() * scale, mode, state);
  shown.setDevicePixelRatio(scale);
  painter->drawPixmap(rect, shown);
}

QSize TLazyIconEngine::actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) {
  // Never scaled up, as Qt's own icons: a request above the largest file gets that file.
  const int side = std::min({FileSizeFor(size), size.width(), size.height()});
  return side > 0 ? QSize(side, side) : QSize();
}

QList<QSize> TLazyIconEngine::availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) {
  QList<QSize> sizes;
  for (const int size : sizes_) sizes.append(QSize(size, size));
  return sizes;
}

QIconEngine* TLazyIconEngine::clone() const {
  return new TLazyIconEngine(pattern_, sizes_);
}

QString TLazyIconEngine::key() const {
  return QStringLiteral("TLazyIconEngine");
}

QIcon ApplicationIcon() {
  return QIcon(new TLazyIconEngine(QStringLiteral(":/icons/quib-%1.png"), {QUIB_ICON_SIZES}));
}

}  // namespace quib
