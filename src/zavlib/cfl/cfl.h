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
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/stdio_file.h"

namespace broma {

// Statuses of the cfl_ routines (iret); the numbers are the library's.
inline constexpr int CFL_EOF                =   4;  // end of file
inline constexpr int CFL_LINE_CUT           =   1;  // a line delivered cut to the buffer
inline constexpr int CFL_NOT_FOUND          =  -1;  // the file does not exist
inline constexpr int CFL_TOO_MANY_OPEN      =  -2;  // too many files open
inline constexpr int CFL_READ_ERROR         =  -3;  // a read error
inline constexpr int CFL_NO_SPACE           =  -4;  // no space left, or the file is busy
inline constexpr int CFL_EXISTS             =  -5;  // the file already exists
inline constexpr int CFL_NO_STREAM          =  -6;  // no open stream
inline constexpr int CFL_IO_ERROR           =  -7;  // an input/output error
inline constexpr int CFL_NO_PERMISSION      =  -8;  // no permission for the file
inline constexpr int CFL_NOT_STREAM         =  -9;  // not a stream device
inline constexpr int CFL_IS_DIRECTORY       = -10;  // the file is a directory
inline constexpr int CFL_NOT_DIRECTORY      = -11;  // a part of the path is not a directory
inline constexpr int CFL_BAD_TEMPLATE_FIELD = -12;  // a field of a name does not read by its template
inline constexpr int CFL_NAME_TOO_LONG      = -13;  // a file name the system refuses as too long
inline constexpr int CFL_BAD_ORIGIN         = -21;  // an invalid seek origin
inline constexpr int CFL_BAD_POSITION       = -22;  // a seek position outside the file

using CflFile = StdioFile;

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

// File-name templates. Tokens: YYYY, YY, MMM ("Jan"), NNN ("JAN"), MM, DD,
// HH, NN (minute), DWK ("Sun"), DWU ("SUN"), FFF, FF (forecast hours). A
// date/time is YYMMDD/HHMM, optionally followed by "F" and the forecast.
// Positions a text lacks are never read: the token stays (cfl_mnam), the
// name is refused (cfl_mdat, -12) or it does not match (cfl_scnt).
//
// filnam = templt with its tokens filled from dattim (the century of YYYY
// is "19" above year 50, else "20"). iret 0.
void cfl_mnam(std::string_view dattim, std::string_view templt, std::string& filnam, int& iret);

// dattim = defdat with the fields templt locates in the base name of filnam
// put in. A "*" in templt stands for the characters that make the name and
// the template end together. iret 0, or -12 for a field that does not read.
void cfl_mdat(std::string_view filnam, std::string_view templt, std::string_view defdat,
              std::string& dattim, int& iret);

// A directory entry of a listing.
struct CflDirent {
  std::string d_name;
};

// Selection rules answer 1 to keep an entry, 0 to drop it; ordering rules
// compare like strcmp. Both read the scan state below.
using CflSelect = int (*)(const CflDirent&);
using CflCompare = int (*)(const CflDirent&, const CflDirent&);

// The entries of path that match tmplt, by name (descending when isort is
// -1). nfile = their number, -1 when the directory cannot be read. iret 0.
void cfl_scnt(std::string_view path, std::string_view tmplt, int isort,
              std::vector<CflDirent>& dnlist, int& nfile, int& iret);

// Scans dir (expanded; an unset variable gives 0 entries) keeping the
// entries that filter accepts, ordered by compar; returns their number, -1
// when the directory cannot be opened. An empty search means none. A dir
// naming "V2DB_CONF" is listed by db_gFileNames(search) instead, as it
// answers; any other "V2DB" dir gives 0 entries.
int cfl_scandir(std::string_view dir, std::string_view search, CflSelect filter,
                CflCompare compar, std::vector<CflDirent>& namelist);

// Scan state: the expanded directory of the last scan, and the search text
// while a scan runs (absent otherwise).
extern std::string _cflrdirPath;
extern std::optional<std::string> _cflrdirSchstr;

// Selection rules; none keeps a name beginning with ".".
int _selectdir(const CflDirent& d);      // name contains the search text
int _selectdirOnly(const CflDirent& d);  // directories, name contains it
int _selectdirExcd(const CflDirent& d);  // non-directories, name contains it
int _selecttmplt(const CflDirent& d);    // name matches the search as a pattern

// Ordering rules: by name byte by byte, or by modification time (oldest
// first); the r forms reverse. Entries whose time cannot be read come last
// in both date orders.
int _alphasort(const CflDirent& a, const CflDirent& b);
int _ralphasort(const CflDirent& a, const CflDirent& b);
int _datesort(const CflDirent& a, const CflDirent& b);
int _rdatesort(const CflDirent& a, const CflDirent& b);

// Empties the scan state.
void reset_cfl_state();

}  // namespace broma
