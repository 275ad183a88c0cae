/*
 * Checks the name catalog that leads to the conversion functions: lookup by name, input counts,
 * call routing, defaults and finite results. A test fills a PrArgs with up to four inputs plus
 * optional station values and a condition, finds the PrEntry by name and calls it. The result is
 * mostly compared exactly with the direct pr_..._ call, so the catalog route must give the same
 * float. The last test walks the catalog itself, so a new row is tried there without being listed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_catalog.h"

namespace broma {
namespace {

// The missing value in whole units; inputs that a test leaves out carry it, and functions return
// it when they have no result.
constexpr float M = -9999.0f;

// Inputs not given become missing, not zero. Station values and the condition keep the defaults of
// PrArgs, which the tests below rely on for "no station" and for default conditions.
PrArgs args(float x1, float x2 = M, float x3 = M, float x4 = M) {
  PrArgs a;
  a.x = {x1, x2, x3, x4};
  return a;
}

// A name that is not found fails the expectation and returns M, so the null entry is never called
// and the rest of the test still runs.
float call(const char* name, const PrArgs& a) {
  const PrEntry* e = pr_catalog_find(name);
  EXPECT_NE(e, nullptr) << name;
  return e ? e->call(a) : M;
}

// The dispatch names with the number of inputs each function takes.
TEST(PrCatalog, EveryDispatchNameWithItsInputCount) {
  // A vector of pairs, not a map, because the counts 1, 2 and 3 occur twice. Names are cut at a
  // fixed stride of five, four letters and a blank, so each continued string piece must end in a
  // blank; without it the following names would shift by one.
  const std::vector<std::pair<int, std::string>> plain = {
      {1,
       "TMCF TMFC TMCK TMKC TMFK TMKF ALTI ALTM AMSL SALI KNMS KNMH MHKN MSKN PKDD PKSS HGFM "
       "HGMF LHVP VAPR CLOA CFCT CTCF WCCV CSYL CSYM CSYH PTSY P03C HGKM HGMD HGMK HGFS HGSF "
       "D100 M100 INMM MMIN CLCX CLHX NSYM VSKN"},
      {2,
       "PANY DWDP RELH RHDP MIXR THTA DRCT SPED UWND VWND WIND PRES TMPK HEAT HMTR WCEQ WCHT "
       "DWPT TLCL PSPD DDEN COMX DDEP STDZ WVDD DMIN XVFR QUOT MOBS WXVF WCMS"},
      {3,
       "THTE PLCL TVRK CMBC CLCT CTCC SKYX CSYT COMT COML COMM COMH THWC TMWB WVSW DMAX TPFR "
       "IGRO TPWN FOSB"},
      {4, "CLDB WPHM PR6X PR24 WCFR AWNM"},
      // Rows whose call the dispatcher completes (station, conditions, constants).
      {1, "PALT ALTP CMSL ZMSL Z000 Z950 Z900 Z850 Z800 HGKS HGSK"},
      {2, "LATI LONI WCMP WNML LTMP WAV2 WAV4 WAV5 DPRN"},
      {3, "PMSL"},
  };
  std::size_t count = 0;
  for (const auto& [nin, names] : plain) {
    for (std::size_t at = 0; at < names.size(); at += 5) {
      // For at = 5 in the first list this takes "TMFC" and looks up "PR_TMFC".
      const std::string name = "PR_" + names.substr(at, 4);
      const PrEntry* e = pr_catalog_find(name);
      // ASSERT rather than EXPECT, because the next lines dereference the entry.
      ASSERT_NE(e, nullptr) << name;
      EXPECT_EQ(e->name, name);
      EXPECT_EQ(e->nin, nin) << name;
      ++count;
    }
  }
  // The lists hold 99 names in the first four groups and 21 in the last three. With each name
  // found above, an equal catalog size shows that it has no row missing from these lists, so a new
  // row needs its name here and a new total.
  EXPECT_EQ(count, 120u);
  EXPECT_EQ(pr_catalog().size(), count);
  // Order counts too: the first and last rows are fixed.
  EXPECT_EQ(pr_catalog().front().name, "PR_TMCF");
  EXPECT_EQ(pr_catalog().back().name, "PR_WCMS");
}

// Trailing blanks are ignored at more than one length, but a leading blank, lower case or an extra
// letter makes a different name. A field of blanks finds nothing.
TEST(PrCatalog, NamesAreBlankPaddedFields) {
  EXPECT_NE(pr_catalog_find("PR_TMCF "), nullptr);
  EXPECT_NE(pr_catalog_find("PR_TMCF     "), nullptr);
  EXPECT_EQ(pr_catalog_find("PR_TMCFX"), nullptr);
  EXPECT_EQ(pr_catalog_find("pr_tmcf "), nullptr);
  EXPECT_EQ(pr_catalog_find(" PR_TMCF"), nullptr);
  EXPECT_EQ(pr_catalog_find("PR_WVPH "), nullptr);  // not a dispatch name
  EXPECT_EQ(pr_catalog_find("SAMEPARM"), nullptr);
  EXPECT_EQ(pr_catalog_find("PT_CLDN "), nullptr);
  EXPECT_EQ(pr_catalog_find("        "), nullptr);
}

TEST(PrCatalog, PlainEntriesPassTheirInputsInOrder) {
  // 100 * 1.8 + 32 = 212; the sevens in the unused inputs must not change it.
  EXPECT_EQ(call("PR_TMCF", args(100, 7, 7, 7)), 212);
  EXPECT_EQ(call("PR_THTA", args(20, 500)), pr_thta_(20, 500));
  EXPECT_EQ(call("PR_TMPK", args(500, 300)), pr_tmpk_(500, 300));
  EXPECT_EQ(call("PR_THTE", args(850, 10, 5)), pr_thte_(850, 10, 5));
  EXPECT_EQ(call("PR_CLDB", args(25, 123, 254, 1208)), 254);
  // A missing input is handed on as it stands, leaving its treatment to the function.
  EXPECT_EQ(call("PR_PR24", args(0.1f, M, 0.2f, 0.3f)), pr_pr24_(0.1f, M, 0.2f, 0.3f));
}

// Rows whose function needs more than the x inputs: the elevation, latitude and longitude come
// from the station fields, and fixed levels or group numbers are supplied by the row.
TEST(PrCatalog, StationValuesAndConstants) {
  PrArgs a = args(1013.25f, 10, 5);
  a.telv = 1000;
  a.tlat = 40;
  a.tlon = -100;
  EXPECT_EQ(call("PR_PALT", a), pr_palt_(1013.25f, 1000));
  EXPECT_EQ(call("PR_ALTP", a), pr_altp_(1013.25f, 1000));
  EXPECT_EQ(call("PR_CMSL", a), pr_cmsl_(1013.25f, 1000));
  // Takes three inputs and adds the elevation as the fourth argument; PR_PALT above uses the first
  // input only, so 10 and 5 do not matter there.
  EXPECT_EQ(call("PR_PMSL", a), pr_pmsl_(1013.25f, 10, 5, 1000));
  PrArgs r = args(100, 1.5f);
  r.telv = 0;
  r.tlat = 40;
  r.tlon = -100;
  EXPECT_EQ(call("PR_LATI", r), pr_lati_(40, -100, 100, 1.5f, 0));
  EXPECT_EQ(call("PR_LONI", r), pr_loni_(40, -100, 100, 1.5f, 0));
  EXPECT_EQ(call("PR_LATI", args(100, 1.5f)), M);  // no station

  EXPECT_EQ(call("PR_ZMSL", args(1013.25f)), 0);
  // The fixed level equals the given setting of 850, so the height is 0. PR_Z000 stands for the
  // 1000 mb level, not 0.
  EXPECT_EQ(call("PR_Z850", args(850)), 0);
  EXPECT_EQ(call("PR_Z000", args(850)), pr_zalt_(850, 1000));
  EXPECT_EQ(call("PR_Z950", args(850)), pr_zalt_(850, 950));
  EXPECT_EQ(call("PR_Z900", args(850)), pr_zalt_(850, 900));
  EXPECT_EQ(call("PR_Z800", args(850)), pr_zalt_(850, 800));
  EXPECT_NEAR(call("PR_HGKS", args(1)), 1.609344f, 1e-5f);
  // 1 km is 3280.84 ft, rounded to 3281 before dividing by 5280. That gives 0.621402 instead of
  // 0.621371, a gap wider than the tolerance, so skipping the rounding would fail.
  EXPECT_NEAR(call("PR_HGSK", args(1)), 3281 / 5280.0f, 1e-5f);  // through whole feet
  // Group 2, period 08, and 3 m taken as 9.84 ft and rounded to 10 give 2|08|10. The next two rows
  // change only the group digit.
  EXPECT_EQ(call("PR_WAV2", args(8, 3)), 20810);
  EXPECT_EQ(call("PR_WAV4", args(8, 3)), 40810);
  EXPECT_EQ(call("PR_WAV5", args(8, 3)), 50810);
  EXPECT_EQ(call("PR_DPRN", args(0.1f, 0.4f, 9, 9)), 0.4f);
}

// A condition left unset falls back to 90 for the two direction rows and to 500 for the pressure
// row. For the pressure row 0 and -100 also count as unset, while 700 is used as given.
TEST(PrCatalog, ConditionsAndTheirDefaults) {
  EXPECT_EQ(pr_catalog_find("PR_WCMP")->cond, PrCond::direction);
  EXPECT_EQ(pr_catalog_find("PR_WNML")->cond, PrCond::direction);
  EXPECT_EQ(pr_catalog_find("PR_LTMP")->cond, PrCond::pressure);
  EXPECT_EQ(pr_catalog_find("PR_TMCF")->cond, PrCond::none);

  PrArgs w = args(270, 10);
  EXPECT_EQ(call("PR_WCMP", w), pr_wcmp_(270, 10, 90));
  EXPECT_EQ(call("PR_WNML", w), pr_wnml_(270, 10, 90));
  w.cond = 270;
  EXPECT_EQ(call("PR_WCMP", w), pr_wcmp_(270, 10, 270));
  EXPECT_EQ(call("PR_WNML", w), pr_wnml_(270, 10, 270));

  const float th = pr_thta_(30, 1000), te = pr_thte_(1000, 30, 20);
  PrArgs l = args(th, te);
  EXPECT_EQ(call("PR_LTMP", l), pr_ltmp_(th, te, 500));
  l.cond = 0;
  EXPECT_EQ(call("PR_LTMP", l), pr_ltmp_(th, te, 500));
  l.cond = -100;
  EXPECT_EQ(call("PR_LTMP", l), pr_ltmp_(th, te, 500));
  l.cond = 700;
  EXPECT_EQ(call("PR_LTMP", l), pr_ltmp_(th, te, 700));
}

}  // namespace
}  // namespace broma

namespace broma {
namespace {

// Whatever the inputs, a result is a number or the missing value: never
// an infinity or a NaN. (PR_TPFR is left out: its result is integer bits.)
TEST(PrCatalog, OddInputsNeverGiveInfinityOrNaN) {
  // The values aim at separate hazards: 3e38 overflows when scaled up, 1e-40 is subnormal and can
  // overflow a quotient, the zeros test division, and M mixes missing with odd inputs.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float odd[] = {nan, inf, -inf, 3e38f, -3e38f, 0.0f, -0.0f, 1e-40f, M, 1.0f};
  for (const PrEntry& e : pr_catalog()) {
    if (e.name == "PR_TPFR") continue;
    for (float a : odd)
      for (float b : odd) {
        // The first pattern puts odd values in the station and condition fields as well; the
        // second keeps those at their defaults and pairs the odd values with plain ones, so that a
        // missing station cannot hide the arithmetic.
        PrArgs x = args(a, b, a, b);
        x.telv = b;
        x.tlat = a;
        x.tlon = b;
        x.cond = a;
        EXPECT_TRUE(std::isfinite(e.call(x))) << e.name << " " << a << " " << b;
        PrArgs y = args(b, 1.0f, a, 1.0f);
        EXPECT_TRUE(std::isfinite(e.call(y))) << e.name << " " << a << " " << b;
      }
  }
  // Functions called directly with argument patterns of their own, including ones such as pr_wvph_
  // that have no catalog row.
  for (float a : odd)
    for (float b : odd) {
      EXPECT_TRUE(std::isfinite(pr_tmst_(a, b, 0))) << a << " " << b;
      EXPECT_TRUE(std::isfinite(pr_tmst_(300, a, b))) << a << " " << b;
      EXPECT_TRUE(std::isfinite(pr_zalt_(a, b))) << a << " " << b;
      EXPECT_TRUE(std::isfinite(pr_wvph_(a, b, 1))) << a << " " << b;
      EXPECT_TRUE(std::isfinite(pr_mhgt_(a, b, 500, a))) << a << " " << b;
      EXPECT_TRUE(std::isfinite(pr_sclh_(a, b, a, b, 1000, a))) << a << " " << b;
      float xlat = 0, xlon = 0;
      int iret = 0;
      // The results come back through reference arguments. Only their finiteness is checked; the
      // return code is not.
      pr_rzll_(a, b, b, a, a, xlat, xlon, iret);
      EXPECT_TRUE(std::isfinite(xlat) && std::isfinite(xlon)) << a << " " << b;
    }
}

}  // namespace
}  // namespace broma
