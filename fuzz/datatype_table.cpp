// "datatype.tbl": the table as given, then look-ups of the aliases it names
// and of the input's first line, and its binning and category texts.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string query(in.line());
  reset_ctb_state();
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/config/datatype.tbl", in.rest());

  int iret = 99;
  ctb_dtrd_(iret);
  // A broken table may be refused, but only with one of these statuses.
  FUZZ_PROMISE(fuzz::one_of(iret, {0, CTB_NOT_FOUND, CTB_NO_ENTRIES, CFL_LINE_CUT, CFL_READ_ERROR}));
  FUZZ_PROMISE(DtTable.numtmpl == static_cast<int>(DtTable.info.size()));
  // The table may count as read in only when the read succeeded.
  FUZZ_PROMISE(DtReadin == 0 || iret == 0);

  std::string path, templ;
  int n[12] = {};
  // The output variables are shared between the calls, so a look-up starts with what the last one
  // left there. Only the status is promised; an unknown alias is a normal result.
  const auto lookup = [&](std::string_view alias) {
    int st = 99;
    ctb_dtget_(alias, path, templ, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], st);
    FUZZ_PROMISE(fuzz::one_of(st, {0, CTB_NOT_FOUND, CTB_NO_ENTRIES, CFL_LINE_CUT, CFL_READ_ERROR}));
  };
  lookup(query);
  // At most four entries are tried, which bounds the run to nine look-ups with the one for the
  // query.
  for (std::size_t i = 0; i < DtTable.info.size() && i < 4; ++i) {
    const std::string alias = DtTable.info[i].alias.str();
    lookup(alias);
    // The second form puts text after a colon: alias "AB" with query "x" gives "AB:x".
    lookup(alias + ":" + query);
    // The stored texts keep their column limits.
    FUZZ_PROMISE(alias.size() <= 12);
    FUZZ_PROMISE(DtTable.info[i].path.str().size() <= 25);
    FUZZ_PROMISE(DtTable.info[i].template_.str().size() <= 48);
  }

  int num = 99;
  // These three must accept whatever text the query holds: the status stays 0 even for an unknown
  // word. The values they return are not checked.
  ctb_dcatstoi(query, num, iret);
  FUZZ_PROMISE(iret == 0);
  ctb_dscatstoi(query, num, iret);
  FUZZ_PROMISE(iret == 0);
  ctb_dhrsstoi(query, n[0], n[1], n[2], n[3], n[4], n[5], iret);
  FUZZ_PROMISE(iret == 0);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
