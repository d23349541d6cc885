// A walk over a run of the open file's bytes as the page window shows them (the page's pending
// edits in place of the file's bytes), block by block to consumers, with the search's title,
// progress, event pass and abort before each block: the checksums and the byte statistics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file/file_offset.h"

namespace quib {

// Takes a walk's bytes in order, a block at a time; may run on a thread of its own, so it
// touches nothing but itself.
class TByteConsumer {
 public:
  TByteConsumer() = default;
  TByteConsumer(const TByteConsumer&) = delete;
  TByteConsumer& operator=(const TByteConsumer&) = delete;
  virtual ~TByteConsumer() = default;
  virtual void Consume(const std::uint8_t* bytes, std::size_t count) = 0;
  // True for a consumer that takes bytes about as fast as they are read, or faster: it runs on
  // the walk's own thread, on each part just read, since a thread of its own would first have to
  // fetch the bytes out of the reading processor's cache, and that costs more than it saves.
  [[nodiscard]] virtual bool KeepsUpWithReads() const { return false; }
};

// Bytes a walk reads between two event passes: large enough that the hand-over to the
// consumers' threads costs nothing beside the read, small enough to keep the window live.
inline constexpr TFileOffset ByteWalkBlockSize = TFileOffset{1} << 18;

enum class TWalkResult {
  Done,     // every byte went to every consumer
  Aborted,  // Abort Search ended it; the consumers saw only a part
  // An event pass changed what the walk reads (an edit, a write-back, a dropped edit, the view
  // moved, another file): the consumers saw bytes of two states.
  Changed,
  Busy,  // MaxRunningSearches searches or walks run already: nothing was read
};

}  // namespace quib
