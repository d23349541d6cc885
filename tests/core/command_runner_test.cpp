// The command runner on its own: errors that escape handlers, commands deferred while a search
// runs, nesting, and the stop at shutdown.
#include "core/command/command_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quib::test {
namespace {

using ::testing::ElementsAre;

// The runner is built from three callbacks: one tells whether a search runs, one counts the
// aborts, one logs an error. The tests play the search themselves by flipping searching, which the
// callback reads afresh at its call, so a change in the middle of a handler takes effect at once.
class CommandRunnerTest : public ::testing::Test {
 protected:
  bool searching = false;
  int aborts = 0;
  std::vector<std::string> log;
  TCommandRunner runner{[this] { return searching; }, [this] { ++aborts; },
                        [this](const std::exception& error) {
                          log.push_back(std::string("error: ") + error.what());
                        }};

  std::function<void()> Say(const std::string& what) {
    // The text is captured by value: a deferred command runs after Say has returned, when a
    // reference to its argument could dangle.
    return [this, what] { log.push_back(what); };
  }
};

TEST_F(CommandRunnerTest, AnEscapingErrorIsReportedAndTheNextHandlerRuns) {
  runner.Run([] { throw std::runtime_error("Cannot read the file"); });
  runner.Run(Say("next"));
  EXPECT_THAT(log, ElementsAre("error: Cannot read the file", "next"));
}

TEST_F(CommandRunnerTest, WithoutASearchACommandRunsAtOnce) {
  runner.Run([&] {
    runner.RunOrDefer(Say("open"));
    log.push_back("after");
  });
  EXPECT_THAT(log, ElementsAre("open", "after"));
  EXPECT_EQ(aborts, 0);
}

TEST_F(CommandRunnerTest, DuringASearchACommandAbortsItAndWaitsForTheOutermostHandler) {
  // The search runs inside a handler and handles events: a nested handler defers Quit.
  runner.Run([&] {
    searching = true;
    // When this inner Run ends, the search is still on and the outer handler unfinished, so quit
    // has to stay queued past both.
    runner.Run([&] {
      runner.RunOrDefer(Say("quit"));
      log.push_back("inner handler ends");
    });
    log.push_back("search ends");
    searching = false;
  });
  EXPECT_EQ(aborts, 1);
  EXPECT_THAT(log, ElementsAre("inner handler ends", "search ends", "quit"));
}

// A command deferred in a nested handler waits for the outermost one, however deep the nesting
// and wherever the search ends: a handler that a modal dialog's event pass runs must not run it
// in the middle of the command that opened the dialog.
TEST_F(CommandRunnerTest, ACommandDeferredInANestedHandlerRunsOnlyAfterTheOutermost) {
  const struct {
    const char* name;
    int depth;         // handlers inside the outermost one
    bool endsInInner;  // the search ends inside the innermost handler, not in the outermost
  } cases[] = {
      {"one level, the search ends outside", 1, false},
      {"one level, the search ends inside", 1, true},
      {"three levels, the search ends inside", 3, true},
      {"three levels, the search ends outside", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    std::function<void(int)> nest = [&](int level) {
      runner.Run([&, level] {
        if (level == c.depth) {
          runner.RunOrDefer(Say("deferred"));
          if (c.endsInInner) searching = false;
        } else {
          nest(level + 1);
        }
        log.push_back("level " + std::to_string(level) + " ends");
      });
    };
    runner.Run([&] {
      searching = true;
      nest(1);
      searching = false;
      log.push_back("outermost ends");
    });
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "deferred");
    EXPECT_EQ(std::count(log.begin(), log.end(), "deferred"), 1);
    EXPECT_EQ(log[log.size() - 2], "outermost ends");
  }
}

TEST_F(CommandRunnerTest, DeferredCommandsWaitWhileASearchStillRuns) {
  searching = true;
  runner.Run([&] { runner.RunOrDefer(Say("drop")); });
  EXPECT_TRUE(log.empty());  // the search has not ended yet
  searching = false;
  // The handler given to Run goes first and the queue is emptied after it, hence scroll before
  // drop.
  runner.Run(Say("scroll"));
  EXPECT_THAT(log, ElementsAre("scroll", "drop"));
}

TEST_F(CommandRunnerTest, AnErrorInADeferredCommandIsReportedAndTheRestStillRun) {
  runner.Run([&] {
    searching = true;
    runner.RunOrDefer([] { throw std::runtime_error("Disk full"); });
    runner.RunOrDefer(Say("open second"));
    searching = false;
  });
  // Each deferral asks for an abort, so two commands deferred in one handler count 2.
  EXPECT_EQ(aborts, 2);
  EXPECT_THAT(log, ElementsAre("error: Disk full", "open second"));
}

TEST_F(CommandRunnerTest, ADeferredCommandCanDeferAnotherOneWhichRunsAfterIt) {
  runner.Run([&] {
    searching = true;
    runner.RunOrDefer([&] {
      log.push_back("new pattern: search again");
      searching = true;  // the new search runs, and a drop arrives during it
      runner.RunOrDefer(Say("drop"));
      searching = false;
    });
    searching = false;
  });
  EXPECT_THAT(log, ElementsAre("new pattern: search again", "drop"));
}

TEST_F(CommandRunnerTest, AfterStopNothingRunsAndDeferredCommandsAreDropped) {
  runner.Run([&] {
    searching = true;
    // Stop is called from the queue itself, with one more command waiting behind it; that one must
    // be dropped too, not just later calls to Run.
    runner.RunOrDefer([&] { runner.Stop(); });  // Quit
    runner.RunOrDefer(Say("open after quit"));
    searching = false;
  });
  EXPECT_TRUE(runner.Stopped());
  runner.Run(Say("late key"));
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace quib::test
