#pragma once
// The file side of the engine: up to three grid-file entries (a file, a
// data alias with an optional "|cycle" whose template names one file per
// time, or an ensemble in braces), the list of time pairs built from a
// time text, stepping through it with one reference navigation adopted or
// checked, single stored grids read onto the internal grid, the levels of
// an entry, and forgetting the entries or closing the files.
//
// The dgc_ forms take terminated texts, the dg_ forms blank-padded ones.
// The set-up writes its trace lines on every call.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

inline constexpr int DG_BAD_ENTRIES = -33;     // over 3 entries, or a text longer than its field
inline constexpr int DG_NO_ENTRY_FILE = -51;   // neither an existing file nor an alias with its directory
inline constexpr int DG_ENTRY_OPEN = -62;      // an entry's file cannot be opened, or no file matches
inline constexpr int DG_NO_FILE_TIMES = -30;   // set-up: no first and last time; read: the file does not open
inline constexpr int DG_OUTPUT_COLADD = -59;   // a column to add while an entry is the output file
inline constexpr int DG_STEP_OPEN = -57;       // the reference entry's file for the pair does not open
inline constexpr int DG_NAV_CHANGED = -50;     // another navigation without leave to change
inline constexpr int DG_LEVEL_OPEN = -55;      // levels: the entry's file does not open
inline constexpr int DG_NO_LEVELS = -66;       // levels: the listing fails (or maxlev over 500)
inline constexpr int DG_NO_EARTH = -82;      // a navigation whose grid points reach no latitude and longitude
inline constexpr int DG_RANGE_OPEN = -56;      // a file of entry 1 does not open while listing times

inline constexpr int kDgNameChars = 101;       // names and templates
inline constexpr int kDgEntryChars = 127;
inline constexpr int kDgTimeChars = 20;
inline constexpr int kDgMaxLevels = 500;
inline constexpr long kDgMaxTransfer = 16L * 1024 * 1024;  // values of one file grid (with its extra column)

// Set-up of the entries from the list text ("+"-separated) and the output
// file; empties the time list.
void dgc_nfil_(std::string_view gdfile, std::string_view gdoutf, int& iret);
void dg_nfil_(std::string_view gdfile, std::string_view gdoutf, int& iret);

// The next pair of the list (nxtok 1), its file opened and its navigation
// checked or adopted; empty times and nxtok 0 after the last.
void dgc_ntim_(int chngnv, int coladd, std::string& time1, std::string& time2, int& nxtok, int& iret);
void dg_ntim_(int chngnv, int coladd, std::span<char> time1, std::span<char> time2, int& nxtok, int& iret);
void dgc_inxt_(int chngnv, int coladd, std::string_view time1, std::string_view time2, int& iret);

// First and last time of entry intry (1..3; any other means 1). iret 0.
void dgc_qdtm_(int intry, std::string& fstgt, std::string& lstgt, int& iret);

// Level pairs of entry intry at a time pair (an empty first time: the
// entry's last time) on ivcord, at most maxlev.
void dgc_glev_(int intry, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
               std::span<int> levarr1, std::span<int> levarr2, int& nlev, int& iret);
// The same with levarr (level 1, level 2) per level; maxlev at most 500.
void dg_glev_(int intry, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
              std::span<int> levarr, int& nlev, int& iret);

// dgc_nrdt_ itself is declared with the fetch's other needs (dg_reads.h).
void dg_nrdt_(int ifpn, std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
              std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighd, int& iret);

// Forgets entry idgfln (closing access number idgfln first when the set-up
// has not run); iret 0.
void dg_clos_(int idgfln, int& iret);
// Closes every open grid file.
void dg_nend_(int& iret);

// The time list: appends the pairs of a time text.
void dgc_ndtm_(std::string_view gdatm, int& iret);
void dg_ndtm_(std::string_view gdatm, int& iret);

// The steps of the time list, on entry 1's files.
// Times of the range t1..t2 (tinc empty: every file time between), kind 1
// over the forecasts of one cycle, 2 over cycles.
void tmrang(std::string_view t1, std::string_view t2, std::string_view tinc, int& kind, int& ntime,
            std::vector<std::string>& times, int& iret);
// Stores times1 as first times and, with as many times2, those as seconds.
void tmfill(std::span<const std::string> times1, std::span<const std::string> times2, int& iret);
// Rewrites ALL, FIRST and LAST of one entry.
void kwrplc(std::string_view entry, std::string& out, int& iret);
// Resolves FIRST and LAST in one text.
void rpflst(std::string_view text, std::string& out, int& iret);
// First and last time of entry 1 for a cycle (empty: all).
void tmflst(std::string_view cycle, std::string& first, std::string& last, int& iret);

// A file-name template narrowed to one cycle (any user form, completed to
// "YYMMDD/HHNN"): its first "YYYYMMDD" becomes "YY" and the six date digits
// (the century stays a pattern), or else its first "YYMMDD" the digits;
// then its first "HH" the hour.
std::string dg_cycle_template(std::string_view templt, std::string_view cycle);

}  // namespace broma
