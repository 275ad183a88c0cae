/*
 * Connects the handle numbers 11 to 20 to open files and does the reading and writing on them.
 * Opening reserves a number in zavbdta.lunzav, resolves the name and fills the matching unit;
 * later calls find the unit by number and check its kind before touching the file. Sequential
 * files go through the stdio stream, with line offsets remembered for stepping back. Direct files
 * are written through the stream but read through the descriptor, which is why each write is
 * flushed. Closing empties the unit and gives the number back.
 */
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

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
  // Owns the stream: assigning a fresh Unit closes a file still held here.
  CflFile fp;
  Kind kind = Kind::sequential;
  // Above 0 for each direct unit, since the open refuses other sizes; the record arithmetic
  // divides by it.
  std::int64_t recl = 0;  // bytes per record (direct access)
  std::int64_t size = 0;  // bytes of the file as last known (direct access)
  bool write = false;
  std::int64_t pos = 0;                 // offset of the next line (sequential)
  // One offset for each line read and not stepped back over, the latest last.
  std::vector<std::int64_t> starts;     // offsets of the lines read, for backspacing
};

std::array<Unit, kUnits> units;

bool in_pool(int lun) { return lun >= kFirstLun && lun < kFirstLun + kUnits; }

// The unit behind a handle, or null when the number is outside the pool or no file is attached. It
// goes by the file and not by the in-use flag, and callers must still check the kind.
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

// The file's size is known from its open and our own writes; only a read
// that would pass it asks again, for a file that others may have grown.
bool holds(Unit& u, std::int64_t end) {
  if (end <= u.size) return true;
  // If the size cannot be had, the old one stays and the answer is no.
  const std::int64_t now = file_size(u.fp.get());
  if (now >= 0) u.size = now;
  return end <= u.size;
}

// Reads bytes from off on with one call, over the pieces in turn; the
// bytes got, fewer at the file's end or on a read error.
std::int64_t read_at(const Unit& u, std::int64_t off, std::span<const std::span<std::byte>> pieces) {
  std::array<iovec, 4> iov{};
  std::size_t n = 0;
  std::int64_t want = 0;
  for (const std::span<std::byte> p : pieces) {
    if (p.empty()) continue;
    // More than four pieces that are not empty cannot be passed on, and nothing is read.
    if (n == iov.size()) return 0;
    iov[n++] = iovec{p.data(), p.size()};
    want += static_cast<std::int64_t>(p.size());
  }
  const int fd = ::fileno(u.fp.get());
  std::int64_t got = 0;
  while (got < want) {
    // Reads at an absolute offset, so the stream's own position is neither used nor moved.
    const ssize_t k = ::preadv(fd, iov.data(), static_cast<int>(n), static_cast<off_t>(off + got));
    // An interrupted call is simply repeated; end of file or another error ends the loop with what
    // was got.
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    got += k;
    // A short read goes on after the bytes it gave.
    for (std::size_t i = 0, left = static_cast<std::size_t>(k); left > 0 && i < n; ++i) {
      // With pieces of 100 and 50 bytes and 120 read, the first shrinks to length 0 and the second
      // moves on by 20, leaving 30 for the next call.
      const std::size_t take = std::min(left, iov[i].iov_len);
      iov[i].iov_base = static_cast<char*>(iov[i].iov_base) + take;
      iov[i].iov_len -= take;
      left -= take;
    }
  }
  return got;
}

// Byte offset of record irec, or -1 when it cannot be one.
std::int64_t record_offset(const Unit& u, int irec) {
  if (irec < 1) return -1;
  const std::int64_t n = irec - 1;
  // Tested by division, as the product itself could overflow. With 400-byte records, record 3
  // starts at 800.
  if (n > std::numeric_limits<std::int64_t>::max() / u.recl) return -1;
  return n * u.recl;
}

void open_unit(std::string_view filnam, Kind kind, int irecsz, bool wrtflg, int& lun, int& iret) {
  // The handle is reserved before the file is looked for, so each failure after this point has to
  // free it again.
  fl_glun_(lun, iret);
  if (iret != 0) return;
  std::string name;
  CflFile fp;
  bool write = false;
  // A direct file needs a positive record size; without one it ends as an open failure like a name
  // not found.
  if (fl_detail::inquire(filnam, name) && (kind == Kind::sequential || irecsz > 0)) {
    if (kind == Kind::sequential) {
      fp = open_regular(name, false, "r");
    } else if (wrtflg) {
      fp = open_regular(name, true, "r+b");
      // Stays false when the file is opened read only below, and fl_writ_ then refuses the handle.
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
  // Record sizes are given in words of 4 bytes, so 128 words make 512 bytes.
  u.recl = kind == Kind::direct ? static_cast<std::int64_t>(irecsz) * 4 : 0;
  // An unknown size counts as 0, which makes the first read ask again.
  u.size = kind == Kind::direct ? std::max<std::int64_t>(file_size(u.fp.get()), 0) : 0;
  u.write = write;
  iret = 0;
}

}  // namespace

namespace fl_detail {

// Tries the name as written, then expanded, then in lower case, and stops at the first that
// exists. A leading "^" is removed and rules out the lower-case try.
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
    // The lower-case name is tried unexpanded only when its expansion fails.
    if (ss_detail::expand(low, exp) == 0) {
      if (exists(exp)) found = exp;
    } else if (exists(low)) {
      found = low;
    }
  }
  return !found.empty();
}

int read_records(int lun, int first, int count, std::span<const std::span<std::byte>> pieces) {
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::direct || count < 0) return -1;
  const std::int64_t off = record_offset(*u, first);
  if (off < 0) return -1;
  std::int64_t want = 0;
  for (const std::span<std::byte> p : pieces) want += static_cast<std::int64_t>(p.size());
  // The pieces must add up to exactly the records asked for, or the call is refused before any
  // reading.
  if (want != count * u->recl) return -1;
  // Only whole records that the file holds are read.
  if (!holds(*u, off + want)) want = std::max<std::int64_t>(u->size - off, 0) / u->recl * u->recl;
  std::array<std::span<std::byte>, 4> cut{};
  std::size_t n = 0;
  // Shortens the pieces to the whole records available. With 400-byte records and a file of 1000
  // bytes, asking for 3 from record 2 leaves 600 bytes, so want becomes 400 and one record is
  // read.
  for (std::int64_t left = want; const std::span<std::byte> p : pieces) {
    if (left <= 0 || n == cut.size()) break;
    const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(p.size())));
    cut[n++] = p.first(take);
    left -= static_cast<std::int64_t>(take);
  }
  const std::int64_t got = want > 0 ? read_at(*u, off, std::span(cut).first(n)) : 0;
  // A record that was got only in part is not counted, though its bytes may already be in the
  // pieces.
  return static_cast<int>(got / u->recl);
}

bool holds_records(int lun, int last) {
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::direct) return false;
  // Testing the end of the last record is enough, as the earlier ones lie before it.
  const std::int64_t off = record_offset(*u, last);
  return off >= 0 && holds(*u, off + u->recl);
}

}  // namespace fl_detail

void fl_glun_(int& lun, int& iret) {
  for (std::size_t i = 0; i < zavbdta.lunzav.size(); ++i) {
    if (zavbdta.lunzav[i] == 0) {
      // Marked at once, before any file is attached, so the next call gives out another number.
      zavbdta.lunzav[i] = 1;
      lun = kFirstLun + static_cast<int>(i);
      iret = 0;
      return;
    }
  }
  lun = -1;
  iret = FL_NO_FREE_HANDLE;
}

// Clears only the in-use flag and leaves an attached file open; fl_clos_ does both.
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
  // Asks for writing, but a file that may only be read still opens and then refuses writes.
  fl_dopn_(filnam, irecsz, true, lun, iret);
}

void fl_read_(int lun, int irec, int lenw, std::span<int> iarray, int& iret) {
  // Failure is set in advance, so each early return below reports it; the success status comes
  // last.
  iret = FL_CANNOT_READ;
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::direct || lenw < 0) return;
  const std::int64_t nbytes = static_cast<std::int64_t>(lenw) * 4;
  // The words must fit both one record and the caller's array.
  if (nbytes > u->recl || static_cast<std::size_t>(lenw) > iarray.size()) return;
  const std::int64_t off = record_offset(*u, irec);
  // The record must exist and hold the words asked for.
  if (off < 0 || !holds(*u, off + std::max<std::int64_t>(nbytes, 1))) return;
  const std::span<std::byte> bytes = std::as_writable_bytes(iarray.first(static_cast<std::size_t>(lenw)));
  // A short read fails the call, though part of iarray may have been overwritten. With lenw 0
  // nothing is read and the call only confirms that the record has begun.
  if (read_at(*u, off, std::span(&bytes, 1)) != nbytes) return;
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
  // Makes sure the end of the record, and not just its start, can be expressed as a file offset.
  if (off < 0 || off > std::numeric_limits<off_t>::max() - u->recl) return;
  std::FILE* f = u->fp.get();
  if (::fseeko(f, static_cast<off_t>(off), SEEK_SET) != 0) return;
  const std::size_t n = static_cast<std::size_t>(lenw);
  if (n > 0 && std::fwrite(iarray.data(), sizeof(int), n, f) != n) return;
  // The rest of the record is zero.
  static const std::array<unsigned char, 4096> zeros{};
  // The padding goes out in blocks of up to 4096 bytes. A 10000-byte record with 1000 bytes of
  // data takes two full blocks and one of 808.
  for (std::int64_t left = u->recl - nbytes; left > 0;) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::int64_t>(left, zeros.size()));
    if (std::fwrite(zeros.data(), 1, k, f) != k) return;
    left -= static_cast<std::int64_t>(k);
  }
  // Reads bypass the stream's buffer, so without the flush they would miss this record. The known
  // size grows only once the data is out.
  if (std::fflush(f) != 0) return;
  u->size = std::max(u->size, off + u->recl);
  iret = 0;
}

void fl_rlin_(int lun, std::string& line, int& iret) {
  line.clear();
  iret = FL_CANNOT_READ;
  Unit* u = connected(lun);
  if (u == nullptr || u->kind != Kind::sequential) return;
  std::FILE* f = u->fp.get();
  // Counts every byte taken, line end included, so that pos stays a true file offset: "abc" with
  // CR LF gives 3 characters but moves pos by 5.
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
  // Only a read that got no byte is the end of the file; a last line without a line end is still
  // returned.
  if (read == 0) {
    iret = FL_EOF;
    return;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF ends a record too
  // The start is saved before pos moves past the line, which is where fl_bksp_ has to return to.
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
  // The seek also clears the stream's end-of-file mark, so a line can be read again after the end
  // was met. The remembered offset is dropped only once the seek has worked.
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
  // The stream is released from its owner first, so it is closed once and the result of the close
  // can be reported. A handle in the pool with no file attached gives 0.
  if (u.fp && std::fclose(u.fp.release()) != 0) iret = FL_CLOSE_FAILED;
  u = Unit{};
  int ier = 0;
  fl_flun_(lun, ier);
}

void reset_fl_state() {
  // Replacing the units closes their files, and any close failure goes unreported.
  for (Unit& u : units) u = Unit{};
  zavbdta.lunzav.fill(0);
}

}  // namespace broma
