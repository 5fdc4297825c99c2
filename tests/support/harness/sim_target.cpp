/*
 * Forks and executes korvane-simtarget with its standard output on a pipe, reads the first line it
 * prints to learn the endpoint, and in the destructor kills and reaps the child.
 */
#include "sim_target.hpp"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <stdexcept>

namespace korvane::testing {

SimTarget::SimTarget(const std::vector<std::string>& args) {
  std::string program = std::string(KORVANE_BIN) + "/korvane-simtarget";
  std::vector<char*> argv{program.data()};
  // Owned copies give execv the non-const char pointers it needs, and they stay alive until execv
  // runs in the child.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ == 0) {
    // Never outlive the test, even when it crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char c;
  // Each byte waits up to 10 s; the line ends at a newline, a timeout, end of file or a read
  // error.
  pollfd p{out[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(out[0]);
  // Everything after the first space is the endpoint; a line without one, including an empty line
  // after a timeout, throws.
  auto space = line.find(' ');
  if (space == std::string::npos)
    throw std::runtime_error("simulated target did not start: " + line);
  endpoint_ = line.substr(space + 1);
}

SimTarget::~SimTarget() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace korvane::testing
