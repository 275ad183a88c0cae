// The "BMJ" and "KF" buttons: the scheme input in the work directory and
// the script started on it, detached; the shipped stand-in scripts.
#include <gtest/gtest.h>
// Xlib after gtest.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/state/raob_title.h"
#include "app/ui/schemes.h"
#include "common/workdir.h"
#include "support/profiles.h"
#include "support/render_world.h"

extern char** environ;

namespace broma {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A pipe whose write end every process started meanwhile inherits: reading
// it to its end waits until all of them have gone, without a timer.
class LastProcessGone {
 public:
  LastProcessGone() {
    // Neither end is marked close-on-exec, so both stay open in a program started later. If pipe
    // fails both are -1 and wait returns at once.
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~LastProcessGone() {
    close_end(fds_[0]);
    close_end(fds_[1]);
  }
  void wait() {
    // Our own write end has to go first: while it is open, read would block for good instead of
    // reporting the end.
    close_end(fds_[1]);
    char c;
    while (fds_[0] >= 0) {
      const ssize_t n = ::read(fds_[0], &c, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
  }

 private:
  static void close_end(int& fd) {
    if (fd >= 0) ::close(fd);
    // The -1 keeps the destructor from closing a descriptor a second time after wait has closed
    // it.
    fd = -1;
  }
  int fds_[2];
};

// No child of ours is left unreaped.
bool no_zombie() {
  int st = 0;
  // WNOHANG returns 0 while a child is still running and fails with ECHILD when there is none; a
  // positive result means that an exited child was waiting to be reaped.
  const pid_t p = ::waitpid(-1, &st, WNOHANG);
  return p == 0 || (p < 0 && errno == ECHILD);
}

class Schemes : public test::RenderTest {
 protected:
  void SetUp() override {
    test::RenderTest::SetUp();
    reset_schemes_state();
    set_work_dir(work.path());
    current(test::veering_profile());
    raobtitle = " XYZ   110522/1200 ";
    raob_type = "Observed";
  }
  void TearDown() override {
    set_work_dir("");
    reset_schemes_state();
    test::RenderTest::TearDown();
  }
  // A script that notes where it ran, the input's header and its arguments.
  void write_script(std::string_view name) {
    // marker.txt goes to the directory the script is started in, so its place as well as the pwd
    // line shows where that was. The four header lines are title, type, scheme and level count.
    const std::string path = scripts.write(std::string(name),
                                           "#!/bin/sh\n"
                                           "{ pwd; head -n 4 cpdata.txt; echo \"args $#\"; } > marker.txt\n");
    ::chmod(path.c_str(), 0755);
  }
  test::TempDir work, scripts;
};

TEST_F(Schemes, TheScriptRunsOnTheInputInTheWorkDirectory) {
  struct Case {
    XtCallbackProc button;
    std::string_view script;
    const char* scheme;
  };
  for (const Case& c : std::vector<Case>{{bmj_process, kBmjScript, "BMJ"}, {kf_process, kKfScript, "KF"}}) {
    SCOPED_TRACE(c.scheme);
    write_script(c.script);
    set_scheme_dir(scripts.path());
    // Otherwise the KF round could pass on the marker the BMJ round left behind.
    std::filesystem::remove(work.file("marker.txt"));
    // Made before the button is pressed, since a process started earlier would not hold the write
    // end and wait would not cover it.
    LastProcessGone gone;
    c.button(nullptr, nullptr, nullptr);
    gone.wait();
    EXPECT_EQ(lines(slurp(work.file("marker.txt"))),
              (std::vector<std::string>{std::filesystem::canonical(work.path()).string(), " XYZ   110522/1200 ",
                                        "Observed", c.scheme, "Levels = 12", "args 0"}));
    EXPECT_TRUE(no_zombie());
  }
}

TEST_F(Schemes, AScriptThatCannotRunLeavesTheProgramAndItsFiles) {
  set_work_dir("");  // the private default, which the program removes at its exit
  const std::string dir = work_dir();
  ASSERT_FALSE(dir.empty());
  set_scheme_dir(scripts.path());  // holds no script
  for (XtCallbackProc button : {bmj_process, kf_process}) {
    LastProcessGone gone;
    button(nullptr, nullptr, nullptr);
    gone.wait();
    EXPECT_TRUE(std::filesystem::exists(dir + "/cpdata.txt"));
    EXPECT_TRUE(no_zombie());
  }
  // Not executable is no better.
  scripts.write(std::string(kBmjScript), "#!/bin/sh\ntouch ran\n");
  LastProcessGone gone;
  bmj_process(nullptr, nullptr, nullptr);
  gone.wait();
  EXPECT_FALSE(std::filesystem::exists(dir + "/ran"));
  EXPECT_TRUE(std::filesystem::exists(dir));
}

TEST_F(Schemes, TheDirectoryIsASetting) {
  EXPECT_EQ(scheme_dir(), std::string(BROMA_SOURCE_DIR) + "/data/schemes");
  {
    test::ScopedEnv env("BROMA_SCHEME_DIR", "/somewhere");
    EXPECT_EQ(scheme_dir(), "/somewhere");
    // Order of precedence: the set directory, then BROMA_SCHEME_DIR, then the shipped
    // data/schemes. Setting an empty one gives way to the environment again.
    set_scheme_dir("/chosen");
    EXPECT_EQ(scheme_dir(), "/chosen");
    set_scheme_dir("");
    EXPECT_EQ(scheme_dir(), "/somewhere");
  }
}

TEST_F(Schemes, TheShippedStandInsReportTheInput) {
  for (const auto& [button, scheme] :
       std::vector<std::pair<XtCallbackProc, const char*>>{{bmj_process, "BMJ"}, {kf_process, "KF"}}) {
    // The wait sits inside the capture so that the script has written its line before stdout is
    // restored. b copies the pointer because a structured binding cannot be captured itself before
    // C++20.
    const std::string out = test::capture_stdout([&, b = button] {
      LastProcessGone gone;
      b(nullptr, nullptr, nullptr);
      gone.wait();
    });
    EXPECT_EQ(out, std::string(scheme) + " scheme:  XYZ   110522/1200 , scheme " + scheme + ", 12 levels\n");
  }
}

// The stand-ins' own checks of a faulty input, run directly.
TEST(SchemeStandIns, AFaultyInputFails) {
  test::TempDir dir;
  const std::string good = dir.write("good/cpdata.txt", "T\nObserved\nKF\nLevels = 1\n1, 2, 3, 4, 5, 6, 7\n");
  // short announces two levels but has one row, other names BMJ to the KF script, and none has no
  // input at all; each must end with status 1.
  dir.write("short/cpdata.txt", "T\nObserved\nKF\nLevels = 2\n1, 2, 3, 4, 5, 6, 7\n");
  dir.write("other/cpdata.txt", "T\nObserved\nBMJ\nLevels = 1\n1, 2, 3, 4, 5, 6, 7\n");
  std::filesystem::create_directories(dir.file("none"));
  struct Case {
    const char* sub;
    int status;
  };
  const std::string script = std::string(BROMA_SOURCE_DIR) + "/data/schemes/" + std::string(kKfScript);
  for (const Case& c : std::vector<Case>{{"good", 0}, {"short", 1}, {"other", 1}, {"none", 1}}) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The file actions run in the child before the script is looked up, so the script's path has
    // to be absolute to be found from the sub-directory.
    posix_spawn_file_actions_addchdir_np(&fa, dir.file(c.sub).c_str());
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string name(kKfScript);
    char* argv[] = {name.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, script.c_str(), &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), c.status) << c.sub;
  }
}

}  // namespace
}  // namespace broma
