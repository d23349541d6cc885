// Editing in the core. The edit history's memory: 1,000,000 bytes typed in place through the
// editor over a real file (every line the cursor runs over the view's bottom asks the question,
// answered Yes), and the worst case of a million typed bytes that never join into runs; prints
// the heap the history holds (glibc's mallinfo2) next to what it charges itself against its
// 16 MiB bound, and the CPU time a typed digit takes. A copy of a 16 MiB selection in each form:
// its time and how far it raised the process's peak memory, each in a child process of its own.
// Usage: editing_bench [DIRECTORY]
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "core/edit/byte_editor.h"
#include "core/page/viewer.h"
#include "core/text/messages.h"

namespace {

using namespace quib;

constexpr std::int32_t TypedBytes = 1000000;

class YesHost : public ViewerHost {
 public:
  void SetAppTitle(const std::string&) override {}
  void SetWindowCaption(const std::string&) override {}
  void EnableSaveBuffer(bool) override {}
  void SetScrollMax(std::int32_t) override {}
  void SetScrollPosition(std::int32_t) override {}
  bool AskYesNo(const std::string&) override {
    ++Questions;
    return true;
  }
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
  void ShowNotice(const std::string&) override {}
  void ShowNewFile(std::int16_t /*pageStep*/) override {}
  void RenderPage() override {}
  long Questions = 0;
};

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Report(const char* name, std::size_t heap, const TEditHistory& history) {
  std::printf("%s\n  steps %zu, charged %zu bytes (%.2f MiB), heap held %zu bytes (%.2f MiB)\n",
              name, history.StepCount(), history.ChargedBytes(),
              static_cast<double>(history.ChargedBytes()) / (1 << 20), heap,
              static_cast<double>(heap) / (1 << 20));
}

void TypeThroughTheEditor(const std::string& directory) {
  bench::TScratchDir dir(directory, "quib-edit-bench");
  const std::string path = dir.File("typed.bin");
  bench::WriteInChunks(path, TypedBytes + 4096, [](std::vector<std::uint8_t>&) {});
  TMessages messages;
  InitMessages(messages);
  YesHost host;
  TViewer viewer(host, messages);
  viewer.InitViewerState();
  viewer.OpenDataFile(path);
  viewer.SetViewSize(24 * 16);

  const std::size_t heapBefore = HeapInUse();
  double cpuInView = 0;
  long digitsInView = 0;
  {
    TByteEditor editor(viewer);
    editor.ViewChanged();
    const double start = CpuSeconds();
    for (std::int32_t i = 0; i < 2 * TypedBytes; ++i) {
      const bool scrolls = i % 2 == 1 && editor.Cursor().Index == viewer.State().ViewSize - 1;
      const double before = scrolls ? 0 : CpuSeconds();
      editor.Type(static_cast<std::uint8_t>("0123456789ABCDEF"[i % 16]));
      if (!scrolls) {
        cpuInView += CpuSeconds() - before;
        ++digitsInView;
      }
    }
    const double total = CpuSeconds() - start;
    Report(
        "1,000,000 bytes typed through the editor, the view 24 lines, every line's question "
        "answered Yes",
        HeapInUse() - heapBefore, editor.History());
    std::printf(
        "  %ld questions; CPU %.3f s in all, %.2f us a digit; %.2f us a digit that does not "
        "scroll\n",
        host.Questions, total, total / (2 * TypedBytes) * 1e6,
        cpuInView / static_cast<double>(digitsInView) * 1e6);
  }
  viewer.ReleaseViewerState();
}

void TypeApart() {
  const std::size_t heapBefore = HeapInUse();
  auto history = std::make_unique<TEditHistory>();
  for (std::int32_t i = 0; i < TypedBytes; ++i) {
    history->RecordTyped(TFileOffset{2} * i, 0x00, static_cast<std::uint8_t>(i));
  }
  Report("1,000,000 bytes typed apart, each its own step (the bound at work)",
         HeapInUse() - heapBefore, *history);
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void CopySixteenMebibytes(const std::string& directory) {
  bench::TScratchDir dir(directory, "quib-copy-bench");
  const std::string path = dir.File("copy.bin");
  std::int64_t next = 0;
  bench::WriteInChunks(path, MaxCopyBytes, [&](std::vector<std::uint8_t>& chunk) {
    for (std::uint8_t& b : chunk) b = static_cast<std::uint8_t>(next++ * 7 + 3);
  });
  const struct {
    const char* name;
    TCopyForm form;
  } forms[] = {{"raw bytes", TCopyForm::Raw},
               {"text", TCopyForm::Text},
               {"hex text", TCopyForm::HexText},
               {"C array", TCopyForm::CArray}};
  std::printf(
      "A copy of a 16 MiB selection (the file in the page cache, the page in its middle):\n");
  for (const auto& f : forms) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      TMessages messages;
      InitMessages(messages);
      YesHost host;
      TViewer viewer(host, messages);
      viewer.InitViewerState();
      viewer.OpenDataFile(path);
      viewer.SetViewSize(24 * 16);
      viewer.MoveViewTo(MaxCopyBytes / 2);
      TByteEditor editor(viewer);
      editor.ViewChanged();
      editor.SelectAll();
      const long before = PeakKiB();
      const auto start = std::chrono::steady_clock::now();
      const TCopyResult copy = editor.Copy(f.form);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const long raised = PeakKiB() - before;
      std::printf(
          "  %-9s %9zu characters in %.3f s; peak memory raised by %.1f MiB (%.2f x the "
          "selection)\n",
          f.name, copy.Data.size(), seconds, static_cast<double>(raised) / 1024,
          static_cast<double>(raised) * 1024 / MaxCopyBytes);
      std::fflush(stdout);
      _exit(copy.Result == TEditResult::Done ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string directory =
        argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    std::printf("%s, load %s\n", bench::CpuModel().c_str(), bench::LoadAverage().c_str());
    // The copy first: the typing leaves freed heap behind, which a later copy's child would
    // inherit resident and reuse unseen.
    CopySixteenMebibytes(directory);
    TypeThroughTheEditor(directory);
    TypeApart();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "editing_bench: %s\n", error.what());
    return 2;
  }
}
