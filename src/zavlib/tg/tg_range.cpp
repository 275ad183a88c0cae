// Ranges of grid times: expansion of requests against a file's times and
// generation of evenly spaced times.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/field.h"
#include "zavlib/cst/cst.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"
#include "zavlib/tg/tg_detail.h"
#include "zavlib/ti/ti.h"

namespace broma {

using namespace tg_detail;

namespace {

// A full list fits: 1000 times of 20 characters, each with a one-character separator, need 21000.
constexpr int kJoinedLen = 36000;  // the joined text of ctg_rinc

// A negative count becomes 0 and one above the span is cut to it, so loops up to the result stay
// within the caller's entries.
std::size_t usable(int n, std::size_t size) {
  return std::min(static_cast<std::size_t>(std::max(n, 0)), size);
}

// Copies a list into the caller's entries (never more than they hold).
void put_list(const std::vector<std::string>& list, std::span<std::string> times, int& ntime) {
  const std::size_t n = std::min(list.size(), times.size());
  for (std::size_t i = 0; i < n; ++i) fassign(times[i], list[i]);
  ntime = static_cast<int>(n);
}

// Blank-padded comparison of two texts as fields of equal length.
int compare_fields(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  return field(a, n).compare(field(b, n));
}

// The conversion status is not passed on. A blank result comes back empty, and tg_rnoi_ leaves out
// a file time for which that happens.
std::string dtm4(std::string_view dattim) {
  std::string out(16, ' ');
  int ier = 0;
  ti_dtm4_(dattim, out, ier);
  return std::string(fsig(out));
}

// Splits a joined text at ';' into the caller's entries; an empty text
// holds no time.
void split_joined(std::string_view text, int nmax, int maxchr, std::span<std::string> times,
                  int& ntime) {
  ntime = 0;
  if (text.empty()) return;
  int ier = 0;
  cst_clst(text, ';', "", nmax, maxchr, times, ntime, ier);
}

}  // namespace

// Generates evenly spaced times from tbegin up to tend, which is included when a step lands on it.
// They are collected in a list and copied at the end, so those made before the limit are still
// delivered with TG_TOO_MANY.
void tg_rinc_(std::string_view tbegin, std::string_view tend, std::string_view tinc, int itftyp,
              int& ntime, std::span<std::string> times, int& iret) {
  ntime = 0;
  iret = 0;
  int inc = 0, ier = 0;
  // With type A the result carries no type part, so inc is plain HHHMM and can be split below: 130
  // is 1 hour and 30 minutes.
  tg_iftm_("A", tinc, inc, ier);
  if (ier != 0 || inc <= 0) {
    iret = TG_BAD_INCREMENT;
    return;
  }
  Gt s{}, e{};
  tg_ctoi_(tbegin, s, iret);
  if (iret != 0) return;
  tg_ctoi_(tend, e, iret);
  if (iret != 0) return;

  const int inc_h = inc / 100, inc_m = inc % 100;
  std::vector<std::string> out;
  auto append = [&](const Gt& g) {
    if (static_cast<int>(out.size()) == kTgMaxTimes) {
      iret = TG_TOO_MANY;
      return false;
    }
    std::string t(kGtLen, ' ');
    int jer = 0;
    tg_itoc_(g, t, jer);
    out.push_back(std::move(t));
    return true;
  };

  if (itftyp == 1) {
    const int type = s[2] / 100000;
    // Only the interval of the end is used; the date, time and type of each result come from the
    // start.
    const int last = e[2] % 100000;
    for (int hhhmm = s[2] % 100000; hhhmm <= last;) {
      if (!append(Gt{s[0], s[1], type * 100000 + hhhmm})) break;
      // HHHMM is not a plain count, so minutes are carried by hand: 130 plus 45 minutes gives 1
      // hour 75, then 2 hours 15, stored as 215.
      int h = hhhmm / 100 + inc_h, m = hhhmm % 100 + inc_m;
      while (m > 59) {
        m -= 60;
        ++h;
      }
      hhhmm = h * 100 + m;
    }
  } else {
    // The key has the form YYYYMMDDHHMM, which keeps its order from 19xx into 20xx. Its twelve
    // digits do not fit an int, hence long long.
    const long long end_key = static_cast<long long>(tg_yymd_(e[0])) * 10000 + e[1];
    std::array<int, 5> d{s[0] / 10000, (s[0] / 100) % 100, s[0] % 100, 0, 0};
    int h = s[1] / 100, m = s[1] % 100;
    for (;;) {
      const int date = d[0] * 10000 + d[1] * 100 + d[2];
      if (static_cast<long long>(tg_yymd_(date)) * 10000 + h * 100 + m > end_key) break;
      if (!append(Gt{date, h * 100 + m, s[2]})) break;
      m += inc_m;
      h += inc_h;
      while (m > 59) {
        m -= 60;
        ++h;
      }
      // The date moves once per 24 hours: hour 23 plus 30 gives 53, which takes two passes and
      // leaves 5.
      for (; h > 23; h -= 24) ti_addd_(d, d, ier);
    }
  }
  put_list(out, times, ntime);
}

// Selects from the file's own times, in their order, instead of generating any. Finding none is
// not an error here: ntime is 0, and tg_rang_ turns that into TG_NO_TIME.
void tg_rnoi_(std::string_view tbegin, std::string_view tend, int itftyp, int ntimf,
              std::span<const std::string> filtim, int& ntime, std::span<std::string> times,
              int& iret) {
  ntime = 0;
  iret = 0;
  const std::string b = padded(tbegin), e = padded(tend);
  const std::size_t n = usable(ntimf, filtim.size());
  std::vector<std::string> out;
  int ier = 0;
  if (itftyp == 1) {
    int lo = 0, hi = 0;
    tg_iftm_(b.substr(11, 1), b.substr(12, 8), lo, ier);
    tg_iftm_(e.substr(11, 1), e.substr(12, 8), hi, ier);
    lo %= 100000;
    hi %= 100000;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string f = padded(filtim[i]);
      // Twelve characters cover date, time and type letter, so only the interval may differ within
      // one run.
      if (f.compare(0, 12, b, 0, 12) != 0) continue;
      int iv = 0;
      tg_iftm_(f.substr(11, 1), f.substr(12, 8), iv, ier);
      if (ier != 0) continue;
      iv %= 100000;
      if (iv >= lo && iv <= hi) out.push_back(filtim[i]);
    }
  } else {
    const std::string b4 = dtm4(b.substr(0, 11)), e4 = dtm4(e.substr(0, 11));
    for (std::size_t i = 0; i < n; ++i) {
      const std::string f = padded(filtim[i]);
      // When the date/time is stepped, the whole forecast part must equal that of tbegin; the
      // bounds on the date/time include both ends.
      if (!fequal(std::string_view(f).substr(11), std::string_view(b).substr(11))) continue;
      const std::string f4 = dtm4(f.substr(0, 11));
      if (!f4.empty() && f4 >= b4 && f4 <= e4) out.push_back(filtim[i]);
    }
  }
  put_list(out, times, ntime);
}

// Works in stages: split the request into start, end and increment, complete both ends, check that
// they form a range, then generate or select. The first and last usable entries of filtim serve as
// the file's limits, which is why the list must be in ascending order.
void tg_rang_(std::string_view gdattm, int ntimf, std::span<const std::string> filtim, int& ntime,
              std::span<std::string> times, int& iret) {
  iret = 0;
  ntime = 0;
  const std::size_t n = usable(ntimf, filtim.size());
  if (n == 0) {
    iret = TG_NO_TIMES;
    return;
  }
  if (fsig(gdattm).empty()) {
    iret = TG_BLANK;
    return;
  }
  const std::string& first = filtim[0];
  const std::string& last = filtim[n - 1];
  const std::string work = upper(fsig(gdattm));
  const std::size_t len = std::max<std::size_t>(work.size(), kGtLen);
  std::string sbeg(len, ' '), send(len, ' '), sinc(len, ' ');
  int itype = 0, ier = 0;
  st_rang_(work, sbeg, send, sinc, itype, ier);

  std::string start, end;
  if (itype == 0) {
    const std::size_t p = work.find("ALL");
    if (p == std::string::npos) {
      iret = TG_NOT_RANGE;
      return;
    }
    if (work == "ALL") {
      start = first;
      end = last;
    } else if (p > 0) {
      // The type letter stands right before ALL: in YYMMDD/HHMMFALL the word is found at position
      // 12 and F is at 11. This form selects directly from the file and skips the range steps
      // below.
      const char c = work[p - 1];
      if (c != 'F' && c != 'A' && c != 'G' && c != 'I') {
        iret = TG_BAD_ALL_TYPE;
        return;
      }
      std::string full(kGtLen, ' ');
      tg_full_(work.substr(0, p), first, last, full, ier);
      if (ier != 0) {
        iret = TG_BAD_START;
        return;
      }
      // The requested letter is set whatever the completion gave, because the 12-character
      // comparison covers it. For A, a file time with a blank letter matches too.
      full[11] = c;
      std::vector<std::string> out;
      for (std::size_t i = 0; i < n; ++i) {
        const std::string f = padded(filtim[i]);
        if (f.compare(0, 12, full, 0, 12) == 0 ||
            (c == 'A' && f.compare(0, 11, full, 0, 11) == 0 && f[11] == ' '))
          out.push_back(filtim[i]);
      }
      if (out.empty()) {
        iret = TG_NO_TIME;
        return;
      }
      put_list(out, times, ntime);
      return;
    } else {
      // What follows ALL is applied to both ends, so ALLF12 runs from the first date/time with F12
      // to the last one with F12.
      const std::string rest = work.substr(3);
      start = cols(first, 1, 11) + rest;
      end = cols(last, 1, 11) + rest;
    }
  } else {
    start = fsig(sbeg);
    end = fsig(send);
  }

  std::string cstart(kGtLen, ' '), cend(kGtLen, ' ');
  tg_full_(start, first, last, cstart, ier);
  if (ier != 0) {
    iret = TG_BAD_START;
    return;
  }
  const bool to_last = end.find("LAST") != std::string::npos;
  // An end that names LAST is completed against the file's last time. Otherwise the completed
  // start takes that place and is the reference for the parts left out.
  tg_full_(end, first, to_last ? std::string_view(last) : std::string_view(cstart), cend, ier);
  if (ier != 0) {
    iret = TG_BAD_END;
    return;
  }
  // Eleven, three and six columns keep the width of 20. Without this the blank letter would go
  // into the comparisons with the end's type below.
  if (cstart[11] == ' ' && cend[11] != ' ') cstart = cols(cstart, 1, 11) + "A00" + std::string(6, ' ');

  if (compare_fields(cstart, cend) > 0) {
    // Two-digit years: a range may run from 19xx into 20xx.
    std::string c1(2, ' '), c2(2, ' ');
    int e1 = 0, e2 = 0;
    ti_ccnt_(cstart, c1, e1);
    ti_ccnt_(cend, c2, e2);
    // As text, year 99 sorts after 00, so the range is accepted if the start's century is the
    // lower one. Equal centuries, or a failed lookup, mean it is refused.
    if (e1 != 0 || e2 != 0 || c1 >= c2) {
      iret = TG_BACKWARD;
      return;
    }
  }

  int itftyp = 0;
  // The part that differs decides what is stepped. Different date/times need equal forecast parts,
  // while equal ones need the same type letter; a start equal to its end also takes the second
  // way.
  if (cstart.compare(0, 11, cend, 0, 11) != 0) {
    if (!fequal(cstart.substr(11), cend.substr(11))) {
      iret = TG_MIXED_INTERVALS;
      return;
    }
    itftyp = 2;
  } else {
    if (cstart[11] != cend[11]) {
      iret = TG_MIXED_TYPES;
      return;
    }
    itftyp = 1;
  }

  if (itype == 2) {
    tg_rinc_(cstart, cend, fsig(sinc), itftyp, ntime, times, iret);
    // Returning here keeps the generator's own status from being replaced below. With TG_TOO_MANY,
    // ntime and times are already filled.
    if (iret != 0) return;
  } else {
    tg_rnoi_(cstart, cend, itftyp, static_cast<int>(n), filtim, ntime, times, iret);
  }
  if (ntime == 0) iret = TG_NO_TIME;
}

void tg_rincw_(std::string_view tbegin, std::string_view tend, std::string_view tinc, int itftyp,
               std::string_view sep, int maxchr, std::span<char> timstr, int& iret) {
  std::vector<std::string> list = fields(kTgMaxTimes, kGtLen);
  int nt = 0, ier = 0;
  tg_rinc_(tbegin, tend, tinc, itftyp, nt, list, ier);
  std::string joined(usable(maxchr, timstr.size()), ' ');
  int jer = 0;
  st_lstc_(list, nt, sep, joined, jer);
  fassign(timstr, joined);
  // The generator's status takes precedence over that of the joining, which has run in either
  // case.
  iret = ier != 0 ? ier : jer;
}

// timstr is both input and output: it brings the file's times joined by sep and returns the
// selected ones. The working lists hold kTgMaxTimes entries.
void tg_rnoiw_(std::string_view tbegin, std::string_view tend, int itftyp, std::string_view sep,
               std::span<char> timstr, int& iret) {
  const std::string in(timstr.data(), timstr.size());
  std::vector<std::string> list = fields(kTgMaxTimes, kGtLen);
  int num = 0, ier = 0, lens = 0;
  st_clsl_(in, sep, " ", kTgMaxTimes, list, num, ier);
  std::string b = padded(tbegin), e = padded(tend);
  // The source is copied because the same string receives the result.
  st_rnul_(std::string(b), b, lens, ier);
  st_rnul_(std::string(e), e, lens, ier);
  std::vector<std::string> sel = fields(kTgMaxTimes, kGtLen);
  int ns = 0;
  tg_rnoi_(b, e, itftyp, num, list, ns, sel, ier);
  st_lstc_(sel, ns, sep, timstr, iret);
}

void ctg_rinc(std::string_view tbegin, std::string_view tend, std::string_view tinc, int itftyp,
              int& ntime, std::span<std::string> times, int& iret) {
  ntime = 0;
  std::string timstr;
  try {
    timstr.assign(kJoinedLen, ' ');
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "ctg_rinc - timstr");
    iret = TG_BAD_TIME;
    return;
  }
  tg_rincw_(tbegin, tend, tinc, itftyp, ";", kJoinedLen, timstr, iret);
  // The text is split whatever the status, so a list stopped at the limit still reaches the
  // caller.
  split_joined(fsig(timstr), kTgMaxTimes, static_cast<int>(kGtLen) + 2, times, ntime);
}

void ctg_rnoi(std::string_view tbegin, std::string_view tend, int itftyp, int ntimef,
              std::span<const std::string> filtim, int& ntime, std::span<std::string> times,
              int& iret) {
  ntime = 0;
  iret = 0;
  const std::size_t n = usable(ntimef, filtim.size());
  if (n == 0) return;
  // Room for the texts plus one separator per entry: three times of 15 characters give 3 + 45 =
  // 48.
  std::size_t total = n;
  for (std::size_t i = 0; i < n; ++i) total += filtim[i].size();
  std::string timstr;
  try {
    std::string joined;
    int ier = 0;
    cst_lstc(filtim, static_cast<int>(n), ";", static_cast<int>(total), joined, ier);
    // The padding matters because tg_rnoiw_ writes its selection back into this text, and the size
    // of the text is its limit.
    timstr = field(joined, total);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "ctg_rnoi - timstr");
    iret = TG_BAD_TIME;
    return;
  }
  tg_rnoiw_(tbegin, tend, itftyp, ";", timstr, iret);
  const std::string_view sel = fsig(timstr);
  // Selecting cannot add times, so n is a sufficient limit for the split.
  split_joined(sel, static_cast<int>(n), static_cast<int>(sel.size()) + 2, times, ntime);
}

}  // namespace broma
