#include "common/workdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace broma {

namespace {

constexpr std::string_view kPrefix = "broma-";
constexpr std::string_view kOwnerFile = "broma.owner";

// ---- What the signal handler may touch --------------------------------------

// The private directory's path as the handler reads it: written before
// signal_dir_set is raised, never while it is.
char signal_dir[PATH_MAX];
volatile sig_atomic_t signal_dir_set = 0;
pid_t signal_owner = 0;

constexpr int kRemoveDepth = 8;
constexpr int kRemovePasses = 64;
// One listing buffer per level: the handler allocates nothing.
alignas(8) char listing[kRemoveDepth][4096];

bool dot_entry(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

// Removes name under the directory parent, a tree of at most kRemoveDepth
// levels, with async-signal-safe calls only.
void remove_tree_at(int parent, const char* name, int depth) {
  if (unlinkat(parent, name, 0) == 0 || errno == ENOENT) return;
  if (depth >= kRemoveDepth) return;
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // Listing while removing may skip entries: list again until only the
  // dots are left.
  for (int pass = 0; pass < kRemovePasses; ++pass) {
    bool removed_any = false;
    lseek(fd, 0, SEEK_SET);
    for (;;) {
      const ssize_t n = getdents64(fd, listing[depth], sizeof listing[depth]);
      if (n <= 0) break;
      for (ssize_t off = 0; off < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(listing[depth] + off);
        off += e->d_reclen;
        if (dot_entry(e->d_name)) continue;
        remove_tree_at(fd, e->d_name, depth + 1);
        removed_any = true;
      }
    }
    if (!removed_any) break;
  }
  close(fd);
  unlinkat(parent, name, AT_REMOVEDIR);
}

void on_signal(int sig) {
  const int saved = errno;
  if (signal_dir_set && getpid() == signal_owner) remove_tree_at(AT_FDCWD, signal_dir, 0);
  errno = saved;
  // The disposition went back to the default on entry (SA_RESETHAND); the
  // signal, blocked until the handler returns, then ends the process.
  raise(sig);
}

std::string host_name() {
  std::array<char, 256> h{};
  if (gethostname(h.data(), h.size() - 1) != 0) return "unknown";
  return h.data();
}

std::string owner_text(pid_t pid) { return host_name() + " " + std::to_string(pid) + "\n"; }

// ---- The private directory --------------------------------------------------

// The private default; removed at exit only by the process that made it, so
// a forked child that exits does not take the parent's files with it.
class PrivateDir {
 public:
  PrivateDir() = default;
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;
  ~PrivateDir() { remove(); }

  const std::string& get() {
    if (!path_.empty() || failed_) return path_;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    const std::string tmpl = (base / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
      failed_ = true;  // said once; every work file then fails to open
      std::fprintf(stderr, "Cannot create a work directory under %s\n", base.c_str());
      return path_;
    }
    path_ = buf.data();
    owner_ = getpid();
    std::ofstream(path_ + "/" + std::string(kOwnerFile)) << owner_text(owner_);
    publish();
    return path_;
  }

  void remove() {
    if (path_.empty() || getpid() != owner_) return;
    signal_dir_set = 0;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
  }

 private:
  // The handler's copy; a path too long for it is left to the next start.
  void publish() {
    if (path_.size() >= sizeof signal_dir) return;
    signal_dir_set = 0;
    std::memcpy(signal_dir, path_.c_str(), path_.size() + 1);
    signal_owner = owner_;
    signal_dir_set = 1;
  }

  std::string path_;
  pid_t owner_ = 0;
  bool failed_ = false;
};

PrivateDir private_dir;
std::string chosen_dir;

// The pid in "broma-<pid>-XXXXXX"; 0 when the name is not of that form.
pid_t pid_in_name(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  name.remove_prefix(kPrefix.size());
  long pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc() || end == name.data() || pid <= 0 || pid > INT_MAX) return 0;
  const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
  if (rest.size() != 7 || rest[0] != '-') return 0;
  return static_cast<pid_t>(pid);
}

bool process_gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Left by a process of ours that is gone: see remove_stale_work_dirs.
bool stale(const std::filesystem::path& dir) {
  const pid_t pid = pid_in_name(dir.filename().string());
  if (pid == 0 || pid == getpid()) return false;
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  const std::filesystem::path owner_file = dir / kOwnerFile;
  struct stat ost {};
  if (lstat(owner_file.c_str(), &ost) != 0 || !S_ISREG(ost.st_mode) || ost.st_size > 512) return false;
  std::ifstream owner(owner_file);
  const std::string text((std::istreambuf_iterator<char>(owner)), std::istreambuf_iterator<char>());
  return text == owner_text(pid) && process_gone(pid);
}

}  // namespace

const std::string& work_dir() { return chosen_dir.empty() ? private_dir.get() : chosen_dir; }

void set_work_dir(std::string dir) { chosen_dir = std::move(dir); }

std::string work_path(std::string_view name) {
  const std::string& dir = work_dir();
  if (dir.empty()) return {};
  std::string p = dir;
  p += '/';
  p += name;
  return p;
}

void remove_work_dir() { private_dir.remove(); }

void remove_work_dir_on_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sa.sa_flags = SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

int remove_stale_work_dirs() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::vector<std::filesystem::path> gone;
  for (auto it = std::filesystem::directory_iterator(base, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (stale(it->path())) gone.push_back(it->path());
  int removed = 0;
  for (const std::filesystem::path& dir : gone) {
    std::error_code rm;
    std::filesystem::remove_all(dir, rm);
    if (!rm) ++removed;
  }
  return removed;
}

}  // namespace broma
