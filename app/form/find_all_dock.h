// Edit > Find All's dock: every match of the pattern in a list that fills while the search
// runs, the count above it; a click or Return on an entry shows that match.
#pragma once

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/command/match_list.h"
#include "core/file/file_offset.h"

class QLabel;
class QTableView;

namespace quib {

class TDocument;
struct TFoundMatches;

// The list's rows over the offsets alone: an entry's texts are read when the view asks for
// them, so a list of MaxListedMatches costs a vector of offsets, not a widget an entry.
class TMatchModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `texts` gives the texts of the match at an offset; it may throw, and the entry is then blank.
  explicit TMatchModel(std::function<TMatchRowTexts(TFileOffset)> texts, QObject* parent = nullptr);

  // Empties the list.
  void Clear();
  // Adds the offsets at the end.
  void Append(const TFileOffset* offsets, std::size_t count);
  // The bytes shown may have changed (an edit, a write-back): they are read again.
  void BytesChanged();
  [[nodiscard]] TFileOffset OffsetAt(int row) const;
  [[nodiscard]] std::size_t Size() const { return offsets_.size(); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;

 private:
  [[nodiscard]] const TMatchRowTexts& Texts(int row) const;

  std::function<TMatchRowTexts(TFileOffset)> texts_;
  std::vector<TFileOffset> offsets_;
  // The texts of the entries shown lately; dropped whole once it has grown past a few screens.
  mutable std::unordered_map<int, TMatchRowTexts> cache_;
};

class TFindAllDock : public QDockWidget {
  Q_OBJECT
 public:
  // The list of `document`'s matches; `guard` runs a handler as the menu's are run, `render`
  // draws the page after a match was shown.
  TFindAllDock(TDocument& document, std::function<void(const std::function<void()>&)> guard,
               std::function<void()> render, QWidget* parent = nullptr);

  // Edit > Find All: shows the dock and lists the current pattern's matches.
  void Run();
  // After each render: a list of a file no longer open is emptied, and the bytes of the entries
  // are read again.
  void PageShown();

  [[nodiscard]] QTableView* List() const { return list_; }
  [[nodiscard]] TMatchModel* Model() const { return model_; }
  [[nodiscard]] QLabel* CountLabel() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Started(TFileOffset patternLength);
  void Filled(const TFoundMatches& found);
  void Done(const TFoundMatches& found);
  // Puts the entries found since the last time into the model.
  void Publish(const TFoundMatches& found);
  void Choose(int row);

  TDocument& document_;
  std::function<void(const std::function<void()>&)> guard_;
  std::function<void()> render_;
  QLabel* count_;
  QTableView* list_;
  TMatchModel* model_;
  TFileOffset patternLength_ = 0;
  std::uint64_t openCount_ = 0;  // the file the list is of, by TViewerState::OpenCount
  bool listed_ = false;          // the list is of a file (a Find All has started)
  QElapsedTimer sincePublished_;
};

}  // namespace quib
