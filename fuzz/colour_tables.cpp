// The colour tables (type colors): the input as the colour map
// "coltbl.tbl", as the graphics colour table "coltbl.xwp" (over the
// installed map) or as the PostScript conversion table "cvtclr.psc" (over
// the installed map and graphics table), as the first byte picks; then a
// colour looked up by the input's second line and every graphics colour
// queried.
#include <cstdint>
#include <string>

#include "driver/active/gn/colors.h"
#include "driver/active/ps/ps.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int table = in.byte() % 3;
  const std::string name(in.line());
  reset_gn_state();
  reset_er_state();
  reset_fl_state();
  static const bool installed = fuzz::install_data("tables/colors/coltbl.tbl", "tbl/colors/coltbl.tbl") &&
                                fuzz::install_data("tables/colors/coltbl.xwp", "tbl/colors/coltbl.xwp");
  (void)installed;
  int iret = 99;
  if (table == 1) {
    fuzz::write_file("tbl/colors/coltbl.xwp", in.rest());
    cctabl(nullptr, iret);
    iret = 99;
    csctbl("coltbl.xwp", iret);
  } else if (table == 2) {
    fuzz::write_file("tbl/colors/cvtclr.psc", in.rest());
    cctabl(nullptr, iret);
    iret = 99;
    csctbl("coltbl.xwp", iret);
    const int before = nzavC;
    pcvtclr();
    FUZZ_PROMISE(nzavC == before);
  } else {
    fuzz::write_file("tbl/colors/coltbl.tbl", in.rest());
    cctabl(nullptr, iret);
    FUZZ_PROMISE(zavCmap.count >= 0 && zavCmap.count <= kMapColors);
    csctbl("absent.xwp", iret);  // not there: the table stays empty
  }
  FUZZ_PROMISE(fuzz::one_of(iret, {0, CLR_NO_TABLE, CLR_NOT_FOUND}));
  FUZZ_PROMISE(nzavC >= 0 && nzavC <= kGraphColors);
  if (nzavC > 0) {
    cscnam(0, name, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, CLR_NOT_FOUND}));
  }
  for (int c = -1; c <= nzavC; ++c) {
    std::string cname, xname;
    int r = 0, g = 0, b = 0;
    cqcomp(c, &cname, r, g, b, &xname, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, CLR_BAD_NUMBER}));
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
