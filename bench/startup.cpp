// The program's automatic mode from exec to exit: a DM sounding file to a
// GIF on a private Xvfb started once, as `make demo` runs it; with its peak
// resident size ("peak_rss_MiB") and the shared objects mapped in such a
// run, the dynamic loader counted ("objects"). Constructors: a host program that only
// loads libbroma.so, from the spawn to its main, when the loader and every
// constructor are done.
//
// Other builds run beside this one in the same rounds:
//   BROMA_STARTUP_COMPARE="d08=/work/scratch/d08/build/demo/build/broma,..."
// names each build's program; its libbroma.so is the one beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;    // exit status, -1 when it did not run or exit
  long max_rss = 0;   // KiB
};

// Runs argv in dir with extra environment settings, output to dir/.log.
Outcome run(std::vector<std::string> argv, const std::string& dir, const std::vector<std::string>& extra = {}) {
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
  Outcome out;
  if (rc != 0) return out;
  int st = 0;
  rusage ru{};
  if (wait4(pid, &st, 0, &ru) != pid || !WIFEXITED(st)) return out;
  out.status = WEXITSTATUS(st);
  out.max_rss = ru.ru_maxrss;
  return out;
}

std::string read_log(const std::string& dir) {
  std::ifstream in(dir + "/.log");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Shared objects a run mapped: the dynamic loader and every object it
// made a link map for (needed or opened later), from its LD_DEBUG=files
// trace in the files dir/.lddebug.PID.
long mapped_objects(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.path().filename().string().starts_with(".lddebug.")) continue;
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find("file="), end = line.find(" [");
      if (line.find("generating link map") != std::string::npos && at != std::string::npos && end > at)
        names.insert(line.substr(at + 5, end - at - 5));
    }
    fs::remove(e.path());
  }
  return static_cast<long>(names.size()) + 1;
}

// A private directory with the demo's sounding file and "virdelconf".
class Scene {
 public:
  Scene() : dir_(fs::temp_directory_path() / ("broma-startup-" + std::to_string(getpid()))) {
    const std::string root = BROMA_SOURCE_DIR;
    fs::create_directories(dir_);
    env_ = {"ZAVTBL=" + root + "/data/tables", "ZAVERR=" + root + "/data/messages", "ZAVNTS=" + root + "/data/nts"};
    snd_ = (dir_ / "soundings.snd").string();
    ok_ = run({BROMA_MKSNFILE, "-o", snd_, root + "/tests/data/soundings/OUN_2011052212.txt"}, dir(), env_).status == 0;
    std::ofstream(dir_ / "virdelconf") << "Observed|" << snd_ << "|VIRDEL_OBS|" << (dir_ / "*.snd").string() << "\n";
  }
  ~Scene() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }
  std::string dir() const { return dir_.string(); }
  const std::vector<std::string>& env() const { return env_; }
  std::vector<std::string> automatic(const std::string& program) const {
    return {program, "-nb", "-auto", "-file:" + snd_, "-stn:OUN", "-hour=110522/1200",
            "-gif:" + (dir_ / "OUN.gif").string()};
  }

 private:
  fs::path dir_;
  std::vector<std::string> env_;
  std::string snd_;
  bool ok_ = false;
};

Scene& scene() {
  static Scene s;
  return s;
}

void automatic_mode(benchmark::State& state, const std::string& program) {
  broma::test::Xvfb& x = broma::test::shared_xvfb(24);
  if (!x.ok() || !scene().ok()) {
    state.SkipWithError("Xvfb or the sounding file could not be made");
    return;
  }
  const Scene& s = scene();
  std::vector<std::string> traced = s.env();
  traced.push_back("LD_DEBUG=files");
  traced.push_back("LD_DEBUG_OUTPUT=" + s.dir() + "/.lddebug");
  if (run(s.automatic(program), s.dir(), traced).status != 0) {
    state.SkipWithError("the automatic run failed");
    return;
  }
  const long objects = mapped_objects(s.dir());
  long peak = 0;
  for (auto _ : state) {
    const Outcome o = run(s.automatic(program), s.dir(), s.env());
    if (o.status != 0) {
      state.SkipWithError("the automatic run failed");
      break;
    }
    peak = std::max(peak, o.max_rss);
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
  state.counters["objects"] = static_cast<double>(objects);
}

// From the spawn to the probe's main, with the library beside program.
void constructors(benchmark::State& state, const std::string& program) {
  const Scene& s = scene();
  const std::vector<std::string> env = {"LD_LIBRARY_PATH=" + fs::path(program).parent_path().string()};
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (run({BROMA_STARTUP_PROBE}, s.dir(), env).status != 0) {
      state.SkipWithError("the probe failed");
      break;
    }
    const long long main_ns = std::atoll(read_log(s.dir()).c_str());
    const long long t0_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    state.SetIterationTime(static_cast<double>(main_ns - t0_ns) * 1e-9);
  }
}

// This build, then the builds named in BROMA_STARTUP_COMPARE.
std::vector<std::pair<std::string, std::string>> programs() {
  std::vector<std::pair<std::string, std::string>> p = {{"this", BROMA_PROGRAM}};
  const char* more = std::getenv("BROMA_STARTUP_COMPARE");
  std::stringstream list(more != nullptr ? more : "");
  for (std::string item; std::getline(list, item, ',');) {
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && eq > 0) p.emplace_back(item.substr(0, eq), item.substr(eq + 1));
  }
  return p;
}

[[maybe_unused]] const bool registered = [] {
  for (const auto& [name, program] : programs()) {
    benchmark::RegisterBenchmark(("BM_AutomaticModeToGif/" + name).c_str(), automatic_mode, program)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_LibraryConstructors/" + name).c_str(), constructors, program)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
  }
  return true;
}();

}  // namespace
