#include "common/workdir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace broma {

namespace {

// The private default; removed at exit only by the process that made it, so
// a forked child that exits does not take the parent's files with it.
class PrivateDir {
 public:
  PrivateDir() = default;
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;
  ~PrivateDir() {
    if (path_.empty() || getpid() != owner_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  const std::string& get() {
    if (!path_.empty() || failed_) return path_;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    const std::string tmpl = (base / "broma-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) {
      path_ = buf.data();
      owner_ = getpid();
    } else {
      failed_ = true;  // said once; every work file then fails to open
      std::fprintf(stderr, "Cannot create a work directory under %s\n", base.c_str());
    }
    return path_;
  }

 private:
  std::string path_;
  pid_t owner_ = 0;
  bool failed_ = false;
};

PrivateDir private_dir;
std::string chosen_dir;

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

}  // namespace broma
