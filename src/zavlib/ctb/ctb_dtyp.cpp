/*
 * Loads the data type table into memory and answers lookups by alias. A lookup starts the read
 * while DtReadin is 0, and each line passes through decode, which hands the category, subcategory
 * and binning words to the converters at the end. A line without a usable time-match mode takes it
 * from the preferences at that moment, so those must be loaded before the table for the preference
 * to count. Entries stay in file order and the first one with a matching alias wins.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zavlib/cfl/cfl.h"
#include "zavlib/cfl/cfl_detail.h"
#include "zavlib/cst/cst.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/ctb/ctb_detail.h"

namespace broma {

DataTypeTable DtTable;
int DtReadin = 0;

namespace {

constexpr int kLineBuf = 165;  // a data line is shorter than 164 characters

// Columns of a line: alias, path, template, category, subcategory, frames,
// range, interval, binning, time-match mode. 0 marks a number column.
constexpr std::size_t kLimit[10] = {12, 25, 48, 8, 8, 0, 0, 0, 21, 0};

// Accepts a word only if all of it is a number that fits an int. The plus is stepped over because
// std::from_chars does not take one. For "12a" the result is false although v has become 12, so v
// counts only on true.
bool whole_int(std::string_view w, int& v) {
  const char* b = w.data();
  const char* e = b + w.size();
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e;
}

// Decodes one line; false when a word is longer than its column allows (the
// line is left out rather than naming a cut directory or template).
bool decode(std::string_view line, dtinfo& e) {
  const std::vector<std::string_view> w = ctb_detail::words(line);
  int nums[10] = {};
  std::size_t ncol = 0;
  // ncol ends as the number of leading columns that were read, and each field below is set only if
  // its column lies within that count. If the sixth word is no number, ncol is 5 and the line
  // keeps its names and categories but none of its numbers.
  for (; ncol < 10 && ncol < w.size(); ++ncol) {
    if (kLimit[ncol] != 0) {
      if (w[ncol].size() > kLimit[ncol]) return false;
    } else if (!whole_int(w[ncol], nums[ncol])) {
      break;  // the columns read end at a word that is no number
    }
  }
  int ier = 0;
  if (ncol > 0) e.alias = w[0];
  if (ncol > 1) e.path = w[1];
  if (ncol > 2) e.template_ = w[2];
  if (ncol > 3) ctb_dcatstoi(w[3], e.catgry, ier);
  if (ncol > 4) ctb_dscatstoi(w[4], e.subcat, ier);
  if (ncol > 5) e.nframe = nums[5];
  if (ncol > 6) e.range = nums[6];
  if (ncol > 7) e.intrvl = nums[7];
  // Binning is the ninth column, so it is reached only when the three number columns before it
  // were read.
  if (ncol >= 9)
    ctb_dhrsstoi(w[8], e.ionoff, e.hrsbfr, e.mnsbfr, e.hraftr, e.mnaftr, e.mstrct, ier);
  // A mode from 1 to 4 in the line wins, then TIME_MATCH from the preferences if it is in that
  // range, then 4.
  if (ncol == 10 && nums[9] >= 1 && nums[9] <= 4) {
    e.domtmmtch = nums[9];
  } else {
    e.domtmmtch = 4;
    std::string val;
    ctb_pfstr_("TIME_MATCH", val, ier);
    int mode = 0;
    if (ier == 0 && val.size() <= 4 && whole_int(val, mode) && mode >= 1 && mode <= 4)
      e.domtmmtch = mode;
  }
  return true;
}

}  // namespace

void ctb_dtrd_(int& iret) {
  iret = 0;
  if (DtReadin == 1) return;
  DtTable = DataTypeTable{};  // a new read replaces what a failed one left
  const cfl_detail::CountedTable table = cfl_detail::open_counted("datatype.tbl", "config");
  if (!table.opened) {
    iret = CTB_NOT_FOUND;
    return;
  }
  if (table.lines <= 0) {
    iret = CTB_NO_ENTRIES;
    return;
  }
  if (!cfl_detail::reserve_records(DtTable.info, table.lines)) {
    iret = CTB_NOT_FOUND;
    return;
  }
  std::string line;
  int ier = 0;
  for (int i = 0; i < table.lines && !std::feof(table.fp.get()); ++i) {
    cfl_trln(table.fp.get(), kLineBuf, line, ier);
    if (ier != 0) {
      iret = ier;
      return;
    }
    // A fresh entry for each line keeps values of the previous line out of columns that a short
    // line lacks.
    dtinfo e;
    if (!decode(line, e)) continue;
    DtTable.info.push_back(e);
    DtTable.numtmpl = static_cast<int>(DtTable.info.size());
  }
  // Set only after the loop has ended without an error. After an early return it stays 0, so the
  // next lookup clears the table and reads it again.
  DtReadin = 1;
}

void ctb_dtget_(std::string_view alias_i, std::string& path, std::string& template_, int& catgry,
                int& subcat, int& nframe, int& range, int& intrvl, int& ionoff, int& hrsbfr,
                int& mnsbfr, int& hraftr, int& mnaftr, int& mstrct, int& dtmmtch, int& iret) {
  iret = 0;
  // A failed read does not end the lookup: entries read before the failure are still searched, and
  // only a miss replaces the status of the read.
  if (DtReadin == 0) ctb_dtrd_(iret);
  int ier = 0;
  std::string alias;
  cst_lcuc(alias_i, alias, ier);
  std::string subname;
  bool hassub = false;
  // "ABC:Xy" is split into alias "ABC" and subname "XY", which is lower-cased below, so a template
  // "*.dat" becomes "xy.dat". With "ABC:" the star is removed, while plain "ABC" leaves it in the
  // template.
  if (const std::size_t c = alias.find(':'); c != std::string::npos) {
    subname = alias.substr(c + 1);
    alias.resize(c);
    hassub = true;
  }
  // The smaller of the two counts bounds the search, so a numtmpl that disagrees with the vector
  // cannot lead past its end.
  const std::size_t n =
      std::min(DtTable.info.size(), static_cast<std::size_t>(std::max(DtTable.numtmpl, 0)));
  for (std::size_t i = 0; i < n; ++i) {
    const dtinfo& e = DtTable.info[i];
    if (e.alias.view() != alias) continue;
    path = e.path.str();
    if (hassub) {
      cst_uclc(subname, subname, ier);
      cst_rpst(e.template_.view(), "*", subname, template_, ier);
    } else {
      template_ = e.template_.str();
    }
    catgry = e.catgry;
    subcat = e.subcat;
    nframe = e.nframe;
    range = e.range;
    intrvl = e.intrvl;
    ionoff = e.ionoff;
    hrsbfr = e.hrsbfr;
    mnsbfr = e.mnsbfr;
    hraftr = e.hraftr;
    mnaftr = e.mnaftr;
    mstrct = e.mstrct;
    dtmmtch = e.domtmmtch;
    return;
  }
  iret = CTB_NOT_FOUND;
}

void ctb_dcatstoi(std::string_view catgry, int& catnum, int& iret) {
  // The position in this list plus one is the category number, so the order must not change:
  // "CAT_SFC" gives 2. The comparison is case-sensitive.
  static constexpr std::string_view kNames[] = {"CAT_IMG", "CAT_SFC", "CAT_SFF",
                                                "CAT_SND", "CAT_SNF", "CAT_GRD",
                                                "CAT_VGF", "CAT_MSC", "CAT_ENS"};
  iret = 0;
  catnum = 0;
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (catgry == kNames[i]) catnum = static_cast<int>(i) + 1;
}

void ctb_dscatstoi(std::string_view scatgry, int& scatnum, int& iret) {
  static constexpr std::string_view kNames[] = {"SCAT_SFC", "SCAT_SHP", "SCAT_SFF", "SCAT_FFG",
                                                "SCAT_SND", "SCAT_SNF", "SCAT_FCT", "SCAT_ANL"};
  iret = 0;
  scatnum = 0;
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (scatgry == kNames[i]) scatnum = static_cast<int>(i) + 1;
}

// "ON/2:00/0:30/ON" splits into the switch "ON" and the tokens "2:00", "0:30" and "ON", giving 1,
// 2, 0, 0, 30, 1. An empty text or "NONE" leaves all six at 0.
void ctb_dhrsstoi(std::string_view binhrs, int& ionoff, int& hrsbfr, int& mnsbfr, int& hraftr,
                  int& mnaftr, int& mstrct, int& iret) {
  iret = 0;
  ionoff = hrsbfr = mnsbfr = hraftr = mnaftr = mstrct = 0;
  if (binhrs.empty() || binhrs == "NONE") return;
  int ier = 0;
  int type = 0;
  std::string_view onoff = "OFF";
  std::string_view rest = binhrs;
  cst_alnm(binhrs[0], type, ier);
  // Only a text that starts with a letter has a leading switch. Otherwise the whole text is times
  // and the switch stays "OFF".
  if (type == 1) {
    const std::size_t s = binhrs.find('/');
    onoff = binhrs.substr(0, s);
    rest = s == std::string_view::npos ? std::string_view() : binhrs.substr(s);
  }
  // Tokens between "/" (empty ones do not count).
  std::vector<std::string_view> tok;
  for (std::size_t b = 0; b < rest.size();) {
    const std::size_t e = std::min(rest.find('/', b), rest.size());
    if (e > b) tok.push_back(rest.substr(b, e - b));
    b = e + 1;
  }
  int before[2] = {0, 0};
  int after[2] = {0, 0};
  int num = 0;
  if (!tok.empty()) cst_ilst(tok[0], ':', 0, 2, before, num, ier);
  if (tok.size() > 1) cst_ilst(tok[1], ':', 0, 2, after, num, ier);
  std::string_view recent = "OFF";
  if (tok.size() > 2) {
    // Reading the first character is valid because empty tokens were not stored.
    cst_alnm(tok[2][0], type, ier);
    if (type == 1) recent = tok[2];
  }
  std::string up;
  cst_lcuc(onoff, up, ier);
  ionoff = up == "ON" ? 1 : 0;
  // Hours before lose their sign, so -2 counts as 2. INT_MIN is handled apart because std::abs
  // cannot represent its result. Negative hours after become 0, and minutes are held to 0 to 59,
  // so 75 becomes 59.
  hrsbfr = before[0] == INT_MIN ? INT_MAX : std::abs(before[0]);
  mnsbfr = std::clamp(before[1], 0, 59);
  hraftr = std::max(after[0], 0);
  mnaftr = std::clamp(after[1], 0, 59);
  cst_lcuc(recent, up, ier);
  mstrct = up == "ON" ? 1 : 0;
}

}  // namespace broma
