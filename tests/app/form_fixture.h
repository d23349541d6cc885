// A TMainForm started as main() starts it, with scripted dialogs, over real files in a
// temporary directory, shown on the offscreen platform.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>

#include "app/dump/dump_view.h"
#include "app/form/MainUnit.h"
#include "app/form/settings.h"
#include "app/platform/session_end.h"
#include "core/command/recent_files.h"
#include "core/edit/byte_editor.h"
#include "core/search/search_engine.h"
#include "tests/app/scripted_dialogs.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_dir.h"

namespace quib::test {

// A session manager that records what the windows do with it.
class TRecordingSession : public TSessionEnd {
 public:
  explicit TRecordingSession(bool interaction) : interaction_(interaction) {}
  bool AllowsInteraction() override {
    Calls.push_back("AllowsInteraction");
    return interaction_;
  }
  void Release() override { Calls.push_back("Release"); }
  void Cancel() override { Calls.push_back("Cancel"); }
  std::vector<std::string> Calls;

 private:
  bool interaction_;
};

// Names a parameterised case by its `name` field.
struct CaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& tested) const {
    return tested.param.name;
  }
};

// The unnamed namespace is the test files' own (one per translation unit), so that GoogleTest
// finds this by argument-dependent lookup for their case types.
namespace {

// Prints a parameterised case by its `name` field, not as the bytes of the structure.
template <class Case>
requires requires(const Case& tested) {
  std::string(tested.name);
}
void PrintTo(const Case& tested, std::ostream* out) {
  *out << tested.name;
}

}  // namespace

// The content of TempDir::WriteCounting's file of `length` bytes.
std::vector<std::uint8_t> Counting(std::int64_t length);
// The application title as 8-bit text.
std::string AppTitle();

class FormTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Creates and shows the window with `argument` as the first command-line argument and room
  // for `lines` dump lines.
  void Start(std::optional<std::string> argument = std::nullopt, int lines = 10);
  // Resizes the window so that the dump has room for exactly `lines` lines.
  void ShowLines(int lines);
  // Resizes the window, 900 pixels wide, so that the dump's viewport is `height` pixels high.
  void ResizeViewport(int height);

  // The dump's lines as shown.
  [[nodiscard]] QStringList DumpLines() const;
  // The offset column of the dump's first line ("" when the dump is empty).
  [[nodiscard]] std::string TopLine() const;
  // What the dump shows for `bytes` (the file's content) in its line at `offset`.
  static QString LineFor(const std::vector<std::uint8_t>& bytes, std::int32_t offset);

  // A left click that leaves the caret at `column` of dump line `line`.
  void ClickAt(int line, int column);
  // Files dragged onto the window and dropped there.
  void DropFiles(const std::vector<std::string>& paths);
  // A key press and release on the window.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  TempDir dir;
  TScriptedDialogs dialogs;
  std::string languageFile;      // before Start; by default a file that does not exist
  std::string userLanguageFile;  // before Start; by default none
  std::string settingsFile;      // before Start; by default none: nothing remembered
  FaultyFileSystem faulty;       // set `files = &faulty` before Start to use it
  TFileSystem* files = nullptr;
  TFrameClock clock;  // before Start; by default the monotonic clock
  int quitRequests = 0;
  std::vector<int> endedBySignal;  // each EndBySignal the window called, instead of ending
  std::unique_ptr<TMainForm> form;
};

}  // namespace quib::test
