#include "app/render/spooler.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/strformat.h"

namespace broma {

namespace {

std::string chosen;

// The child's exec error, if any, through a pipe that closes on a good exec.
int read_exec_error(int fd) {
  int err = 0;
  ssize_t n;
  do {
    n = ::read(fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::string spooler_command() {
  if (!chosen.empty()) return chosen;
  const char* env = std::getenv("BROMA_SPOOLER");
  if (env && *env) return env;
  return "lp";
}

void set_spooler_command(std::string command) { chosen = std::move(command); }

void reset_spooler_state() { chosen.clear(); }

SpoolResult spool_file(const std::string& path) {
  const std::string cmd = spooler_command();
  std::vector<std::string> args = {cmd, "-o", "raw", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return {SpoolResult::kNotRun, strformat("the print spooler \"%s\" could not be started (%s)", cmd.c_str(),
                                            std::strerror(errno))};
  std::fflush(nullptr);  // the child must not write our buffered output twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return {SpoolResult::kNotRun,
            strformat("the print spooler \"%s\" could not be started (%s)", cmd.c_str(), std::strerror(e))};
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::execvp(argv[0], argv.data());
    const int e = errno;
    [[maybe_unused]] const ssize_t n = ::write(fds[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(fds[1]);
  const int exec_error = read_exec_error(fds[0]);
  ::close(fds[0]);
  const int status = wait_for(pid);
  if (exec_error != 0)
    return {SpoolResult::kNotRun,
            strformat("the print spooler \"%s\" could not be started (%s)", cmd.c_str(), std::strerror(exec_error))};
  if (status < 0)
    return {SpoolResult::kFailed, strformat("the print spooler \"%s\" was lost (%s)", cmd.c_str(), std::strerror(errno))};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status))
    return {SpoolResult::kFailed,
            strformat("the print spooler \"%s\" exited with status %d", cmd.c_str(), WEXITSTATUS(status))};
  return {SpoolResult::kFailed,
          strformat("the print spooler \"%s\" was ended by signal %d", cmd.c_str(), WTERMSIG(status))};
}

}  // namespace broma
