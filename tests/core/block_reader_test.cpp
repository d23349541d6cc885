// The block reader's read-ahead: how many helper threads it starts for the processors it may use,
// how its rounds grow and start again, and what it leaves unread. Each test that needs more than
// one processor skips where it has fewer, as when the tests run pinned to one.
#include "core/search/block_reader.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/page/viewer.h"
#include "core/search/search_engine.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/io_error_of.h"
#include "tests/support/recording_viewer_host.h"
#include "tests/support/search_test_support.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using test::Bytes;

constexpr std::size_t Block = 65536;

// The calling thread runs on the first `count` of the processors it may use until the end of
// the scope; threads it starts inherit that.
class TPinned {
 public:
  explicit TPinned(int count) {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t set;
    CPU_ZERO(&set);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(static_cast<std::size_t>(cpu), &saved_)) {
        CPU_SET(static_cast<std::size_t>(cpu), &set);
        ++taken;
      }
    }
    pinned_ = taken == count && sched_setaffinity(0, sizeof set, &set) == 0;
  }
  ~TPinned() { sched_setaffinity(0, sizeof saved_, &saved_); }
  TPinned(const TPinned&) = delete;
  TPinned& operator=(const TPinned&) = delete;
  [[nodiscard]] bool Pinned() const { return pinned_; }

 private:
  cpu_set_t saved_{};
  bool pinned_ = false;
};

// A file in memory whose bytes from `uncachedFrom` on are not in memory for ReadCachedAt; it logs
// the offsets that ReadCachedAt was asked for, from any thread.
class TMemoryFile : public TDataFile {
 public:
  explicit TMemoryFile(std::size_t length) : bytes_(length) {
    for (std::size_t i = 0; i < length; ++i) bytes_[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  std::int64_t uncachedFrom = INT64_MAX;
  std::optional<std::int64_t> failingAt;  // ReadCachedAt of this offset throws EIO

  std::vector<std::int64_t> ReadAts() {
    const std::lock_guard lock(mutex_);
    std::vector<std::int64_t> sorted = readAts_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }
  void ForgetReads() {
    const std::lock_guard lock(mutex_);
    readAts_.clear();
  }
  [[nodiscard]] const std::uint8_t* At(std::int64_t offset) const { return bytes_.data() + offset; }

  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  void Seek(std::int64_t offset) override { position_ = offset; }
  void ReadExact(void* dest, std::size_t count) override {
    if (position_ + static_cast<std::int64_t>(count) > Size()) {
      throw IoError(MakeErrorCode(TFileLayerError::ReadBeyondEnd), "Cannot read the file");
    }
    std::memcpy(dest, At(position_), count);
    position_ += static_cast<std::int64_t>(count);
  }
  bool ReadCachedAt(std::int64_t offset, void* dest, std::size_t count) override {
    {
      const std::lock_guard lock(mutex_);
      readAts_.push_back(offset);
    }
    if (failingAt == offset) {
      throw IoError(std::error_code(EIO, std::system_category()), "Cannot read the file");
    }
    if (offset + static_cast<std::int64_t>(count) > uncachedFrom) return false;
    std::memcpy(dest, At(offset), count);
    return true;
  }
  void OpenForWriting() override {}
  void WriteExact(const void*, std::size_t) override {}
  void Sync() override {}
  void CloseForWriting() override {}
  void CheckSameFile() override {}
  void Close() override {}
  void AdviseSequential() override {}

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
  std::mutex mutex_;
  std::vector<std::int64_t> readAts_;
};

// The examination: the block's first byte, so that each result names the bytes it saw.
std::int32_t FirstByte(const std::uint8_t* bytes, std::int32_t) {
  return bytes[0];
}

std::int64_t BlockAt(int k) {
  return std::int64_t{k} * static_cast<std::int64_t>(Block);
}

class BlockReaderTest : public ::testing::Test {
 protected:
  TMemoryFile file{64 * Block};

  // Gives the reader blocks from `first` on until it takes no more; how many it took.
  int GiveRound(TBlockReader& reader, int first) {
    int given = 0;
    while (first + given < 64 && reader.ReadAhead(file, BlockAt(first + given), Block)) ++given;
    return given;
  }
  // One round as the search walks it: blocks after `here` given, `here` examined, then each block
  // ahead taken, and nothing for the block after them; true when each had the result of its own
  // bytes.
  bool WalkRound(TBlockReader& reader, int here, int& given) {
    given = GiveRound(reader, here + 1);
    bool right = reader.ExamineHere(file, BlockAt(here), Block) == *file.At(BlockAt(here));
    for (int k = here + 1; k <= here + given; ++k) {
      const auto result = reader.TakeAhead(file, BlockAt(k), Block, true);
      right = right && result == *file.At(BlockAt(k));
    }
    return right && !reader.TakeAhead(file, BlockAt(here + given + 1), Block, true);
  }
};

TEST_F(BlockReaderTest, HelpersFollowTheProcessorsThatMayBeUsed) {
  // With all the patience there is, every helper woken takes part in the first round.
  const struct {
    int processors;
    int helpers;  // asked for
    int threads;  // started
  } cases[] = {{1, 3, 0}, {2, 3, 1}, {3, 3, 2}, {5, 3, 3}, {5, 1, 1}, {2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processors);
    const TPinned pinned(c.processors);
    if (!pinned.Pinned()) continue;  // fewer processors here
    TReadAheadCounts counts;
    {
      TBlockReader reader(Block, c.helpers, std::chrono::hours(1), FirstByte, &counts);
      int given = 0;
      EXPECT_TRUE(WalkRound(reader, 0, given));
      EXPECT_EQ(given, 3);
    }
    EXPECT_EQ(counts.threads, c.threads);
    EXPECT_EQ(counts.rounds, 1);
    EXPECT_EQ(counts.helperBlocks + counts.callerBlocks, 3);
    if (c.threads == 0) {
      // Nothing handed over: the caller read the blocks ahead itself and never slept.
      EXPECT_EQ(counts.callerBlocks, 3);
      EXPECT_EQ(counts.wakes, 0);
      EXPECT_EQ(counts.callerWaits, 0);
    } else {
      EXPECT_EQ(counts.callerBlocks, 0);
      EXPECT_GE(counts.helperBlocks, 1);
    }
  }
}

TEST_F(BlockReaderTest, RoundsDoubleWhileTakenWholeAndStartSmallAgainAfterADrop) {
  const struct {
    int processors;
    std::vector<int> sizes;  // of the rounds, one after the other
  } cases[] = {{1, {3, 3, 3, 3}}, {2, {3, 6, 12, 24, 32, 32}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processors);
    const TPinned pinned(c.processors);
    if (!pinned.Pinned()) continue;
    TBlockReader reader(Block, 3, std::chrono::microseconds(0), FirstByte);
    std::vector<int> sizes;
    int here = 0;
    for (std::size_t r = 0; r < c.sizes.size(); ++r) {
      // The last round would run past the file's end: it is walked from its start again.
      if (here + 33 > 64) here = 0;
      int given = 0;
      EXPECT_TRUE(WalkRound(reader, here, given));
      sizes.push_back(given);
      here += given + 1;
    }
    EXPECT_EQ(sizes, c.sizes);

    // A block ahead that the file was written over since: every block ahead is dropped, and the
    // next round is of three again.
    const int given = GiveRound(reader, 1);
    reader.ExamineHere(file, BlockAt(0), Block);
    EXPECT_EQ(reader.TakeAhead(file, BlockAt(1), Block, false), std::nullopt);
    EXPECT_EQ(reader.TakeAhead(file, BlockAt(2), Block, true), std::nullopt);
    EXPECT_GE(given, 3);
    EXPECT_EQ(GiveRound(reader, 2), 3);
  }
}

TEST_F(BlockReaderTest, ARoundStopsAtABlockNotInMemoryAndNothingIsReadAheadAfterIt) {
  for (int processors : {1, 2, 4}) {
    SCOPED_TRACE(processors);
    const TPinned pinned(processors);
    if (!pinned.Pinned()) continue;
    file.ForgetReads();
    file.uncachedFrom = BlockAt(2);  // blocks 2 on must come from the storage
    TBlockReader reader(Block, 3, std::chrono::microseconds(0), FirstByte);
    ASSERT_EQ(GiveRound(reader, 1), 3);
    reader.ExamineHere(file, BlockAt(0), Block);

    // Block 1 was in memory; block 2 was not, and is read in its turn, as is each after it.
    EXPECT_EQ(reader.TakeAhead(file, BlockAt(1), Block, true), *file.At(BlockAt(1)));
    EXPECT_EQ(reader.TakeAhead(file, BlockAt(2), Block, true), std::nullopt);
    EXPECT_FALSE(reader.ReadAhead(file, BlockAt(3), Block));
    const std::vector<std::int64_t> reads = file.ReadAts();
    // With helpers, block 3 may have been begun beside block 2, never after it was found missing.
    if (processors == 1) {
      EXPECT_EQ(reads.size(), 2u);
    } else {
      EXPECT_TRUE(reads.size() == 2 || reads.size() == 3);
    }
    EXPECT_EQ(reads[0], BlockAt(1));
    EXPECT_EQ(reads[1], BlockAt(2));
    file.uncachedFrom = INT64_MAX;
  }
}

TEST_F(BlockReaderTest, AFailureOfTheCallersOwnReadComesAfterTheRoundAndLeavesNothingAhead) {
  for (int processors : {1, 4}) {
    SCOPED_TRACE(processors);
    const TPinned pinned(processors);
    if (!pinned.Pinned()) continue;
    file.ForgetReads();
    std::size_t readsAtTheFailure = 0;
    {
      TBlockReader reader(Block, 3, std::chrono::microseconds(0), FirstByte);
      ASSERT_EQ(GiveRound(reader, 1), 3);
      // Past the end: the read fails.
      EXPECT_EQ(test::IoErrorOf([&] { reader.ExamineHere(file, BlockAt(64), Block); }).code(),
                MakeErrorCode(TFileLayerError::ReadBeyondEnd));
      readsAtTheFailure = file.ReadAts().size();
      EXPECT_EQ(reader.TakeAhead(file, BlockAt(1), Block, true), std::nullopt);
    }
    // The caller begins no block ahead after its own failed; every block a helper had begun
    // was done before the failure came out.
    EXPECT_LE(readsAtTheFailure, processors == 1 ? 0u : 3u);
    EXPECT_EQ(file.ReadAts().size(), readsAtTheFailure);
  }
}

TEST_F(BlockReaderTest, AFailedReadAheadComesOutWhenItsBlockIsTaken) {
  for (int processors : {1, 4}) {
    SCOPED_TRACE(processors);
    const TPinned pinned(processors);
    if (!pinned.Pinned()) continue;
    file.failingAt = BlockAt(2);
    TBlockReader reader(Block, 3, std::chrono::hours(1), FirstByte);
    ASSERT_EQ(GiveRound(reader, 1), 3);
    EXPECT_EQ(reader.ExamineHere(file, BlockAt(0), Block), *file.At(0));
    EXPECT_EQ(reader.TakeAhead(file, BlockAt(1), Block, true), *file.At(BlockAt(1)));
    EXPECT_EQ(
        test::IoErrorOf([&] { (void)reader.TakeAhead(file, BlockAt(2), Block, true); }).code(),
        std::error_code(EIO, std::system_category()));
    file.failingAt.reset();
  }
}

// A file on the storage, as far as the read-ahead can tell: nothing of it is in memory when
// asked, unless `inMemory`. It logs the blocks read in their turn and the bytes the system is
// asked to fetch.
class TStorageFiles : public TFileSystem {
 public:
  bool inMemory = false;
  struct TEvent {
    bool advice;  // else a read in its turn
    std::int64_t offset;
    std::int64_t count;
  };
  std::vector<TEvent> events;

  std::unique_ptr<TDataFile> Open(const std::string& name, TOpenMode mode) override {
    return std::make_unique<TFile>(*this, PosixFileSystem().Open(name, mode));
  }

 private:
  class TFile : public TDataFile {
   public:
    TFile(TStorageFiles& owner, std::unique_ptr<TDataFile> real)
        : owner_(owner), real_(std::move(real)) {}
    std::int64_t Size() override { return real_->Size(); }
    void Seek(std::int64_t offset) override {
      real_->Seek(offset);
      position_ = offset;
    }
    void ReadExact(void* dest, std::size_t count) override {
      owner_.events.push_back({false, position_, static_cast<std::int64_t>(count)});
      real_->ReadExact(dest, count);
    }
    bool ReadCachedAt(std::int64_t offset, void* dest, std::size_t count) override {
      return owner_.inMemory && real_->ReadCachedAt(offset, dest, count);
    }
    void OpenForWriting() override { real_->OpenForWriting(); }
    void WriteExact(const void* src, std::size_t count) override { real_->WriteExact(src, count); }
    void Sync() override { real_->Sync(); }
    void CloseForWriting() override { real_->CloseForWriting(); }
    void CheckSameFile() override { real_->CheckSameFile(); }
    void Close() override { real_->Close(); }
    void AdviseSequential() override {}
    void AdviseWillNeed(std::int64_t offset, std::int64_t count) override {
      owner_.events.push_back({true, offset, count});
    }

   private:
    TStorageFiles& owner_;
    std::unique_ptr<TDataFile> real_;
    std::int64_t position_ = 0;
  };
};

TEST(SearchFromTheStorage, BackwardAsksTheSystemForTheBytesBelowBeforeTheyAreRead) {
  test::TempDir dir;
  const std::string path = dir.Write("data.bin", Bytes(std::size_t{6} << 20, 0));
  const struct {
    const char* name;
    bool backward;
    bool inMemory;
    bool advised;
  } cases[] = {{"backward from the storage", true, false, true},
               {"backward in memory", true, true, false},
               {"forward from the storage: the system's own read-ahead", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStorageFiles files;
    files.inMemory = c.inMemory;
    test::RecordingViewerHost host;
    TMessages messages;
    InitMessages(messages);
    TViewer viewer(host, messages, files);
    viewer.InitViewerState();
    viewer.OpenDataFile(path);
    ASSERT_TRUE(viewer.State().FileIsOpen);
    viewer.SetPattern(TTextKind::Hex, BytesToHex(test::FourBytes.data(), 4));
    test::RecordingSearchWindow window(viewer);
    TSearchEngine engine;
    if (c.backward) {
      viewer.MoveViewTo(viewer.State().FileLength - 16);
      files.events.clear();
      engine.RunSearchBackward(viewer, window);
    } else {
      files.events.clear();
      engine.RunSearch(viewer, window);
    }
    EXPECT_TRUE(test::Holds(window.Log, test::NotFoundNotice));

    // Each block read after the first advice lies in bytes asked for before its read.
    const auto firstAdvice = std::find_if(files.events.begin(), files.events.end(),
                                          [](const TStorageFiles::TEvent& e) { return e.advice; });
    EXPECT_EQ(firstAdvice != files.events.end(), c.advised);
    std::int64_t askedDownTo = std::numeric_limits<std::int64_t>::max();
    int readsAfter = 0;
    for (auto e = firstAdvice; e != files.events.end(); ++e) {
      if (e->advice) {
        EXPECT_EQ(e->offset + e->count, std::min(askedDownTo, e->offset + e->count));
        askedDownTo = std::min(askedDownTo, e->offset);
      } else {
        ++readsAfter;
        EXPECT_GE(e->offset, askedDownTo) << e->offset;
      }
    }
    if (c.advised) {
      EXPECT_EQ(askedDownTo, 0);
      EXPECT_GT(readsAfter, 60);
    }
  }
}

// The whole search on one processor: the same calls and match, and not one thread beside it.
TEST(SearchOnOneProcessor, StartsNoHelperAndHandsNothingOver) {
  const TPinned pinned(1);
  ASSERT_TRUE(pinned.Pinned());
  test::TempDir dir;
  Bytes bytes(std::size_t{2} << 20, 0);
  const std::int32_t at = 1900000;
  std::copy(test::FourBytes.begin(), test::FourBytes.end(), bytes.begin() + at);
  const std::string path = dir.Write("data.bin", bytes);
  test::RecordingViewerHost host;
  TMessages messages;
  InitMessages(messages);
  TViewer viewer(host, messages);
  viewer.InitViewerState();
  viewer.OpenDataFile(path);
  ASSERT_TRUE(viewer.State().FileIsOpen);
  viewer.SetPattern(TTextKind::Hex, BytesToHex(test::FourBytes.data(), 4));
  test::RecordingSearchWindow window(viewer);
  TSearchEngine engine;

  engine.RunSearch(viewer, window);

  EXPECT_EQ(viewer.State().TopOffset, at & ~15);
  const TReadAheadCounts counts = TSearchEngineTestDoor::LastReadAhead(engine);
  EXPECT_GT(counts.rounds, 0);
  EXPECT_GT(counts.callerBlocks, 0);
  EXPECT_EQ(counts.threads, 0);
  EXPECT_EQ(counts.wakes, 0);
  EXPECT_EQ(counts.callerWaits, 0);
  EXPECT_EQ(counts.helperBlocks, 0);
}

}  // namespace
}  // namespace quib
