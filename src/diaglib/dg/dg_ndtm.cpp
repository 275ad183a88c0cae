/*
 * Expands a time text into the list of grid times kept in _nfile. The text is split at ";", and an
 * entry is a single time, a pair "a:b", or a range with an optional step; FIRST, LAST and ALL are
 * replaced by real times before the entry is parsed. Times are completed and looked up against
 * entry 1, be it one file or a name template over a directory. Results are appended at ntmlst,
 * which nothing here resets, so dgc_nfil_ has to run first: it clears the list and supplies entry
 * 1's times.
 */
#include <algorithm>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "diaglib/cgd/cgd.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_files_detail.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/cst/cst.h"
#include "zavlib/tg/tg.h"

namespace broma {

namespace {

using dg_detail::replace_first;

// Text over any of these limits is refused with DG_BAD_TIME, not cut.
constexpr int kMaxEntries = 32;
constexpr std::size_t kEntryChars = 118;
constexpr std::size_t kRangeEndChars = 40;
constexpr std::size_t kIncChars = 5;
constexpr std::size_t kPairPartChars = 18;
constexpr std::size_t kKeywordEntryChars = 47;
constexpr std::size_t kTime = kDgTimeChars;

// A time completed against entry 1's first and last times.
bool complete(std::string_view part, std::string& out) {
  int ier = 0;
  ctg_full(part, _dgfile.tfirst[0].view(), _dgfile.tlast[0].view(), out, ier);
  // The length is tested after fsig, and an empty time fails even when ctg_full reports success.
  out = std::string(fsig(out));
  return ier == 0 && !out.empty() && out.size() <= kTime;
}

std::string tail(std::string_view s, std::size_t from) { return from < s.size() ? std::string(s.substr(from)) : ""; }

// Entry 1's template narrowed by what the two ends have in common.
std::string narrowed_by_ends(const std::string& t1, const std::string& t2) {
  std::string t = _nfile.ntmplt[0].str();
  const auto agree = [&](std::size_t at, std::size_t n) { return t1.compare(at, n, t2, at, n) == 0; };
  // Fields are fixed from the left and stop at the first that differs, since everything after it
  // may vary. Ends 000101/0000F006 and 000101/1200F006 turn m_YYYYMMDDHHfFFF into
  // m_YY000101HHf006: the hours differ, so HH stays open.
  if (agree(0, 2)) {
    // A time holds no century, so YYYY keeps a YY in front of the two known digits.
    if (!replace_first(t, "YYYY", "YY" + t1.substr(0, 2))) replace_first(t, "YY", t1.substr(0, 2));
    static const struct {
      std::size_t at;
      const char* token;
    } fields[] = {{2, "MM"}, {4, "DD"}, {7, "HH"}};
    for (const auto& f : fields) {
      if (!agree(f.at, 2)) break;
      replace_first(t, f.token, t1.substr(f.at, 2));
    }
  }
  const std::string f1 = tail(t1, 12), f2 = tail(t2, 12);
  if (f1 == f2 && f1.size() >= 3) {
    const std::string hhh = f1.substr(0, 3);
    // The longest token is tried first, because a search for FF would also hit inside FFF and
    // FFFFF. Forecast 006 goes in as 00600, 006 or 06.
    if (!replace_first(t, "FFFFF", hhh + "00") && !replace_first(t, "FFF", hhh)) replace_first(t, "FF", hhh.substr(1));
  }
  return t;
}

// Every grid time of one file, appended; false when it does not open.
bool append_file_times(std::string_view file, std::vector<std::string>& out, std::string_view must_hold) {
  const int iacss = dg_detail::open_grid(file, false);
  if (iacss == 0) return false;
  std::vector<std::string> times;
  int n = 0, ier = 0;
  cgd_gtim(iacss, kDgMaxTimes, times, n, ier);
  for (const std::string& t : times)
    if (must_hold.empty() || t.find(must_hold) != std::string::npos) out.push_back(t);
  return true;
}

// The times of entry 1 that a range can take.
int candidates(const std::string& t1, const std::string& t2, int kind, std::vector<std::string>& out) {
  if (!dg_detail::templated(0)) {
    if (!append_file_times(_nfile.crtfnm[0].view(), out, "")) return DG_RANGE_OPEN;
    return 0;
  }
  const std::string templt = _nfile.ntmplt[0].str(), dir = _nfile.gflpth[0].str();
  std::vector<CflDirent> names;
  int nfile = 0, ier = 0;
  cfl_scnt(dir, narrowed_by_ends(t1, t2), 1, names, nfile, ier);
  // A kind 2 range varies the date at one forecast, so a time read from a file must hold the end's
  // suffix with its F, such as F006. Times taken from file names are not filtered by it.
  const std::string must_hold = kind == 2 ? tail(t2, 11) : "";
  for (const CflDirent& d : names) {
    // With the forecast in the file name, the name alone gives the time and no file is opened. A
    // name that yields no time is skipped, while a file that does not open ends the whole range.
    if (templt.find("fFF") != std::string::npos) {
      std::string t;
      cfl_mdat(d.d_name, templt, _dgfile.tlast[0].view(), t, ier);
      if (ier == 0) out.push_back(t);
    } else if (!append_file_times(dir + "/" + d.d_name, out, must_hold)) {
      return DG_RANGE_OPEN;
    }
    if (out.size() > static_cast<std::size_t>(kDgMaxTimes)) return DG_BAD_TIME;
  }
  return 0;
}

// ntmlst is both the count and the next free index. An empty t2 marks a single time; a full list
// is left unchanged.
bool store(std::string_view t1, std::string_view t2) {
  if (_nfile.ntmlst >= kDgMaxTimes) return false;
  _nfile.dtmlst1[_nfile.ntmlst] = t1;
  _nfile.dtmlst2[_nfile.ntmlst] = t2;
  ++_nfile.ntmlst;
  return true;
}

int count(std::string_view text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// One keyword of a text resolved (false leaves the text as it was).
bool resolve_keyword(std::string& text, std::string_view kw, bool want_first) {
  const int n = count(text, kw);
  if (n == 0) return true;
  const std::string last_all = _dgfile.tlast[0].str();
  int ier = 0;
  int intdtf[3] = {0, 0, 0};
  tg_ctoi_(last_all, intdtf, ier);
  // When entry 1's last time is a forecast, a bare keyword is confined to that time's cycle;
  // otherwise it spans all the times.
  const bool forecast = ier == 0 && intdtf[2] != 0;
  const auto pick = [&](std::string_view cycle, std::string& t) {
    std::string f, l;
    tmflst(cycle, f, l, ier);
    t = want_first ? f : l;
    // The empty test matters: for a plain file tmflst reports success even when the cycle has no
    // time in it.
    return ier == 0 && !t.empty();
  };
  std::string t, out = text;
  const std::size_t p = text.find(kw);
  if (text == kw) {
    if (!pick(forecast ? last_all.substr(0, 11) : "", t)) return false;
    out = t;
  } else if (n == 2) {
    // Both the date and the forecast are keywords. With a last time of 000101/1200F024, LASTFLAST
    // becomes 000101/1200FLAST and then 000101/1200F024.
    if (!pick("", t)) return false;
    out.replace(p, kw.size(), t.substr(0, 11));
    out.replace(out.find(kw), kw.size(), tail(t, 12));
  } else if (p == 0) {
    if (!pick("", t)) return false;
    // Only the date part is a keyword, so the given forecast is kept: LASTF006 becomes
    // 000101/1200F006.
    out.replace(0, kw.size(), t.substr(0, 11));
  } else {
    std::string cycle;
    // Here the keyword is the forecast part. FLAST has just one character before it, so the cycle
    // is that of entry 1's last time; in 000101/12FLAST the text before the F is completed to give
    // the cycle.
    if (p == 1) {
      cycle = last_all.substr(0, 11);
    } else if (complete(text.substr(0, p - 1), cycle)) {
      cycle = cycle.substr(0, 11);
    } else {
      return false;
    }
    if (!pick(cycle, t)) return false;
    out.replace(p, kw.size(), tail(t, 12));
  }
  // Ending in F means the time found had no forecast digits. Returning before the assignment keeps
  // the keyword in text, which one_entry then turns into DG_BAD_TIME.
  if (!out.empty() && out.back() == 'F') return false;
  text = out;
  return true;
}

// A range without a step hands tmrang an empty increment, which selects among the times found
// instead of computing them. A range that finds no time stores nothing and still returns 0.
int range_entry(const std::string& first, const std::string& last, const std::string& inc, bool stepped) {
  if (first.size() > kRangeEndChars || last.size() > kRangeEndChars || inc.size() > kIncChars) return DG_BAD_TIME;
  std::vector<std::string> times;
  int kind = 0, n = 0, ier = 0;
  tmrang(first, last, stepped ? inc : "", kind, n, times, ier);
  if (ier != 0) return DG_BAD_TIME;
  tmfill(times, {}, ier);
  return ier;
}

// A range of pairs needs a step, so kind 1 is refused. The first halves and the second halves are
// ranged separately and matched by position, which is why kinds and counts must agree:
// F000:F006-F024:F030-6 steps F000 to F024 beside F006 to F030.
int paired_entry(const std::string& first, const std::string& last, const std::string& inc, int kind) {
  if (kind == 1) return DG_BAD_TIME;
  if (first.size() > kRangeEndChars || last.size() > kRangeEndChars || inc.size() > kIncChars) return DG_BAD_TIME;
  const std::size_t c1 = first.find(':'), c2 = last.find(':');
  if (c1 == std::string::npos || c2 == std::string::npos) return DG_BAD_TIME;
  std::vector<std::string> p, q;
  int kp = 0, kq = 0, np = 0, nq = 0, ier = 0;
  tmrang(first.substr(0, c1), last.substr(0, c2), inc, kp, np, p, ier);
  if (ier != 0) return DG_BAD_TIME;
  tmrang(first.substr(c1 + 1), last.substr(c2 + 1), inc, kq, nq, q, ier);
  if (ier != 0 || kp != kq || np != nq) return DG_BAD_TIME;
  tmfill(p, q, ier);
  return ier;
}

// Both halves of a pair must complete; nothing is stored when one fails. A lone time is stored
// with an empty second time.
int single_entry(const std::string& entry, bool pair) {
  std::string t1, t2;
  if (pair) {
    const std::size_t c = entry.find(':');
    const std::string a = entry.substr(0, c), b = entry.substr(c + 1);
    if (a.size() > kPairPartChars || b.size() > kPairPartChars) return DG_BAD_TIME;
    if (!complete(a, t1) || !complete(b, t2)) return DG_BAD_TIME;
  } else if (entry.size() > kRangeEndChars || !complete(entry, t1)) {
    return DG_BAD_TIME;
  }
  return store(t1, t2) ? 0 : DG_BAD_TIME;
}

int one_entry(std::string entry) {
  entry = to_upper(entry);
  if (entry.find("ALL") != std::string::npos || entry.find("FIRST") != std::string::npos ||
      entry.find("LAST") != std::string::npos) {
    if (entry.size() > kKeywordEntryChars) return DG_BAD_TIME;
    std::string out;
    int ier = 0;
    kwrplc(entry, out, ier);
    // rpflst reports no failure of its own, so a keyword still in the text is the sign that it
    // could not be resolved. kwrplc also refuses ":", so keywords cannot be used in pairs.
    if (ier != 0 || out.find("FIRST") != std::string::npos || out.find("LAST") != std::string::npos)
      return DG_BAD_TIME;
    entry = out;
  }
  const bool pair = entry.find(':') != std::string::npos;
  std::string first, last, inc;
  int kind = 0, ier = 0;
  // kind is 0 for no range, 1 for a range without a step and 2 for one with a step.
  cst_rang(entry, first, last, inc, kind, ier);
  if (pair) return kind == 0 ? single_entry(entry, true) : paired_entry(first, last, inc, kind);
  if (kind == 0) return single_entry(entry, false);
  return range_entry(first, last, inc, kind == 2);
}

}  // namespace

// Lists of equal length are stored as pairs; otherwise the second times are left empty, as for the
// plain ranges that pass {}. When the list fills up, the times already stored stay in it.
void tmfill(std::span<const std::string> times1, std::span<const std::string> times2, int& iret) {
  iret = 0;
  const bool pairs = times1.size() == times2.size();
  for (std::size_t k = 0; k < times1.size(); ++k) {
    if (!store(times1[k], pairs ? std::string_view(times2[k]) : std::string_view())) {
      iret = DG_BAD_TIME;
      return;
    }
  }
}

void tmflst(std::string_view cycle, std::string& first, std::string& last, int& iret) {
  iret = 0;
  first.clear();
  last.clear();
  if (dg_detail::templated(0)) {
    const std::string dir = _nfile.gflpth[0].str();
    const std::string t = cycle.empty() ? _nfile.ntmplt[0].str() : dg_cycle_template(_nfile.ntmplt[0].view(), cycle);
    // The newest file gives the last time and the oldest the first. The newest is handled first,
    // so last may already be set when the oldest fails; iret decides, not the texts.
    for (const int order : {-1, 1}) {
      std::vector<CflDirent> names;
      int nfile = 0, ier = 0;
      cfl_scnt(dir, t, order, names, nfile, ier);
      const int iacss = names.empty() ? 0 : dg_detail::open_grid(dir + "/" + names.front().d_name, false);
      if (iacss == 0) {
        iret = DG_ENTRY_OPEN;
        return;
      }
      std::string f, l;
      dg_detail::file_times(iacss, f, l);
      (order == -1 ? last : first) = order == -1 ? l : f;
    }
    return;
  }
  const int iacss = dg_detail::open_grid(_nfile.crtfnm[0].view(), false);
  if (iacss == 0) {
    iret = DG_RANGE_OPEN;
    return;
  }
  if (cycle.empty()) {
    dg_detail::file_times(iacss, first, last);
    return;
  }
  std::vector<std::string> times;
  int n = 0, ier = 0;
  cgd_gtim(iacss, kDgMaxTimes, times, n, ier);
  for (const std::string& t : times) {
    // The cycle is the first 11 characters, as in 000101/1200. If no time matches, both outputs
    // stay empty and iret stays 0.
    if (t.compare(0, 11, cycle.substr(0, 11)) != 0) continue;
    if (first.empty()) first = t;
    last = t;
  }
}

// FIRST goes before LAST, so that FIRSTFLAST becomes a date followed by FLAST, and LAST is then
// the last forecast of that very cycle.
void rpflst(std::string_view text, std::string& out, int& iret) {
  iret = 0;
  out = text;
  resolve_keyword(out, "FIRST", true);
  resolve_keyword(out, "LAST", false);
}

void kwrplc(std::string_view entry, std::string& out, int& iret) {
  iret = 0;
  out = entry;
  if (entry.find(':') != std::string_view::npos) {
    iret = DG_BAD_TIME;
    return;
  }
  std::string e(entry);
  if (e.find("ALL") != std::string::npos) {
    // ALL stands for a whole range, so ALLF006 becomes FIRSTF006-LASTF006. It cannot be the end of
    // another range, and ALL alone is refused.
    if (e.find('-') != std::string::npos || e == "ALL") {
      iret = DG_BAD_TIME;
      return;
    }
    std::string a = e, b = e;
    replace_first(a, "ALL", "FIRST");
    replace_first(b, "ALL", "LAST");
    e = a + "-" + b;
  }
  std::string first, last, inc;
  int kind = 0, ier = 0;
  cst_rang(e, first, last, inc, kind, ier);
  if (kind == 0) {
    rpflst(e, out, ier);
    if (out.size() > kTime) iret = DG_BAD_TIME;
    return;
  }
  std::string r1, r2;
  rpflst(first, r1, ier);
  rpflst(last, r2, ier);
  if (r1.size() > kTime || r2.size() > kTime) iret = DG_BAD_TIME;
  // The range is put together again because one_entry parses the result a second time.
  out = r1 + "-" + r2;
  if (kind == 2) out += "-" + inc;
}

void tmrang(std::string_view t1, std::string_view t2, std::string_view tinc, int& kind, int& ntime,
            std::vector<std::string>& times, int& iret) {
  iret = 0;
  kind = 0;
  ntime = 0;
  times.clear();
  std::string a, b;
  if (!complete(t1, a) || !complete(t2, b)) {
    iret = DG_BAD_TIME;
    return;
  }
  // Twelve characters reach through the F. 000101/1200F000 to 000101/1200F024 is kind 1, one cycle
  // with varying forecasts; 000101/0000F006 to 000102/0000F006 is kind 2, one forecast with
  // varying dates. Ends that differ in both are refused.
  if (a.compare(0, 12, b, 0, 12) == 0) {
    kind = 1;
  } else if (tail(a, 11) == tail(b, 11)) {
    kind = 2;
  } else {
    iret = DG_BAD_TIME;
    return;
  }
  std::vector<std::string> cand;
  iret = candidates(a, b, kind, cand);
  // Tested again because candidates does not limit the times of a single plain file.
  if (iret == 0 && cand.size() > static_cast<std::size_t>(kDgMaxTimes)) iret = DG_BAD_TIME;
  if (iret != 0) return;
  std::vector<std::string> got(kDgMaxTimes);
  int n = 0, ier = 0;
  if (!tinc.empty()) {
    ctg_rinc(a, b, tinc, kind, n, got, ier);
    // Stepped times are computed, so those that no file holds are dropped here without an error.
    for (int k = 0; k < n; ++k)
      if (std::find(cand.begin(), cand.end(), got[static_cast<std::size_t>(k)]) != cand.end())
        times.push_back(got[static_cast<std::size_t>(k)]);
  } else {
    ctg_rnoi(a, b, kind, static_cast<int>(cand.size()), cand, n, got, ier);
    times.assign(got.begin(), got.begin() + std::clamp(n, 0, kDgMaxTimes));
  }
  ntime = static_cast<int>(times.size());
}

// All entries are split and measured before the first is handled, so a text refused here stores
// nothing. Empty text still makes one empty entry.
void dgc_ndtm_(std::string_view gdatm, int& iret) {
  iret = 0;
  const std::string all = without_blanks_or_tabs(gdatm);
  std::vector<std::string> entries;
  for (std::size_t at = 0;;) {
    const std::size_t semi = all.find(';', at);
    entries.push_back(all.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    if (entries.back().size() > kEntryChars || entries.size() > static_cast<std::size_t>(kMaxEntries)) {
      iret = DG_BAD_TIME;
      return;
    }
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  for (const std::string& e : entries) {
    const bool was_full = _nfile.ntmlst >= kDgMaxTimes;
    const int status = one_entry(e);
    // A later success does not clear the status of an earlier entry.
    if (status == 0) continue;
    iret = status;
    // A full list keeps its status while the later entries are examined.
    if (!(was_full || _nfile.ntmlst >= kDgMaxTimes)) return;
  }
}

// Only the first 128 characters that fsig leaves are used.
void dg_ndtm_(std::string_view gdatm, int& iret) {
  std::string text(fsig(gdatm).substr(0, 128));
  dgc_ndtm_(text, iret);
}

}  // namespace broma
