#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/field.h"
#include "common/stdio_file.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/cfl/cfl_detail.h"
#include "zavlib/cst/cst.h"
#include "zavlib/fl/fl.h"
#include "zavlib/fl/fl_detail.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/ss/ss_detail.h"

namespace broma {

namespace {

constexpr int kFirstLun = 11;
constexpr int kUnits = 10;

enum class Kind { sequential, direct };

// What a handle is connected to. The in-use flags stay in zavbdta.lunzav.
struct Unit {
  CflFile fp;
  Kind kind = Kind::sequential;
  std::int64_t recl = 0;  // bytes per record (direct access)
  bool write = false;
  std::int64_t pos = 0;                 // offset of the next line (sequential)
  std::vector<std::int64_t> starts;     // offsets of the lines read, for backspacing
};

std::array<Unit, kUnits> units;

bool in_pool(int lun) { return lun >= kFirstLun && lun < kFirstLun + kUnits; }

Unit* connected(int lun) {
  if (!in_pool(lun)) return nullptr;
  Unit& u = units[static_cast<std::size_t>(lun - kFirstLun)];
  return u.fp ? &u : nullptr;
}

bool exists(const std::string& name) {
  std::int64_t size = 0;
  return cfl_detail::query(name, size) == 0;
}

std::int64_t file_size(std::FILE* f) {
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// Byte offset of record irec, or -1 when it cannot be one.
std::int64_t record_offset(const Unit& u, int irec) {
  if (irec < 1) return -1;
  const std::int64_t n = irec - 1;
  if (n > std::numeric_limits<std::int64_t>::max() / u.recl) return -1;
  return n * u.recl;
}

void open_unit(std::string_view filnam, Kind kind, int irecsz, bool wrtflg, int& lun, int& iret) {
  fl_glun_(lun, iret);
  if (iret != 0) return;
  std::string name;
  CflFile fp;
  bool write = false;
  if (fl_detail::inquire(filnam, name) && (kind == Kind::sequential || irecsz > 0)) {
    if (kind == Kind::sequential) {
      fp = open_regular(name, false, "r");
    } else if (wrtflg) {
      fp = open_regular(name, true, "r+b");
      write = static_cast<bool>(fp);
      // A file the process may not write is still read.
      if (!fp && (errno == EACCES || errno == EROFS)) fp = open_regular(name, false, "rb");
    } else {
      fp = open_regular(name, false, "rb");
    }
  }
  int ier = 0;
  if (!fp) {
    fl_flun_(lun, ier);
    lun = 0;
    iret = FL_OPEN_FAILED;
    return;
  }
  Unit& u = units[static_cast<std::size_t>(lun - kFirstLun)];
  u = Unit{};  // a file left connected by a reset pool is closed here
  u.fp = std::move(fp);
  u.kind = kind;
  u.recl = kind == Kind::direct ? static_cast<std::int64_t>(irecsz) * 4 : 0;
  u.write = write;
  iret = 0;
}

}  // namespace

namespace fl_detail {

bool inquire(std::string_view filnam, std::string& found) {
  found.clear();
  std::string name(fsig(filnam));
  bool lower = true;
  if (!name.empty() && name.front() == '^') {
    name.erase(0, 1);
    lower = false;
  }
  std::string exp;
  if (exists(name)) {
    found = name;
  } else if (ss_detail::expand(name, exp) == 0 && exists(exp)) {
    found = exp;
  } else if (lower) {
    std::string low;
    int ier = 0;
    cst_uclc(name, low, ier);
    if (ss_detail::expand(low, exp) == 0) {
      if (exists(exp)) found = exp;
    } else if (exists(low)) {
      found = low;
    }
  }
  return !found.empty();
}

}  // namespace fl_detail

void fl_glun_(int& lun, int& iret) {
  for (std::size_t i = 0; i < zavbdta.lunzav.size(); ++i) {
    if (zavbdta.lunzav[i] == 0) {
      zavbdta.lunzav[i] = 1;
      lun = kFirstLun + static_cast<int>(i);
      iret = 0;
      return;
    }
  }
  lun = -1;
  iret = FL_NO_FREE_HANDLE;
}

void fl_flun_(int lun, int& iret) {
  iret = 0;
  if (in_pool(lun)) zavbdta.lunzav[static_cast<std::size_t>(lun - kFirstLun)] = 0;
}

void fl_inqr_(std::string_view filnam, bool& exist, std::span<char> newfil, int& iret) {
  iret = 0;
  std::string found;
  exist = fl_detail::inquire(filnam, found);
  if (found.size() > newfil.size()) {  // cut, it would name another file
    exist = false;
    found.clear();
  }
  fassign(newfil, found);
}

void fl_sopn_(std::string_view filnam, int& lun, int& iret) {
  open_unit(filnam, Kind::sequential, 0, false, lun, iret);
}

void fl_dopn_(std::string_view filnam, int irecsz, bool wrtflg, int& lun, int& iret) {
  open_unit(filnam, Kind::direct, irecsz, wrtflg, lun, iret);
}

void fl_dsop_(std::string_view filnam, int irecsz, int& lun, int& iret) {
  fl_dopn_(filnam, irecsz, true, lun, iret);
}

void fl_read_(int lun, int irec, int lenw, std::span<int> iarray, int& iret) {
  iret = FL_CANNOT_READ;
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::direct || lenw < 0) return;
  const std::int64_t nbytes = static_cast<std::int64_t>(lenw) * 4;
  if (nbytes > u->recl || static_cast<std::size_t>(lenw) > iarray.size()) return;
  const std::int64_t off = record_offset(*u, irec);
  const std::int64_t size = file_size(u->fp.get());
  // The record must exist and hold the words asked for.
  if (off < 0 || size < 0 || off >= size || nbytes > size - off) return;
  if (::fseeko(u->fp.get(), static_cast<off_t>(off), SEEK_SET) != 0) return;
  const std::size_t n = static_cast<std::size_t>(lenw);
  if (n > 0 && std::fread(iarray.data(), sizeof(int), n, u->fp.get()) != n) return;
  iret = 0;
}

void fl_rshr_(int lun, int irec, int lenw, std::span<int> iarray, int& iret) {
  fl_read_(lun, irec, lenw, iarray, iret);
}

void fl_writ_(int lun, int irec, int lenw, std::span<const int> iarray, int& iret) {
  iret = FL_CANNOT_WRITE;
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::direct || !u->write || lenw < 0) return;
  const std::int64_t nbytes = static_cast<std::int64_t>(lenw) * 4;
  if (nbytes > u->recl || static_cast<std::size_t>(lenw) > iarray.size()) return;
  const std::int64_t off = record_offset(*u, irec);
  if (off < 0 || off > std::numeric_limits<off_t>::max() - u->recl) return;
  std::FILE* f = u->fp.get();
  if (::fseeko(f, static_cast<off_t>(off), SEEK_SET) != 0) return;
  const std::size_t n = static_cast<std::size_t>(lenw);
  if (n > 0 && std::fwrite(iarray.data(), sizeof(int), n, f) != n) return;
  // The rest of the record is zero.
  static const std::array<unsigned char, 4096> zeros{};
  for (std::int64_t left = u->recl - nbytes; left > 0;) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::int64_t>(left, zeros.size()));
    if (std::fwrite(zeros.data(), 1, k, f) != k) return;
    left -= static_cast<std::int64_t>(k);
  }
  if (std::fflush(f) != 0) return;
  iret = 0;
}

void fl_rlin_(int lun, std::string& line, int& iret) {
  line.clear();
  iret = FL_CANNOT_READ;
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::sequential) return;
  std::FILE* f = u->fp.get();
  std::int64_t read = 0;
  for (int c; (c = std::getc(f)) != EOF;) {
    ++read;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(f)) {
    line.clear();
    return;
  }
  if (read == 0) {
    iret = FL_EOF;
    return;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF ends a record too
  u->starts.push_back(u->pos);
  u->pos += read;
  iret = 0;
}

void fl_bksp_(int lun, int& iret) {
  iret = FL_CANNOT_BACKSPACE;
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::sequential) return;
  if (u->starts.empty()) {  // at the start already
    iret = 0;
    return;
  }
  const std::int64_t back = u->starts.back();
  if (::fseeko(u->fp.get(), static_cast<off_t>(back), SEEK_SET) != 0) return;
  u->starts.pop_back();
  u->pos = back;
  iret = 0;
}

void fl_clos_(int lun, int& iret) {
  iret = 0;
  if (!in_pool(lun)) {
    iret = FL_CLOSE_FAILED;
    return;
  }
  Unit& u = units[static_cast<std::size_t>(lun - kFirstLun)];
  if (u.fp && std::fclose(u.fp.release()) != 0) iret = FL_CLOSE_FAILED;
  u = Unit{};
  int ier = 0;
  fl_flun_(lun, ier);
}

void reset_fl_state() {
  for (Unit& u : units) u = Unit{};
  zavbdta.lunzav.fill(0);
}

}  // namespace broma
