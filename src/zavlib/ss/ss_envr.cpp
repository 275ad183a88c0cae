/*
 * Replaces a leading environment variable reference in a file name by the variable's value. expand
 * splits the name and asks lookup for the value; ss_envr_ and ss_gsym_ put the results of these
 * two into fixed-size fields, and ss_envr_ falls back to the name as given.
 */
#include <cstdlib>
#include <string>

#include "common/field.h"
#include "zavlib/ss/ss.h"
#include "zavlib/ss/ss_detail.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

// The value of symnam by the rules of ss_gsym_; empty when not found.
std::string lookup(std::string_view symnam) {
  std::string name(20, ' ');
  int ier = 0;
  st_lcuc_(symnam, name, ier);
  std::string_view sig = fsig(name);
  auto get = [](std::string_view n) -> std::string {
    // getenv stops at the first NUL, so such a name would look up a shorter variable.
    if (n.find('\0') != std::string_view::npos) return {};
    const char* v = std::getenv(std::string(n).c_str());
    return v != nullptr ? std::string(v) : std::string();
  };
  auto blank = [](const std::string& v) { return v.empty() || v[0] == ' '; };
  std::string val = get(sig);
  // The name is tried with its $ first, then without it.
  if (blank(val) && !sig.empty() && sig[0] == '$') val = get(sig.substr(1));
  if (blank(val)) val.clear();
  return val;
}

}  // namespace

void ss_gsym_(std::string_view symnam, std::span<char> symval, int& iret) {
  const std::string val = lookup(symnam);
  fassign(symval, val);
  iret = val.empty() ? SS_NOT_EXPANDED : 0;
}

namespace ss_detail {

int expand(std::string_view filnam, std::string& out) {
  out.clear();
  const std::string name(fsig(filnam));
  const std::size_t dollar = name.find('$');
  const std::size_t colon = name.find(':');
  const std::size_t slash = name.find('/');
  std::string var;
  std::string rest;
  if (dollar == 0 && slash != std::string::npos) {
    var = name.substr(0, slash);
    rest = name.substr(slash + 1);
  } else if (dollar == 0) {
    // Without a slash rest stays empty, so the expansion is the value followed by a slash.
    var = name;
  } else if (colon != std::string::npos && colon > 0) {
    // The added $ gives both forms the same lookup: DATA:a.dat asks for $DATA, then DATA, and with
    // the value /d becomes /d/a.dat.
    var = "$" + name.substr(0, colon);
    rest = name.substr(colon + 1);
  } else {
    return SS_NOT_EXPANDED;
  }
  const std::string val = lookup(var);
  if (val.empty()) return SS_NOT_EXPANDED;
  out = std::string(fsig(val)) + "/" + rest;
  return 0;
}

}  // namespace ss_detail

void ss_envr_(std::string_view filnam, std::span<char> file, int& iret) {
  std::string out;
  iret = ss_detail::expand(filnam, out);
  if (iret == 0 && out.size() > file.size()) iret = SS_TOO_LONG;  // cutting would name another file
  fassign(file, iret == 0 ? std::string_view(out) : filnam);
}

}  // namespace broma
