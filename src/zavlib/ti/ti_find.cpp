// Time lists: selection by request, the paged display, century order.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/field.h"
#include "zavlib/er/er.h"
#include "zavlib/ip/ip.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"
#include "zavlib/ti/ti.h"
#include "zavlib/tm/tm.h"

namespace broma {

namespace {

constexpr std::size_t kPage = 72;     // times on a page
constexpr std::size_t kColumn = 15;   // width of a time on the page
constexpr int kMaxEntries = 200;      // entries of a ";" request
constexpr std::string_view kPrompt = "Enter a time or";

// Cut before the last page is prompted, and so for the rest of the process.
std::string prompt(kPrompt);

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

void report(std::string_view grp, int status, std::string_view text) {
  int ier = 0;
  er_wmsg_(grp, status, text.empty() ? std::string_view(" ") : text, ier);
}

// A time completed against the last time, in a field wide enough for both.
int complete(std::string_view entry, std::string_view last, std::string& out) {
  // Sized before the call because ti_stan_ writes into a fixed span and cannot lengthen the
  // string.
  out.assign(std::max<std::size_t>(20, last.size()), ' ');
  int ier = 0;
  ti_stan_(entry, last, out, ier);
  return ier;
}

// Four-digit years make plain text comparison follow time order across 1999/2000, which the range
// test in ti_find_ depends on.
std::string dtm4(std::string_view dattim) {
  std::string out(std::max<std::size_t>(16, dattim.size() + 2), ' ');
  int ier = 0;
  ti_dtm4_(dattim, out, ier);
  return std::string(fsig(out));
}

// The date part of a two-digit-year time.
std::string cols6(std::string_view t) { return field(t.substr(0, std::min<std::size_t>(6, t.size())), 6); }

// A time in its page column: the field's first 15 characters, or the
// whole field right-aligned when it is shorter.
std::string column(const std::string& t) {
  if (t.size() >= kColumn) return t.substr(0, kColumn);
  return std::string(kColumn - t.size(), ' ') + t;
}

}  // namespace

// Shows page after page until an answer, EXIT or the end of the list. Enter moves to the next
// page; on the last one it blanks timout and leaves iret at 0.
void ti_dspl_(int ntime, std::span<const std::string> timlst, std::span<char> timout, int& iret) {
  iret = 0;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(ntime, 0)), timlst.size());
  if (ntime < 1 || n == 0) {
    iret = TI_NO_TIMES;
    return;
  }
  // Rounds up: 72 times fill one page and 73 need two.
  const std::size_t pages = (n - 1) / kPage + 1;
  for (std::size_t p = 0; p < pages; ++p) {
    std::fputs("\n List of times: \n\n", stdout);
    const std::size_t lo = p * kPage, hi = std::min(n, lo + kPage);
    for (std::size_t i = lo; i < hi; i += 4) {
      std::string line = " ";
      for (std::size_t j = i; j < std::min(hi, i + 4); ++j) {
        if (j > i) line += "   ";
        line += column(timlst[j]);
      }
      line += '\n';
      std::fputs(line.c_str(), stdout);
    }
    std::fputs("\n\n", stdout);
    const bool last = p + 1 == pages;
    // Twelve characters leave "Enter a time", since no further page can be offered.
    if (last && prompt.size() > 12) prompt.resize(12);
    std::string reply(timout.size(), ' ');
    int ier = 0;
    tm_str_(prompt, !last, false, reply, ier);
    // These constants are used here for their numbers: status 2 from tm_str_ is a typed EXIT and
    // status 1 is a bare Enter.
    if (ier == TI_NOT_IN_LIST) {
      iret = TI_EXIT;
      return;
    }
    if (ier == TI_EXIT) {
      if (last) fassign(timout, "");
      continue;
    }
    fassign(timout, reply);
    return;
  }
}

// Tries the request forms in a fixed order: LIST, ALL, a day with /ALL, then single times, lists
// and ranges. Partial times are completed against the last time in the list, and the results are
// the list's own texts.
void ti_find_(std::string_view dattim, int ntimin, std::span<const std::string> timlst,
              std::span<char> timout, int& ntime, std::span<std::string> timfnd, int& iret) {
  ntime = 0;
  iret = 0;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(ntimin, 0)), timlst.size());
  if (ntimin <= 0 || n == 0) {
    iret = TI_NO_TIMES;
    report("TI", iret, "");
    return;
  }
  auto fail = [&](int status, std::string_view text) {
    iret = status;
    report("TI", status, text);
  };
  // Times beyond the room in timfnd are dropped without a status.
  auto take = [&](const std::string& t) {
    if (static_cast<std::size_t>(ntime) < timfnd.size())
      fassign(timfnd[static_cast<std::size_t>(ntime++)], t);
  };
  const std::string& first = timlst[0];
  const std::string& last = timlst[n - 1];

  const std::string request(dattim);  // timout may be the request's field
  fassign(timout, request);
  std::string work = upper(fsig(request));

  if (work == "LIST") {
    bool respnd = false;
    int ier = 0;
    ip_resp_(respnd, ier);
    if (!respnd) return fail(TI_LIST_NEEDS_RESPOND, "");
    ti_dspl_(static_cast<int>(n), timlst.first(n), timout, ier);
    if (ier == TI_EXIT) {
      // Puts the request back, so timout does not keep anything from the display.
      fassign(timout, request);
      iret = TI_EXIT;
      return;
    }
    // The typed answer goes through the tests below like a request, so it may itself be ALL, a day
    // or a range.
    work = upper(fsig(fview(timout)));
  }

  if (work == "ALL") {
    for (std::size_t i = 0; i < n; ++i) take(timlst[i]);
    return;
  }

  if (const auto p = work.find("/ALL"); p != std::string::npos) {
    std::string day;
    if (work.substr(0, p) == "FIRST") {
      day = first;
    } else if (complete(work.substr(0, p + 1), last, day) != 0) {
      return fail(TI_BAD_TIME, work);
    }
    for (std::size_t i = 0; i < n; ++i)
      if (cols6(timlst[i]) == cols6(day)) take(timlst[i]);
    if (ntime == 0) fail(TI_NO_MATCH, "");
    return;
  }

  // As wide as the whole request, so no entry or range part is cut.
  const std::size_t width = std::max<std::size_t>(work.size(), 20);
  std::vector<std::string> entries = fields(kMaxEntries, width);
  int num = 0, ier = 0;
  st_clst_(work, ";", " ", kMaxEntries, entries, num, ier);
  if (num == 0) return fail(TI_BAD_TIME, "");

  std::string r1(width, ' '), r2(width, ' '), rinc(width, ' ');
  int itype = 0;
  // Only a single entry is checked for a range; with several, itype stays 0 and each entry is
  // looked up as one time.
  if (num == 1) st_rang_(entries[0], r1, r2, rinc, itype, ier);

  if (itype == 0) {
    for (int k = 0; k < num; ++k) {
      const std::string_view e = fsig(entries[static_cast<std::size_t>(k)]);
      std::string t;
      if (e == "FIRST") {
        t = first;
      } else if (const int st = complete(e, last, t); st != 0) {
        // A bad entry is reported and skipped, so the others still count. The request fails only
        // when none of them gives a time.
        report("TI", st, e);
        continue;
      }
      int ipos = 0;
      // The position counts from 1, and 0 means the time is not in the list.
      st_find_(t, timlst, static_cast<int>(n), ipos, ier);
      if (ipos > 0)
        take(timlst[static_cast<std::size_t>(ipos - 1)]);
      else
        report("TI", 2, fsig(t));
    }
    if (ntime == 0) fail(TI_NO_MATCH, "");
    return;
  }

  if (itype == 1) {
    std::string t1, t2;
    if (complete(fsig(r1), last, t1) != 0 || complete(fsig(r2), last, t2) != 0)
      return fail(TI_BAD_TIME, work);
    const std::string s4 = dtm4(t1), e4 = dtm4(t2);
    // Fails when the range starts after the last time, ends before the first, or runs backwards.
    if (s4 > dtm4(last) || e4 < dtm4(first) || s4 > e4) return fail(TI_NONE_IN_RANGE, "");
    for (std::size_t i = 0; i < n; ++i) {
      const std::string t4 = dtm4(timlst[i]);
      // A list time whose four-digit form comes out blank is passed over, as it cannot be placed
      // in the range.
      if (!t4.empty() && t4 >= s4 && t4 <= e4) take(timlst[i]);
    }
    if (ntime == 0) fail(TI_NONE_IN_RANGE, "");
    return;
  }

  // A range with an increment: the generated times that the list holds.
  std::vector<std::string> gen = fields(kTgMaxTimes, std::max<std::size_t>(width, 20));
  int ngen = 0, gret = 0;
  tg_rang_(work, static_cast<int>(n), timlst, ngen, gen, gret);
  report("TG", gret, work);
  // The generated times lead the loop, so the results follow their order while the text is taken
  // from the list.
  for (int g = 0; g < ngen; ++g)
    for (std::size_t i = 0; i < n; ++i)
      if (fequal(gen[static_cast<std::size_t>(g)], timlst[i])) take(timlst[i]);
  if (ntime == 0) return fail(TI_NONE_IN_RANGE, "");
  // Times may be returned together with a nonzero status from tg_rang_.
  iret = gret;
}

void ti_yyyy_(int ntime, std::span<const std::string> timin, std::span<std::string> outime,
              int& iret) {
  iret = 0;
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(ntime, 0)), timin.size(),
                                  outime.size()});
  if (ntime <= 0 || n == 0) return;
  // Working on a copy lets timin and outime be the same array.
  std::vector<std::string> list(timin.begin(), timin.begin() + static_cast<std::ptrdiff_t>(n));
  auto put = [&] {
    for (std::size_t i = 0; i < n; ++i) fassign(outime[i], list[i]);
  };
  const std::string_view t0 = fsig(list[0]);
  // A slash after eight characters means the years already have four digits, so the order needs no
  // repair.
  if ((t0.size() >= 13 && t0.find('/') == 8) || n == 1) return put();

  std::string c1(2, ' '), c2(2, ' ');
  ti_ccnt_(list[0], c1, iret);
  if (iret == 0) ti_ccnt_(list[n - 1], c2, iret);
  // The list is copied in its given order even when a century test fails.
  if (iret != 0 || c1 == c2) return put();

  // The first 19xx time by the two-digit-year rule.
  std::size_t i19 = n;
  for (std::size_t i = 0; i < n && i19 == n; ++i) {
    int yy = 0, ier = 0;
    st_numb_(std::string_view(list[i]).substr(0, std::min<std::size_t>(2, list[i].size())), yy,
             ier);
    if (ier == 0 && yy >= 0 && yy <= 99 && ti_cyear(yy) < 2000) i19 = i;
  }
  // Text order puts 000101 before 991231. Rotating at the first 19xx time moves the 99 entries to
  // the front and keeps the order inside both groups.
  if (i19 < n) std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i19), list.end());
  put();
}

void reset_ti_state() { prompt = std::string(kPrompt); }

}  // namespace broma
