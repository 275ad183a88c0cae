/*
 * Expands the ensemble specification named by a diagnostic's arguments into a table of members in
 * _ensdiag, then switches the grid file settings from one member to the next. de_scan finds the
 * entry, works out the valid times, adds the members of each comma-separated part, sets their
 * weights and last saves the current settings. It relies on allarg and ensspc being filled
 * beforehand. After it succeeds, de_mset selects a member and de_rset puts the saved settings
 * back, so a loop over members has to end with de_rset.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/strformat.h"
#include "diaglib/de/de.h"
#include "diaglib/de/de_detail.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/grc/grc.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/tg/tg.h"

namespace broma {

namespace {

constexpr std::size_t kArgChars = 129;
constexpr std::size_t kScanChars = 100;
using de_detail::kCycleChars;
using de_detail::kEntryChars;
using de_detail::kTemplateChars;
constexpr std::size_t kMemberChars = 101;

std::string without_blanks(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// Positions outside 1..3 and repeats are dropped, and the order of first appearance is kept. The
// list is added to, not restarted, so several arguments can share it.
void list_position(int pos, std::array<int, 3>& ifpn, int& nfil) {
  if (pos < 1 || pos > 3) return;
  for (int k = 0; k < nfil; ++k)
    if (ifpn[static_cast<std::size_t>(k)] == pos) return;
  if (nfil < 3) ifpn[static_cast<std::size_t>(nfil++)] = pos;
}

// A weight before '%': a number of 0..100, or -1 for none.
bool read_weight(std::string_view text, float& weight) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, weight);
  // The number must use up the whole text, so "50x" fails. from_chars also reads "inf" and "nan",
  // which the finite test turns away.
  return ec == std::errc{} && p == end && std::isfinite(weight) && weight >= 0.0f && weight <= 100.0f;
}

// The scan's walk: the member rows and, per row, the entry that made it.
struct Scan {
  std::vector<int> entry_of;  // per member
  std::vector<float> weight;  // per entry, -1 for none
  std::string vtime1, vtime2, ingdtm;
};

// Appends one row across the four _ensdiag arrays and entry_of, which share the index m. A plain
// file brings only file, an alias member only templt and path. The limits are checked first, so a
// refused member leaves no partial row.
int add_member(Scan& s, int entry, std::string_view templt, std::string_view path, std::string_view file,
               std::string_view times) {
  if (s.entry_of.size() >= static_cast<std::size_t>(kDeMaxScanMembers)) return DE_TOO_MANY;
  if (templt.size() > kMemberChars || path.size() > kMemberChars || file.size() > kMemberChars ||
      times.size() > 40)
    return DE_TOO_LONG;
  const std::size_t m = s.entry_of.size();
  _ensdiag.etmplt[m] = templt;
  _ensdiag.enspth[m] = path;
  _ensdiag.ensfnm[m] = file;
  _ensdiag.etimes[m] = times;
  s.entry_of.push_back(entry);
  return 0;
}

int missing_member(std::string_view name) {
  int ier = 0;
  er_wmsg_("FL", -1, name, ier);
  return DE_NO_MEMBER;
}

// Forecast hours of a valid time in the cycle at idtm, or DE_NO_FORECAST.
int forecast_of(std::string_view vtime, std::string_view idtm, std::string& ftime, std::string& hours) {
  int ier = 0;
  ctg_vi2f(vtime, idtm, ftime, ier);
  if (ier != 0) return DE_NO_FORECAST;
  // The three characters after 'F' are the hours: "F024" gives "024", while "F24" comes out too
  // short and fails. No 'F' counts as hour 000.
  const std::size_t f = ftime.find('F');
  hours = f == std::string::npos ? "000" : ftime.substr(f + 1, 3);
  if (hours.size() != 3) return DE_NO_FORECAST;
  return 0;
}

void replace_first(std::string& s, std::string_view what, std::string_view with) {
  const std::size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
}

// An alias entry: the members of its newest (or given) cycle.
int alias_members(Scan& s, int entry, std::string_view name) {
  const std::size_t bar = name.find('|');
  const std::string alias(name.substr(0, bar));
  const std::string cycle(bar == std::string_view::npos ? "" : name.substr(bar + 1));
  std::string path, templt;
  int v[12];
  int ier = 0;
  ctb_dtget_(alias, path, templt, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], ier);
  if (ier != 0) return missing_member(name);
  if (templt.size() > kTemplateChars || cycle.size() > kCycleChars) return DE_TOO_LONG;
  const std::string narrowed = cycle.empty() ? templt : dg_cycle_template(templt, cycle);
  std::vector<CflDirent> names;
  int nfile = 0;
  cfl_scnt(path, narrowed, -1, names, nfile, ier);
  if (nfile <= 0 || names.empty()) return missing_member(name);

  std::string init;
  cfl_mdat(names.front().d_name, templt, "YYMMDD/HH00", init, ier);
  if (ier != 0 || init.size() < 11) return missing_member(name);
  // The minutes are forced to 00. An init of "240115/1200" gives the stamp "24011512", and a
  // template with "YYYY" gets the date in eight digits instead, as in "2024011512". The length
  // test above protects these fixed positions.
  init.replace(9, 2, "00");
  const int yymmdd = std::atoi(init.substr(0, 6).c_str());
  std::string stamp = init.substr(0, 6) + init.substr(7, 2);
  if (templt.find("YYYY") != std::string::npos)
    stamp = strformat("%08d", tg_yymd_(yymmdd)) + init.substr(7, 2);

  std::string f1, f2, h1, h2;
  if (const int rc = forecast_of(s.vtime1, init, f1, h1); rc != 0) return rc;
  std::string times = f1;
  if (!s.vtime2.empty()) {
    if (const int rc = forecast_of(s.vtime2, init, f2, h2); rc != 0) return rc;
    times += ":" + f2;
  }
  // With no '*' the template itself is the one member, and no directory scan is needed.
  if (templt.find('*') == std::string::npos) return add_member(s, entry, templt, path, "", times);

  // Date and hours are filled in so that only the '*' is left to vary: "ens_*_YYYYMMDDHHfFFF"
  // becomes "ens_*_2024011512f024".
  std::string pattern = templt;
  // The long form is tested first because "YYMMDDHH" also occurs inside "YYYYMMDDHH" and would
  // leave a stray "YY"; the same goes for "FF" within "FFF".
  if (pattern.find("YYYYMMDDHH") != std::string::npos)
    replace_first(pattern, "YYYYMMDDHH", stamp);
  else
    replace_first(pattern, "YYMMDDHH", stamp.substr(stamp.size() - 8));
  if (pattern.find("FFF") != std::string::npos)
    replace_first(pattern, "FFF", h1);
  else
    replace_first(pattern, "FF", h1.substr(1));
  names.clear();
  cfl_scnt(path, pattern, 1, names, nfile, ier);
  for (const CflDirent& d : names) {
    std::string member = templt;
    // Only the '*' is replaced; the date and hour fields stay in the member's template. The '*' is
    // sure to be found, since templates without one returned earlier.
    member.replace(member.find('*'), 1, de_detail::star_word(d.d_name, pattern));
    if (const int rc = add_member(s, entry, member, path, "", times); rc != 0) return rc;
  }
  // No matching file is not a failure here; set_weights decides whether an entry may have no
  // members.
  return 0;
}

int entry_members(Scan& s, int entry, std::string_view text) {
  if (text.size() > kEntryChars) return DE_TOO_LONG;
  std::string_view name = text;
  float weight = -1.0f;
  if (const std::size_t pct = text.find('%'); pct != std::string_view::npos) {
    if (!read_weight(text.substr(0, pct), weight)) return DE_BAD_WEIGHT;
    name = text.substr(pct + 1);
    // The running total includes the entries read so far, so "60%a,50%b" is refused at the second
    // entry with 110.
    float sum = weight;
    for (const float w : s.weight)
      if (w >= 0.0f) sum += w;
    if (sum > 100.0f) return DE_WEIGHTS_OVER;
  }
  // One weight is pushed per entry, in order, so the entry number also indexes this list.
  s.weight.push_back(weight);
  std::int64_t flen = 0;
  std::string found;
  int ier = 0;
  cfl_inqr(name, "", flen, found, ier);
  // An existing file wins over an alias of the same name and keeps the input time as it was set.
  if (ier == 0) return add_member(s, entry, "", "", found, s.ingdtm);
  return alias_members(s, entry, name);
}

// The valid times the input time text stands for on entry ndx.
int valid_times(Scan& s, int ndx) {
  std::string first, last, t1, t2;
  int ier = 0;
  dgc_qdtm_(ndx, first, last, ier);
  dg_cget("INGDTM", s.ingdtm, ier);
  grc_gtim(s.ingdtm, first, last, t1, t2, ier);
  for (auto [t, v] : {std::pair{&t1, &s.vtime1}, std::pair{&t2, &s.vtime2}}) {
    v->clear();
    if (t->empty()) continue;
    ctg_vald(*t, *v, ier);
    if (ier != 0) return DE_NO_FORECAST;
    *v = v->substr(0, v->find('V'));
  }
  return 0;
}

int set_weights(const Scan& s) {
  const int nmem = static_cast<int>(s.entry_of.size());
  float sum = 0.0f;
  int unweighted = 0;
  for (const float w : s.weight) {
    if (w >= 0.0f)
      sum += w;
    else
      ++unweighted;
  }
  // No weights, or only weights of 0, means equal shares for all members, even if some entry
  // brought none.
  if (std::fabs(sum) < 1e-6f && nmem > 0) {
    for (int m = 0; m < nmem; ++m) _ensdiag.enswts[static_cast<std::size_t>(m)] = 1.0f / static_cast<float>(nmem);
    return 0;
  }
  const float rest = 100.0f - sum;
  if (unweighted == 0 && rest > 0.0f) return DE_WEIGHTS_UNDER;
  std::vector<int> count(s.weight.size(), 0);
  for (const int e : s.entry_of) ++count[static_cast<std::size_t>(e)];
  // The weight is divided among an entry's members below, so an entry with none would divide by 0.
  for (std::size_t e = 0; e < s.weight.size(); ++e)
    if (count[e] == 0) return DE_EMPTY_ENTRY;
  // Entries without a weight split what is left of 100 evenly. For "40%a,b,c" with 2, 3 and 1
  // members, b and c get 30 each, and the member weights are 0.2, 0.1 and 0.3, adding to 1
  // overall.
  for (int m = 0; m < nmem; ++m) {
    const auto e = static_cast<std::size_t>(s.entry_of[static_cast<std::size_t>(m)]);
    const float w = s.weight[e] >= 0.0f ? s.weight[e] : rest / static_cast<float>(unweighted);
    _ensdiag.enswts[static_cast<std::size_t>(m)] = w / static_cast<float>(count[e]) / 100.0f;
  }
  return 0;
}

// The one entry with a specification among the positions listed.
int ensemble_entry(int nina, int& ndx) {
  std::array<int, 3> ifpn{};
  int nfil = 0;
  for (int k = 0; k < nina && k < kDeMaxArgs; ++k) {
    int ier = 0;
    de_pfpn(_ensdiag.allarg[static_cast<std::size_t>(k)].view(), ifpn, nfil, ier);
    if (ier != 0) return ier;
  }
  ndx = 0;
  for (int k = 0; k < nfil; ++k) {
    const int pos = ifpn[static_cast<std::size_t>(k)];
    // Positions that hold an ordinary file are allowed beside the ensemble; a second ensemble is
    // not.
    if (_ensdiag.ensspc[static_cast<std::size_t>(pos - 1)].empty()) continue;
    if (ndx != 0) return DE_TWO_ENSEMBLES;
    ndx = pos;
  }
  return ndx == 0 ? DE_NO_ENSEMBLE : 0;
}

}  // namespace

// Lists the file positions an argument refers to through "+n", an operand without one counting as
// position 1. "(tmpk+2,hght)" adds 2, then 1. A word before '(' is a function name, so the bracket
// discards it. The caller sets nfil before the first call.
void de_pfpn(std::string_view argu, std::array<int, 3>& ifpn, int& nfil, int& iret) {
  iret = 0;
  if (argu.size() > kArgChars) {
    iret = DE_TOO_LONG;
    return;
  }
  std::string text = without_blanks(argu);
  for (char& c : text) c = c == '[' ? '(' : c == ']' ? ')' : c == ';' ? ',' : c;
  bool operand = false;  // characters of an operand since the last bracket or comma
  bool plus = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      operand = plus = false;
    } else if (c == ',' || c == ')') {
      if (operand && !plus) list_position(1, ifpn, nfil);
      operand = plus = false;
    } else if (c == '+') {
      std::size_t j = i + 1;
      while (j < text.size() && std::string_view("%^@,)").find(text[j]) == std::string_view::npos) ++j;
      const std::string digits = text.substr(i + 1, j - i - 1);
      int pos = 0;
      const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pos);
      if (ec == std::errc{} && p == digits.data() + digits.size()) list_position(pos, ifpn, nfil);
      plus = operand = true;
      // Steps back so that the loop's increment lands on the terminator, which may be the comma or
      // bracket that ends the operand.
      i = j - 1;
    } else {
      operand = true;
    }
  }
  if (operand && !plus) list_position(1, ifpn, nfil);
}

void de_scan(int nina, int& iret) {
  iret = ensemble_entry(nina, _ensdiag.ndxens);
  if (iret != 0) return;
  // All rows are cleared, so a shorter ensemble leaves nothing behind from a longer one scanned
  // earlier.
  for (int m = 0; m < kDeMaxMembers; ++m) {
    const auto k = static_cast<std::size_t>(m);
    _ensdiag.etmplt[k] = "";
    _ensdiag.enspth[k] = "";
    _ensdiag.ensfnm[k] = "";
    _ensdiag.etimes[k] = "";
  }
  _ensdiag.nummbr = 0;
  Scan s;
  if ((iret = valid_times(s, _ensdiag.ndxens)) != 0) return;
  const std::string spec = without_blanks(_ensdiag.ensspc[static_cast<std::size_t>(_ensdiag.ndxens - 1)].view());
  if (spec.size() > kScanChars) {
    iret = DE_TOO_LONG;
    return;
  }
  std::size_t from = 0;
  // The test is <= so that a trailing comma yields one last empty entry. For "a,b" from runs 0, 2,
  // 4 and stops past the length of 3.
  for (int e = 0; e < kDeMaxEntries && from <= spec.size(); ++e) {
    const std::size_t comma = std::min(spec.find(',', from), spec.size());
    iret = entry_members(s, e, std::string_view(spec).substr(from, comma - from));
    _ensdiag.nummbr = static_cast<int>(s.entry_of.size());
    if (iret != 0) return;
    from = comma + 1;
  }
  int ier = 0;
  er_wmsg_("DE", DE_MEMBERS_NOTICE, strformat("%d", _ensdiag.nummbr), ier);
  if ((iret = set_weights(s)) != 0) return;
  de_save(_ensdiag.ndxens, iret);
}

// Must run before the first de_mset, which overwrites the very settings copied here; a later call
// would save a member's settings instead.
void de_save(int indx, int& iret) {
  std::string t, p, f, g1, g2, ingdtm;
  int mbr = 0;
  dg_gnfl(indx, t, p, f, g1, g2, mbr, iret);
  dg_cget("INGDTM", ingdtm, iret);
  _ensdiag.tmplsv = t;
  _ensdiag.gpthsv = p;
  _ensdiag.flnmsv = f;
  _ensdiag.gdtmsv1 = g1;
  _ensdiag.gdtmsv2 = g2;
  _ensdiag.igtmsv = ingdtm;
  iret = 0;
}

// imem counts from 0, while the member number handed on counts from 1, as de_rset uses 0 for no
// member. An index out of range changes nothing and still reports 0.
void de_mset(int imem, int& iret) {
  iret = 0;
  if (imem < 0 || imem >= kDeMaxMembers) return;
  const auto m = static_cast<std::size_t>(imem);
  dg_snfl(_ensdiag.ndxens, _ensdiag.etmplt[m].view(), _ensdiag.enspth[m].view(), _ensdiag.ensfnm[m].view(), "",
          "", imem + 1, iret);
  dg_cset("INGDTM", _ensdiag.etimes[m].view(), iret);
}

void de_rset(int& iret) {
  dg_snfl(_ensdiag.ndxens, _ensdiag.tmplsv.view(), _ensdiag.gpthsv.view(), _ensdiag.flnmsv.view(),
          _ensdiag.gdtmsv1.view(), _ensdiag.gdtmsv2.view(), 0, iret);
  dg_cset("INGDTM", _ensdiag.igtmsv.view(), iret);
}

}  // namespace broma
