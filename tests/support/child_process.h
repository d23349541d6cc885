// Runs part of a test in a forked child: a call that blocks then fails the test instead of
// hanging it, and the child may give up rights that the test process keeps.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace quib::test {

struct ChildOutcome {
  bool finished;       // the child answered and exited within the limit
  std::string answer;  // what the child's body returned, or the text of what it threw
};

// Runs `body` in a child process; a child still running after `limit` is killed.
ChildOutcome RunInChild(const std::function<std::string()>& body,
                        std::chrono::seconds limit = std::chrono::seconds(30));

// For a child: gives up root for the user nobody. True when the process now runs as a user
// whom permission bits bind (also when it was never root).
bool DropRoot();

}  // namespace quib::test
