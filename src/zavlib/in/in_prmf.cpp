// Packing input: a packing file, or a ";"-list of names with optional
// minimum, maximum and resolution.
#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/user_input.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr std::size_t kNameLen = 4;

void message(std::string_view group, int num, std::string_view detail) {
  int ier = 0;
  er_wmsg_(group, num, detail.empty() ? std::string_view(" ") : detail, ier);
}

// The list's entries, blanks removed and upper-cased; a ";" at the very
// end starts none. The text is taken whole: no entry is cut.
std::vector<std::string> entries(std::string_view text) {
  std::string w;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\0') continue;
    w += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::vector<std::string> out;
  std::size_t b = 0;
  while (b < w.size()) {
    std::size_t e = w.find(';', b);
    if (e == std::string::npos) e = w.size();
    out.push_back(w.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

bool plain_name(std::string_view e) { return e.size() == kNameLen && e.find('/') == std::string_view::npos; }
bool packed_entry(std::string_view e) { return e.find('/') == kNameLen; }

// min-max-res after the "/": from its second character on a "-" separates
// and the character after it is not looked at (so it may be a minus).
// false for more than two separators or a number that does not read.
bool packing_numbers(std::string_view text, float (&v)[3]) {
  std::string t(text);
  int seps = 0;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] != '-') continue;
    t[i] = ' ';
    ++seps;
    ++i;
  }
  if (seps > 2) return false;
  std::fill_n(v, 3, RMISSD);
  std::size_t b = 0;
  for (int k = 0; k < 3 && b < t.size(); ++k) {
    std::size_t e = t.find(' ', b);
    if (e == std::string::npos) e = t.size();
    if (e > b) {
      int ier = 0;
      st_crnm_(std::string_view(t).substr(b, e - b), v[k], ier);
      if (ier != 0) return false;
    }
    b = e + 1;
  }
  return true;
}

// A packing file found by the table search: dp_file_ fills everything.
void from_file(std::string_view prmfil, int& nparm, std::span<std::string> parms, std::span<int> iscale,
               std::span<int> iofset, std::span<int> ibits, bool& pkflg, int& iret) {
  dp_file_(prmfil, nparm, parms, iscale, iofset, ibits, pkflg, iret);
  if (iret == 0) return;
  message("DP", iret, " ");
  iret = IN_BAD_PACKING;
  message("IN", IN_BAD_PACKING, fsig(prmfil));
}

}  // namespace

void in_prmf_(std::string_view prmfil, int& nparm, std::span<std::string> parms, std::span<int> iscale,
              std::span<int> iofset, std::span<int> ibits, bool& pkflg, int& iret) {
  iret = 0;
  nparm = 0;
  pkflg = false;
  if (fsig(prmfil).empty()) {
    iret = IN_BAD_PACKING;
    message("IN", IN_BAD_PACKING, " ");
    return;
  }
  bool exist = false;
  std::string found(4096, ' ');
  int ier = 0;
  fl_tinq_(fsig(prmfil), "pack", exist, found, ier);
  if (exist) {
    from_file(fsig(prmfil), nparm, parms, iscale, iofset, ibits, pkflg, iret);
    return;
  }

  const std::vector<std::string> list = entries(prmfil);
  const std::size_t room = std::min({static_cast<std::size_t>(kDpMaxParms), parms.size(), iscale.size(),
                                     iofset.size(), ibits.size()});
  if (list.size() > room) {
    iret = IN_BAD_PACKING;
    message("IN", IN_BAD_PACKING, fsig(prmfil));
    return;
  }
  nparm = static_cast<int>(list.size());
  std::size_t npacked = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view e = list[i];
    if (!plain_name(e) && !packed_entry(e)) {
      nparm = 0;
      iret = IN_BAD_ENTRY;
      message("IN", IN_BAD_ENTRY, e);
      return;
    }
    fassign(parms[i], e.substr(0, kNameLen));
    if (plain_name(e)) continue;
    pkflg = true;
    ++npacked;
    if (e.size() > kNameLen + 1 && e.back() == '/') e.remove_suffix(1);
    float v[3];
    if (!packing_numbers(e.substr(kNameLen + 1), v)) {
      iret = IN_BAD_PACKING;
      message("IN", IN_BAD_PACKING, e);
      return;
    }
    dp_term_(v[0], v[1], v[2], iscale[i], iofset[i], ibits[i], ier);
    if (ier != 0) {
      iret = IN_BAD_PACKING;
      message("IN", IN_BAD_PACKING, e);
      return;
    }
  }
  if (pkflg && npacked != list.size()) {
    iret = IN_MIXED_PACKING;
    message("IN", IN_MIXED_PACKING, fsig(prmfil));
  }
}

}  // namespace broma
