/*
 * Checks the table of times that an open builds and the calls that report it: as 20-character
 * fields, as one joined string, and as a grid count with the first and last time. Grids are made
 * by at, which varies time, level and parameter, and listed returns a file's table with the
 * padding removed. Times are sorted, not kept in file order, and a file with more times than the
 * table holds is refused.
 */
#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "gd_fixture.h"

namespace broma {
namespace {

using test::GdTest;
using test::GridRecord;

using GdTimes = GdTest;

GridRecord at(const char* time, int level = 500, const char* parm = "TMPC") {
  GridRecord g;
  g.time1 = time;
  g.level1 = level;
  g.parm = parm;
  return g;
}

std::vector<std::string> listed(int iacss) {
  std::vector<std::string> t = fields(kGdMaxTimes, 20);
  int n = 0, iret = 0;
  gd_gtim_(iacss, kGdMaxTimes, t, n, iret);
  EXPECT_EQ(iret, 0);
  t.resize(static_cast<std::size_t>(n));
  for (std::string& s : t) s = std::string(fsig(s));
  return t;
}

TEST_P(GdTimes, TableOrderAndCounts) {
  // Years are ordered with their century, so 99 comes before 00, and a forecast hour sorts after
  // the plain time of its date. Two grids share 000101/0000 at different levels, hence 7 grids but
  // 6 times.
  const int acc = open(write(desc({at("000101/0000"), at("991231/1200F006"), at("991231/1200"),
                                   at("000101/0000", 850), at("991231/1200F024"), at("991231/0600"),
                                   at("991231/1200F012")})));
  EXPECT_EQ(listed(acc), (std::vector<std::string>{"991231/0600", "991231/1200", "991231/1200F006",
                                                   "991231/1200F012", "991231/1200F024", "000101/0000"}));
  EXPECT_EQ(grdcmn.ktgrid[0], 6);
  EXPECT_EQ(grdcmn.kgrid[0], 7);
  EXPECT_EQ(grdcmn.ndattm[0][5], 2);
  EXPECT_EQ(grdcmn.ndattm[0][0], 1);

  int numgrd = 0, iret = 0;
  std::string first(20, ' '), last(20, ' ');
  test::capture_stdout([&] { gd_ngrd_(acc, numgrd, first, last, iret); });
  EXPECT_EQ(numgrd, 7);
  EXPECT_EQ(first, field("991231/0600", 20));
  EXPECT_EQ(last, field("000101/0000", 20));

  std::vector<std::string> two = fields(5, 20);
  int n = 0;
  gd_gtim_(acc, 2, two, n, iret);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(two[1], field("991231/1200", 20));
  EXPECT_EQ(two[2], std::string(20, ' '));
}

TEST_P(GdTimes, JoinedTimes) {
  const int acc = open(write(desc({at("240101/0000"), at("240101/0000F006")})));
  std::string s(60, '*');
  int iret = 9;
  // Space is counted at 21 characters per time, so two times need 42 even though the result has 11
  // + 1 + 15 = 27.
  gd_gtimw_(acc, 42, ";", s, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(s, field("240101/0000;240101/0000F006", 60));
  std::string small(41, '*');
  gd_gtimw_(acc, 60, ";", small, iret);  // the text's own size counts too
  EXPECT_EQ(iret, GD_READ_FAILED);
  EXPECT_EQ(small, std::string(41, '*'));
}

TEST_P(GdTimes, JoinedTimesNeedTwentyOneCharactersEach) {
  const int acc = open(write(desc()));
  std::string s(30, '*');
  int iret = 0;
  // One time of 11 characters would fit in 20, yet the rule of 21 per time still refuses it.
  gd_gtimw_(acc, 20, ";", s, iret);
  EXPECT_EQ(iret, GD_READ_FAILED);
  EXPECT_EQ(s, std::string(30, '*'));
}

TEST_P(GdTimes, AFileWithoutGridsLeavesTheTimesAlone) {
  test::GridFileDesc f = desc({});
  f.spare_columns = 2;
  const int acc = open(write(f));
  EXPECT_EQ(columns, 2);
  int numgrd = 9, iret = 0;
  std::string first(20, '*'), last(20, '*');
  // With no times to report, gd_ngrd_ leaves the caller's text as it was, while cgd_ngrd below
  // empties its strings.
  test::capture_stdout([&] { gd_ngrd_(acc, numgrd, first, last, iret); });
  EXPECT_EQ(numgrd, 0);
  EXPECT_EQ(first, std::string(20, '*'));
  std::string f1 = "x", l1 = "y";
  test::capture_stderr([&] { test::capture_stdout([&] { cgd_ngrd(acc, numgrd, f1, l1, iret); }); });
  EXPECT_EQ(f1, "");
  EXPECT_EQ(l1, "");
}

TEST_P(GdTimes, MoreThanAThousandTimesRefuseTheFile) {
  // Hourly times in months of 28 days keep the dates valid and distinct: k = 1000 is day 41
  // counted from 0 and hour 16, giving 240214/1600.
  std::vector<GridRecord> grids;
  for (int k = 0; k < 1001; ++k)
    grids.push_back(at(strformat("%06d/%02d%02d", 240101 + k / 24 / 28 * 100 + k / 24 % 28, k % 24, 0).c_str()));
  const std::string path = write(desc(grids));
  int iret = 0;
  EXPECT_EQ(open(path, iret), 0);
  EXPECT_EQ(iret, GD_OPEN_FAILED);
  EXPECT_NE(said.find("[GD -18]"), std::string::npos);
  EXPECT_TRUE(dm_free());
  // 1000 times are the most that fit, and the number 4 shows that the refused open used none.
  grids.pop_back();
  EXPECT_EQ(open(write(desc(grids), "b.grd")), 4);
  EXPECT_EQ(grdcmn.ktgrid[0], 1000);
}

TEST_P(GdTimes, TimesOfAFileThatIsNotOpen) {
  std::vector<std::string> t = fields(3, 20);
  int n = 5, iret = 0;
  gd_gtim_(4, 3, t, n, iret);
  EXPECT_EQ(iret, GD_NO_ACCESS);
  EXPECT_EQ(n, 5);
  int numgrd = 5;
  test::capture_stdout([&] { gd_ngrd_(1, numgrd, t[0], t[1], iret); });
  EXPECT_EQ(iret, GD_NOT_OPEN);
  EXPECT_EQ(numgrd, 5);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GdTimes, ::testing::Values(11, 3));

}  // namespace
}  // namespace broma
