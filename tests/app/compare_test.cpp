// More windows in one run and the compare of two files: Quit asks window by window, the
// windows share one session, the compare marks the differing bytes in both dumps, scrolls
// both together and steps from run to run with F7 and Shift+F7.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAbstractSlider>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

#include <QTest>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dump/mark_colours.h"
#include "app/form/compare_form.h"
#include "app/form/settings.h"
#include "app/form/window_set.h"
#include "app/platform/app_title.h"
#include "app/platform/signal_bridge.h"
#include "core/command/document.h"
#include "tests/app/form_fixture.h"
#include "tests/app/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace quib::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Runs = std::vector<TByteRun>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes WithChanged(Bytes bytes, const std::vector<std::size_t>& at) {
  for (const std::size_t offset : at) bytes[offset] ^= 0xFF;
  return bytes;
}

std::string Top(const TMainForm& form) {
  return form.Memo()->LineCount() == 0 ? std::string()
                                       : form.Memo()->LineText(0).left(8).toStdString();
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetApplicationTitle(nullptr, QStringLiteral("QUIB")); }
  void TearDown() override {
    CloseAll();
    SetApplicationTitle(nullptr, QString());
  }

  // Every window gone, also those a close has only marked for deletion: they hold the dialogs.
  void CloseAll() {
    windows.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TWindowSet& Windows() {
    if (!windows) {
      TFormOptions options;
      options.LanguageFile = languageFile.empty() ? dir.File("absent/QUIB.LNG") : languageFile;
      options.RequestQuit = [this] { ++quitRequests; };
      options.EndBySignal = [this](int signalNumber) { endedBySignal.push_back(signalNumber); };
      options.SettingsFile = settingsFile;
      windows = std::make_unique<TWindowSet>(dialogs, options);
    }
    return *windows;
  }

  // A compare of `a` and `b` whose dumps show `lines` lines each.
  TCompareForm& Compare(const Bytes& a, const Bytes& b, int lines = 4) {
    TCompareForm& compare = Windows().OpenCompare(dir.Write("a.bin", a), dir.Write("b.bin", b));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&compare));
    // Wide enough that no dump needs a horizontal scroll bar.
    compare.resize(1900, compare.height());
    QCoreApplication::processEvents();
    const int line = compare.Side(0).LineHeight();
    for (int tries = 0; tries < 4 && compare.Side(0).State().ViewSize != lines * 16; ++tries) {
      const int chrome = compare.height() - compare.Side(0).Memo()->viewport()->height();
      compare.resize(1900, chrome + 6 + lines * line);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(compare.Side(0).State().ViewSize, lines * 16);
    EXPECT_EQ(compare.Side(1).State().ViewSize, lines * 16);
    return compare;
  }

  TempDir dir;
  TScriptedDialogs dialogs;
  int quitRequests = 0;
  std::vector<int> endedBySignal;
  std::string languageFile;  // before the first window; by default none
  std::string settingsFile;  // before the first window; by default none: nothing remembered
  std::unique_ptr<TWindowSet> windows;
};

TEST_F(WindowsTest, QuitAsksEachWindowWithPendingEditsThenEndsTheProgram) {
  const std::string first = dir.WriteCounting("first.bin", 64);
  const std::string second = dir.WriteCounting("second.bin", 64);
  const std::string clean = dir.WriteCounting("clean.bin", 64);
  TMainForm& a = Windows().OpenWindow(first);
  TMainForm& b = Windows().OpenWindow(second);
  Windows().OpenWindow(clean);
  for (TMainForm* form : {&a, &b}) {
    QTest::keyClicks(form->Memo(), QStringLiteral("AB"));
    ASSERT_TRUE(form->State().Modified);
  }
  // Yes for the first window, No for the second; the clean one asks nothing.
  dialogs.YesNoAnswers = {true, false};
  b.MenuAction(TMenuItem::miQuit)->trigger();
  EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), 2u);
  EXPECT_EQ(ReadAll(first)[0], 0xAB);
  EXPECT_EQ(ReadAll(second), Counting(64));
  EXPECT_TRUE(Windows().Windows().empty());
  EXPECT_EQ(quitRequests, 1);
}

// A window whose write-back fails stays open, and the Quit stops there.
TEST_F(WindowsTest, AWindowThatStaysOpenStopsTheQuit) {
  const std::string first = dir.WriteCounting("first.bin", 64);
  TMainForm& a = Windows().OpenWindow(first);
  TMainForm& b = Windows().OpenWindow(dir.WriteCounting("second.bin", 64));
  QTest::keyClicks(a.Memo(), QStringLiteral("AB"));
  // Another program takes the file away under the edit: the write-back is refused.
  std::filesystem::remove(first);
  dialogs.YesNoAnswers = {true};
  b.MenuAction(TMenuItem::miQuit)->trigger();
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_EQ(Windows().Windows().size(), 2u);
  EXPECT_FALSE(a.IsShutDown());
  EXPECT_FALSE(b.IsShutDown());
  EXPECT_EQ(quitRequests, 0);
}

TEST_F(WindowsTest, NewWindowIsEmptyAndSharesTheSessionAndTheWindowMenuListsAll) {
  TMainForm& a = Windows().OpenWindow(dir.WriteCounting("listed.bin", 32));
  a.MenuAction(TMenuItem::miNewWindow)->trigger();
  ASSERT_EQ(Windows().Windows().size(), 2u);
  auto* b = qobject_cast<TMainForm*>(Windows().Windows()[1]);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->State().FileIsOpen);
  EXPECT_EQ(&a.RecentFiles(), &b->RecentFiles());
  EXPECT_EQ(b->RecentFiles().Names().size(), 1u);

  QMenu* menu = b->MenuAction(TMenuItem::miWindow)->menu();
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  QStringList titles;
  for (QAction* action : menu->actions()) titles << action->text();
  EXPECT_EQ(titles,
            QStringList({QString::fromStdString(dir.File("listed.bin")), QStringLiteral("QUIB")}));
  // Closing one window leaves the other and the program running.
  a.close();
  QCoreApplication::processEvents();
  EXPECT_EQ(Windows().Windows().size(), 1u);
  EXPECT_EQ(quitRequests, 0);
}

// The language file is read for the first window; a later one gets its font all the same.
TEST_F(WindowsTest, ALaterWindowGetsTheLanguageFilesFont) {
  languageFile = dir.Write("QUIB.LNG", std::string("Liberation Mono\r14\r$80000008\r"));
  TMainForm& a = Windows().OpenWindow(std::nullopt);
  ASSERT_EQ(a.WindowFont().pointSize(), 14);
  a.MenuAction(TMenuItem::miNewWindow)->trigger();
  ASSERT_EQ(Windows().Windows().size(), 2u);
  const auto* b = qobject_cast<TMainForm*>(Windows().Windows()[1]);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->WindowFont().pointSize(), 14);
  EXPECT_EQ(b->WindowFont().family(), a.WindowFont().family());
}

TEST_F(WindowsTest, TheCompareMarksTheDifferingBytesOfBothDumpsAndFollowsEdits) {
  const Bytes a = Counting(256);
  TCompareForm& compare = Compare(a, WithChanged(a, {5, 6, 40}));
  const Runs expected = {{5, 2}, {40, 1}};
  EXPECT_EQ(compare.Side(0).Memo()->Differences(), expected);
  EXPECT_EQ(compare.Side(1).Memo()->Differences(), expected);
  EXPECT_EQ(compare.DifferingInView(), 3);
  // An edit on one side that makes byte 0 differ marks it in both at once.
  QTest::keyClicks(compare.Side(0).Memo(), QStringLiteral("FF"));
  ASSERT_TRUE(compare.Side(0).State().Modified);
  const Runs edited = {{0, 1}, {5, 2}, {40, 1}};
  EXPECT_EQ(compare.Side(0).Memo()->Differences(), edited);
  EXPECT_EQ(compare.Side(1).Memo()->Differences(), edited);
}

TEST_F(WindowsTest, TheLongerFilesBytesDifferAndOneScrollBarMovesBoth) {
  const Bytes a = Counting(std::int64_t{40} * 16);
  Bytes b = a;
  b.insert(b.end(), {1, 2, 3});
  TCompareForm& compare = Compare(a, b);
  // The longer file's bar alone shows.
  EXPECT_FALSE(compare.Side(0).ScrollBar()->isVisibleTo(&compare));
  QScrollBar* bar = compare.Side(1).ScrollBar();
  ASSERT_TRUE(bar->isVisibleTo(&compare));
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCoreApplication::processEvents();
  EXPECT_EQ(compare.Side(1).State().TopOffset, 64);
  EXPECT_EQ(compare.Side(0).State().TopOffset, 64);
  EXPECT_EQ(Top(compare.Side(0)), "00000040");
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QCoreApplication::processEvents();
  // B's last line holds the three bytes A lacks; A's dump has ended before them.
  EXPECT_EQ(compare.Side(1).State().TopOffset, 40 * 16);
  EXPECT_EQ(compare.Side(1).Memo()->Differences(), (Runs{{0, 3}}));
  EXPECT_EQ(compare.DifferingInView(), 3);
}

TEST_F(WindowsTest, NextAndPreviousDifferenceReachEveryRunInTurn) {
  const Bytes a = Counting(0x3000);
  Bytes b = WithChanged(a, {0x10, 0x11, 0x2005});
  b.insert(b.end(), {7, 7, 7});
  TCompareForm& compare = Compare(a, b);
  QTRY_VERIFY(compare.StatusText().startsWith(QStringLiteral("First difference at 00000010")));
  // The steps go from A's cursor, the shorter file's, which cannot stand on the last run.
  compare.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&compare));
  compare.Side(0).Memo()->setFocus();
  ASSERT_TRUE(compare.Side(0).Memo()->hasFocus());
  const auto step = [&](bool forward, const std::string& top, TFileOffset cursor,
                        const char* status) {
    SCOPED_TRACE(top);
    compare.Side(0)
        .MenuAction(forward ? TMenuItem::miNextDifference : TMenuItem::miPreviousDifference)
        ->trigger();
    EXPECT_EQ(Top(compare.Side(1)), top);
    EXPECT_EQ(compare.Side(1).Document().Editor.CursorOffset(), cursor);
    EXPECT_TRUE(compare.StatusText().startsWith(QString::fromLatin1(status)))
        << compare.StatusText().toStdString();
  };
  step(true, "00000010", 0x10, "Difference at 00000010, 2 bytes");
  EXPECT_EQ(Top(compare.Side(0)), "00000010");
  EXPECT_EQ(compare.Side(0).Document().Editor.CursorOffset(), 0x10);
  step(true, "00002000", 0x2005, "Difference at 00002005, 1 bytes");
  step(true, "00003000", 0x3000, "Difference at 00003000, 3 bytes");
  step(true, "00003000", 0x3000, "No further difference");
  step(false, "00002000", 0x2005, "Difference at 00002005, 1 bytes");
  step(false, "00000010", 0x10, "Difference at 00000010, 2 bytes");
  step(false, "00000010", 0x10, "No further difference");
}

TEST_F(WindowsTest, IdenticalFilesSaySoWhenTheCompareOpens) {
  const Bytes a = Counting(100);
  TCompareForm& compare = Compare(a, a);
  QTRY_VERIFY(compare.StatusText().startsWith(QStringLiteral("Identical up to the shorter")));
  EXPECT_TRUE(compare.Side(0).Memo()->Differences().empty());
}

// A run that only compares remembers as a single file's run does: both files join the recent
// ones at once, and the compare's window, twice a dump wide, keeps a place of its own.
TEST_F(WindowsTest, ACompareRemembersItsOwnPlaceAndPutsBothFilesAmongTheRecent) {
  settingsFile = dir.File("config/quib.conf");
  const auto stored = [this] { return TSettingsFile(QString::fromStdString(settingsFile)).Read(); };
  const std::string old = dir.WriteCounting("old.bin", 16);
  const QRect single(10, 20, 700, 400);
  TRemembered before;
  before.Geometry = single;
  before.RecentFiles = {old};
  TSettingsFile(QString::fromStdString(settingsFile)).Write(before);
  const std::string a = dir.WriteCounting("a.bin", 64);
  const std::string b = dir.WriteCounting("b.bin", 80);

  TCompareForm& compare = Windows().OpenCompare(a, b);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&compare));
  EXPECT_FALSE(compare.RestoredGeometry());
  EXPECT_EQ(stored().RecentFiles, (std::vector<std::string>{b, a, old}));
  const QRect place(30, 40, 1300, 500);
  compare.setGeometry(place);
  QCoreApplication::processEvents();
  ASSERT_EQ(compare.normalGeometry(), place);
  compare.close();
  QCoreApplication::processEvents();
  EXPECT_EQ(quitRequests, 1);
  EXPECT_EQ(stored().CompareGeometry, place);
  EXPECT_EQ(stored().Geometry, single);

  // The next run: each window comes back where its own kind was.
  CloseAll();
  TCompareForm& again = Windows().OpenCompare(a, b);
  EXPECT_TRUE(again.RestoredGeometry());
  // Its height and top; the width is fitted to the test's screen, narrower than two dumps.
  EXPECT_EQ(again.normalGeometry().top(), place.top());
  EXPECT_EQ(again.normalGeometry().height(), place.height());
  const TMainForm& plain = Windows().OpenWindow(std::nullopt);
  EXPECT_EQ(plain.normalGeometry(), single);
  EXPECT_EQ(plain.RecentFiles().Names(), (std::vector<std::string>{b, a, old}));
}

// Compare With... compares the window's file with one chosen; a window with none asks for both.
TEST_F(WindowsTest, CompareWithAsksForTheFilesTheWindowLacks) {
  const std::string a = dir.WriteCounting("a.bin", 64);
  const std::string b = dir.Write("b.bin", WithChanged(Counting(64), {9}));
  const std::string first = "AskOpenFileName(Compare With...: the first file (A))";
  const std::string second = "AskOpenFileName(Compare With...: the second file (B))";
  const struct {
    const char* name;
    std::optional<std::string> open;  // the window's file
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> asked;
    bool compared;
  } cases[] = {
      {"no file, both chosen", std::nullopt, {a, b}, {first, second}, true},
      {"no file, the first cancelled", std::nullopt, {std::nullopt}, {first}, false},
      {"no file, the second cancelled", std::nullopt, {a, std::nullopt}, {first, second}, false},
      {"a file open", a, {b}, {"AskOpenFileName(Compare With...)"}, true},
      {"a file open, cancelled", a, {std::nullopt}, {"AskOpenFileName(Compare With...)"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMainForm& window = Windows().OpenWindow(c.open);
    dialogs.Log.clear();
    dialogs.FileAnswers = {c.answers.begin(), c.answers.end()};
    window.MenuAction(TMenuItem::miCompareWith)->trigger();
    EXPECT_EQ(dialogs.LogOf("AskOpenFileName"), c.asked);
    EXPECT_TRUE(dialogs.FileAnswers.empty());
    const std::vector<QWidget*> open = Windows().Windows();
    ASSERT_EQ(open.size(), c.compared ? 2u : 1u);
    if (c.compared) {
      const auto* compare = qobject_cast<TCompareForm*>(open[1]);
      ASSERT_NE(compare, nullptr);
      EXPECT_EQ(compare->Side(0).State().FileName, a);
      EXPECT_EQ(compare->Side(1).State().FileName, b);
      EXPECT_EQ(compare->Side(0).Memo()->Differences(), (Runs{{9, 1}}));
    }
    // The window that asked stays as it was.
    EXPECT_EQ(window.State().FileIsOpen, c.open.has_value());
    CloseAll();
  }
}

// Two windows, one with pending edits, and a compare whose side B holds one: the run's windows,
// each side of the compare, with the edited files and what the edits typed.
struct TEditedRun {
  std::string Edited;  // the second window's file, AB typed over its first byte
  std::string B;       // the compare's side B, CD typed over its first byte
  TMainForm* First = nullptr;
  TCompareForm* Compare = nullptr;
};

class WindowsEndTest : public WindowsTest {
 protected:
  TEditedRun OpenEditedRun() {
    TEditedRun run;
    run.Edited = dir.WriteCounting("edited.bin", 64);
    run.B = dir.WriteCounting("b.bin", 64);
    run.First = &Windows().OpenWindow(dir.WriteCounting("clean.bin", 64));
    TMainForm& second = Windows().OpenWindow(run.Edited);
    run.Compare = &Windows().OpenCompare(dir.WriteCounting("a.bin", 64), run.B);
    QTest::keyClicks(second.Memo(), QStringLiteral("AB"));
    QTest::keyClicks(run.Compare->Side(1).Memo(), QStringLiteral("CD"));
    EXPECT_TRUE(second.State().Modified);
    EXPECT_TRUE(run.Compare->Side(1).State().Modified);
    dialogs.Log.clear();
    return run;
  }
};

// A signal reaches every window and both sides of a compare, each asking as its own close asks.
// One that would end the program at once (no edits of its own, under a dialog no one answers)
// lets the windows the signal has yet to reach ask first.
TEST_F(WindowsEndTest, ASignalAsksEveryWindowWithPendingEdits) {
  for (const bool underNotice : {false, true}) {
    SCOPED_TRACE(underNotice ? "a notice open in the first window" : "no dialog open");
    const TEditedRun run = OpenEditedRun();
    TSignalBridge bridge;
    bridge.SetClose([this, &bridge] { Windows().CloseForSignal(bridge.ClosingFor()); });
    dialogs.YesNoAnswers = {true, true};
    if (underNotice) {
      dialogs.WhileNotice = [this] {
        ::kill(::getpid(), SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !endedBySignal.empty(); }, 10000));
      };
      run.First->MenuAction(TMenuItem::miHelpMe)->trigger();
      dialogs.WhileNotice = {};
      EXPECT_EQ(endedBySignal, std::vector<int>{SIGTERM});
    } else {
      ::kill(::getpid(), SIGTERM);
      EXPECT_TRUE(QTest::qWaitFor([this] { return Windows().Windows().empty(); }, 10000));
      EXPECT_TRUE(endedBySignal.empty());
      EXPECT_EQ(quitRequests, 1);
    }
    EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), 2u);
    EXPECT_EQ(ReadAll(run.Edited)[0], 0xAB);
    EXPECT_EQ(ReadAll(run.B)[0], 0xCD);
    CloseAll();
    endedBySignal.clear();
    quitRequests = 0;
  }
}

// The session's end asks every window with pending edits, under one leave to ask; a window
// whose edits stay pending cancels the end, and those after it are asked nothing.
TEST_F(WindowsEndTest, TheSessionsEndAsksEveryWindowUnderOneLeave) {
  const std::uint8_t same = Counting(1)[0];
  const struct {
    const char* name;
    bool interaction;
    bool writeFails;  // the second window's file is taken away under its edit
    std::vector<bool> answers;
    std::vector<std::string> calls;
    std::size_t asked;
    std::uint8_t edited, b;  // the files' first bytes afterwards
    bool bPending;
  } cases[] = {
      {"Yes, then No",
       true,
       false,
       {true, false},
       {"AllowsInteraction", "Release"},
       2,
       0xAB,
       same,
       false},
      {"no leave to ask", false, false, {}, {"AllowsInteraction"}, 0, same, same, true},
      {"a failed write-back",
       true,
       true,
       {true},
       {"AllowsInteraction", "Release", "Cancel"},
       1,
       same,
       same,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TEditedRun run = OpenEditedRun();
    if (c.writeFails) std::filesystem::remove(run.Edited);
    dialogs.YesNoAnswers = {c.answers.begin(), c.answers.end()};
    TRecordingSession session(c.interaction);
    Windows().CommitSessionData(session);
    EXPECT_EQ(session.Calls, c.calls);
    EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), c.asked);
    EXPECT_EQ(dialogs.Errors.size(), c.writeFails ? 1u : 0u);
    if (!c.writeFails) {
      EXPECT_EQ(ReadAll(run.Edited)[0], c.edited);
    }
    EXPECT_EQ(ReadAll(run.B)[0], c.b);
    EXPECT_EQ(run.Compare->Side(1).State().Modified, c.bPending);
    // The session manager ends the program, not the windows.
    EXPECT_EQ(Windows().Windows().size(), 3u);
    CloseAll();
    dialogs.Errors.clear();
  }
}

TEST(DifferenceColoursTest, StandOutFromTheBackgroundAndFromTheMark) {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::Highlight, QColor(0x3D, 0x6F, 0xB0));
  QPalette light;
  light.setColor(QPalette::Base, Qt::white);
  light.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
  QPalette grey = light;
  grey.setColor(QPalette::Highlight, QColor(0x80, 0x80, 0x80));
  const struct {
    const char* name;
    QPalette palette;
  } cases[] = {{"light", light}, {"dark", dark}, {"a grey highlight", grey}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMarkColours difference = DifferenceColours(c.palette);
    const TMarkColours mark = MarkColours(c.palette);
    EXPECT_GE(ContrastRatio(difference.Fill, c.palette.color(QPalette::Base)), MarkContrast);
    EXPECT_GE(ContrastRatio(difference.Text, difference.Fill), MarkContrast);
    EXPECT_NE(difference.Fill, mark.Fill);
    if (mark.Fill.hslHue() >= 0) {
      const int apart = std::abs(difference.Fill.hslHue() - mark.Fill.hslHue());
      EXPECT_GE(std::min(apart, 360 - apart), 90);
    }
  }
}

}  // namespace
}  // namespace quib::test
