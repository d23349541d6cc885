#include "app/dump/file_map_strip.h"

#include <QHelpEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/platform/code_page.h"
#include "core/file/data_file.h"
#include "core/map/map_builder.h"
#include "core/text/conversions.h"
#include "core/text/messages.h"

namespace quib {

namespace {

// How long a resize must rest before the file is mapped again for the new height, in ms.
constexpr int RestartDelay = 150;

TFixedText ClassText(TMapClass kind) {
  switch (kind) {
    case TMapClass::Zeros:
      return TFixedText::ftMapZeros;
    case TMapClass::Text:
      return TFixedText::ftMapText;
    case TMapClass::LowEntropy:
      return TFixedText::ftMapLowEntropy;
    case TMapClass::HighEntropy:
      return TFixedText::ftMapHighEntropy;
    case TMapClass::Unreadable:
      return TFixedText::ftMapUnreadable;
    case TMapClass::Pending:
      break;
  }
  return TFixedText::ftMapPending;
}

}  // namespace

QColor MapRowColour(const TMapRow& row, const QColor& pending) {
  switch (row.Class) {
    case TMapClass::Zeros:
      return {0x30, 0x30, 0x30};
    case TMapClass::Text:
      return {0x3B, 0x82, 0xD6};
    case TMapClass::LowEntropy: {
      // From a pale green for a few values to an olive for many.
      const float share = std::clamp(row.Entropy / 8.0F, 0.0F, 1.0F);
      return QColor::fromHsvF(0.33F - 0.15F * share, 0.35F + 0.4F * share, 0.85F - 0.2F * share);
    }
    case TMapClass::HighEntropy:
      return {0xD6, 0x3B, 0x3B};
    case TMapClass::Unreadable:
      return {0xB0, 0x40, 0xB0};
    case TMapClass::Pending:
      break;
  }
  return pending;
}

TFileMapStrip::TFileMapStrip(QWidget* parent)
    : QWidget(parent), builder_(std::make_unique<TMapBuilder>([this] {
        // On the builder's thread: the rows are taken on the window's, once its events run.
        QMetaObject::invokeMethod(
            this, [this] { TakeRows(); }, Qt::QueuedConnection);
      })) {
  setFixedWidth(StripWidth);
  setMouseTracking(false);
  setAccessibleName(ToQString(FixedText(TFixedText::ftNameMap)));
  restartTimer_.setSingleShot(true);
  restartTimer_.setInterval(RestartDelay);
  connect(&restartTimer_, &QTimer::timeout, this, [this] { Restart(); });
}

TFileMapStrip::~TFileMapStrip() {
  // Before the widget goes: the thread may be about to post rows to it.
  builder_.reset();
}

void TFileMapStrip::ShowFile(TFileSystem* files, const std::string& name, TFileOffset length) {
  files_ = files;
  name_ = name;
  length_ = files != nullptr ? length : 0;
  Restart();
}

void TFileMapStrip::Restart() {
  restartTimer_.stop();
  pending_.clear();
  pendingOffset_ = 0;
  mappedHeight_ = height();
  std::unique_ptr<TDataFile> file;
  if (files_ != nullptr && length_ > 0 && height() > 0) {
    try {
      file = files_->Open(name_, TOpenMode::ReadOnly);
    } catch (const IoError&) {
      // A file that does not open again has no map; the dump shows it all the same.
    }
  }
  if (file) {
    builder_->Start(std::move(file), length_, height());
  } else {
    builder_->Stop();
  }
  TakeRows();
}

void TFileMapStrip::ShowPendingEdits(TFileOffset offset, std::vector<std::uint8_t> bytes) {
  if (bytes.empty() && pending_.empty()) return;
  if (offset == pendingOffset_ && bytes == pending_) return;
  pendingOffset_ = offset;
  pending_ = bytes;
  builder_->SetOverlay(offset, std::move(bytes));
  // Rows will change: until they are taken, the map shown is not the page's.
  map_.Complete = false;
}

void TFileMapStrip::Recount(TFileOffset offset, TFileOffset length) {
  builder_->Recount(offset, length);
  map_.Complete = false;
}

void TFileMapStrip::ShowView(TFileOffset top, TFileOffset length) {
  if (top == viewTop_ && length == viewLength_) return;
  const std::pair<int, int> before = PixelsOf(viewTop_, viewLength_);
  viewTop_ = top;
  viewLength_ = length;
  // Over a long file a scroll step moves the frame by less than a pixel: nothing to paint.
  if (PixelsOf(viewTop_, viewLength_) != before) update();
}

void TFileMapStrip::TakeRows() {
  map_ = builder_->Take();
  const int h = height();
  const auto rows = static_cast<int>(map_.Rows.size());
  if (h <= 0 || rows == 0) {
    rendering_ = QImage();
  } else {
    const QColor pending = palette().color(QPalette::Window);
    rendering_ = QImage(1, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
      rendering_.setPixelColor(
          0, y, MapRowColour(map_.Rows[static_cast<std::size_t>(RowAt(y))], pending));
    }
  }
  update();
  emit RowsShown();
}

int TFileMapStrip::RowAt(int y) const {
  const auto rows = static_cast<int>(map_.Rows.size());
  const int h = height();
  if (rows == 0 || h <= 0) return -1;
  // Both below 2^15 in practice; the product is taken in 64 bits all the same.
  const auto row = static_cast<int>(std::int64_t{std::clamp(y, 0, h - 1)} * rows / h);
  return std::min(row, rows - 1);
}

TFileOffset TFileMapStrip::OffsetAt(int y) const {
  const int h = height();
  if (length_ <= 0 || h <= 0) return 0;
  return MapRowSpan(length_, h, std::clamp(y, 0, h - 1)).Offset;
}

std::pair<int, int> TFileMapStrip::PixelsOf(TFileOffset offset, TFileOffset length) const {
  const TRowRange pixels =
      MapRowsTouched(length_, height(), offset, std::max<TFileOffset>(length, 1));
  return {pixels.First, pixels.Last};
}

QString TFileMapStrip::TipAt(int y) const {
  const int row = RowAt(y);
  if (row < 0 || map_.FileLength <= 0) return {};
  const auto rows = static_cast<std::int32_t>(map_.Rows.size());
  const TFileSpan span = MapRowSpan(map_.FileLength, rows, row);
  const TMapRow& shown = map_.Rows[static_cast<std::size_t>(row)];
  std::string tip = OffsetToHex(span.Offset) + FixedText(TFixedText::ftMapTo) +
                    OffsetToHex(span.Offset + span.Length - 1) + ": " +
                    FixedText(ClassText(shown.Class));
  if (shown.Class != TMapClass::Pending && shown.Class != TMapClass::Unreadable) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "%.2f", static_cast<double>(shown.Entropy));
    tip += std::string(", ") + bits + FixedText(TFixedText::ftMapBitsPerByte);
  }
  return ToQString(tip);
}

void TFileMapStrip::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (rendering_.isNull()) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
  } else {
    // Stretched while a resize waits for the map of the new height.
    painter.drawImage(rect(), rendering_);
  }
  if (length_ <= 0 || viewLength_ <= 0) return;
  const auto [first, last] = PixelsOf(viewTop_, viewLength_);
  if (first > last) return;
  // A frame as wide as the strip: white inside black, so that it shows over every colour.
  const QRect place(0, first, width(), std::max(last - first + 1, 3));
  painter.setPen(Qt::black);
  painter.drawRect(place.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::white);
  painter.drawRect(place.adjusted(1, 1, -2, -2));
}

void TFileMapStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (height() != mappedHeight_) {
    // Drawn stretched until the file is mapped again for the new height.
    if (files_ != nullptr && length_ > 0) restartTimer_.start();
    update();
  }
}

void TFileMapStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || length_ <= 0) return;
  emit MoveRequested(OffsetAt(event->position().toPoint().y()));
}

void TFileMapStrip::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || length_ <= 0) return;
  const TFileOffset offset = OffsetAt(event->position().toPoint().y());
  if (offset != viewTop_) emit MoveRequested(offset);
}

bool TFileMapStrip::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = TipAt(help->pos().y());
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace quib
