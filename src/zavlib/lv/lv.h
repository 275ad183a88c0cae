#pragma once
// Vertical coordinates and levels: coordinate names and numbers, the LEVEL
// text a user types, and ordering of level lists.
//
// Coordinates 0-6 are NONE, PRES, THTA, HGHT, SGMA, DPTH, HYBL; any other
// is four characters A-Z or 0-9 packed into one integer (first character in
// the lowest-addressed byte), always above 100. Level 0 is the surface
// ("SFC"), -1 the top ("TOP").
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Statuses of the lv_ routines (iret); the numbers are the library's.
inline constexpr int LV_NOT_NUMBER  =  -1;  // a level or range end that is no number, an increment of 0 or an end of -1
inline constexpr int LV_NOT_PRES    =  -2;  // a standard level list for a coordinate other than PRES
inline constexpr int LV_BAD_COORD   =  -3;  // an invalid vertical coordinate
inline constexpr int LV_BAD_LEVEL   =  -4;  // a level text that gives no level, or no room
inline constexpr int LV_SURFACE_END =  -5;  // a range end of 0
inline constexpr int LV_FULL        =   1;  // the level list was full
inline constexpr int LV_NO_ROOM     =   3;  // a level found no room

// Number to name; -3 invalid (vcoord blank).
void lv_ccrd_(int ivcord, std::span<char> vcoord, int& iret);

// Name (or, when its fourth character is blank, an abbreviation) to number;
// vparm = the standard name, blank for a packed name. Case-sensitive.
// -3 invalid (ivert -1).
void lv_cord_(std::string_view vcoord, std::span<char> vparm, int& ivert, int& iret);

// Parses a LEVEL text for coordinate vcoord into at most nexp levels.
// levtyp 1 single levels, 2 a layer. mandat: the text carried "/MAN".
// -2 a standard list for a coordinate other than PRES, -3 invalid
// coordinate, -4 unreadable or no level, -1/-5 from a range with increment;
// 1 a list was cut to fit, 3 more single levels than room.
void lv_inpt_(std::string_view level, int nexp, std::string_view vcoord, int& nlev,
              std::span<float> rlevel, int& levtyp, std::span<char> vparm, int& ivert,
              bool& mandat, int& iret);

// One level word: "SFC" 0, "TOP" -1, else a number; -1 not a number.
void lv_decd_(std::string_view clevel, float& rlev, int& iret);

// Integer levels start..stop by inc (ends swapped when reversed). -1 a
// number that does not read, an increment of 0 or an end of -1; -5 an end
// of 0; 1 the list was full.
void lv_grng_(std::string_view start, std::string_view stop, std::string_view inc, int nexp,
              std::span<float> rlevel, int& nlev, int& iret);

// The mandatory ("MAN") and VAS pressure lists, cut to nexp (then iret 1).
void lv_manl_(int nexp, int& nlev, std::span<float> rlevel, int& iret);
void lv_vasl_(int nexp, int& nlev, std::span<float> rlevel, int& iret);

// Surface first, top last, the rest descending for PRES, SGMA and HYBL and
// ascending otherwise; duplicates removed (nlev updated). iret 0.
void lv_sort_(int ivert, int& nlev, std::span<float> rlevel, int& iret);

// Removes adjacent equal values (nlev updated). iret 0.
void lv_dupl_(int& nlev, std::span<float> rlevel, int& iret);

// NUL-terminated forms, results without trailing blanks.
void clv_ccrd(int ivcord, std::string& vcoord, int& iret);
void clv_cord(std::string_view vcoord, std::string& vparm, int& ivert, int& iret);

}  // namespace broma
