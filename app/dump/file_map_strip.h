// The map of the whole file beside the scroll bar: one row of pixels for each part of the file,
// coloured by what the part holds, with the view's place drawn on it. The rows are counted in the
// background by the core's TMapBuilder; a press or a drag asks for the view to move there, and
// the tooltip gives a row's offsets and its entropy.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file/file_offset.h"
#include "core/map/file_map.h"

namespace quib {

class TFileSystem;
class TMapBuilder;

// The colour of a row: fixed hues that read on a light and a dark palette alike; a row not
// counted yet takes the palette's window colour, `pending`.
QColor MapRowColour(const TMapRow& row, const QColor& pending);

class TFileMapStrip : public QWidget {
  Q_OBJECT
 public:
  // The strip's width in pixels.
  static constexpr int StripWidth = 12;

  explicit TFileMapStrip(QWidget* parent = nullptr);
  // Cancels the map and waits for its thread, at most one block's read.
  ~TFileMapStrip() override;

  // Maps `length` bytes of the file `name` (opened again through `files`, for reading only)
  // from the first row on, the map there was dropped; a null `files` or a file that does not
  // open: no map. Every `files` outlives the strip. A change of height maps the file again.
  void ShowFile(TFileSystem* files, const std::string& name, TFileOffset length);
  // The page's bytes with its pending edits at `offset`, counted instead of the file's; the
  // rows it covered are counted again from the file when `bytes` is empty (a write-back or edits
  // dropped). Nothing when they are what was given last.
  void ShowPendingEdits(TFileOffset offset, std::vector<std::uint8_t> bytes);
  // The view's place: `length` bytes from `top`, drawn as a frame over the rows.
  void ShowView(TFileOffset top, TFileOffset length);
  // The file's bytes changed in [offset, offset + length) outside the page: those rows are
  // counted again.
  void Recount(TFileOffset offset, TFileOffset length);
  // The rows as drawn now.
  [[nodiscard]] const TMapSnapshot& Map() const { return map_; }
  // The file offset a press at height `y` moves the view to; 0 without a file.
  [[nodiscard]] TFileOffset OffsetAt(int y) const;
  // The tooltip at height `y`: the row's first and last offsets, what it holds, its entropy;
  // empty without a file.
  [[nodiscard]] QString TipAt(int y) const;

 signals:
  // A press or a drag on the strip: the view should show `offset`'s line at its top.
  void MoveRequested(quib::TFileOffset offset);
  // New rows have been drawn (for tests, which wait for the map).
  void RowsShown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Restart();
  void TakeRows();
  // The map's row shown at height `y`, or -1.
  [[nodiscard]] int RowAt(int y) const;
  // The heights [first, last] of the pixels that show the bytes [offset, offset + length).
  [[nodiscard]] std::pair<int, int> PixelsOf(TFileOffset offset, TFileOffset length) const;

  std::unique_ptr<TMapBuilder> builder_;
  TFileSystem* files_ = nullptr;
  std::string name_;
  TFileOffset length_ = 0;
  int mappedHeight_ = -1;  // the height the map was started for
  TMapSnapshot map_;
  QImage rendering_;  // the rows as pixels, made again only when they change
  TFileOffset pendingOffset_ = 0;
  std::vector<std::uint8_t> pending_;
  TFileOffset viewTop_ = 0;
  TFileOffset viewLength_ = 0;
  QTimer restartTimer_;  // a resize maps the file again once it has settled
};

}  // namespace quib
