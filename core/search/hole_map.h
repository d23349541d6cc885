// Where a search need not read: the holes of the file searched, as its file layer tells them.
// A hole reads as zeros, so a pattern with a byte other than zero cannot lie wholly in one, and a
// pattern of zeros lies at every start in one that has room for it.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file/data_file.h"
#include "core/file/file_offset.h"
#include "core/page/document_state.h"

namespace quib {

class THoleMap {
 public:
  // Over the open file of `state`, which must stay the one open while the map is asked.
  explicit THoleMap(const TViewerState& state) : state_(&state) {}
  // Over `file` of `length` bytes, which nothing writes to while the map is asked.
  THoleMap(TDataFile& file, TFileOffset length) : file_(&file), length_(length) {}

  // The end of the hole that byte `offset` lies in; nothing when it lies in data, or when the
  // file layer cannot tell. Asks the layer again only outside the run it last told of, and
  // after a write-back, which may have filled a hole.
  std::optional<TFileOffset> HoleEnd(TFileOffset offset);
  // The first byte of the hole that byte `offset` lies in (HoleEnd gave an end for it); found
  // by halving, about 2 log2(offset) questions, never below what the layer tells. Where the
  // layer stops answering, a later start than the hole's own: the caller then reads more.
  TFileOffset HoleStart(TFileOffset offset);

 private:
  std::optional<TExtent> ExtentAt(TFileOffset offset);

  const TViewerState* state_ = nullptr;
  TDataFile* file_ = nullptr;  // without a state
  TFileOffset length_ = 0;
  std::uint64_t writeBacks_ = 0;
  // The run last told of: bytes [from_, to_) are all hole or all data.
  TFileOffset from_ = 0;
  TFileOffset to_ = 0;
  bool hole_ = false;
};

// True when every byte of the `length` bytes at `pattern` is zero.
bool AllZero(const std::uint8_t* pattern, std::int32_t length);

}  // namespace quib
