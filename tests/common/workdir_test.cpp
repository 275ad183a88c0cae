#include "common/workdir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace broma {
namespace {

TEST(WorkDir, DefaultIsAPrivateDirectoryUnderTheTemporaryDirectory) {
  set_work_dir("");
  const std::string dir = work_dir();
  ASSERT_FALSE(dir.empty());
  struct stat st {};
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  const auto tmp = std::filesystem::weakly_canonical(std::filesystem::temp_directory_path());
  EXPECT_EQ(std::filesystem::weakly_canonical(dir).parent_path(), tmp);
  EXPECT_NE(std::filesystem::path(dir).filename(), "tmp");
  // Its name and owner file say whose it is, for the next start's clean-up.
  EXPECT_EQ(std::filesystem::path(dir).filename().string().rfind("broma-" + std::to_string(getpid()) + "-", 0), 0u);
  std::ifstream owner(dir + "/broma.owner");
  std::string host, pid;
  owner >> host >> pid;
  EXPECT_EQ(pid, std::to_string(getpid()));
  // Created once: every later call names the same directory.
  EXPECT_EQ(work_dir(), dir);
  EXPECT_EQ(work_path("c02000000.dat"), dir + "/c02000000.dat");
}

TEST(WorkDir, SettingMovesEveryWorkFile) {
  test::TempDir mine;
  set_work_dir("");
  const std::string private_dir = work_dir();
  set_work_dir(mine.path());
  EXPECT_EQ(work_dir(), mine.path());
  EXPECT_EQ(work_path("02000000.dat"), mine.path() + "/02000000.dat");
  set_work_dir("");
  EXPECT_EQ(work_dir(), private_dir);
}

}  // namespace
}  // namespace broma

namespace broma {
namespace {

// A pid that no process has now: a child that has been waited for.
pid_t dead_pid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

std::string host() {
  char h[256] = {};
  gethostname(h, sizeof h - 1);
  return h;
}

// Left-over directories of earlier processes go only when they are
// provably ours and their process is gone.
TEST(WorkDir, LeftOversOfProcessesThatAreGone) {
  test::TempDir tmp;
  test::ScopedEnv env("TMPDIR", tmp.path());
  test::TempDir elsewhere;
  const std::string gone = std::to_string(dead_pid()), alive = std::to_string(getppid());
  const auto owner = [](const std::string& h, const std::string& pid) { return h + " " + pid + "\n"; };
  struct Left {
    const char* what;
    std::string name, owner_text;
    bool removed;
  };
  const std::vector<Left> left = {
      {"process gone", "broma-" + gone + "-Ab12Cd", owner(host(), gone), true},
      {"process alive", "broma-" + alive + "-Ab12Cd", owner(host(), alive), false},
      {"another host", "broma-" + gone + "-Ef34Gh", owner("elsewhere.example", gone), false},
      {"owner file of another pid", "broma-" + gone + "-Ij56Kl", owner(host(), alive), false},
      {"no owner file", "broma-" + gone + "-Mn78Op", "", false},
      {"name without a pid", "broma-Qr90St", owner(host(), gone), false},
      {"another program's", "other-" + gone + "-Uv12Wx", owner(host(), gone), false},
  };
  for (const Left& l : left) {
    std::filesystem::create_directory(tmp.file(l.name));
    tmp.write(l.name + "/members/member1.dat", "x");
    if (!l.owner_text.empty()) tmp.write(l.name + "/broma.owner", l.owner_text);
  }
  // A link with the name of a gone process's directory is no directory of ours.
  const std::string target = elsewhere.write("broma.owner", owner(host(), gone));
  std::filesystem::create_directory_symlink(elsewhere.path(), tmp.file("broma-" + gone + "-Yz34Ab"));

  EXPECT_EQ(remove_stale_work_dirs(), 1);
  for (const Left& l : left) EXPECT_EQ(std::filesystem::exists(tmp.file(l.name)), !l.removed) << l.what;
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp.file("broma-" + gone + "-Yz34Ab")));
}

// Makes the private directory with files and a subdirectory under tmp,
// as the hail model and the decoder leave them.
void fill_work_dir() {
  const std::string& d = work_dir();
  std::filesystem::create_directories(d + "/members");
  for (const char* f : {"/02000000.dat", "/members/c02000001.dat", "/DECDDROB"}) std::ofstream(d + f) << "x";
}

// No private work directory ("broma-<pid>-...") anywhere under dir.
bool empty_dir(const std::string& dir) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("broma-", 0) == 0 && name.size() > 6 && std::isdigit(static_cast<unsigned char>(name[6])))
      return false;
  }
  return true;
}

// The death tests run in a new process of this program, which has made no
// work directory yet; its own fixture's directory then lies under tmp.
class WorkDirSignals : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  test::TempDir tmp;
  test::ScopedEnv env{"TMPDIR", tmp.path()};
};

TEST_F(WorkDirSignals, TheSignalsThatEndTheProgramTakeItsDirectory) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    EXPECT_EXIT(
        {
          remove_work_dir_on_signals();
          fill_work_dir();
          if (!std::filesystem::exists(work_dir() + "/members/c02000001.dat")) std::exit(3);
          raise(sig);
          std::exit(4);
        },
        ::testing::KilledBySignal(sig), "");
    EXPECT_TRUE(empty_dir(tmp.path()));
  }
}

TEST_F(WorkDirSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        remove_work_dir_on_signals();
        fill_work_dir();
        raise(SIGHUP);
        std::exit(std::filesystem::exists(work_dir() + "/members/c02000001.dat") ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  // The normal end took it.
  EXPECT_TRUE(empty_dir(tmp.path()));
}

// A child of the program (a scheme script before its exec) that gets the
// signal leaves its parent's directory alone.
TEST_F(WorkDirSignals, AForkedChildLeavesTheDirectoryAlone) {
  EXPECT_EXIT(
      {
        remove_work_dir_on_signals();
        fill_work_dir();
        const pid_t child = fork();
        if (child == 0) {
          raise(SIGTERM);
          _exit(5);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const bool kept = std::filesystem::exists(work_dir() + "/DECDDROB");
        std::exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM && kept ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(empty_dir(tmp.path()));
}

}  // namespace
}  // namespace broma
