// Tests for core/commands: each command's flow without a window. A recording host answers the
// questions from a script and records them in order; the file's bytes are read back from the
// disk, the view from the document state. The file holds byte i at offset i (mod 256), so that
// offsets and offered texts can be read off each other.
#include "core/command/commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text/offset_parser.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/io_error_of.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;
using test::FaultyFileSystem;
using test::ReadAll;
using test::TempDir;
using test::TFileOp;

// At 16 bytes a line this is 62 full lines and one of 8 bytes: the last line starts at 992 and the
// last byte is 999, or 3E7. The expected values below rest on that.
constexpr std::int32_t FileBytes = 1000;
constexpr const char* SaveQuestion = "AskYesNo(Save Buffer?)";

// `count` hex pairs `pair`, separated by blanks.
std::string Pairs(int count, const std::string& pair) {
  // The first pair is put in before the loop, which then adds a blank and a pair count - 1 times,
  // so no blank is left at either end.
  std::string text = pair;
  for (int i = 1; i < count; ++i) text += " " + pair;
  return text;
}

// `length` bytes, byte i holding i mod 256.
Bytes Identity(std::int32_t length) {
  Bytes bytes(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// Public, so that the cases' functions can reach the fixture.
class CommandsTest : public testing::Test {
 public:
  CommandsTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }

  // Opens `bytes` as data.bin with a view of ten lines; forgets the calls so far.
  std::string Open(const Bytes& bytes = Identity(FileBytes)) {
    std::string path = dir_.Write("data.bin", bytes);
    viewer_.InitViewerState();  // nothing pending from the last case reaches the new file
    viewer_.OpenDataFile(path);
    // An EXPECT and not an ASSERT: a failing ASSERT returns without a value, which a function that
    // returns a string cannot do.
    EXPECT_TRUE(State().FileIsOpen);
    viewer_.SetViewSize(160);
    Forget();
    return path;
  }
  // Opens the identity file with the line of `top` at the top; forgets the calls so far.
  std::string OpenAt(std::int32_t top) {
    std::string path = Open();
    viewer_.MoveViewTo(top);
    Forget();
    return path;
  }
  // Clears the two records alone. Scripted answers, Notices and OnEvents outlive it, so a test
  // that loops over cases has to clear or replace those itself.
  void Forget() {
    host_.Calls.clear();
    files_.Log.clear();
  }
  [[nodiscard]] int Reads() const {
    int reads = 0;
    // rfind with position 0 can match at the start alone, so this counts the log entries that
    // begin with Read.
    for (const auto& call : files_.Log) reads += call.rfind("Read", 0) == 0 ? 1 : 0;
    return reads;
  }
  [[nodiscard]] const TViewerState& State() const { return viewer_.State(); }
  // The first `count` bytes of the page buffer.
  [[nodiscard]] Bytes Page(std::int32_t count) const {
    // A copy, so later edits do not alter it. Nothing checks count, which must stay within the
    // buffer's capacity.
    return Bytes(State().PageBuffer.get(), State().PageBuffer.get() + count);
  }
  // Runs `command` as the window runs a handler: errors reported, deferred commands after it.
  void Run(const std::function<void()>& command) { runner_.Run(command); }

  // The order of the members matters: viewer_ is built from host_, messages_ and files_, and
  // commands_ from nearly everything above it, so each has to come after what it is given.
  TempDir dir_;
  TMessages messages_;
  TMenuCaptions captions_;
  FaultyFileSystem files_;
  test::RecordingViewerHost host_;
  TViewer viewer_{host_, messages_, files_};
  TSearchEngine search_;
  // Filled by the runner alone. A command called directly, not through Run, lets its exception
  // reach the test.
  std::vector<std::string> errors_;
  // The same runner is handed to commands_, so what a command defers during a search is run when
  // the outermost Run of the test ends. Aborting just sets a flag that the running search has to
  // notice.
  TCommandRunner runner_{[this] { return search_.IsRunning(); },
                         [this] { search_.SearchAborted = true; },
                         [this](const std::exception& error) { errors_.push_back(error.what()); }};
  TRecentFiles recent_;
  TCommands commands_{viewer_, host_, search_, host_, runner_, captions_, &recent_};
};

// --- the guard ---

// Every command that needs a file, each as the window's handler calls it.
const struct TCommandCase {
  const char* name;
  // Takes the editor as well, although only Go to Offset uses it, so that one signature fits the
  // whole table.
  std::function<void(TCommands&, TByteEditor&)> run;
  bool movesTheView;  // a view move: the pending edits are offered first
} CommandCases[] = {
    {"Jump", [](TCommands& c, TByteEditor&) { (void)c.Jump(); }, true},
    {"Edit(Hex)", [](TCommands& c, TByteEditor&) { (void)c.EditAt(TTextKind::Hex); }, true},
    {"Edit(String)", [](TCommands& c, TByteEditor&) { (void)c.EditAt(TTextKind::String); }, true},
    {"Search(Hex)", [](TCommands& c, TByteEditor&) { c.SearchWithNewPattern(TTextKind::Hex); },
     true},
    {"Search(String)",
     [](TCommands& c, TByteEditor&) { c.SearchWithNewPattern(TTextKind::String); }, true},
    {"Search Next", [](TCommands& c, TByteEditor&) { c.SearchNext(); }, true},
    {"Search Previous", [](TCommands& c, TByteEditor&) { c.SearchPrevious(); }, true},
    {"Go to Offset", [](TCommands& c, TByteEditor& e) { (void)c.GoToOffset(e); }, true},
    {"a press on the map", [](TCommands& c, TByteEditor&) { (void)c.ShowOffset(0x100); }, true},
    {"Next Bookmark",
     [](TCommands& c, TByteEditor& e) {
       TBookmarkList bookmarks;
       bookmarks.Add({0x100, 1, TBookmarkColour::Yellow, ""});
       (void)c.GoToBookmark(e, bookmarks, true);
     },
     true},
    {"Set Bookmark",
     [](TCommands& c, TByteEditor& e) {
       TBookmarkList bookmarks;
       (void)c.SetBookmark(e, bookmarks);
     },
     false},
    {"a click in the hex field",
     [](TCommands& c, TByteEditor&) { (void)c.EditAtByte(TTextKind::Hex, 3); }, false},
    {"a click in the character field",
     [](TCommands& c, TByteEditor&) { (void)c.EditAtByte(TTextKind::String, 3); }, false},
    {"an inspector field",
     [](TCommands& c, TByteEditor&) {
       (void)c.EditInspectorField({TInspectorKind::UInt8}, 3, "zz");
     },
     false},
};

TEST_F(CommandsTest, WithoutAFileNoCommandAsksReadsOrChangesAnything) {
  viewer_.SetPattern(TTextKind::String, "AB");  // Search Next would have a pattern
  // Answers are ready on purpose: a command that asked in spite of the missing file would get one
  // and go on, and the checks below would show it.
  host_.TextAnswers = {"10", "11", "12"};
  TByteEditor editor(viewer_);
  for (const auto& c : CommandCases) {
    SCOPED_TRACE(c.name);
    c.run(commands_, editor);
    EXPECT_TRUE(host_.Calls.empty());
    EXPECT_TRUE(files_.Log.empty());
    // The two bytes of AB: the pattern searches among the cases must not have replaced it.
    EXPECT_EQ(State().PatternLength, 2);
    EXPECT_FALSE(State().Modified);
  }
  // The table throws the return values away, so they are checked here for the commands that have
  // one.
  EXPECT_FALSE(commands_.Jump());
  EXPECT_FALSE(commands_.EditAt(TTextKind::Hex));
  EXPECT_FALSE(commands_.EditAtByte(TTextKind::Hex, 0));
  EXPECT_FALSE(commands_.GoToOffset(editor));
  EXPECT_FALSE(commands_.EditInspectorField({TInspectorKind::UInt8}, 0, "1"));
}

TEST_F(CommandsTest, EveryViewMoveOffersThePendingEditsBeforeItsFirstDialogAndAClickDoesNot) {
  TByteEditor editor(viewer_);
  for (const auto& c : CommandCases) {
    SCOPED_TRACE(c.name);
    // Writes data.bin anew, so the AA that an earlier case saved is gone and each case starts from
    // the identity bytes.
    const std::string path = Open();
    viewer_.SetPattern(TTextKind::Hex, "FF FE");  // for Search Next; nowhere in the file
    // Puts AA at index 2 of the page and marks the page as modified; the disk still holds 02 there
    // until a write-back.
    viewer_.StoreTyped(TTextKind::Hex, 2, "", "AA");
    host_.YesNoAnswers = {true};
    host_.TextAnswers.clear();  // every dialog is cancelled

    c.run(commands_, editor);

    Bytes expected = Identity(FileBytes);
    if (c.movesTheView) {
      ASSERT_FALSE(host_.Calls.empty());
      // The first call of all, so the edits were offered before the command's own dialog. That
      // dialog is then cancelled, and the edits are on the disk all the same.
      EXPECT_EQ(host_.Calls.front(), SaveQuestion);
      expected[2] = 0xAA;
    } else {
      EXPECT_EQ(host_.CallsNamed("AskYesNo").size(), 0u);
      EXPECT_TRUE(State().Modified);  // still pending: the click edits in place
    }
    EXPECT_EQ(ReadAll(path), expected);
  }
}

TEST_F(CommandsTest, AFailedWriteBackEndsTheCommandBeforeItsDialog) {
  const std::string path = Open();
  viewer_.StoreTyped(TTextKind::Hex, 0, "", "AA");
  // Makes the first write fail as on a full disk.
  files_.FailNth(TFileOp::Write, 1, std::error_code(ENOSPC, std::system_category()));
  host_.TextAnswers = {"100"};

  // There is no Run around this call, so the error passes out of Jump to the test, which reads its
  // code.
  EXPECT_EQ(test::IoErrorOf([&] { (void)commands_.Jump(); }).Code(), ENOSPC);

  // The address dialog did not come up, and the scripted 100 was left unused.
  EXPECT_EQ(host_.Questions(), Calls{SaveQuestion});
  EXPECT_EQ(State().TopOffset, 0);
  EXPECT_TRUE(State().Modified);  // the next command offers them again
  EXPECT_EQ(ReadAll(path), Identity(FileBytes));
}

// --- Jump ---

TEST_F(CommandsTest, JumpOffersTheTopLineAndShowsTheLineOfTheTypedAddress) {
  const struct {
    const char* name;
    std::optional<std::string> typed;  // nothing: cancelled
    // The expected TopOffset, the typed address rounded down to a line: 3E7 is 999, and 999 / 16 *
    // 16 is 992. Addresses outside the file are clamped, so FFFFFFFF, which reads as -1, gives 0.
    std::int32_t top;
    // What Jump returns, and also whether it read the page. The unchanged address counts as a
    // jump, although its line is on top already.
    bool loaded;
  } cases[] = {
      {"the offered text unchanged reads the page again", "00000040", 0x40, true},
      {"an address inside a line shows that line", "1F", 0x10, true},
      {"lower case", "3e7", 992, true},
      {"past the end shows the last line", "7FFFFFFF", 992, true},
      {"a negative address shows the first line", "FFFFFFFF", 0, true},
      {"no address reads as 0", "$10", 0, true},
      {"the empty text reads as 0", "", 0, true},
      {"cancelled: no move", std::nullopt, 0x40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAt(0x40);
    host_.TextAnswers = {c.typed};

    EXPECT_EQ(commands_.Jump(), c.loaded);

    EXPECT_EQ(host_.Questions(), Calls{"AskText(Jump|Input Address|00000040)"});
    EXPECT_EQ(State().TopOffset, c.top);
    EXPECT_EQ(Reads(), c.loaded ? 1 : 0);
    const Bytes file = Identity(FileBytes);
    // Four bytes can be compared in every row, since even the last line, at 992, has eight in the
    // file.
    EXPECT_EQ(Page(4), Bytes(file.begin() + c.top, file.begin() + c.top + 4));
    EXPECT_TRUE(host_.CallsNamed("RenderPage").empty());  // the window renders after
  }
}

// --- Edit(Hex) and Edit(String) from the menu ---

TEST_F(CommandsTest, AMenuEditAsksForAnAddressThenForEightBytesFromThere) {
  const struct {
    const char* name;
    TTextKind kind;
    std::optional<std::string> address;
    std::optional<std::string> typed;  // the second answer
    Calls questions;
    std::int32_t top;
    // What EditAt returns. It is true once the address was accepted, even if the second dialog is
    // cancelled, because the view has moved by then.
    bool rendered;
    std::int32_t at;  // where the stored bytes start, as a file offset
    Bytes stored;
  } cases[] = {
      {"hex at 13",
       TTextKind::Hex,
       "13",
       "AA BB",
       {"AskText(Edit(Hex)|Input Address|)", "AskText(Edit(Hex)|00000013|13 14 15 16 17 18 19 1A)"},
       0x10,
       true,
       0x13,
       {0xAA, 0xBB}},
      {"text at 41",
       TTextKind::String,
       "41",
       "xy",
       {"AskText(Edit(String)|Input Address|)", "AskText(Edit(String)|00000041|ABCDEFGH)"},
       0x40,
       true,
       0x41,
       {'x', 'y'}},
      {"twenty bytes run on into the next line",
       TTextKind::Hex,
       "3C",
       Pairs(20, "EE"),
       {"AskText(Edit(Hex)|Input Address|)", "AskText(Edit(Hex)|0000003C|3C 3D 3E 3F 40 41 42 43)"},
       0x30,
       true,
       0x3C,
       Bytes(20, 0xEE)},
      {"the empty address edits at 0",
       TTextKind::Hex,
       "",
       "01",
       {"AskText(Edit(Hex)|Input Address|)", "AskText(Edit(Hex)|00000000|00 01 02 03 04 05 06 07)"},
       0,
       true,
       0,
       {0x01}},
      {"the second dialog cancelled still renders the new view",
       TTextKind::String,
       "260",
       std::nullopt,
       {"AskText(Edit(String)|Input Address|)", "AskText(Edit(String)|00000260|`abcdefg)"},
       0x260,
       true,
       0x260,
       {}},
      {"the last byte of the file",
       TTextKind::Hex,
       "3E7",
       "00",
       // Past the page the buffer still holds the page before, the one at 80.
       {"AskText(Edit(Hex)|Input Address|)", "AskText(Edit(Hex)|000003E7|E7 88 89 8A 8B 8C 8D 8E)"},
       992,
       true,
       999,
       {0x00}},
      {"at the file's length: nothing after the first dialog",
       TTextKind::Hex,
       "3E8",
       "00",
       {"AskText(Edit(Hex)|Input Address|)"},
       0x80,
       false,
       0,
       {}},
      {"a negative address: nothing after the first dialog",
       TTextKind::String,
       "FFFFFFF0",
       "x",
       {"AskText(Edit(String)|Input Address|)"},
       0x80,
       false,
       0,
       {}},
      {"the first dialog cancelled",
       TTextKind::Hex,
       std::nullopt,
       "00",
       {"AskText(Edit(Hex)|Input Address|)"},
       0x80,
       false,
       0,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The page from 0x80 is in the buffer before the command runs, and the row for the last byte
    // shows it. The page at 992 has 8 bytes and overwrites indexes 0 to 7; byte 999 is at index 7,
    // so the offer reads E7 and then goes on with the older 88, 89 and so on.
    const std::string path = OpenAt(0x80);
    host_.TextAnswers = {c.address, c.typed};

    EXPECT_EQ(commands_.EditAt(c.kind), c.rendered);

    EXPECT_EQ(host_.Questions(), c.questions);
    EXPECT_EQ(State().TopOffset, c.top);
    // An answer alone is not enough: the rows with an address outside the file have a second
    // answer scripted, but its dialog is not reached.
    EXPECT_EQ(State().Modified, c.typed.has_value() && c.rendered);
    Bytes expected = Identity(FileBytes);
    // Changes nothing in the rows where stored is empty, so their at of 0 has no effect.
    std::copy(c.stored.begin(), c.stored.end(), expected.begin() + c.at);
    const Bytes page(State().PageBuffer.get(), State().PageBuffer.get() + State().PageLength);
    // The whole page is compared, so a byte stored in the wrong place shows up too. The twenty
    // bytes at 3C, for instance, must fill indexes 12 to 31 of the page at 30, and nothing else.
    EXPECT_EQ(page, Bytes(expected.begin() + c.top, expected.begin() + c.top + State().PageLength));
    EXPECT_EQ(ReadAll(path), Identity(FileBytes));  // edits stay in the page
  }
}

// --- a click in the dump ---

TEST_F(CommandsTest, AClickOffersBytesFromTheClickedIndexAndStoresThemInPlace) {
  const struct {
    const char* name;
    TTextKind kind;
    // Counts from the start of the page buffer, which holds the file from 0x40 here: index 5 is
    // offset 0x45, and index 4095 is 0x103F. The range accepted is that of the buffer, 0 to 4095,
    // and not that of the file.
    std::int32_t index;
    std::optional<std::string> typed;
    std::optional<std::string> question;  // nothing: none asked
    // Also what EditAtByte returns. A confirmed but empty answer counts as stored: the row at
    // index 12 types nothing and still expects true.
    bool stored;
  } cases[] = {
      {"hex offers 8 bytes", TTextKind::Hex, 5, "00 11",
       "AskText(Edit(Hex)|00000045|45 46 47 48 49 4A 4B 4C)", true},
      {"characters offer 16", TTextKind::String, 1, "xyz",
       "AskText(Edit(String)|00000041|ABCDEFGHIJKLMNOP)", true},
      {"the offer runs on into the next line", TTextKind::Hex, 12, "",
       "AskText(Edit(Hex)|0000004C|4C 4D 4E 4F 50 51 52 53)", true},
      // Past the page the buffer holds what was there before: nothing yet, zeros, shown as A5.
      {"the offer is cut at the end of the page buffer", TTextKind::String, 4095, "q",
       "AskText(Edit(String)|0000103F|\xA5)", true},
      {"cancelled: nothing changes", TTextKind::Hex, 5, std::nullopt,
       "AskText(Edit(Hex)|00000045|45 46 47 48 49 4A 4B 4C)", false},
      {"behind the page buffer: no question", TTextKind::Hex, 4096, "00", std::nullopt, false},
      {"before the page buffer: no question", TTextKind::String, -1, "00", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAt(0x40);
    host_.TextAnswers = {c.typed};
    // Taken over the whole capacity and not just the page's length, because an edit near the end
    // of the buffer lies behind the file's last byte.
    const Bytes before(State().PageBuffer.get(), State().PageBuffer.get() + State().PageCapacity);

    EXPECT_EQ(commands_.EditAtByte(c.kind, c.index), c.stored);

    EXPECT_EQ(host_.Questions(), c.question ? Calls{*c.question} : Calls{});
    Bytes expected = before;
    if (c.stored && c.typed) {
      Bytes typed(64);
      // Uses the program's own conversion, so this test checks where the bytes go and not how text
      // is read. 64 bytes are ample: the longest answer in the table gives three.
      const std::int32_t count =
          TypedToBytes(c.kind, *c.typed, typed.data(), static_cast<std::int32_t>(typed.size()));
      // Bytes that would pass the end of the buffer are left out of the expectation, as they have
      // to be left out of the store.
      for (std::int32_t i = 0; i < count && c.index + i < State().PageCapacity; ++i) {
        expected[static_cast<std::size_t>(c.index) + static_cast<std::size_t>(i)] =
            typed[static_cast<std::size_t>(i)];
      }
    }
    EXPECT_EQ(Bytes(State().PageBuffer.get(), State().PageBuffer.get() + State().PageCapacity),
              expected);
    // Set by a confirmed dialog, even one that typed nothing; a cancelled or refused click leaves
    // the page unmodified.
    EXPECT_EQ(State().Modified, c.stored);
    EXPECT_EQ(State().TopOffset, 0x40);  // the view stays
    EXPECT_EQ(Reads(), 0);               // and the page is not read again
  }
}

// --- the captions ---

TEST_F(CommandsTest, DialogsTakeTheMenuCaptionsAsTheyAreNow) {
  const struct {
    TMenuItem item;
    std::function<void(TCommands&)> run;
  } cases[] = {
      {TMenuItem::miJump, [](TCommands& c) { (void)c.Jump(); }},
      {TMenuItem::miEditHex, [](TCommands& c) { (void)c.EditAt(TTextKind::Hex); }},
      {TMenuItem::miEditString, [](TCommands& c) { (void)c.EditAt(TTextKind::String); }},
      {TMenuItem::miEditHex, [](TCommands& c) { (void)c.EditAtByte(TTextKind::Hex, 0); }},
      {TMenuItem::miEditString, [](TCommands& c) { (void)c.EditAtByte(TTextKind::String, 0); }},
      {TMenuItem::miSearchHex, [](TCommands& c) { c.SearchWithNewPattern(TTextKind::Hex); }},
      {TMenuItem::miSearchString, [](TCommands& c) { c.SearchWithNewPattern(TTextKind::String); }},
  };
  // One open file serves all the cases: no text answer is scripted, so each dialog is cancelled
  // and nothing is changed.
  Open();
  for (const auto& c : cases) {
    const std::string caption = "Caption " + std::to_string(static_cast<int>(c.item));
    SCOPED_TRACE(caption);
    // Set long after commands_ was built, so a command that kept the captions from its
    // construction would fail here.
    captions_.SetCaption(c.item, caption);
    Forget();
    c.run(commands_);
    // An ASSERT, because the next line reads element 0. The menu edits stop after their first
    // dialog, which is cancelled, so they too ask once.
    ASSERT_EQ(host_.CallsNamed("AskText").size(), 1u);
    // The separator is compared along with the caption, so a longer caption that merely starts the
    // same does not pass.
    EXPECT_EQ(host_.CallsNamed("AskText")[0].substr(0, caption.size() + 1), caption + "|");
  }
}

// --- the searches ---

TEST_F(CommandsTest, ANewPatternIsOfferedAsTheCurrentOneAndSearchedForFromTheSecondLine) {
  // Three matches are laid out so that each search has a different reason for its result: 5 is in
  // the top line and skipped, 300 is found first, 600 second, and after that none is left.
  Bytes bytes(FileBytes, 0);
  for (const std::size_t at : {5u, 300u, 600u}) {
    bytes[at] = 'A', bytes[at + 1] = 'B', bytes[at + 2] = 'C';
  }
  Open(bytes);

  host_.TextAnswers = {"ABC"};
  commands_.SearchWithNewPattern(TTextKind::String);
  // The match at 5 lies in the top line: the search starts from the second one.
  EXPECT_EQ(host_.Questions(), Calls{"AskText(Search(String)|Input String|)"});
  // 300 / 16 * 16 is 288, and the match starts 300 - 288 = 12 bytes into that line, which gives
  // the marked run of 12 and 3.
  EXPECT_EQ(State().TopOffset, 288);
  EXPECT_EQ(viewer_.MarkedRun(), (TByteRun{12, 3}));
  // A search renders the page it found by itself, whereas Jump leaves that to its caller.
  EXPECT_EQ(host_.CallsNamed("RenderPage").size(), 1u);

  Forget();
  host_.TextAnswers = {"41 42 43"};
  commands_.SearchWithNewPattern(TTextKind::Hex);
  // The pattern was typed as characters and is offered here as hex: it is kept as bytes and turned
  // into text for the dialog's kind.
  EXPECT_EQ(host_.Questions(), Calls{"AskText(Search(Hex)|Input Hex|41 42 43)"});
  // The search goes on from the line after 288, so the match at 300 is not found again; 600 lies
  // in the line at 592.
  EXPECT_EQ(State().TopOffset, 592);

  Forget();
  commands_.SearchNext();
  EXPECT_TRUE(host_.Questions().empty());
  // The view stays where it was and the search does not wrap round to the match at 5.
  EXPECT_EQ(State().TopOffset, 592);
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Not Found"});
}

TEST_F(CommandsTest, APatternDialogCancelledKeepsThePatternAndAnEmptyOneClearsIt) {
  Open();
  viewer_.SetPattern(TTextKind::Hex, "10 11");

  host_.TextAnswers = {std::nullopt};
  commands_.SearchWithNewPattern(TTextKind::Hex);
  EXPECT_EQ(viewer_.PatternText(TTextKind::Hex), "10 11");
  // GetAppTitle is asked of the host in the course of a search, so its absence from the calls is
  // taken as the sign that none started.
  EXPECT_TRUE(host_.CallsNamed("GetAppTitle").empty());  // no search ran

  // Blanks are valid hex text that holds no bytes, so this is an accepted pattern of length 0 and
  // not a cancelled dialog.
  host_.TextAnswers = {"  "};
  commands_.SearchWithNewPattern(TTextKind::Hex);
  EXPECT_EQ(State().PatternLength, 0);
  EXPECT_TRUE(host_.CallsNamed("GetAppTitle").empty());

  // No pattern: Search Next does nothing, not even the write-back question.
  viewer_.StoreTyped(TTextKind::Hex, 0, "", "AA");
  // Drops the calls made by the dialogs above, so the empty list below speaks for Search Next
  // alone.
  Forget();
  commands_.SearchNext();
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_TRUE(State().Modified);
}

TEST_F(CommandsTest, SearchNextAfterOpeningAnotherFileSearchesItForTheSamePattern) {
  Open();
  viewer_.SetPattern(TTextKind::Hex, "20 21");
  commands_.SearchNext();
  // In the identity file the bytes 20 21 stand at offset 0x20, the start of the third line.
  EXPECT_EQ(State().TopOffset, 0x20);

  Bytes other(FileBytes, 0);
  // Offset 700 is in the line at 688, 12 bytes in, which is what the mark below has to show.
  other[700] = 0x20, other[701] = 0x21;
  commands_.Open({dir_.Write("other.bin", other)});
  // The new file is shown from its start, while the pattern set for the old one stays in force.
  EXPECT_EQ(State().TopOffset, 0);
  commands_.SearchNext();
  EXPECT_EQ(State().TopOffset, 688);
  EXPECT_EQ(viewer_.MarkedRun(), (TByteRun{12, 2}));
}

TEST_F(CommandsTest, ANewPatternDuringASearchWaitsForItsEnd) {
  // Zeros with 01 02 far behind the first block, and 03 04 just behind the top line.
  Bytes bytes(200000, 0);
  // The pair lies so far back that the first search is still running when its first round of
  // events comes; otherwise there would be nothing to defer.
  bytes[150000] = 1, bytes[150001] = 2;
  // Offset 40 is 8 bytes into the line at 32. A search from the top starts at the second line, 16,
  // and so still meets it.
  bytes[40] = 3, bytes[41] = 4;
  Open(bytes);
  viewer_.SetPattern(TTextKind::Hex, "01 02");
  std::vector<std::int32_t> patternSeen;
  host_.OnEvents = [&](int round) {
    // Acts in the first round alone, or the dialog would be asked again in later rounds.
    if (round != 1) return;
    host_.TextAnswers = {"03 04"};
    // Nested in the Run below, as a key pressed during the search would be. This inner Run ends
    // while the search goes on, so the new pattern has to wait for the outer one.
    Run([&] { commands_.SearchWithNewPattern(TTextKind::Hex); });
    // Asked at once, but set only once the running search has ended.
    patternSeen.push_back(State().PatternLength);
    // Length 2 and first byte 1 are still the old 01 02. Changing the pattern here would alter it
    // under the search that is using it.
    patternSeen.push_back(State().PatternBuffer[0]);
  };

  // The deferred command runs before this call returns, so both searches are over when the checks
  // begin.
  Run([&] { commands_.SearchNext(); });

  EXPECT_EQ(patternSeen, (std::vector<std::int32_t>{2, 1}));
  // The first search was aborted after its first block; the deferred one found the new bytes.
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Not Found"});
  EXPECT_EQ(viewer_.PatternText(TTextKind::Hex), "03 04");
  EXPECT_EQ(State().TopOffset, 32);
  EXPECT_EQ(viewer_.MarkedRun(), (TByteRun{8, 2}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CommandsTest, AnOpenDuringASearchWaitsForItsEnd) {
  Open(Bytes(200000, 0));
  viewer_.SetPattern(TTextKind::Hex, "01 02");
  const std::string other = dir_.Write("other.bin", Bytes(300, 9));
  std::vector<std::string> seen;
  host_.OnEvents = [&](int round) {
    if (round != 1) return;
    Run([&] { commands_.Open({other}); });
    // Read right after the deferred Open, inside the search: the old length shows that the file
    // was not swapped while it was being searched.
    seen.push_back(std::to_string(State().FileLength));
  };

  Run([&] { commands_.SearchNext(); });

  EXPECT_EQ(seen, std::vector<std::string>{"200000"});
  EXPECT_EQ(State().FileLength, 300);  // opened once the search had ended
  // The flag is still set after the search, so it ended by the abort that Open asked for and did
  // not simply run to the end of the file.
  EXPECT_TRUE(search_.SearchAborted);
}

// With a bound of N, the call at the end starts the first search and the first N - 1 presses nest
// one more each. Press N finds N searches running and is ignored, so exactly N searches run.
TEST_F(CommandsTest, AHeldSearchNextNestsAtMostTheBoundOfSearches) {
  Open(Bytes(200000, 0));
  viewer_.SetPattern(TTextKind::Hex, "01");
  // F3 held: one press in each round of events, the first in each new search's first round.
  int presses = 0;
  int ignored = 0;
  host_.OnEvents = [&](int) {
    // Ends the presses once the bound has been tried, so the rounds of events that follow, as the
    // nested searches finish, start nothing new.
    if (++presses > MaxRunningSearches) return;
    if (!search_.CanStart()) ++ignored;
    // Search Next is not put off like an Open or a new pattern: it starts inside the running
    // search, which is why a bound is needed.
    commands_.SearchNext();
  };

  commands_.SearchNext();

  // The press in the innermost search's first round found the bound reached.
  EXPECT_EQ(ignored, 1);
  EXPECT_EQ(host_.CallsNamed("GetAppTitle").size(), static_cast<std::size_t>(MaxRunningSearches));
  // The file holds no 01, so each of the nested searches ends with a notice of its own.
  EXPECT_EQ(host_.Notices.size(), static_cast<std::size_t>(MaxRunningSearches));
  EXPECT_FALSE(search_.IsRunning());
}

TEST_F(CommandsTest, AbortSearchStopsTheRunningSearchAfterItsBlock) {
  Open(Bytes(200000, 0));
  viewer_.SetPattern(TTextKind::Hex, "01");
  host_.OnEvents = [&](int round) {
    if (round == 1) commands_.AbortSearch();
  };
  commands_.SearchNext();
  EXPECT_EQ(host_.CallsNamed("ProcessPendingEvents").size(), 1u);
  // One block read and one round of events: the flag is looked at before the next block. An
  // aborted search still ends with the Not Found notice.
  EXPECT_EQ(Reads(), 1);
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Not Found"});
}

// --- Find All ---

// Find All's list is every start a plain scan accepts, in order, and Search Next from the top
// stops, each time, at the first listed match from the view's second line on, until Not Found
// once none is left there.
TEST_F(CommandsTest, FindAllListsWhatRepeatedSearchNextFinds) {
  const std::int32_t big = 3 * SearchBlockSize + 77;
  const auto put = [](Bytes bytes, const std::string& text, const std::vector<std::int32_t>& at) {
    for (const std::int32_t offset : at) {
      std::copy(text.begin(), text.end(), bytes.begin() + offset);
    }
    return bytes;
  };
  const struct {
    const char* name;
    Bytes bytes;
    const char* pattern;  // hex, wildcards allowed
  } cases[] = {
      {"two in a line, one at each end, one across a block's end",
       put(Bytes(static_cast<std::size_t>(big), 0), "ABC",
           {0, 20, 25, 300, SearchBlockSize - 1, big - 3}),
       "41 42 43"},
      {"overlapping", put(Bytes(200, 0), "aaaaaa", {40, 100}), "61 61"},
      {"a wildcard", put(Bytes(5000, 7), "MZ", {16, 17, 1000, 4998}), "4D 5A ??"},
      {"none", Bytes(300, 1), "02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    viewer_.SetPattern(TTextKind::Hex, c.pattern);
    const TBytePattern pattern = viewer_.BytePattern();
    std::vector<TFileOffset> scanned;
    for (TFileOffset p = 0; p + pattern.Length() <= std::ssize(c.bytes); ++p) {
      if (pattern.Matches(c.bytes.data() + p)) scanned.push_back(p);
    }
    std::optional<TFoundMatches> listed;
    TFileOffset startedWith = -1;
    Run([&] {
      commands_.FindAll({[&](TFileOffset length) { startedWith = length; },
                         {},
                         [&](const TFoundMatches& found) { listed = found; }});
    });
    ASSERT_TRUE(listed);
    EXPECT_EQ(startedWith, pattern.Length());
    EXPECT_EQ(listed->Listed, scanned);
    EXPECT_EQ(listed->Count, std::ssize(scanned));
    EXPECT_FALSE(listed->Stopped);
    EXPECT_EQ(State().TopOffset, 0) << "Find All moves no view";

    host_.Notices.clear();
    for (int step = 0; step <= std::ssize(scanned) + 1 && host_.Notices.empty(); ++step) {
      const TFileOffset from = State().TopOffset + 16;
      const auto next = std::lower_bound(scanned.begin(), scanned.end(), from);
      commands_.SearchNext();
      if (next == scanned.end()) {
        EXPECT_EQ(host_.Notices, std::vector<std::string>{"Not Found"}) << "from " << from;
      } else {
        ASSERT_TRUE(viewer_.MarkedRun()) << "from " << from;
        EXPECT_EQ(State().TopOffset + viewer_.MarkedRun()->Start, *next) << "from " << from;
      }
    }
    EXPECT_EQ(host_.Notices.size(), 1u);
  }
}

// Find All pressed while a search runs waits for its end (that one stopped), so two lists never
// fill at once: the second Find All of a pair is listed whole, the first stopped.
TEST_F(CommandsTest, AFindAllDuringASearchOrAFindAllRunsOnceItHasEnded) {
  Bytes bytes(200000, 0);
  bytes[150000] = 1, bytes[190000] = 1;
  Open(bytes);
  viewer_.SetPattern(TTextKind::Hex, "01");
  std::vector<std::string> seen;
  const auto listInto = [&](const std::string& name) {
    return TCommands::TFindAllCalls{
        [&seen, name](TFileOffset) { seen.push_back(name + " started"); },
        {},
        [&seen, name](const TFoundMatches& found) {
          seen.push_back(name + (found.Stopped ? " stopped at " : " done with ") +
                         std::to_string(found.Count));
        }};
  };
  host_.OnEvents = [&](int round) {
    if (round == 1) Run([&] { commands_.FindAll(listInto("second")); });
  };
  Run([&] { commands_.FindAll(listInto("first")); });
  EXPECT_EQ(seen, (std::vector<std::string>{"first started", "first stopped at 0", "second started",
                                            "second done with 2"}));

  seen.clear();
  bool pressed = false;
  host_.OnEvents = [&](int) {
    if (!std::exchange(pressed, true)) Run([&] { commands_.FindAll(listInto("list")); });
  };
  Run([&] { commands_.SearchNext(); });
  EXPECT_EQ(seen, (std::vector<std::string>{"list started", "list done with 2"}));
  EXPECT_EQ(State().TopOffset, 0) << "the search was stopped before its match";
  EXPECT_TRUE(errors_.empty());
}

// F4 during Find All ends it after the block it reads, with what it had found.
TEST_F(CommandsTest, AbortSearchStopsFindAllWithTheMatchesBeforeIt) {
  Bytes bytes(200000, 0);
  bytes[10] = 1, bytes[150000] = 1;
  Open(bytes);
  viewer_.SetPattern(TTextKind::Hex, "01");
  host_.OnEvents = [&](int round) {
    if (round == 2) commands_.AbortSearch();
  };
  std::optional<TFoundMatches> listed;
  int filled = 0;
  Run([&] {
    commands_.FindAll({{},
                       [&](const TFoundMatches&) { ++filled; },
                       [&](const TFoundMatches& found) { listed = found; }});
  });
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->Stopped);
  EXPECT_EQ(listed->Listed, std::vector<TFileOffset>{10});
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(host_.CallsNamed("ProcessPendingEvents").size(), 2u);
}

// Without a file or a pattern Find All asks, reads and lists nothing.
TEST_F(CommandsTest, FindAllWithoutAPatternDoesNothing) {
  bool called = false;
  const TCommands::TFindAllCalls calls{
      [&](TFileOffset) { called = true; }, {}, [&](const TFoundMatches&) { called = true; }};
  commands_.FindAll(calls);
  Open();
  commands_.FindAll(calls);
  EXPECT_FALSE(called);
  EXPECT_EQ(Reads(), 0);
  EXPECT_TRUE(host_.Calls.empty());
}

// A match chosen from the list is shown as a found one: the pending edits offered first, its
// line at the top, its bytes marked.
TEST_F(CommandsTest, AChosenMatchIsShownAtTheTopAndMarkedAfterThePendingEdits) {
  const std::string path = Open();
  viewer_.SetPattern(TTextKind::Hex, "AB CD");
  const std::uint8_t typed = 0x55;
  viewer_.StoreBytes(3, &typed, 1);
  host_.YesNoAnswers = {false};
  EXPECT_TRUE(commands_.ShowMatch(0x2AB, 2));
  EXPECT_EQ(host_.Questions(), Calls{SaveQuestion});
  EXPECT_EQ(State().TopOffset, 0x2A0);
  EXPECT_EQ(viewer_.MarkedRun(), (TByteRun{0xB, 2}));
  EXPECT_TRUE(State().EveryMatchMarked);
  EXPECT_EQ(ReadAll(path)[3], 3) << "No kept the file as it was";
}

// --- the match mark ---

TEST_F(CommandsTest, TheMarkLastsUntilTheViewMovesOrThePageChanges) {
  const struct {
    const char* name;
    // Gets the whole fixture, since a case may work through the viewer, the commands or the host's
    // script.
    std::function<void(CommandsTest&)> after;
    bool kept;
  } cases[] = {
      {"a relayout", [](CommandsTest& t) { t.viewer_.SetViewSize(320); }, true},
      {"Save Buffer", [](CommandsTest& t) { t.viewer_.WritePage(); }, true},
      {"a scroll step", [](CommandsTest& t) { (void)t.viewer_.Scroll(scLineDown, 0); }, false},
      {"a jump to the same line",
       [](CommandsTest& t) {
         // 1F0 is 496, the line already on top. The page is loaded again all the same, and that
         // ends the mark.
         t.host_.TextAnswers = {"1F0"};
         (void)t.commands_.Jump();
       },
       false},
      {"a click edit",
       [](CommandsTest& t) {
         // Index 40 is well outside the marked bytes 4 to 6: a change anywhere in the page ends
         // the mark, not just one to the match.
         t.host_.TextAnswers = {"00"};
         (void)t.commands_.EditAtByte(TTextKind::Hex, 40);
       },
       false},
      {"a cancelled click edit",
       [](CommandsTest& t) { (void)t.commands_.EditAtByte(TTextKind::Hex, 40); }, true},
      {"another file",
       [](CommandsTest& t) { t.commands_.Open({t.dir_.Write("o.bin", Bytes(900))}); }, false},
      {"the session's end", [](CommandsTest& t) { t.commands_.EndSession(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    viewer_.InitViewerState();
    Bytes bytes(FileBytes, 0);
    bytes[500] = 7, bytes[501] = 8, bytes[502] = 9;
    Open(bytes);
    viewer_.SetPattern(TTextKind::Hex, "07 08 09");
    commands_.SearchNext();
    // Both checks are ASSERTs: without a mark to begin with, the cases that expect it gone would
    // pass for no reason. The match at 500 is 4 bytes into the line at 496.
    ASSERT_EQ(State().TopOffset, 496);
    ASSERT_EQ(viewer_.MarkedRun(), (TByteRun{4, 3}));

    c.after(*this);

    EXPECT_EQ(viewer_.MarkedRun().has_value(), c.kept);
  }
}

// The cursor goes onto a match only when the search marked a new one; it keeps its field.
TEST_F(CommandsTest, TheCursorGoesOntoANewMatchOnlyAndKeepsItsField) {
  const auto none = [](CommandsTest&) {};
  const struct {
    const char* name;
    std::function<void(CommandsTest&)> before;  // before the cursor is placed on index 2
    std::function<void(CommandsTest&)> search;
    std::int32_t top;  // the top line afterwards
    std::int32_t at;   // the cursor's offset afterwards
  } cases[] = {
      {"a new match", none, [](CommandsTest& t) { t.commands_.SearchNext(); }, 496, 500},
      // From 496 the search starts on the next line: Not Found, the mark and the view stay.
      {"the marked match, no further one", [](CommandsTest& t) { t.commands_.SearchNext(); },
       [](CommandsTest& t) { t.commands_.SearchNext(); }, 496, 498},
      {"a pattern the file lacks",
       [](CommandsTest& t) { t.viewer_.SetPattern(TTextKind::Hex, "0A 0B"); },
       [](CommandsTest& t) { t.commands_.SearchNext(); }, 0, 2},
      {"a match before the view", [](CommandsTest& t) { t.viewer_.MoveViewTo(800); },
       [](CommandsTest& t) { t.commands_.SearchPrevious(); }, 496, 500},
      {"a pattern dialog cancelled", none,
       [](CommandsTest& t) { t.commands_.SearchWithNewPattern(TTextKind::Hex); }, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TByteEditor editor(viewer_);
    Bytes bytes(FileBytes, 0);
    bytes[500] = 7, bytes[501] = 8, bytes[502] = 9;
    Open(bytes);
    viewer_.SetPattern(TTextKind::Hex, "07 08 09");
    c.before(*this);
    editor.ViewChanged();
    editor.Place(TCaretByte{TDumpField::Character, 2}, false);

    commands_.CursorToNewMatch(editor, [&] { c.search(*this); });

    EXPECT_EQ(State().TopOffset, c.top);
    EXPECT_EQ(editor.CursorOffset(), c.at);
    EXPECT_EQ(editor.Cursor().Field, TDumpField::Character);
  }
}

// --- the session's end ---

// --- Go to Offset ---

TEST_F(CommandsTest, GoToOffsetReadsEveryNotationAndMarksTheTargetByte) {
  const struct {
    const char* name;
    std::optional<std::string> typed;  // nothing: cancelled
    // The file offset expected under the cursor. A plus or minus counts from the cursor, so +100
    // gives 64 + 100 = 164, and a percentage is taken of the file's length, so 50% of 1000 gives
    // 500.
    std::int32_t target;               // -1: refused or cancelled, the view stays
  } cases[] = {
      {"the offered text unchanged", "0x00000040", 0x40},
      {"0x", "0x1F", 0x1F},
      {"h", "1Fh", 0x1F},
      {"$", "$1F", 0x1F},
      {"decimal", "31", 31},
      {"leading zeros are decimal", "0100", 100},
      {"a move forward from the top line", "+100", 0x40 + 100},
      {"a move back in hex", "-0x40", 0},
      {"a share of the length", "50%", 500},
      {"blanks around", "  0x10 \t", 0x10},
      {"the last byte", "999", 999},
      {"past the end", "1000", -1},
      {"a move before the start", "-0x41", -1},
      {"what Jump reads as 0", "1000 x", -1},
      {"empty", "", -1},
      {"cancelled", std::nullopt, -1},
  };
  TByteEditor editor(viewer_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAt(0x40);
    // The view was loaded without the editor, so the editor is told of it before the cursor is
    // placed in that page.
    editor.ViewChanged();
    editor.Place({TDumpField::Hex, 0}, false);  // the cursor on the top line's first byte
    host_.TextAnswers = {c.typed};
    const bool render = commands_.GoToOffset(editor);
    // The offer is the cursor's offset with the prefix 0x, since bare digits are decimal here.
    // Jump offers its address without a prefix and reads it as hex.
    EXPECT_EQ(host_.Questions(), Calls{"AskText(Go to Offset|Input Address|0x00000040)"});
    if (c.target >= 0) {
      EXPECT_TRUE(render);
      EXPECT_TRUE(host_.Notices.empty());
      EXPECT_EQ(State().TopOffset, c.target / 16 * 16);
      EXPECT_EQ(viewer_.MarkedRun(), (TByteRun{c.target % 16, 1}));
      EXPECT_EQ(editor.CursorOffset(), c.target);
    } else {
      EXPECT_FALSE(render);
      EXPECT_EQ(State().TopOffset, 0x40);
      EXPECT_FALSE(viewer_.MarkedRun().has_value());
      // A refused entry is answered with a notice, a cancelled dialog with nothing.
      if (c.typed) {
        ASSERT_EQ(host_.Notices.size(), 1u);
        // The same parse with the same cursor and length as the command used, so the expected text
        // needs no copy in this table.
        const TOffsetParse parse = ParseOffset(*c.typed, 0x40, FileBytes);
        EXPECT_EQ(host_.Notices[0], OffsetRefusalText(parse, FileBytes));
        // The notice has to quote what the parser took from the entry, whatever its wording is.
        EXPECT_NE(host_.Notices[0].find(parse.read), std::string::npos);
      } else {
        EXPECT_TRUE(host_.Notices.empty());
      }
    }
    // Cleared by hand, because Forget leaves the notices alone and the next case expects to start
    // with none.
    host_.Notices.clear();
  }
}

// A file beyond 2 GiB: Jump and the menu edits read up to 16 bare hex digits, an address past
// the end is refused by the edits as for a small file, and Go to Offset takes its notations in
// 64 bits. The dialogs offer the offsets as wide as they are.
TEST_F(CommandsTest, OnATerabyteFileTheAddressesTakeSixteenDigits) {
  constexpr TFileOffset TiB = TFileOffset{1} << 40;
  const std::string path = dir_.File("big.bin");
  dir_.Write("big.bin", "");
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(TiB));
  viewer_.OpenDataFile(path);
  ASSERT_TRUE(State().FileIsOpen);
  viewer_.SetViewSize(160);

  const struct {
    const char* typed;
    TFileOffset top;
  } jumps[] = {
      {"123456789", 0x123456780},        // nine digits
      {"FFFFFFFFEF", TiB - 32},          // ten
      {"0000000080000000", 0x80000000},  // sixteen, leading zeros
      {"FFFFFFFFFFFFFFFF", 0},           // negative: the first line
      {"7FFFFFFFFFFFFFFF", TiB - 16},    // past the end: the last line
      {"10000000000000000", 0},          // seventeen digits read as 0
  };
  for (const auto& c : jumps) {
    SCOPED_TRACE(c.typed);
    viewer_.MoveViewTo(0x100000000);
    Forget();
    host_.TextAnswers = {std::string(c.typed)};
    EXPECT_TRUE(commands_.Jump());
    EXPECT_EQ(host_.Questions(), Calls{"AskText(Jump|Input Address|100000000)"});
    EXPECT_EQ(State().TopOffset, c.top);
  }

  // The last byte through Edit(Hex): its offset in the prompt, the byte stored in the page.
  Forget();
  host_.TextAnswers = {"FFFFFFFFFF", "5A"};
  EXPECT_TRUE(commands_.EditAt(TTextKind::Hex));
  EXPECT_EQ(host_.Questions(), (Calls{"AskText(Edit(Hex)|Input Address|)",
                                      "AskText(Edit(Hex)|FFFFFFFFFF|00 00 00 00 00 00 00 00)"}));
  EXPECT_EQ(State().TopOffset, TiB - 16);
  EXPECT_EQ(State().PageBuffer[15], 0x5A);
  viewer_.WritePage();
  // Past the end: no move, no second question.
  Forget();
  host_.TextAnswers = {"10000000000"};
  EXPECT_FALSE(commands_.EditAt(TTextKind::String));
  EXPECT_EQ(host_.Questions(), Calls{"AskText(Edit(String)|Input Address|)"});
  EXPECT_EQ(State().TopOffset, TiB - 16);

  const struct {
    const char* typed;
    TFileOffset target;  // -1: refused
  } goes[] = {
      {"50%", TiB / 2},
      {"100%", TiB - 1},
      {"0.000001%", 10995},         // TiB * 10^-8, cut
      {"99.999999%", TiB - 10996},  // beyond 64 bits if multiplied out
      {"0x1_0000_0000", -1},        // no separators in any notation
      {"+0x100000000", TiB / 2 + 0x100000000},
      {"-0x10000000000", -1},  // before the start
      {"0xFFFFFFFFFF", TiB - 1},
      {"0x10000000000", -1},  // past the end
      {"1099511627775", TiB - 1},
  };
  TByteEditor editor(viewer_);
  for (const auto& c : goes) {
    SCOPED_TRACE(c.typed);
    viewer_.MoveViewTo(TiB / 2);
    editor.ViewChanged();
    editor.Place({TDumpField::Hex, 0}, false);
    Forget();
    host_.Notices.clear();
    host_.TextAnswers = {std::string(c.typed)};
    const bool moved = commands_.GoToOffset(editor);
    EXPECT_EQ(host_.Questions(), Calls{"AskText(Go to Offset|Input Address|0x8000000000)"});
    EXPECT_EQ(moved, c.target >= 0);
    if (c.target >= 0) {
      EXPECT_EQ(State().TopOffset, c.target & ~TFileOffset{15});
      EXPECT_EQ(editor.CursorOffset(), c.target);
    } else {
      EXPECT_EQ(host_.Notices.size(), 1u);
      EXPECT_EQ(State().TopOffset, TiB / 2);
    }
  }
}

// --- Search Previous ---

TEST_F(CommandsTest, GoToOffsetMovesFromTheCursorAndTheInspectorReadsFromIt) {
  TByteEditor editor(viewer_);
  OpenAt(0x40);
  editor.ViewChanged();
  // The place is an index into the page: 0x40 + 0x25 is 0x65. The cursor is off the top line on
  // purpose, so that a move counted from the top would give another result.
  editor.Place({TDumpField::Hex, 0x25}, false);  // offset 0x65, on the third line
  ASSERT_EQ(editor.CursorOffset(), 0x65);
  viewer_.StoreTyped(TTextKind::Hex, 0x25, "", "AB CD");  // pending edits are what it reads
  auto inspected = commands_.Inspected(editor);
  ASSERT_TRUE(inspected.has_value());
  EXPECT_EQ(inspected->Offset, 0x65);
  EXPECT_EQ(inspected->Bytes[0], 0xAB);
  EXPECT_EQ(inspected->Bytes[1], 0xCD);
  // Counts from the cursor to the end of the file, 1000 - 101 = 899 bytes, and not just the few
  // that a field needs.
  EXPECT_EQ(inspected->Available, FileBytes - 0x65);

  // No to the write-back question, so AB CD is dropped and the file's own bytes are read after the
  // move.
  host_.YesNoAnswers = {false};
  host_.TextAnswers = {"-0x10"};
  ASSERT_TRUE(commands_.GoToOffset(editor));
  // 0x65 - 0x10 is 0x55. Counted from the top line at 0x40 it would have been 0x30.
  EXPECT_EQ(editor.CursorOffset(), 0x55);
  EXPECT_EQ(State().TopOffset, 0x50);
  inspected = commands_.Inspected(editor);
  ASSERT_TRUE(inspected.has_value());
  EXPECT_EQ(inspected->Offset, 0x55);
  // The identity file holds 0x55 at offset 0x55, so the inspector now reads from the new page.
  EXPECT_EQ(inspected->Bytes[0], Identity(FileBytes)[0x55]);

  // Releases the viewer's state and with it the file, after which there is no byte to inspect.
  viewer_.ReleaseViewerState();
  EXPECT_FALSE(commands_.Inspected(editor).has_value());
}

// --- bookmarks ---

TEST_F(CommandsTest, SetBookmarkNamesTheSelectionOrTheCursorsByteAndOffersANameAlreadyThere) {
  TByteEditor editor(viewer_);
  TBookmarkList bookmarks;
  OpenAt(0x40);
  editor.ViewChanged();
  editor.Place({TDumpField::Hex, 0x25}, false);  // offset 0x65
  host_.TextAnswers = {"header", std::nullopt, "renamed"};
  ASSERT_TRUE(commands_.SetBookmark(editor, bookmarks));
  EXPECT_EQ(host_.Calls, Calls{"AskText(Set Bookmark|Name of the bookmark (may stay empty):|)"});
  EXPECT_EQ(bookmarks.Items(),
            (std::vector<TBookmark>{{0x65, 1, TBookmarkColour::Yellow, "header"}}));
  // Cancelled, nothing changes; accepted again, the name offered is the one there.
  EXPECT_FALSE(commands_.SetBookmark(editor, bookmarks));
  ASSERT_TRUE(commands_.SetBookmark(editor, bookmarks));
  EXPECT_EQ(host_.Calls.back(),
            "AskText(Set Bookmark|Name of the bookmark (may stay empty):|header)");
  EXPECT_EQ(bookmarks.Items(),
            (std::vector<TBookmark>{{0x65, 1, TBookmarkColour::Yellow, "renamed"}}));
  // A selection is bookmarked whole, in the next colour.
  editor.Place({TDumpField::Hex, 0x30}, true);  // from 0x65 to 0x70, both taken
  ASSERT_EQ(editor.Selection(), (TByteRun{0x65, 0x0C}));
  host_.TextAnswers = {""};
  ASSERT_TRUE(commands_.SetBookmark(editor, bookmarks));
  EXPECT_EQ(bookmarks.Items()[1], (TBookmark{0x65, 0x0C, TBookmarkColour::Green, ""}));
  EXPECT_TRUE(host_.CallsNamed("AskYesNo").empty());
  EXPECT_EQ(State().TopOffset, 0x40);
}

TEST_F(CommandsTest, NextAndPreviousBookmarkGoRoundTheFileFromTheCursor) {
  TByteEditor editor(viewer_);
  TBookmarkList bookmarks;
  bookmarks.Add({0x20, 1, TBookmarkColour::Yellow, ""});
  bookmarks.Add({0x155, 4, TBookmarkColour::Blue, ""});
  OpenAt(0x100);
  editor.ViewChanged();
  editor.Place({TDumpField::Character, 0x10}, false);  // offset 0x110
  viewer_.StoreTyped(TTextKind::Hex, 0, "", "AA");
  host_.YesNoAnswers = {false};
  ASSERT_TRUE(commands_.GoToBookmark(editor, bookmarks, true));
  EXPECT_EQ(host_.Questions(), Calls{SaveQuestion});
  EXPECT_EQ(State().TopOffset, 0x150);
  EXPECT_EQ(editor.CursorOffset(), 0x155);
  EXPECT_EQ(editor.Cursor().Field, TDumpField::Character);
  ASSERT_TRUE(commands_.GoToBookmark(editor, bookmarks, true));  // round to the first
  EXPECT_EQ(editor.CursorOffset(), 0x20);
  ASSERT_TRUE(commands_.GoToBookmark(editor, bookmarks, false));  // round to the last
  EXPECT_EQ(editor.CursorOffset(), 0x155);
  ASSERT_TRUE(commands_.GoToBookmark(editor, bookmarks, false));
  EXPECT_EQ(editor.CursorOffset(), 0x20);
  EXPECT_TRUE(commands_.GoToBookmarkAt(editor, bookmarks, 1));
  EXPECT_EQ(editor.CursorOffset(), 0x155);
  EXPECT_FALSE(commands_.GoToBookmarkAt(editor, bookmarks, 2));

  Forget();
  EXPECT_FALSE(commands_.GoToBookmark(editor, TBookmarkList(), true));
  EXPECT_EQ(host_.Calls,
            Calls{"ShowNotice(This file has no bookmarks: Ctrl+B sets one on the cursor's byte or "
                  "the selection.)"});
}

TEST_F(CommandsTest, SearchPreviousFindsTheMatchBeforeTheTopLineAndMarksIt) {
  Bytes bytes(FileBytes, 0);
  for (const std::size_t at : {5u, 300u, 600u}) bytes[at] = 'A', bytes[at + 1] = 'B';
  Open(bytes);
  viewer_.SetPattern(TTextKind::String, "AB");
  viewer_.MoveViewTo(592);  // the match at 600 lies in the top line, after its start
  Forget();
  commands_.SearchPrevious();
  // A match counts if it starts before the top offset. 600 is behind 592, so the one at 300 is
  // next, in the line at 288.
  EXPECT_EQ(State().TopOffset, 288);
  EXPECT_EQ(viewer_.MarkedRun(), (TByteRun{12, 2}));
  commands_.SearchPrevious();
  // From 288 the match at 300 is no longer before the top, so the search goes back to the one at
  // 5, and the view to the first line.
  EXPECT_EQ(State().TopOffset, 0);
  EXPECT_EQ(viewer_.MarkedRun(), (TByteRun{5, 2}));
  commands_.SearchPrevious();
  // Nothing lies before offset 0: the view stays and the search does not wrap round to the end of
  // the file.
  EXPECT_EQ(State().TopOffset, 0);
  EXPECT_EQ(host_.Notices, std::vector<std::string>{"Not Found"});
  EXPECT_TRUE(host_.Questions().empty());

  // Without a pattern nothing is asked or read, even with pending edits.
  viewer_.SetPattern(TTextKind::Hex, "");
  viewer_.StoreTyped(TTextKind::Hex, 0, "", "AA");
  Forget();
  commands_.SearchPrevious();
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_TRUE(files_.Log.empty());
}

// --- the inspector ---

TEST_F(CommandsTest, AnInspectorValueIsStoredAsAnEditOrRefusedWithANotice) {
  const struct {
    const char* name;
    TInspectorField field;
    // A page index that equals the file offset here, because Open leaves the view at 0. At 998 two
    // bytes are left, too few for the four of a UInt32.
    std::int32_t index;
    std::string typed;
    // In the order they have in the file. A field without a byte order is little-endian: -2 in 32
    // bits is FFFFFFFE, stored as FE FF FF FF.
    Bytes stored;  // empty: refused
  } cases[] = {
      {"a byte", {TInspectorKind::UInt8}, 3, "255", {0xFF}},
      {"16 bits big-endian", {TInspectorKind::UInt16, TByteOrder::Big}, 3, "0x1234", {0x12, 0x34}},
      {"32 bits little-endian", {TInspectorKind::Int32}, 3, "-2", {0xFE, 0xFF, 0xFF, 0xFF}},
      {"too large for the field", {TInspectorKind::Int8}, 3, "200", {}},
      {"not a number", {TInspectorKind::UInt16}, 3, "abc", {}},
      {"past the file's end", {TInspectorKind::UInt32}, FileBytes - 2, "1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Open();
    const bool stored = commands_.EditInspectorField(c.field, c.index, c.typed);
    EXPECT_EQ(stored, !c.stored.empty());
    EXPECT_EQ(State().Modified, stored);
    Bytes expected = Identity(FileBytes);
    if (stored) {
      EXPECT_TRUE(host_.Notices.empty());
      std::copy(c.stored.begin(), c.stored.end(), expected.begin() + c.index);
    } else {
      // Repeats the refused conversion with the same number of bytes left, so the reason, and the
      // notice built from it, are those of the command.
      const TInspectorEdit edit = EncodeField(c.field, c.typed, FileBytes - c.index);
      ASSERT_EQ(host_.Notices.size(), 1u);
      EXPECT_EQ(host_.Notices[0], EditRefusalText(c.field, c.typed, edit, FileBytes - c.index));
    }
    // The file's 1000 bytes fit into the page buffer whole, so this also proves that no other byte
    // was touched.
    EXPECT_EQ(Page(FileBytes), expected);  // the page holds it, pending
    EXPECT_EQ(ReadAll(path), Identity(FileBytes));
    EXPECT_TRUE(host_.Questions().empty());
    host_.Notices.clear();
  }
}

// --- Open Recent ---

TEST_F(CommandsTest, EveryFileOpenedGoesFirstInTheRecentFilesByItsAbsoluteName) {
  const std::string a = dir_.Write("a.bin", Identity(10));
  const std::string b = dir_.Write("b.bin", Identity(20));
  // Kept so that it can be restored: the working directory belongs to the whole process, and other
  // tests would otherwise run in the temporary one.
  const std::string cwd = WorkingDirectory();
  // Makes the bare name a.bin resolve to the file in the temporary directory, while the list has
  // to remember it by its full path.
  ASSERT_EQ(::chdir(dir_.File("").c_str()), 0);
  Run([&] { commands_.Open({"a.bin", b, dir_.File("absent.bin")}); });
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  // The absent one showed the notice and ended the list; it is not remembered.
  EXPECT_EQ(recent_.Names(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(host_.CallsNamed("ShowNotice"), Calls{"File Not Found"});

  Forget();
  Run([&] { commands_.OpenRecent(1); });  // a.bin
  EXPECT_TRUE(State().FileIsOpen);
  EXPECT_EQ(State().FileLength, 10);
  // The index counts from 0, so 1 was a.bin. Opening it moves its entry to the front and does not
  // add a second one.
  EXPECT_EQ(recent_.Names(), (std::vector<std::string>{a, b}));
  EXPECT_TRUE(host_.CallsNamed("ShowNotice").empty());
}

// The working directory comes through the document's file layer, where a fault can reach it:
// without one, a relative name is remembered as it was given.
TEST_F(CommandsTest, AnOpenAsksTheFileLayerForTheWorkingDirectory) {
  dir_.Write("a.bin", Identity(10));
  const std::string cwd = WorkingDirectory();
  ASSERT_EQ(::chdir(dir_.File("").c_str()), 0);
  files_.FailNth(TFileOp::WorkingDirectory, 1, std::error_code(EACCES, std::system_category()));
  Run([&] { commands_.Open({"a.bin"}); });
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_TRUE(State().FileIsOpen);
  EXPECT_EQ(files_.Count(TFileOp::WorkingDirectory), 1);
  EXPECT_EQ(recent_.Names(), (std::vector<std::string>{"a.bin"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CommandsTest, ARecentFileThatIsGoneShowsTheNoticeAndLeavesTheList) {
  const std::string a = dir_.Write("a.bin", Identity(10));
  const std::string b = dir_.Write("b.bin", Identity(20));
  Run([&] { commands_.Open({a, b}); });
  // The file is deleted while its name is still in the list; b was opened last, so a is at index
  // 1.
  std::filesystem::remove(a);
  Forget();
  Run([&] { commands_.OpenRecent(1); });
  EXPECT_EQ(host_.CallsNamed("ShowNotice"), Calls{"File Not Found"});
  EXPECT_EQ(recent_.Names(), (std::vector<std::string>{b}));
  Forget();
  Run([&] { commands_.OpenRecent(5); });  // past the list: nothing at all
  EXPECT_TRUE(host_.Calls.empty());

  commands_.ClearRecentFiles();
  EXPECT_TRUE(recent_.Names().empty());
}

TEST_F(CommandsTest, ARecentFileChosenDuringASearchOpensOnceItHasEnded) {
  const std::string other = dir_.Write("other.bin", Identity(30));
  recent_.Add(other);
  Open(Bytes(std::size_t{3} * SearchBlockSize, 0));
  viewer_.SetPattern(TTextKind::Hex, "FF");
  std::vector<TFileOffset> seen;
  host_.OnEvents = [&](int round) {
    if (round != 1) return;
    Run([&] { commands_.OpenRecent(0); });
    seen.push_back(State().FileLength);
  };
  Run([&] { commands_.SearchNext(); });
  EXPECT_EQ(seen, std::vector<TFileOffset>{TFileOffset{3} * SearchBlockSize});
  EXPECT_EQ(State().FileLength, 30);
  EXPECT_EQ(recent_.Names().front(), other);
}

TEST_F(CommandsTest, TheSessionsEndOffersThePendingEditsThenClosesTheFile) {
  const struct {
    const char* name;
    bool readOnly;
    bool answer;
    bool written;
  } cases[] = {
      {"yes writes them", false, true, true},
      {"no drops them", false, false, false},
      {"read-only drops them without a question", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The refusal is not taken back in this loop, so the read-only row has to stay the last in the
    // table.
    if (c.readOnly) files_.RefuseWriteOpen();
    viewer_.InitViewerState();
    const std::string path = Open();
    viewer_.StoreTyped(TTextKind::Hex, 9, "", "5A");
    host_.YesNoAnswers = {c.answer};

    commands_.EndSession();

    // A file that cannot be written is closed without the question, since a yes could not be
    // carried out.
    EXPECT_EQ(host_.Questions(), c.readOnly ? Calls{} : Calls{SaveQuestion});
    Bytes expected = Identity(FileBytes);
    if (c.written) expected[9] = 0x5A;
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_FALSE(State().FileIsOpen);
    // The page buffer is given back along with the file, so nothing may read the page after the
    // session's end.
    EXPECT_EQ(State().PageBuffer, nullptr);
  }
}

TEST_F(CommandsTest, ALogoutOffersThePendingEditsAndKeepsTheFileOpen) {
  const struct {
    const char* name;
    bool answer;
    bool failWrite;
    // The value expected from OfferEditsBeforeSessionEnd, and also of Modified afterwards: edits
    // that were written or dropped are no longer pending.
    bool pending;  // the session's end is to be cancelled
    bool written;
  } cases[] = {
      {"yes writes them", true, false, false, true},
      {"no drops them", false, false, false, false},
      {"a failed write-back keeps them", true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    viewer_.InitViewerState();
    const std::string path = Open();
    viewer_.StoreTyped(TTextKind::Hex, 9, "", "5A");
    host_.YesNoAnswers = {c.answer};
    if (c.failWrite) {
      files_.FailNth(TFileOp::Write, 1, std::error_code(EIO, std::system_category()));
    }

    // Starts as true for the failing row: the write error leaves the command and is caught by the
    // runner, so the assignment below does not happen and the value stays. Starting with false
    // would report that nothing is pending although the edits are unsaved.
    bool pending = true;
    Run([&] { pending = commands_.OfferEditsBeforeSessionEnd(); });

    EXPECT_EQ(pending, c.pending);
    EXPECT_EQ(host_.Questions(), Calls{SaveQuestion});
    // The runner reported the failed write once; the other two rows ran without an error.
    EXPECT_EQ(errors_.size(), c.failWrite ? 1U : 0U);
    Bytes expected = Identity(FileBytes);
    if (c.written) expected[9] = 0x5A;
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_TRUE(State().FileIsOpen);  // the session manager ends the program, not this
    EXPECT_EQ(State().Modified, c.pending);
    // The errors pile up over the rows otherwise, and the count above is for one row.
    errors_.clear();
  }
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// --- editing in place: the notices of the editor's results ---

TEST_F(CommandsTest, CopyAndPasteInPlaceShowTheNoticesTheirResultsCallFor) {
  Open(Identity(20));
  TByteEditor editor(viewer_);
  editor.ViewChanged();
  // Nothing selected: nothing copied, nothing said.
  EXPECT_EQ(commands_.CopySelection(editor, TCopyForm::HexText), std::nullopt);
  EXPECT_TRUE(host_.Notices.empty());
  for (int i = 0; i < 3; ++i) editor.Move(TCursorMove::Right, true);
  EXPECT_EQ(commands_.CopySelection(editor, TCopyForm::HexText), "00 01 02");
  EXPECT_EQ(commands_.CopySelection(editor, TCopyForm::CArray), "{ 0x00, 0x01, 0x02 }");

  const struct {
    const char* name;
    std::int32_t at;
    TPasteKind kind;
    std::string data;
    bool stored;
    const char* notice;  // none: nullptr
  } pastes[] = {
      {"hex text", 4, TPasteKind::HexText, "AA bb", true, nullptr},
      {"odd hex text", 4, TPasteKind::HexText, "AAB", false,
       "Nothing was pasted: hex text takes pairs of the digits 0-9 and A-F, blanks between "
       "them."},
      {"one byte past the page", 18, TPasteKind::Raw, "xyz", true,
       "1 byte was left out: a paste never runs past the end of the page."},
      {"two bytes past the page", 19, TPasteKind::Text, "xyz", true,
       "2 bytes were left out: a paste never runs past the end of the page."},
      {"nothing", 4, TPasteKind::HexText, " \n", false, nullptr},
  };
  for (const auto& p : pastes) {
    SCOPED_TRACE(p.name);
    host_.Notices.clear();
    editor.Place(TCaretByte{TDumpField::Hex, p.at}, false);
    EXPECT_EQ(commands_.Paste(editor, p.kind, p.data), p.stored);
    if (p.notice != nullptr) {
      EXPECT_EQ(host_.Notices, std::vector<std::string>{p.notice});
    } else {
      EXPECT_TRUE(host_.Notices.empty());
    }
  }
  commands_.RefuseUnmappedText();
  EXPECT_EQ(host_.Notices.back(),
            "Nothing was pasted: the text holds a character the code page lacks.");

  // Undo and Redo: true while there was a step to take.
  host_.Notices.clear();
  // The last paste put 'x' over the 'y' of the one before.
  EXPECT_TRUE(commands_.Undo(editor));
  EXPECT_EQ(Page(20)[19], 'y');
  EXPECT_TRUE(commands_.Redo(editor));
  EXPECT_EQ(Page(20)[19], 'x');
  EXPECT_FALSE(commands_.Redo(editor));
  EXPECT_TRUE(host_.Notices.empty());
}

// The inspector edits the cursor's byte; with no cursor there is nothing to edit.
TEST_F(CommandsTest, TheInspectorEditsTheCursorsByteAndNothingWithoutACursor) {
  TByteEditor editor(viewer_);
  EXPECT_FALSE(commands_.EditInspected(editor, {TInspectorKind::UInt8}, "255"));
  EXPECT_TRUE(host_.Notices.empty());
  Open(Identity(20));
  editor.Place(TCaretByte{TDumpField::Character, 5}, false);
  EXPECT_TRUE(commands_.EditInspected(editor, {TInspectorKind::UInt8}, "255"));
  EXPECT_EQ(Page(6)[5], 0xFF);
  EXPECT_FALSE(commands_.EditInspected(editor, {TInspectorKind::UInt8}, "256"));
  EXPECT_EQ(host_.Notices.size(), 1u);
}

// Ctrl+C takes the form of the field the cursor is in, and the raw bytes beside it.
TEST_F(CommandsTest, CtrlCCopiesInTheFormOfTheCursorsFieldAndTheRawBytes) {
  struct TSink : TCopySink {
    std::map<TCopyForm, std::string> forms;
    void Begin(std::int64_t) override {}
    void Append(TCopyForm form, std::string_view part) override { forms[form] += part; }
  };
  Open(Identity(20));
  TByteEditor editor(viewer_);
  TSink none;
  EXPECT_FALSE(commands_.CopyToClipboard(editor, none));
  EXPECT_TRUE(none.forms.empty());
  const struct {
    TDumpField field;
    const char* text;
  } cases[] = {{TDumpField::Hex, "41 42 43"}, {TDumpField::Character, "ABC"}};
  for (const auto& c : cases) {
    editor.Place(TCaretByte{c.field, 0}, false);
    ASSERT_EQ(commands_.Paste(editor, TPasteKind::Raw, "ABC"), true);
    editor.Place(TCaretByte{c.field, 0}, false);
    for (int i = 0; i < 3; ++i) editor.Move(TCursorMove::Right, true);
    TSink sink;
    ASSERT_TRUE(commands_.CopyToClipboard(editor, sink));
    EXPECT_EQ(sink.forms,
              (std::map<TCopyForm, std::string>{
                  {c.field == TDumpField::Hex ? TCopyForm::HexText : TCopyForm::Text, c.text},
                  {TCopyForm::Raw, "ABC"}}));
  }
}

// Ctrl+V: the clipboard's raw bytes as they are; its text as hex text in the hex field and as
// characters in the other, refused with a notice when the code page lacks one of them.
TEST_F(CommandsTest, CtrlVPastesTheClipboardAsTheFieldAndItsKindCallFor) {
  const struct {
    const char* name;
    TDumpField field;
    TClipboardPaste pasted;
    bool stored;
    Bytes first3;
    std::size_t notices;
  } cases[] = {
      {"raw into the hex field",
       TDumpField::Hex,
       {true, "xyz", std::nullopt},
       true,
       {'x', 'y', 'z'},
       0},
      {"text into the hex field",
       TDumpField::Hex,
       {false, "0A 0b", std::string("0A 0b")},
       true,
       {0x0A, 0x0B, 2},
       0},
      {"text into the character field",
       TDumpField::Character,
       {false, "0A", std::string("0A")},
       true,
       {'0', 'A', 2},
       0},
      {"a character the code page lacks",
       TDumpField::Character,
       {false, "\xE2\x82\xAC\xE2\x98\x83", std::nullopt},
       false,
       {0, 1, 2},
       1},
      {"the same text into the hex field",
       TDumpField::Hex,
       {false, "\xE2\x98\x83", std::nullopt},
       false,
       {0, 1, 2},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Identity(20));
    TByteEditor editor(viewer_);
    editor.Place(TCaretByte{c.field, 0}, false);
    host_.Notices.clear();
    EXPECT_EQ(commands_.PasteFromClipboard(editor, c.pasted), c.stored);
    EXPECT_EQ(Page(3), c.first3);
    EXPECT_EQ(host_.Notices.size(), c.notices);
  }
}

// Typed characters go over the bytes one by one until one is refused; what was stored before
// the refusal is rendered all the same.
TEST_F(CommandsTest, TypedTextIsStoredUpToTheFirstRefusedCharacter) {
  const struct {
    const char* name;
    TDumpField field;
    const char* typed;
    bool whole;
    bool render;
    bool refused;
    Bytes first3;
  } cases[] = {
      {"hex digits", TDumpField::Hex, "AB", true, true, false, {0xAB, 1, 2}},
      {"a digit, then no digit", TDumpField::Hex, "Ag", true, true, true, {0xA0, 1, 2}},
      {"no digit at all", TDumpField::Hex, "g", true, false, true, {0, 1, 2}},
      {"characters", TDumpField::Character, "xy", true, true, false, {'x', 'y', 2}},
      {"characters, then one the code page lacks",
       TDumpField::Character,
       "x",
       false,
       true,
       true,
       {'x', 1, 2}},
      {"only a character the code page lacks",
       TDumpField::Character,
       "",
       false,
       false,
       true,
       {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(Identity(20));
    TByteEditor editor(viewer_);
    editor.Place(TCaretByte{c.field, 0}, false);
    const TCommands::TTyping typing = commands_.Type(editor, c.typed, c.whole);
    EXPECT_EQ(typing.Render, c.render);
    EXPECT_EQ(typing.Refused, c.refused);
    EXPECT_EQ(Page(3), c.first3);
  }
  // A read-only file refuses the first byte.
  files_.RefuseWriteOpen();
  Open(Identity(20));
  TByteEditor editor(viewer_);
  const TCommands::TTyping typing = commands_.Type(editor, "A", true);
  EXPECT_FALSE(typing.Render);
  EXPECT_TRUE(typing.Refused);
}

TEST_F(CommandsTest, ACopyOfMoreThanSixteenMebibytesIsRefusedWithANotice) {
  const std::string path = dir_.Write("big.bin", Bytes{1});
  std::filesystem::resize_file(path, (std::uintmax_t{16} << 20) + 1);
  viewer_.OpenDataFile(path);
  viewer_.SetViewSize(160);
  TByteEditor editor(viewer_);
  editor.ViewChanged();
  editor.SelectAll();
  host_.Notices.clear();
  EXPECT_EQ(commands_.CopySelection(editor, TCopyForm::Raw), std::nullopt);
  EXPECT_EQ(host_.Notices,
            std::vector<std::string>{
                "The selection is larger than the 16 MiB a copy may hold: nothing was copied."});
  // A file of 16 MiB is copied whole.
  std::filesystem::resize_file(path, std::uintmax_t{16} << 20);
  viewer_.OpenDataFile(path);
  editor.ViewChanged();
  editor.SelectAll();
  const auto raw = commands_.CopySelection(editor, TCopyForm::Raw);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->size(), std::size_t{16} << 20);
}

}  // namespace
}  // namespace quib
