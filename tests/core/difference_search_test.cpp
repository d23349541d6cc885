// Tests for core/search/difference_search: two files opened in two viewers, every run found
// forward and backward checked against a plain byte loop, and the search's abort, nesting,
// write-backs and I/O errors.
#include "core/search/difference_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/page/viewer.h"
#include "core/search/search_engine.h"
#include "core/text/messages.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Runs = std::vector<TDifferenceRun>;
using test::FaultyFileSystem;
using test::RecordingViewerHost;
using test::TempDir;
using test::TFileOp;

constexpr TFileOffset Block = SearchBlockSize;

// Files whose bytes are never in the page cache, as far as ReadCachedAt says: every block is
// read from the storage.
class TUncachedFile : public TDataFile {
 public:
  explicit TUncachedFile(std::unique_ptr<TDataFile> real) : real_(std::move(real)) {}
  std::int64_t Size() override { return real_->Size(); }
  void Seek(std::int64_t offset) override { real_->Seek(offset); }
  void ReadExact(void* dest, std::size_t count) override { real_->ReadExact(dest, count); }
  bool ReadCachedAt(std::int64_t, void*, std::size_t) override { return false; }
  void OpenForWriting() override { real_->OpenForWriting(); }
  void WriteExact(const void* src, std::size_t count) override { real_->WriteExact(src, count); }
  void Sync() override { real_->Sync(); }
  void CloseForWriting() override { real_->CloseForWriting(); }
  void CheckSameFile() override { real_->CheckSameFile(); }
  void Close() override { real_->Close(); }
  void AdviseSequential() override { real_->AdviseSequential(); }

 private:
  std::unique_ptr<TDataFile> real_;
};

class TUncachedFileSystem : public TFileSystem {
 public:
  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override {
    return std::make_unique<TUncachedFile>(PosixFileSystem().Open(name, mode));
  }
};

// The blocks of 64 KiB a file layer's log shows read, from the cache or from the storage.
std::ptrdiff_t BlockReads(const FaultyFileSystem& files) {
  return std::count_if(files.Log.begin(), files.Log.end(), [](const std::string& call) {
    return call == "Read(65536)" ||
           (call.rfind("ReadCachedAt(", 0) == 0 && call.find(",65536)") != std::string::npos);
  });
}

// The runs by definition: maximal stretches where the bytes differ, a byte that only the longer
// file has differing.
Runs PlainRuns(const Bytes& a, const Bytes& b) {
  Runs runs;
  const std::size_t total = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < total; ++i) {
    const bool differ = i >= a.size() || i >= b.size() || a[i] != b[i];
    if (!differ) continue;
    const auto at = static_cast<TFileOffset>(i);
    if (!runs.empty() && runs.back().Offset + runs.back().Length == at) {
      ++runs.back().Length;
    } else {
      runs.push_back({at, 1});
    }
  }
  return runs;
}

Bytes Pattern(TFileOffset length) {
  Bytes bytes(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

Bytes Flipped(Bytes bytes, const std::vector<TFileOffset>& at) {
  for (const TFileOffset offset : at) bytes[static_cast<std::size_t>(offset)] ^= 0x5A;
  return bytes;
}

class DifferenceSearchTest : public ::testing::Test {
 protected:
  DifferenceSearchTest() {
    InitMessages(messages);
    viewerA.InitViewerState();
    viewerB.InitViewerState();
  }

  void Open(const Bytes& a, const Bytes& b) {
    viewerA.OpenDataFile(dir.Write("a.bin", a));
    viewerB.OpenDataFile(dir.Write("b.bin", b));
    ASSERT_TRUE(viewerA.State().FileIsOpen);
    ASSERT_TRUE(viewerB.State().FileIsOpen);
    filesA.Log.clear();
    filesB.Log.clear();
    window.Calls.clear();
  }

  TDifferenceResult Next(TFileOffset from) {
    return search.Next(viewerA.State(), viewerB.State(), from, window);
  }
  TDifferenceResult Previous(TFileOffset from) {
    return search.Previous(viewerA.State(), viewerB.State(), from, window);
  }

  // Every run, first to last, by Next from the file's start and then from each run's start.
  Runs AllForward() {
    Runs runs;
    for (TDifferenceResult r = Next(-1); r.End == TDifferenceEnd::Found; r = Next(r.Run.Offset)) {
      runs.push_back(r.Run);
      if (runs.size() > 64) break;
    }
    return runs;
  }
  // Every run, last to first, by Previous from the longer file's end and then from each start.
  Runs AllBackward() {
    Runs runs;
    const TFileOffset total = std::max(viewerA.State().FileLength, viewerB.State().FileLength);
    for (TDifferenceResult r = Previous(total); r.End == TDifferenceEnd::Found;
         r = Previous(r.Run.Offset)) {
      runs.push_back(r.Run);
      if (runs.size() > 64) break;
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
  }

  TempDir dir;
  TMessages messages;
  FaultyFileSystem filesA;
  FaultyFileSystem filesB;
  RecordingViewerHost hostA;
  RecordingViewerHost hostB;
  RecordingViewerHost window;
  TViewer viewerA{hostA, messages, filesA};
  TViewer viewerB{hostB, messages, filesB};
  TDifferenceSearch search;
};

struct TPairCase {
  const char* name;
  Bytes a;
  Bytes b;
};

TEST_F(DifferenceSearchTest, EveryRunBothWaysAgreesWithAByteLoop) {
  const Bytes three = Pattern(3 * Block);
  const std::vector<TPairCase> cases = {
      {"both empty", {}, {}},
      {"one empty", {}, {1, 2, 3}},
      {"the other empty", {1, 2, 3}, {}},
      {"equal", three, three},
      {"the first byte", three, Flipped(three, {0})},
      {"the last byte", three, Flipped(three, {3 * Block - 1})},
      {"the last byte of a block", three, Flipped(three, {Block - 1})},
      {"the first byte of a block", three, Flipped(three, {Block})},
      {"a run across a block's edge", three,
       Flipped(three, {Block - 2, Block - 1, Block, Block + 1})},
      {"runs side by side and apart", three, Flipped(three, {5, 6, 8, 100, 2 * Block + 7})},
      {"B longer", Pattern(100), Pattern(130)},
      {"A longer", Pattern(130), Pattern(100)},
      {"B longer, its last common byte differing", Pattern(100), Flipped(Pattern(130), {99})},
      {"64 KiB - 1 against 64 KiB + 1", Pattern(Block - 1), Pattern(Block + 1)},
      {"64 KiB + 1 against 64 KiB - 1, one apart", Flipped(Pattern(Block + 1), {Block - 3}),
       Pattern(Block - 1)},
  };
  for (const TPairCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.a, c.b);
    const Runs expected = PlainRuns(c.a, c.b);
    EXPECT_EQ(AllForward(), expected);
    EXPECT_EQ(AllBackward(), expected);
  }
}

// From inside a run, Next goes to the run after it and Previous to the run's own start.
TEST_F(DifferenceSearchTest, FromInsideARun) {
  const Bytes a = Pattern(200);
  Open(a, Flipped(a, {10, 11, 12, 13, 50}));
  EXPECT_EQ(Next(11).Run, (TDifferenceRun{50, 1}));
  EXPECT_EQ(Previous(12).Run, (TDifferenceRun{10, 4}));
  EXPECT_EQ(Previous(10).End, TDifferenceEnd::NotFound);
  EXPECT_EQ(Next(50).End, TDifferenceEnd::NotFound);
}

TEST_F(DifferenceSearchTest, ReadsEachBlockOnceAndShowsItsProgress) {
  const Bytes a = Pattern(3 * Block);
  Open(a, Flipped(a, {3 * Block - 1}));
  EXPECT_EQ(Next(-1).Run, (TDifferenceRun{3 * Block - 1, 1}));
  EXPECT_EQ(search.BlocksRead(), 3);
  EXPECT_EQ(BlockReads(filesA), 3);
  EXPECT_EQ(BlockReads(filesB), 3);
  const std::vector<std::string> titles(window.Calls.begin(), window.Calls.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "SetAppTitle(00010000)"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "SetAppTitle(00020000)"), titles.end());
  EXPECT_FALSE(search.IsRunning());

  // Backward, the run's start is looked for in the block its end was found in.
  Open(a, Flipped(a, {Block + 10, Block + 11}));
  EXPECT_EQ(Previous(3 * Block).Run, (TDifferenceRun{Block + 10, 2}));
  EXPECT_EQ(search.BlocksRead(), 2);
  EXPECT_EQ(filesA.Log.size(), filesB.Log.size());
  EXPECT_EQ(BlockReads(filesA), 2);
}

TEST_F(DifferenceSearchTest, AbortDuringTheFirstBlocksEventPassEndsAfterThatBlock) {
  const Bytes a = Pattern(3 * Block);
  Open(a, Flipped(a, {3 * Block - 1}));
  window.OnEvents = [&](int round) {
    if (round == 1) search.SearchAborted = true;
  };
  EXPECT_EQ(Next(-1).End, TDifferenceEnd::Aborted);
  EXPECT_EQ(search.BlocksRead(), 1);
  // An abort chosen before a search starts is forgotten.
  window.OnEvents = nullptr;
  search.SearchAborted = true;
  EXPECT_EQ(Next(-1).End, TDifferenceEnd::Found);
}

TEST_F(DifferenceSearchTest, TheOuterFlagAborts) {
  const Bytes a = Pattern(3 * Block);
  Open(a, Flipped(a, {3 * Block - 1}));
  bool aborted = false;
  window.OnEvents = [&](int) { aborted = true; };
  EXPECT_EQ(search.Next(viewerA.State(), viewerB.State(), -1, window, &aborted).End,
            TDifferenceEnd::Aborted);
}

TEST_F(DifferenceSearchTest, NestsUnderTheSearchesBound) {
  // One block each, so that every search passes the events once.
  const Bytes a = Pattern(Block);
  Open(a, Flipped(a, {Block - 1}));
  int deepest = 0;
  int depth = 0;
  window.OnEvents = [&](int) {
    ++depth;
    deepest = std::max(deepest, depth);
    const TDifferenceResult inner = Next(-1);
    if (depth == MaxRunningSearches) {
      EXPECT_EQ(inner.End, TDifferenceEnd::Refused);
    }
    --depth;
  };
  EXPECT_EQ(Next(-1).Run, (TDifferenceRun{Block - 1, 1}));
  EXPECT_EQ(deepest, MaxRunningSearches);
  EXPECT_FALSE(search.IsRunning());
}

// An edit written back while the search waits is seen in the blocks it has not read yet.
TEST_F(DifferenceSearchTest, AWriteBackDuringTheSearchIsSeen) {
  const Bytes a = Pattern(3 * Block);
  Open(a, a);
  window.OnEvents = [&](int round) {
    if (round != 1) return;
    viewerB.MoveViewTo(2 * Block);
    const std::uint8_t byte = 0xEE;
    ASSERT_EQ(viewerB.StoreBytes(5, &byte, 1), 1);
    viewerB.WritePage();
  };
  EXPECT_EQ(Next(-1).Run, (TDifferenceRun{2 * Block + 5, 1}));
}

TEST_F(DifferenceSearchTest, ASideOpeningAnotherFileMeanwhileAborts) {
  const Bytes a = Pattern(3 * Block);
  Open(a, Flipped(a, {3 * Block - 1}));
  const std::string other = dir.Write("other.bin", Pattern(10));
  window.OnEvents = [&](int round) {
    if (round == 1) viewerA.OpenDataFile(other);
  };
  EXPECT_EQ(Next(-1).End, TDifferenceEnd::Aborted);
  EXPECT_EQ(search.BlocksRead(), 0);
}

TEST_F(DifferenceSearchTest, AnIoErrorInEitherFileRestoresTheTitleAndPassesOn) {
  const Bytes a = Pattern(3 * Block);
  for (FaultyFileSystem* files : {&filesA, &filesB}) {
    SCOPED_TRACE(files == &filesA ? "A" : "B");
    Open(a, Flipped(a, {3 * Block - 1}));
    window.AppTitle = "before";
    files->FailNth(TFileOp::ReadCachedAt, 2, std::make_error_code(std::errc::io_error));
    EXPECT_THROW(Next(-1), IoError);
    EXPECT_EQ(window.AppTitle, "before");
    EXPECT_FALSE(search.IsRunning());
  }
}

// Bytes not in the page cache come from the storage, with the same runs and the same errors.
TEST(DifferenceSearchFromStorageTest, FindsTheRunsAndPassesAReadErrorOn) {
  TempDir dir;
  TMessages messages;
  InitMessages(messages);
  TUncachedFileSystem uncached;
  FaultyFileSystem files(uncached);
  RecordingViewerHost host;
  RecordingViewerHost window;
  TViewer viewerA(host, messages, files);
  TViewer viewerB(host, messages, files);
  viewerA.InitViewerState();
  viewerB.InitViewerState();
  const Bytes a = Pattern(2 * Block + 9);
  viewerA.OpenDataFile(dir.Write("a.bin", a));
  viewerB.OpenDataFile(dir.Write("b.bin", Flipped(a, {Block + 3, 2 * Block + 8})));
  TDifferenceSearch search;
  files.Log.clear();
  EXPECT_EQ(search.Next(viewerA.State(), viewerB.State(), -1, window).Run,
            (TDifferenceRun{Block + 3, 1}));
  // The first two blocks of each file, from the storage after the cache said no.
  EXPECT_EQ(std::count(files.Log.begin(), files.Log.end(), "Read(65536)"), 4);
  EXPECT_EQ(search.Previous(viewerA.State(), viewerB.State(), 2 * Block + 9, window).Run,
            (TDifferenceRun{2 * Block + 8, 1}));
  files.FailNth(TFileOp::Read, 1, std::make_error_code(std::errc::io_error));
  EXPECT_THROW(search.Next(viewerA.State(), viewerB.State(), -1, window), IoError);
}

TEST_F(DifferenceSearchTest, WithoutTwoOpenFilesNothingIsRead) {
  viewerA.OpenDataFile(dir.Write("a.bin", Pattern(10)));
  EXPECT_EQ(Next(-1).End, TDifferenceEnd::Refused);
  EXPECT_EQ(Previous(10).End, TDifferenceEnd::Refused);
  EXPECT_TRUE(window.Calls.empty());
}

}  // namespace
}  // namespace quib
