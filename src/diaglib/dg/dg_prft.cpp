// Precipitation over a requested period from the amounts and rates a grid
// file holds at the request's time and earlier times of the same forecast.
#include <array>
#include <optional>
#include <string>

#include "common/strformat.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_derive.h"
#include "diaglib/dg/dg_derive_detail.h"
#include "diaglib/pd/pd.h"
#include "zavlib/tg/tg.h"

namespace broma {

using namespace dg_detail;

namespace {

// Hours written in a name: digits only, few enough to stay an int.
std::optional<int> hours_of(std::string_view digits) {
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  int h = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    h = h * 10 + (c - '0');
  }
  return h;
}

// The hours of a precipitation name (P06M, C12I, S120M); none for any
// other name.
std::optional<int> period_of(std::string_view parm) {
  if (parm.size() < 3) return std::nullopt;
  const char first = parm.front(), last = parm.back();
  if (first != 'P' && first != 'S' && first != 'C') return std::nullopt;
  if (last != 'M' && last != 'I') return std::nullopt;
  return hours_of(parm.substr(1, parm.size() - 2));
}

// parm with its hours replaced by text.
std::string renamed(std::string_view parm, std::string_view hours) {
  std::string n(1, parm.front());
  n += hours;
  n += parm.back();
  return n;
}

// parm over h hours, a single digit written with a leading 0.
std::string over(std::string_view parm, int h) { return renamed(parm, strformat("%02d", h)); }

// A grid time and the same forecast h hours earlier, as text.
struct ForecastTime {
  std::array<int, 3> intdtf{};

  static std::optional<ForecastTime> of(std::string_view text) {
    ForecastTime t;
    int ier = 0;
    tg_ctoi_(text, t.intdtf, ier);
    if (ier != 0) return std::nullopt;
    return t;
  }
  int forecast() const { return intdtf[2] % 100000; }
  // None before the forecast's start: a negative forecast has no text.
  std::optional<ForecastTime> earlier(int h) const {
    const int fc = forecast() - h * 100;
    if (fc < 0) return std::nullopt;
    ForecastTime t = *this;
    t.intdtf[2] = intdtf[2] - forecast() + fc;
    return t;
  }
  std::string text() const {
    std::string out;
    int ier = 0;
    ctg_itoc(intdtf, out, ier);
    return out;
  }
};

// The precipitation reads of one request: its levels and second time, any
// coordinate.
struct Reads {
  std::string_view time2;
  int level1, level2;

  int prcp(std::string_view time1, std::string_view parm, int num) const {
    return get(dg_prcp, Request{time1, time2, level1, level2, -1}, parm, num);
  }
};

int combine(int into, int with, float rmult) {
  const std::span<float> a = slot_grid(into), b = slot_grid(with);
  int ier = 0;
  pd_prcp(a, b, rmult, static_cast<int>(a.size()), a, ier);
  return 0;
}

// The H hours ending at time1 into num, the amount since the forecast's
// start first, else the first duration stored; none found: nullopt.
std::optional<int> longest(const Reads& rd, std::string_view time1, const ForecastTime& t, std::string_view parm,
                           int h, int num) {
  char ftype = ' ';
  std::string ftime;
  int ier = 0;
  ctg_cftm(t.intdtf[2], ftype, ftime, ier);
  if (ier == 0 && !ftime.empty() && ftime.front() == '0') ftime.erase(0, 1);
  if (ier == 0 && rd.prcp(time1, renamed(parm, ftime), num) == 0) return t.forecast() / 100;
  static constexpr int kDurations[] = {3, 6, 9, 12, 1, 2, 4, 5, 7, 8, 10, 11, 24, 48};
  for (int d : kDurations)
    if (d != h && rd.prcp(time1, over(parm, d), num) == 0) return d;
  return std::nullopt;
}

// num holds H > h hours: the first H - h of them taken away.
int trim(const Reads& rd, const ForecastTime& t, std::string_view parm, int h, int big, int num) {
  WorkSlot w;
  int iret = w.claim();
  if (iret != 0) return iret;
  const std::optional<ForecastTime> start = t.earlier(h);
  if (!start) return DG_NOT_FOUND;
  if ((iret = rd.prcp(start->text(), over(parm, big - h), w.num())) != 0) return iret;
  return combine(num, w.num(), -1.0f);
}

// num holds H <= h hours: earlier amounts added, the greatest first
// hour by hour, until h hours are covered.
int extend(const Reads& rd, const ForecastTime& t, std::string_view parm, int h, int covered, int num) {
  WorkSlot w;
  int iret = w.claim();
  if (iret != 0) return iret;
  std::optional<ForecastTime> at = t;
  for (int step = covered; covered < h;) {
    at = at->earlier(step);
    if (!at) return DG_NOT_FOUND;
    const std::string when = at->text();
    int d = 0;
    for (int dur : {1, 3, 6, 12, 24})
      if (rd.prcp(when, over(parm, dur), w.num()) == 0) {
        d = dur;
        break;
      }
    if (d == 0) return DG_NOT_FOUND;
    combine(num, w.num(), 1.0f);
    covered += d;
    if (covered > h) {
      // Only the last z hours of that amount are wanted.
      const int z = h - (covered - d);
      const std::optional<ForecastTime> cut = at->earlier(z);
      if (!cut || rd.prcp(cut->text(), over(parm, d - z), w.num()) != 0) return DG_NOT_FOUND;
      return combine(num, w.num(), -1.0f);
    }
    step = d;
  }
  return 0;
}

}  // namespace

void dg_prft(std::string_view time1, std::string_view time2, int level1, int level2, int /*ivcord*/,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  const Reads rd{time2, level1, level2};
  if (parm.substr(0, 2) == "PR") {
    if (!hours_of(parm.substr(2))) return;
    iret = get(dg_grdr, Request{time1, time2, level1, level2, -1}, parm, num);
    return;
  }
  const std::optional<int> h = period_of(parm);
  if (!h) return;
  const int first = rd.prcp(time1, parm, num);
  iret = first;
  if (first == 0) return;
  const std::optional<ForecastTime> t = ForecastTime::of(time1);
  if (!t || t->intdtf[2] == 0) return;
  const std::optional<int> big = longest(rd, time1, *t, parm, *h, num);
  if (!big) return;
  iret = *big > *h ? trim(rd, *t, parm, *h, *big, num) : extend(rd, *t, parm, *h, *big, num);
}

void dg_prcp(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  const std::optional<int> h = period_of(parm);
  if (!h) return;
  const Request r{time1, time2, level1, level2, ivcord};
  if ((iret = get(dg_prdr, r, parm, num)) == 0) return;
  const bool inches = parm.back() == 'I';
  const std::span<float> g = slot_grid(num);
  const int np = static_cast<int>(g.size());
  int ier = 0;
  std::string other(parm);
  other.back() = inches ? 'M' : 'I';
  if (get(dg_prdr, r, other, num) == 0) {
    (inches ? pd_mmin : pd_inmm)(g, np, g, ier);
  } else {
    if ((iret = get(dg_grdr, r, "PR" + std::string(parm.substr(1, parm.size() - 2)), num)) != 0) return;
    pd_prcr(g, *h, np, g, ier);
    if (inches) pd_mmin(g, np, g, ier);
  }
  iret = name_slot(r, parm, num);
}

void dg_prdr(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  iret = DG_NOT_FOUND;
  if (parm.empty()) return;
  const Request r{time1, time2, level1, level2, ivcord};
  if ((iret = get(dg_grdr, r, parm, num)) == 0) return;
  // P = S + C, S = P - C, C = P - S.
  const char first = parm.front();
  if (first != 'P' && first != 'S' && first != 'C') return;
  const char a = first == 'P' ? 'S' : 'P';
  const char b = first == 'C' ? 'S' : 'C';
  std::string na(parm), nb(parm);
  na.front() = a;
  nb.front() = b;
  WorkSlot w;
  if ((iret = get_into(w, dg_grdr, r, na)) != 0) return;
  if ((iret = get(dg_grdr, r, nb, num)) != 0) return;
  const std::span<float> g = slot_grid(num);
  int ier = 0;
  pd_prcp(w.grid(), g, first == 'P' ? 1.0f : -1.0f, static_cast<int>(g.size()), g, ier);
  iret = name_slot(r, parm, num);
}

}  // namespace broma
