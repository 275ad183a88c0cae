// Grid times: conversions, valid times, differences and completion.
#include <optional>
#include <string>

#include "common/field.h"
#include "common/strformat.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"
#include "zavlib/tg/tg_detail.h"
#include "zavlib/ti/ti.h"

namespace broma {

using namespace tg_detail;

namespace {

constexpr char kTypes[] = "AFGI";

// The last successful conversion of tg_ctoi_. The key is the whole
// significant text, so a text that differs anywhere never hits.
struct CtoiCache {
  std::string text;
  Gt value{};
};
std::optional<CtoiCache> ctoi_cache;

// Adds hours and minutes to a five-integer date/time, carrying minutes into
// hours and whole days into the date.
void add_interval(std::array<int, 5>& a, int hours, int minutes) {
  a[4] += minutes;
  while (a[4] > 59) {
    a[4] -= 60;
    ++a[3];
  }
  a[3] += hours;
  // The hours drop by 24 on every pass whatever status ti_addd_ gives, so the loop ends. Adding 1
  // h 45 min to 23:30 gives 24:15, then 25:15, and finally 01:15 on the next day.
  int ier = 0;
  while (a[3] > 23) {
    a[3] -= 24;
    ti_addd_(a, a, ier);
  }
}

// A YYMMDD date and HHMM time that ti_cdtm_ accepts (checked without its
// warning for an impossible month).
bool is_date_time(int date, int time) {
  const int month = date / 100 % 100;
  if (date < 0 || date > 999999 || month < 1 || month > 12) return false;
  std::string dt(11, ' ');
  int ier = 0;
  ti_cdtm_(date, time, dt, ier);
  return ier == 0;
}

}  // namespace

// Encodes a type letter and an interval text as type * 100000 + HHHMM: F with "024" gives 102400.
// A blank interval gives 0 with a good status before the letter is looked at, which is how a plain
// date/time passes.
void tg_iftm_(std::string_view ftype, std::string_view ftime, int& ifcast, int& iret) {
  ifcast = 0;
  iret = 0;
  const std::string_view iv = fsig(ftime);
  if (iv.empty()) return;
  // Five characters hold at most 99999, so the interval cannot reach the type digit.
  if (iv.size() > 5) {
    iret = TG_BAD_FORECAST;
    return;
  }
  int n = 0, ier = 0;
  st_intg_(iv, n, ier);
  // A negative interval would spill into the type code.
  if (ier != 0 || n < 0) {
    iret = TG_BAD_INTERVAL;
    return;
  }
  // Up to three characters are whole hours, longer texts end in minutes: "24" becomes 2400, while
  // "02430" stays 2430.
  if (iv.size() <= 3) n *= 100;
  const char c = ftype.empty() ? ' ' : ftype[0];
  const std::string_view types(kTypes);
  const auto code = types.find(c);
  if (c == ' ' || code == std::string_view::npos) {
    iret = TG_BAD_FORECAST;
    return;
  }
  ifcast = static_cast<int>(code) * 100000 + n;
}

// Undoes tg_iftm_. Both texts are blanked first, so they stay blank on failure.
void tg_cftm_(int ifcast, std::span<char> ftype, std::span<char> ftime, int& iret) {
  fassign(ftype, "");
  fassign(ftime, "");
  iret = 0;
  if (ifcast < 0) {
    iret = TG_BAD_INTERVAL;
    return;
  }
  const int type = ifcast / 100000;
  if (type > 3) {
    iret = TG_BAD_FORECAST;
    return;
  }
  const int hhhmm = ifcast - type * 100000;
  fassign(ftype, std::string_view(&kTypes[type], 1));
  // Whole hours take three digits and other intervals five: 102400 gives "024" and 102430 gives
  // "02430".
  fassign(ftime, hhhmm % 100 == 0 ? strformat("%03d", hhhmm / 100) : strformat("%05d", hhhmm));
}

// Cuts the text by column: date and time in 1 to 11, the type letter in 12, the interval in 13 to
// 20. Blank text gives three zeros, and every failure also stores zeros.
void tg_ctoi_(std::string_view gdattm, std::span<int> intdtf, int& iret) {
  iret = 0;
  const std::string_view sig = fsig(gdattm);
  if (sig.empty()) {
    store(intdtf, Gt{});
    return;
  }
  if (ctoi_cache && ctoi_cache->text == sig) {
    store(intdtf, ctoi_cache->value);
    return;
  }
  const std::string t = padded(sig);
  char letter = upper(t.substr(11, 1))[0];
  // V has no type digit of its own. It is encoded as F here, and tg_vtof_ then moves the date back
  // by the interval: 950102/0000V012 ends as 950101, 1200, 101200.
  const bool valid = letter == 'V';
  if (valid) letter = 'F';
  Gt g{};
  int ier = 0;
  tg_iftm_(std::string_view(&letter, 1), std::string_view(t).substr(12, 8), g[2], ier);
  if (ier != 0) {
    store(intdtf, Gt{});
    iret = ier;
    return;
  }
  ti_idtm_(std::string_view(t).substr(0, 11), g[0], g[1], ier);
  if (ier != 0) {
    store(intdtf, Gt{});
    iret = TG_BAD_TIME;
    return;
  }
  if (valid) tg_vtof_(g, g, ier);
  // Reached only after both parts have been read, so a text that failed is parsed again next time.
  // The text is copied because sig only views the caller's characters.
  ctoi_cache = CtoiCache{std::string(sig), g};
  store(intdtf, g);
}

void tg_itoc_(std::span<const int> intdtf, std::span<char> gdattm, int& iret) {
  fassign(gdattm, "");
  iret = 0;
  const Gt g = load(intdtf);
  // Three zeros are the blank time that tg_ctoi_ stores for blank text, so they give blank text
  // back rather than a date error.
  if (g[0] == 0 && g[1] == 0 && g[2] == 0) return;
  std::string dt(11, ' ');
  int ier = 0;
  ti_cdtm_(g[0], g[1], dt, ier);
  if (ier != 0) {
    iret = TG_BAD_TIME;
    return;
  }
  std::string out(fsig(dt));
  // Forecast 0 is type A with no interval and is written as the bare date and time. With 102400
  // the text ends in F024.
  if (g[2] != 0) {
    std::string ft(1, ' '), fi(8, ' ');
    tg_cftm_(g[2], ft, fi, ier);
    if (ier != 0) {
      iret = ier;
      return;
    }
    out += ft;
    out += fsig(fi);
  }
  fassign(gdattm, out);
}

void tg_ftoi_(std::span<const int> iftime, std::span<int> intdtf, int& iret) {
  iret = 0;
  const int w1 = iftime.size() > 0 ? iftime[0] : 0;
  const int w2 = iftime.size() > 1 ? iftime[1] : 0;
  // Above this limit the first word is a packed MMDDYYHHMM. The smallest one, for 1 January 2000
  // at 0000, is 101000000, while a YYMMDD date has at most six digits. 101951200 splits into
  // 950101 and 1200, and the second word is then the forecast.
  if (w1 > 99999999) {
    const int mmddyy = w1 / 10000;
    store(intdtf, Gt{(mmddyy % 100) * 10000 + mmddyy / 100, w1 % 10000, w2});
  } else {
    store(intdtf, Gt{w1, w2, 0});
  }
}

void tg_itof_(std::span<const int> intdtf, std::span<int> iftime, int& iret) {
  iret = 0;
  const Gt g = load(intdtf);
  int w[2] = {g[0], g[1]};
  if (g[2] != 0) {
    // Only a real YYMMDD/HHMM packs into MMDDYYHHMM within 32 bits.
    if (!is_date_time(g[0], g[1])) {
      iret = TG_BAD_TIME;
      w[0] = 0;
      w[1] = 0;
    } else {
      // Moves the year behind month and day: 950101 and 1200 give 101000000 + 950000 + 1200 =
      // 101951200. The largest result, 1231992359, still fits in 32 bits.
      w[0] = (g[0] % 10000) * 1000000 + (g[0] / 10000) * 10000 + g[1];
      w[1] = g[2];
    }
  }
  for (std::size_t i = 0; i < 2 && i < iftime.size(); ++i) iftime[i] = w[i];
}

// Subtracts the interval from a valid time to get the initial time. The input is loaded before
// anything is stored, so both arrays may be the same, as in tg_ctoi_.
void tg_vtof_(std::span<const int> intvdt, std::span<int> intfdt, int& iret) {
  iret = 0;
  const Gt g = load(intvdt);
  // Hours and minutes of any other time would overflow or walk back for ever.
  if (!is_date_time(g[0], g[1])) {
    iret = TG_BAD_TIME;
    store(intfdt, Gt{});
    return;
  }
  const int hhhmm = g[2] % 100000;
  int h = g[1] / 100;
  int m = g[1] % 100 - hhhmm % 100;
  // The minute part can be as high as 99, so two borrows may be needed: 0 - 99 becomes -39, then
  // 21, and takes two hours.
  while (m < 0) {
    m += 60;
    --h;
  }
  h -= hhhmm / 100;
  std::array<int, 5> d{g[0] / 10000, (g[0] / 100) % 100, g[0] % 100, 0, 0};
  int ier = 0;
  // Each day borrowed adds 24 hours and steps the date back once. ti_subd_ keeps a two-digit year
  // at two digits, so the date can be put together again as YYMMDD.
  while (h < 0) {
    h += 24;
    ti_subd_(d, d, ier);
  }
  // The type digit is set to 1, so the result is an F forecast whatever type came in.
  store(intfdt, Gt{d[0] * 10000 + d[1] * 100 + d[2], h * 100 + m, 100000 + hhhmm});
}

// Adds the interval to the date and time and writes the sum with V and the same interval text:
// 950101/1200F024 becomes 950102/1200V024. A text without an interval, or one already marked V, is
// copied unchanged.
void tg_vald_(std::string_view gdattm, std::span<char> vdattm, int& iret) {
  fassign(vdattm, "");
  iret = 0;
  const std::string_view sig = fsig(gdattm);
  const std::string t = padded(sig);
  const std::string_view interval = fsig(std::string_view(t).substr(12, 8));
  if (sig.size() <= 12 || t[11] == 'V') {
    fassign(vdattm, sig);
    return;
  }
  if (interval.empty()) {
    fassign(vdattm, t.substr(0, 12));
    return;
  }
  int ifc = 0, ier = 0;
  // Type A adds nothing to the code, so ifc is the bare HHHMM and can be split into hours and
  // minutes below.
  tg_iftm_("A", interval, ifc, ier);
  if (ier != 0) {
    iret = ier;
    return;
  }
  std::array<int, 5> a{};
  ti_ctoi_(std::string_view(t).substr(0, 11), a, ier);
  if (ier != 0) {
    iret = TG_BAD_TIME;
    return;
  }
  add_interval(a, ifc / 100, ifc % 100);
  std::string dt(11, ' ');
  ti_itoc_(a, dt, ier);
  if (ier != 0) {
    iret = TG_BAD_TIME;
    return;
  }
  fassign(vdattm, std::string(fsig(dt)) + "V" + std::string(interval));
}

// Gives the first time minus the second in minutes, after turning both into valid times. nmin
// stays 0 on any failure.
void tg_diff_(std::string_view dattm1, std::string_view dattm2, int& nmin, int& iret) {
  nmin = 0;
  std::string v1 = padded(dattm1), v2 = padded(dattm2);
  tg_vald_(dattm1, v1, iret);
  if (iret != 0) return;
  tg_vald_(dattm2, v2, iret);
  if (iret != 0) return;
  std::array<int, 5> a1{}, a2{};
  ti_ctoi_(v1, a1, iret);
  if (iret != 0) return;
  ti_ctoi_(v2, a2, iret);
  if (iret != 0) return;
  int n = 0;
  ti_mdif_(a1, a2, n, iret);
  if (iret == 0) nmin = n;
}

void tg_vi2f_(std::string_view vdtm, std::string_view idtm, std::span<char> fdtm, int& lnth,
              int& iret) {
  fassign(fdtm, "");
  lnth = 0;
  iret = 0;
  if (fsig(vdtm).empty() || fsig(idtm).empty()) {
    iret = TG_BAD_TIME;
    return;
  }
  int nmin = 0;
  tg_diff_(vdtm, idtm, nmin, iret);
  if (iret != 0) return;
  // 59999 minutes are 999 hours 59 minutes, the most that three hour digits can show.
  if (nmin < 0 || nmin > 59999) {
    iret = TG_BAD_INTERVAL;
    return;
  }
  // The forecast counts from the valid time of the initial time, so that is
  // the run it names (the initial time itself when it has no interval).
  std::string vi = padded(idtm);
  int ier = 0;
  tg_vald_(idtm, vi, ier);
  // 950102/1230 against 950101/1200 is 1470 minutes, which gives 950101/1200F02430.
  const std::string out =
      std::string(fsig(std::string_view(vi).substr(0, 11))) +
      strformat("F%03d%02d", nmin / 60, nmin % 60);
  fassign(fdtm, out);
  // Measured on the caller's field after the copy, so a short field reports the length it really
  // holds.
  lnth = static_cast<int>(fsig(fview(fdtm)).size());
}

void tg_full_(std::string_view gdattm, std::string_view firstm, std::string_view lasttm,
              std::span<char> fulltm, int& iret) {
  fassign(fulltm, "");
  iret = 0;
  std::string w = padded(upper(gdattm.substr(0, std::min(gdattm.size(), kGtLen))));
  // The fixed width makes the single-character tests on w[4] and w[5] valid for short requests.
  w.resize(kGtLen);
  const std::string_view sig = fsig(w);
  if (sig.empty()) {
    iret = TG_BAD_TIME;
    return;
  }
  if (sig == "FIRST") {
    fassign(fulltm, firstm);
    return;
  }
  if (sig == "LAST") {
    fassign(fulltm, lasttm);
    return;
  }
  const std::string first11 = cols(firstm, 1, 11), last11 = cols(lasttm, 1, 11);
  // A keyword or nothing before a type letter borrows a date and time: FIRSTF024 takes them from
  // the first time, LASTF024 and a bare F024 from the last.
  if (w.starts_with("FIRST") && is_type_letter(w[5])) {
    w = first11 + w.substr(5);
  } else if (w.starts_with("LAST") && is_type_letter(w[4])) {
    w = last11 + w.substr(4);
  } else if (is_type_letter(w[0])) {
    w = last11 + w;
  }

  // The letters are tried in the order A, F, G, V, I, not by their place in the text. With none of
  // them the request counts as A00, which tg_itoc_ later writes as a bare date and time.
  std::size_t p = w.find('A');
  for (const char c : {'F', 'G', 'V', 'I'})
    if (p == std::string::npos) p = w.find(c);
  char letter = 'A';
  std::string timepart = w, interval = "00";
  if (p != std::string::npos) {
    letter = w[p];
    timepart = w.substr(0, p);
    interval = w.substr(p + 1, 8);
  }

  std::string tp(std::max<std::size_t>(15, lasttm.size()), ' ');
  ti_stan_(timepart, lasttm, tp, iret);
  if (iret != 0) return;
  // A letter with no interval takes the interval of the last time.
  if (fsig(interval).empty()) interval = padded(lasttm).substr(12);

  const std::string full = cols(tp, 1, 11) + letter + cols(interval, 1, 5);
  Gt g{};
  // Going through integers and back puts the text in standard form: F24 comes out as F024, and a V
  // time as the matching F time.
  tg_ctoi_(full, g, iret);
  if (iret != 0) return;
  std::string out(kGtLen, ' ');
  tg_itoc_(g, out, iret);
  if (iret != 0) return;
  fassign(fulltm, out);
}

void ctg_cftm(int ifcast, char& ftype, std::string& ftime, int& iret) {
  std::string ft(1, ' '), fi(8, ' ');
  tg_cftm_(ifcast, ft, fi, iret);
  // The caller's values change only on success, unlike ctg_full, which returns an empty text on
  // failure.
  if (iret != 0) return;
  ftype = ft[0];
  ftime = std::string(fsig(fi));
}

void ctg_itoc(std::span<const int> intdtf, std::string& gdattm, int& iret) {
  std::string out(kGtLen, ' ');
  tg_itoc_(intdtf, out, iret);
  if (iret == 0) gdattm = std::string(fsig(out));
}

void ctg_vald(std::string_view gdattm, std::string& vdattm, int& iret) {
  std::string out = padded(gdattm);
  tg_vald_(fsig(gdattm), out, iret);
  if (iret == 0) vdattm = std::string(fsig(out));
}

void ctg_vi2f(std::string_view vdtm, std::string_view idtm, std::string& fdtm, int& iret) {
  std::string out(kGtLen, ' ');
  int lnth = 0;
  tg_vi2f_(fsig(vdtm), fsig(idtm), out, lnth, iret);
  if (iret == 0) fdtm = std::string(fsig(out));
}

void ctg_full(std::string_view gdattm, std::string_view firstm, std::string_view lasttm,
              std::string& fulltm, int& iret) {
  std::string out(101, ' ');
  tg_full_(fsig(gdattm), fsig(firstm), fsig(lasttm), out, iret);
  fulltm = std::string(fsig(out));
}

void reset_tg_state() { ctoi_cache.reset(); }

}  // namespace broma
