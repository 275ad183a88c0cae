/*
 * Runs an outside program, feeding its input and collecting its output, and reports how it ended.
 * run_process makes the pipes and forks; a separate pipe carries a failed exec's errno back, so a
 * program that could not start is told apart from one that ran. A Session then owns the parent's
 * pipe ends and drives one poll loop that writes, reads and checks for the end until the program
 * has ended and its output is closed, or the deadline passes.
 */
#include "common/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace broma {

namespace {

using Clock = std::chrono::steady_clock;

// A descriptor closed when dropped.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  void take(Fd& other) {
    reset(other.fd_);
    other.fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read, write;
  bool make() {
    int p[2];
    // Close-on-exec keeps the spare ends out of the started program; the error pipe relies on it
    // to signal a good exec.
    if (::pipe2(p, O_CLOEXEC) != 0) return false;
    read.reset(p[0]);
    write.reset(p[1]);
    return true;
  }
};

// The child's exec error, through a pipe that closes on a good exec.
int read_exec_error(int fd) {
  int err = 0;
  ssize_t n;
  do {
    n = ::read(fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int wait_blocking(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

[[noreturn]] void exec_child(const ProcessRun& run, std::vector<char*>& argv, Pipe& in, Pipe& out,
                             int error_fd) {
  // Parent and child both set the group, so it exists whichever runs first; time_out needs it to
  // kill descendants too.
  if (run.time_limit_ms > 0) ::setpgid(0, 0);
  if (in.read.open()) ::dup2(in.read.get(), STDIN_FILENO);  // dup2 clears close-on-exec
  if (out.write.open()) ::dup2(out.write.get(), STDOUT_FILENO);
  ::execvp(argv[0], argv.data());
  const int e = errno;
  [[maybe_unused]] const ssize_t n = ::write(error_fd, &e, sizeof e);
  ::_exit(127);
}

// One started program: its input still to write, its output still to read,
// and whether it has ended.
class Session {
 public:
  Session(const ProcessRun& run, pid_t pid, Pipe& in, Pipe& out, ProcessResult& r)
      : run_(run), pid_(pid), r_(r) {
    if (run.input) {
      left_ = *run.input;
      input_.take(in.write);
      // Our copy of the read end keeps writes from failing when the
      // program has gone; what it left unread is counted at the end.
      unread_.take(in.read);
      set_nonblocking(input_.get());
      // With nothing to write, closing at once gives the program its end of file.
      if (left_.empty()) input_.reset();
    }
    if (run.capture) {
      output_.take(out.read);
      set_nonblocking(output_.get());
    }
    // While the parent held a write end, reading the output would never reach end of file.
    out.write.reset();
    pidfd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (run.time_limit_ms > 0) deadline_ = Clock::now() + std::chrono::milliseconds(run.time_limit_ms);
  }

  void run() {
    // A descendant that still holds the output keeps the loop going after the program itself has
    // ended.
    while (!ended_ || output_.open()) {
      const int timeout = poll_timeout();
      // A timeout of 0 can come up to a millisecond early, so the clock decides.
      if (timeout == 0 && deadline_ && Clock::now() >= *deadline_) {
        time_out();
        return;
      }
      poll_once(timeout);
      if (!ended_) check_ended();
    }
    finish_input();
  }

 private:
  int poll_timeout() const {
    int t = pidfd_.open() ? -1 : 20;  // without a pidfd the end is polled for
    if (deadline_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now()).count();
      // Rounded up so that poll does not wake early: 2.7 ms left counts as 2 and waits 3.
      const int ms = left <= 0 ? 0 : static_cast<int>(left) + 1;
      t = t < 0 ? ms : std::min(t, ms);
    }
    return t;
  }

  void poll_once(int timeout) {
    pollfd fds[3];
    int n = 0, in_at = -1, out_at = -1;
    if (input_.open()) {
      in_at = n;
      fds[n++] = {input_.get(), POLLOUT, 0};
    }
    if (output_.open()) {
      out_at = n;
      fds[n++] = {output_.get(), POLLIN, 0};
    }
    // This entry only wakes poll; check_ended collects the status.
    if (!ended_ && pidfd_.open()) fds[n++] = {pidfd_.get(), POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(n), timeout) <= 0) return;
    // Any event counts, since an error or hang-up is found out by the write or read itself.
    if (in_at >= 0 && fds[in_at].revents != 0) write_some();
    if (out_at >= 0 && fds[out_at].revents != 0) read_some();
  }

  void write_some() {
    const ssize_t n = ::write(input_.get(), left_.data(), left_.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      r_.input_read = false;
      input_.reset();
      return;
    }
    left_.remove_prefix(static_cast<std::size_t>(n));
    if (left_.empty()) input_.reset();
  }

  void read_some() {
    char buf[65536];
    const ssize_t n = ::read(output_.get(), buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      output_.reset();
      return;
    }
    // With a limit of 10 and 8 bytes held, a read of 5 keeps 2 and marks the output cut. Reading
    // goes on past the limit so that the program does not block on a full pipe.
    const std::size_t room = run_.output_limit - std::min(run_.output_limit, r_.output.size());
    const std::size_t take = std::min(room, static_cast<std::size_t>(n));
    r_.output.append(buf, take);
    if (take < static_cast<std::size_t>(n)) r_.output_cut = true;
  }

  void check_ended() {
    int status = 0;
    const pid_t w = ::waitpid(pid_, &status, WNOHANG);
    if (w == 0 || (w < 0 && errno == EINTR)) return;
    ended_ = true;
    if (w < 0) {
      r_.status = ProcessResult::kLost;
      r_.error = errno;
      return;
    }
    record(status);
    // Whatever it did not take of the input stays unwritten.
    if (input_.open()) {
      r_.input_read = false;
      input_.reset();
    }
  }

  void record(int status) {
    if (WIFEXITED(status)) {
      r_.status = ProcessResult::kExited;
      r_.exit_code = WEXITSTATUS(status);
    } else {
      r_.status = ProcessResult::kSignalled;
      r_.signal = WTERMSIG(status);
    }
  }

  void time_out() {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    // A program already reaped by check_ended must not be waited for again.
    if (!ended_) {
      int status = 0;
      wait_blocking(pid_, status);
    }
    r_.status = ProcessResult::kTimedOut;
    r_.input_read = left_.empty() && r_.input_read;
    input_.reset();
    output_.reset();
    unread_.reset();
  }

  void finish_input() {
    if (!unread_.open()) return;
    int left = 0;
    // Bytes can sit in the pipe after a successful write: if 100 were written and the program read
    // 60, 40 remain here and the input counts as not read.
    if (::ioctl(unread_.get(), FIONREAD, &left) == 0 && left > 0) r_.input_read = false;
    unread_.reset();
  }

  const ProcessRun& run_;
  pid_t pid_;
  ProcessResult& r_;
  // A view of the input still to write; the text it points to must outlive the Session.
  std::string_view left_;
  Fd input_, unread_, output_, pidfd_;
  std::optional<Clock::time_point> deadline_;
  bool ended_ = false;
};

// Ignores SIGPIPE for one scope.
class NoSigpipe {
 public:
  NoSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old_);
  }
  ~NoSigpipe() { ::sigaction(SIGPIPE, &old_, nullptr); }
  NoSigpipe(const NoSigpipe&) = delete;
  NoSigpipe& operator=(const NoSigpipe&) = delete;

 private:
  struct sigaction old_ {};
};

ProcessResult not_started(int err) {
  ProcessResult r;
  r.status = ProcessResult::kNotStarted;
  r.error = err;
  r.input_read = false;
  return r;
}

}  // namespace

ProcessResult run_process(const ProcessRun& run) {
  if (run.args.empty() || run.args.front().empty()) return not_started(ENOENT);
  // argv points into these copies, made before the fork so that the child need not allocate.
  std::vector<std::string> args = run.args;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Pipe errs, in, out;
  if (!errs.make() || (run.input && !in.make()) || (run.capture && !out.make())) return not_started(errno);
  std::fflush(nullptr);  // the child must not write our buffered output twice
  const pid_t pid = ::fork();
  if (pid < 0) return not_started(errno);
  if (pid == 0) exec_child(run, argv, in, out, errs.write.get());
  if (run.time_limit_ms > 0) ::setpgid(pid, pid);
  // Without this close the read below would wait on the parent's own write end after a good exec.
  errs.write.reset();
  const int exec_error = read_exec_error(errs.read.get());
  if (exec_error != 0) {
    int status = 0;
    wait_blocking(pid, status);
    return not_started(exec_error);
  }
  ProcessResult r;
  // Set after the fork, because an ignored signal stays ignored across exec and would reach the
  // program.
  NoSigpipe quiet;
  Session(run, pid, in, out, r).run();
  return r;
}

std::string program_setting(const std::string& chosen, const char* env, std::string_view fallback) {
  // An explicit choice wins, then a non-empty environment value, then the fallback.
  if (!chosen.empty()) return chosen;
  const char* v = std::getenv(env);
  if (v && *v) return v;
  return std::string(fallback);
}

}  // namespace broma
