/*
 * Replaces the ensemble calls in a diagnostic expression by the names of their stored results. The
 * driver works on an upper-cased copy and handles the leftmost call on each pass: cut out name and
 * argument, look the name up in a table, run the function, splice its operand text back in. Most
 * failures leave the caller's text untouched, while an unknown function name hands back the partly
 * rewritten copy along with its error code.
 */
#include <cctype>

#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_named.h"
#include "zavlib/cst/cst.h"
#include "zavlib/er/er.h"

namespace broma {

std::function<bool(std::string_view name, std::string_view uarg, std::string& stprm, int& iret)>
    de_function_hook;

namespace {

constexpr std::size_t kTextChars = 129;
constexpr std::size_t kNameChars = 16;

// The functions after "ENS_".
struct EnsEntry {
  std::string_view name;
  DeFunction entry;
};
constexpr EnsEntry kEnsFunctions[] = {
    {"SAVG", de_savg},  {"PROB", de_savg},   {"SSUM", de_ssum}, {"VAVG", de_vavg}, {"SSPRD", de_ssprd},
    {"VSPRD", de_vsprd}, {"SMAX", de_smax},   {"SMIN", de_smin}, {"SRNG", de_srng}, {"PRCNTL", de_prcntl},
    {"MODE", de_mode},  {"CPRB", de_cprb},   {"CVAL", de_cval}, {"SWSPRD", de_swsprd}, {"VWSPRD", de_vwsprd},
};

bool any_ensemble() {
  for (const auto& spec : _ensdiag.ensspc)
    if (!spec.empty()) return true;
  return false;
}

void message(int code, std::string_view text) {
  int ier = 0;
  er_wmsg_("DE", code, text, ier);
}

// Calls one function by name; DE_UNKNOWN_FUNC outside the table.
int call(std::string_view name, std::string_view uarg, std::string& stprm) {
  // Names must match exactly, so a blank between the name and its bracket makes the function
  // unknown. The hook is asked only about names found in the table.
  for (const EnsEntry& e : kEnsFunctions) {
    if (e.name != name) continue;
    int iret = 0;
    dg_set_errst("");
    if (de_function_hook && de_function_hook(name, uarg, stprm, iret)) return iret;
    e.entry(uarg, stprm, iret);
    return iret;
  }
  dg_set_errst(name);
  message(DE_UNKNOWN_FUNC, name);
  return DE_UNKNOWN_FUNC;
}

// The failing function's code with " in " and its name added to errst.
void report(std::string_view name, int code) {
  std::string errst;
  int ier = 0;
  dg_cget("ERRST", errst, ier);
  // With errst "X" and function SMAX the text becomes "X in SMAX"; a text that is already just the
  // name is not extended.
  if (errst != name) {
    errst += " in ";
    errst += name;
    dg_set_errst(errst);
    dg_cget("ERRST", errst, ier);
  }
  message(code, errst);
}

// One call at ens (the position of "ENS_") rewritten in text.
int one_call(std::string& text, std::size_t ens) {
  const std::size_t open = text.find('(', ens);
  if (open == std::string::npos) return DE_NO_BRACKET;
  int close = 0, ier = 0;
  cst_opcl(text, static_cast<int>(open), close, ier);
  if (ier != 0 || close <= static_cast<int>(open) || static_cast<std::size_t>(close) >= text.size() ||
      text[static_cast<std::size_t>(close)] != ')')
    return DE_NO_BRACKET;
  // In "ENS_SAVG(TMPC)" ens is 0, open 8 and close 13, which gives the name "SAVG" and the
  // argument "TMPC".
  const std::string name = text.substr(ens + 4, open - ens - 4);
  const std::string uarg = text.substr(open + 1, static_cast<std::size_t>(close) - open - 1);
  if (name.size() > kNameChars || uarg.size() > kTextChars) return DE_TOO_LONG;
  if (uarg.find("ENS_") != std::string::npos) {
    message(DE_NESTED, " ");
    return DE_NESTED;
  }
  std::string stprm;
  const int rc = call(name, uarg, stprm);
  // call has already issued the message for an unknown name, so report is skipped.
  if (rc == DE_UNKNOWN_FUNC) return rc;
  if (rc != 0) {
    report(name, rc);
    return rc;
  }
  std::string rebuilt = text.substr(0, ens) + stprm + text.substr(static_cast<std::size_t>(close) + 1);
  if (rebuilt.size() > kTextChars) return DE_TOO_LONG;
  text = std::move(rebuilt);
  return 0;
}

}  // namespace

void de_driv(std::string& efunc, int& iret) {
  iret = 0;
  if (efunc.size() > kTextChars) {
    iret = DE_TOO_LONG;
    return;
  }
  std::string text = efunc;
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t ens = text.find("ENS_");
  // Without a call, efunc keeps its original case because only the copy was upper-cased.
  if (ens == std::string::npos) {
    if (any_ensemble()) iret = DE_NO_ENS_CALL;
    return;
  }
  while (ens != std::string::npos) {
    iret = one_call(text, ens);
    if (iret == DE_UNKNOWN_FUNC) break;
    if (iret != 0) return;
    // The splice shifts positions, so the search restarts at the front; it ends only if the
    // operand texts contain no "ENS_" themselves.
    ens = text.find("ENS_");
  }
  efunc = text;
}

}  // namespace broma
