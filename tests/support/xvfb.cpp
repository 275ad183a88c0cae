/*
 * Runs a private Xvfb process and points DISPLAY at it. The constructor forks, the child becomes
 * the server, and the parent waits in read_display for the number; a failure on the way leaves
 * display_ empty, which is what ok() tests. The destructor stops the server and puts the former
 * DISPLAY back.
 */
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace broma::test {

std::vector<std::string> default_font_path() {
  std::vector<std::string> dirs;
  for (const char* d : {"/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi",
                        "/usr/share/fonts/X11/100dpi"})
    if (std::filesystem::exists(std::string(d) + "/fonts.dir")) dirs.emplace_back(d);
  return dirs;
}

namespace {

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& d : v) s += (s.empty() ? "" : ",") + d;
  return s;
}

// Reads the display number Xvfb writes to -displayfd, waiting at most 10 s.
std::string read_display(int fd) {
  std::string got;
  for (int waited = 0; waited < 100; ++waited) {
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll uses up one of the 100 rounds of 100 ms, and so does a byte
    // that arrives.
    if (poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    if (n <= 0) break;
    if (c == '\n') return got.empty() ? std::string() : ":" + got;
    got += c;
  }
  return std::string();
}

}  // namespace

Xvfb::Xvfb(int depth, std::vector<std::string> font_path, int width, int height) : depth_(depth) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // An empty -fp is refused by the server; a path without a font directory
  // leaves it only its built-in fonts.
  const std::string fp = font_path.empty() ? std::string("/nonexistent-font-dir") : join(font_path);
  std::vector<std::string> args = {"Xvfb",  "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                   "-fp",   fp,           "-nolisten",            "tcp",     "-noreset"};
  owner_ = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("Xvfb", argv.data());
    // Reached only when execvp fails. _exit keeps the forked copy from running the test program's
    // exit handlers and static destructors.
    _exit(127);
  }
  // The parent's copy of the write end has to go before reading: otherwise a child that dies early
  // would give no end of file, and read_display would wait out its full time.
  close(fds[1]);
  if (pid_ > 0) display_ = read_display(fds[0]);
  close(fds[0]);
  if (display_.empty()) return;
  if (const char* d = std::getenv("DISPLAY")) old_display_ = d;
  setenv("DISPLAY", display_.c_str(), 1);
}

Xvfb::~Xvfb() {
  if (pid_ > 0 && getpid() == owner_) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (display_.empty()) return;
  if (old_display_)
    setenv("DISPLAY", old_display_->c_str(), 1);
  else
    unsetenv("DISPLAY");
}

Xvfb& shared_xvfb(int depth) {
  static std::map<int, std::unique_ptr<Xvfb>> servers;
  auto& s = servers[depth];
  if (!s) s = std::make_unique<Xvfb>(depth);
  // The last server asked for is the one DISPLAY names.
  if (s->ok()) setenv("DISPLAY", s->display().c_str(), 1);
  return *s;
}

}  // namespace broma::test
