/*
 * Computes a checksum over bytes that arrive in pieces, by one of two routes chosen at
 * construction. CRC-32 and Adler-32 keep their whole state in `value_`, while the other kinds keep
 * theirs in a libcrypto context. Whether `digest_` is set tells Hex which route was taken, and Hex
 * comes after the last Consume.
 */
#include "core/sums/byte_sums.h"

#include <libdeflate.h>
#include <openssl/evp.h>

#include <new>

namespace quib {

namespace {

const EVP_MD* DigestOf(TSumKind kind) {
  switch (kind) {
    case TSumKind::Md5:
      return EVP_md5();
    case TSumKind::Sha1:
      return EVP_sha1();
    case TSumKind::Sha256:
      return EVP_sha256();
    case TSumKind::Sha512:
      return EVP_sha512();
    // The 32-bit sums have no digest here; the null makes the constructor leave `digest_` empty.
    default:
      return nullptr;
  }
}

std::string HexOf(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  for (std::size_t i = 0; i < count; ++i) {
    text[2 * i] = Digits[bytes[i] >> 4];
    text[2 * i + 1] = Digits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace

const char* SumName(TSumKind kind) {
  switch (kind) {
    case TSumKind::Crc32:
      return "CRC-32";
    case TSumKind::Adler32:
      return "Adler-32";
    case TSumKind::Md5:
      return "MD5";
    case TSumKind::Sha1:
      return "SHA-1";
    case TSumKind::Sha256:
      return "SHA-256";
    case TSumKind::Sha512:
      return "SHA-512";
  }
  return "";
}

// Owns the context, so it is also freed when the constructor throws after creating it;
// EVP_MD_CTX_free accepts null.
struct TByteSum::TDigest {
  EVP_MD_CTX* context = nullptr;
  ~TDigest() { EVP_MD_CTX_free(context); }
};

TByteSum::TByteSum(TSumKind kind) : kind_(kind) {
  // Adler-32 of no bytes is 1, whereas CRC-32 starts from the 0 that `value_` already holds.
  if (kind == TSumKind::Adler32) value_ = 1;
  if (const EVP_MD* md = DigestOf(kind)) {
    digest_ = std::make_unique<TDigest>();
    digest_->context = EVP_MD_CTX_new();
    if (digest_->context == nullptr || EVP_DigestInit_ex(digest_->context, md, nullptr) != 1) {
      throw std::bad_alloc();
    }
  }
}

// Defined here because unique_ptr needs the complete TDigest to delete it, and the header only
// declares that type.
TByteSum::~TByteSum() = default;

void TByteSum::Consume(const std::uint8_t* bytes, std::size_t count) {
  switch (kind_) {
    case TSumKind::Crc32:
      value_ = libdeflate_crc32(value_, bytes, count);
      break;
    case TSumKind::Adler32:
      value_ = libdeflate_adler32(value_, bytes, count);
      break;
    default:
      // Only a context that could not grow fails; its sum then is of no use.
      if (EVP_DigestUpdate(digest_->context, bytes, count) != 1) throw std::bad_alloc();
      break;
  }
}

bool TByteSum::KeepsUpWithReads() const {
  return kind_ == TSumKind::Crc32 || kind_ == TSumKind::Adler32;
}

std::string TByteSum::Hex() {
  if (!digest_) {
    // Shifting puts the most significant byte first whatever the machine's byte order: a value of
    // 1 gives "00000001".
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value_ >> 24), static_cast<std::uint8_t>(value_ >> 16),
        static_cast<std::uint8_t>(value_ >> 8), static_cast<std::uint8_t>(value_)};
    return HexOf(bytes, 4);
  }
  std::uint8_t bytes[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // Finalizing ends the context's calculation, so a digest can be asked for once, while the 32-bit
  // route above leaves its state untouched.
  if (EVP_DigestFinal_ex(digest_->context, bytes, &size) != 1) throw std::bad_alloc();
  return HexOf(bytes, size);
}

}  // namespace quib
