/*
 * Wraps stat and the stdio stream calls so that a failure reaches the caller as a library code.
 * Where errno is consulted it goes through name_code, which has cfl_iret map it and makes the
 * result negative. Reading starts in two steps: cfl_inqr tries candidate names with query, and
 * cfl_ropn passes the name found to open_stream. The read, write, seek and close routines test for
 * a null stream first and share nothing but the stream itself.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "zavlib/cfl/cfl.h"
#include "zavlib/cfl/cfl_detail.h"
#include "zavlib/cst/cst.h"
#include "zavlib/css/css.h"

namespace broma {

namespace cfl_detail {

// ENAMETOOLONG is tested first because cfl_iret has no case naming it. An unlisted 110 would come
// back from there as 110 and leave here as -110.
int name_code(int err) {
  if (err == ENAMETOOLONG) return CFL_NAME_TOO_LONG;
  int code = 0;
  int ier = 0;
  cfl_iret(err, code, ier);
  // An unlisted error number maps to itself, which would read as a warning:
  // a failed call must never look like success.
  return code > 0 ? -code : code;
}

int query(const std::string& name, std::int64_t& size) {
  size = 0;
  // A name holding a NUL would be cut by the system call and name another file.
  if (name.find('\0') != std::string::npos) return name_code(ENOENT);
  struct stat st {};
  // stat follows symbolic links and accepts directories too, so 0 means that the name exists, not
  // that it is a regular file.
  if (::stat(name.c_str(), &st) != 0) return name_code(errno);
  size = static_cast<std::int64_t>(st.st_size);
  return 0;
}

CflFile open_stream(const std::string& name, const char* mode, int& iret) {
  iret = 0;
  if (name.find('\0') != std::string::npos) {
    iret = name_code(ENOENT);
    return nullptr;
  }
  CflFile fp(std::fopen(name.c_str(), mode));
  if (!fp) iret = name_code(errno);
  return fp;
}

}  // namespace cfl_detail

namespace {

// The sign is tested before the cast: -1 as a size_t is huge, and with a cap of 80 it would become
// a request for 80 bytes instead of none.
std::size_t clamp_count(int n, std::size_t cap) {
  return n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), cap);
}

}  // namespace

void cfl_iret(int ierrno, int& iflerr, int& iret) {
  iret = 0;
  switch (ierrno) {
    case 0: iflerr = 0; return;
    case 1: case 13: case 30: iflerr = CFL_NO_PERMISSION; return;  // EPERM, EACCES, EROFS
    case 2: iflerr = CFL_NOT_FOUND; return;                        // ENOENT
    case 5: iflerr = CFL_IO_ERROR; return;                         // EIO
    case 9: iflerr = CFL_NO_STREAM; return;                        // EBADF
    case 17: iflerr = CFL_EXISTS; return;                          // EEXIST
    case 20: iflerr = CFL_NOT_DIRECTORY; return;                   // ENOTDIR
    case 21: iflerr = CFL_IS_DIRECTORY; return;                    // EISDIR
    case 24: case 63: iflerr = CFL_TOO_MANY_OPEN; return;          // EMFILE, ENOSR
    case 26: case 28: iflerr = CFL_NO_SPACE; return;               // ETXTBSY, ENOSPC
    case 60: iflerr = CFL_NOT_STREAM; return;                      // ENOSTR
    default: break;
  }
  // Numbers of other systems, for files shared with them.
  iflerr = ierrno;
  // Reached only by numbers the switch does not list. With OS set to "IRIX64", 61 becomes -3; with
  // OS unset it stays 61.
  const char* os = std::getenv("OS");
  const std::string_view sys = os != nullptr ? os : "";
  if (sys.starts_with("HPUX")) {
    if (ierrno == 53) iflerr = -2;
    if (ierrno == 51) iflerr = -3;
    if (ierrno == 50) iflerr = -9;
  } else if (sys.starts_with("IRIX") || sys.starts_with("SunOS")) {
    if (ierrno == 61) iflerr = -3;
  }
}

void cfl_inqr(std::string_view filnam, std::string_view defdir, std::int64_t& flen,
              std::string& newfil, int& iret) {
  bool lower = true;
  if (!filnam.empty() && filnam.front() == '^') {
    filnam.remove_prefix(1);
    lower = false;
  }
  int ier = 0;
  std::string name;
  css_envr(filnam, name, ier);
  const bool hasdir = !defdir.empty();
  std::string dir;
  if (hasdir) css_envr(defdir, dir, ier);

  // The order sets the preference, as the first hit wins. With nothing to expand, "Abc.tbl" under
  // "/d" is tried as Abc.tbl, /d/Abc.tbl, abc.tbl and /d/abc.tbl; the directory itself is never
  // lowered.
  std::vector<std::string> tries{name};
  if (hasdir) tries.push_back(dir + "/" + name);
  if (lower) {
    std::string low;
    cst_uclc(name, low, ier);
    tries.push_back(low);
    if (hasdir) tries.push_back(dir + "/" + low);
  }
  int last = 0;
  for (const std::string& t : tries) {
    std::int64_t size = 0;
    last = cfl_detail::query(t, size);
    if (last == 0) {
      flen = size;
      newfil = t;
      iret = 0;
      return;
    }
  }
  flen = 0;
  newfil = hasdir ? dir + "/" + name : name;
  iret = last;
}

CflFile cfl_ropn(std::string_view filnam, std::string_view defdir, int& iret) {
  std::int64_t flen = 0;
  std::string found;
  cfl_inqr(filnam, defdir, flen, found, iret);
  if (iret != 0) return nullptr;
  // open_stream sets iret anew, so a file that was found but cannot be opened still reports its
  // own code.
  return cfl_detail::open_stream(found, "r", iret);
}

CflFile cfl_wopn(std::string_view filnam, int& iret) {
  std::string name;
  css_envr(filnam, name, iret);
  return cfl_detail::open_stream(name, "w", iret);
}

void cfl_read(std::FILE* fptr, int nbytes, std::span<unsigned char> buffer, int& nbin, int& iret) {
  iret = 0;
  nbin = 0;
  if (fptr == nullptr) {
    iret = CFL_NO_STREAM;
    return;
  }
  const std::size_t want = clamp_count(nbytes, buffer.size());
  const std::size_t got = want > 0 ? std::fread(buffer.data(), 1, want, fptr) : 0;
  nbin = static_cast<int>(got);
  // A short read still delivers its bytes: with 10 wanted and 6 left, nbin is 6 and iret is
  // CFL_EOF. A request for 0 bytes never gets here as short, even at end of file.
  if (got < want) iret = std::feof(fptr) ? CFL_EOF : CFL_READ_ERROR;
}

void cfl_writ(std::FILE* fptr, int nbytes, std::span<const unsigned char> buffer, int& iret) {
  iret = 0;
  if (fptr == nullptr) {
    iret = CFL_NO_STREAM;
    return;
  }
  const std::size_t want = clamp_count(nbytes, buffer.size());
  // Cleared so that an old error number is not taken for this write's; a short write that sets
  // none is reported as EIO.
  errno = 0;
  const std::size_t put = want > 0 ? std::fwrite(buffer.data(), 1, want, fptr) : 0;
  if (put < want) iret = cfl_detail::name_code(errno != 0 ? errno : EIO);
}

void cfl_seek(std::FILE* fptr, std::int64_t loffset, int iorigin, int& iret) {
  iret = 0;
  if (fptr == nullptr) {
    iret = CFL_NO_STREAM;
    return;
  }
  // The size is measured by going to the end and back. The old position is restored before the
  // target is checked, so a refused seek leaves the stream where it was.
  const off_t pos = ::ftello(fptr);
  if (pos < 0 || ::fseeko(fptr, 0, SEEK_END) != 0) {
    iret = cfl_detail::name_code(errno);
    return;
  }
  const off_t size = ::ftello(fptr);
  if (size < 0 || ::fseeko(fptr, pos, SEEK_SET) != 0) {
    iret = cfl_detail::name_code(errno);
    return;
  }
  const std::int64_t p = pos;
  const std::int64_t s = size;
  std::int64_t target = 0;
  switch (iorigin) {
    case 0:
      if (loffset < 0 || loffset > s) iret = CFL_BAD_POSITION;
      else target = loffset;
      break;
    case 1:
      // Comparing loffset with the room on either side avoids overflow in p + loffset. At position
      // 30 of 100 bytes, -30 to 70 is accepted.
      if (loffset < -p || loffset > s - p) iret = CFL_BAD_POSITION;
      else target = p + loffset;
      break;
    case 2:
      if (loffset < -s || loffset > 0) iret = CFL_BAD_POSITION;
      else target = s + loffset;
      break;
    default:
      iret = CFL_BAD_ORIGIN;
  }
  if (iret != 0) return;
  if (::fseeko(fptr, static_cast<off_t>(target), SEEK_SET) != 0)
    iret = cfl_detail::name_code(errno);
}

void cfl_clos(CflFile& fptr, int& iret) {
  iret = 0;
  if (!fptr) {
    iret = CFL_NO_STREAM;
    return;
  }
  // release empties the handle before the close, so the stream is not closed twice and fptr is
  // empty even on failure. Buffered output is flushed here, so a write error may show only now.
  if (std::fclose(fptr.release()) != 0) iret = cfl_detail::name_code(errno);
}

}  // namespace broma
