/*
 * Runs Find All and keeps its matches in a table that grows while the search goes on. The search
 * calls back in the order Started, Filled any number of times, Done; Started empties the model,
 * and the other two hand over the whole result so far, from which Publish appends what the model
 * lacks. The model holds offsets and fetches the texts of a row only when the view asks for them.
 * patternLength_ and openCount_ are set in Started and tie the rows to one pattern and one opened
 * file; PageShown and Choose check openCount_ before the rows are used again.
 */
#include "app/form/find_all_dock.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <utility>

#include "app/platform/code_page.h"
#include "core/command/document.h"
#include "core/text/messages.h"

namespace quib {

namespace {

// The values are the column numbers the view passes in, and ColumnCount, being last, equals 4.
// Headings in headerData follows this order, and BytesChanged relies on ColumnBytes and ColumnText
// being neighbours.
enum TMatchColumn : int { ColumnOffset, ColumnDecimal, ColumnBytes, ColumnText, ColumnCount };

// Entries whose texts are kept: a few screens of the list.
constexpr std::size_t CachedRows = 1024;
// The list takes the entries found at most this often while the search runs, so that a file
// full of matches costs a model insertion a frame or two, not one a block.
constexpr qint64 PublishMilliseconds = 50;

}  // namespace

TMatchModel::TMatchModel(std::function<TMatchRowTexts(TFileOffset)> texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(std::move(texts)) {}

// The cache is keyed by row number, so it has to go with the offsets: otherwise row 0 of the next
// list would show the texts of the old one.
void TMatchModel::Clear() {
  beginResetModel();
  offsets_.clear();
  cache_.clear();
  endResetModel();
}

void TMatchModel::Append(const TFileOffset* offsets, std::size_t count) {
  if (count == 0) return;
  const int first = static_cast<int>(offsets_.size());
  // Qt takes the last row inclusively: 10 offsets added to 50 give rows 50 to 59. With a count of
  // 0 the last row would lie before the first, hence the early return. Rows already there keep
  // their numbers, so their cached texts stay valid.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
  offsets_.insert(offsets_.end(), offsets, offsets + count);
  endInsertRows();
}

void TMatchModel::BytesChanged() {
  cache_.clear();
  if (offsets_.empty()) return;
  // The cache is emptied before this signal, because views answer it by asking for the data again.
  // An edit does not move the matches listed, so only the columns with bytes and text are
  // announced.
  emit dataChanged(index(0, ColumnBytes), index(rowCount() - 1, ColumnText));
}

TFileOffset TMatchModel::OffsetAt(int row) const {
  return offsets_.at(static_cast<std::size_t>(row));
}

int TMatchModel::rowCount(const QModelIndex& parent) const {
  // At most MaxListedMatches: it fits.
  return parent.isValid() ? 0 : static_cast<int>(offsets_.size());
}

int TMatchModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

// The reference points into the cache and holds only until the cache is next cleared, which
// another call to Texts may do. A failed read is cached too, so it is not repeated at each repaint
// but only after the cache has been dropped.
const TMatchRowTexts& TMatchModel::Texts(int row) const {
  if (const auto found = cache_.find(row); found != cache_.end()) return found->second;
  if (cache_.size() >= CachedRows) cache_.clear();
  TMatchRowTexts texts;
  try {
    texts = texts_(OffsetAt(row));
  } catch (const std::exception&) {
    // A file that cannot be read there shows the offsets alone; a command reports the error.
    texts.HexOffset.clear();
  }
  return cache_.emplace(row, std::move(texts)).first->second;
}

QVariant TMatchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::TextAlignmentRole && index.column() == ColumnDecimal) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  // Views ask for many roles for each cell; those other than the display text leave here, before
  // Texts can cause a read of the file.
  if (role != Qt::DisplayRole) return {};
  const TMatchRowTexts& texts = Texts(index.row());
  switch (index.column()) {
    case ColumnOffset:
      return ToQString(texts.HexOffset);
    case ColumnDecimal:
      // Taken from the stored offset and not from the texts, so it is there even when the bytes
      // could not be read.
      return QString::number(OffsetAt(index.row()));
    case ColumnBytes:
      return ToQString(texts.Hex);
    case ColumnText:
      return ToQString(texts.Text);
    default:
      return {};
  }
}

QVariant TMatchModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static constexpr TFixedText Headings[] = {
      TFixedText::ftMatchColumnOffset, TFixedText::ftMatchColumnDecimal,
      TFixedText::ftMatchColumnBytes, TFixedText::ftMatchColumnText};
  if (section < 0 || section >= ColumnCount) return {};
  return ToQString(FixedText(Headings[section]));
}

TFindAllDock::TFindAllDock(TDocument& document,
                           std::function<void(const std::function<void()>&)> guard,
                           std::function<void()> render, QWidget* parent)
    : QDockWidget(parent),
      document_(document),
      guard_(std::move(guard)),
      render_(std::move(render)),
      count_(new QLabel),
      list_(new QTableView),
      model_(new TMatchModel(
          [this](TFileOffset offset) {
            // patternLength_ is read at the time of the call, so the texts are cut for the pattern
            // of the latest Started, not for the 0 it has at construction.
            return MatchRowTexts(document_.Viewer, offset, patternLength_);
          },
          this)) {
  setObjectName(QStringLiteral("findAll"));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(count_);
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  // Rows of one height need not be measured one by one: a list of 100,000 opens at once.
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setWordWrap(false);
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);
  setWidget(content);
  connect(list_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) Choose(index.row());
  });
}

// The dock itself changes nothing here: the old list stays until the search calls Started.
void TFindAllDock::Run() {
  document_.Commands.FindAll({[this](TFileOffset length) { Started(length); },
                              [this](const TFoundMatches& found) { Filled(found); },
                              [this](const TFoundMatches& found) { Done(found); }});
}

void TFindAllDock::Started(TFileOffset patternLength) {
  show();
  raise();
  model_->Clear();
  patternLength_ = patternLength;
  openCount_ = document_.Viewer.State().OpenCount;
  listed_ = true;
  // An invalid timer lets the first Filled through without waiting.
  sincePublished_.invalidate();
  count_->setText(ToQString(FixedText(TFixedText::ftMatchSearching, {"0"})));
}

void TFindAllDock::Filled(const TFoundMatches& found) {
  // The first entries show at once, later ones in batches.
  if (sincePublished_.isValid() && sincePublished_.elapsed() < PublishMilliseconds) return;
  Publish(found);
  count_->setText(
      ToQString(FixedText(TFixedText::ftMatchSearching, {std::to_string(found.Count)})));
}

void TFindAllDock::Done(const TFoundMatches& found) {
  // Published whatever the time since the last batch, as no later call would bring the entries
  // that Filled held back.
  Publish(found);
  const std::string count = std::to_string(found.Count);
  const std::string matches = found.Count == 1 ? FixedText(TFixedText::ftMatchCountOne)
                                               : FixedText(TFixedText::ftMatchCount, {count});
  std::string text;
  // A stopped search is named first, even if its list is full as well. Otherwise 120,000 matches
  // with 100,000 of them listed give the text with both numbers.
  if (found.Stopped) {
    text = FixedText(TFixedText::ftMatchStopped, {matches});
  } else if (found.Count > std::ssize(found.Listed)) {
    text = FixedText(TFixedText::ftMatchListFull, {count, std::to_string(found.Listed.size())});
  } else {
    text = matches;
  }
  count_->setText(ToQString(text));
}

void TFindAllDock::Publish(const TFoundMatches& found) {
  const std::size_t shown = model_->Size();
  if (found.Listed.size() > shown) {
    // The model's size tells how many entries were taken before, so Listed may only grow at its
    // end during a search: with 300 shown and 450 listed, entries 300 to 449 are added.
    model_->Append(found.Listed.data() + shown, found.Listed.size() - shown);
  }
  sincePublished_.start();
}

void TFindAllDock::PageShown() {
  if (!listed_) return;
  const TViewerState& s = document_.Viewer.State();
  // FileIsOpen alone would miss a file opened in place of the old one; its OpenCount differs from
  // the one noted in Started.
  if (!s.FileIsOpen || s.OpenCount != openCount_) {
    listed_ = false;
    model_->Clear();
    count_->clear();
    return;
  }
  model_->BytesChanged();
}

void TFindAllDock::Choose(int row) {
  if (!listed_ || row < 0 || static_cast<std::size_t>(row) >= model_->Size()) return;
  // Both values are copied before the guard runs, so the handlers below do not go back to the
  // list, which may have been emptied or filled anew by then.
  const TFileOffset offset = model_->OffsetAt(row);
  const TFileOffset length = patternLength_;
  guard_([this, offset, length] {
    // The list is of the file it was made in: another one opened since empties it.
    if (document_.Viewer.State().OpenCount != openCount_) return;
    document_.Commands.CursorToNewMatch(document_.Editor, [this, offset, length] {
      if (document_.Commands.ShowMatch(offset, length)) render_();
    });
  });
}

bool TFindAllDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        list_->currentIndex().isValid()) {
      Choose(list_->currentIndex().row());
      // Handled here, so the table does not see the key. Return without a current row, and other
      // keys, go on to the base class.
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

}  // namespace quib
