// The LYR_ pre-pass and the generated result names.
#include <algorithm>

#include "common/chars.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dgcmn.h"
#include "diaglib/dl/dl.h"
#include "diaglib/dl/dl_detail.h"
#include "diaglib/grc/grc.h"
#include "zavlib/er/er.h"

namespace broma {

namespace {

using LayerFn = void (*)(std::string_view, std::string_view, std::string&, int&);

struct LayerEntry {
  std::string_view name;
  LayerFn fn;
};

// Names are matched exactly and in upper case, which works because dl_driv upper-cases the text
// before it looks for calls.
constexpr std::array<LayerEntry, 3> kLayerFns = {{
    {"SWTM", dl_swtm},
    {"MXMN", dl_mxmn},
    {"FVONISFC", dl_fvonisfc},
}};

// One call of the working copy: where it starts, its name, its argument
// and the first character after its closing bracket.
struct Call {
  std::size_t start = 0, after = 0;
  std::string name, args;
};

// The 4 skips "LYR_". In "LYR_SWTM(ADD(TMPC,1))" from 0, open is 8 and the name has 8 - 0 - 4 = 4
// characters; the depth goes 1, 2, 1, 0, so close is 20, the argument is "ADD(TMPC,1)" and after
// is 21.
int find_call(const std::string& work, std::size_t start, Call& call) {
  call.start = start;
  std::size_t open = work.find('(', start + 4);
  if (open == std::string::npos) return DL_UNCLOSED;
  int depth = 0;
  std::size_t close = std::string::npos;
  for (std::size_t i = open; i < work.size(); ++i) {
    if (work[i] == '(') ++depth;
    if (work[i] == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close == std::string::npos) return DL_UNCLOSED;
  call.name = work.substr(start + 4, open - start - 4);
  call.args = work.substr(open + 1, close - open - 1);
  call.after = close + 1;
  if (call.name.size() > kDlMaxName || call.args.size() > kDlMaxText) return DL_TOO_LONG;
  return 0;
}

// Evaluates one call and splices its result into the working copy.
int run_call(std::string& work, const Call& call, std::string_view glvl) {
  auto it = std::find_if(kLayerFns.begin(), kLayerFns.end(), [&](const LayerEntry& e) { return e.name == call.name; });
  int ier = 0;
  if (it == kLayerFns.end()) {
    er_wmsg_("DL", DL_UNKNOWN, call.name, ier);
    return DL_UNKNOWN;
  }
  dg_set_errst("");
  std::string result;
  int iret = 0;
  it->fn(call.args, glvl, result, iret);
  if (iret != 0) {
    std::string errst = " in " + call.name;
    dg_cset("ERRST", errst, ier);
    er_wmsg_("DL", iret, errst, ier);
    return iret;
  }
  std::erase(result, ' ');
  std::string spliced = work.substr(0, call.start) + result + work.substr(call.after);
  // Checked before work is assigned, so a result that is too long leaves the working copy as it
  // was.
  if (result.size() > kDlMaxText || spliced.size() > kDlMaxText) {
    er_wmsg_("DL", DL_TOO_LONG, spliced, ier);
    return DL_TOO_LONG;
  }
  work = std::move(spliced);
  return 0;
}

}  // namespace

// Each call is replaced by the operand text of its stored result, and the search restarts at the
// front because the splice moves what follows. The loop runs until no "LYR_" is left, so a result
// must not contain it. The upper-casing reaches the caller even when there is no call.
void dl_driv(std::string& lfunc, int& iret) {
  iret = 0;
  lfunc = to_upper(lfunc);
  if (lfunc.find("LYR_") == std::string::npos) return;
  std::string work = lfunc.substr(0, lfunc.find_last_not_of(" \t\n\r") + 1);
  int ier = 0;
  if (work.size() > kDlMaxText) {
    iret = DL_TOO_LONG;
    er_wmsg_("DL", iret, "LYR_", ier);
    return;
  }
  // The request's level pair comes back on every path, a nested call's too.
  struct LevelPair {
    int lev1 = 0, lev2 = 0;
    LevelPair() {
      int e = 0;
      dg_iget("LDLEVL1", 1, lev1, e);
      dg_iget("LDLEVL2", 1, lev2, e);
    }
    // Run by each return and by the normal end, so the layer functions may change the level pair
    // while they evaluate.
    ~LevelPair() {
      int e = 0;
      dg_iset("LDLEVL1", 1, lev1, e);
      dg_iset("LDLEVL2", 1, lev2, e);
    }
  } const levels;
  std::string glvl;
  dg_cget("INGLEV", glvl, ier);
  for (std::size_t at = work.find("LYR_"); at != std::string::npos; at = work.find("LYR_")) {
    Call call;
    iret = find_call(work, at, call);
    if (iret == 0 && call.args.find("LYR_") != std::string::npos) {
      iret = DL_NESTED;
      er_wmsg_("DL", iret, " ", ier);
      // Returning here leaves lfunc as the upper-cased input; the other failures break out and
      // hand back the text with the calls already replaced.
      return;
    }
    if (iret != 0) {
      er_wmsg_("DL", iret, "LYR_", ier);
      break;
    }
    iret = run_call(work, call, glvl);
    if (iret != 0) break;
  }
  lfunc = work;
}

void dg_udig(std::string_view ftype, int ignu, int ignv, int& idnum, std::string& stprm, int& iret) {
  iret = 0;
  // Slot names hold 13 characters: a vector's n has at most 7 digits.
  const int top = ignv == 0 ? 99999999 : 9999999;
  // The counter starts again at 1 after the limit. The limits fill the 13 characters: 4 of prefix,
  // the underscore and 8 digits for a scalar; a vector gives up one digit for its leading U or V.
  idnum = (idnum >= top || idnum < 0) ? 1 : idnum + 1;
  std::string prefix(ftype.substr(0, std::min<std::size_t>(4, ftype.size())));
  std::string n = std::to_string(idnum);
  std::string first, last, t1, t2;
  int ier = 0;
  dg_cget("TFIRST_1", first, ier);
  dg_cget("TLAST_1", last, ier);
  std::string ingdtm;
  dg_cget("INGDTM", ingdtm, ier);
  int gret = 0;
  grc_gtim(ingdtm, first, last, t1, t2, gret);
  auto name_slot = [&](int num, std::string_view lead) {
    // The slot is named even when the time did not resolve; that status is reported only
    // afterwards. Level 0 and coordinate 0 are what "@0%NONE" in the operand text asks for.
    dg_upsg(t1, t2, 0, -1, 0, 1, std::string(lead) + prefix + "_" + n, num, ier);
    _dggrid.iensmb[static_cast<std::size_t>(num - 1)] = 0;
  };
  if (ignv == 0) {
    name_slot(ignu, "");
  } else {
    name_slot(ignu, "U");
    name_slot(ignv, "V");
  }
  if (gret != 0) iret = DL_BAD_TIME;
  // A vector's text leaves out the U and V: with prefix SWTM and number 3 the slots are USWTM_3
  // and VSWTM_3, the text "SWTM_3@0%NONE".
  stprm = prefix + "_" + n + "@0%NONE";
}

void dg_qlyr(std::string_view gfunc, int& lflag, int& iret) {
  lflag = 0;
  iret = 0;
  std::string text = to_upper(gfunc);
  // Without blanks "LAV (" is found as "LAV(" too.
  std::erase(text, ' ');
  if (text.empty()) {
    iret = DL_MIXED;
    return;
  }
  static constexpr std::array<std::string_view, 15> kLayerWords = {
      "LAV(", "LDF(", "MASS", "MDIV", "MSDV", "PVOR", "RICH", "STAB",
      "LTRN", "VLAV", "VLDF", "QVCL", "WSHR", "BVSQ", "THRM"};
  // A plain substring search: a word counts wherever it stands, also inside a longer name.
  for (auto w : kLayerWords)
    if (text.find(w) != std::string::npos) lflag = 1;
}

}  // namespace broma
