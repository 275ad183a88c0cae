/*
 * Checks the conversions between time text and an array of year, month, day, hour and minute, then
 * the century rule, arithmetic on such arrays, calendar lookups and the completion of partial
 * times. Most tests walk a table of inputs with the expected value and return code. Outputs start
 * with junk such as 9, 99 or x, so a result that was not written stands out. One rule runs through
 * the tables: years 0 to 68 mean 20xx and 69 to 99 mean 19xx.
 */
#include "zavlib/ti/ti.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "common/field.h"
#include "support/test_util.h"

namespace broma {
namespace {

using Dt = std::array<int, 5>;

TEST(TiCtoi, TextToArray) {
  // Hour 24 and minute 60 still pass. 2000 is a leap year because 400 divides it, 1900 is not. In
  // 991232/2561 day, hour and minute are all out of range, and the code of the minute is returned.
  const struct {
    const char* text;
    Dt want;
    int iret;
  } cases[] = {
      {"991231/2359", {1999, 12, 31, 23, 59}, 0},
      {"000229/0000", {2000, 2, 29, 0, 0}, 0},
      {"20000229/0000", {2000, 2, 29, 0, 0}, 0},
      {"19000229/0000", {}, TI_BAD_DAY},
      {"010229/1200", {}, TI_BAD_DAY},
      {"201231/2400", {2020, 12, 31, 24, 0}, 0},
      {"261221/1200", {2026, 12, 21, 12, 0}, 0},  // a current date is in this century
      {"211231/0000", {2021, 12, 31, 0, 0}, 0},
      {"681231/0000", {2068, 12, 31, 0, 0}, 0},
      {"690101/0000", {1969, 1, 1, 0, 0}, 0},
      {"991231/0060", {1999, 12, 31, 0, 60}, 0},
      {"991231/2359   ", {1999, 12, 31, 23, 59}, 0},
      {"991232/2561", {}, TI_BAD_MINUTE},  // the last failing check wins
      {"991231/2500", {}, TI_BAD_HOUR},
      {"01991231/0000", {}, TI_BAD_YEAR},  // year 199
      {"9912/1200", {}, TI_BAD_TIME},
      {"991231-1200", {}, TI_BAD_TIME},
      {"99123A/1200", {}, TI_BAD_TIME},
      {"", {}, TI_BAD_TIME},
  };
  for (const auto& c : cases) {
    // A failed conversion must clear all five nines to zero, not leave them.
    Dt a{9, 9, 9, 9, 9};
    int iret = 99;
    ti_ctoi_(c.text, a, iret);
    EXPECT_EQ(a, c.want) << c.text;
    EXPECT_EQ(iret, c.iret) << c.text;
  }
}

TEST(TiCtoi, InvalidMonthWarns) {
  Dt a{};
  int iret = 0;
  const std::string out = test::capture_stdout([&] { ti_ctoi_("991301/0000", a, iret); });
  // The caller gets the month code, although ti_daym_ itself answers a bad month with TI_BAD_TIME,
  // as the calendar test shows.
  EXPECT_EQ(iret, TI_BAD_MONTH);
  EXPECT_EQ(out, "TI_DAYM:  WARNING:  Invalid month = 13\n");
  EXPECT_EQ(a, Dt{});
}

TEST(TiItoc, ArrayToText) {
  const struct {
    Dt a;
    const char* want;
    int iret;
  } cases[] = {
      {{1999, 12, 31, 23, 59}, "991231/2359", 0},
      {{5, 1, 2, 3, 4}, "050102/0304", 0},
      {{2024, 2, 29, 24, 60}, "240229/2460", 0},
      {{2023, 2, 29, 0, 0}, "", TI_BAD_DAY},
      {{-1, 1, 1, 0, 0}, "", TI_BAD_YEAR},
      {{2024, 1, 1, 0, 61}, "", TI_BAD_MINUTE},
  };
  for (const auto& c : cases) {
    // One character wider than yymmdd/hhmm, so the blank padding is checked too.
    std::string t(12, 'x');
    int iret = 99;
    test::capture_stdout([&] { ti_itoc_(c.a, t, iret); });
    EXPECT_EQ(t, field(c.want, 12)) << c.want;
    EXPECT_EQ(iret, c.iret) << c.want;
  }
}

TEST(TiPair, IntegersAndText) {
  int idate = 1, itime = 1, iret = 99;
  ti_idtm_("20240305/0709", idate, itime, iret);
  // The century is dropped, and as an integer 0709 loses its leading zero.
  EXPECT_EQ(idate, 240305);
  EXPECT_EQ(itime, 709);
  EXPECT_EQ(iret, 0);
  ti_idtm_("240230/0000", idate, itime, iret);
  // Both integers go to 0 on failure, so the values of the call before do not linger.
  EXPECT_EQ(idate, 0);
  EXPECT_EQ(itime, 0);
  EXPECT_EQ(iret, TI_BAD_DAY);

  std::string t(11, ' ');
  // Leading zeros return: 50102 is written as 050102 and 304 as 0304.
  ti_cdtm_(50102, 304, t, iret);
  EXPECT_EQ(t, "050102/0304");
  EXPECT_EQ(iret, 0);
}

TEST(TiYears, CenturyRule) {
  const struct {
    int yy, want, iret;
  } cases[] = {
      {0, 2000, 0}, {5, 2005, 0}, {68, 2068, 0}, {69, 1969, 0}, {99, 1999, 0}, {1000, 1000, 0},
      {2024, 2024, 0}, {100, 100, TI_BAD_YEAR}, {999, 999, TI_BAD_YEAR}, {-1, -1, TI_BAD_YEAR},
  };
  for (const auto& c : cases) {
    int y = 0, iret = 99;
    ti_yy24_(c.yy, y, iret);
    EXPECT_EQ(y, c.want) << c.yy;
    EXPECT_EQ(iret, c.iret) << c.yy;
  }
  // The year is what stands above the last four digits: 101 is year 0, so 20000101, while 1991231
  // has year 199, which is refused and passed back unchanged.
  const struct {
    int in, want, iret;
  } ymd[] = {{991231, 19991231, 0}, {240101, 20240101, 0}, {101, 20000101, 0},
             {20240101, 20240101, 0}, {1991231, 1991231, TI_BAD_YEAR}, {-5, -5, TI_BAD_YEAR}};
  for (const auto& c : ymd) {
    int out = 0, iret = 99;
    ti_yymd_(c.in, out, iret);
    EXPECT_EQ(out, c.want) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;
  }
}

TEST(TiYears, CenturyOfText) {
  const struct {
    const char* text;
    const char* cent;
    int iret;
    const char* four;
  } cases[] = {
      {"200101/0000", "20", 0, "20200101/0000"},
      {"210101/0000", "20", 0, "20210101/0000"},
      {"680101/0000", "20", 0, "20680101/0000"},
      {"690101/0000", "19", 0, "19690101/0000"},
      {"19990101/0000", "19", 0, "19990101/0000"},
      {"-10101/0000", "", TI_BAD_YEAR, ""},
      {"990101", "", TI_BAD_TIME, ""},
  };
  for (const auto& c : cases) {
    std::string cent(2, 'x'), four(13, 'x');
    int iret = 99, ier4 = 99;
    ti_ccnt_(c.text, cent, iret);
    ti_dtm4_(c.text, four, ier4);
    EXPECT_EQ(cent, field(c.cent, 2)) << c.text;
    EXPECT_EQ(iret, c.iret) << c.text;
    EXPECT_EQ(four, field(c.four, 13)) << c.text;
    EXPECT_EQ(ier4, c.iret) << c.text;
    std::string ccent;
    cti_ccnt(c.text, ccent, iret);
    // The string version pads to two characters as well, so a failure gives two blanks and not an
    // empty string.
    EXPECT_EQ(ccent, field(c.cent, 2)) << c.text;
  }
}

TEST(TiArith, AddAndSubtractMinutes) {
  // A two-digit year stays two-digit and wraps between 99 and 0. For the many days case, 366 days
  // use up leap year 2024 and the other 61 minutes give 01:01 on 1 January 2025. Going back 1410
  // minutes is a day less 30 minutes, so 1 March 00:10 becomes 29 February 00:40. Adding 0 turns
  // hour 24 into hour 0 of the next day; subtracting 0 leaves it.
  const struct {
    const char* name;
    bool add;
    Dt in;
    int minutes;
    Dt want;
  } cases[] = {
      {"two-digit year over the century", true, {99, 12, 31, 23, 30}, 60, {0, 1, 1, 0, 30}},
      {"full year over the century", true, {1999, 12, 31, 23, 30}, 60, {2000, 1, 1, 0, 30}},
      {"leap day", true, {2024, 2, 28, 12, 0}, 1440, {2024, 2, 29, 12, 0}},
      {"no leap day in 1900", true, {1900, 2, 28, 12, 0}, 1440, {1900, 3, 1, 12, 0}},
      {"two-digit 00 is leap", true, {0, 2, 28, 0, 0}, 1440, {0, 2, 29, 0, 0}},
      {"hour 24 plus 0", true, {2024, 1, 31, 24, 0}, 0, {2024, 2, 1, 0, 0}},
      {"many days", true, {2024, 1, 1, 0, 0}, 366 * 1440 + 61, {2025, 1, 1, 1, 1}},
      {"back over leap day", false, {2000, 3, 1, 0, 10}, 1410, {2000, 2, 29, 0, 40}},
      {"back over the century", false, {0, 1, 1, 0, 0}, 1, {99, 12, 31, 23, 59}},
      {"hour 24 minus 0", false, {2024, 1, 31, 24, 0}, 0, {2024, 1, 31, 24, 0}},
  };
  for (const auto& c : cases) {
    Dt out{};
    int iret = 99;
    (c.add ? ti_addm_ : ti_subm_)(c.in, c.minutes, out, iret);
    EXPECT_EQ(out, c.want) << c.name;
    EXPECT_EQ(iret, 0) << c.name;
  }
  Dt d{2024, 12, 31, 6, 0};
  int iret = 99;
  // Input and output are one array, so the date must be read before it is overwritten.
  ti_addd_(d, d, iret);  // in place
  EXPECT_EQ(d, (Dt{2025, 1, 1, 6, 0}));
  ti_subd_(d, d, iret);
  EXPECT_EQ(d, (Dt{2024, 12, 31, 6, 0}));
}

TEST(TiArith, Refusals) {
  const struct {
    Dt in;
    int minutes, iret;
  } cases[] = {
      {{2024, 1, 1, 0, 0}, -1, TI_NEGATIVE_MINUTES},
      {{500, 1, 1, 0, 0}, 10, TI_BAD_YEAR},
      {{2024, 13, 1, 0, 0}, 10, TI_BAD_MONTH},
      {{2023, 2, 29, 0, 0}, 10, TI_BAD_DAY},
  };
  for (const auto& c : cases) {
    // Unlike ti_ctoi_, a refused call leaves the output as it was.
    Dt out{7, 7, 7, 7, 7};
    int ia = 99, is = 99;
    test::capture_stdout([&] {
      ti_addm_(c.in, c.minutes, out, ia);
      ti_subm_(c.in, c.minutes, out, is);
    });
    EXPECT_EQ(ia, c.iret) << c.in[0] << "/" << c.in[1];
    EXPECT_EQ(is, c.iret);
    EXPECT_EQ(out, (Dt{7, 7, 7, 7, 7}));
  }
}

TEST(TiArith, MinuteDifference) {
  // The result is a minus b. From March 2023 to March 2024 is 366 days, since 29 February 2024
  // lies between; the year after has 365. Years 1000 to 9999 span about 4.7 billion minutes, more
  // than a 32-bit int holds.
  const struct {
    Dt a, b;
    int nmin, iret;
  } cases[] = {
      {{0, 1, 1, 0, 0}, {99, 12, 31, 23, 0}, 60, 0},
      {{99, 12, 31, 23, 0}, {0, 1, 1, 0, 0}, -60, 0},
      {{2025, 3, 1, 0, 0}, {2024, 3, 1, 0, 0}, 365 * 1440, 0},
      {{2024, 3, 1, 0, 0}, {2023, 3, 1, 0, 0}, 366 * 1440, 0},
      {{2101, 1, 1, 0, 0}, {2099, 1, 1, 0, 0}, 730 * 1440, 0},  // 2100 is no leap year
      {{2024, 1, 1, 0, 0}, {500, 1, 1, 0, 0}, 0, TI_BAD_DIFF_YEAR},
      {{9999, 1, 1, 0, 0}, {1000, 1, 1, 0, 0}, 0, TI_BAD_DIFF_YEAR},  // no 32-bit minute count
  };
  for (const auto& c : cases) {
    int nmin = 0, iret = 99;
    ti_mdif_(c.a, c.b, nmin, iret);
    EXPECT_EQ(iret, c.iret) << c.a[0] << " - " << c.b[0];
    if (c.iret == 0) {
      EXPECT_EQ(nmin, c.nmin) << c.a[0] << " - " << c.b[0];
    }
  }
}

TEST(TiCalendar, WeekdaysDaysAndDayOfYear) {
  int w = 0, iret = 99;
  ti_dayw_(Dt{2024, 12, 19, 0, 0}, w, iret);
  // Days count from Sunday as 1, so this Thursday is 5.
  EXPECT_EQ(w, 5);
  ti_dayw_(Dt{2000, 1, 1, 0, 0}, w, iret);
  EXPECT_EQ(w, 7);
  ti_dayw_(Dt{2024, 3, 5, 7, 9}, w, iret);
  EXPECT_EQ(w, 3);

  int days = 0;
  ti_daym_(2024, 2, days, iret);
  EXPECT_EQ(days, 29);
  days = 5;
  const std::string out = test::capture_stdout([&] { ti_daym_(2024, 0, days, iret); });
  EXPECT_EQ(out, "TI_DAYM:  WARNING:  Invalid month = 0\n");
  EXPECT_EQ(days, 5);
  EXPECT_EQ(iret, TI_BAD_TIME);

  int jy = 0, jd = 0;
  ti_itoj_(Dt{2024, 12, 31, 0, 0}, jy, jd, iret);
  EXPECT_EQ(jd, 366);
  // 366 is the 365 days of 2023 plus day 1.
  ti_itoj_(Dt{2023, 40, 1, 0, 0}, jy, jd, iret);  // no checks, but no overrun
  EXPECT_EQ(jd, 366);

  // Day 60 of 2024 is 31 + 29, so 29 February. Day 0 is accepted and comes back as day 0 of
  // January, but 366 fails in a common year.
  const struct {
    int y, j;
    std::array<int, 3> want;
    int iret;
  } cases[] = {
      {2024, 366, {2024, 12, 31}, 0}, {2023, 366, {0, 0, 0}, TI_BAD_DAY},
      {24, 60, {2024, 2, 29}, 0}, {2023, 0, {2023, 1, 0}, 0}, {2023, 367, {0, 0, 0}, TI_BAD_DAY},
      {500, 1, {0, 0, 0}, TI_BAD_YEAR},
  };
  for (const auto& c : cases) {
    Dt a{0, 0, 0, 8, 8};
    ti_jtoi_(c.y, c.j, a, iret);
    EXPECT_EQ(iret, c.iret) << c.y << " " << c.j;
    EXPECT_EQ((std::array<int, 3>{a[0], a[1], a[2]}), c.want) << c.y << " " << c.j;
    EXPECT_EQ(a[3], 8);  // only three elements set
  }
}

TEST(TiForm, PartialTimes) {
  // The date is set right in six columns before the slash. Digits without a slash are a time; an
  // odd count gets a leading zero, so 123 becomes 0123 and day 5 becomes 05. An eight-digit date
  // loses its century, while seven date digits or nine time digits are refused.
  const struct {
    const char* in;
    const char* want;
    int iret;
  } cases[] = {
      {"12", "      /12", 0},
      {"/", "      /", 0},
      {"5/", "    05/", 0},
      {"1205/06", "  1205/06", 0},
      {"20240512/1200", "240512/1200", 0},
      {"123", "      /0123", 0},
      {"last", "LAST", 0},
      {"12A", "", TI_BAD_TIME},
      {"1234567/", "", TI_BAD_TIME},
      {"1/123456789", "", TI_BAD_TIME},
      {"", "", TI_BAD_TIME},
  };
  for (const auto& c : cases) {
    std::string t(15, 'x');
    int iret = 99;
    ti_form_(c.in, t, iret);
    EXPECT_EQ(t, field(c.want, 15)) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;
  }
}

TEST(TiStan, CompletesFromLastTime) {
  // Missing parts are filled from 240512/0600: 1/0630 keeps year and month, and a lone slash takes
  // date and time.
  const struct {
    const char* in;
    const char* want;
    int iret;
  } cases[] = {
      {"12", "240512/1200", 0},
      {"/", "240512/0600", 0},
      {"13/18", "240513/1800", 0},
      {"last", "240512/0600", 0},
      {"1/0630", "240501/0630", 0},
      {"x", "", TI_BAD_TIME},
  };
  for (const auto& c : cases) {
    std::string t(15, 'x');
    int iret = 99;
    ti_stan_(c.in, "240512/0600", t, iret);
    EXPECT_EQ(t, field(c.want, 15)) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;
    std::string ct;
    cti_stan(c.in, "240512/0600", ct, iret);
    // This version returns the text without padding, and an empty string on failure.
    EXPECT_EQ(ct, c.want) << c.in;
  }
}

}  // namespace
}  // namespace broma
