#pragma once
// Grid times: "YYMMDD/HHMM" followed by a type letter (A analysis, F
// forecast, G guess, I initialized analysis, V valid time) and a forecast
// interval HHH or HHHMM; the integer form (date, time, type*100000+HHHMM),
// the two-word file form, valid times, completion of partial user times,
// and ranges of grid times.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Statuses of the tg_ routines (iret); the numbers are the library's.
inline constexpr int TG_BAD_TIME        =  -1;  // an invalid grid date/time
inline constexpr int TG_BAD_FORECAST    =  -2;  // an invalid forecast type or interval
inline constexpr int TG_BAD_INTERVAL    =  -3;  // a forecast interval that is no number
inline constexpr int TG_NO_TIMES        =  -4;  // no times in the file
inline constexpr int TG_BLANK           =  -5;  // a blank time request
inline constexpr int TG_NOT_RANGE       =  -6;  // a request that is neither a range nor ALL
inline constexpr int TG_BAD_ALL_TYPE    =  -7;  // an invalid forecast type before ALL
inline constexpr int TG_BAD_START       =  -8;  // the start of the range does not complete
inline constexpr int TG_BAD_END         =  -9;  // the end of the range does not complete
inline constexpr int TG_BACKWARD        = -10;  // a range that starts after its end
inline constexpr int TG_MIXED_TYPES     = -12;  // one date/time with different forecast types
inline constexpr int TG_MIXED_INTERVALS = -13;  // different date/times with different intervals
inline constexpr int TG_BAD_INCREMENT   = -14;  // an invalid time increment
inline constexpr int TG_TOO_MANY        = -15;  // more than 1000 times; the first 1000 are used
inline constexpr int TG_NO_TIME         = -16;  // no time found

// YYMMDD to YYYYMMDD by the two-digit-year rule; the input unchanged when
// its year is invalid.
int tg_yymd_(int iyymd);

// Text and integers. intdtf holds three integers; all 0 is "no time".
// tg_ctoi_ remembers its last successful conversion.
void tg_ctoi_(std::string_view gdattm, std::span<int> intdtf, int& iret);
void tg_itoc_(std::span<const int> intdtf, std::span<char> gdattm, int& iret);
void tg_cftm_(int ifcast, std::span<char> ftype, std::span<char> ftime, int& iret);
void tg_iftm_(std::string_view ftype, std::string_view ftime, int& ifcast, int& iret);

// File form (two words) and valid-to-forecast form. Inputs and outputs may
// be the same array. tg_itof_ with a forecast and tg_vtof_ refuse a
// date/time that is no YYMMDD/HHMM (-1, outputs 0).
void tg_ftoi_(std::span<const int> iftime, std::span<int> intdtf, int& iret);
void tg_itof_(std::span<const int> intdtf, std::span<int> iftime, int& iret);
void tg_vtof_(std::span<const int> intvdt, std::span<int> intfdt, int& iret);

// Valid times and differences.
void tg_vald_(std::string_view gdattm, std::span<char> vdattm, int& iret);
void tg_diff_(std::string_view dattm1, std::string_view dattm2, int& nmin, int& iret);
void tg_vi2f_(std::string_view vdtm, std::string_view idtm, std::span<char> fdtm, int& lnth,
              int& iret);

// Completes a partial user grid time against the first and last times.
void tg_full_(std::string_view gdattm, std::string_view firstm, std::string_view lasttm,
              std::span<char> fulltm, int& iret);

// NUL-terminated forms: results without trailing blanks. All but ctg_full
// leave their outputs as they were on error.
void ctg_cftm(int ifcast, char& ftype, std::string& ftime, int& iret);
void ctg_itoc(std::span<const int> intdtf, std::string& gdattm, int& iret);
void ctg_vald(std::string_view gdattm, std::string& vdattm, int& iret);
void ctg_vi2f(std::string_view vdtm, std::string_view idtm, std::string& fdtm, int& iret);
void ctg_full(std::string_view gdattm, std::string_view firstm, std::string_view lasttm,
              std::string& fulltm, int& iret);

// Ranges. filtim holds ntimf grid times in ascending order; itftyp 1 steps
// the forecast interval of one run, 2 steps the date/time. At most
// kTgMaxTimes times are generated (-15 keeps the first ones). An output
// list never takes more entries than its span holds.
inline constexpr int kTgMaxTimes = 1000;
void tg_rang_(std::string_view gdattm, int ntimf, std::span<const std::string> filtim, int& ntime,
              std::span<std::string> times, int& iret);
void tg_rinc_(std::string_view tbegin, std::string_view tend, std::string_view tinc, int itftyp,
              int& ntime, std::span<std::string> times, int& iret);
void tg_rnoi_(std::string_view tbegin, std::string_view tend, int itftyp, int ntimf,
              std::span<const std::string> filtim, int& ntime, std::span<std::string> times,
              int& iret);

// The same with the lists joined by sep in one text. iret: the generator's
// error when it failed, otherwise 0, or 2 when the joined text was cut.
void tg_rincw_(std::string_view tbegin, std::string_view tend, std::string_view tinc, int itftyp,
               std::string_view sep, int maxchr, std::span<char> timstr, int& iret);
void tg_rnoiw_(std::string_view tbegin, std::string_view tend, int itftyp, std::string_view sep,
               std::span<char> timstr, int& iret);

// NUL-terminated forms; an empty result gives no time.
void ctg_rinc(std::string_view tbegin, std::string_view tend, std::string_view tinc, int itftyp,
              int& ntime, std::span<std::string> times, int& iret);
void ctg_rnoi(std::string_view tbegin, std::string_view tend, int itftyp, int ntimef,
              std::span<const std::string> filtim, int& ntime, std::span<std::string> times,
              int& iret);

// Forgets the conversion remembered by tg_ctoi_.
void reset_tg_state();

}  // namespace broma
