/*
 * Runs programs, captures output and changes process-wide state for the length of a scope. The
 * guards for standard input, the environment and the working directory save the old state in the
 * constructor and put it back in the destructor, so overlapping guards must end in reverse order.
 * That state belongs to the whole process, so other threads see the changes too.
 */
#include "support/test_util.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio_ext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "common/trace.h"

namespace broma::test {

std::string data_path(const std::string& rel) {
  return std::string(BROMA_TEST_DATA_DIR) + "/" + rel;
}

int run_command(const std::vector<std::string>& args, std::string* said, bool both_streams) {
  if (args.empty()) return -1;
  // argv points into this copy, because posix_spawnp wants writable char pointers; the strings
  // must stay unchanged until the call.
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  int out[2] = {-1, -1};
  // With O_CLOEXEC the child loses both pipe ends at exec and keeps only the copies made by dup2,
  // which do not carry the flag.
  if (said && pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (said) {
    posix_spawn_file_actions_adddup2(&fa, out[1], STDERR_FILENO);
    if (both_streams) posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  }
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (said) {
    // The parent's write end must close before the loop, or read would wait forever for an end of
    // file.
    close(out[1]);
    said->clear();
    char buf[4096];
    // Reading to the end comes before waitpid, so a child that writes more than the pipe holds
    // does not block while the parent waits for it. An interrupted read is tried again.
    for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) != 0;) {
      if (n > 0) said->append(buf, static_cast<std::size_t>(n));
      else if (errno != EINTR) break;
    }
    close(out[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The first flush keeps text buffered earlier out of the capture; the second brings in what fn
// left in the buffer.
std::string capture_stdout(const std::function<void()>& fn) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::string capture_stderr(const std::function<void()>& fn) {
  std::fflush(stderr);
  testing::internal::CaptureStderr();
  fn();
  std::fflush(stderr);
  return testing::internal::GetCapturedStderr();
}

// The text is written in full before anything reads it, so it must fit in the pipe's buffer.
// Closing the write end lets the reader meet end of file after the last byte.
StdinPipe::StdinPipe(const std::string& text) : saved_(dup(STDIN_FILENO)) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("write");
  close(fds[1]);
  // Drops input stdio had read ahead from the old descriptor; clearerr below resets an end-of-file
  // mark that would stop further reads.
  __fpurge(stdin);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  std::clearerr(stdin);
}

StdinPipe::~StdinPipe() {
  __fpurge(stdin);
  dup2(saved_, STDIN_FILENO);
  close(saved_);
  std::clearerr(stdin);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "broma-test-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a writable, terminated
  // buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
  const std::filesystem::path p = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p.string();
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The value is copied because setenv may invalidate getenv's pointer. An empty old_ means the
  // variable was unset, which differs from set to an empty string.
  if (const char* v = std::getenv(name_.c_str())) old_ = v;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedTrace::ScopedTrace() { set_trace(true); }
// Resets the trace state instead of restoring what was in force before the scope.
ScopedTrace::~ScopedTrace() { reset_trace_state(); }

ScopedCwd::ScopedCwd(const std::string& dir) : old_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

}  // namespace broma::test
