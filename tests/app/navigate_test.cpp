// Finding one's way in the window: Find Previous, Go to Offset, the search's progress in the
// status bar and the inspector dock, each through its key or menu item.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "app/form/inspector_dock.h"
#include "app/form/start_up.h"
#include "core/text/data_inspector.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::StartsWith;

constexpr std::size_t Block = 65536;

// `length` zero bytes with `pattern` written at each of `offsets`.
std::vector<std::uint8_t> WithPattern(std::size_t length, const std::string& pattern,
                                      const std::vector<std::size_t>& offsets) {
  std::vector<std::uint8_t> bytes(length, 0);
  for (std::size_t at : offsets) {
    std::copy(pattern.begin(), pattern.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return bytes;
}

TEST_F(FormTest, ShiftF3FindsThePreviousMatchAndMarksIt) {
  Start(dir.Write("data.bin", WithPattern(2000, "\xCA\xFE", {0x35, 0x392, 0x6A1})));
  dialogs.TextAnswers = {Accept("CA FE")};
  Key(Qt::Key_F1);
  Key(Qt::Key_F3);
  Key(Qt::Key_F3);
  ASSERT_EQ(TopLine(), "000006A0");
  EXPECT_EQ(form->MenuAction(TMenuItem::miSearchPrevious)->text(), "Search &Previous");

  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(TopLine(), "00000390");
  EXPECT_EQ(form->Memo()->Mark(), (TByteRun{2, 2}));
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(TopLine(), "00000030");
  EXPECT_EQ(form->Memo()->Mark(), (TByteRun{5, 2}));
  Key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_EQ(TopLine(), "00000030");
  EXPECT_EQ(AppTitle(), "data.bin");
}

TEST_F(FormTest, CtrlGReadsEachNotationAndMarksTheTargetByte) {
  const std::string path = dir.WriteCounting("data.bin", 4000);
  const struct {
    const char* typed;
    std::int32_t target;  // -1: refused with a notice, the view and the mark stay
  } cases[] = {
      {"0x1F3", 0x1F3},    {"1F3h", 0x1F3}, {"$1f3", 0x1F3},  {"499", 499}, {"+0x20", 0x100 + 0x20},
      {"-16", 0x100 - 16}, {"50%", 2000},   {" 0x40 ", 0x40}, {"4000", -1}, {"0x", -1},
      {"12 34", -1},
  };
  Start(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.Notices.clear();
    dialogs.TextAnswers = {Accept("0x100")};
    Key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(TopLine(), "00000100");
    dialogs.TextAnswers = {Accept(c.typed)};
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.TextCalls.back().Caption, "Go to Offset");
    EXPECT_EQ(dialogs.TextCalls.back().Offered, "0x00000100");
    if (c.target < 0) {
      EXPECT_EQ(dialogs.Notices.size(), 1u);
      EXPECT_EQ(TopLine(), "00000100");
      EXPECT_EQ(form->Memo()->Mark(), (TByteRun{0, 1}));
    } else {
      EXPECT_TRUE(dialogs.Notices.empty());
      EXPECT_EQ(TopLine(), OffsetToHex(TFileOffset{c.target} / 16 * 16));
      EXPECT_EQ(form->Memo()->Mark(), (TByteRun{c.target % 16, 1}));
    }
  }
}

// A clock on which every reading is a frame later than the one before.
TFrameClock FrameByFrame() {
  return [now = std::chrono::nanoseconds(0)]() mutable { return now += FramePeriod; };
}

// The progress bar's value and the rate's text at each pass over the waiting events during
// `action`, and whether the bar showed then.
std::vector<std::string> ProgressSeenDuring(TMainForm& form, const std::function<void()>& action) {
  auto* bar = form.StatusBar()->findChild<QProgressBar*>(QStringLiteral("SearchProgress"));
  auto* rate = form.StatusBar()->findChild<QLabel*>(QStringLiteral("SearchRate"));
  std::vector<std::string> seen;
  QTimer recorder;
  QObject::connect(&recorder, &QTimer::timeout, [&] {
    seen.push_back(bar->isVisible()
                       ? std::to_string(bar->value()) + "% " + rate->text().toStdString()
                       : "hidden");
  });
  recorder.start(0);
  action();
  return seen;
}

TEST_F(FormTest, TheProgressBarShowsTheShareAndTheRateWhileASearchRunsAndThenGoes) {
  clock = FrameByFrame();  // a block a frame: 65536 bytes in 16 ms
  constexpr std::int32_t Blocks = 24;
  Start(dir.Write("big.bin", WithPattern(Blocks * Block, "\x12\x34", {Blocks * Block - 2})));
  auto* bar = form->StatusBar()->findChild<QProgressBar*>(QStringLiteral("SearchProgress"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  dialogs.TextAnswers = {Accept("12 34")};
  // The first quarter of a second, 16 frames, shows nothing; then the share and the rate.
  std::vector<std::string> expected(16, "hidden");
  for (const char* shown : {"66%", "70%", "74%", "79%", "83%", "87%", "91%", "95%", "99%"}) {
    expected.push_back(std::string(shown) + " 4.1 MB/s");
  }
  EXPECT_THAT(ProgressSeenDuring(*form, [this] { Key(Qt::Key_F1); }), ElementsAreArray(expected));
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(AppTitle(), "big.bin");  // the title kept its own progress

  // Backward, from the match's line to the file's start, the bar fills the same way.
  EXPECT_THAT(ProgressSeenDuring(*form, [this] { Key(Qt::Key_F3, Qt::ShiftModifier); }),
              ElementsAreArray(expected));
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_FALSE(bar->isVisible());
}

// A search done within the delay never shows the bar: it would only flash.
TEST_F(FormTest, AShortSearchShowsNoProgressBar) {
  clock = FrameByFrame();
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\x12\x34", {3 * Block - 2})));
  dialogs.TextAnswers = {Accept("12 34")};
  EXPECT_THAT(ProgressSeenDuring(*form, [this] { Key(Qt::Key_F1); }),
              ElementsAre("hidden", "hidden", "hidden"));
}

TEST_F(FormTest, TheProgressBarGoesAlsoWhenTheSearchFails) {
  clock = [now = std::chrono::nanoseconds(0)]() mutable {
    return now += std::chrono::milliseconds(100);
  };
  files = &faulty;
  Start(dir.Write("big.bin", WithPattern(24 * Block, "\x12\x34", {})));
  // The read of the tenth block fails, after the bar has come up.
  faulty.FailNth(TFileOp::Read, faulty.Count(TFileOp::Read) + 10,
                 std::error_code(EIO, std::system_category()));
  dialogs.TextAnswers = {Accept("12 34")};
  const std::vector<std::string> seen = ProgressSeenDuring(*form, [this] { Key(Qt::Key_F1); });
  EXPECT_THAT(seen, Contains(StartsWith("29%")));
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_FALSE(
      form->StatusBar()->findChild<QProgressBar*>(QStringLiteral("SearchProgress"))->isVisible());
}

// --- the inspector ---

// The inspector's value of the field named `name`.
QString InspectorValue(TMainForm& form, const char* name) {
  QTableWidget* table = form.Inspector()->Table();
  for (int row = 0; row < table->rowCount(); ++row) {
    if (table->item(row, 0)->text() == QLatin1String(name)) return table->item(row, 1)->text();
  }
  ADD_FAILURE() << "no field " << name;
  return QString();
}

void TypeInspectorValue(TMainForm& form, const char* name, const QString& text) {
  QTableWidget* table = form.Inspector()->Table();
  for (int row = 0; row < table->rowCount(); ++row) {
    if (table->item(row, 0)->text() == QLatin1String(name)) table->item(row, 1)->setText(text);
  }
}

TEST_F(FormTest, TheInspectorIsClosedByDefaultAndShowsTheValuesAtTheMarkedByte) {
  std::vector<std::uint8_t> bytes(100, 0);
  bytes[0x21] = 0x34, bytes[0x22] = 0x12;
  bytes[0x60] = 0xFF, bytes[0x61] = 0xFE;
  Start(dir.Write("data.bin", bytes));
  EXPECT_TRUE(form->Inspector()->isHidden());
  EXPECT_FALSE(form->MenuAction(TMenuItem::miInspector)->isChecked());
  form->MenuAction(TMenuItem::miInspector)->trigger();
  EXPECT_FALSE(form->Inspector()->isHidden());
  EXPECT_EQ(form->Inspector()->windowTitle(), "Inspector");
  EXPECT_EQ(form->Inspector()->Offset(), 0);  // the top of the view

  dialogs.TextAnswers = {Accept("0x21")};
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(form->Inspector()->Offset(), 0x21);
  EXPECT_EQ(InspectorValue(*form, "UInt16 LE"), "4660");
  EXPECT_EQ(InspectorValue(*form, "UInt16 BE"), "13330");
  // 0x21 + 8 lies in the file, 0x21 + 80 does not: this file has 100 bytes.
  dialogs.TextAnswers = {Accept("0x61")};
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(InspectorValue(*form, "UInt8"), "254");
  EXPECT_EQ(InspectorValue(*form, "Int64 LE"), QString(QChar(0x2014)));

  // Closed with the menu item again; the item follows the dock.
  form->MenuAction(TMenuItem::miInspector)->trigger();
  EXPECT_TRUE(form->Inspector()->isHidden());
  form->Inspector()->show();
  EXPECT_TRUE(form->MenuAction(TMenuItem::miInspector)->isChecked());
  form->Inspector()->close();
  EXPECT_FALSE(form->MenuAction(TMenuItem::miInspector)->isChecked());
}

// Shown beside a window that just fits the dump, the dock makes the window wider rather than
// cut the dump's characters; so does a larger font.
TEST_F(FormTest, TheWindowGrowsToKeepTheWholeDumpLine) {
  Start(dir.WriteCounting("data.bin", 300));
  const auto centralFits = [this] {
    form->layout()->activate();
    return form->CentralWidget()->width() >= form->Memo()->DumpLineWidth() +
                                                 2 * form->Memo()->frameWidth() +
                                                 form->ScrollBar()->width();
  };
  form->resize(
      form->Memo()->DumpLineWidth() + 2 * form->Memo()->frameWidth() + form->ScrollBar()->width(),
      form->height());
  ASSERT_TRUE(centralFits());
  const int before = form->width();
  form->MenuAction(TMenuItem::miInspector)->trigger();
  ASSERT_FALSE(form->Inspector()->isHidden());
  EXPECT_GT(form->width(), before);
  EXPECT_TRUE(centralFits() || form->width() == form->screen()->availableGeometry().width());

  form->MenuAction(TMenuItem::miInspector)->trigger();  // closed again
  form->resize(before, form->height());
  dialogs.FontAnswers = {QFont(QStringLiteral("DejaVu Sans Mono"), 13)};
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(centralFits() || form->width() == form->screen()->availableGeometry().width());
}

// The keyboard alone reaches every menu item (an access key in every built-in caption, none
// used twice in one menu), the inspector's values and back (Ctrl+F6), and View > Inspector and
// Copy as C Array have their own keys.
TEST_F(FormTest, TheKeyboardReachesEveryMenuAndTheInspector) {
  Start(dir.WriteCounting("data.bin", 300));
  const std::function<void(QMenu*)> checkMenu = [&](QMenu* menu) {
    std::set<QChar> keys;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || action->objectName().startsWith(u"RecentFile")) continue;
      const QString text = action->text();
      const qsizetype amp = text.indexOf(u'&');
      ASSERT_GE(amp, 0) << text.toStdString();
      ASSERT_LT(amp + 1, text.size()) << text.toStdString();
      EXPECT_TRUE(keys.insert(text[amp + 1].toLower()).second)
          << "access key used twice: " << text.toStdString();
      if (action->menu() != nullptr) checkMenu(action->menu());
    }
  };
  std::set<QChar> top;
  for (QAction* action : form->menuBar()->actions()) {
    const QString text = action->text();
    ASSERT_TRUE(text.contains(u'&')) << text.toStdString();
    EXPECT_TRUE(top.insert(text[text.indexOf(u'&') + 1].toLower()).second) << text.toStdString();
    checkMenu(action->menu());
  }
  EXPECT_EQ(top.size(), 5u);  // File, Edit, View, Window, Help
  EXPECT_EQ(form->MenuAction(TMenuItem::miInspector)->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+I")));
  EXPECT_EQ(form->MenuAction(TMenuItem::miCopyAsCArray)->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+Shift+C")));

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->Memo()->setFocus();
  Key(Qt::Key_F6, Qt::ControlModifier);  // no dock shown: the focus stays
  EXPECT_TRUE(form->Memo()->hasFocus());
  Key(Qt::Key_I, Qt::ControlModifier);
  ASSERT_FALSE(form->Inspector()->isHidden());
  Key(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_TRUE(form->Inspector()->Table()->hasFocus());
  EXPECT_EQ(form->Inspector()->Table()->currentRow(), 0);
  Key(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_TRUE(form->Memo()->hasFocus());
}

TEST_F(FormTest, AnInspectorEditIsAPendingEditAndARefusedOneANotice) {
  const std::string path = dir.WriteCounting("data.bin", 1000);
  Start(path);
  form->MenuAction(TMenuItem::miInspector)->trigger();
  dialogs.TextAnswers = {Accept("0x40")};
  Key(Qt::Key_G, Qt::ControlModifier);

  TypeInspectorValue(*form, "UInt16 BE", QStringLiteral("0xBEEF"));
  EXPECT_TRUE(dialogs.Notices.empty());
  EXPECT_TRUE(form->State().Modified);
  EXPECT_EQ(DumpLines()[0].mid(10, 5), "BE EF");
  EXPECT_EQ(InspectorValue(*form, "UInt16 BE"), "48879");
  EXPECT_EQ(ReadAll(path), Counting(1000));  // pending until written back

  TypeInspectorValue(*form, "Int8", QStringLiteral("300"));
  ASSERT_EQ(dialogs.Notices.size(), 1u);
  EXPECT_NE(dialogs.Notices[0].find("300"), std::string::npos) << dialogs.Notices[0];
  EXPECT_EQ(DumpLines()[0].mid(10, 2), "BE");
  EXPECT_EQ(InspectorValue(*form, "Int8"), "-66");  // the value shown again, not the text typed

  Key(Qt::Key_S, Qt::ControlModifier);
  std::vector<std::uint8_t> expected = Counting(1000);
  expected[0x40] = 0xBE, expected[0x41] = 0xEF;
  EXPECT_EQ(ReadAll(path), expected);
}

// Opened in a window of the first start's width, the dock shows every name and value whole (as
// wide as the table's item needs it, none scrolled out of view) wherever the cursor stands, and
// the dump keeps its whole line where the screen has room for both.
TEST(InspectorWidthTest, TheDockShowsItsValuesWholeAtTheFirstWindowsWidth) {
  TempDir dir;
  TScriptedDialogs dialogs;
  const std::vector<std::uint8_t> bytes = {0x9B, 0xE1, 0x37, 0x5C, 0xA2, 0x0F, 0xD4, 0x86,
                                           0x3E, 0x71, 0xC9, 0x0A, 0xB3, 0x58, 0x26, 0xF4};
  TFormOptions options;
  options.LanguageFile = dir.File("absent/QUIB.LNG");
  options.SettingsFile = dir.File("absent/quib.conf");
  options.FileArgument = dir.Write("data.bin", bytes);
  TMainForm form(dialogs, options);
  ShowMainForm(form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.MenuAction(TMenuItem::miInspector)->trigger();
  QCoreApplication::processEvents();
  QTableWidget* table = form.Inspector()->Table();
  ASSERT_TRUE(table->isVisible());
  for (int offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE(offset);
    ASSERT_EQ(form.Inspector()->Offset(), offset);
    EXPECT_EQ(table->horizontalScrollBar()->value(), 0);
    for (int row = 0; row < table->rowCount(); ++row) {
      for (int column = 0; column < 2; ++column) {
        const QModelIndex index = table->model()->index(row, column);
        const QRect at = table->visualRect(index);
        EXPECT_GE(at.width(), table->sizeHintForIndex(index).width())
            << table->item(row, 0)->text().toStdString() << ": "
            << table->item(row, column)->text().toStdString();
        EXPECT_LE(at.right(), table->viewport()->rect().right());
      }
      EXPECT_EQ(table->item(row, 1)->toolTip(), table->item(row, 1)->text());
    }
    QTest::keyClick(form.Memo(), Qt::Key_Right);
  }
  const QRect screen = form.screen()->availableGeometry();
  if (form.frameGeometry().width() < screen.width()) {
    EXPECT_GE(form.Memo()->viewport()->width(), form.Memo()->DumpLineWidth());
  }
  // Ctrl+C on a value copies it whole, whatever the column shows of it.
  for (int row = 0; row < table->rowCount(); ++row) {
    if (table->item(row, 0)->text() != u"Float64 LE") continue;
    table->setCurrentCell(row, 1);
    table->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              table->item(row, 1)->text().toStdString());
    EXPECT_GT(table->item(row, 1)->text().size(), 10);
  }
  form.close();
}

// A new font in the dock (the desktop's, say) measures its columns again: larger, every name and
// value still whole and the dock wider; as it was again, the width it asks for as before. The
// values shown stay those at the cursor.
TEST_F(FormTest, TheInspectorsColumnsAreMeasuredAgainInANewFont) {
  const std::vector<std::uint8_t> bytes = {0x9B, 0xE1, 0x37, 0x5C, 0xA2, 0x0F, 0xD4, 0x86,
                                           0x3E, 0x71, 0xC9, 0x0A, 0xB3, 0x58, 0x26, 0xF4};
  Start(dir.Write("data.bin", bytes));
  form->resize(form->screen()->availableGeometry().width(), form->height());
  form->MenuAction(TMenuItem::miInspector)->trigger();
  QCoreApplication::processEvents();
  QTableWidget* table = form->Inspector()->Table();
  ASSERT_TRUE(table->isVisible());
  const QString int64 = InspectorValue(*form, "Int64 LE");
  const QFont first = form->Inspector()->font();
  // What the dock asks for its names and values; the value column itself stretches to the
  // dock's width.
  const auto wanted = [&] { return form->Inspector()->WantedWidth(); };
  const int measured = wanted();
  const int dockWidth = form->Inspector()->width();
  const struct {
    const char* name;
    qreal scale;
  } fonts[] = {{"twice as large", 2.0}, {"as it was", 1.0}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.name);
    QFont font = first;
    font.setPointSizeF(first.pointSizeF() * f.scale);
    form->Inspector()->setFont(font);
    QCoreApplication::processEvents();
    for (int row = 0; row < table->rowCount(); ++row) {
      for (int column = 0; column < 2; ++column) {
        const QModelIndex index = table->model()->index(row, column);
        EXPECT_GE(table->visualRect(index).width(), table->sizeHintForIndex(index).width())
            << table->item(row, 0)->text().toStdString() << ": "
            << table->item(row, column)->text().toStdString();
      }
    }
    EXPECT_EQ(InspectorValue(*form, "Int64 LE"), int64);
    if (f.scale > 1) {
      EXPECT_GT(wanted(), measured * 3 / 2);
      EXPECT_GT(form->Inspector()->width(), dockWidth);
    } else {
      EXPECT_EQ(wanted(), measured);
    }
    // The cursor moving on changes neither what the dock asks for nor its width.
    const int asked = wanted();
    const int width = form->Inspector()->width();
    for (int step = 0; step < 8; ++step) QTest::keyClick(form->Memo(), Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(wanted(), asked);
    EXPECT_EQ(form->Inspector()->width(), width);
    QTest::keyClick(form->Memo(), Qt::Key_Home);
  }
}

TEST_F(FormTest, TheInspectorsDockIsRemembered) {
  settingsFile = dir.File("config/quib.conf");
  Start();
  form->MenuAction(TMenuItem::miInspector)->trigger();
  Key(Qt::Key_Q, Qt::ControlModifier);
  form.reset();
  Start();
  EXPECT_FALSE(form->Inspector()->isHidden());
  EXPECT_TRUE(form->MenuAction(TMenuItem::miInspector)->isChecked());
  EXPECT_EQ(form->Inspector()->Offset(), -1);  // no file: nothing to show or edit
}

}  // namespace
}  // namespace quib::test
