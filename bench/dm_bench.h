#pragma once
// What the DM benchmarks share: a private directory for the files they
// write, removed at exit, and a file of many headers.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/strformat.h"
#include "support/dm_writer.h"
#include "zavlib/in/in.h"

namespace broma::bench {

class ScratchDir {
 public:
  ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/dmbench.XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline ScratchDir& scratch() {
  static ScratchDir dir;
  return dir;
}

// rows times by cols stations (8 column keys): rows + cols headers.
inline test::DmFileDesc many_headers(int rows, int cols, int machine) {
  test::DmFileDesc d;
  d.machine = machine;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV", "STAT", "COUN", "STD2"};
  for (int r = 0; r < rows; ++r) d.rows.push_back({0, {240101 + r / 24, (r % 24) * 100}});
  for (int c = 0; c < cols; ++c)
    d.cols.push_back({0,
                      {test::dm_text(strformat("S%03d", c % 1000)), 70000 + c, 2000 + c % 5000,
                       -10000 + c % 7000, c % 3000, test::dm_text("OK"), test::dm_text("US"),
                       test::dm_text(strformat("%04d", c / 1000))}});
  d.parts = {{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}}};
  return d;
}

// A stream goes to /dev/null for a scope, while the code timed writes its
// trace lines.
class Quiet {
 public:
  explicit Quiet(int fd) : fd_(fd) {
    std::fflush(nullptr);
    saved_ = dup(fd_);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, fd_);
      close(null);
    }
  }
  ~Quiet() {
    std::fflush(nullptr);
    if (saved_ >= 0) {
      dup2(saved_, fd_);
      close(saved_);
    }
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  int fd_;
  int saved_ = -1;
};

inline void library_start() {
  int iret = 0;
  in_bdta_(iret);
}

}  // namespace broma::bench
