#pragma once
// The current time, from the system clock or from the event clock: a
// simulated clock for replaying past data as if it were arriving now. It is
// off unless a host program turns it on through the exported entry points.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/export.h"

namespace broma {

// Statuses of the clock routines (iret); the numbers are the library's.
inline constexpr int CSS_NO_TIME      = -1;  // no time text, or (css_evtc2t) one that does not read
inline constexpr int CSS_INVALID_TIME = -2;  // the text is no valid time

// Event-clock state (seconds since 1970-01-01 00:00 UTC).
extern std::int64_t _event_initial_time;
extern std::int64_t _event_current_time;
extern bool _event_clock_on;
extern bool _event_clock_running;
extern float _event_event_rate;   // event seconds per _event_system_rate system seconds
extern float _event_system_rate;  // system seconds per _event_event_rate event seconds
extern std::int64_t _event_system_time;

// Event-clock control. Texts are YYMMDD/HHMM or YYYYMMDD/HHMM, in UTC.
void css_evtsetinittm(std::string_view evttime, int& iret);
void css_evtgetinittm(std::string& evttime, int& iret);
void css_evtsetspeed(float evtrate, float sysrate, int& iret);
void css_evtgetspeed(float& evtrate, float& sysrate, int& iret);
void css_evtsetcurtm(std::string_view ecurtm, int& iret);
void css_evtpause(int& iret);
void css_evtresume(int& iret);
void css_evtclear(int& iret);
void css_evtdumpvars();
void css_evtison(bool& clockon, int& iret);
void css_evtadvtime(std::int64_t& evtelapse, int& iret);
void css_evtc2t(std::string_view time_str, std::int64_t& t, int& iret);

// Current date and time: itype 1 in UTC ("GMT"), anything else local time.
// zone receives the first 3 characters of the zone's name.
void css_date_(int itype, int& iyear, int& imon, int& iday, int& ihour, int& imin, int& isec,
               int& julian, std::span<char> zone, int& iret);
// Current time as the 11 characters YYMMDD/HHMM.
void css_gtim_(int itype, std::string& dattim, int& iret);

// Source of the system clock's seconds; an empty function restores the
// real clock. Tests set a fixed "now" with it.
void css_set_now(std::function<std::int64_t()> now);

// Clock off, initial values, real system clock.
void reset_css_clock_state();

}  // namespace broma

// Host entry points. Input texts are NUL-terminated (a null pointer is "no
// text given", iret -1); css_evtgetinittm writes at most nchar bytes
// including the NUL. clockon is a 1-byte flag.
extern "C" {
BROMA_EXPORT void css_evtsetinittm(const char* evttime, int* iret);
BROMA_EXPORT void css_evtgetinittm(char* evttime, int nchar, int* iret);
BROMA_EXPORT void css_evtsetspeed(float evtrate, float sysrate, int* iret);
BROMA_EXPORT void css_evtgetspeed(float* evtrate, float* sysrate, int* iret);
BROMA_EXPORT void css_evtsetcurtm(const char* ecurtm, int* iret);
BROMA_EXPORT void css_evtpause(int* iret);
BROMA_EXPORT void css_evtresume(int* iret);
BROMA_EXPORT void css_evtclear(int* iret);
BROMA_EXPORT void css_evtdumpvars(void);
BROMA_EXPORT void css_evtison(char* clockon, int* iret);
BROMA_EXPORT void css_evtadvtime(std::int64_t* evtelapse, int* iret);
BROMA_EXPORT void css_evtc2t(const char* time_str, std::int64_t* t, int* iret);
}
