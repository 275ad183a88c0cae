#include "app/render/spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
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

SpoolResult not_started(const std::string& cmd, int err) {
  return {SpoolResult::kNotRun,
          strformat("the print spooler \"%s\" could not be started (%s)", cmd.c_str(), std::strerror(err))};
}

// A started spooler: its process and, when fed, the write end of its input
// and our own copy of the read end, which tells afterwards what was left
// unread.
struct Child {
  pid_t pid = -1;
  int input = -1;
  int unread = -1;
};

// Keeps our copy of the read end only when the pipe holds the whole text:
// then no write can block on a reader that is gone.
void keep_unread_end(int read_end, int write_end, std::size_t size, Child& child) {
  if (size > 65536) ::fcntl(write_end, F_SETPIPE_SZ, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
  const int capacity = ::fcntl(write_end, F_GETPIPE_SZ);
  if (capacity >= 0 && static_cast<std::size_t>(capacity) >= size)
    child.unread = read_end;
  else
    ::close(read_end);
}

// Starts args; with feed, the child's standard input is a pipe for feed
// bytes whose write end the parent gets. On failure the result says why.
SpoolResult start(std::vector<std::string> args, std::optional<std::size_t> feed, Child& child) {
  const std::string& cmd = args.front();
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int errs[2];
  if (::pipe2(errs, O_CLOEXEC) != 0) return not_started(cmd, errno);
  int in[2] = {-1, -1};
  if (feed && ::pipe2(in, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(errs[0]);
    ::close(errs[1]);
    return not_started(cmd, e);
  }
  std::fflush(nullptr);  // the child must not write our buffered output twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    for (int fd : {errs[0], errs[1], in[0], in[1]})
      if (fd >= 0) ::close(fd);
    return not_started(cmd, e);
  }
  if (pid == 0) {
    ::close(errs[0]);
    if (feed) ::dup2(in[0], STDIN_FILENO);  // dup2 clears close-on-exec
    ::execvp(argv[0], argv.data());
    const int e = errno;
    [[maybe_unused]] const ssize_t n = ::write(errs[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(errs[1]);
  const int exec_error = read_exec_error(errs[0]);
  ::close(errs[0]);
  child.pid = pid;
  if (exec_error != 0) {
    for (int fd : {in[0], in[1]})
      if (fd >= 0) ::close(fd);
    wait_for(pid);
    return not_started(cmd, exec_error);
  }
  if (feed) {
    child.input = in[1];
    keep_unread_end(in[0], in[1], *feed, child);
  }
  return {};
}

SpoolResult finish(const std::string& cmd, pid_t pid) {
  const int status = wait_for(pid);
  if (status < 0)
    return {SpoolResult::kFailed, strformat("the print spooler \"%s\" was lost (%s)", cmd.c_str(), std::strerror(errno))};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status))
    return {SpoolResult::kFailed,
            strformat("the print spooler \"%s\" exited with status %d", cmd.c_str(), WEXITSTATUS(status))};
  return {SpoolResult::kFailed,
          strformat("the print spooler \"%s\" was ended by signal %d", cmd.c_str(), WTERMSIG(status))};
}

// Writes all of text to fd; false when the reader went away first.
bool write_all(int fd, std::string_view text) {
  // A reader that is gone must cost the write, not the program.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &old);
  bool ok = true;
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  return ok;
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
  Child child;
  if (SpoolResult r = start({cmd, "-o", "raw", path}, std::nullopt, child); r.status != SpoolResult::kDone) return r;
  return finish(cmd, child.pid);
}

SpoolResult spool_text(std::string_view text) {
  const std::string cmd = spooler_command();
  Child child;
  if (SpoolResult r = start({cmd}, text.size(), child); r.status != SpoolResult::kDone) return r;
  bool whole = write_all(child.input, text);
  ::close(child.input);
  SpoolResult r = finish(cmd, child.pid);
  if (child.unread >= 0) {
    int left = 0;
    if (::ioctl(child.unread, FIONREAD, &left) == 0 && left > 0) whole = false;
    ::close(child.unread);
  }
  if (r.status == SpoolResult::kDone && !whole)
    return {SpoolResult::kFailed, strformat("the print spooler \"%s\" ended before it had read the text", cmd.c_str())};
  return r;
}

}  // namespace broma
