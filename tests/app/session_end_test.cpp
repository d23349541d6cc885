// The desktop session ends (logout, shutdown) while the window holds pending edits: asked as
// Quit asks when the session manager lets the window ask, nothing written when it does not.
#include <QGuiApplication>
#include <QSessionManager>
#include <string>
#include <vector>

#include "app/form/start_up.h"
#include "app/platform/session_end.h"
#include "tests/app/form_fixture.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;

class SessionEndTest : public FormTest {
 protected:
  // The file shown, with EE typed over its first byte.
  std::string StartWithAnEdit() {
    std::string path = dir.WriteCounting("data.bin", 2000);
    Start(path);
    dialogs.TextAnswers = {Accept("EE")};
    ClickAt(0, 10);
    EXPECT_TRUE(form->State().Modified);
    return path;
  }
};

TEST_F(SessionEndTest, WithInteractionTheQuestionDecides) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    const std::string path = StartWithAnEdit();
    dialogs.Log.clear();
    dialogs.YesNoAnswers = {yes};
    TRecordingSession session(true);
    form->CommitSessionData(session);
    EXPECT_THAT(dialogs.Log, ElementsAre("AskYesNo(Save Buffer?)"));
    EXPECT_THAT(session.Calls, ElementsAre("AllowsInteraction", "Release"));
    EXPECT_EQ(ReadAll(path)[0], yes ? 0xEE : Counting(1)[0]);
    EXPECT_FALSE(form->State().Modified);
    // The session manager ends the program, not the window.
    EXPECT_FALSE(form->IsShutDown());
    EXPECT_EQ(quitRequests, 0);
    form.reset();
  }
}

TEST_F(SessionEndTest, AFailedWriteBackCancelsTheEndOfTheSession) {
  files = &faulty;
  const std::string path = StartWithAnEdit();
  faulty.FailAlways(TFileOp::Sync, std::make_error_code(std::errc::io_error));
  dialogs.YesNoAnswers = {true};
  TRecordingSession session(true);
  form->CommitSessionData(session);
  EXPECT_EQ(dialogs.Errors.size(), 1u);
  EXPECT_TRUE(form->State().Modified);
  EXPECT_THAT(session.Calls, ElementsAre("AllowsInteraction", "Release", "Cancel"));
}

TEST_F(SessionEndTest, WithoutInteractionNothingIsAskedOrWritten) {
  const std::string path = StartWithAnEdit();
  dialogs.Log.clear();
  TRecordingSession session(false);
  form->CommitSessionData(session);
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_THAT(session.Calls, ElementsAre("AllowsInteraction"));
  EXPECT_EQ(ReadAll(path), Counting(2000));
  EXPECT_TRUE(form->State().Modified);
}

TEST_F(SessionEndTest, WithoutPendingEditsTheSessionIsNotHeldUp) {
  Start(dir.WriteCounting("data.bin", 2000));
  TRecordingSession session(true);
  form->CommitSessionData(session);
  EXPECT_TRUE(session.Calls.empty());
  EXPECT_TRUE(dialogs.Log.empty());
}

// Qt's own request, through the connection main() makes. The offscreen platform's session
// manager gives no leave to ask, so the edit stays pending and unwritten.
TEST_F(SessionEndTest, QtsCommitDataRequestReachesTheWindow) {
  const std::string path = StartWithAnEdit();
  auto* manager = qApp->findChild<QSessionManager*>();
  if (manager == nullptr) GTEST_SKIP() << "this Qt has no session manager";
  ASSERT_FALSE(manager->allowsInteraction());
  const QMetaObject::Connection connection =
      ConnectSessionEnd(*form, [this](TSessionEnd& session) { form->CommitSessionData(session); });
  EXPECT_TRUE(connection);
  dialogs.Log.clear();
  emit qApp->commitDataRequest(*manager);
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_TRUE(form->State().Modified);
  EXPECT_EQ(ReadAll(path), Counting(2000));
  // The connection ends with the window.
  form.reset();
  EXPECT_FALSE(QObject::disconnect(connection));
}

}  // namespace
}  // namespace quib::test
