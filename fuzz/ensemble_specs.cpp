// Ensemble member lists against fixture entries: the first member of an
// entry in braces, then the scan of the list into members and weights.
// Lines: the entry ("@" is the fixture directory), the expression whose
// positions choose the entry, the input time text.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dgcmn.h"
#include "gridlib/gd/gd.h"
#include "support/fuzz_support.h"
#include "support/grid_writer.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/in/in.h"

using namespace broma;

namespace {

// One TMPK grid at 850 is written per time, all on the same 4 x 3 navigation, so the fixture files
// differ only in their names and times.
void save(const std::string& rel, const std::vector<std::string>& times) {
  test::GridFileDesc f;
  f.nav = test::ced_nav(4, 3, 30, -100, 32, -97);
  for (const std::string& t : times) {
    test::GridRecord g;
    g.time1 = t;
    g.level1 = 850;
    g.parm = "TMPK";
    g.kx = 4;
    g.ky = 3;
    g.values = test::ramp(4, 3, 280.0f);
    f.grids.push_back(g);
  }
  test::grid_file(f).save(fuzz::write_file(rel, ""));
}

// The static flag limits the work to once per process, since the files, the GDT variable and the
// alias table do not change between inputs. GDT must name the same directory the saves write
// under, because each alias in the table reaches its files through $GDT.
void fixtures() {
  static bool made = false;
  if (made) return;
  made = true;
  save("gd/a.grd", {"230101/0000F000"});
  save("gd/mdl/2023010100_mdl.grd", {"230101/0000F000", "230101/0000F006"});
  save("gd/mdl/2023010112_mdl.grd", {"230101/1200F000", "230101/1200F006"});
  // Three members of the same cycle give the "*" of the ENS template more than one file to match.
  for (const char* m : {"m1", "m2", "m3"}) save(std::string("gd/ens/ens_") + m + "_2023010100.grd", {"230101/0000F000"});
  save("gd/ef/ef_m1_2301010f000.grd", {"230101/0000F000"});
  setenv("GDT", (fuzz::scratch() + "/gd").c_str(), 1);
  // NODIR names a directory that is never created here, so an alias can also lead nowhere.
  fuzz::write_file("tbl/config/datatype.tbl",
                   "MDL $GDT/mdl YYYYMMDDHH_mdl.grd CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
                   "ENS $GDT/ens ens_*_YYYYMMDDHH.grd CAT_ENS SCAT_FCT 1 0 0 NONE 1\n"
                   "EF $GDT/ef ef_*_YYMMDDHHfFFF.grd CAT_ENS SCAT_FCT 1 0 0 NONE 1\n"
                   "NODIR $GDT/none YYYYMMDDHH_mdl.grd CAT_GRD SCAT_FCT 1 0 0 NONE 1\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fixtures();
  fuzz::Input in(data, size);
  const std::string entry = fuzz::at_scratch(in.line(), "gd");
  const std::string expr(in.line());
  const std::string ingdtm(in.line());
  int iret = 0;
  // The engine's state is global and outlives a call, so it is reset and set up again before each
  // input. Otherwise a result could depend on the inputs run before it.
  reset_gd_state();
  reset_dm_state();
  reset_ctb_state();
  in_bdta_(iret);
  dg_intl_(iret);
  de_init(iret);

  std::string outfl;
  // Any status in the list lets the run go on. The scan below has its own fallback for the member
  // list.
  de_mbr1(1, entry, outfl, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DE_NO_MEMBER, DE_TOO_LONG}));
  FUZZ_PROMISE(_ensdiag.ensspc[0].size() <= 129);

  dg_cset("INGDTM", ingdtm, iret);
  if (iret != 0) return 0;
  // If the first-member call stored no list, the raw entry takes its place, cut to the 129
  // characters promised above, so the scan still has text to work on.
  if (_ensdiag.ensspc[0].empty()) _ensdiag.ensspc[0] = entry.substr(0, 129);
  _ensdiag.allarg[0] = expr.substr(0, 129);
  de_scan(1, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DE_TWO_ENSEMBLES, DE_NO_MEMBER, DE_NO_FORECAST, DE_NO_ENSEMBLE, DE_TOO_MANY,
                                   DE_BAD_WEIGHT, DE_WEIGHTS_OVER, DE_WEIGHTS_UNDER, DE_EMPTY_ENTRY, DE_TOO_LONG}));
  FUZZ_PROMISE(_ensdiag.nummbr >= 0 && _ensdiag.nummbr <= kDeMaxScanMembers);
  if (iret == 0) {
    double sum = 0;
    for (int m = 0; m < _ensdiag.nummbr; ++m) sum += _ensdiag.enswts[static_cast<std::size_t>(m)];
    // The tolerance allows for rounding, as with three members at a third each. An empty member
    // list has a sum of 0 and is accepted as well.
    FUZZ_PROMISE(_ensdiag.nummbr == 0 || std::fabs(sum - 1.0) < 1e-4);
    FUZZ_PROMISE(_ensdiag.ndxens == 1);
  }
  return 0;
}
