/*
 * Checks pressure conversions, altimeter and sea-level reductions, standard-atmosphere heights,
 * coded figures, layer thickness and length units. Each test hands a table of lambdas to check,
 * and several rows feed one function's result into its inverse as a rounded literal. Inputs that
 * would make a logarithm, power or quotient meaningless must return the missing value. The closing
 * loop repeats the missing-value test across the one-argument functions.
 */
#include <gtest/gtest.h>

#include "cases.h"
#include "prmcnvlib/pr/pr.h"

namespace broma {
namespace {

using test::check;
using test::M;

// pr_palt_ and pr_altp_ undo each other: 1013.25 at 1000 m gives 898.75, and 898.746 at 1000 m
// gives 29.921 inches, which is 1013.25 mb. At 50000 m the standard lapse of 6.5 K per km from
// 288.15 K has passed absolute zero, near 44 km, so the power has no real base and M is wanted.
TEST(PrAltimeter, SettingsAndStationPressure) {
  check({
      {"standard in inches", [] { return pr_alti_(1013.25f); }, 29.921f, 1e-5f},
      {"standard in mb", [] { return pr_altm_(29.921f); }, 1013.25f, 1e-3f},
      {"altp at sea level", [] { return pr_altp_(1013.25f, 0); }, 29.921f, 1e-5f},
      {"palt at sea level", [] { return pr_palt_(1013.25f, 0); }, 1013.25f},
      {"palt at 1 km", [] { return pr_palt_(1013.25f, 1000); }, 898.75f, 0.01f},
      {"altp at 1 km", [] { return pr_altp_(898.746f, 1000); }, 29.921f, 1e-4f},
      {"palt missing elevation", [] { return pr_palt_(1013.25f, M); }, M},
      {"altp missing pressure", [] { return pr_altp_(M, 100); }, M},
      {"palt beyond the atmosphere", [] { return pr_palt_(1013.25f, 50000); }, M},
      {"altp beyond the atmosphere", [] { return pr_altp_(500, 50000); }, M},
  });
}

// At elevation 0 the station pressure comes back unchanged. The reduction uses the moisture of the
// air, so a missing dew point gives M instead of a dry estimate. pr_pany_ prefers its second input
// and uses the first only when the second is missing.
TEST(PrAltimeter, SeaLevelPressureAndChoices) {
  check({
      {"pmsl at sea level", [] { return pr_pmsl_(1000, 15, 10, 0); }, 1000},
      {"pmsl at 1 km", [] { return pr_pmsl_(900, 10, 5, 1000); }, 1013.58f, 0.02f},
      {"pmsl needs the dew point", [] { return pr_pmsl_(900, 10, M, 1000); }, M},
      {"pmsl missing elevation", [] { return pr_pmsl_(900, 10, 5, M); }, M},
      {"pany prefers pmsl", [] { return pr_pany_(1012, 1015); }, 1015},
      {"pany falls back on altm", [] { return pr_pany_(1012, M); }, 1012},
      {"pany both missing", [] { return pr_pany_(M, M); }, M},
  });
}

// The first argument is the setting and the second the pressure whose height is wanted. Equal
// values give 0, and a pressure greater than the setting gives a negative height, so 1000 and
// 1013.25 lie near -110 m. Zero in either place gives M.
TEST(PrAltimeter, StandardAtmosphereHeights) {
  check({
      {"at the setting", [] { return pr_zalt_(1013.25f, 1013.25f); }, 0},
      {"850 mb", [] { return pr_zalt_(1013.25f, 850); }, 1457.3f, 0.2f},
      {"500 mb", [] { return pr_zalt_(1013.25f, 500); }, 5574.5f, 0.3f},
      {"300 mb", [] { return pr_zalt_(1013.25f, 300); }, 9164.0f, 0.5f},
      {"below the setting level", [] { return pr_zalt_(1000, 1013.25f); }, -110, 5},
      {"setting 0", [] { return pr_zalt_(0, 500); }, M},
      {"pressure 0", [] { return pr_zalt_(1013.25f, 0); }, M},
  });
}

TEST(PrAbbreviations, CodedPressureFigures) {
  check({
      {"amsl 1013.2", [] { return pr_amsl_(1013.2f); }, 132},
      {"amsl 999.96 rounds up", [] { return pr_amsl_(999.96f); }, 1000},
      {"amsl 987.65 half away", [] { return pr_amsl_(987.65f); }, 877},
      {"amsl negative", [] { return pr_amsl_(-1013.2f); }, -132},
      {"amsl missing", [] { return pr_amsl_(M); }, M},
      {"sali 29.92", [] { return pr_sali_(29.92f); }, 992},
      {"sali 30.05", [] { return pr_sali_(30.05f); }, 5},
      {"sali negative", [] { return pr_sali_(-29.92f); }, -992},
  });
}

// Height grows by scale height times the log of the pressure ratio: 7995.48 * ln(1000 / 500) =
// 5542.05, plus the base of 100. Missing dew points make pr_sclh_ use dry air, but a missing
// temperature or pressure gives M. The moist row follows from virtual temperature: 7995.48 *
// 295.77 / 273.15 is about 8657.7. pr_stdz_ keeps three digits, in metres at 850 mb and in
// decametres at 500 mb and at 250 mb, so 10363 m becomes 1036 and then 36.
TEST(PrLayers, HeightsScaleHeightsAndStandardFigures) {
  check({
      {"mhgt equal pressures", [] { return pr_mhgt_(1500, 850, 850, 8000); }, 1500},
      {"mhgt one e-folding", [] { return pr_mhgt_(100, 1000, 500, 7995.48f); }, 5642.05f, 0.05f},
      {"mhgt top 0", [] { return pr_mhgt_(100, 1000, 0, 8000); }, M},
      {"mhgt bottom negative", [] { return pr_mhgt_(100, -1, 500, 8000); }, M},
      {"sclh dry", [] { return pr_sclh_(0, 0, M, M, 1000, 500); }, 7995.48f, 0.01f},
      {"sclh moist is deeper", [] { return pr_sclh_(20, 20, 20, 20, 1000, 1000); }, 8657.7f, 0.5f},
      {"sclh missing top temperature", [] { return pr_sclh_(0, M, M, M, 1000, 500); }, M},
      {"sclh missing top pressure", [] { return pr_sclh_(0, 0, M, M, 1000, M); }, M},
      {"stdz 500 mb in decametres", [] { return pr_stdz_(500, 5640); }, 564},
      {"stdz 850 mb in metres", [] { return pr_stdz_(850, 1457); }, 457},
      {"stdz 250 mb wraps", [] { return pr_stdz_(250, 10363); }, 36},
      {"stdz rounds half away", [] { return pr_stdz_(1000, 111.5f); }, 112},
      {"stdz negative height", [] { return pr_stdz_(1000, -50); }, -50},
      {"stdz missing pressure", [] { return pr_stdz_(M, 1457); }, M},
  });
}

// pr_hgmf_ rounds to whole feet, so 100 m is 328 and not 328.08, and exactly half a foot becomes
// 1. The metric conversions keep their fraction, as 1500 to 1.5 shows.
TEST(PrLengths, UnitsAndMissing) {
  check({
      {"hgfm", [] { return pr_hgfm_(1000); }, 304.8f, 1e-4f},
      {"hgmf 100 m", [] { return pr_hgmf_(100); }, 328},
      {"hgmf whole feet down", [] { return pr_hgmf_(-100); }, -328},
      {"hgmf 0.1524 m is half a foot", [] { return pr_hgmf_(0.1524f); }, 1},
      {"hgkm", [] { return pr_hgkm_(1.5f); }, 1500},
      {"hgmk", [] { return pr_hgmk_(1500); }, 1.5f},
      {"hgmd", [] { return pr_hgmd_(5640); }, 564},
      {"hgfs a mile", [] { return pr_hgfs_(5280); }, 1, 1e-6f},
      {"hgsf", [] { return pr_hgsf_(2); }, 10560},
      {"d100", [] { return pr_d100_(850); }, 8.5f},
      {"m100", [] { return pr_m100_(8.5f); }, 850},
      {"inmm", [] { return pr_inmm_(1); }, 25.4f},
      {"mmin", [] { return pr_mmin_(25.4f); }, 1, 1e-6f},
  });
  using F = float (*)(float);
  // -9999.04 is close enough to count as missing, and the result must be exactly M: neither the
  // input passed through nor a converted value such as -9999.04 * 25.4.
  for (F f : {pr_hgfm_, pr_hgmf_, pr_hgkm_, pr_hgmk_, pr_hgmd_, pr_hgfs_, pr_hgsf_, pr_d100_,
              pr_m100_, pr_inmm_, pr_mmin_, pr_alti_, pr_altm_, pr_sali_})
    EXPECT_EQ(f(-9999.04f), M);
}

}  // namespace
}  // namespace broma
