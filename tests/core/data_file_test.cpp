// Tests for core/data_file: one contract suite for every file layer, the texts of the error
// codes, and the fault injection of the test double.
#include "core/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/faulty_file_system.h"
#include "tests/support/io_error_of.h"
#include "tests/support/temp_dir.h"

namespace quib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CountingByte;
using test::CountingBytes;
using test::FaultyFileSystem;
using test::IoErrorOf;
using test::ReadAll;
using test::TempDir;
using test::TFileOp;

Bytes ReadAt(TDataFile& file, std::int64_t offset, std::size_t count) {
  Bytes bytes(count);
  file.Seek(offset);
  file.ReadExact(bytes.data(), count);
  return bytes;
}

bool IsReadBeyondEnd(const IoError& error) {
  return error.code() == MakeErrorCode(TFileLayerError::ReadBeyondEnd);
}

constexpr TOpenMode BothModes[] = {TOpenMode::ReadWrite, TOpenMode::ReadOnly};

const char* ModeName(TOpenMode mode) {
  return mode == TOpenMode::ReadWrite ? "read-write" : "read-only";
}

// The layers under contract; the faulty one without any fault must behave as the real one.
struct PosixLayer {
  TFileSystem& Files() { return PosixFileSystem(); }
};
struct FaultyLayerWithoutFaults {
  FaultyFileSystem faulty;
  TFileSystem& Files() { return faulty; }
};

struct LayerNames {
  template <typename Layer>
  static std::string GetName(int) {
    return std::is_same_v<Layer, PosixLayer> ? "Posix" : "FaultyWithoutFaults";
  }
};

template <typename Layer>
class FileLayerContract : public testing::Test {
 protected:
  TFileSystem& Files() { return layer_.Files(); }

  TempDir dir_;

 private:
  Layer layer_;
};

using Layers = testing::Types<PosixLayer, FaultyLayerWithoutFaults>;
TYPED_TEST_SUITE(FileLayerContract, Layers, LayerNames);

TYPED_TEST(FileLayerContract, OpensAnExistingFileInEitherMode) {
  const std::string path = this->dir_.WriteCounting("data.bin", 5000);
  for (const TOpenMode mode : BothModes) {
    SCOPED_TRACE(ModeName(mode));
    auto file = this->Files().Open(path, mode);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), 5000);
    EXPECT_EQ(ReadAt(*file, 0, 5000), CountingBytes(0, 5000));
    file->Close();
  }
}

TYPED_TEST(FileLayerContract, SizeIsTheFileLength) {
  for (const std::int64_t length : {0, 1, 4096, 10000}) {
    SCOPED_TRACE(length);
    auto file =
        this->Files().Open(this->dir_.WriteCounting("sized.bin", length), TOpenMode::ReadOnly);
    EXPECT_EQ(file->Size(), length);
  }
}

TYPED_TEST(FileLayerContract, NeverCreatesAMissingFile) {
  const std::string missing = this->dir_.File("missing.bin");
  const std::string inMissingDir = this->dir_.File("no-such-dir/missing.bin");
  for (const TOpenMode mode : BothModes) {
    for (const auto& path : {missing, inMissingDir}) {
      SCOPED_TRACE(std::string(ModeName(mode)) + " " + path);
      const IoError error = IoErrorOf([&] { this->Files().Open(path, mode); });
      EXPECT_EQ(error.Code(), ENOENT);
      EXPECT_EQ(error.code().category(), std::system_category());
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TYPED_TEST(FileLayerContract, NeverTruncates) {
  const std::string path = this->dir_.WriteCounting("data.bin", 300);
  for (const TOpenMode mode : BothModes) {
    SCOPED_TRACE(ModeName(mode));
    this->Files().Open(path, mode)->Close();
    EXPECT_EQ(ReadAll(path), CountingBytes(0, 300));
  }
}

TYPED_TEST(FileLayerContract, SeekThenReadsExactlyThoseBytes) {
  const std::string path = this->dir_.WriteCounting("data.bin", 10000);
  auto file = this->Files().Open(path, TOpenMode::ReadOnly);
  const struct {
    std::int64_t offset;
    std::size_t count;
  } cases[] = {{0, 1}, {100, 16}, {4096, 4096}, {9984, 16}, {9999, 1}, {10000, 0}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(ReadAt(*file, c.offset, c.count),
              CountingBytes(c.offset, static_cast<std::int64_t>(c.count)));
  }
}

TYPED_TEST(FileLayerContract, ShortReadIsReadBeyondEnd) {
  const std::string path = this->dir_.WriteCounting("data.bin", 100);
  auto file = this->Files().Open(path, TOpenMode::ReadWrite);
  const struct {
    std::int64_t offset;
    std::size_t count;
  } cases[] = {{90, 16}, {0, 101}, {100, 1}, {5000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const IoError error = IoErrorOf([&] {
      Bytes bytes(c.count);
      file->Seek(c.offset);
      file->ReadExact(bytes.data(), c.count);
    });
    EXPECT_TRUE(IsReadBeyondEnd(error)) << error.what();
    EXPECT_EQ(error.Code(), static_cast<int>(TFileLayerError::ReadBeyondEnd));
  }
  EXPECT_EQ(file->Size(), 100);
}

TYPED_TEST(FileLayerContract, WritesInPlaceAndKeepsTheLength) {
  const std::string path = this->dir_.WriteCounting("data.bin", 100);
  auto file = this->Files().Open(path, TOpenMode::ReadWrite);
  const Bytes middle = {0xDE, 0xAD, 0xBE, 0xEF};
  const Bytes last = {0x11, 0x22};
  file->Seek(10);
  file->WriteExact(middle.data(), middle.size());
  file->Seek(98);
  file->WriteExact(last.data(), last.size());
  EXPECT_EQ(file->Size(), 100);
  file->Close();

  Bytes expected = CountingBytes(0, 100);
  std::copy(middle.begin(), middle.end(), expected.begin() + 10);
  std::copy(last.begin(), last.end(), expected.begin() + 98);
  EXPECT_EQ(ReadAll(path), expected);
}

TYPED_TEST(FileLayerContract, IsUnbufferedAndSharedWithOtherOpeners) {
  const std::string path = this->dir_.WriteCounting("data.bin", 64);
  auto writer = this->Files().Open(path, TOpenMode::ReadWrite);
  auto reader = this->Files().Open(path, TOpenMode::ReadWrite);  // no lock stops a second one
  const Bytes patch = {1, 2, 3};
  writer->Seek(8);
  writer->WriteExact(patch.data(), patch.size());
  // Seen at once through another handle, with the writer still open.
  EXPECT_EQ(ReadAt(*reader, 8, 3), patch);
  // And another program's write is seen too.
  {
    std::FILE* other = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(other, nullptr);
    std::fseek(other, 20, SEEK_SET);
    std::fputc(0x77, other);
    std::fclose(other);
  }
  EXPECT_EQ(ReadAt(*writer, 20, 1), Bytes{0x77});
}

TYPED_TEST(FileLayerContract, ReadOnlyHandleRefusesWrites) {
  const std::string path = this->dir_.WriteCounting("data.bin", 32);
  auto file = this->Files().Open(path, TOpenMode::ReadOnly);
  const Bytes patch = {0xFF};
  const IoError error = IoErrorOf([&] {
    file->Seek(0);
    file->WriteExact(patch.data(), patch.size());
  });
  EXPECT_EQ(error.Code(), EBADF);
  EXPECT_EQ(ReadAll(path), CountingBytes(0, 32));
}

TYPED_TEST(FileLayerContract, ReadOnlyFileRefusesReadWriteOpen) {
  const std::string path = this->dir_.WriteCounting("locked.bin", 32);
  const int expectedCode = this->dir_.MakeUnwritable(path);
  if (expectedCode == 0) GTEST_SKIP() << "this system cannot make a file unwritable for us";
  const IoError error = IoErrorOf([&] { this->Files().Open(path, TOpenMode::ReadWrite); });
  EXPECT_EQ(error.Code(), expectedCode);
  EXPECT_EQ(ReadAt(*this->Files().Open(path, TOpenMode::ReadOnly), 0, 32), CountingBytes(0, 32));
}

TYPED_TEST(FileLayerContract, RefusesADirectory) {
  for (const TOpenMode mode : BothModes) {
    SCOPED_TRACE(ModeName(mode));
    const IoError error = IoErrorOf([&] { this->Files().Open(this->dir_.Path(), mode); });
    EXPECT_EQ(error.Code(), EISDIR);
  }
}

TYPED_TEST(FileLayerContract, RefusesANameWithANulByte) {
  // "data.bin\0x" must not open data.bin.
  const std::string path = this->dir_.WriteCounting("data.bin", 32);
  const std::string withNul = path + std::string(1, '\0') + "x";
  for (const TOpenMode mode : BothModes) {
    SCOPED_TRACE(ModeName(mode));
    const IoError error = IoErrorOf([&] { this->Files().Open(withNul, mode); });
    EXPECT_EQ(error.Code(), EINVAL);
  }
}

TYPED_TEST(FileLayerContract, BadSeekFailsWithTheSystemCode) {
  auto file = this->Files().Open(this->dir_.WriteCounting("data.bin", 32), TOpenMode::ReadOnly);
  EXPECT_EQ(IoErrorOf([&] { file->Seek(-1); }).Code(), EINVAL);
}

TYPED_TEST(FileLayerContract, FullDeviceWriteFailsWithTheSystemCode) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto file = this->Files().Open("/dev/full", TOpenMode::ReadWrite);
  const Bytes bytes(16, 0xAB);
  const IoError error = IoErrorOf([&] { file->WriteExact(bytes.data(), bytes.size()); });
  EXPECT_EQ(error.Code(), ENOSPC);
}

// A small file system of its own, mounted for the test's life; needs the right to mount.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& path) : path_(path) {
    std::filesystem::create_directory(path_);
    mounted_ = ::mount("quib-test", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TYPED_TEST(FileLayerContract, WriteCutShortByAFullDiskIsDiskFull) {
  // Writing into a sparse file's hole needs room on the disk: with too little, the system writes
  // part of the bytes and then refuses the rest.
  SmallFileSystem small(this->dir_.File("small"));
  if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string path = this->dir_.File("small/sparse.bin");
  { std::ofstream create(path); }
  std::filesystem::resize_file(path, 1 << 20);
  auto file = this->Files().Open(path, TOpenMode::ReadWrite);
  const Bytes bytes(256 * 1024, 0xAB);
  file->Seek(0);
  const IoError error = IoErrorOf([&] { file->WriteExact(bytes.data(), bytes.size()); });
  EXPECT_EQ(error.code(), MakeErrorCode(TFileLayerError::DiskFull));
  EXPECT_EQ(file->Size(), 1 << 20);  // the length stays
  file->Close();
}

TYPED_TEST(FileLayerContract, OffsetsBeyond32Bits) {
  // A sparse file: its length and positions need 64 bits.
  const std::string path = this->dir_.Write("big.bin", "");
  constexpr std::int64_t Length = (std::int64_t{1} << 32) + 32;
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(Length));
  auto file = this->Files().Open(path, TOpenMode::ReadWrite);
  EXPECT_EQ(file->Size(), Length);
  const Bytes patch = {9, 8, 7};
  file->Seek(Length - 16);
  file->WriteExact(patch.data(), patch.size());
  EXPECT_EQ(ReadAt(*file, Length - 16, 3), patch);
  EXPECT_EQ(ReadAt(*file, 16, 3), Bytes(3, 0));  // far below, where a cut offset would land
  EXPECT_EQ(file->Size(), Length);
}

TEST(FileLayerErrorTest, OwnCodesHaveReadableTexts) {
  const struct {
    TFileLayerError code;
    int value;
    std::string text;
  } cases[] = {
      {TFileLayerError::ReadBeyondEnd, 1, "Read beyond end of file"},
      {TFileLayerError::DiskFull, 2, "Disk full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::error_code code = MakeErrorCode(c.code);
    EXPECT_EQ(code.value(), c.value);
    EXPECT_EQ(&code.category(), &FileLayerCategory());
    EXPECT_EQ(code.message(), c.text);
    const IoError error(code, "Cannot read the file");
    EXPECT_EQ(error.Code(), c.value);
    EXPECT_EQ(std::string(error.what()), "Cannot read the file: " + c.text);
  }
  EXPECT_STREQ(FileLayerCategory().name(), "quib-file");
  EXPECT_EQ(FileLayerCategory().message(0), "Unknown file error 0");
  EXPECT_EQ(FileLayerCategory().message(99), "Unknown file error 99");
}

TEST(FileLayerErrorTest, SystemCodesCarryTheSystemText) {
  for (const int value : {ENOENT, EACCES, EISDIR, ENOSPC, EIO, EBADF}) {
    SCOPED_TRACE(value);
    const IoError error(std::error_code(value, std::system_category()), "Cannot open the file");
    EXPECT_EQ(error.Code(), value);
    EXPECT_EQ(std::string(error.what()),
              std::string("Cannot open the file: ") + std::strerror(value));
  }
}

TEST(FileLayerErrorTest, RealFailuresSayWhatFailed) {
  TempDir dir;
  const IoError error =
      IoErrorOf([&] { PosixFileSystem().Open(dir.File("missing"), TOpenMode::ReadOnly); });
  EXPECT_EQ(std::string(error.what()),
            std::string("Cannot open the file: ") + std::strerror(ENOENT));
  // The window appends the full stop itself.
  EXPECT_NE(std::string(error.what()).back(), '.');
}

// The double itself: faults fire exactly where they are due and nowhere else.
class FaultInjectionTest : public testing::Test {
 protected:
  void SetUp() override { path_ = dir_.WriteCounting("data.bin", 256); }

  TempDir dir_;
  std::string path_;
  FaultyFileSystem files_;
};

TEST_F(FaultInjectionTest, NthCallFailsWithTheCodeAndTheOthersPass) {
  auto file = files_.Open(path_, TOpenMode::ReadWrite);
  std::uint8_t byte = 0;
  const struct {
    TFileOp op;
    std::function<void()> call;
  } ops[] = {
      {TFileOp::OpenReadWrite, [&] { files_.Open(path_, TOpenMode::ReadWrite); }},
      {TFileOp::OpenReadOnly, [&] { files_.Open(path_, TOpenMode::ReadOnly); }},
      {TFileOp::Size, [&] { file->Size(); }},
      {TFileOp::Seek, [&] { file->Seek(5); }},
      {TFileOp::Read, [&] { file->ReadExact(&byte, 1); }},
      {TFileOp::Write, [&] { file->WriteExact(&byte, 1); }},
      {TFileOp::Close, [&] { files_.Open(path_, TOpenMode::ReadOnly)->Close(); }},
  };
  for (const auto& o : ops) {
    SCOPED_TRACE(test::FileOpName(o.op));
    file->Seek(0);
    o.call();  // calls before the fault was set do not count towards it
    files_.FailNth(o.op, 2, std::error_code(EIO, std::system_category()));
    const int before = files_.Count(o.op);
    o.call();
    const IoError error = IoErrorOf(o.call);
    EXPECT_EQ(error.Code(), EIO);
    EXPECT_EQ(error.code().category(), std::system_category());
    o.call();
    o.call();
    EXPECT_EQ(files_.Count(o.op), before + 4);  // the failed call counts too
  }
}

TEST_F(FaultInjectionTest, AlwaysFailsEveryCallOfThatOpOnly) {
  files_.FailAlways(TFileOp::Read, std::error_code(EIO, std::system_category()));
  auto file = files_.Open(path_, TOpenMode::ReadOnly);
  std::uint8_t byte = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(IoErrorOf([&] { file->ReadExact(&byte, 1); }).Code(), EIO);
  }
  EXPECT_EQ(file->Size(), 256);
  EXPECT_NO_THROW(file->Seek(1));
}

TEST_F(FaultInjectionTest, FailedCallDoesNothingElse) {
  auto file = files_.Open(path_, TOpenMode::ReadWrite);
  const auto eio = std::error_code(EIO, std::system_category());

  const Bytes patch = {0, 0, 0, 0};
  files_.FailNth(TFileOp::Write, 1, eio);
  file->Seek(0);
  IoErrorOf([&] { file->WriteExact(patch.data(), patch.size()); });
  EXPECT_EQ(ReadAll(path_), CountingBytes(0, 256));

  // A failed seek leaves the position where it was.
  file->Seek(100);
  files_.FailNth(TFileOp::Seek, 1, eio);
  IoErrorOf([&] { file->Seek(200); });
  Bytes got(2, 0x55);
  file->ReadExact(got.data(), got.size());
  EXPECT_EQ(got, CountingBytes(100, 2));

  // A failed read fills nothing.
  files_.FailNth(TFileOp::Read, 1, eio);
  Bytes untouched(2, 0x55);
  IoErrorOf([&] { file->ReadExact(untouched.data(), untouched.size()); });
  EXPECT_EQ(untouched, Bytes(2, 0x55));
}

TEST_F(FaultInjectionTest, RefuseWriteOpenActsLikeAReadOnlyFile) {
  files_.RefuseWriteOpen();
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(IoErrorOf([&] { files_.Open(path_, TOpenMode::ReadWrite); }).Code(), EACCES);
  }
  EXPECT_EQ(ReadAt(*files_.Open(path_, TOpenMode::ReadOnly), 0, 256), CountingBytes(0, 256));
}

TEST_F(FaultInjectionTest, LogsEveryCallInOrderFailedOnesIncluded) {
  files_.FailNth(TFileOp::Read, 2, std::error_code(EIO, std::system_category()));
  auto file = files_.Open(path_, TOpenMode::ReadWrite);
  file->Size();
  ReadAt(*file, 16, 4);
  IoErrorOf([&] { ReadAt(*file, 4096, 16); });
  const std::uint8_t byte = 1;
  file->WriteExact(&byte, 1);
  file->Close();
  IoErrorOf([&] { files_.Open(dir_.File("missing"), TOpenMode::ReadOnly); });
  const std::vector<std::string> expected = {"OpenReadWrite(" + path_ + ")",
                                             "Size",
                                             "Seek(16)",
                                             "Read(4)",
                                             "Seek(4096)",
                                             "Read(16)",
                                             "Write(1)",
                                             "Close",
                                             "OpenReadOnly(" + dir_.File("missing") + ")"};
  EXPECT_EQ(files_.Log, expected);
}

}  // namespace
}  // namespace quib
