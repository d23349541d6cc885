#include "core/map/map_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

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

// A real file read through a layer that keeps every read it made: where, and how many bytes.
class TCountingFile : public TDataFile {
 public:
  struct TReads {
    std::mutex Mutex;
    std::vector<TFileSpan> Spans;
  };
  TCountingFile(std::unique_ptr<TDataFile> file, std::shared_ptr<TReads> reads)
      : file_(std::move(file)), reads_(std::move(reads)) {}

  std::int64_t Size() override { return file_->Size(); }
  void Seek(std::int64_t offset) override {
    file_->Seek(offset);
    position_ = offset;
  }
  void ReadExact(void* dest, std::size_t count) override {
    file_->ReadExact(dest, count);
    Keep(position_, count);
    position_ += static_cast<std::int64_t>(count);
  }
  bool ReadCachedAt(std::int64_t offset, void* dest, std::size_t count) override {
    if (!file_->ReadCachedAt(offset, dest, count)) return false;
    Keep(offset, count);
    return true;
  }
  void OpenForWriting() override { file_->OpenForWriting(); }
  void WriteExact(const void* src, std::size_t count) override { file_->WriteExact(src, count); }
  void Sync() override { file_->Sync(); }
  void CloseForWriting() override { file_->CloseForWriting(); }
  void CheckSameFile() override { file_->CheckSameFile(); }
  void Close() override { file_->Close(); }
  void AdviseSequential() override { file_->AdviseSequential(); }

 private:
  void Keep(std::int64_t offset, std::size_t count) {
    const std::lock_guard lock(reads_->Mutex);
    reads_->Spans.push_back({offset, static_cast<TFileOffset>(count)});
  }

  std::unique_ptr<TDataFile> file_;
  std::shared_ptr<TReads> reads_;
  std::int64_t position_ = 0;
};

// A file in memory none of whose bytes are in the page cache: every read goes through the
// position, takes a millisecond, and is kept in the order the reads came.
class TSlowDiskFile : public TDataFile {
 public:
  struct TReads {
    std::mutex Mutex;
    std::vector<std::int64_t> Offsets;
  };
  TSlowDiskFile(std::int64_t length, std::shared_ptr<TReads> reads)
      : length_(length), reads_(std::move(reads)) {}

  std::int64_t Size() override { return length_; }
  void Seek(std::int64_t offset) override { position_ = offset; }
  void ReadExact(void* dest, std::size_t count) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
      const std::lock_guard lock(reads_->Mutex);
      reads_->Offsets.push_back(position_);
    }
    std::memset(dest, 'w', count);
    position_ += static_cast<std::int64_t>(count);
  }
  bool ReadCachedAt(std::int64_t, void*, std::size_t) override { return false; }
  void OpenForWriting() override {}
  void WriteExact(const void*, std::size_t) override {}
  void Sync() override {}
  void CloseForWriting() override {}
  void CheckSameFile() override {}
  void Close() override {}
  void AdviseSequential() override {}

 private:
  std::int64_t length_;
  std::shared_ptr<TReads> reads_;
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

TEST_F(MapBuilderTest, ASparseFileOfOneTebibyteIsSampledRowByRow) {
  constexpr TFileOffset Length = TFileOffset{1} << 40;
  constexpr std::int32_t Pixels = 1000;
  constexpr std::int32_t RandomRow = 100;
  constexpr std::int32_t TextRow = 700;
  const test::TempDir dir;
  const std::string path = dir.File("sparse.bin");
  // Holes everywhere but in what two rows read: random bytes in one, text in the other.
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, Length), 0) << "no file of 1 TiB here";
    std::mt19937 engine(3);
    for (const std::int32_t row : {RandomRow, TextRow}) {
      for (const TFileSpan& piece : MapRowSamples(Length, MapRowCount(Length, Pixels), row)) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(piece.Length));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          bytes[i] = row == RandomRow ? static_cast<std::uint8_t>(engine())
                                      : static_cast<std::uint8_t>("Some words.\n"[i % 12]);
        }
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), piece.Offset),
                  static_cast<ssize_t>(bytes.size()));
      }
    }
    ::close(fd);
  }
  auto reads = std::make_shared<TCountingFile::TReads>();
  builder_.Start(
      std::make_unique<TCountingFile>(PosixFileSystem().Open(path, TOpenMode::ReadOnly), reads),
      Length, Pixels);
  const TMapSnapshot map = WaitComplete();

  ASSERT_EQ(map.Rows.size(), static_cast<std::size_t>(Pixels));
  EXPECT_EQ(map.FileLength, Length);
  for (std::int32_t row = 0; row < Pixels; ++row) {
    const TMapClass expected = row == RandomRow ? HighEntropy : row == TextRow ? Text : Zeros;
    EXPECT_EQ(map.Rows[static_cast<std::size_t>(row)].Class, expected) << row;
  }
  // Every piece of every row read once, in one read each (a piece is below the 64 KiB of a
  // read), and nothing else: about 1 GiB of the 1 TiB.
  std::vector<TFileSpan> expected;
  for (std::int32_t row = 0; row < Pixels; ++row) {
    const std::vector<TFileSpan> pieces = MapRowSamples(Length, Pixels, row);
    ASSERT_LE(pieces.front().Length, 65536);
    expected.insert(expected.end(), pieces.begin(), pieces.end());
  }
  const std::lock_guard lock(reads->Mutex);
  std::vector<TFileSpan> made = reads->Spans;
  std::sort(made.begin(), made.end(),
            [](const TFileSpan& a, const TFileSpan& b) { return a.Offset < b.Offset; });
  ASSERT_EQ(made.size(), std::size_t{256} * Pixels);
  EXPECT_TRUE(made == expected) << "reads other than the rows' pieces";
  TFileOffset bytesRead = 0;
  for (const TFileSpan& read : made) bytesRead += read.Length;
  // Each row's share of 1 GiB, in whole 4 KiB units.
  EXPECT_GE(bytesRead, (TFileOffset{1} << 30) - TFileOffset{Pixels} * 4096);
  EXPECT_LE(bytesRead, (TFileOffset{1} << 30) + Pixels * MapSampleMinimum);
}

// Four threads, but a file that must come from the disk is read a whole row at a time, in order,
// not in the threads' blocks in turns, which would make the disk seek between rows at each block.
TEST(MapBuilderDiskTest, ADiskIsReadOneRowAtATime) {
  constexpr std::int64_t Row = std::int64_t{8} * 65536;
  constexpr std::int32_t Rows = 4;
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  TMapBuilder builder(
      [&] {
        const std::lock_guard lock(mutex);
        ++calls;
        changed.notify_all();
      },
      4);
  auto reads = std::make_shared<TSlowDiskFile::TReads>();
  builder.Start(std::make_unique<TSlowDiskFile>(Rows * Row, reads), Rows * Row, Rows);
  int seen = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!builder.Take().Complete) {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_until(lock, limit, [&] { return calls > seen; }));
    seen = calls;
  }
  const std::lock_guard lock(reads->Mutex);
  ASSERT_EQ(reads->Offsets.size(), std::size_t{Rows} * 8);
  // Each row's eight reads one after the other, from its start on.
  for (std::size_t i = 0; i < reads->Offsets.size(); i += 8) {
    const std::int64_t start = reads->Offsets[i];
    EXPECT_EQ(start % Row, 0) << i;
    for (std::size_t k = 1; k < 8; ++k) {
      EXPECT_EQ(reads->Offsets[i + k], start + static_cast<std::int64_t>(k) * 65536) << i + k;
    }
  }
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
