// The pacing of the window's side of a search: passes over the waiting events at most once a
// frame, and the shown title following the application title at those passes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "app/platform/app_title.h"
#include "app/form/frame_pacer.h"

namespace quib::test {
namespace {

using std::chrono::nanoseconds;

class FramePacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { SetApplicationTitle(nullptr, QString()); }

  // How many of `calls` calls of ProcessEventsEachFrame handled the waiting events: a timer of
  // 0 ms waits before each.
  int PassesOf(int calls) {
    int fired = 0;
    int passes = 0;
    for (int i = 0; i < calls; ++i) {
      QTimer::singleShot(0, &window, [&fired] { ++fired; });
      const int before = fired;
      pacer.ProcessEventsEachFrame();
      if (fired > before) ++passes;
    }
    QCoreApplication::processEvents();  // the timers the skipped calls left waiting
    return passes;
  }

  nanoseconds now{1000};
  QWidget window;
  TFramePacer pacer{&window, [this] { return now; }};
};

TEST_F(FramePacerTest, EventsAreHandledOnTheFirstCallThenOnceAFrame) {
  EXPECT_EQ(PassesOf(1), 1);  // the first call always handles them
  EXPECT_EQ(PassesOf(5), 0);
  now += FramePeriod - nanoseconds(1);
  EXPECT_EQ(PassesOf(1), 0);
  now += nanoseconds(1);
  EXPECT_EQ(PassesOf(3), 1);
  now += 10 * FramePeriod;
  EXPECT_EQ(PassesOf(2), 1);
}

TEST_F(FramePacerTest, TheNextFrameCountsFromTheEndOfALongPass) {
  pacer.ProcessEventsEachFrame();
  now += FramePeriod;
  // A command inside the pass that takes three frames, a dialog for instance.
  QTimer::singleShot(0, &window, [this] { now += 3 * FramePeriod; });
  pacer.ProcessEventsEachFrame();
  now += FramePeriod / 2;
  EXPECT_EQ(PassesOf(1), 0);
  now += FramePeriod / 2;
  EXPECT_EQ(PassesOf(1), 1);
}

TEST_F(FramePacerTest, PacedTitlesAreShownAtTheNextPassUnpacedOnesAtOnce) {
  pacer.SetTitle(QStringLiteral("data.bin"), false);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "data.bin");
  EXPECT_EQ(pacer.ShownTitle(), "data.bin");

  pacer.SetTitle(QStringLiteral("00000010"), true);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "00000010");  // what GetAppTitle reads
  EXPECT_EQ(pacer.ShownTitle(), "data.bin");
  pacer.ProcessEventsEachFrame();
  EXPECT_EQ(pacer.ShownTitle(), "00000010");

  // Within the frame: the latest title waits for the next pass.
  pacer.SetTitle(QStringLiteral("0001000F"), true);
  pacer.SetTitle(QStringLiteral("0002000E"), true);
  pacer.ProcessEventsEachFrame();
  EXPECT_EQ(pacer.ShownTitle(), "00000010");
  now += FramePeriod;
  pacer.ProcessEventsEachFrame();
  EXPECT_EQ(pacer.ShownTitle(), "0002000E");

  // The search's last title is shown as soon as the message loop runs again.
  pacer.SetTitle(QStringLiteral("data.bin"), true);
  EXPECT_EQ(pacer.ShownTitle(), "0002000E");
  QCoreApplication::processEvents();
  EXPECT_EQ(pacer.ShownTitle(), "data.bin");

  // A title set at once overtakes one still waiting.
  pacer.SetTitle(QStringLiteral("00000010"), true);
  pacer.SetTitle(QStringLiteral("other.bin"), false);
  QCoreApplication::processEvents();
  EXPECT_EQ(pacer.ShownTitle(), "other.bin");
}

}  // namespace
}  // namespace quib::test
