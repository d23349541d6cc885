// Search(Hex), Search(String), Search Next and Abort Search, and the commands that wait for a
// running search to end.
#include <QGuiApplication>

#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <vector>

#include "app/platform/code_page.h"
#include "core/text/conversions.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;

constexpr std::size_t Block = 65536;

// `length` zero bytes with `pattern` written at each of `offsets`.
std::vector<std::uint8_t> WithPattern(std::size_t length, const std::string& pattern,
                                      const std::vector<std::size_t>& offsets) {
  std::vector<std::uint8_t> bytes(length, 0);
  for (std::size_t at : offsets)
    std::copy(pattern.begin(), pattern.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// Runs `action` the first time the window handles waiting events, e.g. inside a search.
void WhenEventsRun(QObject* context, std::function<void()> action) {
  QTimer::singleShot(0, context, std::move(action));
}

TEST_F(FormTest, SearchHexAndSearchNextAcrossFiles) {
  const std::string first = dir.Write("first.bin", WithPattern(300, "\xCA\xFE", {0x35, 0x92}));
  const std::string second = dir.Write("second.bin", WithPattern(300, "\xCA\xFE", {0x4F}));
  Start(first);
  dialogs.TextAnswers = {Accept("CA FE")};
  Key(Qt::Key_F1);
  EXPECT_EQ(dialogs.TextCalls[0].Caption, "Search(Hex)");
  EXPECT_EQ(dialogs.TextCalls[0].Prompt, "Input Hex");
  EXPECT_EQ(dialogs.TextCalls[0].Offered, "");
  EXPECT_EQ(TopLine(), "00000030");
  Key(Qt::Key_F3);
  EXPECT_EQ(TopLine(), "00000090");
  Key(Qt::Key_F3);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_EQ(TopLine(), "00000090");

  dialogs.FileAnswers = {second};
  Key(Qt::Key_O, Qt::ControlModifier);
  Key(Qt::Key_F3);  // the same pattern, from the second line of the new file
  EXPECT_EQ(TopLine(), "00000040");
  EXPECT_EQ(AppTitle(), "second.bin");
}

TEST_F(FormTest, PatternIsOfferedInTheOtherFormAndComesBackTheSame) {
  const std::string path = dir.Write("data.bin", WithPattern(300, "ABC", {0x40}));
  Start(path);
  dialogs.TextAnswers = {Accept("ABC"), AcceptUnchanged()};
  Key(Qt::Key_F2);
  EXPECT_EQ(TopLine(), "00000040");
  Key(Qt::Key_F1);
  EXPECT_EQ(dialogs.TextCalls[1].Offered, "41 42 43");
  EXPECT_EQ(form->State().PatternLength, 3);

  // Bytes shown as the replacement character come back as that character's own byte.
  dialogs.TextAnswers = {Accept("00 41"), AcceptUnchanged()};
  Key(Qt::Key_F1);
  Key(Qt::Key_F2);
  EXPECT_EQ(dialogs.TextCalls[3].Offered,
            "\xA5"
            "A");
  ASSERT_EQ(form->State().PatternLength, 2);
  EXPECT_EQ(form->State().PatternBuffer[0], 0xA5);
  EXPECT_EQ(form->State().PatternBuffer[1], 'A');
}

TEST_F(FormTest, NotFoundNoticeShowsWithTheTitleQuibAndTheTitleComesBack) {
  Start(dir.Write("data.bin", WithPattern(300, "", {})));
  std::string titleDuringNotice;
  dialogs.WhileNotice = [&] { titleDuringNotice = AppTitle(); };
  dialogs.TextAnswers = {Accept("77")};
  Key(Qt::Key_F1);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_EQ(titleDuringNotice, "QUIB");
  EXPECT_EQ(AppTitle(), "data.bin");
  EXPECT_EQ(form->State().TopOffset, 0);
}

TEST_F(FormTest, SearchAsksTheWriteBackQuestionBeforeItsDialog) {
  Start(dir.WriteCounting("data.bin", 300));
  dialogs.TextAnswers = {Accept("EE"), Cancel()};
  ClickAt(0, 10);
  dialogs.YesNoAnswers = {false};
  Key(Qt::Key_F2);
  EXPECT_THAT(dialogs.Log, ElementsAre("AskText(Edit(Hex))", "AskYesNo(Save Buffer?)",
                                       "AskText(Search(String))"));
  EXPECT_EQ(form->State().PatternLength, 0);
}

TEST_F(FormTest, SearchNextOffersPendingEditsBeforeItReads) {
  files = &faulty;
  const std::string path = dir.Write("data.bin", WithPattern(300, "\x11", {0x80, 0x100}));
  Start(path);
  dialogs.TextAnswers = {Accept("11"), Accept("EE")};
  Key(Qt::Key_F1);
  ASSERT_EQ(TopLine(), "00000080");
  ClickAt(0, 13);  // byte 0x81
  dialogs.YesNoAnswers = {true};
  faulty.Log.clear();
  Key(Qt::Key_F3);
  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ElementsAre("AskYesNo(Save Buffer?)"));
  EXPECT_THAT(faulty.Log, ElementsAre("Size", "CheckSameFile", "OpenForWriting", "Seek(129)",
                                      "Write(1)", "Sync", "CloseForWriting",  // the edit, first
                                      "Seek(144)", "Read(156)",               // the search
                                      "Seek(256)", "Read(44)"));              // the match's page
  EXPECT_EQ(TopLine(), "00000100");
  EXPECT_EQ(ReadAll(path)[0x81], 0xEE);
}

TEST_F(FormTest, SearchNextWithoutAPatternAsksNothingEvenWithPendingEdits) {
  files = &faulty;
  Start(dir.WriteCounting("data.bin", 300));
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  faulty.Log.clear();
  Key(Qt::Key_F3);
  EXPECT_THAT(dialogs.Log, ElementsAre("AskText(Edit(Hex))"));
  EXPECT_TRUE(faulty.Log.empty());
  EXPECT_TRUE(form->State().Modified);
}

TEST_F(FormTest, EmptyHexTextClearsThePatternAndSearchNextThenDoesNothing) {
  Start(dir.Write("data.bin", WithPattern(300, "\x11", {0x80})));
  dialogs.TextAnswers = {Accept("11"), Accept("  ")};
  Key(Qt::Key_F1);
  EXPECT_EQ(TopLine(), "00000080");
  Key(Qt::Key_F1);
  EXPECT_EQ(form->State().PatternLength, 0);
  Key(Qt::Key_F3);
  EXPECT_TRUE(dialogs.Notices.empty());
  EXPECT_EQ(TopLine(), "00000080");
}

TEST_F(FormTest, SearchCommandsWithoutAFileDoNothing) {
  Start();
  Key(Qt::Key_F1);
  Key(Qt::Key_F2);
  Key(Qt::Key_F3);
  Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs.Log.empty());
}

// A clock on which every reading is a frame later than the one before.
TFrameClock FrameByFrame() {
  return [now = std::chrono::nanoseconds(0)]() mutable { return now += FramePeriod; };
}

// The application title at each pass over the waiting events while `action` runs.
std::vector<std::string> TitlesSeenDuring(const std::function<void()>& action) {
  std::vector<std::string> titles;
  QTimer recorder;
  QObject::connect(&recorder, &QTimer::timeout, [&] { titles.push_back(AppTitle()); });
  recorder.start(0);
  action();
  return titles;
}

TEST_F(FormTest, ProgressShowsInTheApplicationTitleBlockByBlock) {
  clock = FrameByFrame();
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\x12\x34", {3 * Block - 2})));
  dialogs.TextAnswers = {Accept("12 34")};
  EXPECT_THAT(TitlesSeenDuring([this] { Key(Qt::Key_F1); }),
              ElementsAre("00000010", "0001000F", "0002000E"));
  EXPECT_EQ(AppTitle(), "big.bin");
  EXPECT_EQ(form->State().TopOffset, static_cast<std::int32_t>(3 * Block - 16));
}

// Blocks are read faster than frames pass: the events are handled before the first block and
// then once a frame, and the title that GetAppTitle gives is always the latest.
TEST_F(FormTest, WithinAFrameTheSearchHandlesNoMoreEvents) {
  clock = [] { return std::chrono::nanoseconds(0); };  // no time passes
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\x12\x34", {3 * Block - 2})));
  dialogs.TextAnswers = {Accept("12 34")};
  EXPECT_THAT(TitlesSeenDuring([this] { Key(Qt::Key_F1); }), ElementsAre("00000010"));
  EXPECT_EQ(AppTitle(), "big.bin");
  EXPECT_EQ(form->State().TopOffset,
            static_cast<std::int32_t>(3 * Block - 16));  // every block was still searched
}

// On this clock a block takes a millisecond to read, so a frame lasts 16 blocks. The key is
// pressed between two passes, while the search reads.
TEST_F(FormTest, AbortKeyPressedDuringASearchStopsItWithinAFrame) {
  files = &faulty;
  int readsAtKey = -1;
  clock = [&] {
    const int reads = faulty.Count(TFileOp::Read);
    if (reads == 5 && readsAtKey < 0) {
      readsAtKey = reads;
      // Queued as the window system queues a key; it runs its shortcut when it is handled.
      QCoreApplication::postEvent(form.get(),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
    }
    return std::chrono::milliseconds(reads);
  };
  Start(dir.Write("big.bin", WithPattern(64 * Block, "\xCA\xFE", {63 * Block})));
  dialogs.TextAnswers = {Accept("CA FE")};
  Key(Qt::Key_F1);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  ASSERT_EQ(readsAtKey, 5);
  const int blocksAfterKey = faulty.Count(TFileOp::Read) - readsAtKey;
  EXPECT_LE(blocksAfterKey, FramePeriod / std::chrono::milliseconds(1) + 1);
  EXPECT_EQ(AppTitle(), "big.bin");
}

TEST_F(FormTest, AbortDuringTheFirstBlockEndsTheSearchWithItsNotice) {
  const std::string path = dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000}));
  Start(path);
  dialogs.TextAnswers = {Accept("CA FE")};
  WhenEventsRun(form.get(), [this] { Key(Qt::Key_F4); });
  Key(Qt::Key_F1);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_EQ(form->State().TopOffset, 0);

  Key(Qt::Key_F3);  // the next search clears the flag and finds the match
  EXPECT_EQ(form->State().TopOffset, 150000 / 16 * 16);
}

TEST_F(FormTest, QuitDuringASearchWaitsForItsEnd) {
  files = &faulty;
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000})));
  dialogs.TextAnswers = {Accept("CA FE")};
  int quitsDuringSearch = -1;
  WhenEventsRun(form.get(), [&] {
    Key(Qt::Key_Q, Qt::ControlModifier);
    quitsDuringSearch = quitRequests;
  });
  Key(Qt::Key_F1);
  EXPECT_EQ(quitsDuringSearch, 0);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));  // aborted after its first block
  EXPECT_EQ(quitRequests, 1);
  // The file was closed after the search's last read.
  ASSERT_FALSE(faulty.Log.empty());
  EXPECT_EQ(faulty.Log.back(), "Close");
  EXPECT_EQ(faulty.Count(TFileOp::Read), 2);  // the first page and one block
}

TEST_F(FormTest, ClosingTheWindowDuringASearchClosesItAfterTheSearch) {
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000})));
  dialogs.TextAnswers = {Accept("CA FE")};
  bool closedDuringSearch = true;
  WhenEventsRun(form.get(), [&] {
    form->close();
    closedDuringSearch = !form->isVisible();
  });
  Key(Qt::Key_F1);
  EXPECT_FALSE(closedDuringSearch);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_EQ(quitRequests, 1);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, DropDuringASearchOpensTheFilesAfterIt) {
  const std::string dropped = dir.WriteCounting("dropped.bin", 64);
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000})));
  dialogs.TextAnswers = {Accept("CA FE")};
  std::string captionDuringSearch;
  WhenEventsRun(form.get(), [&] {
    DropFiles({dropped});
    captionDuringSearch = FromQString(form->windowTitle());
  });
  Key(Qt::Key_F1);
  EXPECT_EQ(captionDuringSearch, "QUIB big.bin 196608 " + dir.Path());
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_EQ(FromQString(form->windowTitle()), "QUIB dropped.bin 64 " + dir.Path());
}

TEST_F(FormTest, OpenDuringASearchOpensTheFileAfterIt) {
  const std::string second = dir.WriteCounting("second.bin", 100);
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000})));
  dialogs.TextAnswers = {Accept("CA FE")};
  dialogs.FileAnswers = {second};
  std::string captionDuringSearch;
  WhenEventsRun(form.get(), [&] {
    Key(Qt::Key_O, Qt::ControlModifier);
    captionDuringSearch = FromQString(form->windowTitle());
  });
  Key(Qt::Key_F1);
  EXPECT_EQ(captionDuringSearch, "QUIB big.bin 196608 " + dir.Path());
  EXPECT_THAT(dialogs.Log, ElementsAre("AskText(Search(Hex))", "AskOpenFileName(Open)",
                                       "ShowNotice(Not Found)"));
  EXPECT_EQ(FromQString(form->windowTitle()), "QUIB second.bin 100 " + dir.Path());
}

TEST_F(FormTest, NewPatternDuringASearchIsSearchedForAfterIt) {
  auto bytes = WithPattern(3 * Block, "\xCA\xFE", {150000});
  bytes[0x80] = 0x11;
  bytes[0x81] = 0x22;
  Start(dir.Write("big.bin", bytes));
  dialogs.TextAnswers = {Accept("CA FE"), Accept("11 22")};
  std::string patternDuringSearch;
  WhenEventsRun(form.get(), [&] {
    Key(Qt::Key_F1);
    patternDuringSearch =
        BytesToHex(form->State().PatternBuffer.get(), form->State().PatternLength);
  });
  Key(Qt::Key_F1);
  EXPECT_EQ(dialogs.TextCalls[1].Offered, "CA FE");
  EXPECT_EQ(patternDuringSearch, "CA FE");  // unchanged under the running search
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_EQ(form->State().TopOffset, 0x80);  // then the new pattern was searched for
}

TEST_F(FormTest, ScrollingDuringASearchWorksAtOnce) {
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000})));
  dialogs.TextAnswers = {Accept("CA FE")};
  TFileOffset topDuringSearch = -1;
  WhenEventsRun(form.get(), [&] {
    form->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    topDuringSearch = form->State().TopOffset;
  });
  Key(Qt::Key_F1);
  EXPECT_EQ(topDuringSearch, 16);
  EXPECT_EQ(form->State().TopOffset, 150000 / 16 * 16);  // the search still finds its match
}

TEST_F(FormTest, SearchNextDuringASearchRunsWholeBeforeTheFirstGoesOn) {
  files = &faulty;
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {100, 150000})));
  dialogs.TextAnswers = {Accept("CA FE"), Accept("20000")};
  TFileOffset topAfterSecondSearch = -1;
  WhenEventsRun(form.get(), [&] {
    Key(Qt::Key_J, Qt::ControlModifier);  // the second search starts from 0x20000
    Key(Qt::Key_F3);
    topAfterSecondSearch = form->State().TopOffset;
  });
  faulty.Log.clear();
  Key(Qt::Key_F1);
  EXPECT_EQ(topAfterSecondSearch, 150000 / 16 * 16);
  EXPECT_THAT(faulty.Log, ElementsAre("Seek(131072)", "Read(4096)",   // Jump
                                      "Seek(131088)", "Read(65520)",  // the second search
                                      "Seek(150000)", "Read(4096)",   // its match
                                      "Seek(16)", "Read(65536)",      // the first, from its start
                                      "Seek(96)", "Read(4096)"));     // its match
  EXPECT_EQ(form->State().TopOffset, 96);
  EXPECT_TRUE(dialogs.Notices.empty());
  EXPECT_EQ(AppTitle(), "big.bin");
}

class EditDuringASearchTest : public FormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EditDuringASearchTest, IsOfferedBeforeTheMatchsPageIsLoaded) {
  const bool yes = GetParam();
  const std::string path = dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000}));
  Start(path);
  dialogs.TextAnswers = {Accept("CA FE"), Accept("10"), Accept("EE")};
  dialogs.YesNoAnswers = {yes};
  WhenEventsRun(form.get(), [this] { Key(Qt::Key_F5); });  // Edit(Hex) at 10 while it runs
  Key(Qt::Key_F1);
  EXPECT_THAT(dialogs.Log, ElementsAre("AskText(Search(Hex))", "AskText(Edit(Hex))",
                                       "AskText(Edit(Hex))", "AskYesNo(Save Buffer?)"));
  EXPECT_EQ(form->State().TopOffset, 150000 / 16 * 16);
  EXPECT_FALSE(form->State().Modified);
  EXPECT_EQ(ReadAll(path)[0x10], yes ? 0xEE : 0x00);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditDuringASearchTest, ::testing::Values(true, false),
                         [](const auto& tested) { return tested.param ? "Yes" : "No"; });

TEST_F(FormTest, AHeldSearchNextKeyNestsAtMostSixteenSearches) {
  clock = FrameByFrame();  // every search handles events before each of its blocks
  Start(dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {})));
  dialogs.TextAnswers = {Accept("CA FE")};
  // A held key: every press waits for the next event pass, which is the innermost search's.
  for (int i = 0; i < 6000; ++i) {
    auto* press = new QTimer(form.get());
    press->setSingleShot(true);
    QObject::connect(press, &QTimer::timeout, form.get(), [this] { Key(Qt::Key_F3); });
    press->start(0);
  }
  Key(Qt::Key_F1);
  // Each search finds nothing and shows its notice: the first one and fifteen nested in it.
  EXPECT_EQ(dialogs.Notices.size(), static_cast<std::size_t>(MaxRunningSearches));
  EXPECT_EQ(AppTitle(), "big.bin");
}

TEST_F(FormTest, DeferredCommandsWaitForTheOutermostHandler) {
  const std::string big = dir.Write("big.bin", WithPattern(3 * Block, "\xCA\xFE", {150000}));
  const std::string other = dir.WriteCounting("other.bin", 64);
  Start(big);
  dialogs.TextAnswers = {Accept("CA FE"), Accept("EE")};
  WhenEventsRun(form.get(), [&] {
    ClickAt(0, 10);                       // an edit, still pending when the search ends
    Key(Qt::Key_Q, Qt::ControlModifier);  // deferred, and the search aborted
    DropFiles({other});                   // deferred behind the Quit
  });
  // The Quit's write-back question is a modal dialog: a resize handled while it is open runs a
  // handler of its own, which must not start the drop in the middle of the Quit.
  std::string captionWhileAsking;
  dialogs.YesNoAnswers = {true};
  dialogs.WhileYesNo = [&] {
    ShowLines(5);
    captionWhileAsking = FromQString(form->windowTitle());
  };
  Key(Qt::Key_F1);
  EXPECT_THAT(dialogs.Notices, ElementsAre("Not Found"));
  EXPECT_THAT(dialogs.LogOf("AskYesNo"), ElementsAre("AskYesNo(Save Buffer?)"));
  EXPECT_EQ(captionWhileAsking, "QUIB big.bin 196608 " + dir.Path());
  EXPECT_EQ(ReadAll(big)[0], 0xEE);  // the edit reached its own file
  EXPECT_EQ(quitRequests, 1);
  EXPECT_TRUE(form->IsShutDown());
}

// A match puts the cursor on its first byte, in the field it was in, whichever way the search
// went; a search that finds nothing leaves the cursor where it is.
TEST_F(FormTest, TheCursorGoesToEachMatch) {
  Start(dir.Write("data.bin", WithPattern(400, "\xCA\xFE", {0x35, 0x92, 0x13B})));
  QTest::keyClick(form->Memo(), Qt::Key_Tab);  // the character field
  QTest::keyClick(form->Memo(), Qt::Key_Right);
  ASSERT_EQ(form->Editor().CursorOffset(), 1);
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t offset;
  } steps[] = {
      {"Search(Hex)", Qt::Key_F1, Qt::NoModifier, 0x35},
      {"Search Next", Qt::Key_F3, Qt::NoModifier, 0x92},
      {"Search Next again", Qt::Key_F3, Qt::NoModifier, 0x13B},
      {"Search Next past the last", Qt::Key_F3, Qt::NoModifier, 0x13B},
      {"Search Previous", Qt::Key_F3, Qt::ShiftModifier, 0x92},
  };
  dialogs.TextAnswers = {Accept("CA FE")};
  for (const auto& step : steps) {
    Key(step.key, step.modifiers);
    EXPECT_EQ(form->Editor().CursorOffset(), step.offset) << step.name;
    EXPECT_EQ(form->Editor().Cursor().Field, TDumpField::Character) << step.name;
    EXPECT_FALSE(form->Editor().Selection().has_value()) << step.name;
  }
}

}  // namespace
}  // namespace quib::test

namespace quib::test {
namespace {

// After a search every match in the view is shaded, the one found marked as well; they follow
// the view as it moves, and Escape puts them away.
TEST_F(FormTest, EveryMatchInTheViewIsShadedAfterASearchAndAScroll) {
  std::vector<std::uint8_t> bytes(8192, 0);
  for (const std::size_t at : {0x35U, 0x38U, 0x47U, 0x1000U}) {
    bytes[at] = 0xCA;
    bytes[at + 1] = 0x11;
    bytes[at + 2] = 0xFE;
  }
  Start(dir.Write("data.bin", bytes));
  ASSERT_GE(form->State().ViewSize, 48) << "the window shows three lines at least";
  dialogs.TextAnswers = {Accept("CA ?? FE")};
  Key(Qt::Key_F1);
  ASSERT_EQ(TopLine(), "00000030");
  EXPECT_EQ(form->Memo()->Mark(), (TByteRun{5, 3}));
  EXPECT_EQ(form->Memo()->EveryMatch(), (std::vector<TByteRun>{{5, 3}, {8, 3}, {0x17, 3}}));
  Key(Qt::Key_F3);
  ASSERT_EQ(TopLine(), "00000040");
  EXPECT_EQ(form->Memo()->EveryMatch(), (std::vector<TByteRun>{{7, 3}}));
  QTest::keyClick(form->Memo(), Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(TopLine(), "00000000");
  EXPECT_EQ(form->Memo()->EveryMatch(), (std::vector<TByteRun>{{0x35, 3}, {0x38, 3}, {0x47, 3}}));
  QTest::keyClick(form->Memo(), Qt::Key_Escape);
  EXPECT_TRUE(form->Memo()->EveryMatch().empty());
}

}  // namespace
}  // namespace quib::test
