// The inputs of a sounding listing on a small sounding file (two times,
// two stations, written by the DM writer): the first byte picks the file's
// form (merged with or without OMEG) and whether the file counts as new;
// the input's lines are the levels, the coordinate, the level and station
// parameter lists, the time text and the area of the whole-sounding read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/input/station_lists.h"
#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "programs/sn/qorval/qorval.h"
#include "snlib/sn.h"
#include "support/dm_writer.h"
#include "support/fuzz_support.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/ti/ti.h"

using namespace broma;

namespace {

// The static runs the installs once per process, and && skips the second if the first fails. A
// failure is remembered, so every later input fails its promise as well.
bool tables_installed() {
  static const bool done = fuzz::install_data("tables/parms/pcconv.tbl", "tbl/parms/pcconv.tbl") &&
                           fuzz::install_data("tables/parms/prmflg.tbl", "tbl/parms/prmflg.tbl");
  return done;
}

// The sounding file of the given form, written once per form.
const std::string& sounding_file(bool omega) {
  // An empty entry means that form is not written yet. The strings are static, so the returned
  // reference stays valid between inputs.
  static std::string paths[2];
  std::string& path = paths[omega ? 1 : 0];
  if (!path.empty()) return path;
  test::DmFileDesc d;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV"};
  d.rows = {{0, {110522, 0}}, {0, {110522, 1200}}};
  d.cols = {{0, {test::dm_text("OUN"), 72357, 3518, -9744, 345}}, {0, {test::dm_text("ABQ"), 72365, 3505, -10662, 1619}}};
  std::vector<std::string> parms = {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"};
  if (omega) parms.push_back("OMEG");
  d.parts = {{"SNDT", 1, 1, parms, {}, {}, {}}};
  // Values run level by level in the order of parms: 18 values make three levels of six here, and
  // with OMEG 14 values make two levels of seven.
  std::vector<float> levels = {1000, 20, 10, 180, 5, 100, 850, 12, 2, 220, 10, 1500, 500, -10, -20, 270, 20, 5600};
  if (omega) levels = {1000, 20, 10, 180, 5, 100, 1200, 500, -10, -20, 270, 20, 5600, -9999};
  // Row and column advance together, so the first time has data only for the first station and the
  // second time only for the second; the other two pairs have no record.
  for (int row : {1, 2}) {
    test::DmRecordDesc r;
    r.row = row;
    r.col = row;
    r.header = {row == 1 ? 0 : 1200};
    for (float v : levels) r.data.push_back(test::dm_real(v));
    d.records.push_back(r);
  }
  const test::DmImage img = test::dm_build(d);
  const std::string bytes(reinterpret_cast<const char*>(img.words.data()), img.words.size() * 4);
  path = fuzz::write_file(omega ? "omega.snd" : "plain.snd", bytes);
  return path;
}

// Every slot of the DM unit table must be -1, so a single file left open makes this false.
bool files_closed() {
  return std::all_of(zavbdta.lundm.begin(), zavbdta.lundm.end(), [](int l) { return l == -1; });
}

// Runs the listing helpers in dependency order: snlfil_ yields the file number, parameter list and
// coordinate that the later calls take, and sn_clos_ ends the use of that file.
void helpers(bool newfil_again, const std::string& path, std::string_view levels, std::string_view vcoord,
             std::string_view snparm, std::string_view stndex, std::string_view dattim) {
  // The current file name starts blank, so the path differs from it and newfil must come back
  // true.
  std::string snfcur(80, ' ');
  std::vector<std::string> prmdst = fields(kSnMaxParms, 4);
  int isnfln = 0, iflsrc = 0, npmdst = 0, ivert = 0, iret = 99;
  bool newfil = false, mrgflg = false;
  snlfil_(path, snfcur, isnfln, newfil, iflsrc, prmdst, npmdst, ivert, mrgflg, iret);
  FUZZ_PROMISE(iret == 0 && isnfln == 1 && newfil);

  std::vector<float> rlevel(kSnlMaxLevels);
  std::string voutc(4, ' ');
  // The counts start at -5, outside the accepted ranges, so a helper that leaves one unset fails
  // its promise.
  int nlev = -5, levtyp = 0, lvert = 0, nparts = -5;
  snllev_(isnfln, levels, vcoord, ivert, nlev, rlevel, levtyp, voutc, lvert, nparts, iret);
  FUZZ_PROMISE(nlev >= 0 && nlev <= kSnlMaxLevels && nparts >= 0 && nparts <= 4);
  if (nlev == 0) FUZZ_PROMISE(nparts == 0);

  std::vector<std::string> prmlst = fields(kSnlMaxParms, 4), stnprm = fields(kSnlMaxParms, 4);
  int nparms = -5, nstnp = -5;
  snlprm_(snparm, stndex, vcoord, prmdst, npmdst, nparms, prmlst, nstnp, stnprm, iret);
  FUZZ_PROMISE(nparms >= 0 && nparms <= kSnlMaxParms && nstnp >= 0 && nstnp <= kSnlMaxParms);
  // A list is either empty or has at least two parameters; exactly one is not an accepted result.
  FUZZ_PROMISE(nparms != 1);

  // The time text gets at least 20 characters, so an 11-character time is widened to 20, and
  // datcur is given the same width.
  std::string when = field(dattim, std::max<std::size_t>(dattim.size(), 20)), datcur(when.size(), ' ');
  std::vector<std::string> times = fields(kSnlMaxTimes, 20);
  int ntime = -5;
  // The first pass counts the file as new. The second does so only if newfil_again is set, and
  // otherwise works with the datcur the first pass left.
  for (int k = 0; k < 2; ++k) {
    snldat_(isnfln, when, k == 0 || newfil_again, datcur, ntime, times, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, QORVAL_FAILED}));
    // After a failure datcur must be blank, so no time is taken as current.
    if (iret != 0) FUZZ_PROMISE(fsig(datcur).empty());
    if (iret == 0) FUZZ_PROMISE(ntime >= 0 && ntime <= kSnlMaxTimes);
  }
  int ier = 0;
  sn_clos_(isnfln, ier);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  FUZZ_PROMISE(tables_installed());
  const std::uint8_t pick = in.byte();
  const std::string levels(in.line()), vcoord(in.line()), snparm(in.line()), stndex(in.line());
  const std::string dattim(in.line()), area(in.line());
  // These modules keep global state, so all of it is reset before the first call; otherwise a
  // result could depend on earlier inputs.
  reset_sn_state();
  reset_dm_state();
  reset_pc_state();
  reset_er_state();
  reset_fl_state();
  reset_ti_state();
  int ier = 0;
  in_bdta_(ier);
  er_stat_(0, -1, false, ier);
  const std::string& path = sounding_file(pick & 1);

  // Bit 1 of pick repeats the time lookup as for a new file, while bit 0 has already chosen the
  // form: 3 means OMEG and new again.
  helpers(pick & 2, path, levels, vcoord, snparm, stndex, dattim);
  FUZZ_PROMISE(files_closed());

  // The size comes from the input left after the six lines and may be 0, in which case no level
  // may be reported.
  std::vector<float> rdata(static_cast<std::size_t>(in.number(0, 40)), 7.0f);
  int numlev = -5;
  get_zav_snd_(path, dattim, area, rdata, numlev);
  // Each level takes seven values, so a buffer of 40 holds at most five levels, using 35.
  FUZZ_PROMISE(numlev >= 0 && static_cast<std::size_t>(numlev) * 7 <= rdata.size());
  FUZZ_PROMISE(files_closed() && fuzz::handles_free());
  return 0;
}
