// A buffer for the bytes a read copies out of a file. Copied out of the page cache, a read into a
// buffer that begins 1 to 32 bytes past a page boundary runs at a third of its speed on the AMD
// processors measured (the source pages begin on one, and the copy's loads then wait on its own
// stores), and malloc hands out its large blocks exactly 16 bytes past one. A read buffer begins
// on a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace quib {

inline constexpr std::size_t ReadBufferAlignment = 4096;

struct TReadBufferDelete {
  void operator()(std::uint8_t* bytes) const {
    ::operator delete[](bytes, std::align_val_t{ReadBufferAlignment});
  }
};

using TReadBuffer = std::unique_ptr<std::uint8_t[], TReadBufferDelete>;

// `count` bytes, not cleared, beginning on a page.
inline TReadBuffer MakeReadBuffer(std::size_t count) {
  return TReadBuffer(
      static_cast<std::uint8_t*>(::operator new[](count, std::align_val_t{ReadBufferAlignment})));
}

}  // namespace quib
