// View > Bookmarks: a dock that lists the open file's bookmarks by offset, each with its colour,
// its bytes and its name. A double-click on the name renames, elsewhere goes to the bookmark; a
// click on the colour gives the next colour; Delete removes the bookmark under the cursor.
#pragma once

#include <QDockWidget>
#include <cstddef>

#include "core/edit/bookmark_list.h"

class QTableWidget;

namespace quib {

class TBookmarkDock : public QDockWidget {
  Q_OBJECT
 public:
  // Closed, with an empty list.
  explicit TBookmarkDock(QWidget* parent = nullptr);

  // Lists `bookmarks` as they are now, the row under the cursor kept where it can be.
  void ShowBookmarks(const TBookmarkList& bookmarks);
  // The table, for tests to look at and to drive.
  [[nodiscard]] QTableWidget* Table() const { return table_; }

  // The table's columns.
  static constexpr int ColourColumn = 0;
  static constexpr int PlaceColumn = 1;
  static constexpr int NameColumn = 2;

 signals:
  void GoRequested(std::size_t index);
  void RenameRequested(std::size_t index);
  void RecolourRequested(std::size_t index);
  void RemoveRequested(std::size_t index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidget* table_;
};

}  // namespace quib
