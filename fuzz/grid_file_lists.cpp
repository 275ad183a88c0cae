// The engine's grid-file lists and time texts against fixed entries: a
// plain file, a data alias whose template names one file per cycle, and
// ensemble members. Lines: the grid-file list, the output file, the time
// text; then one byte of step settings and up to four steps with a read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_reads.h"
#include "gridlib/gd/gd.h"
#include "support/fuzz_support.h"
#include "support/grid_writer.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"

using namespace broma;

namespace {

// The width is a parameter so that files of one alias can differ in grid size. Each time gets a
// grid at 850 and one at 500, with the ramp made from the level, so the two hold different values.
void save(const std::string& rel, const std::vector<std::string>& times, int kx) {
  test::GridFileDesc f;
  f.nav = test::ced_nav(kx, 3, 30, -100, 32, -97);
  for (const std::string& t : times) {
    for (const int level : {850, 500}) {
      test::GridRecord g;
      g.time1 = t;
      g.level1 = level;
      g.parm = "TMPK";
      g.kx = kx;
      g.ky = 3;
      g.values = test::ramp(kx, 3, static_cast<float>(level));
      f.grids.push_back(g);
    }
  }
  const std::string path = fuzz::write_file(rel, "");
  test::grid_file(f).save(path);
}

void fixtures() {
  static bool made = false;
  if (made) return;
  made = true;
  save("gd/multi.grd", {"230101/0000F000", "230101/0000F006", "230101/1200F000"}, 4);
  save("gd/mdl/2023010100_mdl.grd", {"230101/0000F000", "230101/0000F006"}, 4);
  // This cycle is 5 points wide and the one before it 4, so stepping from one to the other changes
  // the grid size from 12 to 15 values.
  save("gd/mdl/2023010112_mdl.grd", {"230101/1200F000", "230101/1200F006"}, 5);
  save("gd/ens/ens_m1_2023010100.grd", {"230101/0000F000"}, 4);
  save("gd/ens/ens_m2_2023010100.grd", {"230101/0000F000"}, 4);
  setenv("GDT", (fuzz::scratch() + "/gd").c_str(), 1);
  // FCS points at the same directory as MDL, but its template fits none of the file names saved
  // there.
  fuzz::write_file("tbl/config/datatype.tbl",
                   "MDL $GDT/mdl YYYYMMDDHH_mdl.grd CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
                   "FCS $GDT/mdl YYYYMMDDHHfFFF.grd CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
                   "ENS $GDT/ens ens_*_YYYYMMDDHH.grd CAT_ENS SCAT_FCT 1 0 0 NONE 1\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fixtures();
  fuzz::Input in(data, size);
  // The declarators are evaluated from left to right, so the first line is the grid-file list and
  // the second the output file. Swapping them would change what each input means.
  const std::string gdfile = fuzz::at_scratch(in.line(), "gd"), gdoutf = fuzz::at_scratch(in.line(), "gd");
  const std::string gdatm(in.line());
  int iret = 0;
  reset_gd_state();
  reset_dm_state();
  reset_ctb_state();
  in_bdta_(iret);
  dg_intl_(iret);
  dgc_nfil_(gdfile, gdoutf, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DG_BAD_ENTRIES, DG_NO_ENTRY_FILE, DG_ENTRY_OPEN, DG_NO_FILE_TIMES}));
  // The time text is processed even when the file list was refused, so the time code also meets
  // the state a failed list leaves behind.
  dgc_ndtm_(gdatm, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DG_BAD_TIME, DG_RANGE_OPEN, DG_ENTRY_OPEN}));
  FUZZ_PROMISE(_nfile.ntmlst >= 0 && _nfile.ntmlst <= kDgMaxTimes);
  // Bits 0 and 1 are the two flags of each step, and the bits above them choose the first argument
  // of the read, 1 to 3. For 11 both flags are set, 11 >> 2 is 2, and 1 + 2 % 3 gives 3.
  const int settings = in.byte();
  for (int step = 0; step < 4; ++step) {
    std::string t1, t2;
    int nxtok = 0;
    dgc_ntim_(settings & 1, (settings >> 1) & 1, t1, t2, nxtok, iret);
    FUZZ_PROMISE(_nfile.itmlst <= _nfile.ntmlst || _nfile.ntmlst == 0);
    // A zero nxtok is the end of the times, not a failure, so the status must be 0 and the first
    // time empty.
    if (nxtok == 0) {
      FUZZ_PROMISE(iret == 0 && t1.empty());
      break;
    }
    // A step that fails does not end the list. Only its read is skipped, as the grid size is
    // promised only after a good step.
    if (iret != 0) continue;
    FUZZ_PROMISE(_dgfile.dgset == 1 && _dgfile.kxyd == _dgfile.kxd * _dgfile.kyd);
    // The buffer is sized anew at each step because the next file may have another grid size. The
    // read must then return exactly the size the step announced.
    std::vector<float> grid(static_cast<std::size_t>(_dgfile.kxyd));
    std::vector<int> ighd(kDgHeaderWords);
    int igx = 0, igy = 0;
    dgc_nrdt_(1 + (settings >> 2) % 3, t1, t2, 850, -1, 1, "TMPK", grid, igx, igy, ighd, iret);
    if (iret == 0) FUZZ_PROMISE(igx == _dgfile.kxd && igy == _dgfile.kyd);
  }
  std::string f, l;
  // The range query and the closing call run however the loop ended, including when it never got a
  // time.
  dgc_qdtm_(settings, f, l, iret);
  FUZZ_PROMISE(iret == 0 && f.size() <= 20 && l.size() <= 20);
  dg_nend_(iret);
  return 0;
}
