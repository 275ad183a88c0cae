// The expression parser, the error texts and the call defaults.
#include <string>
#include <utility>
#include <vector>

#include "common/strformat.h"
#include "diaglib/dg/dg.h"
#include "diaglib/grc/grc.h"
#include "zavlib/cst/cst.h"
#include "zavlib/lv/lv.h"

namespace broma {
namespace {

constexpr std::size_t kTokenChars = 36;
constexpr std::size_t kNameChars = 12;
constexpr std::size_t kFunctionChars = 15;  // behind the "*" of a 16-character entry
constexpr std::size_t kLevelChars = 24;
constexpr std::size_t kCoordChars = 4;
constexpr std::size_t kTimeChars = 48;

bool is_delimiter(char c) {
  return c == '(' || c == ')' || c == ',' || c == '%' || c == '^' || c == '@' || c == '+';
}
bool is_modifier(char c) { return c == '%' || c == '^' || c == '@' || c == '+'; }

// The argument count of every "(" of expr as cst_narg counts it (the
// separators at its own depth plus one; 0 without a matching ")"), found in
// one pass rather than one scan per call.
std::vector<int> argument_counts(std::string_view expr) {
  // For "ADD(TMPC,MUL(A,B))" the brackets at 3 and 12 both get 2: each comma counts for the
  // innermost open bracket, and the ")" at 16 closes the one at 12 before the ")" at 17 closes the
  // one at 3.
  std::vector<int> counts(expr.size(), 0);
  std::vector<std::pair<std::size_t, int>> open;
  for (std::size_t i = 0; i < expr.size(); ++i) {
    const char c = expr[i];
    if (c == '(') {
      open.emplace_back(i, 0);
    } else if (c == ',' && !open.empty()) {
      ++open.back().second;
    } else if (c == ')' && !open.empty()) {
      counts[open.back().first] = open.back().second + 1;
      open.pop_back();
    }
  }
  return counts;
}

// The parse of one expression: the token being read and the modifier that
// waits for its text.
struct Parse {
  std::string_view expr;
  std::vector<int> nargs;
  std::string text;
  char pending = 0;
  int iret = 0;

  // ltabl is the index of the last entry, -1 for an empty table, so it is raised before use and
  // may not pass kDgTableSize - 1. The modifier fields get defaults here because modifier()
  // overwrites only those the expression gives; ctabl is left to the caller.
  bool new_entry() {
    if (_dgtabl.ltabl >= kDgTableSize - 1) {
      dg_set_errst(text);
      iret = DG_TOO_LONG;
      return false;
    }
    ++_dgtabl.ltabl;
    const int k = _dgtabl.ltabl;
    _dgtabl.nfargs[k] = 0;
    _dgtabl.clevel[k] = "";
    _dgtabl.cvcord[k] = "";
    _dgtabl.cgdttm[k] = _dginpt.ingdtm.view();
    _dgtabl.icflnm[k] = 1;
    return true;
  }

  // open is the position of the "(" in the expression, the index argument_counts used. The count
  // is stored after new_entry, which sets it to 0.
  void function(std::size_t open) {
    if (!dg_fits(text, kFunctionChars, iret) || !new_entry()) return;
    const int k = _dgtabl.ltabl;
    _dgtabl.ctabl[k] = "*" + text;
    _dgtabl.nfargs[k] = nargs[open];
    pending = 0;
  }

  void modifier() {
    const int k = _dgtabl.ltabl;
    switch (pending) {
      case '^':
        if (dg_fits(text, kTimeChars, iret)) _dgtabl.cgdttm[k] = text;
        break;
      case '@':
        if (dg_fits(text, kLevelChars, iret)) _dgtabl.clevel[k] = text;
        break;
      case '%':
        if (dg_fits(text, kCoordChars, iret)) _dgtabl.cvcord[k] = text;
        break;
      // Only "+" arrives here. Text that is no number, or one outside 1..kDgMaxFiles, leaves the
      // entry's file number as it was.
      default: {
        int entry = 0, ier = 0;
        cst_numb(text, entry, ier);
        if (ier == 0 && entry >= 1 && entry <= kDgMaxFiles) _dgtabl.icflnm[k] = entry;
      }
    }
    pending = 0;
  }

  void operand() {
    if (!dg_fits(text, kNameChars, iret) || !new_entry()) return;
    _dgtabl.ctabl[_dgtabl.ltabl] = text;
  }

  // Completes the current text at delimiter c (0 at the end).
  void complete(char c, std::size_t pos) {
    // Delimiters can follow each other, as in "),", and then there is no text to complete.
    if (text.empty()) return;
    if (!dg_fits(text, kTokenChars, iret)) return;
    if (c == '(')
      function(pos);
    else if (pending != 0 && _dgtabl.ltabl >= 0)
      modifier();
    else
      operand();
    text.clear();
    // In "TMPC@500%PRES" the "@" stores TMPC and waits, the "%" stores 500 as its level and waits
    // in turn, and the end stores PRES as its coordinate.
    if (is_modifier(c)) pending = c;
  }
};

// Characters are exchanged one for one, so "ADD[TMPC;DWPC]" becomes "ADD(TMPC,DWPC)" at the same
// length.
std::string bracketed(std::string_view func) {
  std::string s(func);
  for (char& c : s) c = c == '[' ? '(' : c == ']' ? ')' : c == ';' ? ',' : c;
  return s;
}

}  // namespace

// Fills _dgtabl in reading order, each function ahead of its arguments. Blanks are dropped even
// inside a token.
void dg_pfun(std::string_view func, int& iret) {
  iret = 0;
  _dgtabl.ltabl = -1;
  int len = 0, ier = 0;
  cst_lstr(func, len, ier);
  const std::string expr = bracketed(func.substr(0, static_cast<std::size_t>(len)));
  Parse p{expr, argument_counts(expr), {}, 0, 0};
  for (std::size_t i = 0; i < expr.size() && p.iret == 0; ++i) {
    const char c = expr[i];
    if (c == ' ') continue;
    if (is_delimiter(c))
      p.complete(c, i);
    else
      p.text += c;
  }
  // The last token has no delimiter behind it to complete it.
  if (p.iret == 0) p.complete(0, expr.size());
  iret = p.iret;
  // A failed parse leaves an empty table rather than the entries made so far.
  if (iret != 0) _dgtabl.ltabl = -1;
  dg_sare(ier);
}

void dg_sare(int& iret) { iret = 0; }

// Level and coordinate are left out when -1, and a second time or level appears only behind a
// first: levels 1000 and 500 give " @1000:500", 500 and -1 give " @500".
void dg_merr(std::string_view name, std::string_view time1, std::string_view time2, int level1, int level2,
             int ivcord, std::string& errst, int& iret) {
  iret = 0;
  errst = name;
  if (!time1.empty()) {
    errst += " ^";
    errst += time1;
    if (!time2.empty()) {
      errst += ":";
      errst += time2;
    }
  }
  if (level1 != -1) {
    errst += strformat(" @%d", level1);
    if (level2 != -1) errst += strformat(":%d", level2);
  }
  if (ivcord != -1) {
    std::string vname;
    int ier = 0;
    clv_ccrd(ivcord, vname, ier);
    errst += " %" + vname;
  }
  if (errst.size() > kDgErrLen) errst.resize(kDgErrLen);
}

void dg_stlv(std::string_view gdattm, std::string_view glevel, std::string_view gvcord, std::string_view caller,
             std::string_view gfunc, int& iret) {
  (void)caller;
  (void)gfunc;
  iret = 0;
  // All three lengths are tested before anything is stored, so a refusal keeps the previous
  // defaults.
  if (!dg_fits(gdattm, 40, iret) || !dg_fits(glevel, 128, iret) || !dg_fits(gvcord, 4, iret)) return;
  // new_entry copies this time into each table entry, so it has to be set before dg_pfun parses.
  _dginpt.ingdtm = gdattm;
  _dginpt.inglev = glevel;
  _dginpt.invcrd = gvcord;
  int ier = 0;
  grc_levl(glevel, _dginpt.ldlevl1, _dginpt.ldlevl2, ier);
  // A level that cannot be read becomes -1 and does not fail the call.
  if (ier != 0) _dginpt.ldlevl1 = -1;
  std::string vparm;
  clv_cord(gvcord, vparm, _dginpt.lvcord, ier);
  if (ier != 0) _dginpt.lvcord = -1;
}

}  // namespace broma
