// The program's automatic mode from exec to exit: a DM sounding file to a
// GIF on a private Xvfb started once, as `make demo` runs it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs argv in dir with extra environment settings, output to dir/.log;
// the exit status, or -1.
int run(std::vector<std::string> argv, const std::string& dir, const std::vector<std::string>& extra = {}) {
  std::vector<char*> a;
  for (std::string& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  std::vector<std::string> e(extra);
  for (char** p = environ; *p; ++p) e.emplace_back(*p);  // the first of a name is the one read
  std::vector<char*> ep;
  for (std::string& s : e) ep.push_back(s.data());
  ep.push_back(nullptr);
  const std::string log = dir + "/.log";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), ep.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int st = 0;
  if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

void BM_AutomaticModeToGif(benchmark::State& state) {
  broma::test::Xvfb& x = broma::test::shared_xvfb(24);
  if (!x.ok()) {
    state.SkipWithError("Xvfb could not be started");
    return;
  }
  const std::string root = BROMA_SOURCE_DIR;
  const fs::path dir = fs::temp_directory_path() / ("broma-startup-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string snd = (dir / "soundings.snd").string(), gif = (dir / "OUN.gif").string();
  const std::vector<std::string> env = {"ZAVTBL=" + root + "/data/tables", "ZAVERR=" + root + "/data/messages",
                                        "ZAVNTS=" + root + "/data/nts"};
  if (run({BROMA_MKSNFILE, "-o", snd, root + "/tests/data/soundings/OUN_2011052212.txt"}, dir.string(), env) != 0) {
    state.SkipWithError("mksnfile failed");
    return;
  }
  std::ofstream(dir / "virdelconf") << "Observed|" << snd << "|VIRDEL_OBS|" << (dir / "*.snd").string() << "\n";
  const std::vector<std::string> argv = {BROMA_PROGRAM, "-nb", "-auto", "-file:" + snd, "-stn:OUN",
                                         "-hour=110522/1200", "-gif:" + gif};
  for (auto _ : state) {
    if (run(argv, dir.string(), env) != 0) {
      state.SkipWithError("the automatic run failed");
      break;
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_AutomaticModeToGif)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
