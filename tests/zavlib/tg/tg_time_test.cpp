/*
 * Checks the conversions between grid times as text, as three integers, in the two-word file form,
 * and as valid times. The integers are the date as YYMMDD, the time as HHMM, and the forecast type
 * times 100000 plus the interval as HHHMM, so F006 is 100600. Most tests are tables of cases whose
 * outputs are pre-filled with junk, which shows whether a failing call clears them or leaves them.
 * Where a tg_ routine has a ctg_ twin, both run on the same cases, since they differ in what they
 * leave behind on an error.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/field.h"
#include "support/test_util.h"
#include "zavlib/tg/tg.h"

namespace broma {
namespace {

using Gt = std::array<int, 3>;

class TgTime : public ::testing::Test {
 protected:
  // tg_ctoi_ may remember earlier conversions, so each test starts from a fresh state.
  void SetUp() override { reset_tg_state(); }
};

TEST_F(TgTime, TextToIntegers) {
  // A "V" time is turned back into its run: 240513/0300V030 less 30 hours is 240511/2100, stored
  // as type F with 103000. Up to three digits are hours and more are hours and minutes, so F06 and
  // F006 agree while f0630 is 6 hours 30. Blank text is not an error and gives three zeros.
  const struct {
    const char* text;
    Gt want;
    int iret;
  } cases[] = {
      {"240512/1200F006", {240512, 1200, 100600}, 0},
      {"240512/1200F06", {240512, 1200, 100600}, 0},
      {"240512/1200f0630", {240512, 1200, 100630}, 0},
      {"240512/1200", {240512, 1200, 0}, 0},
      {"240512/1200A", {240512, 1200, 0}, 0},  // no interval: letter not looked at
      {"240512/1200G012", {240512, 1200, 201200}, 0},
      {"240512/1200I00030", {240512, 1200, 300030}, 0},
      {"240512/1800V006", {240512, 1200, 100600}, 0},
      {"240513/0300V030", {240511, 2100, 103000}, 0},
      {"240101/0030V00045", {231231, 2345, 100045}, 0},
      {"991231/1200F012", {991231, 1200, 101200}, 0},
      {"240512/1200X06", {}, TG_BAD_FORECAST},
      {"240512/1200F123456", {}, TG_BAD_FORECAST},
      {"240512/1200FABC", {}, TG_BAD_INTERVAL},
      {"240512/1200F-06", {}, TG_BAD_INTERVAL},  // a negative interval would corrupt the type code
      {"241312/1200F006", {}, TG_BAD_TIME},
      {"240512-1200F006", {}, TG_BAD_TIME},
      {"2405/1200F006", {}, TG_BAD_FORECAST},  // column 12 is the type letter
      {"", {}, 0},
      {"               ", {}, 0},
  };
  for (const auto& c : cases) {
    // The sevens must be gone after a failure too, where three zeros are expected.
    Gt g{7, 7, 7};
    int iret = 99;
    test::capture_stdout([&] { tg_ctoi_(c.text, g, iret); });
    EXPECT_EQ(g, c.want) << c.text;
    EXPECT_EQ(iret, c.iret) << c.text;
  }
}

// Every answer must be that of the text asked, whatever was converted
// before it: prefixes, extensions, case and failures in between.
TEST_F(TgTime, CacheNeverAnswersForAnotherText) {
  // The order of the rows matters, as each tests what the one before it may have left behind.
  // 1800V006 gives the same integers as 1200F006, so the 1800F006 after it must not be answered
  // from that result. The good text is repeated after a failure to show that the failure left
  // nothing behind.
  const struct {
    const char* text;
    Gt want;
    int iret;
  } seq[] = {
      {"", {}, 0},  // blank before any conversion
      {"240512/1200F006", {240512, 1200, 100600}, 0},
      {"240512/1200F006", {240512, 1200, 100600}, 0},
      {"240512/1200", {240512, 1200, 0}, 0},
      {"240512/1200F00", {240512, 1200, 100000}, 0},
      {"240512/1200F0061", {240512, 1200, 100061}, 0},
      {"240512/1200F006  ", {240512, 1200, 100600}, 0},
      {"240512/1800V006", {240512, 1200, 100600}, 0},
      {"240512/1800F006", {240512, 1800, 100600}, 0},
      {"240512/1800FABC", {}, TG_BAD_INTERVAL},
      {"240512/1800F006", {240512, 1800, 100600}, 0},
      {"", {}, 0},
      {"240512/1800G006", {240512, 1800, 200600}, 0},
  };
  for (const auto& c : seq) {
    Gt g{7, 7, 7};
    int iret = 99;
    tg_ctoi_(c.text, g, iret);
    EXPECT_EQ(g, c.want) << c.text;
    EXPECT_EQ(iret, c.iret) << c.text;
  }
}

TEST_F(TgTime, IntegersToText) {
  const struct {
    Gt g;
    const char* want;
    int iret;
  } cases[] = {
      {{240512, 1200, 100600}, "240512/1200F006", 0},
      {{240512, 1200, 100630}, "240512/1200F00630", 0},
      {{240512, 1200, 0}, "240512/1200", 0},
      {{240512, 1200, 600}, "240512/1200A006", 0},
      {{240512, 1200, 399900}, "240512/1200I999", 0},
      {{0, 0, 0}, "", 0},
      {{241312, 1200, 100600}, "", TG_BAD_TIME},
      {{240512, 1200, 400000}, "", TG_BAD_FORECAST},
      {{240512, 1200, -5}, "", TG_BAD_INTERVAL},
  };
  for (const auto& c : cases) {
    std::string t(20, 'x');
    int iret = 99;
    test::capture_stdout([&] { tg_itoc_(c.g, t, iret); });
    EXPECT_EQ(t, field(c.want, 20)) << c.want;
    EXPECT_EQ(iret, c.iret) << c.want;

    // On an error this form leaves the caller's string alone, where tg_itoc_ blanks it.
    std::string ct = "old";
    test::capture_stdout([&] { ctg_itoc(c.g, ct, iret); });
    EXPECT_EQ(ct, c.iret == 0 ? std::string(c.want) : "old") << c.want;
  }
}

TEST_F(TgTime, IntervalsBothWays) {
  const struct {
    const char* type;
    const char* time;
    int ifcast, iret;
  } in[] = {
      {"F", "6", 100600, 0}, {"F", "006", 100600, 0}, {"G", "0630", 200630, 0},
      {"I", "12345", 312345, 0}, {"X", "", 0, 0}, {"f", "006", 0, TG_BAD_FORECAST},
      {"V", "006", 0, TG_BAD_FORECAST}, {"A", "123456", 0, TG_BAD_FORECAST},
      {"A", "1.5", 0, TG_BAD_INTERVAL},
  };
  for (const auto& c : in) {
    int ifcast = 7, iret = 99;
    tg_iftm_(c.type, c.time, ifcast, iret);
    EXPECT_EQ(ifcast, c.ifcast) << c.type << c.time;
    EXPECT_EQ(iret, c.iret) << c.type << c.time;
  }

  // Zero comes out as "A" and "000", while tg_itoc_ writes no letter or interval for it.
  const struct {
    int ifcast;
    const char* type;
    const char* time;
    int iret;
  } out[] = {
      {100600, "F", "006", 0}, {100630, "F", "00630", 0}, {0, "A", "000", 0},
      {400000, "", "", TG_BAD_FORECAST}, {-1, "", "", TG_BAD_INTERVAL},
  };
  for (const auto& c : out) {
    std::string ft(1, 'x'), fi(8, 'x');
    int iret = 99;
    tg_cftm_(c.ifcast, ft, fi, iret);
    EXPECT_EQ(ft, field(c.type, 1)) << c.ifcast;
    EXPECT_EQ(fi, field(c.time, 8)) << c.ifcast;
    EXPECT_EQ(iret, c.iret) << c.ifcast;

    char cft = '?';
    std::string cfi = "old";
    ctg_cftm(c.ifcast, cft, cfi, iret);
    // After an error the letter and the interval both keep what the caller had in them.
    EXPECT_EQ(cft, c.iret == 0 ? c.type[0] : '?');
    EXPECT_EQ(cfi, c.iret == 0 ? std::string(c.time) : "old");
  }
}

TEST_F(TgTime, FileForm) {
  // With a forecast the first word is MMDDYYHHMM: 240512 and 1200 become 0512 24 1200, stored as
  // 512241200. Without one the date and time are copied as they stand. The largest packed value
  // starts with 1231 and still fits a 32-bit int.
  const struct {
    Gt g;
    std::array<int, 2> f;
  } cases[] = {
      {{240512, 1200, 100600}, {512241200, 100600}},
      {{240101, 0, 100000 + 0}, {101240000, 100000}},
      {{991231, 2330, 1200}, {1231992330, 1200}},
      {{240512, 1200, 0}, {240512, 1200}},
  };
  // The form is converted there and back, so both directions must agree on which of the two
  // layouts is in use.
  for (const auto& c : cases) {
    std::array<int, 2> f{};
    Gt g{7, 7, 7};
    int iret = 99;
    tg_itof_(c.g, f, iret);
    EXPECT_EQ(f, c.f);
    tg_ftoi_(f, g, iret);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(iret, 0);
  }
}

TEST_F(TgTime, FileAndForecastFormsRefuseWhatIsNoDateTime) {
  // The packed first word, or the hours of the forecast form, used to
  // overflow for these (or walk back a day at a time for ever).
  const Gt bad[] = {
      {242148, 1200, 100600},         {-240512, 1200, 100600},   {249999, 0, 100000},
      {20240512, 1200, 100600},       {240512, 2561, 100600},    {240512, -1, 100600},
      {240512, 2147483647, 100600},   {240512, -2147483600, 100000},
  };
  for (const auto& g : bad) {
    std::array<int, 2> f{7, 7};
    int iret = 99;
    tg_itof_(g, f, iret);
    EXPECT_EQ(iret, TG_BAD_TIME) << g[0] << " " << g[1];
    EXPECT_EQ(f, (std::array<int, 2>{0, 0})) << g[0];
    Gt v{7, 7, 7};
    // Set back to 99 so that the status left by tg_itof_ cannot pass for that of tg_vtof_.
    iret = 99;
    tg_vtof_(g, v, iret);
    EXPECT_EQ(iret, TG_BAD_TIME) << g[0] << " " << g[1];
    EXPECT_EQ(v, (Gt{0, 0, 0})) << g[0];
  }
  // Without a forecast the words are copied, whatever they hold.
  std::array<int, 2> f{};
  int iret = 99;
  tg_itof_(Gt{-5, 9999, 0}, f, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(f, (std::array<int, 2>{-5, 9999}));
}

TEST_F(TgTime, ValidToForecast) {
  // The interval is taken off the valid time. In the third case 24 hours 30 before 240301/0015 is
  // 240228/2345, because 2024 has a 29 February. In the last one the date 101 is 000101 without
  // its leading zeros, and an hour earlier is still 1999.
  const struct {
    Gt v, f;
  } cases[] = {
      {{240512, 1800, 100600}, {240512, 1200, 100600}},
      {{240513, 300, 103000}, {240511, 2100, 103000}},
      {{240301, 15, 2430}, {240228, 2345, 102430}},  // leap day; any type becomes F
      {{101, 0, 100100}, {991231, 2300, 100100}},
  };
  for (const auto& c : cases) {
    Gt g = c.v;
    int iret = 99;
    // Input and output are the same array, so the routine must not write a word it still has to
    // read.
    tg_vtof_(g, g, iret);  // in place
    EXPECT_EQ(g, c.f);
    EXPECT_EQ(iret, 0);
  }
}

TEST_F(TgTime, ValidTimes) {
  // The interval is added to the time and the letter becomes V: 2330 plus 45 minutes is 0015 the
  // next day. A time without an interval, or one already marked V, comes back unchanged.
  const struct {
    const char* in;
    const char* want;
    int iret;
  } cases[] = {
      {"240512/1200F030", "240513/1800V030", 0},
      {"240512/1200", "240512/1200", 0},
      {"240512/1200F", "240512/1200F", 0},
      {"240512/1200V012", "240512/1200V012", 0},
      {"240512/2330F00045", "240513/0015V00045", 0},
      {"241231/1200A048", "250102/1200V048", 0},
      {"240512/1200FX", "", TG_BAD_INTERVAL},
      {"240512/1200F123456", "", TG_BAD_FORECAST},
      {"2405/1200F006", "", TG_BAD_TIME},
  };
  for (const auto& c : cases) {
    std::string v(20, 'x');
    int iret = 99;
    tg_vald_(c.in, v, iret);
    EXPECT_EQ(v, field(c.want, 20)) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;

    std::string cv = "old";
    ctg_vald(c.in, cv, iret);
    EXPECT_EQ(cv, c.iret == 0 ? std::string(c.want) : "old") << c.in;
  }
}

TEST_F(TgTime, DifferencesAndForecastFromValidTime) {
  // The result is the first time less the second in minutes, both taken at their valid times:
  // 0000F012 is valid at 1200 and so differs by 0, and 1200 less 1200F001 gives -60.
  const struct {
    const char* t1;
    const char* t2;
    int nmin, iret;
  } diffs[] = {
      {"240513/0000", "240512/1200", 720, 0},
      {"240512/0000F012", "240512/1200", 0, 0},
      {"000101/0000", "991231/2300F000", 60, 0},
      {"240512/1200", "240512/1200F001", -60, 0},
      {"240512/1200", "2405/1200", 0, TG_BAD_TIME},
  };
  for (const auto& c : diffs) {
    int nmin = 7, iret = 99;
    tg_diff_(c.t1, c.t2, nmin, iret);
    EXPECT_EQ(nmin, c.nmin) << c.t1 << " " << c.t2;
    EXPECT_EQ(iret, c.iret) << c.t1 << " " << c.t2;
  }

  // The interval is always written here in the five-digit form, so 12 hours is F01200 and not
  // F012. A valid time before the initial time has no forecast and gives TG_BAD_INTERVAL.
  const struct {
    const char* v;
    const char* i;
    const char* want;
    int iret;
  } fc[] = {
      {"240513/0000", "240512/1200", "240512/1200F01200", 0},
      {"240512/1230", "240512/1200", "240512/1200F00030", 0},
      // An initial time with an interval names the run at its valid time.
      {"240513/0000", "240512/0000F012", "240512/1200F01200", 0},
      {"240512/0000", "240512/1200", "", TG_BAD_INTERVAL},
      {"240512/1200", "240512/1200", "240512/1200F00000", 0},
      {"", "240512/1200", "", TG_BAD_TIME},
      {"240512/1200", "   ", "", TG_BAD_TIME},
  };
  for (const auto& c : fc) {
    std::string f(20, 'x');
    int lnth = 7, iret = 99;
    tg_vi2f_(c.v, c.i, f, lnth, iret);
    EXPECT_EQ(f, field(c.want, 20)) << c.v << " " << c.i;
    // lnth counts the text without its padding, 17 for "240512/1200F01200", and is 0 after an
    // error.
    EXPECT_EQ(lnth, static_cast<int>(std::string(c.want).size()));
    EXPECT_EQ(iret, c.iret);

    std::string cf = "old";
    ctg_vi2f(c.v, c.i, cf, iret);
    EXPECT_EQ(cf, c.iret == 0 ? std::string(c.want) : "old");
  }
  // Forecasts beyond 59999 minutes have no HHHMM form.
  std::string f(20, ' ');
  int lnth = 0, iret = 0;
  // These two times are 99.5 days apart, which is 143280 minutes.
  tg_vi2f_("240820/0000", "240512/1200", f, lnth, iret);
  EXPECT_EQ(iret, TG_BAD_INTERVAL);
}

TEST_F(TgTime, CompletesUserTimes) {
  const std::string firstm = "240512/0000F000", lasttm = "240512/1200F006";
  // Missing parts are filled from the last time, or from the first if the text starts with FIRST.
  // "18" takes only the date, "18F" also the interval 006, and "13/06" the year and month.
  // "13/06V006" is worked back 6 hours to its run. Blank text is an error here, unlike in
  // tg_ctoi_.
  const struct {
    const char* in;
    const char* want;
    int iret;
  } cases[] = {
      {"F012", "240512/1200F012", 0},
      {"FIRSTF003", "240512/0000F003", 0},
      {"LASTF012", "240512/1200F012", 0},
      {"18", "240512/1800", 0},
      {"18F", "240512/1800F006", 0},
      {"LAST", "240512/1200F006", 0},
      {"last", "240512/1200F006", 0},
      {"FIRST", "240512/0000F000", 0},
      {"13/06A00", "240513/0600", 0},
      {"13/06A", "240513/0600A006", 0},
      {"13/06V006", "240513/0000F006", 0},
      {"240601/0000G012", "240601/0000G012", 0},
      {"", "", TG_BAD_TIME},
      {"12X", "", TG_BAD_TIME},
      {"18FXYZ", "", TG_BAD_INTERVAL},
      {"18FABC", "", TG_BAD_TIME},  // "A" is preferred: the time part "18F" does not read
  };
  for (const auto& c : cases) {
    std::string out(20, 'x');
    int iret = 99;
    tg_full_(c.in, firstm, lasttm, out, iret);
    EXPECT_EQ(out, field(c.want, 20)) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;

    // Unlike the other ctg_ forms tested here, this one replaces "old" with an empty string on an
    // error.
    std::string cout = "old";
    ctg_full(c.in, firstm, lasttm, cout, iret);
    EXPECT_EQ(cout, c.want) << c.in;  // always written
  }
}

}  // namespace
}  // namespace broma
