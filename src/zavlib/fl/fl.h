#pragma once
// Numbered file handles (11 to 20) on blank-padded names: sequential text
// files and direct-access files of fixed-length records, and the table
// search and positioning on handles. The in-use flags are zavbdta.lunzav.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Statuses of the fl_ routines (iret); the numbers are the library's.
inline constexpr int FL_EOF              =   4;  // end of file
inline constexpr int FL_OPEN_FAILED      =  -1;  // the file does not open
inline constexpr int FL_CLOSE_FAILED     =  -2;  // the file does not close
inline constexpr int FL_READ_ERROR       =  -3;  // a read error
inline constexpr int FL_CANNOT_READ      =  -4;  // the file cannot be read
inline constexpr int FL_CANNOT_WRITE     =  -5;  // the file cannot be written
inline constexpr int FL_NOT_OPEN         =  -6;  // the handle is not open
inline constexpr int FL_IO_ERROR         =  -7;  // an input/output error
inline constexpr int FL_CANNOT_BACKSPACE =  -8;  // no step back in the file
inline constexpr int FL_NOT_STREAM       =  -9;  // the file is not a stream
inline constexpr int FL_NO_DATA_LINES    = -10;  // the table holds no data lines
inline constexpr int FL_NOT_DIRECTORY    = -11;  // a part of the path is not a directory
inline constexpr int FL_NAME_TOO_LONG    = -13;  // the file name is too long
inline constexpr int FL_NO_FREE_HANDLE   = -21;  // all ten handles are in use
inline constexpr int FL_BAD_POSITION     = -22;  // a position outside the file

// Splits a blank-padded full name into directory and base name (blank-
// padded outputs, cut to their fields). iret always 0.
void fl_path_(std::string_view fulnam, std::span<char> dirnam, std::span<char> basnam, int& iret);

// Handle pool. fl_glun_: lowest free handle, or lun -1 and iret -21.
// fl_flun_: frees lun when it is 11..20; iret always 0.
void fl_glun_(int& lun, int& iret);
void fl_flun_(int lun, int& iret);

// Finds a file: as written, expanded, then lower-cased (a leading "^"
// switches that off). newfil = the name found, blank when none (also when
// it would not fit into newfil). iret always 0.
void fl_inqr_(std::string_view filnam, bool& exist, std::span<char> newfil, int& iret);

// Opens an existing file for sequential text reading. -1 open failed
// (handle freed, lun 0); -21 no free handle (lun -1).
void fl_sopn_(std::string_view filnam, int& lun, int& iret);

// Opens an existing file for direct access with records of irecsz words.
// Read only unless wrtflg asks for writing; a file that cannot be written
// is then opened read only. Failure as fl_sopn_.
void fl_dopn_(std::string_view filnam, int irecsz, bool wrtflg, int& lun, int& iret);
void fl_dsop_(std::string_view filnam, int irecsz, int& lun, int& iret);

// Reads the first lenw words of record irec (1-based). -4 on any failure.
void fl_read_(int lun, int irec, int lenw, std::span<int> iarray, int& iret);
void fl_rshr_(int lun, int irec, int lenw, std::span<int> iarray, int& iret);

// Writes lenw words as record irec (the rest of the record zero). -5 on
// any failure.
void fl_writ_(int lun, int irec, int lenw, std::span<const int> iarray, int& iret);

// Reads the next text record of a sequential handle into line (without its
// line end). iret 0 line read; 4 end of file, no line; -4 read error or
// not a sequential handle.
void fl_rlin_(int lun, std::string& line, int& iret);

// Steps a sequential handle back one line (no-op at its start); -8 failure.
void fl_bksp_(int lun, int& iret);

// Closes the file; -2 failure. The handle is freed in either case.
void fl_clos_(int lun, int& iret);

// Table search on blank-padded names: fname = the candidate found, as
// written (variables unexpanded); blank and exist false when none (or
// when it would not fit into fname). iret 0, -1 blank table.
void fl_tinq_(std::string_view table, std::string_view type, bool& exist, std::span<char> fname,
              int& iret);

// Finds and opens a table on a handle, positioned at its first data line.
// lun 0 on failure (-1 not found or not opened, -10 no data line, -4 read
// error), -1 with iret -21 when no handle is free.
void fl_tbop_(std::string_view table, std::string_view type, int& lun, int& iret);

// Positions a sequential handle at its next data line (the next fl_rlin_
// returns it). -10 end of file first, -4 read error.
void fl_tdat_(int lun, int& iret);

// Closes every numbered file and frees all handles (for tests).
void reset_fl_state();

}  // namespace broma
