#include "core/text/language_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/text/conversions.h"

namespace quib {

namespace {

constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t EndOfText = 0x1A;
constexpr std::size_t MaxFontNameLength = 31;

// Where the line reader's bytes come from, a chunk at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `room` bytes into dest; 0 at the end. Throws IoError.
  virtual std::size_t Read(std::uint8_t* dest, std::size_t room) = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(TDataFile& file)
      : file_(file), left_(std::max<std::int64_t>(file.Size(), 0)) {}

  std::size_t Read(std::uint8_t* dest, std::size_t room) override {
    // Bounded by the size taken at the start, so a device or a growing file cannot keep the
    // reader going; a file that shrinks meanwhile is a read failure.
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(left_, static_cast<std::int64_t>(room)));
    if (count == 0) return 0;
    file_.ReadExact(dest, count);
    left_ -= static_cast<std::int64_t>(count);
    return count;
  }

 private:
  TDataFile& file_;
  std::int64_t left_;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Read(std::uint8_t* dest, std::size_t room) override {
    const std::size_t count = std::min(room, bytes_.size());
    if (count > 0) std::memcpy(dest, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view bytes_;
};

// The first CR or 1A in [begin, end), or end. memchr keeps lines of megabytes quick.
const std::uint8_t* FindLineStop(const std::uint8_t* begin, const std::uint8_t* end) {
  const auto size = static_cast<std::size_t>(end - begin);
  const auto* cr = static_cast<const std::uint8_t*>(std::memchr(begin, CarriageReturn, size));
  const std::uint8_t* limit = cr != nullptr ? cr : end;
  const auto* eot = static_cast<const std::uint8_t*>(
      std::memchr(begin, EndOfText, static_cast<std::size_t>(limit - begin)));
  return eot != nullptr ? eot : limit;
}

// Splits the source into lines: a CR ends a line and takes an LF directly behind it along, an
// LF elsewhere is text, a 1A ends the text. Lines after the end read empty.
class LineReader {
 public:
  LineReader(ByteSource& source, std::size_t chunkSize)
      : source_(source),
        size_(std::max<std::size_t>(chunkSize, 1)),
        buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(size_)) {}

  // The next line, whole. Throws IoError from the source.
  std::string ReadLine() {
    std::string line;
    while (!ended_) {
      if (next_ == end_ && !Refill()) break;
      if (skipLineFeed_) {
        // Decided only now, so that a failure to read ahead never spoils the line before.
        skipLineFeed_ = false;
        if (buffer_[next_] == LineFeed) {
          ++next_;
          continue;
        }
      }
      const std::uint8_t* begin = buffer_.get() + next_;
      const std::uint8_t* end = buffer_.get() + end_;
      const std::uint8_t* stop = FindLineStop(begin, end);
      const auto length = static_cast<std::size_t>(stop - begin);
      line.append(reinterpret_cast<const char*>(begin), length);
      next_ += length;
      if (stop == end) continue;
      ++next_;
      if (*stop == EndOfText) {
        ended_ = true;
      } else {
        skipLineFeed_ = true;
      }
      return line;
    }
    ended_ = true;
    return line;
  }

  // True once the text has ended: every further line reads empty.
  [[nodiscard]] bool Ended() const { return ended_; }

 private:
  bool Refill() {
    next_ = 0;
    end_ = source_.Read(buffer_.get(), size_);
    return end_ > 0;
  }

  ByteSource& source_;
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool skipLineFeed_ = false;
};

// Applies the lines in the file's order, each before the next is read. An invalid number ends
// it with ConversionError, a failed read with IoError.
void ApplyLines(LineReader& reader, LanguageHost& host, TMessages& messages) {
  const std::string fontName = reader.ReadLine();
  if (!fontName.empty()) host.SetFontName(fontName.substr(0, MaxFontNameLength));
  host.SetFontSize(TextToInt(reader.ReadLine()));
  host.SetFontColor(TextToInt(reader.ReadLine()));
  for (int item = 0; item < BaseMenuItemCount; ++item) {
    host.SetMenuCaption(static_cast<TMenuItem>(item), reader.ReadLine());
  }
  for (std::string& message : messages) message = reader.ReadLine();
  // A file written before these items existed ends early or leaves them empty: an item without
  // a caption of its own keeps the built-in one rather than an empty entry in the menu.
  for (int item = BaseMenuItemCount; item < MenuItemCount && !reader.Ended(); ++item) {
    std::string caption = reader.ReadLine();
    if (!caption.empty()) host.SetMenuCaption(static_cast<TMenuItem>(item), caption);
  }
}

// Reads and applies until the end or the first failure; what was applied stays.
void ApplyQuietly(ByteSource& source, std::size_t chunkSize, LanguageHost& host,
                  TMessages& messages) {
  try {
    LineReader reader(source, chunkSize);
    ApplyLines(reader, host, messages);
  } catch (const IoError&) {
  } catch (const ConversionError&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

std::string RunningExecutablePath() {
  return PosixFileSystem().ExecutablePath();
}

std::string LanguageFilePath(const std::string& executablePath) {
  const std::size_t slash = executablePath.rfind('/');
  if (slash == std::string::npos) return LanguageFileName;
  return executablePath.substr(0, slash + 1) + LanguageFileName;
}

std::string UserConfigDirectory(std::string_view xdgConfigHome, std::string_view home) {
  const auto absolute = [](std::string_view path) { return !path.empty() && path.front() == '/'; };
  if (absolute(xdgConfigHome)) return std::string(xdgConfigHome) + "/quib";
  if (absolute(home)) return std::string(home) + "/.config/quib";
  return std::string();
}

std::string UserLanguageFilePath(std::string_view xdgConfigHome, std::string_view home) {
  const std::string directory = UserConfigDirectory(xdgConfigHome, home);
  return directory.empty() ? std::string() : directory + "/" + LanguageFileName;
}

bool LoadLanguageFile(const std::string& path, LanguageHost& host, TMessages& messages,
                      TFileSystem& files) {
  std::unique_ptr<TDataFile> file;
  try {
    file = files.Open(path, TOpenMode::ReadOnly);
  } catch (const IoError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  try {
    FileSource source(*file);
    ApplyQuietly(source, LanguageReadChunkSize, host, messages);
  } catch (const IoError&) {
    // The size could not be taken: nothing was applied.
  }
  try {
    file->Close();
  } catch (const IoError&) {
  }
  return true;
}

std::optional<std::size_t> LoadFirstLanguageFile(const std::vector<std::string>& paths,
                                                 LanguageHost& host, TMessages& messages,
                                                 TFileSystem& files) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!paths[i].empty() && LoadLanguageFile(paths[i], host, messages, files)) return i;
  }
  return std::nullopt;
}

void LoadLanguageBytes(std::string_view bytes, LanguageHost& host, TMessages& messages,
                       std::size_t chunkSize) {
  MemorySource source(bytes);
  ApplyQuietly(source, chunkSize, host, messages);
}

}  // namespace quib
