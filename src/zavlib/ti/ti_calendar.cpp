// Calendar arithmetic on the five-integer date/time form.
#include <cstdint>
#include <cstdio>
#include <limits>

#include "zavlib/ti/ti.h"
#include "zavlib/ti/ti_detail.h"

namespace broma {

using namespace ti_detail;

namespace {

// Leap years in 1..y-1, for y >= 1.
std::int64_t leaps_before(std::int64_t y) { return (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400; }

// Days of the years from y1 up to (not including) y2, y1 <= y2.
std::int64_t days_between(std::int64_t y1, std::int64_t y2) {
  // From 1999 to 2001 this is 730 + 485 - 484 = 731 days, the extra one from 2000.
  return 365 * (y2 - y1) + leaps_before(y2) - leaps_before(y1);
}

// Checks shared by the minute arithmetic: the full year, or a status.
int check_for_arith(const Dt& a, int minuts, int& year) {
  if (minuts < 0) return TI_NEGATIVE_MINUTES;
  // ti_daym_ leaves ndays alone for a bad month and ti_yy24_ then overwrites ier, so the month
  // needs its own test below. A bad year is reported ahead of a bad month.
  int ndays = 31, ier = 0;
  ti_daym_(a[0], a[1], ndays, ier);
  ti_yy24_(a[0], year, ier);
  if (ier != 0) return TI_BAD_YEAR;
  if (a[1] < 1 || a[1] > 12) return TI_BAD_MONTH;
  if (a[2] < 1 || a[2] > ndays) return TI_BAD_DAY;
  return 0;
}

}  // namespace

void ti_daym_(int iyear, int imon, int& iday, int& iret) {
  if (imon < 1 || imon > 12) {
    std::printf("TI_DAYM:  WARNING:  Invalid month = %d\n", imon);
    iret = TI_BAD_TIME;
    return;
  }
  iday = month_days(iyear, imon);
  iret = 0;
}

// Accepts 0 to 99 and 1000 upwards. Anything else is copied through with TI_BAD_YEAR, so the
// output is set in every case.
void ti_yy24_(int iyy, int& iyyyy, int& iret) {
  iret = 0;
  if (iyy >= 0 && iyy <= 99) {
    iyyyy = ti_cyear(iyy);
  } else if (iyy >= 1000) {
    iyyyy = iyy;
  } else {
    iyyyy = iyy;
    iret = TI_BAD_YEAR;
  }
}

void ti_yymd_(int iyymd, int& iyyymd, int& iret) {
  int year = 0;
  // Division drops the sign of a small negative date, which would then read as year 2000; -1
  // forces the year error instead.
  ti_yy24_(iyymd < 0 ? -1 : iyymd / 10000, year, iret);
  if (iret != 0) {
    iyyymd = iyymd;
    iret = TI_BAD_YEAR;
    return;
  }
  iyyymd = year * 10000 + iyymd % 10000;
}

// Splits the minutes into days, hours and minutes, each carrying at most once into the next. 23:30
// plus 100 minutes gives 70 minutes, so 10 and a carry, then 25 hours, so 01:10 on the next day.
void ti_addm_(std::span<const int> idtarr, int minuts, std::span<int> jdtarr, int& iret) {
  const Dt a = load(idtarr);
  int y = 0;
  iret = check_for_arith(a, minuts, y);
  if (iret != 0) return;

  // Wide locals: hour and minute are not range-checked.
  std::int64_t hh = (minuts / 60) % 24;
  std::int64_t dd = minuts / 1440;
  std::int64_t mi = std::int64_t{a[4]} + minuts % 60;
  if (mi > 59) {
    mi -= 60;
    ++hh;
  }
  std::int64_t ho = a[3] + hh;
  if (ho > 23) {
    ho -= 24;
    ++dd;
  }
  std::int64_t yy = y;
  int m = a[1], d = a[2];
  for (std::int64_t k = 0; k < dd; ++k) {
    // The date advances one day at a time with the full year, so month lengths and leap days hold
    // across year ends.
    if (d >= month_days(static_cast<int>(yy), m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++yy;
      }
    } else {
      ++d;
    }
  }
  // A two-digit year goes out with two digits: the day after 99-12-31 has year 0.
  if (a[0] <= 99) yy %= 100;
  store(jdtarr, {static_cast<int>(yy), m, d, static_cast<int>(ho), static_cast<int>(mi)});
}

void ti_subm_(std::span<const int> idtarr, int minuts, std::span<int> jdtarr, int& iret) {
  const Dt a = load(idtarr);
  int y = 0;
  iret = check_for_arith(a, minuts, y);
  if (iret != 0) return;

  std::int64_t hh = (minuts / 60) % 24;
  std::int64_t dd = minuts / 1440;
  std::int64_t mi = std::int64_t{a[4]} - minuts % 60;
  if (mi < 0) {
    mi += 60;
    ++hh;
  }
  std::int64_t ho = a[3] - hh;
  if (ho < 0) {
    ho += 24;
    ++dd;
  }
  std::int64_t yy = y;
  int m = a[1], d = a[2];
  for (std::int64_t k = 0; k < dd; ++k) {
    if (d <= 1) {
      // The month steps back before its length is read, because the new day is the last of the
      // earlier month.
      if (--m < 1) {
        m = 12;
        --yy;
      }
      d = month_days(static_cast<int>(yy), m);
    } else {
      --d;
    }
  }
  // A long interval can take the year below zero, where % gives a negative remainder; adding 100
  // brings it back to 0..99.
  if (a[0] <= 99) yy = ((yy % 100) + 100) % 100;
  store(jdtarr, {static_cast<int>(yy), m, d, static_cast<int>(ho), static_cast<int>(mi)});
}

void ti_addd_(std::span<const int> idtarr, std::span<int> jdtarr, int& iret) {
  ti_addm_(idtarr, 1440, jdtarr, iret);
}

void ti_subd_(std::span<const int> idtarr, std::span<int> jdtarr, int& iret) {
  ti_subm_(idtarr, 1440, jdtarr, iret);
}

// Gives the first time minus the second. nmin is left untouched on failure.
void ti_mdif_(std::span<const int> idtar1, std::span<const int> idtar2, int& nmin, int& iret) {
  const Dt a1 = load(idtar1), a2 = load(idtar2);
  int y1 = 0, y2 = 0, j1 = 0, j2 = 0, f1 = 0, f2 = 0, e1 = 0, e2 = 0;
  ti_itoj_(a1, y1, j1, e1);
  ti_itoj_(a2, y2, j2, e2);
  ti_yy24_(a1[0], f1, e1);
  ti_yy24_(a2[0], f2, e2);
  if (e1 != 0 || e2 != 0) {
    iret = TI_BAD_DIFF_YEAR;
    return;
  }
  std::int64_t d1 = j1, d2 = j2;
  // Both day numbers are counted from 1 January of the earlier year. For 00-01-01 against 99-12-31
  // they are 1 + 365 = 366 and 365, which is 1440 minutes at equal hours.
  if (f1 > f2) d1 += days_between(f2, f1);
  if (f2 > f1) d2 += days_between(f1, f2);
  const std::int64_t t1 = d1 * 1440 + std::int64_t{a1[3]} * 60 + a1[4];
  const std::int64_t t2 = d2 * 1440 + std::int64_t{a2[3]} * 60 + a2[4];
  const std::int64_t diff = t1 - t2;
  // Times thousands of years apart have no 32-bit minute count.
  if (diff > std::numeric_limits<int>::max() || diff < std::numeric_limits<int>::min()) {
    iret = TI_BAD_DIFF_YEAR;
    return;
  }
  nmin = static_cast<int>(diff);
  iret = 0;
}

void ti_dayw_(std::span<const int> idtarr, int& idayw, int& iret) {
  const Dt a = load(idtarr);
  int jy = 0, jd = 0, ier = 0;
  ti_itoj_(Dt{a[0], a[1], 1, 0, 0}, jy, jd, ier);
  const std::int64_t y = a[0];
  // Counts weekdays from 1 for Sunday: 1 January 2000 sums to 2484, leaves 6 after division by 7,
  // and gives 7, a Saturday.
  const std::int64_t s = y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 + (jd - 1) % 7 + a[2] - 1;
  idayw = static_cast<int>(s % 7) + 1;
  iret = 0;
}

void ti_itoj_(std::span<const int> idtarr, int& jyear, int& jday, int& iret) {
  const Dt a = load(idtarr);
  std::int64_t j = a[2];
  // Adds the lengths of the months before this one: 1 March 2000 is 1 + 31 + 29 = 61.
  for (int m = 1; m < a[1] && m <= 12; ++m) j += month_days(a[0], m);
  jyear = a[0];
  jday = static_cast<int>(j);
  iret = 0;
}

void ti_jtoi_(int jyear, int jday, std::span<int> idtarr, int& iret) {
  if (jday < 0 || jday > 366) {
    iret = TI_BAD_DAY;
    return;
  }
  int y = 0;
  ti_yy24_(jyear, y, iret);
  if (iret != 0) {
    iret = TI_BAD_YEAR;
    return;
  }
  int m = 1, d = jday;
  while (m <= 12 && d > month_days(y, m)) d -= month_days(y, m++);
  // Day 366 of a common year runs past December and ends here.
  if (m > 12) {
    iret = TI_BAD_DAY;
    return;
  }
  // Stores only year, month and day; the caller's hour and minute stay as they were.
  store(idtarr, {y, m, d, 0, 0}, 3);
}

}  // namespace broma
