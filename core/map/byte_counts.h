// Counting bytes: the 256 values of a run (for the map's rows and the byte statistics alike), its
// entropy, and a fast count of its zeros and its text for the map, which sees every byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quib {

using TByteValueCounts = std::array<std::uint64_t, 256>;

// Printable ASCII (20 to 7E), tab, line feed and carriage return.
constexpr bool IsTextByte(std::size_t byte) {
  return (byte >= 0x20 && byte <= 0x7E) || byte == '\t' || byte == '\n' || byte == '\r';
}

// The Shannon entropy of `counts` in bits per byte (0 to 8); 0 for no bytes.
double EntropyOf(const TByteValueCounts& counts);

struct TZerosAndText {
  std::uint64_t Zeros = 0;
  std::uint64_t Text = 0;  // IsTextByte
};

// How many of `bytes[0, count)` are 0 and how many are text, sixteen bytes at a time, or
// thirty-two where the processor has AVX2.
TZerosAndText CountZerosAndText(const std::uint8_t* bytes, std::size_t count);
// The same sixteen bytes at a time, or with `wide` as wide as the processor goes; for tests.
TZerosAndText CountZerosAndTextOn(bool wide, const std::uint8_t* bytes, std::size_t count);

// The counts of the 256 byte values of what was added. They are kept in four tables, so that a
// run of one value does not wait on its own last increment, and added up when read; adding many
// short runs costs only their bytes.
class TByteCounts {
 public:
  // Adds every byte of `bytes[0, count)`.
  void Add(const std::uint8_t* bytes, std::size_t count);
  // How many bytes were added.
  [[nodiscard]] std::uint64_t Total() const { return total_; }
  // How many of them had the value `byte`.
  [[nodiscard]] std::uint64_t Count(std::uint8_t byte) const;
  [[nodiscard]] TByteValueCounts Values() const;
  // The Shannon entropy of the counts in bits per byte (0 to 8); 0 with nothing added.
  [[nodiscard]] double Entropy() const { return EntropyOf(Values()); }

 private:
  // Moves the tables' counts into counts_.
  void Flush();

  std::array<std::array<std::uint32_t, 256>, 4> lanes_{};
  std::uint64_t inLanes_ = 0;  // bytes in the tables: each entry holds at most that many
  TByteValueCounts counts_{};
  std::uint64_t total_ = 0;
};

}  // namespace quib
