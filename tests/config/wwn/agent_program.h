// An agent that is a program of its own, for the stories that a child forked from the test cannot tell: the child
// starts with a copy of the test's memory, and so with whatever the test's process set up before.
#pragma once

#include <sys/types.h>

#include <string>

namespace test {

/// wwn_agent, started beside the test program on the same simulated host; it answers the calls that it is sent.
class AgentProgram {
 public:
  AgentProgram();
  AgentProgram(const AgentProgram&) = delete;
  AgentProgram& operator=(const AgentProgram&) = delete;
  /// Kills it where it still runs.
  ~AgentProgram();

  /// Its answer to one call, a line; empty, and the test failed with the call named, where none came within 10 s of
  /// real time.
  std::string ask(const std::string& call);
  /// Closes its input and waits for it to end; false, and the test failed, where it has not ended within 10 s.
  bool end();

 private:
  pid_t pid_ = 0;
  int calls_ = -1;
  int answers_ = -1;
  std::string unread_;
};

}  // namespace test
