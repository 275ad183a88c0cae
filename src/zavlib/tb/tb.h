#pragma once
// Readers of the fixed-layout table files: stations, geographic areas,
// radar products, text sizes and the parameter-conversion tables.
// Blank-padded fields as everywhere in the st_ world; a routine never
// writes past the spans it is given, whatever count it is told.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

// Statuses of the tb_ routines (iret); the numbers are the library's.
inline constexpr int TB_SIZE_NOT_FOUND    =   4;  // the text size is not in the table
inline constexpr int TB_PRODUCT_NOT_FOUND =   3;  // the radar product is not in the table
inline constexpr int TB_LINE_SKIPPED      =   1;  // a station line did not read and was skipped
inline constexpr int TB_END               =  -1;  // the end of the station table
inline constexpr int TB_BAD_LINE          =  -2;  // a station line does not read
inline constexpr int TB_AREA_NOT_FOUND    =  -4;  // the area is not in the geographic table
inline constexpr int TB_TOO_MANY_RULES    =  -6;  // too many rules in the conversion table; the rest are ignored
inline constexpr int TB_TOO_MANY          =  -7;  // too many entries, or the table does not read
inline constexpr int TB_FOUR_NUMBERS      = -10;  // an area line holds only four numbers
inline constexpr int TB_BAD_BOUNDS        = -11;  // invalid bounds for the area
inline constexpr int TB_NO_GEOG_TABLE     = -12;  // the geographic table does not open
inline constexpr int TB_UNKNOWN_SOURCE    = -14;  // a radar source number of no known class

// ---- Stations (open handle from fl_tbop_) -----------------------------

// Reads stations into at most maxstn entries (and no more than every
// array holds). iret -1 end of file or read error; else 1 when a line did
// not decode (it is skipped); else 0 (stopped at maxstn).
void tb_astn_(int lun, int maxstn, int& nstn, std::span<std::string> stid,
              std::span<std::string> stnnam, std::span<int> istnm, std::span<std::string> stat,
              std::span<std::string> coun, std::span<float> slat, std::span<float> slon,
              std::span<float> selv, std::span<int> ispri, std::span<std::string> tbchrs,
              int& iret);

// Reads the next station. iret 0; -1 end of file; -2 the next line did not
// decode (the handle is just past it, so the next call reads on). On -1
// and -2 texts are blank and numbers 0.
void tb_rstn_(int lun, std::span<char> stid, std::span<char> stnnam, int& istnm,
              std::span<char> stat, std::span<char> coun, float& slat, float& slon, float& selv,
              int& ispri, std::span<char> tbchrs, int& iret);

// ---- Geographic areas, "geog.tbl" (type stns) -------------------------

// iret 0 found; -4 not found; -10 a line with only four numbers was met;
// -11 the matching line is bad; -12 the table cannot be opened.
void tb_fgeo_(std::string_view geog, float& rlatll, float& rlonll, float& rlatur, float& rlonur,
              std::span<char> cdproj, float& cenlat, float& cenlon, int& iret);

// ---- Radar products, "nidprd.tbl" (type rad) --------------------------

struct RadProduct {
  FixedText<9> type;  // source class
  FixedText<9> name;
  int prod = 0;
  int lvls = 0;
  FixedText<9> units;
  float res = 0;
  FixedText<21> desc;
};

extern std::vector<RadProduct> radtbl;  // read at the first successful open

// iret 0 found; 3 not found; -14 source number of no known class; -7 the
// table cannot be opened or has no data line.
void tb_nids_(int isrc, int iprod, std::string& prdnam, int& nlev, std::string& units, float& res,
              std::string& desc, int& iret);

// ---- Text sizes, "fontsz.tbl" (type config) ---------------------------

// Size of the first line whose first character is that of the upper-cased
// name. iret 0; 4 not found (fsize 0); the open's status when the table
// cannot be opened.
void tb_font_(std::string_view fname, float& fsize, int& iret);

// ---- Parameter-conversion tables (type parms) -------------------------

// Rules "OUT = FUNC ( IN1, ..., IN4 )" into at most maxfnc entries; the
// four inputs of entry n are prmin[4n..4n+3]. iret 0, or the open's status
// when the table cannot be opened (after the "FL" message).
void tb_pcnv_(std::string_view tblnam, int maxfnc, int& nfunc, std::span<std::string> parms,
              std::span<std::string> funcs, std::span<std::string> prmin, int& iret);

// Flags of "prmflg.tbl" into at most maxprm entries. iret 0, or the open's
// status when the table cannot be opened (after the "FL" message).
void tb_prmt_(int maxprm, int& nparms, std::span<std::string> parms, std::span<bool> chrflg,
              std::span<bool> intflg, std::span<bool> extflg, std::span<bool> angflg, int& iret);

// Forgets the radar products (for tests).
void reset_tb_state();

}  // namespace broma
