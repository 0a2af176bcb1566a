#include "config/wwn/agent_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace test {
namespace {

constexpr auto kLongestAnswer = std::chrono::seconds(10);

/// The real clock: the tests move the one that the libraries read.
std::chrono::steady_clock::time_point realNow() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                               std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

AgentProgram::AgentProgram() {
  // A call to an agent that has ended fails as a call, and does not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int calls[2];
  int answers[2];
  if (pipe2(calls, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, calls[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "wwn_agent";
  char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(calls[0]);
  close(answers[1]);
  calls_ = calls[1];
  answers_ = answers[0];
  if (failed != 0) {
    pid_ = 0;
    throw std::system_error(failed, std::generic_category(), "posix_spawn " + program);
  }
}

AgentProgram::~AgentProgram() {
  if (pid_ != 0) ::kill(pid_, SIGKILL);
  end();
  close(answers_);
}

std::string AgentProgram::ask(const std::string& call) {
  const std::string line = call + "\n";
  if (calls_ < 0 || write(calls_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    ADD_FAILURE() << "The agent program took no call \"" << call << "\".";
    return {};
  }
  const auto deadline = realNow() + kLongestAnswer;
  size_t end = 0;
  while ((end = unread_.find('\n')) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - realNow());
    pollfd readable{answers_, POLLIN, 0};
    char buffer[256];
    const ssize_t got = left.count() > 0 && poll(&readable, 1, static_cast<int>(left.count())) == 1
                            ? read(answers_, buffer, sizeof buffer)
                            : -1;
    if (got <= 0) {
      ADD_FAILURE() << "The agent program gave no answer to \"" << call << "\" within 10 s.";
      return {};
    }
    unread_.append(buffer, got);
  }
  std::string answer = unread_.substr(0, end);
  unread_.erase(0, end + 1);
  return answer;
}

bool AgentProgram::end() {
  if (calls_ >= 0) close(std::exchange(calls_, -1));
  if (pid_ == 0) return true;
  const auto deadline = realNow() + kLongestAnswer;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (realNow() > deadline) {
      ADD_FAILURE() << "The agent program had not ended 10 s after its input was closed.";
      ::kill(pid_, SIGKILL);
      waitpid(std::exchange(pid_, 0), &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = 0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test
