/*
 * Builds a directory of generated grid files for a test and wraps the engine's calls so that the
 * test can check them by status code. SetUp clears the engine's state, then writes the files and
 * the alias table; TearDown clears the state again, because it lives in globals such as _nfile and
 * _dgfile that would carry over into the next test. A test calls nfil to set up its entries, ndtm
 * to add times to the list and ntim to step through them, in that order. Results are read from
 * those globals and from the members that nfil and ntim fill.
 */
#pragma once
// Grid files for the engine's file side, written by the grid writer into a
// private directory: a plain multi-time file, an analysis file, a file of
// another navigation, files named by templates over three cycles (all
// forecasts in one file, or one forecast per file), ensemble members, and
// a data-type table of aliases for them ($GDT is the directory).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "gridlib/gd/gd.h"
#include "support/files.h"
#include "support/grid_writer.h"
#include "support/test_util.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"
#include "zavlib/tg/tg.h"

namespace broma::test {

// The same index names the same cycle in kCycles and kCycleStamps (230101/1200 and 2023010112 for
// index 1). Grid times come from the first and file names from the second, so the two must change
// together.
inline const char* const kCycles[] = {"230101/0000", "230101/1200", "230102/0000"};
inline const char* const kCycleStamps[] = {"2023010100", "2023010112", "2023010200"};
inline const char* const kForecasts[] = {"F000", "F006", "F012"};

class FilesTest : public ::testing::Test, public TableRoot {
 protected:
  void SetUp() override {
    reset();
    dir = td.path() + "/gd";
    write_fixtures();
  }
  void TearDown() override { reset(); }

  // Tests also call this halfway through to start over; the files on disk stay as they are.
  static void reset() {
    reset_dg_state();
    reset_gd_state();
    reset_dm_state();
    reset_er_state();
    reset_fl_state();
    reset_tg_state();
    reset_ctb_state();
    int ier = 0;
    in_bdta_(ier);
    de_init(ier);
  }

  // Points are one degree apart in both: nav_b has one more column, at -96, and otherwise shares
  // the points of nav_a.
  static GridNav nav_a() { return ced_nav(4, 3, 30, -100, 32, -97); }
  static GridNav nav_b() { return ced_nav(5, 3, 30, -100, 32, -96); }

  // TMPK at 850 and 500 and DRCT at 850 for a time: 850 holds base + the
  // ramp, 500 base - 30 + the ramp.
  static std::vector<GridRecord> grids_at(const std::string& time, float base, int kx = 4, int ky = 3) {
    std::vector<GridRecord> g;
    for (const auto& [level, parm, b] : {std::tuple{850, "TMPK", base}, std::tuple{500, "TMPK", base - 30.0f},
                                         std::tuple{850, "DRCT", 0.0f}}) {
      GridRecord r;
      r.time1 = time;
      r.level1 = level;
      r.parm = parm;
      r.kx = kx;
      r.ky = ky;
      r.values = ramp(kx, ky, b);
      g.push_back(r);
    }
    return g;
  }

  // The k-th time is raised by 1000 * k, so a value tells which time it was read from: TMPK at 850
  // in multi.grd has base 280 for the first time and 1280 for the second. A failing ASSERT returns
  // from save only, and write_fixtures goes on to the next file.
  void save(const std::string& name, const GridNav& nav, const std::vector<std::string>& times, float base) const {
    GridFileDesc f;
    f.nav = nav;
    for (std::size_t k = 0; k < times.size(); ++k)
      for (auto& g : grids_at(times[k], base + 1000.0f * static_cast<float>(k), nav.kx, nav.ky)) f.grids.push_back(g);
    td.write("gd/" + name, "");
    ASSERT_TRUE(grid_file(f).save(dir + "/" + name)) << name;
  }

  void write_fixtures() const {
    std::vector<std::string> multi;
    for (const char* c : {kCycles[0], kCycles[1]})
      for (const char* f : kForecasts) multi.push_back(std::string(c) + f);
    save("multi.grd", nav_a(), multi, 280.0f);
    save("anl.grd", nav_a(), {"230101/0000", "230101/1200"}, 280.0f);
    save("other.grd", nav_b(), {"230101/0000F000"}, 280.0f);
    for (int c = 0; c < 3; ++c) {
      std::vector<std::string> times;
      for (const char* f : kForecasts) times.push_back(std::string(kCycles[c]) + f);
      // The cycles tell apart by their base: 100, 200, 300.
      save(std::string("mdl/") + kCycleStamps[c] + "_mdl.grd", nav_a(), times, 100.0f * (c + 1));
      save(std::string("oth/") + kCycleStamps[c] + "_oth.grd", c == 2 ? nav_b() : nav_a(), times, 0.0f);
      // Adding 1 to the forecast text skips its F, so F006 of the first cycle gives
      // mdl_2023010100f006.grd.
      for (int f = 0; f < 3; ++f)
        save(std::string("fcs/mdl_") + kCycleStamps[c] + "f" + (kForecasts[f] + 1) + ".grd", nav_a(),
             {std::string(kCycles[c]) + kForecasts[f]}, 0.0f);
    }
    for (const char* m : {"m1", "m2"})
      save(std::string("ens/ens_") + m + "_2023010100.grd", nav_a(), {std::string(kCycles[0]) + "F000"}, 0.0f);
    save("fix/fixed_YY.grd", nav_a(), {"230101/0000F000"}, 0.0f);
    table("config", "datatype.tbl",
          "MDL  $GDT/mdl  YYYYMMDDHH_mdl.grd     CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
          "OTH  $GDT/oth  YYYYMMDDHH_oth.grd     CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
          "FCS  $GDT/fcs  mdl_YYYYMMDDHHfFFF.grd CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
          "ENS  $GDT/ens  ens_*_YYYYMMDDHH.grd   CAT_ENS SCAT_FCT 1 0 0 NONE 1\n"
          "FIX  $GDT/fix  fixed_YY.grd           CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
          "NODIR $GDT/none YYYYMMDDHH_mdl.grd    CAT_GRD SCAT_FCT 1 0 0 NONE 1\n");
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  // The set-up with its trace lines kept.
  int nfil(const std::string& gdfile, const std::string& gdoutf = "") {
    int iret = 0;
    out = capture_stdout([&] { err = capture_stderr([&] { dgc_nfil_(gdfile, gdoutf, iret); }); });
    return iret;
  }
  int ndtm(const std::string& gdatm) {
    int iret = 0;
    dgc_ndtm_(gdatm, iret);
    return iret;
  }
  // A pair is joined by a colon and a single time stands alone, so the expected lists read like
  // the time texts given to ndtm.
  std::vector<std::string> list() const {
    std::vector<std::string> l;
    for (int k = 0; k < _nfile.ntmlst; ++k) {
      std::string t = _nfile.dtmlst1[k].str();
      if (!_nfile.dtmlst2[k].empty()) t += ":" + _nfile.dtmlst2[k].str();
      l.push_back(t);
    }
    return l;
  }
  int ntim(int chngnv = 0, int coladd = 0) {
    int iret = 0;
    capture_stdout([&] { dgc_ntim_(chngnv, coladd, time1, time2, nxtok, iret); });
    return iret;
  }

  std::string dir, out, err, time1, time2;
  int nxtok = 0;
  // Spelled out from td because dir is still empty when members are initialized; td belongs to a
  // base class and already exists by then.
  ScopedEnv gdt{"GDT", td.path() + "/gd"};
};

}  // namespace broma::test
