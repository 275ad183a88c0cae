#pragma once
// Grid files: DM files of type 3, one grid per column, keyed by the grid
// identifier (two grid times, two levels, vertical coordinate, parameter
// name). They are opened by name and known by an access number from 4 up,
// never reused; 1 to 3 are taken as DM file numbers. For every open file
// grdcmn keeps, indexed by DM file number - 1, its navigation and analysis
// blocks and the ascending table of the grid times it holds. Texts are
// blank-padded fields; grid times are 20 characters. The open, the access
// check and the grid count write trace lines on standard output.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gridlib/gr/gr.h"

namespace broma {

inline constexpr int kGdMaxTimes = 1000;        // distinct grid times of a file
inline constexpr int kGdMaxHeader = 128;        // GRID part header words
inline constexpr int kGdMaxLevelsW = 500;       // level pairs of gd_glevw_
inline constexpr int kGdIdWords = 10;           // column keys of a grid
inline constexpr int kGdTimeChars = 20;
inline constexpr int kGdMaxAccess = 1000000000;

// Statuses (messages under "GD").
inline constexpr int GD_OPEN_FAILED = -2;
inline constexpr int GD_CLOSE_FAILED = -3;       // the DM close failed; the slot is freed all the same
inline constexpr int GD_NOT_OPEN = -4;           // no grid file there
inline constexpr int GD_READ_FAILED = -6;        // the grid does not read or fit; a time text too long
inline constexpr int GD_NOT_GRID = -7;           // not type 3, no GRID part, or other keys
inline constexpr int GD_NO_NAV = -8;             // no navigation block
inline constexpr int GD_NO_GRID = -12;           // no grid of that identifier
inline constexpr int GD_HEADER_TOO_LONG = -13;   // GRID part header beyond 128 words
inline constexpr int GD_BLANK_NAME = -14;
inline constexpr int GD_NO_SLOT = -15;           // every DM file number is taken (inside the open)
inline constexpr int GD_NO_ACCESS = -16;         // no open file has that access number
inline constexpr int GD_ACCESS_EXHAUSTED = -17;  // access numbers beyond 1,000,000,000
inline constexpr int GD_TOO_MANY_TIMES = -18;    // more than 1000 distinct grid times

struct GrdCmn {
  std::array<int, 3> mgrid{};   // columns of each file
  std::array<int, 3> kgrid{};   // grids found
  std::array<bool, 3> gdwrt{};  // opened for writing
  std::array<int, 3> khdrln{};  // grid-header words (GRID part header - 2)
  std::array<int, kGdMaxHeader> kbfhdr{};  // kx, ky and the header of the grid read last
  std::array<std::array<float, kNavWords>, 3> savnav{};
  std::array<int, 3> lnavbl{};
  std::array<std::array<float, kAnlWords>, 3> savanl{};
  std::array<int, 3> lanlbl{};  // 0 without an analysis block
  std::array<std::array<std::array<int, 3>, kGdMaxTimes>, 3> igdatm{};  // ascending
  std::array<std::array<int, kGdMaxTimes>, 3> ndattm{};  // grids at each time
  std::array<int, 3> ktgrid{};  // distinct times held
  std::array<std::string, 3> gdflnm;  // name as opened (whole, no trailing blanks); empty when free
  std::array<int, 3> iflacc{};  // access number, 0 when free
  int nflnum = 3;               // last access number issued
  bool nucode = false;          // set by every open by name
};

extern GrdCmn grdcmn;

// Puts grdcmn back to its start (no file is closed).
void gd_init_(int& iret);

// Opens the grid file by name, or finds it open under the same name: its
// access number, the first mxanl analysis and mxnav navigation words (no
// more than the blocks or the spans hold) and its column count. With every
// DM file number taken, the grid file opened longest ago is closed first.
// -14 blank name, -2 the open failed, -17 access numbers exhausted.
void gd_open_(std::string_view ffnam, bool wrtfg, int mxanl, int mxnav, int& iacss,
              std::span<float> bkanl, std::span<float> bknav, int& mxgrd, int& iret);

// The open proper: DM file number, blocks and their lengths, grid-header
// words and column count. -15 no free DM file number (no message), -2 the
// DM open failed, -7 not a grid file, -13 header too long, -8 no
// navigation block, -18 too many times; a failure leaves the file closed.
void gd_ofil_(std::string_view filnam, bool wrtflg, bool shrflg, int& igdfln, int& navsz,
              std::span<float> rnvblk, int& ianlsz, std::span<float> anlblk, int& ihdrsz,
              int& maxgrd, int& iret);

// Closes one file; 0 does nothing; -1 (once a file was opened by name)
// closes every file that has an access number. -3 a DM close failed.
void gd_clos_(int iacss, int& iret);

// Access or slot number to DM file number. -4 not an open grid file, -16
// no open file has that access number, -17 beyond the access numbers.
void gd_fchk_(int iacss, int& igdfln, int& iret);

// Number of grids; first and last time (left alone without grids).
void gd_ngrd_(int iacss, int& numgrd, std::span<char> firstm, std::span<char> lasttm, int& iret);

// The same for terminated texts; trace lines on standard error.
void cgd_ngrd(int iacss, int& numgrd, std::string& firstm, std::string& lasttm, int& iret);

// The file's times, ascending, at most maxtim (and what timarr holds).
void gd_gtim_(int iacss, int maxtim, std::span<std::string> timarr, int& ntimes, int& iret);

// Every time joined by sep's first character. -6 (nothing written) when
// maxchr, or timstr, holds fewer than 21 characters per time.
void gd_gtimw_(int iacss, int maxchr, std::string_view sep, std::span<char> timstr, int& iret);

// The distinct level pairs (levarr[2k], levarr[2k+1]) of the grids with
// the time pair gdattm[0], gdattm[1] and coordinate ivcord, in column
// order, at most maxlev (and what levarr holds). The search stays set on
// the file.
void gd_glev_(int iacss, std::span<const std::string> gdattm, int ivcord, int maxlev,
              std::span<int> levarr, int& nlev, int& iret);
void gd_glevw_(int iacss, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
               std::span<int> levarr1, std::span<int> levarr2, int& nlev, int& iret);

// Reads one grid into grid (row by row), its size and header words. A
// negative ivcord matches times and name whatever the levels. -12 no such
// grid; -6 the grid does not read, or is larger than grid or ighdr holds
// (nothing written then), or its size words disagree with its points.
void gd_rdat_(int iacss, std::span<const std::string> gdattm, std::span<const int> level, int ivcord,
              std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighdr,
              int& iret);
void gd_rdatw_(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2,
               int ivcord, std::string_view parm, std::span<float> grid, int& igx, int& igy,
               std::span<int> ighdr, int& iret);

// Points first .. first + grid.size() - 1 (from 0, row by row) of one
// grid, as gd_rdatw_ gives them, with the whole grid's size and its header
// words; only the packed words that hold them are read where the packing
// allows. The statuses of gd_rdat_, -6 also for points past the grid.
void gd_rdat_range(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2,
                   int ivcord, std::string_view parm, std::int64_t first, std::span<float> grid, int& igx,
                   int& igy, std::span<int> ighdr, int& iret);

// The 10-word column header of a grid identifier; iret the time
// conversion's status.
void gd_itoh_(std::span<const std::string> gdattm, std::span<const int> level, int ivcord,
              std::string_view parm, std::span<int> ihdarr, int& iret);

// The time table: built from every column header; a time added in order
// (or counted again). -18 when a new time finds the table full.
void gd_srtt_(int iacss, int& iret);
void gd_addt_(int iacss, std::span<const int> intdtf, int& iret);

// Closes every open grid file and restores the start.
void reset_gd_state();

}  // namespace broma
