/*
 * Checks that in_bdta_ puts shared global state back to its starting values. The tests first spoil
 * the globals, take file handles or change the message settings, then call in_bdta_ and look at
 * what is left. Since that state outlives a test, the fixture resets the FL and ER parts on both
 * sides of each one.
 */
#include "zavlib/in/in.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/adbuff.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/in/zavbdta.h"

namespace broma {
namespace {

class InBdta : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fl_state();
    reset_er_state();
  }
  void TearDown() override {
    reset_fl_state();
    reset_er_state();
  }
};

TEST_F(InBdta, PutsEveryBlockIntoItsInitialState) {
  ZavBdta& z = zavbdta;
  z.iflgdp.fill(3);
  z.isfcfn.fill(2);
  z.isndfn.fill(2);
  z.igrdfn.fill(2);
  z.lundm.fill(12);
  z.tablrd = z.dsflg = z.stnflg = z.pptabl = true;
  z.lunp = z.lunf = z.kclast = 5;
  z.kcflno.fill(1);
  z.kcrecn.fill(9);
  z.kwrite.fill(true);
  z.lunzav.fill(1);
  imgdef.imftyp = 4;
  adbuff.mbchan = 3;
  int ier = 0;
  // Changed message settings and one held message give the ercmn, nermsg and errmsg checks below
  // something to clear.
  er_stat_(4, 1, true, ier);
  er_smsg_("held line", ier);

  int iret = 99;
  in_bdta_(iret);
  EXPECT_EQ(iret, 0);
  for (int v : z.iflgdp) EXPECT_EQ(v, 0);
  for (const auto* a : {&z.isfcfn, &z.isndfn, &z.igrdfn, &z.lundm})
    for (int v : *a) EXPECT_EQ(v, -1);
  EXPECT_FALSE(z.tablrd || z.dsflg || z.stnflg || z.pptabl);
  EXPECT_EQ(z.lunp, 0);
  EXPECT_EQ(z.lunf, 0);
  EXPECT_EQ(z.kclast, 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(z.kcflno[i], 0);
    EXPECT_EQ(z.kcrecn[i], 0);
    EXPECT_FALSE(z.kwrite[i]);
  }
  for (int v : z.lunzav) EXPECT_EQ(v, 0);
  EXPECT_EQ(imgdef.imftyp, -1);
  EXPECT_EQ(adbuff.mbchan, -999);
  EXPECT_EQ(ercmn.ielevl, 0);
  EXPECT_EQ(ercmn.iebuff, 0);
  EXPECT_FALSE(ercmn.etmflg);
  EXPECT_EQ(nermsg, 0);
  EXPECT_EQ(errmsg[0][0], '\0');
}

TEST_F(InBdta, HandlePoolStartsAtEleven) {
  int lun = 0, iret = 99;
  // Two handles are taken and not given back, so the 11 below can only come from in_bdta_
  // refilling the pool.
  fl_glun_(lun, iret);
  fl_glun_(lun, iret);
  in_bdta_(iret);
  fl_glun_(lun, iret);
  EXPECT_EQ(lun, 11);
  EXPECT_EQ(iret, 0);
}

TEST_F(InBdta, MessagesGoToStandardOutputWithoutTime) {
  test::TempDir dir;
  test::ScopedEnv zaverr("ZAVERR", dir.path());
  int ier = 0;
  // Buffering is turned on first; the message must still be printed at once afterwards, with
  // nermsg staying 0.
  er_stat_(0, 1, true, ier);
  in_bdta_(ier);
  const std::string out = test::capture_stdout([] {
    int iret = 0;
    er_wmsg_("NOGRP", 5, "word", iret);
  });
  EXPECT_EQ(out, " [NOGRP 5] word\n");
  EXPECT_EQ(nermsg, 0);
}

}  // namespace
}  // namespace broma
