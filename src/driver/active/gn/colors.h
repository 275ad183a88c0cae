#pragma once
// The colour map (named colours of "coltbl.tbl") and the graphics colour
// table (the device's drawing colours, 0 the background) through which
// every driver names its colours; and the first-use reset of the image
// buffers. Texts are NUL-terminated. No routine prints.
#include <array>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int kMapColors = 500;
inline constexpr int kGraphColors = 33;

struct ZavCmapEntry {
  FixedText<16> gcname;   // full name
  FixedText<4> abvname;   // abbreviation
  int red = 0, green = 0, blue = 0;
  FixedText<40> xname;    // X colour name, words joined by one blank
};

struct ZavCmap {
  std::array<ZavCmapEntry, kMapColors> color;
  int count = 0;
};

// index >= 0: the colour shows map entry index and holds -1, -1, -1;
// index -1: the colour's own components (-1 when it has none yet).
struct ZavColor {
  int index = 0;
  FixedText<40> name;
  int red = 0, green = 0, blue = 0;
};

extern ZavCmap zavCmap;
extern std::array<ZavColor, kGraphColors> zavColrs;
extern int nzavC;

// Statuses.
inline constexpr int CLR_NOT_FOUND = 2;     // name not in the map / own colour / too many lines
inline constexpr int CLR_NO_TABLE = -1;     // table file not found or not opened
inline constexpr int CLR_BAD_NUMBER = -1;   // colour number outside 0..nzavC-1
inline constexpr int CLR_BAD_COMPONENTS = -2;

// Loads the colour map from coltbl ("coltbl.tbl" when null, type "colors").
// iret 0; -1 not opened (map untouched); 2 more than 500 colours.
void cctabl(const char* coltbl, int& iret);

// Loads the graphics colour table from tblnam ("coltbl.xwp" when null or
// empty). iret 0; -1 not opened (table untouched); 2 more than 33 colours.
void csctbl(const char* tblnam, int& iret);

// Colour indx by name. iret 0 found in the map; 2 not found (the colour is
// left without components); -1 bad colour number.
void cscnam(int indx, std::string_view clrname, int& iret);

// Colour indx by components (-1, -1, -1 keeps a map colour). iret 0 (a map
// colour, or unchanged); 2 stored as a colour of its own; -1 bad colour
// number; -2 bad components.
void cscrgb(int indx, int red, int green, int blue, int& iret);

// A colour's name, components and X name ("No name" for a colour of its
// own); either name may be null. iret 0; -1 bad number (components 0).
void cqcomp(int cindex, std::string* clrname, int& red, int& green, int& blue, std::string* xname,
            int& iret);

// The drivers' form of cqcomp: colour 101 is colour 0, clen and xlen the
// names' lengths; on failure components and lengths are 0.
void cqcomp_lengths(int index, std::string& clrnam, int& red, int& green, int& blue,
                    std::string& xname, int& clen, int& xlen, int& iret);

// Empties the image buffers on the first call of the process only; iret 0.
void csinit(int& iret);

// Empty tables and a fresh once-flag (for tests).
void reset_gn_state();

}  // namespace broma
