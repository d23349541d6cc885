// Tests for core/edit/patch_script and the commands over it: the script's reader (bad lines,
// odd digits, runs past the end or over each other), the net change of an edit history, Export
// Edits read back by Apply Patch, Apply Patch's check of every old byte before anything
// changes, and the Pending Edits list.
#include "core/edit/patch_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/command/commands.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::ReadAll;
using test::TempDir;

// Reads a script from memory. The name \"p.txt\" is what the reader puts in front of its refusals
// and into the origin of the runs.
TPatchScript Read(const std::string& text) {
  std::istringstream in(text);
  return ReadPatchScript(in, "p.txt");
}

TEST(PatchScriptTest, ReadsLinesAndRefusesTheBadOnes) {
  struct TCase {
    const char* name;
    const char* text;
    const char* refusal;  // nullptr: read
  };
  const TCase cases[] = {
      {"both forms, comments, blank lines", "# made by hand\n\n0x10 0102 0304\n32 ff # new\n",
       nullptr},
      {"one column", "0x10\n", "p.txt:1: give OFFSET HEX or OFFSET OLD NEW"},
      {"four columns", "1 00 01 02\n", "p.txt:1: give OFFSET HEX or OFFSET OLD NEW"},
      {"odd digits", "\n1 123\n", "p.txt:2: HEX: an odd number of hex digits"},
      {"no hex digit", "1 0g\n", "p.txt:1: HEX: 'g' is no hex digit"},
      {"old is shorter", "1 00 0102\n", "p.txt:1: OLD and NEW differ in length"},
      {"signed offset", "-1 00\n", "p.txt:1: OFFSET is no offset: '-1'"},
      {"offset beyond 63 bits", "0x8000000000000000 00\n",
       "p.txt:1: OFFSET is no offset: '0x8000000000000000'"},
      {"only comments", "# nothing\n", "p.txt: no changes"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPatchScript script = Read(c.text);
    if (c.refusal == nullptr) {
      ASSERT_FALSE(script.Refusal.has_value()) << script.Refusal->Text;
    } else {
      ASSERT_TRUE(script.Refusal.has_value());
      EXPECT_EQ(script.Refusal->Text, c.refusal);
      // A refused script hands out no runs, so a caller cannot apply a part of it by mistake.
      EXPECT_TRUE(script.Runs.empty());
    }
  }
  const TPatchScript both = Read(cases[0].text);
  ASSERT_EQ(both.Runs.size(), 2U);
  EXPECT_EQ(both.Runs[0].Offset, 16);
  EXPECT_EQ(both.Runs[0].Old, (Bytes{1, 2}));
  EXPECT_EQ(both.Runs[0].New, (Bytes{3, 4}));
  EXPECT_EQ(both.Runs[0].Origin, "p.txt:3");
  EXPECT_EQ(both.Runs[1].Offset, 32);
  EXPECT_TRUE(both.Runs[1].Old.empty());
  EXPECT_EQ(both.Runs[1].New, (Bytes{0xFF}));
}

// The file has 100 bytes. Two bytes at 98 end exactly at its end and are allowed, two bytes at 99
// would need a byte 100. For the offset 0x7fffffffffffffff, adding the length would overflow 64
// bits, so the row also asks for a check that survives such an offset.
TEST(PatchScriptTest, RunsPastTheEndOrOverAnotherAreRefused) {
  struct TCase {
    const char* name;
    const char* text;
    const char* refusal;
  };
  const TCase cases[] = {
      {"in the file, out of order", "8 0102\n0 01\n", nullptr},
      {"to the last byte", "98 0102\n", nullptr},
      {"one byte past the end", "99 0102\n",
       "p.txt: 00000063 (2 bytes) reaches past the end (100 bytes)"},
      {"at the end", "100 01\n", "p.txt: 00000064 (1 byte) reaches past the end (100 bytes)"},
      {"far past the end", "0x7fffffffffffffff 01\n",
       "p.txt: 7FFFFFFFFFFFFFFF (1 byte) reaches past the end (100 bytes)"},
      {"over the run before", "4 010203\n6 01\n", "p.txt:2: overlaps p.txt:1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The script is not const because the check puts its runs in order of their offsets.
    TPatchScript script = Read(c.text);
    ASSERT_FALSE(script.Refusal.has_value());
    const std::optional<TScriptRefusal> refusal = CheckPatchRuns(script.Runs, "p.txt", 100);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(refusal.has_value()) << refusal->Text;
      // The first row gives offset 8 before offset 0 and passes here only once the runs are
      // sorted. The + 1 lets a script with a single run pass, where front and back are the same.
      EXPECT_LT(script.Runs.front().Offset, script.Runs.back().Offset + 1);
    } else {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->Text, c.refusal);
    }
  }
}

// The members are declared in the order in which they depend on each other: the viewer is given
// the host and the messages, the runner's callbacks reach for the search engine, and the commands
// take nearly everything above them. Keep that order when adding a member, since it is also the
// order of construction.
class PatchCommandsTest : public testing::Test {
 public:
  PatchCommandsTest() {
    InitMessages(messages_);
    viewer_.InitViewerState();
  }
  // Opens `bytes` as `name` with a view of ten lines at `top`.
  void Open(const Bytes& bytes, std::int32_t top = 0, const std::string& name = "data.bin") {
    // The path is kept so that a test can compare the file on the disk with what the viewer shows.
    path_ = dir_.Write(name, bytes);
    viewer_.OpenDataFile(path_);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(viewer_.State().FileIsOpen);
    viewer_.SetViewSize(160);
    viewer_.MoveViewTo(top);
    editor_.ViewChanged();
    // Opening and moving may leave calls and notices behind. They are dropped so that a test sees
    // what its own commands caused.
    host_.Calls.clear();
    host_.Notices.clear();
  }
  // The index counts from the start of the page in view, not of the file: with the view at 4096,
  // index 3 is offset 4099. The assertion asks for the full count, so the bytes must fit on the
  // page.
  void Store(std::int32_t index, const Bytes& bytes) {
    ASSERT_EQ(editor_.StoreRecorded(TEditKind::Paste, index, bytes.data(),
                                    static_cast<std::int32_t>(bytes.size())),
              static_cast<std::int32_t>(bytes.size()));
  }
  // The file's bytes as the page window shows them.
  Bytes Shown() {
    // Takes the whole file into one buffer, pending edits included, which is how it differs from
    // reading the file from the disk.
    Bytes bytes(static_cast<std::size_t>(viewer_.State().FileLength));
    viewer_.ReadBytes(0, ClampToInt32(viewer_.State().FileLength), bytes.data());
    return bytes;
  }

  TempDir dir_;
  std::string path_;
  TMessages messages_;
  TMenuCaptions captions_;
  test::RecordingViewerHost host_;
  TViewer viewer_{host_, messages_};
  TSearchEngine search_;
  // The runner asks the first callback whether a search is running and stops it through the
  // second, which sets SearchAborted. The third does nothing with the exception it is given.
  TCommandRunner runner_{[this] { return search_.IsRunning(); },
                         [this] { search_.SearchAborted = true; }, [](const std::exception&) {}};
  TCommands commands_{viewer_, host_, search_, host_, runner_, captions_};
  TByteEditor editor_{viewer_};
};

// Drops the separator between the two hex pairs, because a blank would split them into two columns
// of the script: the bytes 0 and 7 become \"0007\" instead of \"00 07\".
std::string Tight(std::uint8_t a, std::uint8_t b) {
  const std::uint8_t bytes[] = {a, b};
  std::string hex = BytesToHex(bytes, 2);
  hex.erase(2, 1);
  return hex;
}

// The byte at i is i * 7, cut to eight bits: 70 at offset 10, and 3 at offset 37, where 259 wraps
// round. Neighbours differ, so bytes read from a place next to the right one are noticed.
Bytes Identity(std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

// Steps that overlap melt into one run from 10 to 14, whose old bytes are those of the file and
// not the A3 and A4 stored in between. A byte put back to its old value drops out, and an
// unchanged byte at the edge is cut off, so the last step starts at 31.
TEST_F(PatchCommandsTest, TheNetChangeOfTheHistory) {
  Open(Identity(64));
  const Bytes original = Identity(64);
  Store(10, {0xA1, 0xA2, 0xA3, 0xA4});  // 10-13
  Store(12, {0xB1, 0xB2, 0xB3});        // over its end: 12-14
  Store(20, {0xC1});
  Store(20, {original[20]});        // back to what the file held: no change left
  Store(30, {original[30], 0xD1});  // the first byte unchanged
  const std::vector<TPatchRun> runs = NetChanges(editor_.History());
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].Offset, 10);
  EXPECT_EQ(runs[0].Old, Bytes(original.begin() + 10, original.begin() + 15));
  EXPECT_EQ(runs[0].New, (Bytes{0xA1, 0xA2, 0xB1, 0xB2, 0xB3}));
  EXPECT_EQ(runs[1].Offset, 31);
  EXPECT_EQ(runs[1].Old, (Bytes{original[31]}));
  EXPECT_EQ(runs[1].New, (Bytes{0xD1}));
  // An undone step is not part of it.
  ASSERT_EQ(editor_.Undo(), THistoryResult::Done);
  // Undo takes back the latest step, the one at 30, and leaves the run at 10.
  EXPECT_EQ(NetChanges(editor_.History()).size(), 1U);
}

// Two full pages of changes touch each other and would make a single run of 8192 bytes. It is cut
// at MaxPatchRunBytes, so the second part starts at 4096, and the written script must come back
// from the reader as the same two runs.
TEST_F(PatchCommandsTest, ALongRunIsCutIntoLinesTheReaderTakes) {
  Open(Bytes(std::size_t{3} * 4096, 0));
  Bytes ones(4096, 1);
  Store(0, ones);
  viewer_.WritePage();
  viewer_.MoveViewTo(4096);
  Store(0, ones);
  const std::vector<TPatchRun> runs = NetChanges(editor_.History());
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].New.size(), MaxPatchRunBytes);
  EXPECT_EQ(runs[1].Offset, 4096);
  std::istringstream in(WritePatchScript(runs, "heading"));
  const TPatchScript back = ReadPatchScript(in, "x");
  ASSERT_FALSE(back.Refusal.has_value()) << back.Refusal->Text;
  EXPECT_EQ(back.Runs.size(), 2U);
}

TEST_F(PatchCommandsTest, ExportedEditsApplyToTheFileAsItWas) {
  // Three full pages and a rest of 100 bytes. The second edit goes to index 90 of the page at
  // 8192, close to the end of the file.
  const Bytes original = Identity(3 * 4096 + 100);
  Open(original);
  Store(5, {1, 2, 3});
  viewer_.WritePage();  // a step on the disk already, one in the page
  viewer_.MoveViewTo(TFileOffset{2} * 4096);
  editor_.ViewChanged();
  Store(90, {9, 9});
  // Taken before the other file is opened, as it is what the patched copy is measured against.
  const Bytes edited = Shown();
  const std::string script = dir_.File("edits.txt");
  ASSERT_TRUE(commands_.ExportEdits(editor_, script));

  // The file as it was, in a copy: the script makes it what the session made it.
  viewer_.WritePage();
  Open(original, 0, "copy.bin");
  ASSERT_TRUE(commands_.ApplyPatch(editor_, script));
  EXPECT_EQ(Shown(), edited);
  EXPECT_EQ(host_.Notices,
            (std::vector<std::string>{"2" + std::string(FixedText(TFixedText::ftPatchApplied))}));
  // The first page went to the disk after the usual question, the last is pending.
  EXPECT_EQ(host_.Questions().size(), 1U);
  EXPECT_TRUE(viewer_.State().Modified);
  // Each run is a step that Undo takes back.
  ASSERT_EQ(editor_.History().UndoStep()->Kind, TEditKind::Patch);
}

// Offset 0 holds 00 on the disk and EE in the page, so the second line fails only because the
// check looks at pending edits. It is also the mismatch with the lowest offset; the one at 0x20 is
// not reported. The matching run at 0x1000 must not be applied either.
TEST_F(PatchCommandsTest, AMismatchNamesTheFirstRunAndChangesNothing) {
  const Bytes original = Identity(5000);
  Open(original);
  Store(0, {0xEE});  // a pending edit the check sees
  const std::string script = dir_.Write("p.txt", "0x1000 " + Tight(original[4096], original[4097]) +
                                                     " 0000\n" +           // matches
                                                     "0x0 00 01\n" +       // the page holds EE
                                                     "0x20 0000 0101\n");  // differs too
  const Bytes before = Shown();
  EXPECT_FALSE(commands_.ApplyPatch(editor_, script));
  EXPECT_EQ(host_.Notices,
            (std::vector<std::string>{"00000000 (1 byte), p.txt:2, holds EE" +
                                      std::string(FixedText(TFixedText::ftPatchMismatch))}));
  EXPECT_EQ(Shown(), before);
  // The disk is compared as well: the pending EE has not been saved along the way.
  EXPECT_EQ(ReadAll(path_), original);
  EXPECT_TRUE(host_.Questions().empty());
  EXPECT_EQ(viewer_.State().TopOffset, 0);
}

TEST_F(PatchCommandsTest, RefusedScriptsAndFiles) {
  Open(Identity(100));
  const struct {
    const char* name;
    std::string script;
    std::string notice;
  } cases[] = {
      {"past the end", "98 000102\n", "p.txt: 00000062 (3 bytes) reaches past the end (100 bytes)"},
      {"a bad line", "5\n", "p.txt:1: give OFFSET HEX or OFFSET OLD NEW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one host, so the notice of the row before has to go.
    host_.Notices.clear();
    EXPECT_FALSE(commands_.ApplyPatch(editor_, dir_.Write("p.txt", c.script)));
    EXPECT_EQ(host_.Notices, std::vector<std::string>{c.notice});
    EXPECT_FALSE(viewer_.State().Modified);
  }
}

// The runs lie on the first and the third page. The prepared answer No is given when the patch
// leaves the first page, and that page's edits are dropped.
TEST_F(PatchCommandsTest, AnAnswerNoThatDropsThePatchsPageStopsIt) {
  const Bytes original = Identity(std::size_t{3} * 4096);
  Open(original);
  const std::string script = dir_.Write("p.txt", "0 0102\n0x2000 0304\n");
  host_.YesNoAnswers = {false};
  // The result is true although the patch stopped halfway: unlike a refused script or a mismatch,
  // it had passed its checks and begun. The notice is what tells of the stop.
  EXPECT_TRUE(commands_.ApplyPatch(editor_, script));
  EXPECT_EQ(host_.Notices, std::vector<std::string>{FixedText(TFixedText::ftPatchStopped)});
  EXPECT_EQ(Shown(), original);
  EXPECT_EQ(ReadAll(path_), original);
}

// The view starts at 4096, so the edits are listed at 4099 and 4107. The second was stored at
// 4106, but its first byte equals the old one and is left out. Once the page is written, it no
// longer differs from the file and the list is empty.
TEST_F(PatchCommandsTest, PendingEditsAreTheRunsThatDiffer) {
  Open(Identity(std::size_t{4096} * 2), 4096);
  Store(3, {0xAA, 0xBB});
  Store(10, {Identity(std::size_t{4096} * 2)[4096 + 10], 0xCC});  // its first byte as it was
  const std::vector<TCommands::TPendingEdit> edits = commands_.PendingEdits();
  ASSERT_EQ(edits.size(), 2U);
  EXPECT_EQ(edits[0].Offset, 4096 + 3);
  EXPECT_EQ(edits[0].New, (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(edits[0].Old, (Bytes{Identity(8192)[4099], Identity(8192)[4100]}));
  EXPECT_EQ(edits[1].Offset, 4096 + 11);
  EXPECT_EQ(edits[1].New, (Bytes{0xCC}));
  viewer_.WritePage();
  EXPECT_TRUE(commands_.PendingEdits().empty());
}

}  // namespace
}  // namespace quib
