// The checksums of a run of bytes: CRC-32 and Adler-32 (libdeflate), MD5, SHA-1, SHA-256 and
// SHA-512 (OpenSSL's libcrypto), each a consumer of a byte walk, so that each may run on a
// thread of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/search/byte_walk.h"

namespace quib {

enum class TSumKind { Crc32, Adler32, Md5, Sha1, Sha256, Sha512 };
inline constexpr std::size_t SumKindCount = 6;
inline constexpr std::array<TSumKind, SumKindCount> AllSumKinds = {
    TSumKind::Crc32, TSumKind::Adler32, TSumKind::Md5,
    TSumKind::Sha1,  TSumKind::Sha256,  TSumKind::Sha512};

// "CRC-32", "SHA-256", ...: the sum's usual name.
const char* SumName(TSumKind kind);

// One sum over the bytes consumed so far.
class TByteSum : public TByteConsumer {
 public:
  explicit TByteSum(TSumKind kind);
  ~TByteSum() override;

  [[nodiscard]] TSumKind Kind() const { return kind_; }
  void Consume(const std::uint8_t* bytes, std::size_t count) override;
  // The two 32-bit sums.
  [[nodiscard]] bool KeepsUpWithReads() const override;
  // The sum of every byte consumed, in lower-case hex digits as sha256sum and crc32 print it
  // (the two 32-bit sums as 8 digits, most significant first). Consumes nothing more after it.
  [[nodiscard]] std::string Hex();

 private:
  struct TDigest;  // libcrypto's context, kept out of this header
  TSumKind kind_;
  std::uint32_t value_ = 0;  // the 32-bit sums
  std::unique_ptr<TDigest> digest_;
};

}  // namespace quib
