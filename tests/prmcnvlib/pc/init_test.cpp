/*
 * Checks how a data set is defined: which parameter lists are accepted, what state a successful
 * call leaves, and what survives a refused one. init() writes to shared state such as pcfile,
 * pcintx, pcvert and pctabl, which the tests then read directly. A refused list drops the output
 * definitions but keeps the earlier data set, so tables of cases reset the state before each call.
 * The parameter flags and the presetting of outputs are tested at the end.
 */
#include <gtest/gtest.h>

#include "pc_fixture.h"

namespace broma {
namespace {

using test::names;
using PcInit = test::PcTest;

TEST_F(PcInit, ValidatesCountAndCoordinate) {
  struct Case {
    int ivert;
    std::vector<std::string> parms;
    int nparm;  // -1: the list's size
    int iret;
  };
  // The first parameter must fit the coordinate: PRES for 1, THTA for 2, a height name for 3 and
  // SGMA for 4. Coordinate 0 makes no such demand, and other numbers are refused. A list may hold
  // 1 to 44 names.
  const Case cases[] = {
      {1, names({"PRES", "TEMP"}), -1, 0},
      {1, names({"PRES", "TEMP"}, 8), -1, 0},              // longer fields, blank beyond the name
      {1, names({"PRESSURE"}, 8), -1, PC_BAD_COORD_PARM},  // the rest of the field is not blank
      {1, names({"TEMP", "PRES"}), -1, PC_BAD_COORD_PARM},
      {2, names({"THTA", "PRES"}), -1, 0},
      {3, names({"HGHT"}), -1, 0},
      {3, names({"DHGT"}), -1, 0},
      {3, names({"MHGT", "TMPC"}), -1, 0},
      {3, names({"PRES"}), -1, PC_BAD_COORD_PARM},
      {4, names({"SGMA"}), -1, 0},
      {0, names({"TMPF", "DWPF"}), -1, 0},
      {5, names({"PRES"}), -1, PC_BAD_COORD_PARM},
      {-1, names({"PRES"}), -1, PC_BAD_COORD_PARM},
      {1, names({"PRES"}), 0, PC_BAD_NPARM},
      {1, std::vector<std::string>(45, "PRES"), -1, PC_BAD_NPARM},
      {1, names({"PRES", "TEMP"}), 3, PC_BAD_NPARM},       // more than the list holds
  };
  for (const Case& c : cases) {
    // Without the reset, a refused case would still find dsflg true from an accepted case before
    // it.
    reset_pc_state();
    EXPECT_EQ(init(c.ivert, c.parms, c.nparm), c.iret) << c.ivert << " " << c.parms[0];
    EXPECT_EQ(zavbdta.dsflg, c.iret == 0);
  }
}

TEST_F(PcInit, DefinesDataSetAndSettings) {
  ASSERT_EQ(init(1, names({"PRES", "TEMPERATURE", "DWPT", "HGHT"}, 12)), 0);
  EXPECT_EQ(pcfile.jcord, 1);
  EXPECT_EQ(pcfile.jdsprm, 4);
  EXPECT_EQ(pcfile.dsparm[1], "TEMP");  // first four characters
  EXPECT_EQ(pcfile.jsfflg, 0);
  EXPECT_TRUE(pcfile.jntflg);
  // Positions count from 1, so HGHT as the fourth parameter gives 4, and 0 can stand for no
  // height.
  EXPECT_EQ(pcfile.jhght, 4);
  EXPECT_EQ(pcintx.basics[0], "PRES");
  EXPECT_EQ(pcintx.basics[5], "HGHT");
  EXPECT_EQ(pcintx.basics[6], "    ");
  EXPECT_EQ(pcintx.prmint, "PRES");
  EXPECT_TRUE(pcintx.inton && pcintx.doint && !pcintx.bsonly);
  EXPECT_EQ(pcintx.range, 100.0f);
  EXPECT_EQ(pcintx.inttyp, 1);
  EXPECT_EQ(pccstn.splist[6], "TVRC");
  EXPECT_FALSE(pccstn.sindxf);
  EXPECT_EQ(pccstn.ksprm, 0);

  // Method 4: the vertical coordinates the data set gives.
  EXPECT_TRUE(pctabl.tabflg[3]);
  // The six entries not listed are false. The fourth is sigma, which this data set cannot give;
  // the second, THTA, is derived from pressure and temperature.
  const std::array<bool, 12> want = {true, true, true, false, true, true};
  EXPECT_EQ(pcvert.vcomp, want);
  EXPECT_EQ(pcvert.vparms[2], "HGHT");
}

TEST_F(PcInit, HeightParameterOfTheDataSet) {
  struct Case {
    std::vector<std::string> parms;
    const char* vparm;
    int jhght;
  };
  // HGHT is preferred to MHGT, and MHGT to DHGT, whatever their order in the list. Without any of
  // them the name is "XXXX" and the position 0.
  const Case cases[] = {
      {names({"MHGT", "TMPC", "HGHT"}), "HGHT", 3},  // HGHT preferred wherever it stands
      {names({"DHGT", "MHGT"}), "MHGT", 2},
      {names({"DHGT", "TMPC"}), "DHGT", 1},
      {names({"TMPC", "DWPC"}), "XXXX", 0},
  };
  for (const Case& c : cases) {
    reset_pc_state();
    // Coordinate 3 needs a height name first, so the list that starts with TMPC is defined without
    // a coordinate.
    ASSERT_EQ(init(c.parms[0] == "TMPC" ? 0 : 3, c.parms), 0);
    EXPECT_EQ(pcvert.vparms[2], c.vparm);
    EXPECT_EQ(pcfile.jhght, c.jhght);
  }
}

TEST_F(PcInit, NoCoordinateBuildsNoVerticalMethod) {
  // PRES is in the list, but with coordinate 0 it is not used as a vertical coordinate.
  ASSERT_EQ(init(0, names({"TMPC", "PRES"})), 0);
  EXPECT_FALSE(pctabl.tabflg[3]);
}

TEST_F(PcInit, RejectedListKeepsThePreviousDataSet) {
  ASSERT_EQ(init(1, names({"PRES", "TMPC", "HGHT"})), 0);
  int ncomp = 0, iret = 0;
  std::array<bool, 44> chr{}, cmp{};
  // Builds a level output first, so that the refused call below has a definition to drop.
  pc_dflv_(1, names({"THTA"}), chr, cmp, ncomp, iret);
  ASSERT_TRUE(pctabl.tabflg[0]);

  EXPECT_EQ(init(1, std::vector<std::string>(45, "PRES")), PC_BAD_NPARM);
  EXPECT_FALSE(pctabl.tabflg[0]);  // the outputs must be defined again
  EXPECT_TRUE(zavbdta.dsflg);
  EXPECT_EQ(pcfile.jdsprm, 3);
  EXPECT_EQ(pcfile.dsparm[2], "HGHT");
  // The height position still names the kept data set's height.
  EXPECT_EQ(pcfile.jhght, 3);
  EXPECT_EQ(pcvert.vparms[2], "HGHT");
  EXPECT_TRUE(pctabl.tabflg[3]);  // rebuilt from the kept data set
  EXPECT_TRUE(pcvert.vcomp[2]);

  // This list fails at the coordinate check instead of the count, and must leave the kept height
  // position alone as well.
  EXPECT_EQ(init(1, names({"TMPC", "PRES"})), PC_BAD_COORD_PARM);
  EXPECT_EQ(pcfile.jhght, 3);
}

TEST_F(PcInit, ParameterFlags) {
  ASSERT_EQ(init(1, names({"PRES", "TMPC"})), 0);
  int iret = 99;
  // Fills the flags of method 2, stored at index 1. Each array below holds interpolate,
  // extrapolate and angle, in that order; an unknown name such as ZZZZ may only be interpolated.
  pc_ckpm_(2, 3, names({"DRCT", "PRES", "ZZZZ"}), iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(zavbdta.pptabl);
  const bool drct[] = {pctabl.qint[1][0], pctabl.qext[1][0], pctabl.qang[1][0]};
  const bool pres[] = {pctabl.qint[1][1], pctabl.qext[1][1], pctabl.qang[1][1]};
  const bool none[] = {pctabl.qint[1][2], pctabl.qext[1][2], pctabl.qang[1][2]};
  EXPECT_TRUE(drct[0] && !drct[1] && drct[2]);
  EXPECT_TRUE(pres[0] && pres[1] && !pres[2]);
  EXPECT_TRUE(none[0] && !none[1] && !none[2]);  // not in the table

  // The table is read once per process.
  flags("! none\nDRCT       F     F     F     F\n");
  pc_ckpm_(2, 1, names({"DRCT"}), iret);
  EXPECT_TRUE(pctabl.qang[1][0]);
}

TEST_F(PcInit, PresetOutputs) {
  std::vector<float> out = {1, 2, 3};
  std::vector<std::string> text = {"ab", "cd", "ef"};
  int iret = 99;
  // Only the first two of three entries are preset. Each text is blanked at its own width, here
  // two characters.
  pc_inid_(out, text, 2, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(out, (std::vector<float>{test::M, test::M, 3}));
  EXPECT_EQ(text, (std::vector<std::string>{"  ", "  ", "ef"}));
  pc_inid_(out, text, 10, iret);  // never past the lists
  EXPECT_EQ(out[2], test::M);
}

}  // namespace
}  // namespace broma
