#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/cli/commands.h"
#include "core/edit/patch_script.h"
#include "core/page/viewer.h"
#include "core/page/viewer_host.h"
#include "core/text/messages.h"

namespace quib::cli {

namespace {

// One overwrite of the script or the command line, and what the file held there, read before
// anything is written.
struct TPatchRun : quib::TPatchRun {
  std::vector<std::uint8_t> held;
};

// The page window without a window: nothing to show, no question asked.
class TSilentHost : public ViewerHost {
 public:
  void SetAppTitle(const std::string& /*text*/) override {}
  void SetWindowCaption(const std::string& /*text*/) override {}
  void EnableSaveBuffer(bool /*enabled*/) override {}
  void SetScrollMax(std::int32_t /*max*/) override {}
  void SetScrollPosition(std::int32_t /*position*/) override {}
  bool AskYesNo(const std::string& /*text*/) override { return true; }
  bool AskText(const std::string& /*caption*/, const std::string& /*prompt*/,
               std::string& /*text*/) override {
    return false;
  }
  void ShowNotice(const std::string& /*text*/) override {}
  void ShowNewFile(std::int16_t /*pageStep*/) override {}
  void RenderPage() override {}
};

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char digits[2];
  for (const std::uint8_t b : bytes) {
    PutHex(digits, b, 2);
    text.append(digits, 2);
  }
  return text;
}

std::string RunName(const TPatchRun& run) {
  return PatchRunName(run);
}

std::string RunList(const std::vector<const TPatchRun*>& runs) {
  if (runs.empty()) return "none";
  std::string list;
  for (const TPatchRun* run : runs) {
    if (!list.empty()) list += ", ";
    list += RunName(*run);
  }
  return list;
}

std::vector<TPatchRun> ReadScript(const std::string& scriptName) {
  std::ifstream script(scriptName, std::ios::binary);
  if (!script) throw TCliError{scriptName + ": cannot be read"};
  TPatchScript read = ReadPatchScript(script, scriptName);
  if (read.Refusal) throw TCliError{read.Refusal->Text};
  std::vector<TPatchRun> runs;
  for (quib::TPatchRun& run : read.Runs) runs.push_back({std::move(run), {}});
  return runs;
}

// The runs in offset order, none past the end and none over another.
void CheckRuns(std::vector<TPatchRun>& runs, const std::string& name, std::int64_t length) {
  std::vector<quib::TPatchRun> shared(runs.begin(), runs.end());
  if (const std::optional<TScriptRefusal> refusal = CheckPatchRuns(shared, name, length)) {
    throw TCliError{refusal->Text};
  }
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i] = {std::move(shared[i]), {}};
}

}  // namespace

int RunPatch(const std::vector<std::string>& arguments, TOutput& out, std::ostream& err,
             TFileSystem& files) {
  const TArguments read = ReadArguments(
      arguments, {{"--expect", "-e", true}, {"--script", "-f", true}, {"--dry-run", "-n", false}});
  const bool dryRun = read.Has("--dry-run");
  std::vector<TPatchRun> runs;
  if (read.Has("--script")) {
    if (read.operands.size() != 1) throw TCliError{"with --script, needs one FILE"};
    if (read.Has("--expect")) throw TCliError{"--expect goes with OFFSET HEX, not --script"};
    runs = ReadScript(read.Value("--script"));
  } else {
    if (read.operands.size() != 3) throw TCliError{"needs FILE OFFSET HEX"};
    TPatchRun run;
    run.Origin = "the command line";
    run.Offset = ReadOffset(read.operands[1], "OFFSET");
    run.New = ReadHexBytes(read.operands[2], "HEX");
    if (read.Has("--expect")) {
      run.Old = ReadHexBytes(read.Value("--expect"), "--expect");
      if (run.Old.size() != run.New.size()) {
        throw TCliError{"--expect and HEX differ in length"};
      }
    }
    runs.push_back(std::move(run));
  }
  const std::string& name = read.operands[0];

  // The page window takes a file it cannot write as read-only without a word; asking first
  // gives the system's own reason.
  TFileOffset length = 0;
  try {
    const std::unique_ptr<TDataFile> probe =
        files.Open(name, dryRun ? TOpenMode::ReadOnly : TOpenMode::ReadWrite);
    length = probe->Size();
    probe->Close();
  } catch (const IoError& error) {
    throw TCliError{FileFailure(name, error)};
  }
  CheckRuns(runs, name, length);

  TSilentHost host;
  TMessages messages;
  InitMessages(messages);
  TViewer viewer(host, messages, files);
  viewer.InitViewerState();
  std::vector<const TPatchRun*> written;
  std::vector<const TPatchRun*> pending;  // in the page now, or partly written
  try {
    viewer.OpenDataFile(name);
    const TViewerState& s = viewer.State();
    if (!s.FileIsOpen) throw TCliError{name + ": cannot be opened"};
    if (s.FileLength != length) throw TCliError{name + ": changed its length meanwhile"};
    if (!dryRun && s.AccessMode != amReadWrite) throw TCliError{name + ": opened read-only"};

    // Every old byte is read and checked before anything is written.
    for (TPatchRun& run : runs) {
      run.held.resize(run.New.size());
      const auto count = static_cast<std::int32_t>(run.New.size());
      if (viewer.ReadBytes(run.Offset, count, run.held.data()) != count) {
        throw TCliError{name + ": " + RunName(run) + " could not be read"};
      }
      if (!run.Old.empty() && run.Old != run.held) {
        throw TCliError{name + ": " + RunName(run) + " holds " + HexOf(run.held) + ", not " +
                        HexOf(run.Old) + "; nothing written"};
      }
    }
    if (dryRun) {
      for (const TPatchRun& run : runs) {
        char digits[16];
        const std::size_t n =
            PutHex(digits, static_cast<std::uint64_t>(run.Offset), OffsetDigits(length));
        out.Append(std::string_view(digits, n));
        out.Append(std::string(1, ' ') + HexOf(run.held) + " " + HexOf(run.New) +
                   (run.held == run.New ? " (unchanged)\n" : "\n"));
      }
      viewer.ReleaseViewerState();
      return 0;
    }

    // Page by page through the window's own write-back: only the changed bytes, then a sync.
    for (const TPatchRun& run : runs) {
      bool started = false;
      for (std::size_t done = 0; done < run.New.size();) {
        const TFileOffset at = run.Offset + static_cast<TFileOffset>(done);
        const bool inPage =
            s.PageLength > 0 && at >= s.TopOffset && at < s.TopOffset + s.PageLength;
        if (!inPage) {
          viewer.WritePage();
          // The pages written hold every pending run whole, but a run begun in the last one.
          const auto whole = started ? pending.end() - 1 : pending.end();
          written.insert(written.end(), pending.begin(), whole);
          pending.erase(pending.begin(), whole);
          viewer.MoveViewTo(at);
        }
        if (!started) {
          pending.push_back(&run);
          started = true;
        }
        // In the page now: below its 4096 bytes.
        const auto index = static_cast<std::int32_t>(at - s.TopOffset);
        const std::int32_t stored = viewer.StoreBytes(
            index, run.New.data() + done, static_cast<std::int32_t>(run.New.size() - done));
        if (stored <= 0) throw TCliError{name + ": " + RunName(run) + " could not be stored"};
        done += static_cast<std::size_t>(stored);
      }
    }
    viewer.WritePage();
    written.insert(written.end(), pending.begin(), pending.end());
    pending.clear();
    viewer.ReleaseViewerState();
  } catch (const IoError& error) {
    try {
      viewer.ReleaseViewerState();
    } catch (const IoError&) {
      // The first failure is the one to report.
    }
    out.Flush();
    err << "quib patch: " << name << ": " << error.code().message()
        << "; on the disk: " << RunList(written) << "; perhaps on the disk: " << RunList(pending)
        << '\n';
    return 2;
  } catch (const TCliError&) {
    try {
      viewer.ReleaseViewerState();
    } catch (const IoError&) {
      // Nothing was written; the refusal is the one to report.
    }
    throw;
  }
  return 0;
}

}  // namespace quib::cli
