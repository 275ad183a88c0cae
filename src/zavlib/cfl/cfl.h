#pragma once
// File access on terminated names and buffered streams, and the table-file
// search and line reader on streams.
//
// Streams: the opening routines return a CflFile, an owning handle that
// closes its stream when dropped. The other routines take the plain
// std::FILE* (fp.get()), which may be null ("no stream", status -6 or -1).
// A default directory is a std::string_view; empty means none.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace broma {

struct CflCloser {
  void operator()(std::FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};
using CflFile = std::unique_ptr<std::FILE, CflCloser>;

// A file name the system refuses as too long.
inline constexpr int CFL_NAME_TOO_LONG = -13;

// Splits fulnam into directory (no trailing "/" except the root) and base
// name. iret always 0.
void cfl_path(std::string_view fulnam, std::string& dirnam, std::string& basnam, int& iret);

// Finds a file: the name expanded, then under defdir, then both in lower
// case (a leading "^" switches the lower-case tries off). flen = size in
// bytes, newfil = name found (or the best guess when none). iret 0 found,
// otherwise the library code of the last try (-1 no such file).
void cfl_inqr(std::string_view filnam, std::string_view defdir, std::int64_t& flen,
              std::string& newfil, int& iret);

// Opens a file found by cfl_inqr for reading.
CflFile cfl_ropn(std::string_view filnam, std::string_view defdir, int& iret);

// Creates or truncates a file (name expanded, no search) for writing.
CflFile cfl_wopn(std::string_view filnam, int& iret);

// Reads up to nbytes bytes (never more than buffer holds); nbin = bytes
// read. Short read: 4 at end of file, -3 otherwise. Null stream -6.
void cfl_read(std::FILE* fptr, int nbytes, std::span<unsigned char> buffer, int& nbin, int& iret);

// Writes nbytes bytes (never more than buffer holds). Null stream -6.
void cfl_writ(std::FILE* fptr, int nbytes, std::span<const unsigned char> buffer, int& iret);

// Moves to loffset from the start (0), the current position (1) or the end
// (2). -22 target outside the file (position unchanged), -21 bad origin.
void cfl_seek(std::FILE* fptr, std::int64_t loffset, int iorigin, int& iret);

// Closes the stream and empties fptr. Null stream -6.
void cfl_clos(CflFile& fptr, int& iret);

// iflerr = library code of the system error number ierrno; iret always 0.
void cfl_iret(int ierrno, int& iflerr, int& iret);

// Table search: the bare file name, the name with its own directory, then
// type/name under "$KZDESK/", "$KZSITE/" and "$ZAVTBL/" (each also in lower
// case). flen, newfil and iret as from the last inquiry.
void cfl_tinq(std::string_view table, std::string_view type, std::int64_t& flen,
              std::string& newfil, int& iret);

// Finds a table with cfl_tinq and opens it for reading. Not found: no
// stream and the search's status (-1 no such file).
CflFile cfl_tbop(std::string_view table, std::string_view type, int& iret);

// Next data line (comment "!" and empty lines skipped) into buffer, which
// holds at most bufsiz-1 characters. iret 0 line; 1 line cut (trailing
// white space kept); 4 end of file, no line; -3 read error; -6 no stream.
void cfl_trln(std::FILE* fptr, int bufsiz, std::string& buffer, int& iret);

// nr = number of data lines; the stream is rewound before and after.
// iret 0, or -1 without a stream.
void cfl_tbnr(std::FILE* fp, int& nr, int& iret);

}  // namespace broma
