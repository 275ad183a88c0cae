#pragma once
// Dates and times: YYMMDD/HHMM texts (or with a four-digit year), the
// five-integer form (year, month, day, hour, minute), calendar arithmetic,
// and completion of partial user times.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Statuses of the ti_ routines (iret); the numbers are the library's.
inline constexpr int TI_NOT_IN_LIST        =   2;  // the time is not in the list
inline constexpr int TI_EXIT               =   1;  // the user typed EXIT
inline constexpr int TI_BAD_TIME           =  -1;  // an invalid date/time
inline constexpr int TI_NO_MATCH           =  -2;  // no time matches the request
inline constexpr int TI_NONE_IN_RANGE      =  -3;  // no available time in the range
inline constexpr int TI_LIST_NEEDS_RESPOND =  -4;  // LIST needs RESPOND on
inline constexpr int TI_NO_TIMES           =  -5;  // no times to choose from
inline constexpr int TI_BAD_YEAR           =  -7;  // an invalid year
inline constexpr int TI_BAD_MONTH          =  -8;  // an invalid month
inline constexpr int TI_BAD_DAY            =  -9;  // an invalid day
inline constexpr int TI_BAD_HOUR           = -10;  // an invalid hour
inline constexpr int TI_BAD_MINUTE         = -11;  // an invalid minute
inline constexpr int TI_BAD_DIFF_YEAR      = -12;  // an invalid year for a time difference
inline constexpr int TI_NEGATIVE_MINUTES   = -16;  // a negative number of minutes

// The one rule for two-digit years, shared by every package: 00-68 are
// 2000-2068, 69-99 are 1969-1999. yy must lie in 0..99.
inline constexpr int kTiPivotYear = 68;
constexpr int ti_cyear(int yy) { return yy <= kTiPivotYear ? 2000 + yy : 1900 + yy; }

// Text and arrays. idtarr/jdtarr hold the five fields (at least 5 elements).
void ti_ctoi_(std::string_view dattim, std::span<int> idtarr, int& iret);
void ti_itoc_(std::span<const int> idtarr, std::span<char> dattim, int& iret);
void ti_idtm_(std::string_view dattim, int& idate, int& itime, int& iret);
void ti_cdtm_(int idate, int itime, std::span<char> dattim, int& iret);

// Arithmetic. Input and output arrays may be the same.
void ti_addm_(std::span<const int> idtarr, int minuts, std::span<int> jdtarr, int& iret);
void ti_subm_(std::span<const int> idtarr, int minuts, std::span<int> jdtarr, int& iret);
void ti_addd_(std::span<const int> idtarr, std::span<int> jdtarr, int& iret);
void ti_subd_(std::span<const int> idtarr, std::span<int> jdtarr, int& iret);
void ti_mdif_(std::span<const int> idtar1, std::span<const int> idtar2, int& nmin, int& iret);

// Calendar.
void ti_dayw_(std::span<const int> idtarr, int& idayw, int& iret);
void ti_daym_(int iyear, int imon, int& iday, int& iret);
void ti_itoj_(std::span<const int> idtarr, int& jyear, int& jday, int& iret);
void ti_jtoi_(int jyear, int jday, std::span<int> idtarr, int& iret);

// Years.
void ti_yy24_(int iyy, int& iyyyy, int& iret);
void ti_yymd_(int iyymd, int& iyyymd, int& iret);
void ti_ccnt_(std::string_view dattim, std::span<char> cent, int& iret);
void ti_dtm4_(std::string_view dattim, std::span<char> dattm4, int& iret);

// Partial user times.
void ti_form_(std::string_view timein, std::span<char> dattim, int& iret);
void ti_stan_(std::string_view time, std::string_view lastim, std::span<char> dattim, int& iret);

// NUL-terminated forms.
void cti_ccnt(std::string_view dattim, std::string& cent, int& iret);
void cti_stan(std::string_view time, std::string_view lastim, std::string& dattim, int& iret);

// Time lists. timlst holds ntimin date/time texts in ascending order, the
// last one the time partial requests are completed against.
//
// Selects the times a request names: one time (possibly partial), a ";"
// list, FIRST, LAST, ALL, a day with "/ALL", a range "t1-t2" or "t1-t2-inc",
// or LIST to choose from the paged display (needs $RESPOND). timout gets the
// request or the answer typed after LIST. iret 0; 1 EXIT typed at LIST;
// -1 unreadable, -2 no time matches, -3 range outside the list or empty,
// -4 LIST without RESPOND, -5 empty list (each also written as a "TI"
// message). A range with an increment keeps the status of its expansion.
// Never more times than timfnd holds are returned.
void ti_find_(std::string_view dattim, int ntimin, std::span<const std::string> timlst,
              std::span<char> timout, int& ntime, std::span<std::string> timfnd, int& iret);

// Shows the list 72 times to a page and reads one answer into timout.
// iret 0 an answer, or Enter on the last page (timout blank); 1 EXIT;
// -5 empty list.
void ti_dspl_(int ntime, std::span<const std::string> timlst, std::span<char> timout, int& iret);

// Copies timin to outime; a two-digit-year list that runs from 20xx into
// 19xx times (so spans 1999/2000) is rotated to put the 19xx times first.
// iret 0, or the century test's status for the first or last time.
void ti_yyyy_(int ntime, std::span<const std::string> timin, std::span<std::string> outime,
              int& iret);

// Restores the prompt of ti_dspl_.
void reset_ti_state();

}  // namespace broma
