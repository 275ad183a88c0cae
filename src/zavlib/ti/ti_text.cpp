// Date/time texts: reading, writing, centuries and partial user times.
#include <string>

#include "common/field.h"
#include "common/strformat.h"
#include "zavlib/st/st.h"
#include "zavlib/ti/ti.h"
#include "zavlib/ti/ti_detail.h"

namespace broma {

using namespace ti_detail;

namespace {

constexpr std::size_t kTemplate = 15;  // 6 date columns, "/", 8 time columns

// An empty text passes, so ti_form_ accepts a time without a date and a date without a time.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// Status of the field checks; the last failing check wins.
int check_fields(bool year_ok, const Dt& a, int ndays) {
  int st = year_ok ? 0 : TI_BAD_YEAR;
  if (a[1] < 1 || a[1] > 12) st = -8;
  if (a[2] < 1 || a[2] > ndays) st = -9;
  // Both ends of the range pass: hour 24 and minute 60 are accepted, while 25 gives -10 and 61
  // minutes gives -11.
  if (a[3] < 0 || a[3] > 24) st = -10;
  if (a[4] < 0 || a[4] > 60) st = -11;
  return st;
}

}  // namespace

// The output is cleared before the text is looked at, so a failing text never leaves an older date
// in idtarr. Columns count from 1: a slash in column 7 follows a two-digit year, one in column 9 a
// four-digit year. The length tests guarantee four columns after the slash (6 + 1 + 4 = 11 and 8 +
// 1 + 4 = 13).
void ti_ctoi_(std::string_view dattim, std::span<int> idtarr, int& iret) {
  store(idtarr, Dt{});
  const int len = sig_len(dattim);
  const int slash = slash_pos(dattim);
  std::string_view ds, ts;
  if (len > 10 && slash == 7) {
    ds = dattim.substr(0, 6);
    ts = dattim.substr(7, 4);
  } else if (len >= 13 && slash == 9) {
    ds = dattim.substr(0, 8);
    ts = dattim.substr(9, 4);
  } else {
    iret = TI_BAD_TIME;
    return;
  }
  int idate = 0, itime = 0, ier1 = 0, ier2 = 0;
  st_numb_(ds, idate, ier1);
  st_numb_(ts, itime, ier2);
  if (ier1 != 0 || ier2 != 0) {
    iret = TI_BAD_TIME;
    return;
  }
  if (idate < 0) {
    iret = TI_BAD_YEAR;
    return;
  }
  if (itime < 0) {
    iret = TI_BAD_HOUR;
    return;
  }
  // 950314 splits into 95, 3, 14 and 19950314 into 1995, 3, 14; the time 1230 becomes 12 and 30.
  Dt a{idate / 10000, (idate % 10000) / 100, idate % 100, itime / 100, itime % 100};
  // A bad month is reported by its own check; the day is then held to 31.
  int ndays = 31, ier = 0;
  ti_daym_(a[0], a[1], ndays, ier);
  int year = 0;
  ti_yy24_(a[0], year, ier);
  iret = check_fields(ier == 0, a, ndays);
  if (iret != 0) return;
  a[0] = year;
  store(idtarr, a);
}

void ti_itoc_(std::span<const int> idtarr, std::span<char> dattim, int& iret) {
  fassign(dattim, "");
  Dt a = load(idtarr);
  int ndays = 31, ier = 0;
  // The month length is asked for with the year as given, so this has to come before the century
  // is cut off.
  ti_daym_(a[0], a[1], ndays, ier);
  a[0] %= 100;
  iret = check_fields(a[0] >= 0, a, ndays);
  if (iret != 0) return;
  fassign(dattim, strformat("%02d%02d%02d/%02d%02d", a[0], a[1], a[2], a[3], a[4]));
}

void ti_idtm_(std::string_view dattim, int& idate, int& itime, int& iret) {
  Dt a{};
  ti_ctoi_(dattim, a, iret);
  if (iret != 0) {
    idate = 0;
    itime = 0;
    return;
  }
  // The century is dropped here: 1995, 3, 14 becomes 950314, and 12, 30 becomes 1230.
  idate = (a[0] % 100) * 10000 + a[1] * 100 + a[2];
  itime = a[3] * 100 + a[4];
}

void ti_cdtm_(int idate, int itime, std::span<char> dattim, int& iret) {
  const Dt a{idate / 10000, (idate / 100) % 100, idate % 100, itime / 100, itime % 100};
  ti_itoc_(a, dattim, iret);
}

void ti_ccnt_(std::string_view dattim, std::span<char> cent, int& iret) {
  fassign(cent, "");
  iret = 0;
  const int len = sig_len(dattim);
  const int slash = slash_pos(dattim);
  if (len > 10 && slash == 7) {
    int yy = 0, ier = 0;
    st_numb_(dattim.substr(0, 2), yy, ier);
    if (ier != 0 || yy < 0) {
      iret = TI_BAD_YEAR;
      return;
    }
    // A two-digit year can only give 19 or 20, decided by ti_cyear; a four-digit year has its
    // first two characters copied as text.
    fassign(cent, ti_cyear(yy) >= 2000 ? "20" : "19");
  } else if (len > 12 && slash == 9) {
    fassign(cent, dattim.substr(0, 2));
  } else {
    iret = TI_BAD_TIME;
  }
}

void ti_dtm4_(std::string_view dattim, std::span<char> dattm4, int& iret) {
  iret = 0;
  if (sig_len(dattim) > 12 && slash_pos(dattim) == 9) {
    fassign(dattm4, dattim);
    return;
  }
  std::string cent(2, ' ');
  ti_ccnt_(dattim, cent, iret);
  if (iret != 0) {
    fassign(dattm4, "");
    return;
  }
  // With the century 19, 950314/1230 becomes 19950314/1230.
  fassign(dattm4, cent + std::string(fsig(dattim)));
}

// Brings a partial time into fixed columns: six for the date, the slash, then the time. Parts the
// user left out stay blank for ti_stan_ to fill. Without a slash the whole input is the time, so
// "12" becomes six blanks and "/12".
void ti_form_(std::string_view timein, std::span<char> dattim, int& iret) {
  fassign(dattim, "");
  iret = 0;
  const std::string in = upper(fsig(timein.substr(0, 20)));
  if (in == "LAST") {
    fassign(dattim, in);
    return;
  }
  if (in.empty()) {
    iret = TI_BAD_TIME;
    return;
  }
  std::string date, time;
  const auto slash = in.find('/');
  if (slash == std::string::npos) {
    time = in;
  } else {
    date = in.substr(0, slash);
    time = in.substr(slash + 1);
  }
  if (!all_digits(date) || !all_digits(time) || date.size() == 7 || date.size() > 8 ||
      time.size() > 8) {
    iret = TI_BAD_TIME;
    return;
  }
  // 20110522 loses its century and becomes 110522; an odd count then gets a leading zero, as 314
  // becomes 0314.
  if (date.size() == 8) date.erase(0, 2);
  if (date.size() % 2 == 1) date.insert(0, "0");
  if (time.size() % 2 == 1) time.insert(0, "0");
  // Padding on the left keeps the day in the last two date columns, so a short date lacks its year
  // or month, never its day.
  std::string out(6 - date.size(), ' ');
  out += date;
  out += '/';
  out += time;
  fassign(dattim, out);
}

// With the last time 110522/0600, the input 14/12 first becomes "    14/12", then takes 1105 from
// the last time and 00 for the minutes: 110514/1200.
void ti_stan_(std::string_view time, std::string_view lastim, std::span<char> dattim, int& iret) {
  std::string tmpl(kTemplate, ' ');
  ti_form_(time, tmpl, iret);
  if (iret != 0) {
    fassign(dattim, "");
    return;
  }
  if (fsig(tmpl) == "LAST") {
    fassign(dattim, lastim);
    return;
  }
  // Year, month, day, "/" and hour come from the last time; minutes default to 00.
  for (std::size_t i = 0; i < 9; ++i)
    if (tmpl[i] == ' ') tmpl[i] = i < lastim.size() ? lastim[i] : ' ';
  for (std::size_t i = 9; i < 11; ++i)
    if (tmpl[i] == ' ') tmpl[i] = '0';
  fassign(dattim, tmpl);
}

void cti_ccnt(std::string_view dattim, std::string& cent, int& iret) {
  cent.assign(2, ' ');
  ti_ccnt_(dattim, cent, iret);
}

void cti_stan(std::string_view time, std::string_view lastim, std::string& dattim, int& iret) {
  // LAST copies the whole last time, which may be longer than the template, so the buffer takes
  // the larger of the two sizes.
  std::string out(std::max(kTemplate, lastim.size()), ' ');
  ti_stan_(time, lastim, out, iret);
  dattim = std::string(fsig(out));
}

}  // namespace broma
