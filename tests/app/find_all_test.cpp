// Edit > Find All: the dock filled while the search runs, its count and its bound, F4, and a
// click or Return on an entry showing that match.
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/form/find_all_dock.h"
#include "app/platform/code_page.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

constexpr std::size_t Block = 65536;

// `length` zero bytes with CA FE at each of `offsets`.
std::vector<std::uint8_t> WithCafe(std::size_t length, const std::vector<std::size_t>& offsets) {
  std::vector<std::uint8_t> bytes(length, 0);
  for (const std::size_t at : offsets) bytes[at] = 0xCA, bytes[at + 1] = 0xFE;
  return bytes;
}

class FindAllTest : public FormTest {
 protected:
  [[nodiscard]] TFindAllDock& Dock() const { return *form->FindAll(); }
  [[nodiscard]] int Rows() const { return Dock().Model()->rowCount(); }
  [[nodiscard]] QString Cell(int row, int column) const {
    return Dock().Model()->index(row, column).data().toString();
  }
  [[nodiscard]] std::string Count() const { return Dock().CountLabel()->text().toStdString(); }
  void FindAll() { Key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); }
  // Sets the pattern with Search(Hex), which shows its first match, then goes back to the top.
  void SetPattern(const std::string& hex) {
    dialogs.TextAnswers = {Accept(hex)};
    Key(Qt::Key_F1);
    dialogs.Notices.clear();
    QTest::keyClick(form->Memo(), Qt::Key_Home, Qt::ControlModifier);
  }
  void ClickRow(int row) {
    QTableView* list = Dock().List();
    list->scrollTo(Dock().Model()->index(row, 0));
    const QRect cell = list->visualRect(Dock().Model()->index(row, 0));
    ASSERT_TRUE(cell.isValid()) << "row " << row << " is not on show";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
};

TEST_F(FindAllTest, TheDockFillsWhileTheSearchRunsAndCountsEveryMatch) {
  // A frame passes between two blocks, so the window handles its events before each block.
  clock = [now = std::chrono::nanoseconds(0)]() mutable { return now += FramePeriod; };
  Start(dir.Write("data.bin", WithCafe(3 * Block + 40, {0x35, 0x92, Block + 5, 3 * Block + 38})));
  SetPattern("CA FE");
  std::vector<int> rowsSeen;
  QTimer recorder;
  QObject::connect(&recorder, &QTimer::timeout, [&] { rowsSeen.push_back(Rows()); });
  recorder.start(0);
  FindAll();
  recorder.stop();

  ASSERT_FALSE(Dock().isHidden());
  EXPECT_EQ(Count(), "4 matches");
  ASSERT_EQ(Rows(), 4);
  EXPECT_TRUE(std::any_of(rowsSeen.begin(), rowsSeen.end(), [](int n) { return n > 0 && n < 4; }))
      << "the list showed some of its entries before the search ended";
  EXPECT_TRUE(std::is_sorted(rowsSeen.begin(), rowsSeen.end()));
  const QString shown = QString(ToQString(std::string(1, '\xA5')));
  EXPECT_EQ(Cell(0, 0), "00000035");
  EXPECT_EQ(Cell(0, 1), "53");
  EXPECT_EQ(Cell(0, 2), "00 00 00 00 [CA FE] 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(Cell(0, 3), shown.repeated(4) + ToQString("\xCA\xFE") + shown.repeated(10));
  EXPECT_EQ(Cell(2, 0), "00010005");
  EXPECT_EQ(Cell(2, 1), QString::number(Block + 5));
  // At the file's end the entry shows the bytes there are.
  EXPECT_EQ(Cell(3, 2), "00 00 00 00 [CA FE]");
  EXPECT_EQ(Dock().Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Offset");
  EXPECT_EQ(form->State().TopOffset, 0) << "Find All moves no view";
  EXPECT_EQ(AppTitle(), "data.bin");
  EXPECT_TRUE(dialogs.Notices.empty());
}

// A click or Return on an entry shows that match at the top, marked, with the cursor on it;
// pending edits are offered first, as for every view move.
TEST_F(FindAllTest, AClickOrReturnOnAnEntryShowsItsMatchMarked) {
  Start(dir.Write("data.bin", WithCafe(2 * Block, {0x35, 0x92, Block + 5})));
  SetPattern("CA FE");
  FindAll();
  ASSERT_EQ(Rows(), 3);

  ClickRow(2);
  EXPECT_EQ(TopLine(), "00010000");
  EXPECT_EQ(form->Memo()->Mark(), (TByteRun{5, 2}));
  EXPECT_EQ(form->Editor().CursorOffset(), std::optional<TFileOffset>(Block + 5));

  QTest::keyClick(form->Memo(), Qt::Key_4);  // an edit: the next move asks about it
  dialogs.YesNoAnswers = {false};
  QTableView* list = Dock().List();
  list->setFocus();
  list->setCurrentIndex(Dock().Model()->index(1, 0));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ::testing::ElementsAre("AskYesNo(Save Buffer?)"));
  EXPECT_EQ(TopLine(), "00000090");
  EXPECT_EQ(form->Memo()->Mark(), (TByteRun{2, 2}));
  EXPECT_FALSE(form->State().Modified);
  EXPECT_EQ(form->Memo()->EveryMatch(), (std::vector<TByteRun>{{2, 2}}));
}

TEST_F(FindAllTest, F4StopsFindAllWithTheMatchesBeforeIt) {
  clock = [now = std::chrono::nanoseconds(0)]() mutable { return now += FramePeriod; };
  Start(dir.Write("data.bin", WithCafe(4 * Block, {0x35, 2 * Block + 1, 3 * Block + 1})));
  SetPattern("CA FE");
  QTimer::singleShot(0, form.get(), [this] { Key(Qt::Key_F4); });
  FindAll();
  EXPECT_EQ(Count(), "Stopped: 1 match before the stop");
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(AppTitle(), "data.bin");
}

// Past the list's bound the count goes on, and the dock says how many it holds.
TEST_F(FindAllTest, TheListHoldsItsBoundAndTheCountGoesOn) {
  Start(dir.Write("data.bin", std::vector<std::uint8_t>(MaxListedMatches + 7, 0x61)));
  SetPattern("61");
  FindAll();
  EXPECT_EQ(Rows(), MaxListedMatches);
  EXPECT_EQ(Count(), "100007 matches; the list holds the first 100000");
  EXPECT_EQ(Cell(MaxListedMatches - 1, 1), QString::number(MaxListedMatches - 1));
}

// The list is of one file: another file opened empties it, and one match says so in words.
TEST_F(FindAllTest, AnotherFileEmptiesTheList) {
  Start(dir.Write("data.bin", WithCafe(300, {0x92})));
  SetPattern("CA FE");
  FindAll();
  EXPECT_EQ(Count(), "1 match");
  ASSERT_EQ(Rows(), 1);
  dialogs.FileAnswers = {dir.Write("other.bin", WithCafe(300, {0x10}))};
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Count(), "");
}

}  // namespace
}  // namespace quib::test
