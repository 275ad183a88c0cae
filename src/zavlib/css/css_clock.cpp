/*
 * Keeps a simulated event clock in the variables below and answers date requests from it while it
 * is on, from the system clock otherwise. Nothing ticks: css_evtadvtime computes the event time on
 * request from a base event time, the system second that belongs to it and the ratio of the two
 * rates. Setting the initial time turns the clock on and starts it, pausing folds the elapsed time
 * into the base, and resuming takes a new system second. The host entry points at the end check
 * pointers and forward to the C++ routines.
 */
#include "zavlib/css/css_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>

#include "common/field.h"
#include "common/strformat.h"
#include "zavlib/ti/ti.h"

namespace broma {

std::int64_t _event_initial_time = 0;
std::int64_t _event_current_time = 0;
bool _event_clock_on = false;
bool _event_clock_running = false;
float _event_event_rate = 1.0f;
float _event_system_rate = 1.0f;
std::int64_t _event_system_time = 0;

namespace {

// The function-local static is built on first use, so it is ready even for a call made during
// static initialization.
std::function<std::int64_t()>& now_source() {
  static std::function<std::int64_t()> fn;
  return fn;
}

std::int64_t system_now() {
  auto& fn = now_source();
  return fn ? fn() : static_cast<std::int64_t>(std::time(nullptr));
}

// YYMMDD/HHMM of a time broken down in UTC.
std::string utc_text(std::int64_t t) {
  std::tm tm{};
  const std::time_t tt = static_cast<std::time_t>(t);
  gmtime_r(&tt, &tm);
  return strformat("%02d%02d%02d/%02d%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday,
                   tm.tm_hour, tm.tm_min);
}

}  // namespace

void css_set_now(std::function<std::int64_t()> now) { now_source() = std::move(now); }

void reset_css_clock_state() {
  int ier = 0;
  // css_evtclear leaves the time source alone, so that is reset separately.
  css_evtclear(ier);
  css_set_now({});
}

void css_evtc2t(std::string_view time_str, std::int64_t& t, int& iret) {
  int a[5] = {};
  ti_ctoi_(time_str, a, iret);
  if (iret != 0) {
    iret = CSS_NO_TIME;
    return;
  }
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const std::int64_t y = a[0] - 1970;
  // Counts the leap days of earlier years: 1973 has y 3 and gets 1, for 1972. A year with y % 4 ==
  // 2 is itself a leap year and gets its day in the month loop. For 1972-03-01 00:00, y is 2 and
  // days is 0 + 31 + 29 + 0 = 60, so t is 2 * 31536000 + 60 * 86400 = 68256000.
  std::int64_t days = (y + 1) / 4;
  for (int m = 1; m < a[1]; ++m) days += (m == 2 && y % 4 == 2) ? 29 : kDays[m - 1];
  days += a[2] - 1;
  t = y * 31536000 + days * 86400 + std::int64_t{a[3]} * 3600 + std::int64_t{a[4]} * 60;
  iret = 0;
}

void css_evtadvtime(std::int64_t& evtelapse, int& iret) {
  iret = 0;
  // The base is the answer for a stopped clock. The state is not changed here, so repeated calls
  // measure from the same base.
  evtelapse = _event_current_time;
  // With a system rate of 0 the speed is undefined: the clock stands still.
  if (!_event_clock_running || _event_system_rate == 0.0f) return;
  // At rates 60 and 1, 10 system seconds give 600 event seconds. At 1 and 2, 5 system seconds give
  // 2.5, cut to 2.
  const double dt = static_cast<double>(system_now() - _event_system_time) *
                    static_cast<double>(_event_event_rate) /
                    static_cast<double>(_event_system_rate);
  const double t = static_cast<double>(_event_current_time) + std::trunc(dt);
  constexpr double kMax = 9.0e18;  // inside the 64-bit range
  if (!std::isfinite(t)) return;
  // Converting a double outside the 64-bit range to an integer is undefined, so such results are
  // clamped to plus or minus kMax. The normal case adds in integers, which keeps the base exact.
  if (std::fabs(dt) < kMax && std::fabs(t) < kMax) {
    evtelapse = _event_current_time + static_cast<std::int64_t>(std::trunc(dt));
  } else {
    evtelapse = t > 0 ? static_cast<std::int64_t>(kMax) : -static_cast<std::int64_t>(kMax);
  }
}

void css_evtsetinittm(std::string_view evttime, int& iret) {
  _event_system_time = system_now();
  std::int64_t t = 0;
  css_evtc2t(evttime, t, iret);
  if (iret != 0) {
    iret = CSS_INVALID_TIME;
    return;
  }
  // Both times start equal: the initial one is kept for reporting, while the current one is the
  // base that css_evtadvtime counts from. The rates stay as they were set.
  _event_initial_time = t;
  _event_current_time = t;
  _event_clock_on = true;
  _event_clock_running = true;
}

void css_evtgetinittm(std::string& evttime, int& iret) {
  evttime = utc_text(_event_initial_time);
  iret = 0;
}

void css_evtsetspeed(float evtrate, float sysrate, int& iret) {
  _event_event_rate = evtrate;
  _event_system_rate = sysrate;
  iret = 0;
}

void css_evtgetspeed(float& evtrate, float& sysrate, int& iret) {
  evtrate = _event_event_rate;
  sysrate = _event_system_rate;
  iret = 0;
}

void css_evtsetcurtm(std::string_view ecurtm, int& iret) {
  std::int64_t t = 0;
  css_evtc2t(ecurtm, t, iret);
  if (iret != 0) {
    iret = CSS_INVALID_TIME;
    return;
  }
  _event_current_time = t;
}

void css_evtpause(int& iret) {
  iret = 0;
  // A second pause must not touch the base again.
  if (!_event_clock_running) return;
  std::int64_t t = 0;
  // Has to run while the running flag is still true; otherwise it would return the old base and
  // the elapsed time would be lost.
  css_evtadvtime(t, iret);
  _event_current_time = t;
  _event_clock_running = false;
}

void css_evtresume(int& iret) {
  iret = 0;
  // Taking a new system second on a running clock would drop the time elapsed since the last one.
  if (_event_clock_running) return;
  // The time spent paused is not counted: a clock paused at event second 1000 and resumed an hour
  // later goes on from 1000.
  _event_system_time = system_now();
  _event_clock_running = true;
}

void css_evtclear(int& iret) {
  _event_clock_on = false;
  _event_clock_running = false;
  _event_event_rate = 1.0f;
  _event_system_rate = 1.0f;
  _event_initial_time = 0;
  _event_current_time = 0;
  _event_system_time = 0;
  iret = 0;
}

void css_evtdumpvars() {
  std::printf("\nEvent Initial Time: \t%s\n", utc_text(_event_initial_time).c_str());
  // This is the stored base, not the advanced time, so it stands still in the dump while the clock
  // runs.
  std::printf("Event Current Time: \t%s\n", utc_text(_event_current_time).c_str());
  std::printf("Event Clock On Flag: \t%s\n", _event_clock_on ? "True" : "False");
  std::printf("Event Clock Running Flag: \t%s\n", _event_clock_running ? "True" : "False");
  std::printf("Event Clock Rate: \t%f\n", static_cast<double>(_event_event_rate));
  std::printf("System Clock Rate: \t%f\n", static_cast<double>(_event_system_rate));
  std::printf("Event System Time: \t%s\n", utc_text(_event_system_time).c_str());
}

void css_evtison(bool& clockon, int& iret) {
  clockon = _event_clock_on;
  iret = 0;
}

void css_date_(int itype, int& iyear, int& imon, int& iday, int& ihour, int& imin, int& isec,
               int& julian, std::span<char> zone, int& iret) {
  std::int64_t t = 0;
  // The test is for on, not running: a paused event clock still supplies the date, frozen at its
  // base.
  if (_event_clock_on) {
    int ier = 0;
    css_evtadvtime(t, ier);
  } else {
    t = system_now();
  }
  const std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  std::string_view name;
  if (itype == 1) {
    gmtime_r(&tt, &tm);
    name = "GMT";
  } else {
    tzset();  // follow changes of TZ
    localtime_r(&tt, &tm);
    // Building a string_view from a null pointer is undefined, so name stays empty then.
    if (tm.tm_zone) name = tm.tm_zone;
  }
  iyear = tm.tm_year + 1900;
  imon = tm.tm_mon + 1;
  iday = tm.tm_mday;
  ihour = tm.tm_hour;
  imin = tm.tm_min;
  isec = tm.tm_sec;
  // tm_yday counts from 0: 1 January gives 0 and 1 February gives 31.
  julian = tm.tm_yday;
  fassign(zone, name.substr(0, 3));
  iret = 0;
}

void css_gtim_(int itype, std::string& dattim, int& iret) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, j = 0;
  // css_date_ writes the zone into this storage, so it must already have its 3 characters.
  std::string zone(3, ' ');
  css_date_(itype, y, mo, d, h, mi, s, j, zone, iret);
  if (iret != 0) {
    dattim.clear();
    return;
  }
  dattim = strformat("%02d%02d%02d/%02d%02d", y % 100, mo, d, h, mi);
}

}  // namespace broma

// Host entry points.

void css_evtsetinittm(const char* evttime, int* iret) {
  // Without iret the call does nothing, unlike the entry points such as css_evtsetspeed that take
  // a null iret and still act.
  if (!iret) return;
  if (!evttime) {
    *iret = broma::CSS_NO_TIME;
    return;
  }
  broma::css_evtsetinittm(evttime, *iret);
}

void css_evtgetinittm(char* evttime, int nchar, int* iret) {
  if (!iret) return;
  if (!evttime || nchar <= 0) {
    *iret = broma::CSS_NO_TIME;
    return;
  }
  std::string t;
  broma::css_evtgetinittm(t, *iret);
  // One byte is kept for the NUL, which copy does not write. With nchar 6, "240315/1230" comes out
  // as "24031". The check above keeps nchar - 1 from wrapping.
  const std::size_t n = std::min(t.size(), static_cast<std::size_t>(nchar) - 1);
  t.copy(evttime, n);
  evttime[n] = '\0';
}

void css_evtsetspeed(float evtrate, float sysrate, int* iret) {
  int ier = 0;
  broma::css_evtsetspeed(evtrate, sysrate, ier);
  if (iret) *iret = ier;
}

void css_evtgetspeed(float* evtrate, float* sysrate, int* iret) {
  float e = 0, s = 0;
  int ier = 0;
  broma::css_evtgetspeed(e, s, ier);
  // Each output is optional by itself.
  if (evtrate) *evtrate = e;
  if (sysrate) *sysrate = s;
  if (iret) *iret = ier;
}

void css_evtsetcurtm(const char* ecurtm, int* iret) {
  if (!iret) return;
  if (!ecurtm) {
    *iret = broma::CSS_NO_TIME;
    return;
  }
  broma::css_evtsetcurtm(ecurtm, *iret);
}

void css_evtpause(int* iret) {
  int ier = 0;
  broma::css_evtpause(ier);
  if (iret) *iret = ier;
}

void css_evtresume(int* iret) {
  int ier = 0;
  broma::css_evtresume(ier);
  if (iret) *iret = ier;
}

void css_evtclear(int* iret) {
  int ier = 0;
  broma::css_evtclear(ier);
  if (iret) *iret = ier;
}

void css_evtdumpvars(void) { broma::css_evtdumpvars(); }

void css_evtison(char* clockon, int* iret) {
  bool on = false;
  int ier = 0;
  broma::css_evtison(on, ier);
  if (clockon) *clockon = on ? 1 : 0;
  if (iret) *iret = ier;
}

void css_evtadvtime(std::int64_t* evtelapse, int* iret) {
  std::int64_t t = 0;
  int ier = 0;
  broma::css_evtadvtime(t, ier);
  if (evtelapse) *evtelapse = t;
  if (iret) *iret = ier;
}

void css_evtc2t(const char* time_str, std::int64_t* t, int* iret) {
  if (!iret) return;
  if (!time_str || !t) {
    *iret = broma::CSS_NO_TIME;
    return;
  }
  // *t is written on success alone; a text that does not read leaves the caller's value.
  broma::css_evtc2t(time_str, *t, *iret);
}
