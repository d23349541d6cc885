// Tests for core/data_file: one contract suite for every file layer, the texts of the error
// codes, and the fault injection of the test double.
#include "core/file/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/io_error_of.h"
#include "tests/support/loop_device.h"
#include "tests/support/running_program.h"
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

// Moves the file's own position: after a return it stands at offset + count, so a test that checks
// the position must not call this in between. An IoError from Seek or ReadExact passes straight
// through to the caller, and no bytes are returned then.
Bytes ReadAt(TDataFile& file, std::int64_t offset, std::size_t count) {
  Bytes bytes(count);
  file.Seek(offset);
  file.ReadExact(bytes.data(), count);
  return bytes;
}

// Compares the whole error code, category included. The value alone would not do: ReadBeyondEnd
// has the value 1, which is also a system error number.
bool IsReadBeyondEnd(const IoError& error) {
  return error.code() == MakeErrorCode(TFileLayerError::ReadBeyondEnd);
}

// Read-write comes first, the same order in which OpenAnswersInChild puts its two answers.
constexpr TOpenMode BothModes[] = {TOpenMode::ReadWrite, TOpenMode::ReadOnly};

const char* ModeName(TOpenMode mode) {
  return mode == TOpenMode::ReadWrite ? "read-write" : "read-only";
}

// An error code as "<category>:<value>", so that answers from a child compare as text.
std::string CodeText(std::error_code code) {
  // For example, ReadBeyondEnd becomes "quib-file:1". The category stays in the text because equal
  // numbers in two categories are different errors.
  return std::string(code.category().name()) + ":" + std::to_string(code.value());
}
std::string SystemCodeText(int value) {
  return CodeText(std::error_code(value, std::system_category()));
}
// Comes out as "quib-file:5", the layer's own refusal as opposed to a refusal by the system.
const std::string NotFileOrDevice = CodeText(MakeErrorCode(TFileLayerError::NotFileOrDevice));

// What opening `path` gives: "opened", or the error's code.
std::string OpenAnswer(TFileSystem& files, const std::string& path, TOpenMode mode) {
  try {
    // The explicit Close is inside the try, so an IoError from closing shows up in the answer too
    // and "opened" stands for both steps having worked.
    files.Open(path, mode)->Close();
    return "opened";
  } catch (const IoError& error) {
    return CodeText(error.code());
  }
}

// The answers of both modes, read-write first, from a child that is killed when it waits; as
// the user nobody when `asNobody`.
std::string OpenAnswersInChild(TFileSystem& files, const std::string& path, bool asNobody) {
  // The opens run in a child because a FIFO could make them wait without end; the child can be
  // killed, while a blocked test process would hang the whole run.
  const test::ChildOutcome outcome = test::RunInChild([&] {
    // This exact text is what the FIFO test compares with to skip itself, so the two must change
    // together.
    if (asNobody && !test::DropRoot()) return std::string("cannot drop root");
    // The read-write answer is first in the text whichever of the two opens the language evaluates
    // first.
    return OpenAnswer(files, path, TOpenMode::ReadWrite) + " " +
           OpenAnswer(files, path, TOpenMode::ReadOnly);
  });
  // A "blocked (...)" text equals none of the expected answers, so a wait makes the comparison
  // fail and shows how far the child had come.
  return outcome.finished ? outcome.answer : "blocked (" + outcome.answer + ")";
}

// A Unix socket bound at `path`; the name stays after the socket is closed.
bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The zero fill together with the limit of one less than the array's size keeps a terminating
  // zero, which string::copy does not write itself. The path must therefore fit into sun_path with
  // one byte to spare.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is what creates the name in the file system. It fails when the name exists already, so
  // each path can be bound once.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// Makes `path` the current directory for its life.
class CurrentDirectory {
 public:
  // The old directory is kept as a descriptor, not as a name, so the way back works even if it is
  // renamed meanwhile. It must be opened before the chdir, and the initialiser list runs before
  // the body. The current directory belongs to the whole process, so nested objects have to end in
  // reverse order, as block scope makes them do.
  explicit CurrentDirectory(const std::string& path)
      : previous_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::chdir(path.c_str()), 0) << path;
  }
  ~CurrentDirectory() {
    // Without a descriptor for the old directory there is nothing to return to and nothing to
    // close.
    if (previous_ < 0) return;
    EXPECT_EQ(::fchdir(previous_), 0);
    ::close(previous_);
  }
  // A copy would own the same descriptor, and the second destructor would go back through, and
  // close, a number that is no longer its own.
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  int previous_;
};

// This process's descriptors open on the file at `path`.
std::vector<int> DescriptorsOf(const std::string& path) {
  // The links under /proc/self/fd show resolved paths, so the given path has to be resolved as
  // well before the two can be compared. canonical throws when nothing exists at the path, so the
  // file must still be there.
  const std::filesystem::path file = std::filesystem::canonical(path);
  std::vector<int> found;
  // The iteration holds a descriptor of its own, which is listed too; it points to a directory and
  // so does not match the file.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // With the error_code form an entry that cannot be read is skipped instead of ending the
    // search with an exception.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    // The entry's name is the descriptor number. A file that was deleted while open shows its path
    // with " (deleted)" added and is not matched.
    if (!error && target == file) found.push_back(std::stoi(entry.path().filename().string()));
  }
  return found;
}

// How many of them are open for writing.
int WritersOf(const std::string& path) {
  int writers = 0;
  for (const int fd : DescriptorsOf(path)) {
    const int flags = ::fcntl(fd, F_GETFL);
    // O_RDONLY is zero, so it cannot be tested as a bit: the access mode is masked out and
    // compared, and both O_WRONLY and O_RDWR count as writers. The check for a negative result
    // comes first because -1 has every bit set and would pass as a writer.
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) ++writers;
  }
  return writers;
}

// The layers under contract; the faulty one without any fault must behave as the real one.
// Each makes the next Close of the file at a path fail in its own way and gives the code.
struct PosixLayer {
  TFileSystem& Files() { return PosixFileSystem(); }
  // The descriptors closed under the layer: its own close then fails with EBADF.
  std::error_code FailNextClose(const std::string& path) {
    // The list is complete before the first close, so closing does not disturb the walk over
    // /proc/self/fd. Nothing may be opened between this and the layer's Close: a new descriptor
    // could take a freed number, and the layer would then close that one without an error.
    for (const int fd : DescriptorsOf(path)) ::close(fd);
    return std::error_code(EBADF, std::system_category());
  }
};
struct FaultyLayerWithoutFaults {
  FaultyFileSystem faulty;
  TFileSystem& Files() { return faulty; }
  // The path is not used because the fault belongs to the operation: the next Close through this
  // file system fails, whichever file it is for.
  std::error_code FailNextClose(const std::string&) {
    const std::error_code eio(EIO, std::system_category());
    faulty.FailNth(TFileOp::Close, 1, eio);
    return eio;
  }
};

struct LayerNames {
  // The test library asks for a name by type and index, and the type alone decides here. Whatever
  // is not PosixLayer gets the second name, so a third layer would need a branch of its own.
  template <typename Layer>
  static std::string GetName(int) {
    return std::is_same_v<Layer, PosixLayer> ? "Posix" : "FaultyWithoutFaults";
  }
};

// Each test gets a new fixture, so with it an empty directory and a layer without faults or counts
// left over. The tests write this->dir_ and this->Files() because the base class depends on the
// template parameter, and plain names would not be looked up in it.
template <typename Layer>
class FileLayerContract : public testing::Test {
 protected:
  TFileSystem& Files() { return layer_.Files(); }

  TempDir dir_;
  // Declared after dir_ and so destroyed before it: the layer goes while the directory still
  // exists.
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
  // The empty file is included: its size is 0, which must be an answer and not an error. The same
  // name is written anew in each round.
  for (const std::int64_t length : {0, 1, 4096, 10000}) {
    SCOPED_TRACE(length);
    auto file =
        this->Files().Open(this->dir_.WriteCounting("sized.bin", length), TOpenMode::ReadOnly);
    EXPECT_EQ(file->Size(), length);
  }
}

TYPED_TEST(FileLayerContract, NeverCreatesAMissingFile) {
  const std::string missing = this->dir_.File("missing.bin");
  // Here the directory is missing as well. The system answers ENOENT as for a missing file, and
  // the open must not create the directory either.
  const std::string inMissingDir = this->dir_.File("no-such-dir/missing.bin");
  for (const TOpenMode mode : BothModes) {
    for (const auto& path : {missing, inMissingDir}) {
      SCOPED_TRACE(std::string(ModeName(mode)) + " " + path);
      const IoError error = IoErrorOf([&] { this->Files().Open(path, mode); });
      EXPECT_EQ(error.Code(), ENOENT);
      // Code() gives only the number. The category is checked too because ENOENT is 2, the same
      // number as the layer's own DiskFull.
      EXPECT_EQ(error.code().category(), std::system_category());
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TYPED_TEST(FileLayerContract, NeverTruncates) {
  const std::string path = this->dir_.WriteCounting("data.bin", 300);
  for (const TOpenMode mode : BothModes) {
    SCOPED_TRACE(ModeName(mode));
    // Nothing is written between open and close, so a changed content could only come from the
    // opening itself.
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
  // The failed reads leave the file open and its length as it was.
  EXPECT_EQ(file->Size(), 100);
}

TYPED_TEST(FileLayerContract, CachedPositionedReadKeepsThePositionAndRunsOnAnotherThread) {
  const std::string path = this->dir_.WriteCounting("data.bin", 10000);
  auto file = this->Files().Open(path, TOpenMode::ReadOnly);
  // This position must survive the read at 5000 below, which carries an offset of its own.
  file->Seek(100);
  Bytes far(4096);
  bool cached = false;
  // Just written, so in memory.
  std::thread reader([&] { cached = file->ReadCachedAt(5000, far.data(), far.size()); });
  // The join puts the thread's writes to far and cached before the checks that follow, so neither
  // needs a lock or an atomic.
  reader.join();
  EXPECT_TRUE(cached);
  EXPECT_EQ(far, CountingBytes(5000, 4096));
  Bytes next(16);
  file->ReadExact(next.data(), next.size());
  EXPECT_EQ(next, CountingBytes(100, 16));  // the position did not move

  const struct {
    std::int64_t offset;
    std::size_t count;
  } beyond[] = {{9990, 16}, {10000, 1}, {20000, 1}};
  for (const auto& c : beyond) {
    SCOPED_TRACE(c.offset);
    Bytes bytes(c.count);
    const IoError error = IoErrorOf([&] { file->ReadCachedAt(c.offset, bytes.data(), c.count); });
    EXPECT_EQ(error.code(), MakeErrorCode(TFileLayerError::ReadBeyondEnd));
  }
  EXPECT_EQ(IoErrorOf([&] { file->ReadCachedAt(-1, far.data(), 1); }).Code(), EINVAL);
  // data() of an empty vector may be null, so a count of zero must be answered without touching
  // the buffer.
  Bytes none;
  EXPECT_TRUE(file->ReadCachedAt(10000, none.data(), 0));  // nothing asked, nothing to fail
}

TYPED_TEST(FileLayerContract, CachedPositionedReadOfAFileNotInMemoryWaitsForNothing) {
  const std::string path = this->dir_.WriteCounting("data.bin", 1 << 20);
  auto file = this->Files().Open(path, TOpenMode::ReadOnly);
  // Dropped from memory: on the disk only, once it is there.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // fdatasync comes before the advice because the system does not drop pages that still wait to be
  // written. The length 0 in the advice means up to the end of the file.
  ASSERT_GE(fd, 0);
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  // 524288, so the 65536 bytes read from here end at 589824, well inside the file's 1048576.
  constexpr std::int64_t Middle = std::int64_t{512} * 1024;
  Bytes bytes(65536);
  // Either the system says it would wait, or it had the bytes (or cannot tell) and gives them.
  if (file->ReadCachedAt(Middle, bytes.data(), bytes.size())) {
    EXPECT_EQ(bytes, CountingBytes(Middle, 65536));
  }
  // A waiting read brings them in; then they are there.
  Bytes again(65536);
  // This handle's first waiting read. ReadExact must bring the bytes whether or not they were in
  // memory, which makes the true demanded next a fair demand.
  file->Seek(Middle);
  file->ReadExact(again.data(), again.size());
  EXPECT_TRUE(file->ReadCachedAt(Middle, bytes.data(), bytes.size()));
  EXPECT_EQ(bytes, again);
}

TYPED_TEST(FileLayerContract, WritesInPlaceAndKeepsTheLength) {
  const std::string path = this->dir_.WriteCounting("data.bin", 100);
  auto file = this->Files().Open(path, TOpenMode::ReadWrite);
  file->OpenForWriting();
  const Bytes middle = {0xDE, 0xAD, 0xBE, 0xEF};
  const Bytes last = {0x11, 0x22};
  file->Seek(10);
  file->WriteExact(middle.data(), middle.size());
  // 98 + 2 = 100, so this write ends exactly at the file's length and must not make it grow.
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
  // Both handles are then opened for writing too, so neither that step nor the opening may take an
  // exclusive hold on the file.
  auto reader = this->Files().Open(path, TOpenMode::ReadWrite);  // no lock stops a second one
  writer->OpenForWriting();
  reader->OpenForWriting();
  const Bytes patch = {1, 2, 3};
  writer->Seek(8);
  // There is no Sync and no Close before the other handle reads, so bytes kept back in a buffer of
  // the layer would be missed there.
  writer->WriteExact(patch.data(), patch.size());
  // Seen at once through another handle, with the writer still open.
  EXPECT_EQ(ReadAt(*reader, 8, 3), patch);
  // And another program's write is seen too.
  {
    // "r+b" keeps the content and the length, while "wb" would empty the file. The fclose below
    // pushes the byte out of the C library's buffer before the writer reads it.
    std::FILE* other = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(other, nullptr);
    std::fseek(other, 20, SEEK_SET);
    std::fputc(0x77, other);
    std::fclose(other);
  }
  EXPECT_EQ(ReadAt(*writer, 20, 1), Bytes{0x77});
}

TYPED_TEST(FileLayerContract, WritesOnlyWhileOpenForWriting) {
  const std::string path = this->dir_.WriteCounting("data.bin", 32);
  const Bytes patch = {0xFF};
  // The Seek works on any open file, so the EBADF expected below comes from WriteExact.
  auto write = [&](TDataFile& file) {
    file.Seek(0);
    file.WriteExact(patch.data(), patch.size());
  };
  {
    SCOPED_TRACE("opened read-only");
    auto file = this->Files().Open(path, TOpenMode::ReadOnly);
    EXPECT_EQ(IoErrorOf([&] { write(*file); }).Code(), EBADF);
    // The refused attempt must leave no trace: the write after it fails just as the one before it
    // did.
    EXPECT_EQ(IoErrorOf([&] { file->OpenForWriting(); }).Code(), EBADF);
    EXPECT_EQ(IoErrorOf([&] { write(*file); }).Code(), EBADF);
    EXPECT_NO_THROW(file->CloseForWriting());  // nothing to close
    file->Close();
  }
  {
    SCOPED_TRACE("opened read-write");
    auto file = this->Files().Open(path, TOpenMode::ReadWrite);
    EXPECT_EQ(IoErrorOf([&] { write(*file); }).Code(), EBADF);
    file->OpenForWriting();
    file->OpenForWriting();  // already open: nothing more
    // One call undoes both openings, so OpenForWriting does not count how often it was called.
    file->CloseForWriting();
    EXPECT_EQ(IoErrorOf([&] { write(*file); }).Code(), EBADF);
    EXPECT_EQ(ReadAt(*file, 0, 32), CountingBytes(0, 32));  // still open for reading
    file->Close();
  }
  EXPECT_EQ(ReadAll(path), CountingBytes(0, 32));
}

TYPED_TEST(FileLayerContract, ReadOnlyFileRefusesReadWriteOpen) {
  const std::string path = this->dir_.WriteCounting("locked.bin", 32);
  // Gives the error code that opening for writing must now fail with, or 0 when the file could not
  // be made unwritable.
  const int expectedCode = this->dir_.MakeUnwritable(path);
  if (expectedCode == 0) GTEST_SKIP() << "this system cannot make a file unwritable for us";
  const IoError error = IoErrorOf([&] { this->Files().Open(path, TOpenMode::ReadWrite); });
  EXPECT_EQ(error.Code(), expectedCode);
  // The file returned by Open is a temporary that lives until the end of the full expression, so
  // it is still open while ReadAt uses it.
  EXPECT_EQ(ReadAt(*this->Files().Open(path, TOpenMode::ReadOnly), 0, 32), CountingBytes(0, 32));
}

TYPED_TEST(FileLayerContract, OpensOnlyFilesAndBlockDevicesAndNeverWaits) {
  // A FIFO without a writer would keep a blocking open waiting for good.
  const std::string fifo = this->dir_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string socket = this->dir_.File("socket");
  ASSERT_TRUE(MakeSocket(socket));
  // Two kinds of refusal are told apart. FIFO and character device give the layer's own code,
  // directory and socket a system code. The system itself lets a directory be opened for reading,
  // yet the read-only answer must be EISDIR as well.
  const struct {
    const char* name;
    std::string path;
    std::string answers;  // read-write, then read-only
  } cases[] = {
      {"regular file", this->dir_.WriteCounting("data.bin", 16), "opened opened"},
      {"FIFO", fifo, NotFileOrDevice + " " + NotFileOrDevice},
      {"character device", "/dev/zero", NotFileOrDevice + " " + NotFileOrDevice},
      {"directory", this->dir_.Path(), SystemCodeText(EISDIR) + " " + SystemCodeText(EISDIR)},
      {"socket", socket, SystemCodeText(ENXIO) + " " + SystemCodeText(ENXIO)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenAnswersInChild(this->Files(), c.path, false), c.answers);
  }
}

TYPED_TEST(FileLayerContract, FifoThatTheUserMayOnlyReadIsRefusedWithoutWaiting) {
  // Writing is refused, so the read-only attempt follows, and that one waits for a writer
  // unless told not to. Root may write any FIFO, so the child runs as nobody then.
  ASSERT_EQ(::chmod(this->dir_.Path().c_str(), 0755), 0);
  const std::string fifo = this->dir_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0444), 0);
  // mkfifo's mode is reduced by the process's umask, so the exact rights are set again here.
  ASSERT_EQ(::chmod(fifo.c_str(), 0444), 0);
  const std::string answers = OpenAnswersInChild(this->Files(), fifo, true);
  if (answers == "cannot drop root") GTEST_SKIP() << "root cannot become nobody here";
  EXPECT_EQ(answers, SystemCodeText(EACCES) + " " + NotFileOrDevice);
}

TYPED_TEST(FileLayerContract, BlockDeviceShowsItsLength) {
  // fstat gives a device the size 0. The larger device needs more than 32 bits.
  for (const std::int64_t length : {std::int64_t{1} << 20, (std::int64_t{5} << 30) + 4096}) {
    SCOPED_TRACE(length);
    // The file is always written with 1 MiB and then resized. The first length leaves it as it is;
    // the second adds a hole, which reads as zeros and takes no room on the disk.
    const std::string backing = this->dir_.WriteCounting("backing.bin", 1 << 20);
    std::filesystem::resize_file(backing, static_cast<std::uintmax_t>(length));
    // The shift binds tighter than the comparison, so this asks whether length is 1048576. In that
    // case the last 4096 bytes are counting bytes, otherwise they lie in the hole and are zeros.
    const Bytes tail = length == 1 << 20 ? CountingBytes(length - 4096, 4096) : Bytes(4096, 0);
    // Lives for one round only, so the device is gone before the next round rewrites the backing
    // file.
    test::LoopDevice loop(backing);
    if (loop.Path().empty()) GTEST_SKIP() << "no loop device: " << loop.Failure();
    for (const TOpenMode mode : BothModes) {
      SCOPED_TRACE(ModeName(mode));
      auto file = this->Files().Open(loop.Path(), mode);
      EXPECT_EQ(file->Size(), length);
      EXPECT_EQ(ReadAt(*file, 4096, 4096), CountingBytes(4096, 4096));
      EXPECT_EQ(ReadAt(*file, length - 4096, 4096), tail);
      // Taking the length does not move the position.
      file->Seek(100);
      file->Size();
      Bytes next(16);
      file->ReadExact(next.data(), next.size());
      EXPECT_EQ(next, CountingBytes(100, 16));
      file->Close();
    }
  }
}

TYPED_TEST(FileLayerContract, SyncPutsWritesToABlockDeviceOnItsStorage) {
  // Until synced, the bytes may wait in the device's cache and never reach the file under it.
  const std::string backing = this->dir_.WriteCounting("backing.bin", 1 << 20);
  test::LoopDevice loop(backing);
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device: " << loop.Failure();
  auto file = this->Files().Open(loop.Path(), TOpenMode::ReadWrite);
  file->OpenForWriting();
  const Bytes patch = {0xCA, 0xFE, 0xBA, 0xBE};
  // The four bytes cover 8190 to 8193 and so cross the 8192 boundary: a sync that reached only one
  // of the two blocks would show.
  file->Seek(8190);
  file->WriteExact(patch.data(), patch.size());
  file->Sync();
  Bytes expected = CountingBytes(0, 1 << 20);
  std::copy(patch.begin(), patch.end(), expected.begin() + 8190);
  // The backing file is read while the device is still open, so the bytes must have come through
  // Sync and not through closing.
  EXPECT_EQ(ReadAll(backing), expected);
  file->Close();
}

TYPED_TEST(FileLayerContract, SyncReturnsOnAFileAndReportsAFailure) {
  const std::string path = this->dir_.WriteCounting("data.bin", 64);
  for (const TOpenMode mode : BothModes) {
    SCOPED_TRACE(ModeName(mode));
    auto file = this->Files().Open(path, mode);
    // Sync is allowed on a file that was opened read-only or not yet opened for writing: having
    // nothing to store is no error.
    EXPECT_NO_THROW(file->Sync());
    file->Close();
  }
  // A file with no storage behind it cannot be synced, and the system says so.
  std::unique_ptr<TDataFile> proc;
  try {
    proc = this->Files().Open("/proc/self/comm", TOpenMode::ReadWrite);
  } catch (const IoError& error) {
    GTEST_SKIP() << "cannot open /proc/self/comm: " << error.what();
  }
  const IoError error = IoErrorOf([&] { proc->Sync(); });
  EXPECT_EQ(error.code(), std::error_code(EINVAL, std::system_category()));
  // A failed Sync is reported in the words of a failed write, since it is written bytes that may
  // not have reached the storage.
  EXPECT_EQ(std::string(error.what()),
            std::string("Cannot write the file: ") + std::strerror(EINVAL));
}

TYPED_TEST(FileLayerContract, CheckSameFileSeesTheFileReplacedOrDeleted) {
  // Each case in a directory of its own: sub/data.bin, and a symbolic link "link" to it. Only a
  // file without a name left, or a name that names another file now, is refused; a file that
  // was only moved is still the one opened, and is written where it is.
  const std::error_code replaced = MakeErrorCode(TFileLayerError::FileReplaced);
  // A default error code has the value 0 and tests as false; the loop below takes that as "no
  // error expected".
  const std::error_code same;
  // On an existing name this rewrites the same file, on a free name it makes a new one; the cases
  // depend on that difference. The stream is a temporary, so it is closed, and the bytes are in
  // the file, when the statement ends.
  auto put = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  const struct {
    const char* name;
    bool viaLink;
    std::function<void(const std::string&)> change;  // given the case's directory
    std::error_code expected;
  } cases[] = {
      {"untouched", false, [](const std::string&) {}, same},
      {"rewritten in place", false, [&](const std::string& d) { put(d + "/sub/data.bin", "x"); },
       same},
      {"another link to it in its place", false,
       [](const std::string& d) {
         ::link((d + "/sub/data.bin").c_str(), (d + "/alias").c_str());
         ::unlink((d + "/sub/data.bin").c_str());
         ::rename((d + "/alias").c_str(), (d + "/sub/data.bin").c_str());
       },
       same},
      {"renamed over", false,
       [&](const std::string& d) {
         // Renaming puts a different file under the name in one step, and the opened one is left
         // without a name.
         put(d + "/new.bin", "new");
         ::rename((d + "/new.bin").c_str(), (d + "/sub/data.bin").c_str());
       },
       replaced},
      {"deleted", false, [](const std::string& d) { ::unlink((d + "/sub/data.bin").c_str()); },
       replaced},
      {"deleted and made again", false,
       [&](const std::string& d) {
         ::unlink((d + "/sub/data.bin").c_str());
         // The same name again, but another file. The first one is still held open, so its inode
         // stays in use and the new file cannot be given the same number.
         put(d + "/sub/data.bin", "again");
       },
       replaced},
      {"moved away", false,
       [](const std::string& d) {
         ::rename((d + "/sub/data.bin").c_str(), (d + "/moved.bin").c_str());
       },
       same},
      {"moved away, another file made under its name", false,
       [&](const std::string& d) {
         ::rename((d + "/sub/data.bin").c_str(), (d + "/moved.bin").c_str());
         // The opened file still has a name, moved.bin, but the name it was opened by now leads to
         // another file. That alone is reason to refuse.
         put(d + "/sub/data.bin", "another");
       },
       replaced},
      {"its first name removed, another link left", false,
       [](const std::string& d) {
         ::link((d + "/sub/data.bin").c_str(), (d + "/alias").c_str());
         ::unlink((d + "/sub/data.bin").c_str());
       },
       same},
      {"a directory in its place", false,
       [](const std::string& d) {
         ::unlink((d + "/sub/data.bin").c_str());
         ::mkdir((d + "/sub/data.bin").c_str(), 0755);
       },
       replaced},
      {"its directory renamed", false,
       [](const std::string& d) { ::rename((d + "/sub").c_str(), (d + "/other").c_str()); }, same},
      {"its directory renamed, a file in its place", false,
       [&](const std::string& d) {
         ::rename((d + "/sub").c_str(), (d + "/other").c_str());
         // Now "sub" is a regular file, so the old path leads nowhere. That does not count as
         // another file under the name, and the opened one still exists as other/data.bin.
         put(d + "/sub", "not a directory");
       },
       same},
      {"its directory renamed, another file under its name", false,
       [&](const std::string& d) {
         ::rename((d + "/sub").c_str(), (d + "/other").c_str());
         ::mkdir((d + "/sub").c_str(), 0755);
         // Unlike the case before, the old path is complete again and ends at a different file, so
         // the check must refuse although other/data.bin is still there.
         put(d + "/sub/data.bin", "another");
       },
       replaced},
      {"through a link, untouched", true, [](const std::string&) {}, same},
      {"through a link, the file renamed over", true,
       [&](const std::string& d) {
         put(d + "/new.bin", "new");
         ::rename((d + "/new.bin").c_str(), (d + "/sub/data.bin").c_str());
       },
       replaced},
      {"through a link, the link pointed elsewhere", true,
       [&](const std::string& d) {
         // The link's text is "other.bin", which is taken from the link's own directory, so it
         // reaches this file.
         put(d + "/other.bin", "other");
         ::unlink((d + "/link").c_str());
         ::symlink("other.bin", (d + "/link").c_str());
       },
       replaced},
      {"through a link, the link made a loop", true,
       [](const std::string& d) {
         ::unlink((d + "/link").c_str());
         ::symlink("link", (d + "/link").c_str());
       },
       std::error_code(ELOOP, std::system_category())},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // File gives the full path for the calls of the system. WriteCounting below takes a name
    // inside the temporary directory, so the case's name is built there once more.
    const std::string dir = this->dir_.File("case" + std::to_string(n++));
    std::filesystem::create_directories(dir + "/sub");
    // n was already raised above, so n - 1 names the directory just made.
    this->dir_.WriteCounting("case" + std::to_string(n - 1) + "/sub/data.bin", 64);
    ASSERT_EQ(::symlink("sub/data.bin", (dir + "/link").c_str()), 0);
    // The file must be opened before the change is made; the check compares what was opened with
    // what the name gives now.
    auto file =
        this->Files().Open(dir + (c.viaLink ? "/link" : "/sub/data.bin"), TOpenMode::ReadWrite);
    c.change(dir);
    if (!c.expected) {
      EXPECT_NO_THROW(file->CheckSameFile());
    } else {
      const IoError error = IoErrorOf([&] { file->CheckSameFile(); });
      EXPECT_EQ(error.code(), c.expected);
      // The looped link keeps the system's ELOOP and its text, so only the FileReplaced cases have
      // this wording.
      if (c.expected == replaced) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write the file: The file was replaced or deleted since it was opened");
      }
    }
    // Closing must work whatever happened to the file's names.
    file->Close();
  }
}

TYPED_TEST(FileLayerContract, CheckSameFileTakesARelativeNameWhereItWasOpened) {
  // a/data.bin and b/data.bin are two files; data.bin is opened in a.
  for (const char* sub : {"a", "b"}) {
    std::filesystem::create_directory(this->dir_.File(sub));
    this->dir_.WriteCounting(std::string(sub) + "/data.bin", 64);
  }
  CurrentDirectory inA(this->dir_.File("a"));
  auto file = this->Files().Open("data.bin", TOpenMode::ReadWrite);
  {
    // The name data.bin would now lead to b/data.bin. A check that took it from the current
    // directory would find another file there and refuse wrongly. The block's end goes back to a.
    CurrentDirectory inB(this->dir_.File("b"));
    EXPECT_NO_THROW(file->CheckSameFile());
  }
  // Neither the directory's old path nor its new name was given to the file, so the directory
  // itself must have been remembered, not its path.
  ASSERT_EQ(::rename(this->dir_.File("a").c_str(), this->dir_.File("renamed").c_str()), 0);
  EXPECT_NO_THROW(file->CheckSameFile());
  this->dir_.Write("renamed/new.bin", "new");
  // A replacement inside the renamed directory must still be noticed, although the path through
  // "a" no longer exists.
  ASSERT_EQ(::rename(this->dir_.File("renamed/new.bin").c_str(),
                     this->dir_.File("renamed/data.bin").c_str()),
            0);
  EXPECT_EQ(IoErrorOf([&] { file->CheckSameFile(); }).code(),
            MakeErrorCode(TFileLayerError::FileReplaced));
  file->Close();
}

TYPED_TEST(FileLayerContract, WritesGoToTheFileOpenedWhereverItIsNow) {
  std::filesystem::create_directory(this->dir_.File("sub"));
  const std::string path = this->dir_.WriteCounting("sub/data.bin", 64);
  auto file = this->Files().Open(path, TOpenMode::ReadWrite);
  // Its directory renamed, and another file made under the name it was opened by.
  ASSERT_EQ(::rename(this->dir_.File("sub").c_str(), this->dir_.File("moved").c_str()), 0);
  std::filesystem::create_directory(this->dir_.File("sub"));
  this->dir_.WriteCounting("sub/data.bin", 64);
  // Opened for writing only after the swap. Going by the name here would write into the new
  // sub/data.bin, whose content is the same, so only the byte at 5 tells the two files apart.
  file->OpenForWriting();
  const Bytes patch = {0xEE};
  file->Seek(5);
  file->WriteExact(patch.data(), patch.size());
  file->Sync();
  file->CloseForWriting();
  file->Close();
  Bytes expected = CountingBytes(0, 64);
  expected[5] = 0xEE;
  EXPECT_EQ(ReadAll(this->dir_.File("moved/data.bin")), expected);
  EXPECT_EQ(ReadAll(path), CountingBytes(0, 64));
}

TYPED_TEST(FileLayerContract, HoldsTheFileForReadingOnlyUntilOpenedForWriting) {
  // The system will not start a program that any process holds open for writing.
  const std::string program = this->dir_.File("true");
  if (!test::CopyProgram("/bin/true", program)) GTEST_SKIP() << "cannot copy /bin/true";
  auto file = this->Files().Open(program, TOpenMode::ReadWrite);
  // One descriptor in all: the layer must not hold a second one in reserve for writing.
  EXPECT_EQ(DescriptorsOf(program).size(), 1u);
  EXPECT_EQ(WritersOf(program), 0);
  EXPECT_EQ(test::RunProgram(program, {}), 0);
  file->OpenForWriting();
  EXPECT_EQ(WritersOf(program), 1);
  // A negative answer is the error number of a start that failed, while 0 above is the exit status
  // of the program that ran.
  EXPECT_EQ(test::RunProgram(program, {}), -ETXTBSY);
  file->CloseForWriting();
  EXPECT_EQ(WritersOf(program), 0);
  EXPECT_EQ(test::RunProgram(program, {}), 0);
  file->Close();
}

TYPED_TEST(FileLayerContract, OpenForWritingIsRefusedWhileTheFileRunsAsAProgram) {
  const std::string program = this->dir_.File("sleep");
  if (!test::CopyProgram("/bin/sleep", program)) GTEST_SKIP() << "cannot copy /bin/sleep";
  auto file = this->Files().Open(program, TOpenMode::ReadWrite);
  // The argument keeps the program running for 60 seconds, longer than the checks need; Stop ends
  // it early.
  test::RunningProgram running(program, {"60"});
  ASSERT_EQ(running.StartError(), 0);
  EXPECT_EQ(IoErrorOf([&] { file->OpenForWriting(); }).Code(), ETXTBSY);
  // The refused opening must not leave the file half open for writing.
  EXPECT_EQ(IoErrorOf([&] { file->WriteExact("x", 1); }).Code(), EBADF);
  // An ELF program begins with the byte 0x7F and then these three letters, so the read starts at
  // offset 1.
  EXPECT_EQ(ReadAt(*file, 1, 3), (Bytes{'E', 'L', 'F'}));  // still open for reading
  // The system refuses writers as long as the program runs, so it must have ended before the next
  // attempt.
  running.Stop();
  EXPECT_NO_THROW(file->OpenForWriting());
  file->Close();
}

TYPED_TEST(FileLayerContract, AReadOnlyBlockDeviceOpensOnlyForReading) {
  // Such a device (losetup -r) lets itself be opened for writing, then refuses every write.
  const std::string backing = this->dir_.WriteCounting("backing.bin", 1 << 20);
  test::LoopDevice loop(backing, true);
  if (loop.Path().empty()) GTEST_SKIP() << "no read-only loop device: " << loop.Failure();
  // The refusal must come from Open itself. Left to the system it would appear at the first write,
  // when the caller already counts on being able to write.
  EXPECT_EQ(IoErrorOf([&] { this->Files().Open(loop.Path(), TOpenMode::ReadWrite); }).Code(),
            EROFS);
  auto file = this->Files().Open(loop.Path(), TOpenMode::ReadOnly);
  EXPECT_EQ(ReadAt(*file, 4096, 16), CountingBytes(4096, 16));
  file->Close();
}

TYPED_TEST(FileLayerContract, AFailedCloseStillClosesTheFile) {
  const std::string path = this->dir_.WriteCounting("data.bin", 64);
  // The file holds its descriptors differently in these two states, and a failed Close must let go
  // of them in both.
  for (const bool forWriting : {false, true}) {
    SCOPED_TRACE(forWriting ? "open for writing" : "open for reading");
    auto file = this->Files().Open(path, TOpenMode::ReadWrite);
    if (forWriting) file->OpenForWriting();
    // Must stand directly before Close: for the real layer the descriptors are already closed
    // after this line, and any opening in between could take their numbers.
    const std::error_code code = this->layer_.FailNextClose(path);
    EXPECT_EQ(IoErrorOf([&] { file->Close(); }).code(), code);
    EXPECT_TRUE(DescriptorsOf(path).empty());
    // A descriptor opened now may take a number the file had; the file must leave it alone.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // EBADF must come from the file knowing that it is closed. With a stale number these calls
    // could reach the descriptor opened above and succeed.
    EXPECT_EQ(IoErrorOf([&] { file->Size(); }).Code(), EBADF);
    EXPECT_EQ(IoErrorOf([&] { ReadAt(*file, 0, 1); }).Code(), EBADF);
    EXPECT_EQ(IoErrorOf([&] { file->OpenForWriting(); }).Code(), EBADF);
    EXPECT_EQ(IoErrorOf([&] { file->CheckSameFile(); }).Code(), EBADF);
    EXPECT_EQ(IoErrorOf([&] { file->Sync(); }).Code(), EBADF);
    EXPECT_NO_THROW(file->CloseForWriting());
    // Only the first Close reports the failure; a second one finds nothing left to close.
    EXPECT_NO_THROW(file->Close());
    // Runs the destructor, which must not close a number that the file no longer owns.
    file.reset();
    // F_GETFD succeeds only on an open descriptor, so this shows that none of the calls above
    // closed it.
    EXPECT_GE(::fcntl(other, F_GETFD), 0);
    ::close(other);
  }
}

TYPED_TEST(FileLayerContract, RefusesANameWithANulByte) {
  // "data.bin\0x" must not open data.bin.
  const std::string path = this->dir_.WriteCounting("data.bin", 32);
  // The zero byte is added as a string of length one, because a literal would end at it. Seen as a
  // C string the whole name stops after data.bin, so the layer has to look at the full length.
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

// A small file system of its own, mounted for the test's life; needs the right to mount.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& path) : path_(path) {
    // An existing directory is no error here, so a second object can mount on the same path after
    // the first has gone.
    std::filesystem::create_directory(path_);
    // Failure is kept instead of thrown, so a test without the right to mount can ask Mounted()
    // and skip.
    mounted_ = ::mount("quib-test", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFileSystem() {
    // MNT_DETACH takes the mount out of the tree even while a file on it is still open, as happens
    // when a test returns early.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  // Two objects for one mount would unmount the path twice.
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  [[nodiscard]] bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TYPED_TEST(FileLayerContract, WriteToAFullDisk) {
  // Writing into a sparse file's hole needs room on the disk. With too little, the system writes
  // part of the bytes and then refuses the rest: the layer's own code. With none, it refuses
  // the first byte: the system's code as it is.
  const struct {
    const char* name;
    bool filledFirst;
    std::size_t count;
    std::error_code expected;
  } cases[] = {
      {"cut short", false, 256 * 1024, MakeErrorCode(TFileLayerError::DiskFull)},
      {"no room at all", true, 16, std::error_code(ENOSPC, std::system_category())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallFileSystem small(this->dir_.File("small"));
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const std::string path = this->dir_.File("small/sparse.bin");
    { std::ofstream create(path); }
    // The length becomes 1 MiB on a file system of 64 KiB; this works because a hole takes no room
    // until it is written.
    std::filesystem::resize_file(path, 1 << 20);
    if (c.filledFirst) {
      std::ofstream filler(this->dir_.File("small/filler"), std::ios::binary);
      const std::string block(4096, 'f');
      // The flush hands each block to the system at once. When there is no room left it marks the
      // stream as failed, and the next write ends the loop. The filler file stays and keeps the
      // space taken.
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        filler.flush();
      }
    }
    auto file = this->Files().Open(path, TOpenMode::ReadWrite);
    file->OpenForWriting();
    const Bytes bytes(c.count, 0xAB);
    file->Seek(0);
    const IoError error = IoErrorOf([&] { file->WriteExact(bytes.data(), bytes.size()); });
    EXPECT_EQ(error.code(), c.expected);
    EXPECT_EQ(file->Size(), 1 << 20);  // the length stays
    file->Close();
  }
}

TYPED_TEST(FileLayerContract, OffsetsBeyond32Bits) {
  // A sparse file: its length and positions need 64 bits.
  const std::string path = this->dir_.Write("big.bin", "");
  // 4294967328. The position Length - 16 is 4294967312, which cut to 32 bits would be 16, the
  // place that is read for zeros below.
  constexpr std::int64_t Length = (std::int64_t{1} << 32) + 32;
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(Length));
  auto file = this->Files().Open(path, TOpenMode::ReadWrite);
  file->OpenForWriting();
  EXPECT_EQ(file->Size(), Length);
  const Bytes patch = {9, 8, 7};
  file->Seek(Length - 16);
  file->WriteExact(patch.data(), patch.size());
  EXPECT_EQ(ReadAt(*file, Length - 16, 3), patch);
  EXPECT_EQ(ReadAt(*file, 16, 3), Bytes(3, 0));  // far below, where a cut offset would land
  EXPECT_EQ(file->Size(), Length);
}

TEST(FileLayerErrorTest, OwnCodesHaveReadableTexts) {
  // The numbers are checked beside the names, so moving or inserting an enumerator shows up here.
  const struct {
    TFileLayerError code;
    int value;
    std::string text;
  } cases[] = {
      {TFileLayerError::ReadBeyondEnd, 1, "Read beyond end of file"},
      {TFileLayerError::DiskFull, 2, "Disk full"},
      {TFileLayerError::FileShortened, 3, "File is shorter than when it was opened"},
      {TFileLayerError::FileReplaced, 4, "The file was replaced or deleted since it was opened"},
      {TFileLayerError::NotFileOrDevice, 5, "Not a regular file or a block device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::error_code code = MakeErrorCode(c.code);
    EXPECT_EQ(code.value(), c.value);
    // Compared by address, as error categories are: codes are equal only if FileLayerCategory
    // gives the same object each time.
    EXPECT_EQ(&code.category(), &FileLayerCategory());
    EXPECT_EQ(code.message(), c.text);
    const IoError error(code, "Cannot read the file");
    EXPECT_EQ(error.Code(), c.value);
    EXPECT_EQ(std::string(error.what()), "Cannot read the file: " + c.text);
  }
  EXPECT_STREQ(FileLayerCategory().name(), "quib-file");
  // Numbers without a text of their own, 0 among them, still give a readable message.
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

// Each call of the real layer that fails names its own step, whatever the code.
TEST(FileLayerErrorTest, RealFailuresNameTheirStep) {
  TempDir dir;
  const std::string path = dir.WriteCounting("data.bin", 16);
  // Drops the code and keeps only the step, so the checks below hold whatever the system's reason
  // was.
  const auto stepOf = [](const std::function<void()>& action) { return IoErrorOf(action).Step(); };
  EXPECT_EQ(stepOf([&] { PosixFileSystem().Open(dir.File("missing"), TOpenMode::ReadOnly); }),
            TFileStep::Open);
  {
    auto file = PosixFileSystem().Open(path, TOpenMode::ReadOnly);
    EXPECT_EQ(stepOf([&] { file->OpenForWriting(); }), TFileStep::OpenForWriting);
    // Twice the file's 16 bytes, so the read must fail with the end reached.
    std::vector<std::uint8_t> bytes(32);
    EXPECT_EQ(stepOf([&] { file->ReadExact(bytes.data(), bytes.size()); }), TFileStep::Read);
    EXPECT_EQ(stepOf([&] { file->Seek(-1); }), TFileStep::Seek);
    file->Close();
  }
  {
    auto file = PosixFileSystem().Open(path, TOpenMode::ReadWrite);
    file->OpenForWriting();
    // Removing the only name leaves the open file usable, so CheckSameFile fails because of the
    // name and not because of the descriptor.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(stepOf([&] { file->CheckSameFile(); }), TFileStep::CheckSameFile);
    file->Close();
    // Closed: every call that reaches the file fails, each as its own step.
    const std::uint8_t byte = 0;
    // The four calls share one code, EBADF, so the step is the only thing that tells these errors
    // apart.
    const struct {
      std::function<void()> call;
      TFileStep step;
    } closed[] = {
        {[&] { (void)file->Size(); }, TFileStep::Size},
        {[&] { file->Seek(0); }, TFileStep::Seek},
        {[&] { file->WriteExact(&byte, 1); }, TFileStep::Write},
        {[&] { file->Sync(); }, TFileStep::Sync},
    };
    for (const auto& c : closed) {
      SCOPED_TRACE(FileStepText(c.step));
      const IoError error = IoErrorOf(c.call);
      EXPECT_EQ(error.code(), std::error_code(EBADF, std::system_category()));
      EXPECT_EQ(error.Step(), c.step);
    }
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
  // The file is made before files_ is used, so it appears in neither the counts nor the log of the
  // double.
  void SetUp() override { path_ = dir_.WriteCounting("data.bin", 256); }

  TempDir dir_;
  std::string path_;
  FaultyFileSystem files_;
};

TEST_F(FaultInjectionTest, NthCallFailsWithTheCodeAndTheOthersPass) {
  auto file = files_.Open(path_, TOpenMode::ReadWrite);
  file->OpenForWriting();
  std::uint8_t byte = 0;
  // The order matters: Write and Sync need the file open for writing, so CloseForWriting comes
  // after them. Close works on a file of its own, since closing the shared one would break the
  // calls that follow. Repeating OpenForWriting or CloseForWriting is allowed, so each can be
  // called five times.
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
      {TFileOp::Sync, [&] { file->Sync(); }},
      {TFileOp::CheckSameFile, [&] { file->CheckSameFile(); }},
      {TFileOp::OpenForWriting, [&] { file->OpenForWriting(); }},
      {TFileOp::CloseForWriting, [&] { file->CloseForWriting(); }},
      {TFileOp::Close, [&] { files_.Open(path_, TOpenMode::ReadOnly)->Close(); }},
  };
  for (const auto& o : ops) {
    SCOPED_TRACE(test::FileOpName(o.op));
    // Each operation starts from the same position, so the reads and writes stay inside the 256
    // bytes.
    file->Seek(0);
    o.call();  // calls before the fault was set do not count towards it
    files_.FailNth(o.op, 2, std::error_code(EIO, std::system_category()));
    // Taken after the first call, so the four calls below make up the difference: one passes, the
    // second fails, two more pass.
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
  // Set before the file is opened, yet the open, Size and Seek pass: the fault is bound to Read
  // alone.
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

  // A failed open for writing leaves the file open for reading only.
  files_.FailNth(TFileOp::OpenForWriting, 1, eio);
  // The error is not looked at; IoErrorOf only catches it so that the state after the failure can
  // be checked.
  IoErrorOf([&] { file->OpenForWriting(); });
  const std::uint8_t byte = 0;
  // EBADF and not EIO: the injected fault is used up, and this is the refusal of a file that is
  // not open for writing.
  EXPECT_EQ(IoErrorOf([&] { file->WriteExact(&byte, 1); }).Code(), EBADF);
  EXPECT_EQ(WritersOf(path_), 0);

  file->OpenForWriting();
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
  // The read starts at 100, so the failed seek to 200 did not move the position.
  EXPECT_EQ(got, CountingBytes(100, 2));

  // A failed read fills nothing.
  files_.FailNth(TFileOp::Read, 1, eio);
  // The filler value makes it visible if a failed read had stored something.
  Bytes untouched(2, 0x55);
  IoErrorOf([&] { file->ReadExact(untouched.data(), untouched.size()); });
  EXPECT_EQ(untouched, Bytes(2, 0x55));
}

// Where the real layer's contract says what is true after a throw, the injected failure keeps
// it: a failed close still closes.
TEST_F(FaultInjectionTest, FailedClosesStillClose) {
  const auto eio = std::error_code(EIO, std::system_category());
  auto file = files_.Open(path_, TOpenMode::ReadWrite);
  file->OpenForWriting();
  // Must hold for the zero writers checked below to mean anything.
  ASSERT_EQ(WritersOf(path_), 1);
  files_.FailNth(TFileOp::CloseForWriting, 1, eio);
  EXPECT_EQ(IoErrorOf([&] { file->CloseForWriting(); }).code(), eio);
  EXPECT_EQ(WritersOf(path_), 0);
  // Only the writing side is closed; reading goes on as after a CloseForWriting that succeeded.
  EXPECT_EQ(ReadAt(*file, 0, 4), CountingBytes(0, 4));

  files_.FailNth(TFileOp::Close, 1, eio);
  EXPECT_EQ(IoErrorOf([&] { file->Close(); }).code(), eio);
  EXPECT_TRUE(DescriptorsOf(path_).empty());
  EXPECT_EQ(IoErrorOf([&] { ReadAt(*file, 0, 4); }).Code(), EBADF);
}

TEST_F(FaultInjectionTest, ShortTransferLetsItsFirstBytesThrough) {
  auto file = files_.Open(path_, TOpenMode::ReadWrite);
  file->OpenForWriting();
  const Bytes patch(8, 0xEE);
  // The next Write lets 3 of its 8 bytes through and then throws the given code, as a disk does
  // that fills up midway.
  files_.FailNthAfter(TFileOp::Write, 1, 3, MakeErrorCode(TFileLayerError::DiskFull));
  file->Seek(0);
  EXPECT_EQ(IoErrorOf([&] { file->WriteExact(patch.data(), patch.size()); }).code(),
            MakeErrorCode(TFileLayerError::DiskFull));
  Bytes expected = CountingBytes(0, 256);
  std::fill_n(expected.begin(), 3, 0xEE);
  EXPECT_EQ(ReadAll(path_), expected);

  files_.FailNthAfter(TFileOp::Read, 1, 5, MakeErrorCode(TFileLayerError::ReadBeyondEnd));
  Bytes got(8, 0x55);
  file->Seek(16);
  IoErrorOf([&] { file->ReadExact(got.data(), got.size()); });
  Bytes firstFive = CountingBytes(16, 5);
  // got was filled with 0x55, so the three bytes behind the five that came through must still have
  // that value.
  firstFive.resize(8, 0x55);
  EXPECT_EQ(got, firstFive);

  // Other operations have no bytes to let through: they fail whole.
  files_.FailNthAfter(TFileOp::Sync, 1, 5, std::error_code(EIO, std::system_category()));
  EXPECT_EQ(IoErrorOf([&] { file->Sync(); }).Code(), EIO);
  // A fault fires once; the next transfer goes through whole.
  file->Seek(0);
  file->WriteExact(patch.data(), patch.size());
  // The first three bytes were already 0xEE from the cut write; the whole write covers all eight.
  std::fill_n(expected.begin(), 8, 0xEE);
  EXPECT_EQ(ReadAll(path_), expected);
}

TEST_F(FaultInjectionTest, RefuseWriteOpenActsLikeAReadOnlyFile) {
  files_.RefuseWriteOpen();
  // Tried twice because this refusal lasts, unlike a fault set with FailNth, which fires once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(IoErrorOf([&] { files_.Open(path_, TOpenMode::ReadWrite); }).Code(), EACCES);
  }
  EXPECT_EQ(ReadAt(*files_.Open(path_, TOpenMode::ReadOnly), 0, 256), CountingBytes(0, 256));
}

TEST_F(FaultInjectionTest, LogsEveryCallInOrderFailedOnesIncluded) {
  // The count starts here, so the Read(4) below passes and the Read(16) fails.
  files_.FailNth(TFileOp::Read, 2, std::error_code(EIO, std::system_category()));
  auto file = files_.Open(path_, TOpenMode::ReadWrite);
  file->Size();
  // Leaves two entries in the log, Seek(16) and Read(4), since ReadAt makes two calls.
  ReadAt(*file, 16, 4);
  IoErrorOf([&] { ReadAt(*file, 4096, 16); });
  const std::uint8_t byte = 1;
  file->CheckSameFile();
  file->OpenForWriting();
  file->WriteExact(&byte, 1);
  file->Sync();
  file->CloseForWriting();
  file->Close();
  IoErrorOf([&] { files_.Open(dir_.File("missing"), TOpenMode::ReadOnly); });
  // Each entry holds what was asked for and not what came of it: the failed Read(16) and the
  // refused open look like calls that worked.
  const std::vector<std::string> expected = {"OpenReadWrite(" + path_ + ")",
                                             "Size",
                                             "Seek(16)",
                                             "Read(4)",
                                             "Seek(4096)",
                                             "Read(16)",
                                             "CheckSameFile",
                                             "OpenForWriting",
                                             "Write(1)",
                                             "Sync",
                                             "CloseForWriting",
                                             "Close",
                                             "OpenReadOnly(" + dir_.File("missing") + ")"};
  EXPECT_EQ(files_.Log, expected);
}

}  // namespace
}  // namespace quib
