// The application's icon: one PNG a size, each read only when the platform first asks for it.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <map>

namespace quib {

// An icon of square PNG files, one a size, each read the first time a pixmap needs it. Qt's own
// QIcon::addFile reads every file at once, which start-up then pays for sizes nobody shows.
class TLazyIconEngine : public QIconEngine {
 public:
  // `pattern` names the file of each size with "%1" for its pixels, as ":/icons/quib-%1.png";
  // `sizes` in pixels, any order.
  TLazyIconEngine(QString pattern, QList<int> sizes);

  // The file whose size is the smallest not below `size`'s larger side (else the largest),
  // scaled down to fit `size` when it is larger; other modes than Normal as the style draws
  // them. Null for an empty size.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  // Paints the pixmap for `rect`'s size into it.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  // The size pixmap() returns for `size`, without reading a file: a square no larger than it.
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  // Every size there is a file for, smallest first.
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  // A copy that shares nothing read so far.
  [[nodiscard]] QIconEngine* clone() const override;
  // This engine's name.
  [[nodiscard]] QString key() const override;

  // How many files have been read so far.
  [[nodiscard]] int FilesRead() const { return static_cast<int>(read_.size()); }

 private:
  [[nodiscard]] int FileSizeFor(const QSize& size) const;

  QString pattern_;
  QList<int> sizes_;
  std::map<int, QPixmap> read_;  // by size in pixels
};

// The icon of QUIB_ICON_SIZES from the resource file.
QIcon ApplicationIcon();

}  // namespace quib
