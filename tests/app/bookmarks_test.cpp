// Bookmarks in the window: Ctrl+B and its name, the dock and the dump's underline, F8 and
// Shift+F8, renaming and removing in the dock, and the bookmarks kept per file beside the
// settings (never in the file), offered again when it opens, those past the end of a file that
// shrank dropped with a notice.
#include <QDir>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "app/dump/mark_colours.h"
#include "app/form/bookmark_dock.h"
#include "app/form/bookmark_store.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BookmarksTest : public FormTest {
 protected:
  void SetUp() override { settingsFile = dir.File("config/quib/quib.conf"); }

  // The dock's rows as "place|name".
  [[nodiscard]] std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const QTableWidget* table = form->Bookmarks()->Table();
    rows.reserve(static_cast<std::size_t>(table->rowCount()));
    for (int row = 0; row < table->rowCount(); ++row) {
      rows.push_back(table->item(row, TBookmarkDock::PlaceColumn)->text().toStdString() + "|" +
                     table->item(row, TBookmarkDock::NameColumn)->text().toStdString());
    }
    return rows;
  }
  // The cursor moved right `count` bytes from where it is.
  void Right(int count) {
    for (int i = 0; i < count; ++i) DumpKey(Qt::Key_Right);
  }
  // A key on the dump, where the focus is.
  void DumpKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->Memo(), static_cast<Qt::Key>(key), modifiers);
  }
  // A double-click on a cell, as the table reports it.
  void DoubleClick(int row, int column) {
    QTableWidget* table = form->Bookmarks()->Table();
    ASSERT_NE(table->item(row, column), nullptr);
    emit table->cellDoubleClicked(row, column);
  }
  void Quit() {
    Key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(form->IsShutDown());
    form.reset();
  }
  // The files the bookmarks are kept in.
  [[nodiscard]] std::vector<std::string> KeptFiles() const {
    std::vector<std::string> names;
    const QDir folder(QString::fromStdString(dir.File("config/quib/bookmarks")));
    for (const QString& name : folder.entryList(QDir::Files)) names.push_back(name.toStdString());
    return names;
  }
};

TEST_F(BookmarksTest, CtrlBNamesTheCursorsByteAndTheDumpAndTheDockShowIt) {
  const std::string path = dir.WriteCounting("data.bin", 1000);
  Start(path, 10);
  Right(5);
  dialogs.TextAnswers = {Accept("length field")};
  Key(Qt::Key_B, Qt::ControlModifier);
  EXPECT_THAT(dialogs.LogOf("AskText"), ElementsAre("AskText(Set Bookmark)"));
  EXPECT_EQ(dialogs.TextCalls.back().Prompt, "Name of the bookmark (may stay empty):");
  EXPECT_THAT(Rows(), ElementsAre("00000005|length field"));
  ASSERT_EQ(form->Memo()->Underlines().size(), 1U);
  EXPECT_EQ(form->Memo()->Underlines()[0].First, 5);
  EXPECT_EQ(form->Memo()->Underlines()[0].Count, 1);
  EXPECT_EQ(form->Memo()->Underlines()[0].Colour,
            BookmarkColour(TBookmarkColour::Yellow, form->Memo()->palette()));
  // A selection of three bytes, in the next colour; a cancelled name sets nothing.
  DumpKey(Qt::Key_Right, Qt::ShiftModifier);
  DumpKey(Qt::Key_Right, Qt::ShiftModifier);
  DumpKey(Qt::Key_Right, Qt::ShiftModifier);
  dialogs.TextAnswers = {Accept(""), Cancel()};
  Key(Qt::Key_B, Qt::ControlModifier);
  Key(Qt::Key_B, Qt::ControlModifier);
  EXPECT_THAT(Rows(), ElementsAre("00000005|length field", "00000005-00000007|"));
  EXPECT_EQ(form->Memo()->Underlines()[1].Colour,
            BookmarkColour(TBookmarkColour::Green, form->Memo()->palette()));
  // Kept beside the settings, never in the file.
  EXPECT_EQ(ReadAll(path), Counting(1000));
  EXPECT_THAT(
      KeptFiles(),
      ElementsAre(
          std::filesystem::path(TBookmarkStore(settingsFile).PathFor(path)).filename().string()));
}

TEST_F(BookmarksTest, TheyComeBackWhenTheFileOpensAgainAndF8GoesRoundThem) {
  const std::string path = dir.WriteCounting("data.bin", 0x1000);
  Start(path, 10);
  for (const std::string offset : {"0x30", "0x800", "0xF00"}) {
    dialogs.TextAnswers = {Accept(offset), Accept("at " + offset)};
    Key(Qt::Key_G, Qt::ControlModifier);
    Key(Qt::Key_B, Qt::ControlModifier);
  }
  ASSERT_EQ(form->BookmarkList().Items().size(), 3U);
  Quit();

  Start(path, 10);
  EXPECT_FALSE(form->Bookmarks()->isHidden());
  EXPECT_THAT(Rows(), ElementsAre("00000030|at 0x30", "00000800|at 0x800", "00000F00|at 0xF00"));
  EXPECT_THAT(dialogs.Notices, IsEmpty());
  Key(Qt::Key_F8);
  EXPECT_EQ(form->Editor().CursorOffset(), 0x30);
  EXPECT_EQ(TopLine(), "00000030");
  Key(Qt::Key_F8);
  EXPECT_EQ(form->Editor().CursorOffset(), 0x800);
  Key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(form->Editor().CursorOffset(), 0x30);
  Key(Qt::Key_F8, Qt::ShiftModifier);  // round to the last
  EXPECT_EQ(form->Editor().CursorOffset(), 0xF00);
  // The dump underlines the one in view.
  ASSERT_EQ(form->Memo()->Underlines().size(), 1U);
  EXPECT_EQ(form->Memo()->Underlines()[0].First, 0);
}

TEST_F(BookmarksTest, AFileThatShrankDropsThoseBeyondItsEndWithANotice) {
  const std::string path = dir.WriteCounting("data.bin", 0x1000);
  Start(path, 10);
  for (const std::string offset : {"0x10", "0xE00", "0xF00"}) {
    dialogs.TextAnswers = {Accept(offset), Accept("")};
    Key(Qt::Key_G, Qt::ControlModifier);
    Key(Qt::Key_B, Qt::ControlModifier);
  }
  Quit();
  std::filesystem::resize_file(path, 0xE00);

  Start(path, 10);
  EXPECT_THAT(dialogs.Notices,
              ElementsAre("2 bookmarks lay past the end of the file, which is shorter now: they "
                          "were dropped."));
  EXPECT_THAT(Rows(), ElementsAre("00000010|"));
  Quit();
  // What is kept now is what was left: no notice the next time.
  dialogs.Notices.clear();
  Start(path, 10);
  EXPECT_THAT(dialogs.Notices, IsEmpty());
  EXPECT_THAT(Rows(), ElementsAre("00000010|"));
}

TEST_F(BookmarksTest, TheDockRenamesGoesRecoloursAndRemoves) {
  const std::string path = dir.WriteCounting("data.bin", 0x1000);
  Start(path, 10);
  for (const std::string offset : {"0x10", "0x900"}) {
    dialogs.TextAnswers = {Accept(offset), Accept("first")};
    Key(Qt::Key_G, Qt::ControlModifier);
    Key(Qt::Key_B, Qt::ControlModifier);
  }
  form->MenuAction(TMenuItem::miBookmarks)->trigger();
  ASSERT_FALSE(form->Bookmarks()->isHidden());
  // Laid out, so that its cells have their places.
  QCoreApplication::processEvents();
  dialogs.TextAnswers = {Accept("second")};
  DoubleClick(1, TBookmarkDock::NameColumn);
  EXPECT_EQ(dialogs.TextCalls.back().Offered, "first");
  EXPECT_THAT(Rows(), ElementsAre("00000010|first", "00000900|second"));
  DoubleClick(0, TBookmarkDock::PlaceColumn);
  EXPECT_EQ(TopLine(), "00000010");
  EXPECT_EQ(form->Editor().CursorOffset(), 0x10);
  const TBookmarkColour before = form->BookmarkList().Items()[0].Colour;
  QTableWidget* table = form->Bookmarks()->Table();
  QTest::mouseClick(
      table->viewport(), Qt::LeftButton, Qt::NoModifier,
      table->visualRect(table->model()->index(0, TBookmarkDock::ColourColumn)).center());
  EXPECT_NE(form->BookmarkList().Items()[0].Colour, before);
  table->setCurrentCell(0, TBookmarkDock::PlaceColumn);
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_THAT(Rows(), ElementsAre("00000900|second"));
  table->setCurrentCell(0, TBookmarkDock::PlaceColumn);
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_THAT(Rows(), IsEmpty());
  // None left: nothing is kept for the file.
  EXPECT_THAT(KeptFiles(), IsEmpty());
  dialogs.Notices.clear();
  Key(Qt::Key_F8);
  EXPECT_THAT(dialogs.Notices, ElementsAre("This file has no bookmarks: Ctrl+B sets one on the "
                                           "cursor's byte or the selection."));
}

TEST(BookmarkColourTest, EachStandsOutFromALightAndADarkBackgroundAndFromTheOthers) {
  QPalette light;
  light.setColor(QPalette::Base, Qt::white);
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  for (const QPalette& palette : {light, dark}) {
    std::vector<QRgb> seen;
    for (int colour = 0; colour < BookmarkColourCount; ++colour) {
      SCOPED_TRACE(colour);
      const QColor shown = BookmarkColour(static_cast<TBookmarkColour>(colour), palette);
      EXPECT_GE(ContrastRatio(shown, palette.color(QPalette::Base)), BookmarkContrast);
      for (const QRgb other : seen) EXPECT_NE(shown.rgb(), other);
      seen.push_back(shown.rgb());
    }
  }
}

}  // namespace
}  // namespace quib::test
