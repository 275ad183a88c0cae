#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/access/access.h"
#include "device/device.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xwp/hentry.h"
#include "support/hrecorder.h"
#include "support/xvfb.h"
#include "support/files.h"
#include "support/test_util.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

using Row = std::vector<int>;

Row row(const SplpatRow& r) { return Row(r.begin(), r.end()); }

Row padded(Row head) {
  head.resize(kSplpatRowLen, 0);
  return head;
}

std::string name(const ComboName& n) { return std::string(n.begin(), n.end()); }

class DeviceStart : public ::testing::Test, public test::TableRoot {
 protected:
  void SetUp() override {
    reset_device_state();
    reset_xwp_state();
    reset_ctb_state();
    reset_er_state();
    reset_fl_state();
    reset_xw_state();
    reset_ps_state();
    for (const char* f : {"hfont03.tbl", "hfont23.tbl", "hfont04.tbl", "hfont14.tbl",
                          "hfont24.tbl", "hfont34.tbl"})
      table("hershey", f, "   32  1JZ\n");
  }
  void TearDown() override {
    reset_xw_state();
    reset_ps_state();
    reset_xwp_state();
    reset_ctb_state();
    reset_fl_state();
    EXPECT_TRUE(test::lun_pool_free());
  }

  std::string run_dinit() {
    return test::capture_stdout([] { dinit(); });
  }

  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

TEST_F(DeviceStart, DashPatternsAndTheTypeExample) {
  table("draw", "splpat.tbl", "TYPE 3\n1 2 1 2\n0 0 0 0\n2 2 2 2\n");
  table("draw", "combo.tbl", "1 A 1 B 2\n");
  EXPECT_EQ(run_dinit(), "");
  EXPECT_EQ(devchr.lpat[0][0], -3);
  EXPECT_EQ(devchr.lpat[1][0], 1000000);
  EXPECT_EQ((std::vector<int>(devchr.lpat[6].begin(), devchr.lpat[6].end())),
            (std::vector<int>{8, 3, 2, 3, 2, 3, 2, 3}));
  EXPECT_EQ((std::vector<int>(devchr.lpat[9].begin(), devchr.lpat[9].end())),
            (std::vector<int>{15, -5, -5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(devchr.isptyp[0], 3);
  EXPECT_EQ(row(devchr.isppat[0]), padded({1, 2, 1, 2}));
  EXPECT_EQ(row(devchr.ispatt[0]), padded({}));
  EXPECT_EQ(row(devchr.ispclr[0]), padded({2, 2, 2, 2}));
  EXPECT_EQ(devchr.isptyp[1], 0);
}

TEST_F(DeviceStart, SpecialLinesBetweenTextAndBadTypes) {
  table("draw", "splpat.tbl",
        "TYPE 7\n5 x 6\n1\n2 3\n"
        "some text between entries\n"
        "1 2 3\n"
        "TYPE abc\n"
        "TYPE 9\n"  // read as the first row of the entry above
        "4 4\n"
        "9 9\n"
        "TYPEFACE 12345678901\n"  // fields are 8 characters wide
        "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42\n");
  table("draw", "combo.tbl", "1 A 1 B 2\n");
  run_dinit();
  EXPECT_EQ(devchr.isptyp[0], 7);
  EXPECT_EQ(row(devchr.isppat[0]), padded({5, 0, 6}));  // unreadable values are 0
  EXPECT_EQ(row(devchr.ispatt[0]), padded({1}));
  EXPECT_EQ(row(devchr.ispclr[0]), padded({2, 3}));
  EXPECT_EQ(devchr.isptyp[1], -9999);
  EXPECT_EQ(row(devchr.isppat[1]), padded({0, 9}));  // "TYPE" itself reads as 0
  EXPECT_EQ(row(devchr.ispatt[1]), padded({4, 4}));
  EXPECT_EQ(row(devchr.ispclr[1]), padded({9, 9}));
  EXPECT_EQ(devchr.isptyp[2], 12345678);
  // Twenty values at most; the file ends inside the entry.
  Row twenty;
  for (int v = 21; v <= 40; ++v) twenty.push_back(v);
  EXPECT_EQ(row(devchr.isppat[2]), twenty);
  EXPECT_EQ(row(devchr.ispatt[2]), padded({}));
  EXPECT_EQ(devchr.isptyp[3], 0);
}

TEST_F(DeviceStart, FiftySpecialLinesAndFiftyCombinationsAtMost) {
  std::string spl;
  std::string combo;
  for (int j = 1; j <= 51; ++j) {
    spl += "TYPE " + std::to_string(j) + "\n" + std::to_string(j) + "\n0\n0\n";
    combo += std::to_string(j) + " S" + std::to_string(j) + " 1 T 2\n";
  }
  table("draw", "splpat.tbl", spl);
  table("draw", "combo.tbl", combo);
  run_dinit();
  EXPECT_EQ(devchr.isptyp[49], 50);
  EXPECT_EQ(devchr.isppat[49][0], 50);
  EXPECT_EQ(devchr.isycod[49], 50);
  EXPECT_EQ(name(devchr.ccsym[49][0]), "S50 ");
}

TEST_F(DeviceStart, CombinationLines) {
  table("draw", "splpat.tbl", "TYPE 1\n1\n1\n1\n");
  table("draw", "combo.tbl",
        "! leading comments are passed over\n"
        "1001 WTHRLONGNAME 80 PTND 2.5 extra\n"
        "1002 SKY\n"
        "! this comment is an entry of its own\n"
        "x12 A B\n"
        "7\n");
  run_dinit();
  EXPECT_EQ(devchr.isycod[0], 1001);
  EXPECT_EQ(name(devchr.ccsym[0][0]), "WTHR");
  EXPECT_EQ(devchr.rcmbsy[0][0], 80.0f);
  EXPECT_EQ(name(devchr.ccsym[0][1]), "PTND");
  EXPECT_EQ(devchr.rcmbsy[0][1], 2.5f);
  EXPECT_EQ(devchr.isycod[1], 1002);
  EXPECT_EQ(name(devchr.ccsym[1][0]), "SKY ");
  EXPECT_EQ(devchr.rcmbsy[1][0], 0.0f);
  EXPECT_EQ(name(devchr.ccsym[1][1]), "    ");
  EXPECT_EQ(devchr.rcmbsy[1][1], 0.0f);
  EXPECT_EQ(devchr.isycod[2], -9999);  // "!" does not read as a number
  EXPECT_EQ(name(devchr.ccsym[2][0]), "this");
  EXPECT_EQ(devchr.isycod[3], -9999);
  EXPECT_EQ(devchr.rcmbsy[3][0], -9999.0f);
  EXPECT_EQ(devchr.isycod[4], 7);
  EXPECT_EQ(name(devchr.ccsym[4][0]), "    ");
  EXPECT_EQ(devchr.isycod[5], 0);
}

TEST_F(DeviceStart, MissingTablesAndFontsAreReportedAndTheStartGoesOn) {
  table("draw", "combo.tbl", "5 A 1 B 2\n");
  // An earlier load must not survive a table that is now missing.
  devchr.isptyp[0] = 99;
  devchr.isppat[3][3] = 99;
  EXPECT_EQ(run_dinit(), " [FL -1]  Cannot open file splpat.tbl\n");
  EXPECT_EQ(devchr.isptyp[0], 0);
  EXPECT_EQ(devchr.isppat[3][3], 0);
  EXPECT_EQ(devchr.isycod[0], 5);
  EXPECT_EQ(_nhfont, 6);

  td.write("tbl/draw/combo.tbl", "! only a comment\n");
  table("draw", "splpat.tbl", "TYPE 1\n1\n1\n1\n");
  std::filesystem::remove(td.file("tbl/hershey/hfont14.tbl"));
  reset_ctb_state();
  EXPECT_EQ(run_dinit(),
            " [FL -10]  Table combo.tbl holds no data lines\n"
            " [CTB -1]  Table hershey not found or empty\n");
  EXPECT_EQ(devchr.isycod[0], 0);
  EXPECT_EQ(devchr.isptyp[0], 1);
}

TEST_F(DeviceStart, ShippedTablesLoadSilently) {
  test::ScopedEnv shipped("ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables");
  std::filesystem::remove_all(td.file("tbl"));
  EXPECT_EQ(run_dinit(), "");
  EXPECT_NE(devchr.isptyp[0], 0);
  EXPECT_NE(devchr.isycod[0], 0);
  EXPECT_EQ(_nhfont, 6);
}

// Reload rule: only the application's own window keeps the tables.
TEST_F(DeviceStart, ReloadRule) {
  test::Xvfb& x = test::shared_xvfb(24);
  BROMA_REQUIRE_XVFB(x);
  table("draw", "splpat.tbl", "TYPE 5\n1\n1\n1\n");
  table("draw", "combo.tbl", "1 A 1 B 2\n");
  const char* const devices[] = {"XW", "XWP", "PS"};
  struct Case {
    const char* previous;
    bool reload[3];  // for XW, XWP, PS
  };
  const Case cases[] = {
      {"", {true, true, true}},
      {"XW", {true, true, true}},
      {"XWP", {false, false, false}},
      {"PS", {true, true, true}},
      {"XWPX", {true, true, true}},
  };
  for (const Case& c : cases) {
    for (int d = 0; d < 3; ++d) {
      devchr.isptyp[0] = 99;  // dinit reads 5 again; the drivers leave it
      int ncurwn = 0;
      int iret = 0;
      test::capture_stdout([&] {
        dinita(field(devices[d], kDevNameLen), field(c.previous, kDevNameLen), 1, "w", 2, 0.2f,
               0.2f, ncurwn, iret);
      });
      EXPECT_EQ(devchr.isptyp[0] == 5, c.reload[d]) << c.previous << " then " << devices[d];
    }
  }
}

TEST_F(DeviceStart, HandOverToTheEntrySet) {
  table("draw", "splpat.tbl", "TYPE 1\n1\n1\n1\n");
  table("draw", "combo.tbl", "1 A 1 B 2\n");
  test::HRecorder rec;
  int ncurwn = 0;
  int iret = 0;
  const std::string file = td.file("out.ps");
  test::capture_stdout([&] {
    dinita(field("PS", kDevNameLen), field("XW", kDevNameLen), 7, field(file, 200), 1, 8.5f,
           11.0f, ncurwn, iret);
  });
  EXPECT_EQ(iret, PS_NEW_FILE);
  EXPECT_EQ(ncurwn, -1);
  const std::vector<std::string> lines = rec.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "hscnam -1 [ ]");
  EXPECT_EQ(lines[1], "hinita 7 1 8.5 11 [PS          |XW          |" + field(file, 200) + "]");
  EXPECT_EQ(lines[2], "hinit_ps");

  rec.clear();
  dinitp(iret);
  EXPECT_EQ(iret, 0);
  // The close's status is not the end's: a failing write makes it -66.
  int ier = 0;
  const int x[] = {1, 2}, y[] = {1, 2};
  hline(2, x, y, ier);
  ps_write_hook = [](std::string_view) { return -5; };
  dendd(1, iret);
  EXPECT_EQ(iret, 0);
  ps_write_hook = nullptr;
  dendd(0, iret);
  EXPECT_EQ(rec.lines(), (std::vector<std::string>{"hinitp", "hline 2 1 2 1 2", "hclosp",
                                                   "hendd 1", "hendd 0"}));
  EXPECT_EQ(psstate.opnfil, 0);
}

TEST_F(DeviceStart, Queries) {
  devchr.nncolr = 32;
  devchr.ndtyp = 2;
  devchr.niunit = 7;
  devchr.ddev = blank_devname();
  devchr.ddev[0] = 'X';
  devchr.ddev[1] = 'W';
  devchr.ddev[2] = 'P';
  std::vector<int> iarray = {-1, -1};
  int iret = 9;
  dqdchr(iarray, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(iarray, (std::vector<int>{32, -1}));

  std::string dev4(4, '?');
  int iunit = 0;
  int iatyp = 0;
  dqdev(dev4, iunit, iatyp, iret);
  EXPECT_EQ(dev4, "XWP ");
  EXPECT_EQ(iunit, 7);
  EXPECT_EQ(iatyp, 2);
  std::string dev2(2, '?');
  dqdev(dev2, iunit, iatyp, iret);
  EXPECT_EQ(dev2, "XW");
  std::string dev20(20, '?');
  dqdev(dev20, iunit, iatyp, iret);
  EXPECT_EQ(dev20, "XWP                 ");
}

}  // namespace
}  // namespace broma
