#pragma once
// Areas and locations: the area texts users name a map or a data search
// with, station lookup in a station table, the country codes, and an area
// text turned into the searches of an open DM file.
// Texts are blank-padded; outputs fill the caller's fields.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Kinds of area (iartyp).
inline constexpr int kAreaNone = -1;
inline constexpr int kAreaGeog = 1;      // geographic table name, or "GAREA"
inline constexpr int kAreaStation = 2;   // a station of "sfstns.tbl"
inline constexpr int kAreaBox = 3;       // four numbers, or "#" and four numbers
inline constexpr int kAreaDataSet = 4;   // "DS", "DSET"
inline constexpr int kAreaState = 5;     // "@" and a two-character code
inline constexpr int kAreaStations = 6;  // "@" and a list of stations
inline constexpr int kAreaCountry = 7;   // "@", a code and ":C"

inline constexpr int LC_OK = 0;
inline constexpr int LC_NOT_AREA = -1;       // the text names no area
inline constexpr int LC_NO_TABLE = -3;       // the station table did not open
inline constexpr int LC_NOT_FOUND = -4;      // lc_fstn: no such station
inline constexpr int LC_NOT_PLOT_AREA = -5;  // lc_gare: no box to plot

// Decodes an area text (taken to 132 characters, upper-cased) into its
// kind, latitude/longitude box, stations (stn, up to 20 of the caller's
// width; nstn of them for kind 6, the station in stn[0] for kind 2), state
// or country code stcn, default projection cdproj and centre. Trailing
// "*" or "+" zoom in and "-" zoom out by 2 each on names and stations.
// iret 0, -1 not understood, -3 station table missing, or the bounds
// query's status for "GAREA".
void lc_abnd(std::string_view area, int& iartyp, float& rlatll, float& rlonll, float& rlatur,
             float& rlonur, std::span<std::string> stn, int& nstn, std::span<char> stcn,
             std::span<char> cdproj, float& cenlat, float& cenlon, int& iret);

// The plotting form: grltln = the box (lower-left latitude, longitude,
// upper-right latitude, longitude), cdproj, centrd = the centre (0, 0 when
// none). Only kinds 1 to 3; anything else, and every failure, is -5.
void lc_gare(std::string_view garea, std::span<float> grltln, std::span<char> cdproj,
             std::span<float> centrd, int& iret);

// Finds a station in a station table of type "stns": by number when stn is
// a number, else by its 8-character identifier. iret 0, -4 not found, -3
// the table did not open (reported under "FL"). rlat, rlon 0 unless found.
void lc_fstn(std::string_view stntbl, std::string_view stn, float& rlat, float& rlon, int& iret);

// A station of a station table as lc_fstn finds it, with its elevation.
struct LcStation {
  std::string id;  // the identifier, blanks stripped
  float lat = 0.0f, lon = 0.0f;
  float elev = 0.0f;  // m
};
// lc_fstn's search without a message: LC_OK with the station filled,
// LC_NOT_FOUND, or LC_NO_TABLE.
int lc_station(std::string_view stntbl, std::string_view stn, LcStation& found);

// A location text as latitude and longitude: two numbers separated by "/"
// (or else ";"), or a station identifier (upper-cased, 12 characters)
// looked up in "sfstns.tbl", "snstns.tbl" and "snworld.tbl" in turn. iret
// 0, or -4 for a blank text, a pair with a missing or unreadable number
// (rlat, rlon as read) or a station in none of the tables (rlat, rlon 0).
void lc_floc_(std::string_view point, float& rlat, float& rlon, int& iret);

// cnflag = stcn is one of the country codes "US", "CN", "MX", "BW", "CI",
// "AU". iret 0.
void lc_coun(std::string_view stcn, bool& cnflag, int& iret);

// Replaces every conditional search of DM file iflno by those of the area
// text: "/"-separated elements, each added ("+" or no sign) or taken away
// ("-") in order; KEY:low:high and KEY:value key ranges (an empty item is
// an open bound), and what lc_abnd decodes: boxes search SLAT and SLON in
// hundredths of a degree, "@" codes STAT or COUN, "@" lists STNM or STID
// and STD2 per station, "DSET" nothing. stn gets the station of the first
// station-centred element. iret 0; -1 a blank area or one longer than 72
// characters without blanks, an unreadable key range or a DM search
// refused (after a "DM" message); or lc_abnd's status. Every failure is
// reported under "LC"; the elements before a failing one keep their
// searches.
void lc_sare_(std::string_view area, int iflno, std::span<char> stn, int& iret);

// Upper-cases area in place and sets it with lc_sare_ unless it equals
// arecur, the area set last, and newfil is false ("GAREA" and a blank area
// are always set again). arecur becomes area on success, blank otherwise.
void lc_uare_(std::span<char> area, bool newfil, int iflno, std::span<char> arecur,
              std::span<char> stn, int& iret);

}  // namespace broma
