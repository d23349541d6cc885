// Tests for core/language_file.
#include "core/text/language_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every call as "Name(argument)" in order, captions as "Caption(<index>,<text>)".
class RecordingLanguageHost : public LanguageHost {
 public:
  // Tests compare this whole vector, so a missing, repeated or reordered call shows up just as a
  // wrong argument does.
  std::vector<std::string> Calls;

  void SetFontName(const std::string& name) override { Calls.push_back("FontName(" + name + ")"); }
  void SetFontSize(std::int32_t points) override {
    Calls.push_back("FontSize(" + std::to_string(points) + ")");
  }
  void SetFontColor(std::int32_t color) override {
    // The color is written as a signed decimal, so a file value of `$80000008` is recorded as
    // `FontColor(-2147483640)`.
    Calls.push_back("FontColor(" + std::to_string(color) + ")");
  }
  void SetMenuCaption(TMenuItem item, const std::string& caption) override {
    Calls.push_back("Caption(" + std::to_string(static_cast<int>(item)) + "," + caption + ")");
  }
};

// Gives a new table holding the built-in texts. Loads write into the table they are handed, so
// each case starts from its own copy and compares against another.
TMessages DefaultMessages() {
  TMessages messages;
  InitMessages(messages);
  return messages;
}

// Line n of a valid file whose every text line is told apart from the others: font, captions
// (c), messages (m), the later captions (e).
std::string SampleLine(int n) {
  if (n == 1) return "Courier New";
  if (n == 2) return "12";
  if (n == 3) return "$FF0000";
  if (n <= 20) return "c" + std::to_string(n);
  if (n <= 36) return "m" + std::to_string(n);
  return "e" + std::to_string(n);
}

// Lines of every caption and message, the later captions included.
inline constexpr int AllLines = ExtraCaptionFirstLine - 1 + MenuItemCount - BaseMenuItemCount;

// The first `count` sample lines, each ended by CR LF.
std::string SampleLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += SampleLine(n) + "\r\n";
  return text;
}

// Must build exactly the text that `RecordingLanguageHost::SetMenuCaption` records, or all caption
// comparisons fail.
std::string Caption(int item, const std::string& text) {
  return "Caption(" + std::to_string(item) + "," + text + ")";
}

// What a load left, in the terms of the failure table.
enum class TFont { BuiltIn, Name, NameAndSize, All };
// Kept apart from 0, which means something else: with 0 the load got past the font lines but found
// no text, so the entries are blanked instead of keeping their built-in texts.
inline constexpr int BuiltIn = -1;

struct Outcome {
  TFont font;
  int captionsFromFile;  // BuiltIn, or how many items from miFile on took the file's line
  int messagesFromFile;  // BuiltIn, or how many entries from 0 on took the file's line
};

// The calls and the table that the sample file leaves for `outcome`; items and entries behind
// those from the file read the empty text.
std::vector<std::string> ExpectedCalls(const Outcome& outcome,
                                       const std::string& fontName = SampleLine(1)) {
  std::vector<std::string> calls;
  // The `>=` tests rely on the order in which `TFont` declares its values: each later value
  // includes the calls of the ones before it.
  if (outcome.font >= TFont::Name) calls.push_back("FontName(" + fontName + ")");
  if (outcome.font >= TFont::NameAndSize) calls.push_back("FontSize(12)");
  if (outcome.font >= TFont::All) calls.push_back("FontColor(16711680)");
  if (outcome.captionsFromFile != BuiltIn) {
    for (int item = 0; item < BaseMenuItemCount; ++item) {
      calls.push_back(Caption(item, item < outcome.captionsFromFile ? SampleLine(4 + item) : ""));
    }
  }
  return calls;
}

TMessages ExpectedMessages(const Outcome& outcome) {
  TMessages messages = DefaultMessages();
  if (outcome.messagesFromFile == BuiltIn) return messages;
  for (int i = 0; i < MessageCount; ++i) {
    messages[static_cast<std::size_t>(i)] = i < outcome.messagesFromFile ? SampleLine(21 + i) : "";
  }
  return messages;
}

// `fontName` comes last and has a default, so that a row names it only when the expected font name
// is not the sample's first line.
struct FailureCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file at all
  Outcome outcome;
  std::string fontName = SampleLine(1);
};

// GoogleTest builds a new fixture for each test, so directory, host and messages start afresh.
// Tests that loop over a table still need a host and messages per case, since calls pile up in a
// host.
class LanguageFileTest : public ::testing::Test {
 protected:
  // Writes `bytes` as QUIB.LNG and loads it over the built-in messages.
  void Load(const std::string& bytes, TFileSystem& files = PosixFileSystem()) {
    // `dir.Write` returns the path of the file it wrote, which is the path to load.
    LoadLanguageFile(dir.Write("QUIB.LNG", bytes), host, messages, files);
  }

  test::TempDir dir;
  RecordingLanguageHost host;
  TMessages messages = DefaultMessages();
};

TEST_F(LanguageFileTest, FailureTable) {
  const std::string sample = SampleLines(36);
  const std::string lineFeeds = "Courier New\n12\n$FF0000\nc4\nc5\nc6\nc7\n";
  const FailureCase cases[] = {
      {"missing", std::nullopt, {TFont::BuiltIn, BuiltIn, BuiltIn}},
      {"empty", "", {TFont::BuiltIn, BuiltIn, BuiltIn}},
      {"line 2 with a trailing blank",
       "Courier New\r\n12 \r\n$FF0000\r\n",
       {TFont::Name, BuiltIn, BuiltIn}},
      {"line 2 12pt", "Courier New\r\n12pt\r\n$FF0000\r\n", {TFont::Name, BuiltIn, BuiltIn}},
      {"only one line", "Courier New", {TFont::Name, BuiltIn, BuiltIn}},
      {"only one line and its end", "Courier New\r\n", {TFont::Name, BuiltIn, BuiltIn}},
      {"line 3 0x",
       "Courier New\r\n12\r\n0xFF0000\r\nc4\r\n",
       {TFont::NameAndSize, BuiltIn, BuiltIn}},
      {"line 3 nine hex digits",
       "Courier New\r\n12\r\n$100000000\r\n",
       {TFont::NameAndSize, BuiltIn, BuiltIn}},
      {"only two lines", SampleLines(2), {TFont::NameAndSize, BuiltIn, BuiltIn}},
      {"ends after line 3", SampleLines(3), {TFont::All, 0, 0}},
      {"ends after line 3 without its end",
       SampleLine(1) + "\r\n12\r\n$FF0000",
       {TFont::All, 0, 0}},
      {"ends after line 10", SampleLines(10), {TFont::All, 7, 0}},
      {"ends after line 19", SampleLines(19), {TFont::All, 16, 0}},
      {"ends after line 20", SampleLines(20), {TFont::All, 17, 0}},
      {"ends after line 25", SampleLines(25), {TFont::All, 17, 5}},
      {"ends after line 35", SampleLines(35), {TFont::All, 17, 15}},
      {"36 lines", sample, {TFont::All, 17, 16}},
      {"36 lines, the last without its end",
       sample.substr(0, sample.size() - 2),
       {TFont::All, 17, 16}},
      // The whole text is line 1.
      {"line feeds alone", lineFeeds, {TFont::Name, BuiltIn, BuiltIn}, lineFeeds.substr(0, 31)},
      {"1A after line 25", SampleLines(25) + "\x1A" + "m26\r\n", {TFont::All, 17, 5}},
      {"1A after line 2",
       SampleLines(2) + "\x1A$FF0000\r\n",
       {TFont::NameAndSize, BuiltIn, BuiltIn}},
      {"1A first", "\x1A" + sample, {TFont::BuiltIn, BuiltIn, BuiltIn}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLanguageHost caseHost;
    TMessages caseMessages = DefaultMessages();
    // Each case has a file name of its own, so no case can pick up what an earlier one wrote.
    const std::string path = dir.File(std::string(c.name) + ".LNG");
    // For `nullopt` nothing is written and the path names no file, while an empty string still
    // creates a file of zero bytes. Both must leave everything built in.
    if (c.file) dir.Write(std::string(c.name) + ".LNG", *c.file);
    LoadLanguageFile(path, caseHost, caseMessages);
    EXPECT_EQ(caseHost.Calls, ExpectedCalls(c.outcome, c.fontName));
    EXPECT_EQ(caseMessages, ExpectedMessages(c.outcome));
  }
}

// A directory counts as no language file: no call reaches the host and the messages stay as they
// were.
TEST_F(LanguageFileTest, DirectoryInPlaceOfTheFile) {
  std::filesystem::create_directory(dir.File("QUIB.LNG"));
  LoadLanguageFile(dir.File("QUIB.LNG"), host, messages);
  EXPECT_THAT(host.Calls, IsEmpty());
  EXPECT_EQ(messages, DefaultMessages());
}

TEST_F(LanguageFileTest, FifoInPlaceOfTheFileIsIgnoredWithoutWaiting) {
  // Opening a FIFO without a writer waits for one unless told not to; the child is killed then.
  const std::string path = dir.File("QUIB.LNG");
  // Fatal on failure, because without the FIFO the path would name nothing, and a missing file
  // gives the same "nothing applied" without testing the FIFO at all.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  // The verdict is formed inside the child and handed back as text, since what the load does there
  // to `host` and `messages` is not seen by the parent process.
  const test::ChildOutcome outcome = test::RunInChild([&] {
    LoadLanguageFile(path, host, messages);
    return host.Calls.empty() && messages == DefaultMessages() ? std::string("nothing applied")
                                                               : std::string("applied");
  });
  // Checked apart from the answer, so that a load that hangs is told from one that applied
  // something.
  EXPECT_TRUE(outcome.finished) << outcome.answer;
  EXPECT_EQ(outcome.answer, "nothing applied");
}

TEST_F(LanguageFileTest, FileLayerFailures) {
  // A read failure keeps what the lines before it applied; the line it cut short is not used.
  const std::string longLine(LanguageReadChunkSize, 'x');
  const std::string file = SampleLines(20) + longLine + "\r\n";
  struct Case {
    const char* name;
    test::TFileOp op;
    int nth;
    std::vector<std::string> calls;
    TMessages messages;
  };
  const std::error_code eio = std::make_error_code(std::errc::io_error);
  const Case cases[] = {
      {"open", test::TFileOp::OpenReadOnly, 1, {}, DefaultMessages()},
      {"size", test::TFileOp::Size, 1, {}, DefaultMessages()},
      {"first read", test::TFileOp::Read, 1, {}, DefaultMessages()},
      {"second read, inside line 21", test::TFileOp::Read, 2, ExpectedCalls({TFont::All, 17, 0}),
       DefaultMessages()},
      {"close", test::TFileOp::Close, 1, ExpectedCalls({TFont::All, 17, 0}),
       [&] {
         // By the time the close fails all lines have been used, so the result is that of a good
         // load: entry 0 holds the long line and the other 15 are empty, because the file ends
         // there.
         TMessages m = ExpectedMessages({TFont::All, 17, 0});
         m[0] = longLine;
         return m;
       }()},
  };
  const std::string path = dir.Write("QUIB.LNG", file);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new layer for each case, so that faults and call counts from one case don't reach the
    // next.
    test::FaultyFileSystem files;
    files.FailNth(c.op, c.nth, eio);
    RecordingLanguageHost caseHost;
    TMessages caseMessages = DefaultMessages();
    LoadLanguageFile(path, caseHost, caseMessages, files);
    EXPECT_EQ(caseHost.Calls, c.calls);
    EXPECT_EQ(caseMessages, c.messages);
  }
}

TEST_F(LanguageFileTest, ReadsInChunksAndNothingAfterTheLastCaption) {
  test::FaultyFileSystem files;
  // The sample lines fit well within the first chunk and three more chunks of filler follow. The
  // log must show a single read, which proves that the load stops at the last caption instead of
  // running to the end of the file.
  Load(SampleLines(AllLines) + std::string(3 * LanguageReadChunkSize, 'j'), files);
  EXPECT_EQ(files.Log, (std::vector<std::string>{"OpenReadOnly(" + dir.File("QUIB.LNG") + ")",
                                                 "Size", "Read(65536)", "Close"}));
  EXPECT_EQ(messages, ExpectedMessages({TFont::All, 17, 16}));
  ASSERT_FALSE(host.Calls.empty());
  // The last call belongs to the highest item and carries the last sample line, so the filler
  // behind it did not become a caption.
  EXPECT_EQ(host.Calls.back(), Caption(MenuItemCount - 1, SampleLine(AllLines)));
}

TEST_F(LanguageFileTest, LaterCaptionsOneALineWithTheBuiltInOnesKept) {
  // Lines 37 on name the later items; a line that is missing or empty leaves the item alone.
  const std::string everyLater = SampleLines(AllLines).substr(SampleLines(36).size());
  std::vector<std::pair<int, std::string>> everyCaption;
  for (int n = ExtraCaptionFirstLine; n <= AllLines; ++n)
    everyCaption.emplace_back(n, SampleLine(n));
  struct Case {
    const char* name;
    std::string tail;                                   // after the 36 lines
    std::vector<std::pair<int, std::string>> captions;  // line, and the caption it sets
  };
  const Case cases[] = {
      {"36 lines", "", {}},
      {"37 lines", "e37\r\n", {{37, "e37"}}},
      {"37 lines, the last without its end", "e37", {{37, "e37"}}},
      {"every later line", everyLater, everyCaption},
      {"a line past the last item", everyLater + "x\r\n", everyCaption},
      {"an empty line keeps its item", "e37\r\n\r\ne39\r\n", {{37, "e37"}, {39, "e39"}}},
      {"CR alone, a number-like caption", "e37\r12pt\r", {{37, "e37"}, {38, "12pt"}}},
      {"1A ends them",
       "e37\r\n\x1A"
       "e38\r\n",
       {{37, "e37"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLanguageHost caseHost;
    TMessages caseMessages = DefaultMessages();
    LoadLanguageBytes(SampleLines(36) + c.tail, caseHost, caseMessages);
    std::vector<std::string> expected = ExpectedCalls({TFont::All, 17, 16});
    for (const auto& [line, text] : c.captions) {
      expected.push_back(Caption(BaseMenuItemCount + line - ExtraCaptionFirstLine, text));
    }
    EXPECT_EQ(caseHost.Calls, expected);
    EXPECT_EQ(caseMessages, ExpectedMessages({TFont::All, 17, 16}));
  }
}

// The result is the index of the path that was used, 0 for the user's file and 1 for the one
// beside the executable, or `nullopt` when none opens.
TEST(LoadFirstLanguageFileTest, TheFirstThatOpensWinsAlone) {
  test::TempDir dir;
  const std::string user = dir.File("user/QUIB.LNG");
  const std::string beside = dir.File("QUIB.LNG");
  // Made up front because `create_directory` in the loop creates just the last part of its path
  // and needs the parent to exist.
  std::filesystem::create_directory(dir.File("user"));
  dir.Write("QUIB.LNG", SampleLines(5));
  struct Case {
    const char* name;
    std::optional<std::string> userFile;  // nullopt: none; "/": a directory in its place
    std::optional<std::size_t> loaded;
    std::string firstCaption;  // what the winner sets for File
  };
  const Case cases[] = {
      {"no user file", std::nullopt, 1, "c4"},
      {"a user file", "Arial\r\n12\r\n0\r\nDatei\r\n", 0, "Datei"},
      // It exists: the one beside the executable is not read even for what it lacks.
      {"an empty user file", "", 0, ""},
      {"a directory in its place", "/", 1, "c4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, whether file or directory, and does nothing if there is
    // neither. A leftover would otherwise decide the "no user file" case.
    std::filesystem::remove_all(user);
    // Comparing an empty optional with a string yields false, so `nullopt` passes both branches
    // and leaves the path free.
    if (c.userFile == "/") {
      std::filesystem::create_directory(user);
    } else if (c.userFile) {
      dir.Write("user/QUIB.LNG", *c.userFile);
    }
    RecordingLanguageHost host;
    TMessages messages = DefaultMessages();
    EXPECT_EQ(LoadFirstLanguageFile({user, beside}, host, messages), c.loaded);
    const std::string fileCaption = Caption(0, c.firstCaption);
    // An empty user file still wins, with index 0, but has no line to apply, so the host must see
    // no call, and above all none from the file beside the executable.
    if (c.userFile == "") {
      EXPECT_THAT(host.Calls, IsEmpty());
    } else {
      EXPECT_THAT(host.Calls, ::testing::Contains(fileCaption));
    }
  }
  RecordingLanguageHost host;
  TMessages messages = DefaultMessages();
  // Neither an empty path nor an absent file opens, so there is no winner.
  EXPECT_EQ(LoadFirstLanguageFile({"", dir.File("absent")}, host, messages), std::nullopt);
  // The empty path is passed over but keeps its place in the count: the result is 1, not 0.
  EXPECT_EQ(LoadFirstLanguageFile({"", beside}, host, messages), std::optional<std::size_t>(1));
}

TEST(UserConfigDirectoryTest, XdgConfigHomeThenHome) {
  // Only absolute paths count, for both values. A relative first value falls back to the home
  // directory, and a relative home with no first value leaves no directory at all.
  const struct {
    const char* xdg;
    const char* home;
    const char* directory;
  } cases[] = {
      {"/x/config", "/home/u", "/x/config/quib"},
      {"", "/home/u", "/home/u/.config/quib"},
      {"relative/config", "/home/u", "/home/u/.config/quib"},  // invalid: ignored
      {"/x/config", "", "/x/config/quib"},
      {"", "", ""},
      {"", "home/u", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg) + "|" + c.home);
    EXPECT_EQ(UserConfigDirectory(c.xdg, c.home), c.directory);
    // With no directory the file path must be empty too. Appending the name regardless would give
    // "/QUIB.LNG", a file in the root directory, whereas `LoadFirstLanguageFile` passes over an
    // empty path.
    EXPECT_EQ(UserLanguageFilePath(c.xdg, c.home),
              *c.directory == '\0' ? std::string() : std::string(c.directory) + "/QUIB.LNG");
  }
}

// Writes the built-in texts out as a file and loads them back. The 3 font lines, 17 captions and
// 16 messages make 36 lines, so the later captions get no call.
TEST_F(LanguageFileTest, DefaultsFileLeavesEverythingAsBuiltIn) {
  // `$80000008` is 2147483656, above the signed 32-bit range; the same bits read as signed give
  // 2147483656 - 4294967296 = -2147483640.
  std::string file = "Courier\r\n12\r\n$80000008\r\n";
  for (int item = 0; item < BaseMenuItemCount; ++item) {
    file += std::string(DefaultMenuCaption(static_cast<TMenuItem>(item))) + "\r\n";
  }
  const TMessages defaults = DefaultMessages();
  for (const std::string& message : defaults) file += message + "\r\n";
  Load(file);

  std::vector<std::string> expected = {"FontName(Courier)", "FontSize(12)",
                                       "FontColor(-2147483640)"};
  for (int item = 0; item < BaseMenuItemCount; ++item) {
    expected.push_back(Caption(item, DefaultMenuCaption(static_cast<TMenuItem>(item))));
  }
  // The messages equal the defaults even before the load, so it is these calls that show the file
  // was really applied.
  EXPECT_EQ(host.Calls, expected);
  EXPECT_EQ(messages, defaults);
}

TEST_F(LanguageFileTest, FontLines) {
  struct Case {
    const char* name;
    std::string head;  // lines 1 to 3
    std::vector<std::string> fontCalls;
  };
  // 26 capitals and 14 small letters. Cut to 31 bytes the name ends in "abcde", and the
  // 31-character case beside it shows that a name of just that length is kept whole.
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  // An empty name makes no `FontName` call, yet the load goes on to the size. Numbers may have
  // leading blanks, a sign or a `$` for hex, so `$0C` is 12 and `$FFFFFFFF` wraps to -1. The size
  // is not checked for range: -5 reaches the host.
  const Case cases[] = {
      {"40-character name",
       forty + "\r\n12\r\n0\r\n",
       {"FontName(" + forty.substr(0, 31) + ")", "FontSize(12)", "FontColor(0)"}},
      {"31-character name",
       forty.substr(0, 31) + "\r\n12\r\n0\r\n",
       {"FontName(" + forty.substr(0, 31) + ")", "FontSize(12)", "FontColor(0)"}},
      {"empty name", "\r\n12\r\n$0000FF\r\n", {"FontSize(12)", "FontColor(255)"}},
      {"blanks kept in the name",
       "  Courier \r\n12\r\n0\r\n",
       {"FontName(  Courier )", "FontSize(12)", "FontColor(0)"}},
      {"byte-order mark kept",
       "\xEF\xBB\xBF"
       "Arial\r\n12\r\n0\r\n",
       {"FontName(\xEF\xBB\xBF"
        "Arial)",
        "FontSize(12)", "FontColor(0)"}},
      {"number forms",
       "Arial\r\n   +12\r\n$80000008\r\n",
       {"FontName(Arial)", "FontSize(12)", "FontColor(-2147483640)"}},
      {"hex size, negative colour",
       "Arial\r\n$0C\r\n-1\r\n",
       {"FontName(Arial)", "FontSize(12)", "FontColor(-1)"}},
      {"sizes passed on as read",
       "Arial\r\n-5\r\n$FFFFFFFF\r\n",
       {"FontName(Arial)", "FontSize(-5)", "FontColor(-1)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLanguageHost caseHost;
    TMessages caseMessages = DefaultMessages();
    // The head replaces the sample's first three lines; the rest of the sample follows, so that
    // the load runs through to its end.
    LoadLanguageBytes(c.head + SampleLines(36).substr(SampleLines(3).size()), caseHost,
                      caseMessages);
    // Fatal, because the iterator range below would run past the end of a shorter vector.
    ASSERT_GE(caseHost.Calls.size(), c.fontCalls.size());
    EXPECT_EQ(std::vector<std::string>(
                  caseHost.Calls.begin(),
                  caseHost.Calls.begin() + static_cast<std::ptrdiff_t>(c.fontCalls.size())),
              c.fontCalls);
    // Exactly the 17 base captions follow the font calls. For the empty name that makes 2 + 17 =
    // 19 calls, so a skipped name is not recorded in some other form.
    EXPECT_EQ(caseHost.Calls.size(), c.fontCalls.size() + BaseMenuItemCount);
  }
}

TEST_F(LanguageFileTest, TextLinesAreTakenWhole) {
  std::string file = SampleLines(3) + "  File  \r\n" + std::string("Op\0en", 5) + "\r\n" +
                     "\r\n" +        // an empty caption
                     "Qu\nit\r\n" +  // an LF alone is text
                     "\r\r\n" +      // CR, then CR LF: two empty lines
                     "\n\r\n" +      // an LF behind a CR LF is text
                     "\xA5\xFF\t\r\n";
  file += SampleLines(36).substr(SampleLines(11).size());
  Load(file);
  // Three font calls and the ten captions compared next; fatal so that the range stays inside the
  // vector.
  ASSERT_GE(host.Calls.size(), 13u);
  EXPECT_THAT(
      std::vector<std::string>(host.Calls.begin() + 3, host.Calls.begin() + 13),
      ElementsAre(Caption(0, "  File  "), Caption(1, std::string("Op\0en", 5)), Caption(2, ""),
                  Caption(3, "Qu\nit"), Caption(4, ""), Caption(5, ""), Caption(6, "\n"),
                  Caption(7, "\xA5\xFF\t"), Caption(8, "c12"), Caption(9, "c13")));
  EXPECT_EQ(messages, ExpectedMessages({TFont::All, 17, 16}));
}

TEST_F(LanguageFileTest, LongLinesAreTakenWholeAndTheNextLineFollows) {
  // 1 MiB on line 1, then 1 MiB with a NUL now and then on line 21, each across many chunks:
  // the font name takes its first 31 bytes, the message all of it.
  std::string hugeName(1 << 20, 'N');
  // A different first byte shows that the name is cut from the start of the line, not taken from a
  // later chunk.
  hugeName[0] = 'F';
  std::string hugeMessage(1 << 20, 'M');
  for (std::size_t i = 0; i < hugeMessage.size(); i += 1000) hugeMessage[i] = '\0';
  // Marks the very end of the message, so a lost or doubled last piece shows.
  hugeMessage.back() = 'E';
  // Drops the sample's first line with its CR LF, since the huge name stands in its place.
  std::string file = hugeName + "\r\n" + SampleLines(20).substr(SampleLine(1).size() + 2) +
                     hugeMessage + "\r\n" + SampleLines(36).substr(SampleLines(21).size());
  Load(file);
  EXPECT_EQ(host.Calls, [] {
    auto calls = ExpectedCalls({TFont::All, 17, 0});
    calls[0] = "FontName(F" + std::string(30, 'N') + ")";
    return calls;
  }());
  TMessages expected = ExpectedMessages({TFont::All, 17, 16});
  expected[0] = hugeMessage;
  EXPECT_EQ(messages, expected);
}

TEST_F(LanguageFileTest, OneMegabyteOnOneLine) {
  Load(std::string(1 << 20, 'a'));
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"FontName(" + std::string(31, 'a') + ")"}));
  EXPECT_EQ(messages, DefaultMessages());
}

// NUL is text like other bytes and neither ends the line nor the name: the host gets a name of 31
// NULs.
TEST_F(LanguageFileTest, NulBytesOnly) {
  Load(std::string(100, '\0'));
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"FontName(" + std::string(31, '\0') + ")"}));
  EXPECT_EQ(messages, DefaultMessages());
}

TEST_F(LanguageFileTest, LineEndAcrossTheChunkBoundary) {
  // The CR is the first chunk's last byte and its LF the second chunk's first.
  const std::string head = SampleLines(20);
  // Head, line and CR together fill the chunk exactly, hence the 1 taken off. If the LF were not
  // matched with the CR before it, message 1 would read "\nm22" instead of m22.
  const std::string line21(LanguageReadChunkSize - head.size() - 1, 'q');
  Load(head + line21 + "\r\n" + SampleLines(36).substr(SampleLines(21).size()));
  TMessages expected = ExpectedMessages({TFont::All, 17, 16});
  expected[0] = line21;
  EXPECT_EQ(messages, expected);
}

TEST(LoadLanguageBytesTest, SameLinesForEveryChunkSize) {
  // Mixes CR LF, CR alone, several CRs in a row and LFs that are text. Up to the 1A byte it makes
  // 32 lines: 3 for the font, 17 captions and 12 messages. "tail" lies behind the end mark.
  std::string bytes = "Font\r\n 7\r\n$7\r\n\n\r\r\n\r\nx\ny\r\r\r\n\r";
  bytes += std::string(70, 'z') + "\r\n" + std::string("\0\0\r\n", 4) + SampleLines(20) + "\x1A" +
           "tail";
  RecordingLanguageHost reference;
  TMessages referenceMessages = DefaultMessages();
  LoadLanguageBytes(bytes, reference, referenceMessages);
  // Makes sure the reference load got past the font lines; two loads that both stopped early would
  // agree without comparing any text.
  ASSERT_EQ(reference.Calls.size(), 3u + BaseMenuItemCount);
  // Chunks of 1 split each CR LF pair, the other small sizes split at varying places, and 64 is
  // shorter than the run of 70 z's. A size of 0 must give the same lines too.
  for (std::size_t chunk : {0u, 1u, 2u, 3u, 5u, 64u}) {
    RecordingLanguageHost host;
    TMessages messages = DefaultMessages();
    LoadLanguageBytes(bytes, host, messages, chunk);
    EXPECT_EQ(host.Calls, reference.Calls) << chunk;
    EXPECT_EQ(messages, referenceMessages) << chunk;
  }
}

TEST(LanguageFilePathTest, DirectoryOfTheExecutable) {
  // What stands up to the last slash is kept, slash included, and the file name is put behind it.
  // With no slash the bare name remains, which is relative to the current directory.
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/local/bin/quib", "/usr/local/bin/QUIB.LNG"},
      {"/quib", "/QUIB.LNG"},
      {"build/app/quib", "build/app/QUIB.LNG"},
      {"/opt/quib/", "/opt/quib/QUIB.LNG"},
      {"quib", "QUIB.LNG"},
      {"", "QUIB.LNG"},
      {"C:\\Tools\\quib.exe", "QUIB.LNG"},  // no separator on this system
      {"/opt/a:b\\c/quib", "/opt/a:b\\c/QUIB.LNG"},
  };
  for (const auto& [executable, expected] : cases) {
    EXPECT_EQ(LanguageFilePath(executable), expected) << executable;
  }
}

TEST(RunningExecutablePathTest, IsThisTestProgram) {
  const std::string path = RunningExecutablePath();
  // On Linux this link leads to the program of the process that reads it.
  EXPECT_EQ(path, std::filesystem::read_symlink("/proc/self/exe").string());
  // Ties the test to the name of its executable; building it under another name makes this fail.
  EXPECT_EQ(std::filesystem::path(path).filename(), "language_file_test");
}

TEST(DefaultMenuCaptionTest, EveryItem) {
  std::vector<std::string> captions;
  captions.reserve(MenuItemCount);
  for (int item = 0; item < MenuItemCount; ++item) {
    captions.push_back(DefaultMenuCaption(static_cast<TMenuItem>(item)));
  }
  // The list follows the numeric order of `TMenuItem`: items 0 to 16 are the base captions, ending
  // with "About", and those from "Open Recent" on are the later ones. A new item needs its caption
  // at the matching place. "Help" stands twice because items 14 and 15 share the text.
  EXPECT_THAT(
      captions,
      ElementsAre("File", "Open", "Save Buffer", "Quit", "Edit", "Jump", "Search(Hex)",
                  "Search(String)", "Search Next", "Abort Search", "Edit(Hex)", "Edit(String)",
                  "View", "Font", "Help", "Help", "About", "Open Recent", "Clear", "Undo", "Redo",
                  "Copy as C Array", "Select All", "Go to Offset", "Search Previous", "Inspector",
                  "Map", "Bookmarks", "Set Bookmark", "Next Bookmark", "Previous Bookmark",
                  "Checksum", "Pending Edits", "Export Edits", "Apply Patch", "Statistics",
                  "New Window", "Compare With...", "Window", "Next Difference",
                  "Previous Difference", "Find All", "Search(Number)", "Replace"));
  // Values just outside the range, on either side, give an empty string and not a null pointer,
  // which `EXPECT_STREQ` tells apart.
  EXPECT_STREQ(DefaultMenuCaption(static_cast<TMenuItem>(MenuItemCount)), "");
  EXPECT_STREQ(DefaultMenuCaption(static_cast<TMenuItem>(-1)), "");
}

}  // namespace
}  // namespace quib
