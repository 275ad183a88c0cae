/*
 * Exercises the engine on real grid files: setting up entries, expanding time texts, stepping
 * through times, reading grids and moving them onto the internal grid. Most tests run nfil, ndtm
 * and ntim in that order and then read with dgc_nrdt_ or evaluate an expression with dgc_grid_.
 * The calls hand their results on through globals: _nfile holds the entries, the time list and its
 * cursor, while _dgfile and _dgsubg hold the internal grid and the reference navigation. Expected
 * values follow the fixture's scheme of a file's base, plus 1000 for each later time, plus a ramp
 * of 100 per row and 1 per column.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <tuple>

#include "diaglib/dg/dg_reads.h"
#include "diaglib/dg/dg_t2ig.h"
#include "files_fixture.h"
#include "gridlib/gr/gr_fixture.h"

namespace broma {
namespace {

using test::FilesTest;
using test::capture_stderr;
using test::capture_stdout;
using test::kCycles;
using test::kCycleStamps;
using test::ced_nav;
using test::grid_file;
using test::GridFileDesc;
using test::GridRecord;

// Searching backwards from position 0 can match at the start of the line only, so a prefix further
// along a line does not count. The order of the lines is kept, which lets callers compare whole
// traces.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> got;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) got.push_back(line);
  return got;
}

TEST_F(FilesTest, SetUpRefusesWhatIsNoEntry) {
  const std::string a = path("multi.grd");
  // Entries are joined by a plus sign and three is the limit, the output file included. An entry
  // of 128 characters or a cycle of 21 is refused as a bad entry, not reported as a missing file.
  const struct {
    std::string gdfile, gdoutf;
    int iret;
  } cases[] = {
      {"", "", DG_NO_ENTRY_FILE},                            // one blank entry
      {path("none.grd"), "", DG_NO_ENTRY_FILE},
      {"NOSUCH", "", DG_NO_ENTRY_FILE},                      // not in the table
      {"NODIR", "", DG_NO_ENTRY_FILE},                       // its directory is missing
      {a + "+" + a + "+" + a + "+" + a, "", DG_BAD_ENTRIES},
      {a + "+" + a + "+" + a, path("anl.grd"), DG_BAD_ENTRIES},  // the output file would be a fourth
      {"/" + std::string(127, 'x'), "", DG_BAD_ENTRIES},
      {"MDL|" + std::string(21, '2'), "", DG_BAD_ENTRIES},
      {"MDL|990101/00", "", DG_ENTRY_OPEN},                  // no file of that cycle
      {a + "+NOSUCH", "", DG_NO_ENTRY_FILE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nfil(c.gdfile, c.gdoutf), c.iret) << c.gdfile;
  }
  // The entries before a failing one stay set up.
  EXPECT_EQ(_dgfile.idflnm[0], 1);
  // This looks at what the last row of the table left behind, where multi.grd opened and NOSUCH
  // did not, so that row has to stay last.
  EXPECT_EQ(_dgfile.idflnm[1], 0);
}

TEST_F(FilesTest, EntriesOfEachKind) {
  // The blanks around MDL are dropped. The three entries cover a file given by path, an alias with
  // a template and an alias for one fixed file.
  ASSERT_EQ(nfil(path("multi.grd") + "+ MDL +FIX"), 0);
  EXPECT_EQ(_nfile.crtfnm[0].str(), path("multi.grd"));
  EXPECT_EQ(_dgfile.tfirst[0].str(), "230101/0000F000");
  EXPECT_EQ(_dgfile.tlast[0].str(), "230101/1200F012");
  EXPECT_EQ(_dgfile.tmpflg[0], 0);
  // Templated: the newest cycle's last time and the first of that cycle.
  EXPECT_EQ(_nfile.ntmplt[1].str(), "YYYYMMDDHH_mdl.grd");
  EXPECT_EQ(_dgfile.templt[1].str(), "YYYYMMDDHH_mdl.grd");
  EXPECT_EQ(_nfile.gflpth[1].str(), dir + "/mdl");
  EXPECT_EQ(_dgfile.tmpflg[1], 1);
  // A templated entry has no current file after the set-up; its name is filled in later, when a
  // time picks one.
  EXPECT_TRUE(_nfile.crtfnm[1].empty());
  EXPECT_EQ(_dgfile.tfirst[1].str(), "230102/0000F000");
  EXPECT_EQ(_dgfile.tlast[1].str(), "230102/0000F012");
  // "YY" without "DD" is one fixed file in the alias directory.
  EXPECT_EQ(_nfile.crtfnm[2].str(), dir + "/fix/fixed_YY.grd");
  EXPECT_EQ(_dgfile.tmpflg[2], 0);
  // idflnm holds the entry's own number counted from 1, so that 0 can mean an entry that is not
  // set up.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(_dgfile.idflnm[k], k + 1);
  EXPECT_EQ(_nfile.irefnv, 0);
  EXPECT_EQ(_nfile.nucode, 1);
}

TEST_F(FilesTest, TemplatedEntryWithoutTimesFails) {
  test::GridFileDesc empty;
  empty.nav = nav_a();
  // A file without grids under the newest cycle name. MDL alone goes to the newest cycle and finds
  // no times there, although the older files have some.
  ASSERT_TRUE(test::grid_file(empty).save(dir + "/mdl/2023010300_mdl.grd"));
  EXPECT_EQ(nfil("MDL"), DG_NO_FILE_TIMES);
  EXPECT_EQ(_dgfile.idflnm[0], 0);
  // That cycle's files alone are looked at with the cycle named.
  EXPECT_EQ(nfil("MDL|230102/00"), 0);
}

TEST_F(FilesTest, CycleAfterBarNarrowsToThatCycle) {
  for (const char* cycle : {"230101/12", "230101/1200"}) {
    ASSERT_EQ(nfil(std::string("MDL|") + cycle), 0) << cycle;
    // Both spellings of the hour find the same files, and aftrbr keeps the text as it was typed,
    // without completing the minutes.
    EXPECT_EQ(_nfile.aftrbr[0].str(), cycle);
    EXPECT_EQ(_dgfile.tfirst[0].str(), "230101/1200F000");
    EXPECT_EQ(_dgfile.tlast[0].str(), "230101/1200F012");
  }
}

TEST_F(FilesTest, OutputFileFlagsItsEntryOrJoins) {
  const std::string a = path("multi.grd"), b = path("anl.grd");
  // The output file is already the second entry here, so that entry is flagged and no third is
  // added. The reference navigation then comes from it: irefnv counts from 0, so 1 is the second
  // entry.
  ASSERT_EQ(nfil(a + "+" + b, b), 0);
  EXPECT_EQ(_nfile.outflg[0], 0);
  EXPECT_EQ(_nfile.outflg[1], 1);
  EXPECT_EQ(_nfile.irefnv, 1);
  // Here the output file is not among the entries and joins them as the second, which ends in the
  // same flags as the case above.
  ASSERT_EQ(nfil(a, b), 0);
  EXPECT_EQ(_nfile.outflg[1], 1);
  EXPECT_EQ(_nfile.irefnv, 1);
  EXPECT_EQ(_nfile.crtfnm[1].str(), b);
  // A new set-up starts from nothing.
  ASSERT_EQ(nfil(a), 0);
  EXPECT_EQ(_nfile.outflg[1], 0);
  EXPECT_EQ(_nfile.irefnv, 0);
  EXPECT_EQ(_dgfile.idflnm[1], 0);
}

TEST_F(FilesTest, TraceLinesOfTheSetUp) {
  test::ScopedTrace tracing;  // the test reads trace lines
  const std::string a = path("multi.grd");
  ASSERT_EQ(nfil(a), 0);
  // The comparison is exact in text and order, so adding, dropping or moving a trace line in the
  // set-up changes this list. The 18 grids are six times with three grids each.
  const std::vector<std::string> want = {
      "dgcnfil : entering",
      "dgcnfil : MXFLSZ = 101",
      "dgcnfil : gdfile = " + a,
      "dgcnfil : loops: nfile = 1",
      "dgcnfil : filnms[0] = " + a,
      "dgcnfil : before gd_open filnam = " + a,
      "dgcnfil : before gd_open ifn = 0",
      "dgcnfil : _nfile.crtfnm[0] = " + a,
      "dgcnfil : after gd_open ifn = 4",
      "dgcnfil : after gd_open ier = 0",
      "dgcnfil : before cgd_ngrd: ngrd = 0",
      "dgcnfil : before cgd_ngrd: _dgfile.tfirst[im1] = ",
      "dgcnfil : before cgd_ngrd: _dgfile.tlast[im1] = ",
      "dgcnfil : after cgd_ngrd: ifn = 4",
      "dgcnfil : after cgd_ngrd: ngrd = 18",
      "dgcnfil : after cgd_ngrd: _dgfile.tfirst[im1] = 230101/0000F000",
      "dgcnfil : after cgd_ngrd: _dgfile.tlast[im1] = 230101/1200F012",
      "dgcnfil : after cgd_ngrd: ier = 0",
  };
  EXPECT_EQ(lines_starting(err, "dgcnfil"), want);

  int iret = 0;
  // The bridge is called directly because nfil would capture its stdout. It gets its texts padded
  // with blanks, as fixed-length strings are, and has to trace the name without them.
  const std::string said = capture_stdout([&] {
    capture_stderr([&] { dg_nfil_(a + std::string(10, ' '), std::string(8, ' '), iret); });
  });
  EXPECT_EQ(iret, 0);
  const std::vector<std::string> bridge = {"DG_NFIL LLMXLN = 128", "DG_NFIL ST_NULL 1, ier = 0",
                                           "DG_NFIL ST_NULL 2, ier = 0", "DG_NFIL gdfile = " + a,
                                           "DG_NFIL DGC_NFIL, ier = 0"};
  EXPECT_EQ(lines_starting(said, "DG_NFIL"), bridge);
}

TEST_F(FilesTest, FirstAndLastOfAnEntry) {
  ASSERT_EQ(nfil(path("multi.grd") + "+MDL"), 0);
  // Numbers that name no entry (0, 4 and -1) give the same answer as entry 1 and status 0, not an
  // error.
  for (const int intry : {0, 1, 4, -1}) {
    std::string f, l;
    // Starting from 9 shows that the call itself writes the 0.
    int iret = 9;
    dgc_qdtm_(intry, f, l, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(f, "230101/0000F000") << intry;
    EXPECT_EQ(l, "230101/1200F012") << intry;
  }
  std::string f, l;
  int iret = 0;
  dgc_qdtm_(2, f, l, iret);
  EXPECT_EQ(l, "230102/0000F012");
}

// ---- The time list ----

TEST_F(FilesTest, TimeTextsOnOnePlainFile) {
  // A step counts through generated times: F000 to F012 by 03 gives F000, F003, F006, F009 and
  // F012, of which the file holds three. A range must vary either the cycle or the forecast hour;
  // one that varies both is refused. When one item of a list is bad, the items before it stay in
  // the list and those after it are not added, as the row with x shows.
  const struct {
    const char* gdatm;
    int iret;
    std::vector<std::string> want;
  } cases[] = {
      {"230101/0000F006", 0, {"230101/0000F006"}},
      {"230101/0000f006:230101/1200F006", 0, {"230101/0000F006:230101/1200F006"}},
      {"230101/0000F000-230101/0000F012", 0, {"230101/0000F000", "230101/0000F006", "230101/0000F012"}},
      // Stepped: only the generated times the file holds, in generated order.
      {"230101/0000F000-230101/0000F012-03", 0, {"230101/0000F000", "230101/0000F006", "230101/0000F012"}},
      {"230101/0000F000-230101/0000F012-12", 0, {"230101/0000F000", "230101/0000F012"}},
      {"230101/0000F006-230101/1200F006", 0, {"230101/0000F006", "230101/1200F006"}},
      {"230101/0000F006-230101/1200F006-12", 0, {"230101/0000F006", "230101/1200F006"}},
      {"230101/0000F006 ; 230101/1200F012", 0, {"230101/0000F006", "230101/1200F012"}},
      {"FIRST", 0, {"230101/1200F000"}},  // forecast data: the newest cycle
      {"LAST", 0, {"230101/1200F012"}},
      {"ALLF006", 0, {"230101/0000F006", "230101/1200F006"}},
      {"FIRST-LAST", 0, {"230101/1200F000", "230101/1200F006", "230101/1200F012"}},
      {"ALL", DG_BAD_TIME, {}},
      {"FIRST:LAST", DG_BAD_TIME, {}},
      {"ALL-F006", DG_BAD_TIME, {}},
      {"230101/0000F000-230101/1200F006", DG_BAD_TIME, {}},  // neither kind
      {"230101/0000F000:230101/0000F006-230101/1200F000:230101/1200F006", DG_BAD_TIME, {}},
      {"230101/0000F000-230101/0000F012:230101/0000F012", DG_BAD_TIME, {}},
      {"230101/0000F000;x;230101/0000F006", DG_BAD_TIME, {"230101/0000F000"}},
      {"2301010000F006" "0000000000000000000000000000000000000", DG_BAD_TIME, {}},
  };
  for (const auto& c : cases) {
    // Set up again for each row because ndtm appends; without it a row would also see the times of
    // the rows before.
    ASSERT_EQ(nfil(path("multi.grd")), 0);
    EXPECT_EQ(ndtm(c.gdatm), c.iret) << c.gdatm;
    EXPECT_EQ(list(), c.want) << c.gdatm;
  }
}

TEST_F(FilesTest, PairedRanges) {
  // Both halves of a pair are stepped together. In the first row they run F006, F012 and F000,
  // F006, two times each, and are matched by position. In the second row the second half has one
  // time against two, so nothing is added.
  const struct {
    const char* gdatm;
    int iret;
    std::vector<std::string> want;
  } cases[] = {
      {"230101/0000F006:230101/0000F000-230101/0000F012:230101/0000F006-06", 0,
       {"230101/0000F006:230101/0000F000", "230101/0000F012:230101/0000F006"}},
      {"230101/0000F006:230101/0000F000-230101/0000F012:230101/0000F000-06", DG_BAD_TIME, {}},  // lengths differ
  };
  for (const auto& c : cases) {
    ASSERT_EQ(nfil(path("multi.grd")), 0);
    EXPECT_EQ(ndtm(c.gdatm), c.iret) << c.gdatm;
    EXPECT_EQ(list(), c.want) << c.gdatm;
  }
}

TEST_F(FilesTest, KeywordsOnAnalysisData) {
  ASSERT_EQ(nfil(path("anl.grd")), 0);
  // These times have no forecast part, so FIRST and LAST mean the first and last time of the file,
  // not the ends of its newest cycle.
  EXPECT_EQ(ndtm("FIRST;LAST"), 0);
  EXPECT_EQ(list(), (std::vector<std::string>{"230101/0000", "230101/1200"}));
}

TEST_F(FilesTest, TimeTextsOnTemplatedFiles) {
  // With a step of 24 hours the cycle of 230101/1200 is left out although its file exists; without
  // a step the FCS row for F006 lists every cycle between the ends.
  const struct {
    const char* gdfile;
    const char* gdatm;
    std::vector<std::string> want;
  } cases[] = {
      {"MDL", "ALLF012", {"230101/0000F012", "230101/1200F012", "230102/0000F012"}},
      {"MDL", "FIRST", {"230102/0000F000"}},
      {"MDL", "LAST", {"230102/0000F012"}},
      {"MDL", "230101/0000F006-230102/0000F006-24", {"230101/0000F006", "230102/0000F006"}},
      {"MDL", "230101/1200F000-230101/1200F012", {"230101/1200F000", "230101/1200F006", "230101/1200F012"}},
      // One forecast per file: the times come from the names.
      {"FCS", "230101/1200F000-230101/1200F012", {"230101/1200F000", "230101/1200F006", "230101/1200F012"}},
      {"FCS", "230101/0000F006-230102/0000F006", {"230101/0000F006", "230101/1200F006", "230102/0000F006"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(nfil(c.gdfile), 0) << c.gdfile;
    EXPECT_EQ(ndtm(c.gdatm), 0) << c.gdfile << " " << c.gdatm;
    EXPECT_EQ(list(), c.want) << c.gdfile << " " << c.gdatm;
  }
}

TEST_F(FilesTest, ListAppendsUpToAThousandPairs) {
  ASSERT_EQ(nfil(path("multi.grd")), 0);
  ASSERT_EQ(ndtm("230101/0000F000"), 0);
  // The second call adds to the list of the first, and a single time and a pair can stand side by
  // side.
  ASSERT_EQ(ndtm("230101/0000F006:230101/0000F012"), 0);
  EXPECT_EQ(list(), (std::vector<std::string>{"230101/0000F000", "230101/0000F006:230101/0000F012"}));
  while (_nfile.ntmlst < kDgMaxTimes) ASSERT_EQ(ndtm("230101/0000F012"), 0);
  // Full: refused, also a range, and later entries still looked at.
  EXPECT_EQ(ndtm("230101/0000F006"), DG_BAD_TIME);
  // Neither the range nor the time after it finds room. The checks below make sure the count stays
  // at the limit and the oldest entries are not overwritten.
  EXPECT_EQ(ndtm("230101/0000F000-230101/0000F012;230101/0000F006"), DG_BAD_TIME);
  EXPECT_EQ(_nfile.ntmlst, kDgMaxTimes);
  EXPECT_EQ(_nfile.dtmlst1[0].str(), "230101/0000F000");
  EXPECT_EQ(_nfile.dtmlst2[1].str(), "230101/0000F012");
}

// ---- Time steps ----

TEST_F(FilesTest, FirstStepAdoptsLaterStepsCheck) {
  ASSERT_EQ(nfil(path("multi.grd")), 0);
  ASSERT_EQ(ndtm("230101/0000F000;230101/0000F006"), 0);
  // A grid saved on an earlier internal grid goes too.
  _dggrid.maxdgg = kDgMaxGrids;
  // No time step has set an internal grid yet, so its size of 4 x 3 points is filled in by hand to
  // let dg_nxts provide a grid.
  _dgfile.kxyd = 12;
  int num = 0, iret = 0;
  dg_nxts(num, iret);
  ASSERT_EQ(iret, 0);
  // The saved flag does not protect the grid here: the first step adopts a navigation, and the
  // grid pointer is expected to be null afterwards.
  _dggrid.savflg[num - 1] = 1;
  ASSERT_EQ(ntim(), 0);
  EXPECT_EQ(nxtok, 1);
  EXPECT_EQ(time1, "230101/0000F000");
  EXPECT_EQ(time2, "");
  EXPECT_EQ(_dggrid.dgg[num - 1].grid, nullptr);
  EXPECT_EQ(_dgfile.dgset, 1);
  EXPECT_EQ(_dgfile.kxd, 4);
  EXPECT_EQ(_dgfile.kyd, 3);
  EXPECT_EQ(_dgfile.kxyd, 12);
  EXPECT_EQ(_dgfile.cprj.str(), "CED");
  EXPECT_EQ(_dgarea.kgxmax, 4);
  EXPECT_EQ(_dgarea.jgymax, 3);
  EXPECT_EQ(_dgarea.ksub2, 12);
  EXPECT_EQ(_dggrid.maxdgg, kDgMaxGrids);
  const std::vector<float> nav = test::nav_block(nav_a());
  // Only the first 13 words of the navigation block are compared.
  EXPECT_TRUE(std::equal(nav.begin(), nav.begin() + 13, _dgsubg.refnav.begin()));

  // The same navigation: nothing changes but idlun.
  dg_nxts(num, iret);
  ASSERT_EQ(iret, 0);
  // Cleared by hand so that the next check can see the step set it again.
  _dgfile.idlun = 0;
  ASSERT_EQ(ntim(), 0);
  EXPECT_EQ(time1, "230101/0000F006");
  EXPECT_EQ(_dgfile.idlun, 1);
  EXPECT_NE(_dggrid.dgg[num - 1].grid, nullptr);

  // Past the end of the list a step is not an error: it returns 0 with nxtok 0 and blank times,
  // however often it is repeated.
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(ntim(), 0);
    EXPECT_EQ(nxtok, 0);
    EXPECT_EQ(time1, "");
    EXPECT_EQ(time2, "");
  }
}

TEST_F(FilesTest, AnotherNavigationNeedsLeaveToChange) {
  ASSERT_EQ(nfil("OTH"), 0);
  // Three times are needed: the first adopts the 4-column grid, the second is refused on the
  // 5-column grid, and since the cursor has moved past it, the third is what the permitted change
  // works on.
  ASSERT_EQ(ndtm("230101/1200F000;230102/0000F000;230102/0000F006"), 0);
  ASSERT_EQ(ntim(), 0);
  EXPECT_EQ(_nfile.crtfnm[0].str(), dir + "/oth/2023010112_oth.grd");
  EXPECT_EQ(ntim(), DG_NAV_CHANGED);  // the newest cycle is on another grid
  EXPECT_EQ(_dgfile.kxd, 4);
  EXPECT_EQ(_nfile.itmlst, 2);        // the cursor moved all the same
  ASSERT_EQ(ntim(1), 0);
  EXPECT_EQ(_dgfile.kxd, 5);
  EXPECT_EQ(_dgsubg.refnav[4], 5.0f);

  // A second set-up without a start-up compares against that reference.
  ASSERT_EQ(nfil(path("multi.grd")), 0);
  ASSERT_EQ(ndtm("230101/0000F000"), 0);
  // The reference still has 5 columns from the OTH files, because nfil does not clear it, while
  // multi.grd has 4.
  EXPECT_EQ(ntim(), DG_NAV_CHANGED);
}

TEST_F(FilesTest, StepRefusals) {
  // anl.grd joins as the output entry. The added wrap column asked for in the step below is
  // refused as long as there is one.
  ASSERT_EQ(nfil(path("multi.grd"), path("anl.grd")), 0);
  ASSERT_EQ(ndtm("230101/0000"), 0);
  EXPECT_EQ(ntim(0, 1), DG_OUTPUT_COLADD);
  ASSERT_EQ(nfil("MDL"), 0);
  ASSERT_EQ(ndtm("230101/0000F000"), 0);
  // The file goes away between listing its time and stepping to it.
  std::filesystem::remove(dir + "/mdl/2023010100_mdl.grd");
  // Dropping the open files makes the step open the file by name again, so that it notices the
  // removal.
  reset_gd_state();
  EXPECT_EQ(ntim(), DG_STEP_OPEN);
}

// A navigation the engine cannot work on is refused at the time step,
// before anything is adopted: file grids more than a read can hold (a
// scan of the claimed points would take minutes), and a grid projection
// that places no grid point on the earth.
TEST_F(FilesTest, StepRefusesANavigationTheEngineCannotUse) {
  // Four columns by 1,000,000,000 rows claim 4,000,000,000 points, more than a 32-bit signed
  // integer can count.
  test::GridNav tall = nav_a();
  tall.ky = 1000000000;
  test::GridNav turned = ced_nav(21, 11, 10, -130, 60, -40);
  turned.proj = "MCD";
  turned.a1 = 180;
  turned.a2 = 25;
  turned.a3 = -45;
  test::GridNav unknown = nav_a();
  unknown.proj = "XYZ";
  const struct {
    const char* what;
    test::GridNav nav;
    int iret;
  } cases[] = {
      {"a billion rows", tall, DG_TOO_LARGE},
      {"MCD turned off the earth", turned, DG_NO_EARTH},
      {"an unknown projection", unknown, DG_NO_EARTH},
  };
  const std::vector<float> good = test::nav_block(nav_a());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    GridFileDesc f;
    f.nav = c.nav;
    // The records themselves stay 4 x 3 in every case; only the navigation in front of them is
    // unusable.
    f.grids = grids_at("230101/0000F006", 0.0f);
    ASSERT_TRUE(grid_file(f).save(path("bad.grd")));
    // The good file comes first, so the first step adopts its navigation and there is something
    // that the refused step could damage.
    ASSERT_EQ(nfil(path("multi.grd") + "+" + path("bad.grd")), 0);
    ASSERT_EQ(ndtm("230101/0000F000"), 0);
    ASSERT_EQ(ntim(), 0);
    // Takes a copy of the current projection settings, so that the state before and after the
    // refused step can be compared as a whole.
    const auto projection = [] {
      const test::GridProjection q = test::grid_projection();
      return std::make_tuple(q.ir, q.name, q.kx, q.ky, q.lat1, q.lon1, q.lat2, q.lon2);
    };
    const auto adopted = projection();
    // The bad file becomes the reference entry's file of the next time.
    _nfile.irefnv = 1;
    ASSERT_EQ(ndtm("230101/0000F006"), 0);
    // The change of navigation is permitted here, so the status can only come from the navigation
    // being unusable and not from its being different.
    EXPECT_EQ(ntim(1), c.iret);
    EXPECT_TRUE(std::equal(good.begin(), good.end(), _dgsubg.refnav.begin()));
    EXPECT_EQ(std::tie(_dgfile.kxd, _dgfile.kyd, _dgfile.kxyd, _dgfile.dgset), std::make_tuple(4, 3, 12, 1));
    EXPECT_EQ(projection(), adopted);
    // Nor is it taken as the first reference.
    reset();
    ASSERT_EQ(nfil(path("bad.grd")), 0);
    ASSERT_EQ(ndtm("230101/0000F006"), 0);
    EXPECT_EQ(ntim(), c.iret);
    // After the reset nothing had been adopted, and the zeros show that a refused navigation
    // leaves no trace even then.
    EXPECT_EQ(_dgsubg.refnav[1], 0.0f);
    EXPECT_EQ(_dgfile.dgset, 0);
  }
}

// A reference grid of more points than an internal grid may have is
// adopted (its plot area can be cut from it) but is no internal grid:
// nothing is evaluated on it until a subgrid set-up makes one.
TEST_F(FilesTest, AReferenceOverAMillionPointsIsNoInternalGrid) {
  GridFileDesc f;
  // 1001 x 1000 is 1,001,000 points, just over the million that an internal grid may have.
  f.nav = ced_nav(1001, 1000, 10, -130, 60, -40);
  f.grids = grids_at("230101/0000F000", 280.0f);
  ASSERT_TRUE(grid_file(f).save(path("big.grd")));
  ASSERT_EQ(nfil(path("big.grd")), 0);
  ASSERT_EQ(ndtm("230101/0000F000"), 0);
  ASSERT_EQ(ntim(), 0);
  EXPECT_EQ(_dgsubg.refnav[4], 1001.0f);
  EXPECT_EQ(std::tie(_dgfile.kxd, _dgfile.kyd, _dgfile.kxyd, _dgfile.dgset), std::make_tuple(0, 0, 0, 0));
  std::vector<float> grid(12, 0.0f);
  std::string pfunc, t1, t2, parm;
  int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0, iret = 0;
  // The time step succeeded, so the refusal shows up only here, when an expression needs an
  // internal grid.
  dgc_grid_(time1, "850", "PRES", "TMPK", pfunc, grid, igx, igy, t1, t2, l1, l2, vc, parm, iret);
  EXPECT_EQ(iret, DG_NO_AREA);
}

// ---- Levels and reads ----

TEST_F(FilesTest, LevelsOfAnEntry) {
  ASSERT_EQ(nfil(path("anl.grd") + "+MDL"), 0);
  // Two words per level, the level and its second value, with -1 for a grid on a single level:
  // 850, -1, 500, -1.
  std::vector<int> lev(2 * kDgMaxLevels, 0);
  int nlev = 0, iret = 0;
  dg_glev_(1, "230101/0000", "", 1, kDgMaxLevels, lev, nlev, iret);
  ASSERT_EQ(iret, 0);
  ASSERT_EQ(nlev, 2);
  EXPECT_EQ(std::vector<int>(lev.begin(), lev.begin() + 4), (std::vector<int>{850, -1, 500, -1}));
  // No time: the entry's last time; templated: its file for that time.
  std::vector<int> l1(10), l2(10);
  // This form returns the two values of a level in separate arrays. Looking up the levels opens a
  // file of the template but does not make it the entry's current file.
  dgc_glev_(2, "", "", 1, 10, l1, l2, nlev, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nlev, 2);
  EXPECT_TRUE(_nfile.crtfnm[1].empty());
  dgc_glev_(2, "990101/0000", "", 1, 10, l1, l2, nlev, iret);
  EXPECT_EQ(iret, DG_LEVEL_OPEN);
  // One more level than the limit is refused before any are returned.
  dg_glev_(1, "230101/0000", "", 1, kDgMaxLevels + 1, lev, nlev, iret);
  EXPECT_EQ(iret, DG_NO_LEVELS);
}

// The result of one read with its buffers, sized for the 4 x 3 points of nav_a. The grid starts at
// -1 so that points nobody wrote stand out.
struct Read {
  std::vector<float> grid = std::vector<float>(12, -1.0f);
  std::vector<int> ighd = std::vector<int>(kDgHeaderWords, 0);
  int igx = 0, igy = 0, iret = 0;
};

// Reads a single time and a single level: the second time is blank and the second level is -1.
// ifpn is the entry's number counted from 1.
Read read(int ifpn, const std::string& time, int level, const std::string& parm) {
  Read r;
  dgc_nrdt_(ifpn, time, "", level, -1, 1, parm, r.grid, r.igx, r.igy, r.ighd, r.iret);
  return r;
}

TEST_F(FilesTest, SingleGridReads) {
  ASSERT_EQ(nfil(path("multi.grd") + "+MDL+" + path("other.grd")), 0);
  ASSERT_EQ(ndtm("230101/0000F006"), 0);
  // The step comes before the reads because it sets the internal grid that they are brought onto.
  ASSERT_EQ(ntim(), 0);
  const Read t = read(1, "230101/0000F006", 850, "TMPK");
  ASSERT_EQ(t.iret, 0);
  EXPECT_EQ(t.igx, 4);
  EXPECT_EQ(t.igy, 3);
  // F006 is the second time of multi.grd, hence 280 + 1000.
  EXPECT_EQ(t.grid, test::ramp(4, 3, 1280.0f));
  EXPECT_EQ(t.ighd[1], 0);
  EXPECT_EQ(_nfile.crtgdt1[0].str(), "230101/0000F006");
  // The parameter name is also found in lower case.
  const Read d = read(1, "230101/0000F006", 850, "drct");
  EXPECT_EQ(d.iret, 0);
  EXPECT_EQ(d.ighd[1], 1);  // a direction for the transfer

  // The templated entry reads the file of the time asked.
  for (int c = 0; c < 3; ++c) {
    const Read m = read(2, std::string(kCycles[c]) + "F012", 500, "TMPK");
    ASSERT_EQ(m.iret, 0) << c;
    // F012 is the third time and adds 2000, the 500 level takes off 30, and the ramp starts at
    // 101: the first cycle gives 100 + 2000 - 30 + 101 = 2171.
    EXPECT_EQ(m.grid[0], 100.0f * (c + 1) + 2000.0f - 30.0f + 101.0f) << c;
    EXPECT_EQ(_nfile.crtfnm[1].str(), dir + "/mdl/" + kCycleStamps[c] + "_mdl.grd");
  }
  EXPECT_EQ(read(1, "230101/0000F006", 700, "TMPK").iret, DG_NOT_FOUND);
  // Another grid, one degree apart like the reference: interpolated onto
  // the same points.
  const Read o = read(3, "230101/0000F000", 850, "TMPK");
  EXPECT_EQ(o.iret, 0);
  const std::vector<float> want = test::ramp(4, 3, 280.0f);
  // The values pass through an interpolation, so they are compared with a tolerance and not
  // exactly.
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(o.grid[k], want[k], 1e-3f) << k;
  EXPECT_EQ(read(0, "230101/0000F000", 850, "TMPK").iret, DG_NO_FILE_TIMES);
  // Turns the templated entry by hand into a plain one that was never set up and whose file does
  // not exist; reading it must fail like reading entry 0.
  _dgfile.idflnm[1] = 0;
  _nfile.ntmplt[1] = "";
  _dgfile.tmpflg[1] = 0;
  _nfile.crtfnm[1] = dir + "/none.grd";
  EXPECT_EQ(read(2, "230101/0000F006", 850, "TMPK").iret, DG_NO_FILE_TIMES);
}

TEST_F(FilesTest, ReadRefusesANavigationOfNoGrid) {
  // The block's size words decide the buffer: none is taken for sizes
  // that make no grid or one beyond the limit.
  const struct {
    int kx, ky;
  } cases[] = {{0, 3}, {-4, 3}, {4, 0}, {100000, 100000}};
  for (const auto& c : cases) {
    test::GridFileDesc f;
    f.nav = nav_a();
    f.nav.kx = c.kx;
    f.nav.ky = c.ky;
    f.grids = grids_at("230101/0000F000", 0.0f);
    const std::string name = path("size.grd");
    ASSERT_TRUE(test::grid_file(f).save(name));
    // The same path is rewritten for each case, so the file opened for the case before has to be
    // dropped first.
    reset_gd_state();
    // The name is put in place without a set-up or a time step, so the refusal tested here is that
    // of the read itself.
    _nfile.crtfnm[0] = name;
    EXPECT_EQ(read(1, "230101/0000F000", 850, "TMPK").iret, DG_NOT_FOUND) << c.kx << " " << c.ky;
  }
}

// A record is read only when it is the grid its file's navigation
// describes: one of fewer rows, or of as many values in another shape,
// would come back padded or shuffled at status 0.
TEST_F(FilesTest, ARecordOfAnotherSizeThanItsNavigationIsNotRead) {
  // The third case has 12 values on both sides, 4 x 3 against 3 x 4, so comparing the number of
  // values would not be enough.
  const struct {
    int navkx, navky, kx, ky;
  } cases[] = {{4, 30, 4, 3}, {4, 3, 5, 3}, {4, 3, 3, 4}, {4, 3, 4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kx) + "x" + std::to_string(c.ky) + " under " + std::to_string(c.navkx) + "x" +
                 std::to_string(c.navky));
    reset();
    GridFileDesc f;
    f.nav = ced_nav(c.navkx, c.navky, 30, -100, 32, -97);
    f.grids = grids_at("230101/0000F000", 280.0f, c.kx, c.ky);
    ASSERT_TRUE(grid_file(f).save(path("size.grd")));
    // The internal grid is the navigation's, so a read would be copied.
    ASSERT_EQ(nfil(path("size.grd")), 0);
    ASSERT_EQ(ndtm("230101/0000F000"), 0);
    ASSERT_EQ(ntim(), 0);
    ASSERT_EQ(_dgfile.kxyd, c.navkx * c.navky);
    Read r;
    // Sized by the navigation, so that a buffer that is too short cannot be the reason for the
    // refusal.
    r.grid.assign(static_cast<std::size_t>(c.navkx * c.navky), -1.0f);
    dgc_nrdt_(1, "230101/0000F000", "", 850, -1, 1, "TMPK", r.grid, r.igx, r.igy, r.ighd, r.iret);
    EXPECT_EQ(r.iret, DG_NOT_FOUND);
  }
}

// Values that are not finite, in a file, from a constant near the float
// limit or out of an operator or a unit factor, are missing in the result.
TEST_F(FilesTest, ValuesThatAreNotFiniteComeOutMissing) {
  // A float ends near 3.4e38, so 3.0e38 is still valid by itself while the sum of two is not.
  const float big = 3.0e38f, inf = std::numeric_limits<float>::infinity();
  GridFileDesc f;
  f.nav = nav_a();
  for (const auto& [parm, v] : {std::pair{"TMPK", big}, std::pair{"RELH", inf}, std::pair{"PSYM", big}}) {
    GridRecord r;
    r.time1 = "230101/0000F000";
    r.level1 = 850;
    r.parm = parm;
    r.kx = 4;
    r.ky = 3;
    r.values = test::ramp(4, 3, 280.0f);
    // Index 5 is the second point of the second row, which covers indexes 4 to 7.
    r.values[5] = v;
    // Only TMPK gets a second large value in the same row, so that summing the row overflows.
    if (r.parm == "TMPK") r.values[6] = v;
    f.grids.push_back(r);
  }
  ASSERT_TRUE(grid_file(f).save(path("big.grd")));
  ASSERT_EQ(nfil(path("big.grd")), 0);
  ASSERT_EQ(ndtm("230101/0000F000"), 0);
  ASSERT_EQ(ntim(), 0);
  // XSUM gives every point of a row the same result, so an overflow takes the whole row. For the
  // constant 1E38 the four columns add up to 4e38 and all twelve points are missing. PSYM
  // overflows at one point only, in its factor of 100.
  const struct {
    const char* expr;
    std::vector<std::size_t> missing;  // the points that are missing
  } cases[] = {
      {"TMPK", {}},                        // as large as a float holds
      {"RELH", {5}},                       // an infinity in the file
      {"XSUM(TMPK)", {4, 5, 6, 7}},        // the row through two of 3e38 sums past the limit
      {"XSUM(MUL(TMPK,0))", {}},           // what the pointwise operators already do
      {"XSUM(1E38)", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"PSYM", {5}},                       // read in pascals: times 100
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    std::vector<float> grid(12, 0.0f);
    std::string pfunc, t1, t2, parm;
    int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0, iret = 0;
    capture_stdout([&] {
      dgc_grid_(time1, "850", "PRES", c.expr, pfunc, grid, igx, igy, t1, t2, l1, l2, vc, parm, iret);
    });
    ASSERT_EQ(iret, 0) << pfunc;
    for (std::size_t k = 0; k < grid.size(); ++k) {
      EXPECT_TRUE(std::isfinite(grid[k])) << k;
      const bool missing = std::find(c.missing.begin(), c.missing.end(), k) != c.missing.end();
      // Compares in both directions: the listed points must be missing and no others may be.
      EXPECT_EQ(grid[k] == RMISSD, missing) << k << " " << grid[k];
    }
  }
}

TEST_F(FilesTest, DifferenceOfTwoLevelsEndToEnd) {
  ASSERT_EQ(nfil(path("multi.grd")), 0);
  ASSERT_EQ(ndtm("230101/1200F012"), 0);
  ASSERT_EQ(ntim(), 0);
  std::vector<float> grid(12, 0.0f);
  std::string pfunc, t1, t2, parm;
  int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0, iret = 0;
  // The levels in the operands override the 500 given to the call. The 500 grid is the 850 grid
  // less 30, so base and ramp cancel and 30 remains at every point.
  dgc_grid_(time1, "500", "PRES", "SUB(TMPK@850,TMPK@500)", pfunc, grid, igx, igy, t1, t2, l1, l2, vc, parm, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(grid, std::vector<float>(12, 30.0f));
}

TEST_F(FilesTest, TemplatedEntryReadsTheFileOfTheCurrentTime) {
  ASSERT_EQ(nfil("MDL"), 0);
  ASSERT_EQ(ndtm("230101/0000F006;230102/0000F006"), 0);
  // The bases follow the order of the times: the first cycle has base 100 and the third 300, and
  // F006 adds 1000 in both. If the file of the first step were kept, the second would return the
  // wrong base or fail.
  for (const float base : {100.0f, 300.0f}) {
    ASSERT_EQ(ntim(), 0);
    std::vector<float> grid(12, 0.0f);
    std::string pfunc, t1, t2, parm;
    int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0, iret = 0;
    dgc_grid_(time1, "850", "PRES", "TMPK", pfunc, grid, igx, igy, t1, t2, l1, l2, vc, parm, iret);
    ASSERT_EQ(iret, 0) << time1;
    EXPECT_EQ(grid, test::ramp(4, 3, base + 1000.0f)) << time1;
  }
}

// ---- Ensembles ----

TEST_F(FilesTest, EnsembleEntryOpensItsFirstMember) {
  const std::string a = path("multi.grd"), b = path("anl.grd");
  // Braces mark an ensemble. The text inside them is kept in ensspc, while the entry itself works
  // on the first member.
  ASSERT_EQ(nfil("{" + a + "," + b + "}"), 0);
  EXPECT_EQ(_ensdiag.ensspc[0].str(), a + "," + b);
  EXPECT_EQ(_nfile.crtfnm[0].str(), a);
  std::string text = "TMPK";
  int iret = 0;
  de_driv(text, iret);
  // The expression calls no ensemble function although an ensemble entry is set up, and that is
  // what the status reports.
  EXPECT_EQ(iret, DE_NO_ENS_CALL);
  // The notice lets the diagnostic go on, on the first member's file.
  ASSERT_EQ(ndtm("230101/0000F000"), 0);
  ASSERT_EQ(ntim(), 0);
  std::vector<float> grid(12, 0.0f);
  std::string pfunc, t1, t2, parm;
  int igx = 0, igy = 0, l1 = 0, l2 = 0, vc = 0;
  dgc_grid_(time1, "850", "PRES", "TMPK", pfunc, grid, igx, igy, t1, t2, l1, l2, vc, parm, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(grid, test::ramp(4, 3, 280.0f));

  // An alias whose template keeps its "*": the newest name's member word.
  ASSERT_EQ(nfil(path("anl.grd") + "+{ENS|230101/00}"), 0);
  EXPECT_EQ(_ensdiag.ensspc[1].str(), "ENS|230101/00");
  // Of the members m1 and m2 the star is replaced by m2, while the date part stays open as a
  // template.
  EXPECT_EQ(_nfile.ntmplt[1].str(), "ens_m2_YYYYMMDDHH.grd");
  EXPECT_EQ(_dgfile.tlast[1].str(), "230101/0000F000");

  ASSERT_EQ(nfil(a), 0);
  EXPECT_TRUE(_ensdiag.ensspc[0].empty());
  // The same text returns 0 now, because the plain set-up cleared the ensemble entry.
  de_driv(text, iret);
  EXPECT_EQ(iret, 0);
}

TEST_F(FilesTest, FirstMemberOfEachForm) {
  // The member name loses the braces and the part up to the percent sign, while the stored text
  // loses the braces only. A cycle after the bar is kept in both. An ensemble without a member
  // still stores its text; an unclosed brace or a text that is too long stores nothing.
  const struct {
    std::string infl;
    int iret;
    std::string outfl, spec;
  } cases[] = {
      {"MDL|230101/00", 0, "MDL|230101/00", ""},
      {"{30%MDL|230101/00,FCS}", 0, "MDL|230101/00", "30%MDL|230101/00,FCS"},
      {"{ENS}", 0, "ENS:m2", "ENS"},
      {"{ENS|230101/00}", 0, "ENS:m2|230101/00", "ENS|230101/00"},
      {"{ENS|990101/00}", DE_NO_MEMBER, "", "ENS|990101/00"},
      {"{ENS", DE_NO_MEMBER, "", ""},
      {"{" + std::string(130, 'x') + "}", DE_TOO_LONG, "", ""},
  };
  for (const auto& c : cases) {
    int iret = 0;
    // Clears the stored texts, so that a blank expected in a row is not hidden by what an earlier
    // row stored.
    de_init(iret);
    // The marker shows that a failing call blanks its output and does not leave it alone.
    std::string outfl = "#";
    de_mbr1(2, c.infl, outfl, iret);
    EXPECT_EQ(iret, c.iret) << c.infl;
    EXPECT_EQ(outfl, c.outfl) << c.infl;
    EXPECT_EQ(_ensdiag.ensspc[1].str(), c.spec) << c.infl;
  }
}

// ---- Onto the internal grid ----

TEST_F(FilesTest, TransferCopiesOrCutsTheSubset) {
  // The internal grid has 2 x 2 points two degrees apart, which are every second point of the
  // reference.
  const std::vector<float> ref = test::nav_block(nav_a()), internal = test::nav_block(ced_nav(2, 2, 30, -100, 32, -98));
  std::copy(ref.begin(), ref.end(), _dgsubg.refnav.begin());
  std::copy(internal.begin(), internal.end(), _dgfile.snav.begin());
  // What fills the internal grid is copied; what does not is refused and
  // nothing is written past the internal grid.
  const struct {
    const char* what;
    int addcol, dgsubg, gwrapg, ishift, kx, ky;
    std::vector<float> want;
    int igx, iret;
  } cases[] = {
      {"whole", 0, 0, 0, 0, 4, 3, test::ramp(4, 3), 4, 0},
      {"whole with the wrap column", 1, 0, 0, 0, 5, 3, {101, 102, 103, 104, 101, 201}, 5, 0},
      {"every second", 0, 1, 0, 0, 2, 2, {101, 103, 301, 303}, 2, 0},
      {"rotated by 2", 0, 1, 1, 2, 2, 2, {102, 101, 302, 301}, 2, 0},  // the last column repeats the first
      {"whole onto a smaller grid", 0, 0, 0, 0, 2, 2, {}, 4, DG_NO_TRANSFER},
      {"wrap column onto a grid without it", 1, 0, 0, 0, 4, 3, {}, 5, DG_NO_TRANSFER},
      {"subset of other points", 0, 1, 0, 0, 3, 2, {}, 3, DG_NO_TRANSFER},
  };
  // With a skip of 2 the subset takes columns 1 and 3 of rows 1 and 3. In the rotated case the
  // three distinct columns 1, 2, 3 become 2, 3, 1 after a shift of 2, so columns 1 and 3 yield 102
  // and 101.
  for (const auto& c : cases) {
    _dgfile.addcol = c.addcol;
    _dgsubg.dgsubg = c.dgsubg;
    _dgsubg.gwrapg = c.gwrapg;
    _dgsubg.ishift = c.ishift;
    _dgsubg.jsgxmn = 1;
    _dgsubg.jsgxmx = 4;
    _dgsubg.jsgymn = 1;
    _dgsubg.jsgymx = 3;
    _dgsubg.jsgxsk = _dgsubg.jsgysk = 2;
    _dgfile.kxd = c.kx;
    _dgfile.kyd = c.ky;
    _dgfile.kxyd = c.kx * c.ky;
    std::vector<float> tgrid = test::ramp(4, 3);
    // Leaves room for 5 x 3 values, since adding the wrap column widens the grid in place.
    tgrid.resize(15);
    std::vector<float> grid(static_cast<std::size_t>(_dgfile.kxyd), -1.0f);
    std::vector<int> ighd(2, 0);
    int igx = 0, igy = 0, iret = 0;
    // Set beforehand so that the check after the call can see it cleared, for the refused cases as
    // well.
    _hintrp.didint = 1;
    dg_t2ig(ref, ighd, tgrid, grid, igx, igy, iret);
    ASSERT_EQ(iret, c.iret) << c.what;
    EXPECT_EQ(_hintrp.didint, 0);
    if (iret != 0) continue;
    // Only as many values as the row lists are compared; for the wrap column that is the first row
    // and the start of the second.
    EXPECT_EQ(std::vector<float>(grid.begin(), grid.begin() + static_cast<long>(c.want.size())), c.want) << c.what;
    EXPECT_EQ(igx, c.igx) << c.what;
  }
  _dgfile.addcol = 0;
  _dgfile.kxd = _dgfile.kyd = 2;
  _dgfile.kxyd = 4;
  std::vector<float> tgrid(4, 7.0f), grid(4, 0.0f);
  std::vector<int> ighd(2, 0);
  int igx = 0, igy = 0, iret = 0;
  // A grid that is already on the internal navigation is copied as it is, although the subset flag
  // is still set from the last row of the table.
  dg_t2ig(internal, ighd, tgrid, grid, igx, igy, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(grid, tgrid);
}

}  // namespace
}  // namespace broma
