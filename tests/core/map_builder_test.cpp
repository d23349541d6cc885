#include "core/map/map_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace quib {
namespace {

// A file in memory that fails every read from `FailFrom` on; it counts what it was asked to read
// and may hold each read until the test lets it go on.
class TMemoryFile : public TDataFile {
 public:
  struct TShared {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::int64_t BytesRead = 0;
    bool Hold = false;     // reads wait while it is set
    int ReadsWaiting = 0;  // reads that wait now
    bool Closed = false;
  };

  TMemoryFile(std::vector<std::uint8_t> bytes, std::shared_ptr<TShared> shared,
              std::int64_t failFrom = -1)
      : bytes_(std::move(bytes)), shared_(std::move(shared)), failFrom_(failFrom) {}
  ~TMemoryFile() override {
    const std::lock_guard lock(shared_->Mutex);
    shared_->Closed = true;
    shared_->Changed.notify_all();
  }

  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  void Seek(std::int64_t offset) override { position_ = offset; }
  void ReadExact(void* dest, std::size_t count) override {
    std::unique_lock lock(shared_->Mutex);
    ++shared_->ReadsWaiting;
    shared_->Changed.notify_all();
    shared_->Changed.wait(lock, [&] { return !shared_->Hold; });
    --shared_->ReadsWaiting;
    shared_->BytesRead += static_cast<std::int64_t>(count);
    lock.unlock();
    const auto end = position_ + static_cast<std::int64_t>(count);
    if ((failFrom_ >= 0 && end > failFrom_) || end > Size()) {
      throw IoError(MakeErrorCode(TFileLayerError::ReadBeyondEnd), "read");
    }
    std::memcpy(dest, bytes_.data() + position_, count);
    position_ = end;
  }
  bool ReadCachedAt(std::int64_t, void*, std::size_t) override { return false; }
  void OpenForWriting() override {}
  void WriteExact(const void*, std::size_t) override {}
  void Sync() override {}
  void CloseForWriting() override {}
  void CheckSameFile() override {}
  void Close() override {}
  void AdviseSequential() override {}

  // The bytes the next reads give; only while the builder reads nothing.
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::shared_ptr<TShared> shared_;
  std::int64_t failFrom_;
  std::int64_t position_ = 0;
};

// Four quarters of 16 KiB: zeros, text, random bytes, a short pattern repeated.
std::vector<std::uint8_t> Quarters() {
  constexpr std::size_t Quarter = 16384;
  std::vector<std::uint8_t> bytes(4 * Quarter, 0);
  const char text[] = "Every good boy deserves fudge.\n";
  for (std::size_t i = 0; i < Quarter; ++i)
    bytes[Quarter + i] = static_cast<std::uint8_t>(text[i % 31]);
  std::mt19937 engine(5);
  for (std::size_t i = 0; i < Quarter; ++i)
    bytes[2 * Quarter + i] = static_cast<std::uint8_t>(engine());
  for (std::size_t i = 0; i < Quarter; ++i)
    bytes[3 * Quarter + i] = static_cast<std::uint8_t>(0x80 + i % 4);
  return bytes;
}

// The builder under test, with a wait for its rows that never depends on how fast it is.
class MapBuilderTest : public ::testing::Test {
 protected:
  MapBuilderTest()
      : builder_([this] {
          const std::lock_guard lock(mutex_);
          ++calls_;
          changed_.notify_all();
        }) {}

  // Takes the rows until the map is complete; the limit only keeps a broken build from hanging.
  TMapSnapshot WaitComplete() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (true) {
      TMapSnapshot snapshot = builder_.Take();
      if (snapshot.Complete) return snapshot;
      std::unique_lock lock(mutex_);
      if (!changed_.wait_until(lock, limit, [&] { return calls_ > seen_; })) {
        ADD_FAILURE() << "the map never completed";
        return snapshot;
      }
      seen_ = calls_;
    }
  }

  static std::vector<TMapClass> Classes(const TMapSnapshot& snapshot) {
    std::vector<TMapClass> classes;
    for (const TMapRow& row : snapshot.Rows) classes.push_back(row.Class);
    return classes;
  }

  std::shared_ptr<TMemoryFile::TShared> shared_ = std::make_shared<TMemoryFile::TShared>();
  std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
  int seen_ = 0;
  TMapBuilder builder_;
};

using enum TMapClass;

TEST_F(MapBuilderTest, MapsEachPartOfTheFileByWhatItHolds) {
  const std::vector<std::uint8_t> bytes = Quarters();
  builder_.Start(std::make_unique<TMemoryFile>(bytes, shared_), 65536, 4);
  const TMapSnapshot map = WaitComplete();
  EXPECT_EQ(Classes(map), (std::vector{Zeros, Text, HighEntropy, LowEntropy}));
  EXPECT_EQ(map.FileLength, 65536);
  EXPECT_NEAR(map.Rows[3].Entropy, 2.0, 1e-4);
  const std::lock_guard lock(shared_->Mutex);
  EXPECT_EQ(shared_->BytesRead, 65536);
}

TEST_F(MapBuilderTest, PendingEditsCountInsteadOfTheFileAndDroppingThemCountsTheFileAgain) {
  builder_.Start(std::make_unique<TMemoryFile>(Quarters(), shared_), 65536, 4);
  ASSERT_EQ(Classes(WaitComplete()), (std::vector{Zeros, Text, HighEntropy, LowEntropy}));
  // A page of text typed over the start of the zeros, and over the end of the text.
  builder_.SetOverlay(0, std::vector<std::uint8_t>(16384, 'a'));
  EXPECT_EQ(Classes(WaitComplete()), (std::vector{Text, Text, HighEntropy, LowEntropy}));
  builder_.SetOverlay(16384 - 8, std::vector<std::uint8_t>(4096, 0));
  EXPECT_EQ(Classes(WaitComplete()), (std::vector{Zeros, LowEntropy, HighEntropy, LowEntropy}));
  builder_.SetOverlay(0, {});
  EXPECT_EQ(Classes(WaitComplete()), (std::vector{Zeros, Text, HighEntropy, LowEntropy}));
}

TEST_F(MapBuilderTest, AWriteBackIsCountedAgain) {
  auto file = std::make_unique<TMemoryFile>(Quarters(), shared_);
  TMemoryFile& raw = *file;
  builder_.Start(std::move(file), 65536, 4);
  ASSERT_EQ(Classes(WaitComplete()), (std::vector{Zeros, Text, HighEntropy, LowEntropy}));
  // Complete: the builder reads nothing now, so the test may change what the file holds.
  std::fill(raw.Bytes().begin() + 49152, raw.Bytes().end(), 0);
  builder_.Recount(49152, 100);
  EXPECT_EQ(Classes(WaitComplete()), (std::vector{Zeros, Text, HighEntropy, Zeros}));
}

TEST_F(MapBuilderTest, AFailedReadMarksItsRowUnreadableAndTheRestGoesOn) {
  builder_.Start(std::make_unique<TMemoryFile>(Quarters(), shared_, 20000), 65536, 4);
  EXPECT_EQ(Classes(WaitComplete()), (std::vector{Zeros, Unreadable, Unreadable, Unreadable}));
  // A file that ended early gives the same.
  builder_.Start(std::make_unique<TMemoryFile>(std::vector<std::uint8_t>(100, 0), shared_), 200, 2);
  EXPECT_EQ(Classes(WaitComplete()), (std::vector{Zeros, Unreadable}));
}

TEST_F(MapBuilderTest, AnotherFileCancelsTheMapUnderWay) {
  {
    const std::lock_guard lock(shared_->Mutex);
    shared_->Hold = true;
  }
  // One row of 16 blocks.
  builder_.Start(std::make_unique<TMemoryFile>(std::vector<std::uint8_t>(1 << 20, 7), shared_),
                 1 << 20, 1);
  {
    // The first read has begun and waits.
    std::unique_lock lock(shared_->Mutex);
    shared_->Changed.wait(lock, [&] { return shared_->ReadsWaiting > 0; });
  }
  // Start returns while the old map's read still waits: the window never waits for it.
  auto other = std::make_shared<TMemoryFile::TShared>();
  builder_.Start(std::make_unique<TMemoryFile>(std::vector<std::uint8_t>(1000, 'x'), other), 1000,
                 2);
  EXPECT_FALSE(builder_.Take().Complete);
  {
    const std::lock_guard lock(shared_->Mutex);
    shared_->Hold = false;
    shared_->Changed.notify_all();
  }
  const TMapSnapshot map = WaitComplete();
  EXPECT_EQ(Classes(map), (std::vector{Text, Text}));
  EXPECT_EQ(map.FileLength, 1000);
  // The old map stops after the block it was reading, and its file is let go; the new map may
  // have been counted on other threads meanwhile, so this waits for it.
  std::unique_lock lock(shared_->Mutex);
  EXPECT_TRUE(
      shared_->Changed.wait_for(lock, std::chrono::minutes(2), [&] { return shared_->Closed; }));
  EXPECT_EQ(shared_->BytesRead, 65536);
}

TEST_F(MapBuilderTest, StopLeavesNoRows) {
  builder_.Start(std::make_unique<TMemoryFile>(Quarters(), shared_), 65536, 4);
  builder_.Stop();
  const TMapSnapshot map = WaitComplete();
  EXPECT_TRUE(map.Rows.empty());
  EXPECT_EQ(map.FileLength, 0);
}

}  // namespace
}  // namespace quib
