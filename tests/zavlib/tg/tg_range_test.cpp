/*
 * Checks how a request such as "ALL" or "start-end-increment" becomes a list of grid times, first
 * through tg_rang_ and then through the routines for the separate jobs. tg_rinc_ generates times
 * at an increment, whether or not a file has them, and tg_rnoi_ selects from a given list. The
 * forms ending in w take or give lists joined by a separator, and the ctg_ forms work on unpadded
 * strings. The fixture resets the module's state before each test, so that no result depends on an
 * earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"

namespace broma {
namespace {

// The grid-time lists are passed as blank-padded fields of 20 characters.
std::vector<std::string> list20(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(field(s, 20));
  return out;
}

// Takes only the first n entries and drops their trailing blanks. n must not exceed v.size(), as
// nothing checks it; zero or a negative count gives an empty list.
std::vector<std::string> sig(const std::vector<std::string>& v, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(fsig(v[static_cast<std::size_t>(i)]));
  return out;
}

class TgRange : public ::testing::Test {
 protected:
  void SetUp() override { reset_tg_state(); }

  // Expands a request against the file list; returns the times found.
  std::vector<std::string> rang(const std::string& req, const std::vector<std::string>& files,
                                int& iret) {
    std::vector<std::string> times = fields(kTgMaxTimes, 20);
    const auto f = list20(files);
    int ntime = -1;
    tg_rang_(req, static_cast<int>(f.size()), f, ntime, times, iret);
    return sig(times, ntime);
  }

  // Two runs: the first has three forecast steps, the second only F000. This lets the cases tell a
  // choice by date from a choice by forecast step.
  const std::vector<std::string> fcst_ = {"240512/0000F000", "240512/0000F006", "240512/0000F012",
                                          "240512/1200F000"};
};

TEST_F(TgRange, ExpandsRequestsAgainstTheFile) {
  // "ALL" gives one time for each run here, "FALL" without a date takes the forecasts of the last
  // run, and "ALLF006" takes F006 from whichever run has it. A range may vary the date or the
  // forecast step but not both, hence TG_MIXED_INTERVALS for 0000F000 to 1200F006. A well-formed
  // request that matches nothing gives TG_NO_TIME.
  const struct {
    const char* req;
    std::vector<std::string> want;
    int iret;
  } cases[] = {
      {"ALL", {"240512/0000F000", "240512/1200F000"}, 0},
      {"all", {"240512/0000F000", "240512/1200F000"}, 0},
      {"240512/0000FALL", {"240512/0000F000", "240512/0000F006", "240512/0000F012"}, 0},
      {"FALL", {"240512/1200F000"}, 0},
      {"ALLF006", {"240512/0000F006"}, 0},
      {"240512/0000F000-F006", {"240512/0000F000", "240512/0000F006"}, 0},
      {"240512/0000F000-240512/1200F000", {"240512/0000F000", "240512/1200F000"}, 0},
      {"240512/0000F000-LAST", {"240512/0000F000", "240512/1200F000"}, 0},
      {"240512/0000F000-F012-6", {"240512/0000F000", "240512/0000F006", "240512/0000F012"}, 0},
      {"240512/0000F000-240512/1200F006", {}, TG_MIXED_INTERVALS},
      {"240512/0000F006-240512/0000G012", {}, TG_MIXED_TYPES},
      {"F12-F06", {}, TG_BACKWARD},
      {"240512/0000F000-F012-0", {}, TG_BAD_INCREMENT},
      {"240513/0000FALL", {}, TG_NO_TIME},
      {"240512/0600F000-240512/0900F000", {}, TG_NO_TIME},
      {"240512", {}, TG_NOT_RANGE},
      {"240512/0000XALL", {}, TG_BAD_ALL_TYPE},
      {"12XFALL", {}, TG_BAD_START},
      {"12X-18", {}, TG_BAD_START},
      {"240512/0000F000-XYZ", {}, TG_BAD_END},
      {"   ", {}, TG_BLANK},
  };
  for (const auto& c : cases) {
    int iret = 99;
    EXPECT_EQ(rang(c.req, fcst_, iret), c.want) << c.req;
    EXPECT_EQ(iret, c.iret) << c.req;
  }
  int iret = 99;
  EXPECT_TRUE(rang("ALL", {}, iret).empty());
  // An empty file list has its own status, apart from the TG_NO_TIME of a request that finds no
  // match.
  EXPECT_EQ(iret, TG_NO_TIMES);
}

TEST_F(TgRange, AnalysisAllTakesTimesWithoutLetter) {
  // A time without a letter counts as an analysis and is returned as the file has it, with no "A"
  // added.
  int iret = 99;
  EXPECT_EQ(rang("240512/0000AALL", {"240512/0000", "240512/0000A006", "240512/0000F006"}, iret),
            (std::vector<std::string>{"240512/0000", "240512/0000A006"}));
  EXPECT_EQ(iret, 0);
}

TEST_F(TgRange, GeneratesTimesAtAnIncrement) {
  // The file holds just two times, so the times between them in the first case can only have been
  // generated.
  const std::vector<std::string> files = {"240512/0000", "240513/0000"};
  // The end is included only if a step lands on it. In the last case 30 hours after 240131/1200 is
  // 240201/1800, and the next step, 240203/0000, would pass the end.
  const struct {
    const char* req;
    std::vector<std::string> want;
  } cases[] = {
      {"240512/0000-240513/0000-6",
       {"240512/0000", "240512/0600", "240512/1200", "240512/1800", "240513/0000"}},
      // Two-digit years across 1999/2000.
      {"991231/1800-000101/0600-6", {"991231/1800", "000101/0000", "000101/0600"}},
      {"240131/1200-240202/0000-030", {"240131/1200", "240201/1800"}},
  };
  for (const auto& c : cases) {
    int iret = 99;
    EXPECT_EQ(rang(c.req, files, iret), c.want) << c.req;
    EXPECT_EQ(iret, 0) << c.req;
  }
  // Hourly ("0100" is HHMM) over the leap day.
  int iret = 99;
  const auto got = rang("240228/2200-240301/0000-0100", files, iret);
  // From 22 UTC on the 28th to 00 UTC on 1 March is 2 + 24 = 26 hours, since 2024 has a 29
  // February, and both ends count.
  ASSERT_EQ(got.size(), 27u);
  EXPECT_EQ(got[2], "240229/0000");
  EXPECT_EQ(got[26], "240301/0000");
}

TEST_F(TgRange, GenerationStopsAtAThousand) {
  int iret = 99;
  // An hourly step over a whole year would need several thousand times. The first thousand are
  // still handed back along with the error.
  const auto got = rang("240101/0000-250101/0000-1", {"240101/0000"}, iret);
  EXPECT_EQ(iret, TG_TOO_MANY);
  ASSERT_EQ(got.size(), 1000u);
  EXPECT_EQ(got.front(), "240101/0000");
  EXPECT_EQ(got.back(), "240211/1500");  // 999 hours later
}

TEST_F(TgRange, ForecastStepsCarryMinutes) {
  std::vector<std::string> times = fields(10, 20);
  int ntime = 0, iret = 99;
  // The number after the increment is 1 where the forecast step varies and 2 where the date does.
  // "0045" is 45 minutes, so the second step is 1 hour 30, written F00130, while a whole hour
  // keeps the three-digit form F000.
  tg_rinc_("240512/0000F000", "240512/0000F00130", "0045", 1, ntime, times, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(sig(times, ntime),
            (std::vector<std::string>{"240512/0000F000", "240512/0000F00045", "240512/0000F00130"}));

  // Never more entries than the caller's list holds.
  std::vector<std::string> two = fields(2, 20);
  // The range holds five times. Filling a short list is no error, unlike passing the limit of a
  // thousand.
  tg_rinc_("240512/0000", "240513/0000", "6", 2, ntime, two, iret);
  EXPECT_EQ(ntime, 2);
  EXPECT_EQ(iret, 0);

  tg_rinc_("240512/0000", "2405/0000", "6", 2, ntime, times, iret);
  EXPECT_EQ(ntime, 0);
  EXPECT_EQ(iret, TG_BAD_TIME);  // an end that is no grid time
}

TEST_F(TgRange, SelectsFileTimesInARange) {
  const auto f = list20(fcst_);
  std::vector<std::string> times = fields(10, 20);
  int ntime = 0, iret = 99;
  tg_rnoi_("240512/0000F006", "240512/0000F012", 1, 4, f, ntime, times, iret);
  EXPECT_EQ(sig(times, ntime), (std::vector<std::string>{"240512/0000F006", "240512/0000F012"}));
  // The years are compared as 1999 and 2024; as plain text "99" would sort after "24" and the
  // range would hold nothing.
  tg_rnoi_("991231/0000F000", "240512/0600F000", 2, 4, f, ntime, times, iret);
  EXPECT_EQ(sig(times, ntime), (std::vector<std::string>{"240512/0000F000"}));
  EXPECT_EQ(iret, 0);
}

TEST_F(TgRange, JoinedTextWrappers) {
  std::string s(100, 'x');
  int iret = 99;
  tg_rincw_("240512/0000", "240513/0000", "6", 2, ";", 100, s, iret);
  EXPECT_EQ(fsig(s), "240512/0000;240512/0600;240512/1200;240512/1800;240513/0000");
  EXPECT_EQ(iret, 0);
  // Two times and a separator take 23 characters and a third would need 35, so at 30 the list is
  // cut between entries, not inside one.
  tg_rincw_("240512/0000", "240513/0000", "6", 2, ";", 30, s, iret);
  EXPECT_EQ(fsig(s), "240512/0000;240512/0600");
  EXPECT_EQ(iret, ST_CUT);  // the joined list's
  tg_rincw_("240512/0000", "240513/0000", "0", 2, ";", 100, s, iret);
  EXPECT_EQ(fsig(s), "");
  EXPECT_EQ(iret, TG_BAD_INCREMENT);  // the generator's error, not the empty join's 0

  // The same string brings the file's times in and takes the selected ones out. It needs room for
  // the input, here four times of 15 characters and three separators, 63 in all.
  std::string t = field("240512/0000F000;240512/0000F006;240512/0000F012;240512/1200F000", 80);
  tg_rnoiw_("240512/0000F000", "240512/0000F006", 1, ";", t, iret);
  EXPECT_EQ(fsig(t), "240512/0000F000;240512/0000F006");
  EXPECT_EQ(iret, 0);
}

TEST_F(TgRange, TerminatedForms) {
  // Filled with "old" so that entries the call did not write can be recognised.
  std::vector<std::string> times(kTgMaxTimes, "old");
  int ntime = -1, iret = 99;
  ctg_rinc("240512/0000", "240513/0000", "12", 2, ntime, times, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(ntime, 3);
  EXPECT_EQ(times[0], "240512/0000");
  EXPECT_EQ(times[2], "240513/0000");

  // An invalid increment is an error, not one empty time.
  ctg_rinc("240512/0000", "240513/0000", "0", 2, ntime, times, iret);
  EXPECT_EQ(iret, TG_BAD_INCREMENT);
  EXPECT_EQ(ntime, 0);
  ctg_rinc("240512/0000", "240513/0000", "X", 2, ntime, times, iret);
  EXPECT_EQ(iret, TG_BAD_INCREMENT);
  EXPECT_EQ(ntime, 0);
  // A range that holds no time gives none.
  ctg_rinc("240513/0000", "240512/0000", "6", 2, ntime, times, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ntime, 0);
  ctg_rinc("240101/0000", "250101/0000", "1", 2, ntime, times, iret);
  EXPECT_EQ(iret, TG_TOO_MANY);
  EXPECT_EQ(ntime, 1000);

  const std::vector<std::string> files = {"240512/0000F000", "240512/0000F006", "240512/0000F012",
                                          "240512/1200F000"};
  std::vector<std::string> sel(4, "old");
  ctg_rnoi("240512/0000F006", "240512/0000F012", 1, 4, files, ntime, sel, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(ntime, 2);
  EXPECT_EQ(sel[0], "240512/0000F006");
  EXPECT_EQ(sel[1], "240512/0000F012");
  ctg_rnoi("240513/0000F000", "240513/0000F012", 1, 4, files, ntime, sel, iret);
  EXPECT_EQ(ntime, 0);
  // The count passed decides how much of the list is searched: with 0 the four files are ignored,
  // and that is no error.
  ctg_rnoi("240512/0000F000", "240512/0000F012", 1, 0, files, ntime, sel, iret);
  EXPECT_EQ(ntime, 0);
  EXPECT_EQ(iret, 0);
}

}  // namespace
}  // namespace broma
