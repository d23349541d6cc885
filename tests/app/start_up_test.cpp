// From the start of the process to its end: the program itself started as a child (the
// command line Qt sees, a display that cannot be opened, the signals that close the window),
// and the signal bridge in the window of this process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/platform/signal_bridge.h"
#include "tests/app/form_fixture.h"
#include "tests/app/program_run.h"

namespace quib::test {
namespace {

namespace fs = std::filesystem;

const std::string Program = QUIB_PROGRAM;
const std::string SignalChild = QUIB_SIGNAL_CHILD;

std::string StatusText(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("killed by ") + strsignal(WTERMSIG(*status));
  return "status " + std::to_string(*status);
}

bool ExitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// An X display number that no server listens on, on a socket file or an abstract socket.
int FreeDisplayNumber() {
  std::ifstream unixSockets("/proc/net/unix");
  const std::string table((std::istreambuf_iterator<char>(unixSockets)),
                          std::istreambuf_iterator<char>());
  for (int number = 42;; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (!fs::exists(socket) && table.find(socket + "\n") == std::string::npos) return number;
  }
}

TEST(StartUpTest, ADisplayThatCannotBeOpenedGivesOurLineAndStatusOne) {
  const fs::path plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
  if (!fs::exists(plugins / "platforms/libqxcb.so")) GTEST_SKIP() << "no xcb platform plugin";
  const std::string display = ":" + std::to_string(FreeDisplayNumber());
  TempDir dir;
  TProgram quib(Program, {dir.WriteCounting("data.bin", 100)},
                {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}});
  const auto status = quib.WaitForExit();
  EXPECT_TRUE(ExitedWith(status, 1)) << StatusText(status);
  EXPECT_EQ(quib.Errors(), "quib: cannot open the display \"" + display + "\"\n");
}

TEST(StartUpTest, QtsOptionsAfterTheEndOfTheOptionsAreFileNames) {
  TempDir dir;
  const std::string file = dir.Write("-platform", std::string("abc"));
  TProgram quib(Program, {"--", "-platform", "xyz"}, {{"QT_QPA_PLATFORM", "offscreen"}},
                dir.Path());
  EXPECT_TRUE(quib.WaitUntilOpen(file))
      << StatusText(quib.WaitForExit(std::chrono::seconds(0))) << "\n"
      << quib.Errors();
  quib.Signal(SIGTERM);
  const auto status = quib.WaitForExit();
  EXPECT_TRUE(ExitedWith(status, 0)) << StatusText(status);
}

// Without pending edits each signal closes the window at once, as its close button would: no
// question, status 0, the file as it was.
TEST(StartUpTest, EachSignalClosesTheWindowAndTheProgramEndsNormally) {
  for (const int signalNumber : TSignalBridge::Caught) {
    SCOPED_TRACE(strsignal(signalNumber));
    TempDir dir;
    const std::string file = dir.WriteCounting("data.bin", 100);
    TProgram quib(Program, {file}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(quib.WaitUntilOpen(file));
    quib.Signal(signalNumber);
    const auto status = quib.WaitForExit();
    EXPECT_TRUE(ExitedWith(status, 0)) << StatusText(status) << "\n" << quib.Errors();
    EXPECT_EQ(ReadAll(file), Counting(100));
  }
}

// With an edit pending, SIGTERM shows the question; a signal of another kind leaves it there,
// SIGTERM again ends the program by that signal, and nothing is written.
TEST(StartUpTest, TheSameSignalAgainWhileTheQuestionIsShownEndsWithoutWriting) {
  TempDir dir;
  const std::string file = dir.WriteCounting("data.bin", 100);
  TProgram child(SignalChild, {file, dir.File("absent/QUIB.LNG")}, {});
  ASSERT_TRUE(child.WaitForLine("ready"))
      << StatusText(child.WaitForExit(std::chrono::seconds(0))) << child.Errors();
  child.Signal(SIGTERM);
  ASSERT_TRUE(child.WaitForLine("asking"));
  child.Signal(SIGHUP);
  child.Signal(SIGTERM);
  const auto status = child.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << StatusText(status);
  EXPECT_EQ(ReadAll(file), Counting(100));
}

// --- the bridge in this process's window ---

class SignalBridgeTest : public FormTest {
 protected:
  // Sends this process `signalNumber` and lets the message loop run until the window has
  // shut down or the limit passed.
  void SendAndWaitForShutDown(int signalNumber) {
    ASSERT_EQ(::kill(::getpid(), signalNumber), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->IsShutDown(); }, 10000));
  }
};

TEST_F(SignalBridgeTest, SigtermWithAPendingEditAsksAndWritesOnYes) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  const TSignalBridge bridge([this] { form->close(); });
  dialogs.YesNoAnswers = {true};
  SendAndWaitForShutDown(SIGTERM);
  EXPECT_TRUE(form->IsShutDown());
  EXPECT_EQ(dialogs.LogOf("AskYesNo"), std::vector<std::string>{"AskYesNo(Save Buffer?)"});
  EXPECT_EQ(ReadAll(path)[0], 0xEE);
  EXPECT_EQ(quitRequests, 1);
}

// A signal while a command's own pending-edits question is shown leaves the question to the
// user: nothing is written unless Yes is pressed, and the program ends only after the answer.
TEST_F(SignalBridgeTest, ASignalUnderACommandsQuestionWaitsForItsAnswer) {
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  } commands[] = {
      {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
      {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier},
      {"Ctrl+G", Qt::Key_G, Qt::ControlModifier},
      {"Ctrl+J", Qt::Key_J, Qt::ControlModifier},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
      {"F2", Qt::Key_F2, Qt::NoModifier},
      {"F3", Qt::Key_F3, Qt::NoModifier},
      {"F5", Qt::Key_F5, Qt::NoModifier},
  };
  int run = 0;
  for (const auto& command : commands) {
    for (const int signalNumber : TSignalBridge::Caught) {
      const bool yes = run++ % 2 == 0;
      SCOPED_TRACE(std::string(command.name) + ", " + strsignal(signalNumber) +
                   (yes ? ", Yes" : ", No"));
      const std::string path = dir.WriteCounting("data" + std::to_string(run) + ".bin", 20000);
      endedBySignal.clear();
      quitRequests = 0;
      Start(path);
      // F3 needs a pattern: one that is not in the file.
      dialogs.TextAnswers = {Accept("QUIBQUIB"), Accept("EE")};
      Key(Qt::Key_F2);
      dialogs.Notices.clear();
      ClickAt(0, 10);
      ASSERT_TRUE(form->State().Modified);
      TSignalBridge bridge({}, [this](int number) { endedBySignal.push_back(number); });
      bridge.SetClose([this, &bridge] { form->CloseForSignal(bridge.ClosingFor()); });
      dialogs.Log.clear();
      dialogs.YesNoAnswers = {yes};
      dialogs.WhileYesNo = [&] {
        ::kill(::getpid(), signalNumber);
        QTest::qWait(50);
        EXPECT_TRUE(endedBySignal.empty()) << "ended under the question";
        EXPECT_FALSE(form->IsShutDown()) << "shut down under the question";
        EXPECT_EQ(ReadAll(path), Counting(20000)) << "written before the answer";
      };
      QTest::keyClick(form->Memo(), static_cast<Qt::Key>(command.key), command.modifiers);
      EXPECT_TRUE(
          QTest::qWaitFor([this] { return form->IsShutDown() || !endedBySignal.empty(); }, 10000));
      EXPECT_EQ(dialogs.LogOf("AskYesNo"), std::vector<std::string>{"AskYesNo(Save Buffer?)"});
      EXPECT_EQ(ReadAll(path)[0], yes ? 0xEE : Counting(20000)[0]);
      EXPECT_THAT(dialogs.LogOf("AskText"), testing::IsEmpty()) << "a dialog after the answer";
      dialogs.WhileYesNo = {};
      form.reset();
    }
  }
}

// A signal under a notice: without edits the program ends at once; with edits it asks first.
TEST_F(SignalBridgeTest, ASignalUnderANoticeEndsTheProgramOrAsksOnce) {
  const struct {
    const char* name;
    bool edit;
    std::vector<bool> answers;  // to the question the signal brings
    std::uint8_t first;         // the file's first byte afterwards
  } cases[] = {
      {"no edits", false, {}, Counting(2000)[0]},
      {"an edit, Yes", true, {true}, 0xEE},
      {"an edit, No", true, {false}, Counting(2000)[0]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.WriteCounting("data.bin", 2000);
    endedBySignal.clear();
    Start(path);
    if (c.edit) {
      dialogs.TextAnswers = {Accept("EE")};
      ClickAt(0, 10);
    }
    TSignalBridge bridge({}, [this](int number) { endedBySignal.push_back(number); });
    bridge.SetClose([this, &bridge] { form->CloseForSignal(bridge.ClosingFor()); });
    dialogs.Log.clear();
    dialogs.YesNoAnswers = {c.answers.begin(), c.answers.end()};
    dialogs.WhileNotice = [&] {
      ::kill(::getpid(), SIGTERM);
      EXPECT_TRUE(QTest::qWaitFor([this] { return !endedBySignal.empty(); }, 10000));
    };
    form->MenuAction(TMenuItem::miHelpMe)->trigger();
    EXPECT_EQ(endedBySignal, std::vector<int>{SIGTERM});
    EXPECT_EQ(dialogs.LogOf("AskYesNo").size(), c.edit ? 1u : 0u);
    EXPECT_EQ(ReadAll(path)[0], c.first);
    dialogs.WhileNotice = {};
    form.reset();
  }
}

TEST_F(SignalBridgeTest, SigtermWithoutEditsClosesWithoutAQuestion) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  const TSignalBridge bridge([this] { form->close(); });
  SendAndWaitForShutDown(SIGTERM);
  EXPECT_TRUE(form->IsShutDown());
  EXPECT_TRUE(dialogs.LogOf("AskYesNo").empty());
  EXPECT_EQ(quitRequests, 1);
}

TEST_F(SignalBridgeTest, OnlyTheSameSignalEndsTheCloseItStarted) {
  const std::string path = dir.WriteCounting("data.bin", 2000);
  Start(path);
  dialogs.TextAnswers = {Accept("EE")};
  ClickAt(0, 10);
  std::vector<int> ended;
  const TSignalBridge bridge([this] { form->close(); },
                             [&ended](int signalNumber) { ended.push_back(signalNumber); });
  dialogs.YesNoAnswers = {false};
  dialogs.WhileYesNo = [&ended] {
    ::kill(::getpid(), SIGINT);
    QTest::qWait(100);
    EXPECT_TRUE(ended.empty());
    ::kill(::getpid(), SIGHUP);
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.empty(); }, 10000));
  };
  SendAndWaitForShutDown(SIGHUP);
  EXPECT_EQ(ended, std::vector<int>{SIGHUP});
  EXPECT_EQ(ReadAll(path), Counting(2000));
}

TEST_F(SignalBridgeTest, TheSignalsHandlingIsGivenBackAfterwards) {
  Start();
  struct sigaction before = {};
  sigaction(SIGTERM, nullptr, &before);
  {
    const TSignalBridge bridge([] {});
    struct sigaction during = {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after = {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace quib::test
