#pragma once
// DM files: random-access files of 128-word records holding a table of
// reports, rows and columns keyed by integer headers, each cell pointing at
// one data record per part. Up to three files are open at a time; their
// label, keys, headers, parts and file-header directory are held in the
// records below, indexed by file number - 1. File words are read through
// a cache of eight records with byte order, real format and missing values
// converted. Texts are blank-padded fields.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/missing.h"

namespace broma {

// Limits; every table below is sized by them (the headers by the counts of
// the open file, which are checked against them).
inline constexpr int kDmMaxFiles = 3;
inline constexpr int kDmMaxKeys = 12;
inline constexpr int kDmMaxHeaders = 30200;  // rows plus columns
inline constexpr int kDmMaxParts = 20;
inline constexpr int kDmMaxParms = 44;
inline constexpr int kDmMaxFileHeaders = 10;
inline constexpr int kDmMaxMgmtWords = 128;
inline constexpr int kDmMaxFreeEntries = 62;
inline constexpr int kDmCacheSlots = 8;
inline constexpr int kDmRecordWords = 128;
inline constexpr int kDmScratchWords = 3520;
inline constexpr int kDmHeaderWords = kDmMaxKeys + 1;  // state word and the keys
inline constexpr int kDmMaxSearches = 30;
inline constexpr int kDmMaxRecordLength = 20000000;
inline constexpr int kDmOwnMachine = 11;  // this reader's machine type

// The reader's own format: little-endian byte order, not big-endian IEEE.
inline constexpr bool mvmst = true;
inline constexpr bool mieeet = false;

// Statuses.
inline constexpr int DM_BAD_MODEL = -1;         // pseudo-file name gives no model name
inline constexpr int DM_OPEN_FAILED = -2;       // the file did not open
inline constexpr int DM_NO_FREE_FILE = -3;      // three files are open
inline constexpr int DM_NOT_OPEN = -4;          // file number not 1..3 or not open
inline constexpr int DM_NO_MERGED_PART = -4;    // database: no merged sounding part "SNDT"
inline constexpr int DM_READ_FAILED = -7;       // a record read failed; pseudo-file refused
inline constexpr int DM_EMPTY_FILE_HEADER = -8; // the file header holds no words
inline constexpr int DM_PACKING_REFUSED = -16;  // station packing of a part refused
inline constexpr int DM_BAD_POSITION = -9;      // row or column outside the file
inline constexpr int DM_NO_PART = -10;          // no part of that name
inline constexpr int DM_EMPTY_SLOT = -11;       // header slot empty
inline constexpr int DM_NO_KEY = -14;           // key absent, or key count not 1..12
inline constexpr int DM_NO_DATA = -15;          // no data in the cell for that part
inline constexpr int DM_NO_CELL = -17;          // no further cell; no matching row or column
inline constexpr int DM_HEADER_TOO_LONG = -18;  // file header longer than the room
inline constexpr int DM_BAD_UNPACK = -19;       // not a packed part, or a report did not unpack
inline constexpr int DM_BAD_TYPE = -21;         // part type not 1, 4, 5; file-header type not 1
inline constexpr int DM_TOO_MANY_SEARCHES = -22;
inline constexpr int DM_PARTIAL_REPORT = -24;   // data not a whole number of reports
inline constexpr int DM_BAD_STATION_KEYS = -25;
inline constexpr int DM_BAD_TIME_KEYS = -27;
inline constexpr int DM_TOO_MANY_TIMES = -28;
inline constexpr int DM_NO_FILE_HEADER = -29;
inline constexpr int DM_BAD_GRID_PACKING = -31;
inline constexpr int DM_BAD_LABEL = -20;        // neither label
inline constexpr int DM_BAD_REALS = -33;        // reals of this machine type not readable
inline constexpr int DM_TOO_LONG = -34;         // record beyond 20,000,000 words or the room
inline constexpr int DM_NO_PACKED_WORDS = -35;  // no packed grid words, or no memory for them
inline constexpr int DM_OVER_LIMIT = -36;       // a count of the file exceeds the limits

struct DmLabl {
  int kversn = 0, kfhdrs = 0, kpfile = 0, krow = 0, krkeys = 0, kprkey = 0, kprowh = 0;
  int kcol = 0, kckeys = 0, kpckey = 0, kpcolh = 0, kprt = 0, kppart = 0, kpdmgt = 0;
  int kldmgt = 0, kpdata = 0, kftype = 0, kfsrce = 0, kmachn = 0, kmissd = IMISSD;
  float smissd = RMISSD;
  bool kvmst = false;   // machine type of the little-endian family 2, 7, 8, 10, 11
  bool kieeet = false;  // machine type of the big-endian IEEE family 3, 4, 5, 6, 9
};

struct DmKeys {
  std::array<std::string, kDmMaxKeys> kkrow, kkcol;  // 4-character names
  DmKeys();
};

// Header word 0 is the state (-9999 an empty slot), words 1..12 the keys.
using DmHeader = std::array<int, kDmHeaderWords>;

struct DmHdrs {
  std::vector<DmHeader> kheadr;  // krow rows, then kcol columns (header i at i - 1)
  int klstrw = 0;                // last row in use, 0 none
  int klstcl = 0;                // last column in use (counted from 1), 0 none
};

struct DmPartEntry {
  std::string kprtnm = "    ";
  int klnhdr = 0;  // header words in front of each data record
  int ktyprt = 0;  // 1 reals, 4 station packing, 5 grid
  int kparms = 0;
  std::array<std::string, kDmMaxParms> kprmnm;
  std::array<int, kDmMaxParms> kscale{}, koffst{}, kbits{};
  int kpkno = 0;   // station packing number of a type-4 part, 0 none
  int kwordp = 0;  // words per packed report
  DmPartEntry();
};

struct DmFhdrs {
  std::array<std::string, kDmMaxFileHeaders> kfhnam;
  std::array<int, kDmMaxFileHeaders> kfhlen{}, kfhtyp{};
  DmFhdrs();
};

struct DmDmgt {
  int kpnext = 0, kmfree = 0, knfree = 0, klstwd = 0;
  std::array<std::array<int, 2>, kDmMaxFreeEntries> kfreew{};
};

struct DmFile {
  bool wflag = false;   // write flag given at open
  bool kshare = false;  // opened for shared access
};

struct DmCach {
  std::array<std::array<int, kDmRecordWords>, kDmCacheSlots> kcdata{};
};

struct DmSpce {
  std::array<int, kDmScratchWords> intarr{};
};

// One search: conditions on row keys and on column keys, each a key word
// with its low and high value.
struct DmSearch {
  int ksnrow = 0;
  std::array<int, kDmMaxKeys> kslrow{}, ksrlov{}, ksrhiv{};
  int ksncol = 0;
  std::array<int, kDmMaxKeys> kslcol{}, ksclov{}, kschiv{};
};

struct DmSrch {
  bool srcflg = false;  // a primary search is set
  int nsrch = 0;        // conditional searches, 0..30
  std::array<bool, kDmMaxSearches> kaddsr{};            // search s (1..30) at s - 1
  std::array<DmSearch, kDmMaxSearches + 1> search{};    // 0 primary, 1..30 conditional
  int ksrow = 0, kscol = 0;                             // iteration position
};

extern std::array<DmLabl, kDmMaxFiles> dmlabl;
extern std::array<DmKeys, kDmMaxFiles> dmkeys;
extern std::array<DmHdrs, kDmMaxFiles> dmhdrs;
extern std::array<std::array<DmPartEntry, kDmMaxParts>, kDmMaxFiles> dmpart;
extern std::array<DmFhdrs, kDmMaxFiles> dmfhdrs;
extern std::array<DmDmgt, kDmMaxFiles> dmdmgt;
extern std::array<DmFile, kDmMaxFiles> dmfile;
extern std::array<DmSrch, kDmMaxFiles> dmsrch;
extern DmCach dmcach;
extern DmSpce dmspce;

// ---- Open files --------------------------------------------------------

// Opens an existing DM file (or a database pseudo-file) on the lowest free
// file number and reads its label, management block, keys, headers, parts
// and file-header directory.
void dm_open_(std::string_view filnam, bool wrtflg, bool shrflg, int& iflno, int& iftype,
              int& ifsrce, int& nrow, int& ncol, int& nprt, int& nfhdrs, int& iret);

// Closes the file, empties its cache slots and frees its station packings.
void dm_clos_(int iflno, int& iret);

// 0 when iflno is 1..3 and open, else -4.
void dm_chkf_(int iflno, int& iret);

// The lowest free file number, or 0 and -3.
void dm_getf_(int& iflno, int& iret);

// Section readers of the open. The open itself reads the label through the
// reader that also tells it a pseudo-file, so nothing calls dm_rlbl_: it is
// that reader by the name of its siblings.
void dm_rlbl_(int iflno, int& iret);
void dm_rdmg_(int iflno, int& iret);
void dm_rkey_(int iflno, int& iret);
void dm_rhda_(int iflno, int& iret);
void dm_rprt_(int iflno, int& iret);
void dm_rfil_(int iflno, int& iret);

// ---- Words and records -------------------------------------------------

// Record (from 1) and position in it (1..128) of file word iword. iret 0.
void dm_word_(int iword, int& irec, int& isword, int& iret);

// Read nword words from word isword (never more than the output holds).
// -4 for a file number outside 1..3; -7 when a record cannot be read
// (after an "FL" message); -33 for reals the machine type cannot give.
void dm_rint_(int iflno, int isword, int nword, std::span<int> idata, int& iret);
void dm_rflt_(int iflno, int isword, int nword, std::span<float> rdata, int& iret);
void dm_rstr_(int iflno, int isword, int nchar, std::span<char> string, int& iret);
void dm_rch4_(int iflno, int isword, int nword, std::span<std::string> cdata, int& iret);

// The cache slot (1..8) holding record irec of the file, read into the next
// slot in turn when absent. A failed read gives -7 with the file service's
// status in iflerr and leaves the slot empty.
void dm_rrec_(int iflno, int irec, int& ircpnt, int& iflerr, int& iret);
void dm_nxtc_(int& ircpnt, int& iret);

// ---- Keys --------------------------------------------------------------

// Side ("ROW", "COL", blank when absent) and word (1..12, 0 when absent)
// of a key; -14 when absent.
void dm_fkey_(int iflno, std::string_view keynam, std::span<char> type, int& loc, int& iret);

// Key names of both sides (at most as many as the outputs hold).
void dm_keys_(int iflno, int& nrkeys, std::span<std::string> keyrow, int& nckeys,
              std::span<std::string> keycol, int& iret);

// Side and words of DATE and TIME (both on one side, else -27).
void dm_ltim_(int iflno, std::span<char> dttype, int& ildate, int& iltime, int& iret);

// Side and words of the station keys: SLAT and SLON on one side, the
// others there too when present (0 when absent), else -25 with all 0.
void dm_lstn_(int iflno, std::span<char> sttype, int& ilstid, int& ilstnm, int& ilslat,
              int& ilslon, int& ilselv, int& ilstat, int& ilcoun, int& ilstd2, int& iret);
// The same with SPRI, SWFO and WFO2 of surface files.
void dm_lssf_(int iflno, std::span<char> sttype, int& ilstid, int& ilstnm, int& ilslat,
              int& ilslon, int& ilselv, int& ilstat, int& ilcoun, int& ilstd2, int& ilspri,
              int& ilswfo, int& ilwfo2, int& iret);

// The file's different date/time texts (YYMMDD/HHMM), sorted, 19xx before
// 20xx, at most maxtim and no more than timlst holds (then -28 with the
// first ones met).
void dm_gtim_(int iflno, int maxtim, int& ntime, std::span<std::string> timlst, int& iret);

// ---- Searches and iteration --------------------------------------------

// Sets the primary search: each key between its low and high value. An
// absent key gives -14 and no primary search.
void dm_psrc_(int iflno, int nkeys, std::span<const std::string> keynam,
              std::span<const int> iloval, std::span<const int> ihival, int& iret);

// Adds a conditional search, additive (selects cells) or subtractive
// (deselects them); at most 30 (-22), an absent key -14.
void dm_csrc_(int iflno, bool addsrc, int nkeys, std::span<const std::string> keynam,
              std::span<const int> iloval, std::span<const int> ihival, int& iret);

// Removes every conditional search; the primary search stays.
void dm_dcsr_(int iflno, int& iret);

// Whether row irow and column icol (0: the row alone) pass search isrch
// (0 the primary one). iret 0. The iteration tests its cells with the
// headers it already holds; this is the same test by row and column.
void dm_cond_(int iflno, int isrch, int irow, int icol, bool& sflag, int& iret);

// Restarts the iteration.
void dm_begs_(int iflno, int& iret);

// The next cell, row by row, that passes the primary search and is
// selected by the conditional ones; -17 at the end (and after it).
void dm_next_(int iflno, int& irow, int& icol, int& iret);

// The first row or column in use ("ROW", "COL") whose key words keyloc
// hold keyval; -17 none (or another type).
void dm_srch_(int iflno, std::string_view type, int nkey, std::span<const int> keyloc,
              std::span<const int> keyval, int& irwcl, int& iret);

// The key values of a row or column; -11 an empty slot, -9 out of range
// (both with the values -9999).
void dm_rrwh_(int iflno, int ipos, std::span<int> iheadr, int& iret);
void dm_rclh_(int iflno, int ipos, std::span<int> iheadr, int& iret);

// ---- Data records -------------------------------------------------------

// The description of the part named prtnam (the last of that name):
// header length, type, parameter count and per parameter name, scale,
// offset and bits (as many as the outputs hold). -10 none.
void dm_part_(int iflno, std::string_view prtnam, int& lenhdr, int& ityprt, int& nparms,
              std::span<std::string> prmnam, std::span<int> iscale, std::span<int> ioffst,
              std::span<int> nbits, int& iret);

// Whether the cell's pointer for the part is not 0 (the record itself is
// not looked at). -9 row or column out of range, -10 no such part.
void dm_qdat_(int iflno, int irow, int icol, std::string_view part, bool& datflg, int& iret);

// The record of the cell for the part: its header words into idthdr and
// its values as reals into rdata (nword of them). Types 1 (reals), 4
// (station reports) and 5 (grids) are read. -15 no data; -21 another
// type; -34 a length beyond 20,000,000, or a header, values or packed
// reports that do not fit idthdr, rdata or the scratch area (nothing is
// written then). nword is 0 on every failure.
void dm_rdtr_(int iflno, int irow, int icol, std::string_view part, std::span<int> idthdr,
              std::span<float> rdata, int& nword, int& iret);

// Points first .. first + rdata.size() - 1 (from 0) of the grid the cell
// holds for a grid part (type 5): the values dm_rdtr_ gives those points,
// the header words into idthdr and the whole grid's point count into
// npts. Unpacked reals and packings 1 and 2 are read for those points
// alone, packing 3 (whose rows chain) up to them, a database grid whole.
// -34 points past the grid's end or a header idthdr does not hold, -21 a
// part of another type; otherwise as dm_rdtr_. On a failure nothing is
// written to idthdr and npts is 0.
void dm_rdtr_range(int iflno, int irow, int icol, std::string_view part, std::span<int> idthdr,
                   std::int64_t first, std::span<float> rdata, int& npts, int& iret);

// The file header named fhdnam as reals (NAVB keeps its second word as
// text); nword its stored length. -29 none, -21 not type 1, -18 longer than
// mxword or rheadr, -8 empty.
void dm_rfhr_(int iflno, std::string_view fhdnam, int mxword, std::span<float> rheadr, int& nword,
              int& iret);

// The file header of a grid the data server serves: "ANLB" 128 zeros,
// "NAVB" the navigation block made from the server's navigation text
// (which also gives the grid size dimx, dimy). -18 longer than mxword or
// rheadr, -29 another name, -7 when the navigation cannot be had.
void dm_getgnav_(int iflno, std::string_view fhdnam, int mxword, std::span<float> rheadr, int& nword,
                 int& iret);

// A grid data area of nword words from word isword: packing type, terms
// and packed words; mword values into rdata. -34 more points than rdata.
void dm_rpkg_(int iflno, int isword, int nword, std::span<float> rdata, int& mword, int& iret);

// The same for points first .. first + rdata.size() - 1 of the area, as
// dm_rdtr_range reads them; mword the whole grid's points.
void dm_rpkg_range(int iflno, int isword, int nword, std::int64_t first, std::span<float> rdata, int& mword,
                   int& iret);

// Reads lendat packed words from word iiword and unpacks them by packing
// type 1 to 3 into rdata (-31 another type, -35 no words or no memory).
void dm_rpkgc_(int iflno, int iiword, int lendat, int ipktyp, int kxky, int nbits, float ref,
               float scale, bool miss, float difmin, int kx, std::span<float> rdata, int& iret);

// Unpacks the niword words of whole station reports of part ipart into
// nrword reals. -19 not a type-4 part with a packing (or a report that does
// not unpack), -24 not whole reports, -34 more values than rdata holds.
void dm_unpk_(int iflno, int ipart, int niword, std::span<const int> idata, int& nrword,
              std::span<float> rdata, int& iret);

// Closes every open file and restores the start-up state of the records,
// the cache and file mode.
void reset_dm_state();

}  // namespace broma
