#pragma once
// Fixture of the DM tests: clean DM, packing, back-end, message and file
// state, message files of our own, and files written by the DM writer.
#include <gtest/gtest.h>

#include <string>

#include "support/dm_writer.h"
#include "support/test_util.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"

namespace broma::test {

class DmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    td.write("FL.ERR", "-4 !cannot read !AS\n");
    td.write("DM.ERR", "-16 !packing refused for !AS\n-36 !over the limits: !AS\n");
    td.write("DB.ERR", "-4 !no back end for !AS\n");
  }
  void TearDown() override { reset(); }

  static void reset() {
    reset_dm_state();
    reset_dp_state();
    reset_db_state();
    reset_er_state();
    reset_fl_state();
  }

  std::string save(const DmImage& img, const std::string& name = "f.dm") const {
    const std::string path = td.file(name);
    EXPECT_TRUE(img.save(path));
    return path;
  }

  // Opens a file read-only; the file number, or 0 with the status in iret.
  static int open(const std::string& path, int& iret) {
    int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0;
    dm_open_(path, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
    return iflno;
  }

  static bool all_closed() {
    for (int lun : zavbdta.lundm)
      if (lun != -1) return false;
    return true;
  }

  static bool no_packing_held() {
    for (int f : zavbdta.iflgdp)
      if (f != 0) return false;
    return true;
  }

  TempDir td;
  ScopedEnv zaverr{"ZAVERR", td.path()};
};

// Rows DATE/TIME, columns STID STNM SLAT SLON SELV STAT, a merged part of
// three parameters and a packed part, one file header, two free entries.
inline DmFileDesc small_file(int machine) {
  DmFileDesc d;
  d.machine = machine;
  d.ftype = 2;
  d.fsrce = 7;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV", "STAT"};
  d.rows = {{0, {990504, 0}}, {0, {990504, 1200}}, {-9999, {0, 0}}};
  d.cols = {{0, {dm_text("OUN"), 72357, 3518, -9744, 357, dm_text("OK")}},
            {0, {dm_text("ABQ"), 72365, 3505, -10662, 1619, dm_text("NM")}}};
  d.parts = {{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT"}, {}, {}, {}},
             {"TTAA", 1, 4, {"PRES", "TEMP"}, {0, -1}, {0, -900}, {11, 11}}};
  d.fhdrs = {{"NAVB", 4, 1, {dm_real(1.5f), dm_real(2.5f)}, {}}};
  d.free_entries = {{100, 5}, {200, 7}};
  d.records = {{1, 1, 1, {1200}, {dm_real(1000.0f), dm_real(25.5f), dm_real(-9999.0f)}, {}},
               {2, 2, 1, {1130}, {dm_real(850.0f), dm_real(-3.25f), dm_real(-10.0f)}, {}}};
  return d;
}

}  // namespace broma::test
