// The fault sweep: one scripted session through the window runs once for every I/O call it
// makes, that call failing, with each kind of failure; every open for writing, write, sync and
// close of a write-back among them. Whatever fails, the program reports it or goes on, and the
// file holds its own bytes except some of the typed ones, at their offsets, at its own length;
// once the program has shut down, every byte changed was written by a write-back that synced.
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/text/conversions.h"
#include "tests/app/form_fixture.h"
#include "tests/support/faulty_file_system.h"

namespace quib::test {
namespace {

constexpr std::int32_t FileLength = 200000;
constexpr std::int32_t MatchOffset = 150000;

struct TFault {
  TFileOp op;
  int nth;  // the nth call of op
  std::error_code code;
  std::optional<std::size_t> done;  // a short transfer: bytes let through first
  std::string what;
};

class FaultSweepTest : public FormTest {
 protected:
  [[nodiscard]] std::vector<std::uint8_t> Original() const {
    std::vector<std::uint8_t> bytes = Counting(FileLength);
    bytes[MatchOffset] = 0xCA;
    bytes[MatchOffset + 1] = 0xFE;
    return bytes;
  }

  // Open; an edit in the first page; a page down answered Yes; an edit in the second page;
  // Save Buffer; a search that finds its match; Quit, answered Yes should it ask.
  void RunSession(FaultyFileSystem& layer, const std::string& path) {
    dialogs = TScriptedDialogs();
    dialogs.TextAnswers = {Accept("AA"), Accept("BB"), Accept("CA FE")};
    dialogs.YesNoAnswers = std::deque<bool>(8, true);
    files = &layer;
    Start(path);
    if (DumpLines().size() > 1) ClickAt(0, 10);
    form->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    if (DumpLines().size() > 1) ClickAt(1, 13);
    Key(Qt::Key_S, Qt::ControlModifier);
    Key(Qt::Key_F1);
    Key(Qt::Key_Q, Qt::ControlModifier);
  }

  // The bytes each offset may hold now: its own, or one the user typed there.
  [[nodiscard]] std::map<TFileOffset, std::set<std::uint8_t>> Typed() const {
    std::map<TFileOffset, std::set<std::uint8_t>> typed;
    // The answers are taken in order, and every Edit(Hex) dialog is answered with the next one.
    std::size_t answer = 0;
    const std::uint8_t values[] = {0xAA, 0xBB};
    for (const TAskTextCall& call : dialogs.TextCalls) {
      const std::size_t taken = answer++;
      if (call.Caption != "Edit(Hex)" || taken >= 2) continue;
      typed[HexToOffset(call.Prompt)].insert(values[taken]);
    }
    return typed;
  }

  void Finish() {
    form.reset();
    files = nullptr;
  }
};

// The offsets written by write-backs that went through to their close for writing, given the
// session's calls and the index of the one that failed (none: -1): the bytes the program may
// have taken as on the disk.
std::set<std::int64_t> SyncedOffsets(const std::vector<std::string>& calls, std::ptrdiff_t failed) {
  std::set<std::int64_t> synced;
  std::vector<std::int64_t> written;
  std::int64_t position = 0;
  bool whole = false;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = calls[i];
    const bool fails = static_cast<std::ptrdiff_t>(i) == failed;
    const auto argument = [&] { return std::stoll(call.substr(call.find('(') + 1)); };
    if (call == "OpenForWriting") {
      written.clear();
      whole = !fails;
    } else if (call.rfind("Seek(", 0) == 0) {
      position = argument();
    } else if (call.rfind("Write(", 0) == 0) {
      for (std::int64_t n = argument(); n > 0; --n) written.push_back(position++);
      whole = whole && !fails;
    } else if (call == "Sync") {
      whole = whole && !fails;
    } else if (call == "CloseForWriting") {
      if (whole && !fails) synced.insert(written.begin(), written.end());
      whole = false;
    }
  }
  return synced;
}

// The index in `calls` of the `nth` call of `op`, or -1.
std::ptrdiff_t IndexOfCall(const std::vector<std::string>& calls, TFileOp op, int nth) {
  const std::string name = FileOpName(op);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].substr(0, calls[i].find('(')) == name && --nth == 0) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

TEST_F(FaultSweepTest, EveryFailingCallLeavesOnlyTypedBytesChanged) {
  const std::vector<std::uint8_t> original = Original();

  // The session without faults: the calls it makes, and what it leaves.
  std::vector<std::string> calls;
  {
    const std::string path = dir.Write("clean.bin", original);
    FaultyFileSystem layer;
    RunSession(layer, path);
    calls = layer.Log;
    EXPECT_TRUE(dialogs.Errors.empty());
    EXPECT_TRUE(form->IsShutDown());
    std::vector<std::uint8_t> expected = original;
    for (const auto& [offset, values] : Typed()) {
      expected[static_cast<std::size_t>(offset)] = *values.begin();
    }
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(Typed().size(), 2u);
    Finish();
  }
  ASSERT_GT(calls.size(), 20u);
  // Two write-backs, the page moved away from and Save Buffer: each opens the file for writing,
  // syncs and closes it for writing, and each of those calls fails in turn below.
  for (const char* op : {"OpenForWriting", "Sync", "CloseForWriting"}) {
    EXPECT_EQ(std::count(calls.begin(), calls.end(), op), 2) << op;
  }

  std::map<std::string, TFileOp> opNamed;
  for (int op = 0; op < FileOpCount; ++op) {
    opNamed[FileOpName(static_cast<TFileOp>(op))] = static_cast<TFileOp>(op);
  }
  std::vector<TFault> faults;
  std::map<TFileOp, int> seen;
  for (const std::string& call : calls) {
    const std::string name = call.substr(0, call.find('('));
    ASSERT_TRUE(opNamed.count(name)) << call;
    const TFileOp op = opNamed[name];
    const int nth = ++seen[op];
    faults.push_back({op, nth, std::error_code(EIO, std::system_category()), {}, call + " EIO"});
    faults.push_back(
        {op, nth, std::error_code(ENOSPC, std::system_category()), {}, call + " ENOSPC"});
    // Refused at the write-back: the file runs as a program now, or its permissions or its
    // mount changed.
    if (op == TFileOp::OpenForWriting) {
      for (const int code : {ETXTBSY, EACCES, EROFS}) {
        faults.push_back({op,
                          nth,
                          std::error_code(code, std::system_category()),
                          {},
                          call + " " + std::strerror(code)});
      }
    }
    if (op == TFileOp::Read || op == TFileOp::Write) {
      const auto shortCode = MakeErrorCode(op == TFileOp::Read ? TFileLayerError::ReadBeyondEnd
                                                               : TFileLayerError::DiskFull);
      faults.push_back({op, nth, shortCode, 1, call + " short"});
    }
  }

  int runs = 0;
  for (const TFault& fault : faults) {
    SCOPED_TRACE(fault.what + " (call " + std::to_string(fault.nth) + " of its kind)");
    const std::string path = dir.Write("swept.bin", original);
    FaultyFileSystem layer;
    if (fault.done) {
      layer.FailNthAfter(fault.op, fault.nth, *fault.done, fault.code);
    } else {
      layer.FailNth(fault.op, fault.nth, fault.code);
    }
    RunSession(layer, path);
    ++runs;

    const bool fired = layer.Count(fault.op) >= fault.nth;
    EXPECT_TRUE(fired);  // the session runs as it did until the failing call
    // The read-write open may fail quietly: the file then opens for reading only. The working
    // directory, a file's existence and the executable's path fail as their contract says,
    // with an answer: no directory (the name is remembered as given), no such file, no path.
    const bool quiet = fault.op == TFileOp::OpenReadWrite ||
                       fault.op == TFileOp::WorkingDirectory || fault.op == TFileOp::Exists ||
                       fault.op == TFileOp::ExecutablePath;
    if (fired && !quiet) {
      EXPECT_FALSE(dialogs.Errors.empty());
    }
    const std::vector<std::uint8_t> now = ReadAll(path);
    ASSERT_EQ(now.size(), original.size());
    const auto typed = Typed();
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i] == original[i]) continue;
      const auto at = typed.find(static_cast<std::int32_t>(i));
      EXPECT_TRUE(at != typed.end() && at->second.count(now[i]) == 1)
          << "offset " << i << " holds " << int{now[i]} << ", was " << int{original[i]};
    }
    // A write-back that failed after its bytes went out (a failed sync) has told the user so;
    // the program may only have shut down once a later one wrote them again and synced.
    if (form->IsShutDown()) {
      const std::set<std::int64_t> synced =
          SyncedOffsets(layer.Log, IndexOfCall(layer.Log, fault.op, fault.nth));
      for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != original[i]) {
          EXPECT_EQ(synced.count(static_cast<std::int64_t>(i)), 1u)
              << "offset " << i << " changed, never synced";
        }
      }
    }
    Finish();
  }
  RecordProperty("fault sweep", std::to_string(runs) + " runs over " +
                                    std::to_string(calls.size()) + " I/O calls");
}

}  // namespace
}  // namespace quib::test
