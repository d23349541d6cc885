// What the search tests of both directions share: a window that records the search's calls, the
// calls a whole search makes, a write into the file during a search, and the door to the
// engine's read-ahead patience and counts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/page/viewer.h"
#include "core/search/search_engine.h"
#include "core/text/conversions.h"

namespace quib {

class TSearchEngineTestDoor {
 public:
  static void SetReadAheadPatience(TSearchEngine& engine, std::chrono::microseconds patience) {
    engine.readAheadPatience_ = patience;
  }
  // What the read-ahead of the engine's last search did.
  static TReadAheadCounts LastReadAhead(const TSearchEngine& engine) {
    return engine.lastReadAhead_;
  }
};

namespace test {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

inline constexpr const char* SavedTitle = "data.bin";
inline constexpr const char* NotFoundNotice = "ShowNotice(Not Found)";
inline constexpr std::int32_t BigFileLength = 200000;
inline const Bytes FourBytes = {1, 2, 3, 4};

// The pattern 1, 2, ... `length`: no byte of it is 0, so a file of zeros holds it only where it
// was put.
inline Bytes CountingPattern(std::int32_t length) {
  Bytes pattern(static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i + 1);
  return pattern;
}

// Checks that a search of `pattern` found it at `at` alone, in a block whose read a helper
// logged as `readAhead`.
inline void ExpectFoundAheadAt(const std::vector<std::pair<std::int32_t, std::int32_t>>& marked,
                               const Calls& fileLog, std::int64_t at, std::int32_t length,
                               const std::string& readAhead) {
  EXPECT_EQ(marked, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                        {static_cast<std::int32_t>(at), length}}));
  // The block was a helper's: what the test is about.
  EXPECT_TRUE(std::find(fileLog.begin(), fileLog.end(), readAhead) != fileLog.end()) << readAhead;
}

// Records the search's window calls in order; ProcessPendingEvents runs OnEvents, which gets
// the number of the round (1 for the first call). RenderPage records the match the viewer marks
// then, as a file offset and a length.
class RecordingSearchWindow : public SearchWindow {
 public:
  explicit RecordingSearchWindow(const TViewer& viewer) : viewer_(viewer) {}

  Calls Log;
  std::string Title = SavedTitle;
  std::function<void(int)> OnEvents;
  // The offset and length of the match marked at each RenderPage that had one.
  std::vector<std::pair<std::int32_t, std::int32_t>> Marked;

  // Forgets everything, as a window just made.
  void Reset() {
    Log.clear();
    Title = SavedTitle;
    OnEvents = nullptr;
    Marked.clear();
    rounds_ = 0;
  }

  std::string GetAppTitle() override {
    Log.push_back("GetAppTitle");
    return Title;
  }
  void SetAppTitle(const std::string& text) override {
    Log.push_back("SetAppTitle(" + text + ")");
    Title = text;
  }
  void ProcessPendingEvents() override {
    Log.push_back("ProcessPendingEvents");
    ++rounds_;
    if (OnEvents) OnEvents(rounds_);
  }
  void ShowNotice(const std::string& text) override { Log.push_back("ShowNotice(" + text + ")"); }
  void RenderPage() override {
    Log.push_back("RenderPage");
    if (const auto run = viewer_.MarkedRun()) {
      // The files these tests search are far below 2 GiB.
      Marked.push_back({ClampToInt32(viewer_.State().TopOffset + run->Start), run->Length});
    }
  }

 private:
  const TViewer& viewer_;
  int rounds_ = 0;
};

// The window calls of a progress title and its event processing, for each block start.
inline Calls Progress(const std::vector<std::int32_t>& blockStarts) {
  Calls calls;
  for (std::int32_t start : blockStarts) {
    calls.push_back("SetAppTitle(" + OffsetToHex(start) + ")");
    calls.push_back("ProcessPendingEvents");
  }
  return calls;
}

// A whole search's window calls: the progress, then the match shown or the notice.
inline Calls SearchCalls(const std::vector<std::int32_t>& blockStarts, bool found,
                         const std::string& saved = SavedTitle) {
  Calls calls = {"GetAppTitle"};
  for (const auto& call : Progress(blockStarts)) calls.push_back(call);
  calls.push_back("SetAppTitle(QUIB)");
  if (found) {
    calls.push_back("RenderPage");
  } else {
    calls.push_back(NotFoundNotice);
  }
  calls.push_back("SetAppTitle(" + saved + ")");
  return calls;
}

// The file layer's log of one seek and one read for each (offset, count).
inline Calls Transfers(std::initializer_list<std::pair<std::int64_t, std::int32_t>> transfers) {
  Calls log;
  for (const auto& [offset, count] : transfers) {
    log.push_back("Seek(" + std::to_string(offset) + ")");
    log.push_back("Read(" + std::to_string(count) + ")");
  }
  return log;
}

inline Calls Join(Calls first, const Calls& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Whether `log` holds `call`.
inline bool Holds(const Calls& log, const std::string& call) {
  return std::find(log.begin(), log.end(), call) != log.end();
}

// Scrolling and typing as they work during a search: the view moved to the line of `at`, and
// four bytes typed over those at `at` (hex text), pending in the page.
inline void TypeFourBytesAt(TViewer& viewer, std::int32_t at, const std::string& hex) {
  const std::int32_t line = at & ~15;
  viewer.MoveViewTo(line);
  const std::int32_t index = at - line;
  viewer.StoreTyped(TTextKind::Hex, index, viewer.PageText(TTextKind::Hex, index, 4), hex);
}

}  // namespace test
}  // namespace quib
