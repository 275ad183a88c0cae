#pragma once
// Tables read once per process on terminated texts and streams: the data
// types of "datatype.tbl", the preferences of "prefs.tbl" and the six
// stroke fonts "hfontNN.tbl".
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

// Statuses of the ctb_ routines (iret); the numbers are the library's.
inline constexpr int CTB_NOT_FOUND       =  -1;  // the table or the entry is not found
inline constexpr int CTB_NO_ENTRIES      =  -2;  // the table holds no entries
inline constexpr int CTB_NO_MEMORY       =  -4;  // no memory for the table
inline constexpr int CTB_FONT_NOT_LOADED = -11;  // the stroke font is not loaded
inline constexpr int CTB_FONT_NO_MEMORY  = -12;  // no memory for the stroke fonts
inline constexpr int CTB_HF_TOO_SMALL    = -13;  // the output arrays are too small for the stroke font

// ---- Data types -------------------------------------------------------

// One line of "datatype.tbl". Fields a short line does not reach stay 0 or
// empty. (`template` is a keyword, hence the trailing underscore.)
struct dtinfo {
  int catgry = 0;
  int subcat = 0;
  int nframe = 0;
  int range = 0;
  int intrvl = 0;
  int ionoff = 0;
  int hrsbfr = 0;
  int mnsbfr = 0;
  int hraftr = 0;
  int mnaftr = 0;
  int mstrct = 0;
  int domtmmtch = 0;
  FixedText<13> alias;
  FixedText<26> path;
  FixedText<49> template_;
};

struct DataTypeTable {
  int numtmpl = 0;          // entries held
  std::vector<dtinfo> info;  // in file order
};

extern DataTypeTable DtTable;
extern int DtReadin;  // 1 once the table has been read completely

// Reads "datatype.tbl" (type config) unless DtReadin is 1. iret 0; -1 not
// opened; -2 no data line; a non-zero status of the line reader (1 a line
// too long, -3 read error) ends the reading and is returned (DtReadin
// stays 0, the entries read so far stay).
void ctb_dtrd_(int& iret);

// Looks up "ALIAS" or "ALIAS:subname" (upper-cased; the lower-cased subname
// replaces the first "*" of the template). Reads the table first when
// needed, leaving that read's status in iret. -1 not found (outputs
// untouched).
void ctb_dtget_(std::string_view alias_i, std::string& path, std::string& template_, int& catgry,
                int& subcat, int& nframe, int& range, int& intrvl, int& ionoff, int& hrsbfr,
                int& mnsbfr, int& hraftr, int& mnaftr, int& mstrct, int& dtmmtch, int& iret);

// Category and subcategory names to numbers (0 unknown); iret always 0.
void ctb_dcatstoi(std::string_view catgry, int& catnum, int& iret);
void ctb_dscatstoi(std::string_view scatgry, int& scatnum, int& iret);

// Binning text such as "ON/2:00/0:30/ON" to its six numbers; iret 0.
void ctb_dhrsstoi(std::string_view binhrs, int& ionoff, int& hrsbfr, int& mnsbfr, int& hraftr,
                  int& mnaftr, int& mstrct, int& iret);

// ---- Preferences ------------------------------------------------------

struct PrefEntry {
  FixedText<26> tag;  // upper case
  FixedText<129> val;
};

struct PrefTable {
  int npref = 0;
  std::vector<PrefEntry> prefs;
};

extern PrefTable _prefTbl;

// Reads "prefs.tbl" (type config), replacing the entries. iret 0; -1 the
// table is missing or has no data line; -4 no memory.
void ctb_pfread_(int& iret);

// Value of a preference (tag matched upper-cased). iret 0, or -1 with cval
// empty.
void ctb_pfstr_(std::string_view tag, std::string& cval, int& iret);

// ---- Stroke fonts -----------------------------------------------------

struct hfpoint_t {
  int x = 0;
  int y = 0;  // (-99, -99) lifts the pen
};

struct hfchar_t {
  int ascii_val = 0;
  int npts = 0;
  int xmin = 0;
  int xmax = 0;
  std::vector<hfpoint_t> point;
  std::string point_code;  // the table line as read
};

struct hffont_t {
  int font_code = 0;
  int numchr = 0;
  std::vector<hfchar_t> character;  // in file order
};

inline constexpr int kHfMaxFonts = 6;

extern int _nhfont;
extern std::vector<hffont_t> _hfontTbl;

// Loads the six stroke fonts. iret 0; -1 a table is missing or empty (the
// fonts before it stay loaded); -12 no memory.
void ctb_hfread_(int& iret);

// Copies font fn out: per character i its number, bounds and point count,
// its points at i*mxpt onward. A character with more points than mxpt is
// left out (numchr counts what was copied). iret 0; -11 font not loaded;
// CTB_HF_TOO_SMALL when the arrays do not hold numchr characters of mxpt
// points. On failure the outputs are untouched.
void ctb_hfgetfont_(int fn, int mxpt, int& numchr, std::span<int> ascv, std::span<int> ixmin,
                    std::span<int> ixmax, std::span<int> npnts, std::span<int> ixc,
                    std::span<int> iyc, int& iret);

// Empty tables, as at start (for tests).
void reset_ctb_state();

}  // namespace broma
