// The sounding-listing helpers on small sounding files of the DM writer.
#include <string>
#include <vector>

#include "app/input/sounding_files.h"
#include "common/chars.h"
#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "programs/sn/qorval/qorval.h"
#include "snlib/sn.h"
#include "zavlib/lv/lv.h"
#include "zavlib/ti/ti.h"

namespace broma {
namespace {

using test::DmFileDesc;

// One time, OUN and ABCDEFGH; PRES TEMP DWPT DRCT SPED HGHT WNUM.
DmFileDesc listing_file() {
  DmFileDesc d =
      test::station_file({{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT", "WNUM"}, {}, {}, {}}});
  // The fourteen values are two levels of the seven parameters in the order listed above: 1000,
  // 20, 10 and so on, then 500, -10, -20. A parameter added to the list needs a value in both
  // levels.
  d.records = {test::part_record(1, 1, 1200, {1000, 20, 10, 180, 5, 100, 0, 500, -10, -20, 270, 20, 5600, 0})};
  return d;
}

// Holds the arguments that snlfil_ updates from one call to the next, snfcur and isnfln above all,
// so that successive open calls act like one program going from file to file. The other helpers
// take isnfln, prmdst and ivert from here, which is why the tests open a file first.
class Listing : public test::SoundingFileTest {
 protected:
  void SetUp() override {
    SoundingFileTest::SetUp();
    reset_ti_state();
    file = save(test::dm_build(listing_file()));
  }

  // snlfil_ with the fixture's state; what it wrote in said.
  int open(const std::string& name, std::size_t room = kSnMaxParms) {
    // The list is made afresh at each call; a room of 0 leaves no place for the file's parameters.
    // iret starts at 99 so that a result never set is noticed.
    prmdst = fields(room, 4);
    int iret = 99;
    said = test::capture_stdout(
        [&] { snlfil_(name, snfcur, isnfln, newfil, iflsrc, prmdst, npmdst, ivert, mrgflg, iret); });
    return iret;
  }

  std::string file, said;
  std::string snfcur = std::string(80, ' ');
  int isnfln = 0, iflsrc = 0, npmdst = 0, ivert = 0;
  bool newfil = false, mrgflg = false;
  std::vector<std::string> prmdst;
  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

TEST_F(Listing, TheFileOpensOnlyWhenItsNameChanges) {
  EXPECT_EQ(open(file), 0);
  EXPECT_TRUE(newfil);
  EXPECT_EQ(isnfln, 1);
  EXPECT_EQ(fsig(snfcur), file);
  EXPECT_EQ(npmdst, 7);
  EXPECT_EQ(ivert, 1);
  EXPECT_TRUE(mrgflg);
  EXPECT_EQ(pcfile.jdsprm, 7);  // conversion started for the file's parameters
  EXPECT_EQ(open(file), 0);
  EXPECT_FALSE(newfil);
  EXPECT_EQ(isnfln, 1);
  EXPECT_EQ(zavbdta.lundm[1], -1);  // opened once

  const std::string other = save(test::dm_build(listing_file()), "other.snd");
  EXPECT_EQ(open(other), 0);
  EXPECT_TRUE(newfil);
  EXPECT_EQ(isnfln, 1);  // the first was closed
  EXPECT_EQ(zavbdta.lundm[1], -1);
}

TEST_F(Listing, FilesThatDoNotOpen) {
  EXPECT_EQ(open(file), 0);
  // The blank name closes the file that was open and clears snfcur. Were the old name kept, a
  // later request for it would look unchanged while no file is open.
  EXPECT_EQ(open("   "), QORVAL_FAILED);
  EXPECT_NE(said.find("[SN -24]"), std::string::npos) << said;
  EXPECT_EQ(isnfln, 0);
  EXPECT_EQ(fsig(snfcur), "");
  EXPECT_TRUE(all_closed());
  EXPECT_EQ(open(td.file("absent.snd")), QORVAL_FAILED);
  EXPECT_TRUE(all_closed());
}

TEST_F(Listing, AConversionThatDoesNotStartClosesTheFile) {
  // No room for the file's parameters: conversion gets none of them.
  EXPECT_EQ(open(file, 0), QORVAL_FAILED);
  EXPECT_NE(said.find("[PC -1]"), std::string::npos) << said;
  EXPECT_TRUE(newfil);
  EXPECT_EQ(isnfln, 0);
  EXPECT_EQ(fsig(snfcur), "");
  EXPECT_TRUE(all_closed());
}

// nparts is 1 or 2 with /MAN and 3 or 4 without; in each pair the higher number goes with the
// range that reaches up to 50 instead of 500. A range counts as two levels, its ends, while
// 850;500;300 counts as three. DSET takes the file's own coordinate, here PRES.
TEST_F(Listing, LevelsAndTheReportPartsTheyNeed) {
  ASSERT_EQ(open(file), 0);
  const struct Case {
    const char* levels;
    const char* vcoord;
    int iret, nlev, nparts;
    bool mandatory;
    const char* voutc;
    const char* message;
  } cases[] = {
      {"1000-500/MAN", "PRES", 0, 2, 1, true, "PRES", ""},
      {"1000-50/MAN", "pres", 0, 2, 2, true, "PRES", ""},
      {"1000-500", "PRES", 0, 2, 3, false, "PRES", ""},
      {"1000-50", "PRES", 0, 2, 4, false, "PRES", ""},
      {"all", "DSET", 0, 2, 4, false, "PRES", ""},
      {"850;500;300", "PRES", 0, 3, 3, false, "PRES", ""},
      {"1000-3000", "HGHT", 0, 2, 4, false, "HGHT", ""},
      {"MAN", "HGHT", LV_NOT_PRES, 0, 0, false, "HGHT", "[LV -2]  A standard level list is only for pressure: MAN"},
      {"abc", "PRES", LV_BAD_LEVEL, 0, 0, false, "PRES", "[LV -4]  The level text gives no level: abc"},
      {"   ", "PRES", 0, 0, 0, false, "PRES", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    std::vector<float> rlevel(500);
    std::string voutc(4, ' ');
    int nlev = -1, levtyp = 0, lvert = 0, nparts = -1, iret = 99;
    const std::string out = test::capture_stdout(
        [&] { snllev_(isnfln, c.levels, c.vcoord, ivert, nlev, rlevel, levtyp, voutc, lvert, nparts, iret); });
    EXPECT_EQ(iret, c.iret);
    EXPECT_EQ(nlev, c.nlev);
    EXPECT_EQ(nparts, c.nparts);
    EXPECT_EQ(voutc, c.voutc);
    EXPECT_EQ(sncmn.manflg[0], c.mandatory);
    // The two flags are opposites in shared state and are checked for failing lists too: a /MAN
    // list must not leave its setting behind for the next one.
    EXPECT_EQ(pcintx.inton, !c.mandatory);
    if (*c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

struct Parms {
  int iret = 99, nparms = -1, nstnp = -1;
  std::vector<std::string> prmlst = fields(44, 4), stnprm = fields(44, 4);
  std::string out;
  // nparms starts at -1, and the lower bound of 0 keeps an unset count from making a range that
  // ends before it begins.
  std::vector<std::string> levels() const { return {prmlst.begin(), prmlst.begin() + std::max(nparms, 0)}; }
  std::vector<std::string> stations() const { return {stnprm.begin(), stnprm.begin() + std::max(nstnp, 0)}; }
};

// The vertical coordinate goes first whatever its place, and only once: TMPC;PRES;DSET gives PRES,
// TMPC and then the other six of the file. Parameters that cannot be used are dropped with a
// message while iret stays 0. Without a computable coordinate no level parameter is left, yet the
// station list is still made, as SLAT shows.
TEST_F(Listing, ParameterLists) {
  ASSERT_EQ(open(file), 0);
  using V = std::vector<std::string>;
  const struct Case {
    const char* what;
    const char* snparm;
    const char* stndex;
    const char* vcoord;
    V levels, stations;
    std::vector<const char*> messages;
  } cases[] = {
      {"DSET: the file's parameters, the coordinate first", "DSET", "", "pres",
       {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT", "WNUM"}, {}, {}},
      {"the coordinate moves to the front", "TMPC;PRES;DSET", "", "PRES",
       {"PRES", "TMPC", "TEMP", "DWPT", "DRCT", "SPED", "HGHT", "WNUM"}, {}, {}},
      {"only the coordinate", "PRES", "", "PRES", {}, {}, {}},
      {"nothing to list", "", "", "PRES", {}, {}, {}},
      {"dropped and defined again", "TMPC;XXXX;WTHR;HGHT", "STID;SELV;YYYY", "PRES", {"PRES", "TMPC", "HGHT"},
       {"SELV"},
       {"[QORVAL -4]  The level parameter cannot be computed: XXXX",
        "[QORVAL -5]  The level parameter is character-valued: WTHR",
        "[QORVAL -8]  The station parameter is character-valued: STID",
        "[QORVAL -7]  The station parameter cannot be computed: YYYY"}},
      {"a coordinate that cannot be computed", "TMPC", "SLAT", "SGMA", {}, {"SLAT"},
       {"[QORVAL -4]  The level parameter cannot be computed: SGMA",
        "[QORVAL -6]  The vertical coordinate cannot be computed; no level parameters: SGMA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parms p;
    p.out = test::capture_stdout([&] {
      snlprm_(c.snparm, c.stndex, c.vcoord, prmdst, npmdst, p.nparms, p.prmlst, p.nstnp, p.stnprm, p.iret);
    });
    EXPECT_EQ(p.iret, 0);
    EXPECT_EQ(p.levels(), c.levels);
    EXPECT_EQ(p.stations(), c.stations) << p.out;
    for (const char* m : c.messages) EXPECT_NE(p.out.find(m), std::string::npos) << p.out;
    if (c.messages.empty()) {
      EXPECT_EQ(p.out, "");
    }
    // The conversion must be defined for the shortened list, not the one asked for: of TMPC, XXXX,
    // WTHR and HGHT two stay, and PRES in front makes three.
    if (!c.levels.empty()) {
      EXPECT_EQ(pctabl.koutpm[0], static_cast<int>(c.levels.size()));
    }
  }
}

TEST_F(Listing, ConditionsGoWithTheKeptParameters) {
  ASSERT_EQ(open(file), 0);
  Parms p;
  p.out = test::capture_stdout([&] {
    // XXXX is dropped from the place ahead of TMPC, so the condition has to move along with TMPC
    // to stay attached to it.
    snlprm_("XXXX;TMPC>0;HGHT", " ", "PRES", prmdst, npmdst, p.nparms, p.prmlst, p.nstnp, p.stnprm, p.iret);
  });
  ASSERT_EQ(p.nparms, 3);
  // The report's two levels: the condition on TMPC holds at the first only.
  std::string stid(8, ' ');
  int istnm = 0, ier = 0;
  float slat = 0, slon = 0, selv = 0;
  // The order matters: pc_sstn_ is given the station values that sn_sstn_ returned, and pc_cmlv_
  // then picks a level by its number out of the whole raw report.
  sn_stim_(isnfln, test::kTime, ier);
  sn_sstn_(isnfln, "OUN", stid, istnm, slat, slon, selv, ier);
  pc_sstn_(stid, istnm, slat, slon, selv, 0, 1200, 2, ier);
  const std::vector<float> raw = {1000, 20, 10, 180, 5, 100, 0, 500, -10, -20, 270, 20, 5600, 0};
  std::vector<float> out(3);
  std::vector<std::string> texts = fields(3, 8);
  pc_cmlv_(1, raw, out, texts, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(out, (std::vector<float>{1000, 20, 100}));
  pc_cmlv_(2, raw, out, texts, ier);
  EXPECT_EQ(ier, PC_FAILS_CONDITION);
}

TEST_F(Listing, Times) {
  DmFileDesc d = listing_file();
  d.rows = {{0, {110522, 0}}, {0, {110522, 1200}}, {0, {110523, 0}}};
  const std::string three = save(test::dm_build(d), "three.snd");
  ASSERT_EQ(open(three), 0);
  std::string datcur(20, ' ');
  std::vector<std::string> times = fields(200, 20);
  struct Call {
    int iret = 99, ntime = -1;
    std::string out;
  };
  // datcur is shared by the calls and carries the last accepted text, while ntime starts at -1 in
  // each, so a -1 afterwards means that nothing was listed. fresh stands for a newly opened file
  // and forces a listing even for the same text.
  auto call = [&](const char* text, bool fresh) {
    Call c;
    std::string dattim = field(text, 20);
    c.out = test::capture_stdout([&] { snldat_(isnfln, dattim, fresh, datcur, c.ntime, times, c.iret); });
    EXPECT_EQ(dattim, field(to_upper(text), 20));  // upper-cased in place
    return c;
  };
  Call c = call("last", true);
  EXPECT_EQ(c.iret, 0);
  EXPECT_EQ(c.ntime, 1);
  EXPECT_EQ(times[0], field("110523/0000", 20));
  EXPECT_EQ(datcur, field("LAST", 20));
  c = call("LAST", false);  // unchanged: nothing is listed again
  EXPECT_EQ(c.ntime, -1);
  c = call("LAST", true);  // a new file lists again
  EXPECT_EQ(c.ntime, 1);
  c = call("ALL", false);
  EXPECT_EQ(c.ntime, 3);

  // The failure blanks datcur, so the second round finds no match and gives its message again; a
  // kept text would have passed as unchanged.
  for (int k = 0; k < 2; ++k) {  // a time the file lacks is tried again each time
    c = call("110524/0000", false);
    EXPECT_EQ(c.iret, QORVAL_FAILED);
    EXPECT_EQ(datcur, std::string(20, ' '));
    EXPECT_NE(c.out.find("[TI"), std::string::npos) << c.out;
  }
  for (int k = 0; k < 2; ++k) {  // LIST asks only a program set to respond
    c = call("LIST", false);
    EXPECT_EQ(c.iret, QORVAL_FAILED);
    EXPECT_NE(c.out.find("[TI -4]"), std::string::npos) << c.out;
    EXPECT_EQ(datcur, std::string(20, ' '));
  }

  int ntime = -1, iret = 0;
  std::string dattim = field("LAST", 20);
  const std::string out = test::capture_stdout([&] { snldat_(3, dattim, true, datcur, ntime, times, iret); });
  EXPECT_EQ(iret, QORVAL_FAILED);
  EXPECT_NE(out.find("[SN -4]"), std::string::npos) << out;
}

}  // namespace
}  // namespace broma

namespace broma {
namespace {

TEST_F(Listing, TheReaderTakesAllLevelsInPressureOnly) {
  ASSERT_EQ(open(file), 0);
  const std::vector<std::string> times = {field(test::kTime, 20)};
  // The pair 0, -1 asks for all levels and is accepted here only with levtyp 2 and lvert 1. Each
  // refused case departs from the accepted one in a single respect.
  const std::vector<float> all = {0, -1}, some = {1000, 500};
  const struct Case {
    const char* what;
    int ntime;
    std::vector<float> levels;
    int levtyp, lvert, iret;
  } cases[] = {
      {"a range of pressures", 1, some, 2, 1, SNDATA_BAD_LEVELS},
      {"all heights", 1, all, 2, 3, SNDATA_BAD_LEVELS},
      {"single levels", 1, all, 1, 1, SNDATA_BAD_LEVELS},
      {"no time", 0, all, 2, 1, SNDATA_NO_TIME},
      {"all in pressure", 1, all, 2, 1, 0},
  };
  Parms p;
  // This has to come before the reader: the conversion it defines yields the PRES, TMPC and HGHT
  // values expected below.
  p.out = test::capture_stdout(
      [&] { snlprm_("TMPC;HGHT", " ", "PRES", prmdst, npmdst, p.nparms, p.prmlst, p.nstnp, p.stnprm, p.iret); });
  ASSERT_EQ(p.nparms, 3);
  for (const Case& c : cases) {
    // Room for three levels of three parameters; the report fills two, so the last three values
    // must keep their 1.
    std::vector<float> out(9, 1.0f);
    int numlev = -1, iret = 99;
    sndata_(isnfln, c.ntime, times, 2, c.levels, c.levtyp, c.lvert, 3, out, numlev, iret);
    EXPECT_EQ(iret, c.iret) << c.what;
    EXPECT_EQ(numlev, c.iret == 0 ? 2 : 0) << c.what;
    if (c.iret == 0) {
      EXPECT_EQ(out, (std::vector<float>{1000, 20, 100, 500, -10, 5600, 1, 1, 1})) << c.what;
    }
  }
}

}  // namespace
}  // namespace broma
