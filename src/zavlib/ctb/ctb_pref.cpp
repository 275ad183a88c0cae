/*
 * Keeps the preferences as pairs of upper-cased tag and value, in the order of the table.
 * ctb_pfstr_ does not read the table itself, so until ctb_pfread_ has succeeded its lookups end in
 * CTB_NOT_FOUND.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "zavlib/cfl/cfl.h"
#include "zavlib/cfl/cfl_detail.h"
#include "zavlib/cst/cst.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/ctb/ctb_detail.h"

namespace broma {

PrefTable _prefTbl;

void ctb_pfread_(int& iret) {
  iret = 0;
  const cfl_detail::CountedTable table = cfl_detail::open_counted("prefs.tbl", "config");
  if (!table.fp || table.lines <= 0) {
    iret = CTB_NOT_FOUND;
    return;
  }
  std::vector<PrefEntry> prefs;
  if (!cfl_detail::reserve_records(prefs, table.lines)) {
    iret = CTB_NO_MEMORY;
    return;
  }
  std::string line;
  int ier = 0;
  for (;;) {
    cfl_trln(table.fp.get(), 256, line, ier);
    if (ier < 0 || ier == CFL_EOF) break;
    if (ier == CFL_LINE_CUT) continue;
    const auto w = ctb_detail::words(line);
    if (w.empty()) continue;
    std::string tag;
    cst_lcuc(w[0], tag, ier);
    PrefEntry e;
    e.tag = tag;  // the fields keep at most 25 and 128 characters
    // Words after the second are ignored. A tag standing alone is stored with an empty value and
    // is still found with status 0.
    if (w.size() > 1) e.val = w[1];
    prefs.push_back(e);
  }
  // Swapped in only after the reading has ended, so a missing table or a failed reservation keeps
  // the earlier entries.
  _prefTbl.prefs.swap(prefs);
  _prefTbl.npref = static_cast<int>(_prefTbl.prefs.size());
}

void ctb_pfstr_(std::string_view tag, std::string& cval, int& iret) {
  iret = CTB_NOT_FOUND;
  cval.clear();
  int ier = 0;
  std::string up;
  cst_lcuc(tag, up, ier);
  const std::size_t n =
      std::min(_prefTbl.prefs.size(), static_cast<std::size_t>(std::max(_prefTbl.npref, 0)));
  for (std::size_t i = 0; i < n; ++i) {
    // With a repeated tag the first entry wins.
    if (_prefTbl.prefs[i].tag.view() == up) {
      cval = _prefTbl.prefs[i].val.str();
      iret = 0;
      return;
    }
  }
}

}  // namespace broma
