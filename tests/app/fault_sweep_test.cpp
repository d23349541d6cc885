// The fault sweep: one scripted session through the window runs once for every I/O call it
// makes, that call failing, with each kind of failure. Whatever fails, the program reports it or
// goes on, and the file holds its own bytes except some of the typed ones, at their offsets, at
// its own length.
#include <QScrollBar>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/conversions.h"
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
  [[nodiscard]] std::map<std::int32_t, std::set<std::uint8_t>> Typed() const {
    std::map<std::int32_t, std::set<std::uint8_t>> typed;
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
    // The read-write open may fail quietly: the file then opens for reading only.
    if (fired && fault.op != TFileOp::OpenReadWrite) {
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
    Finish();
  }
  std::printf("fault sweep: %d runs over %zu I/O calls\n", runs, calls.size());
  EXPECT_EQ(runs, static_cast<int>(faults.size()));
}

}  // namespace
}  // namespace quib::test
