/*
 * Computes the page-one values for the screen and the print form and checks where the two agree,
 * where they part, and when the surface parcel replaces the most unstable one. page_one_values
 * takes only the form; the sounding and the layer settings reach it through shared state. So each
 * test first puts the sounding and any setting it depends on in place, and only then asks for the
 * values.
 */
#include "app/core/page_values.h"

#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/profile.h"
#include "app/core/winds.h"
#include "core_fixture.h"

namespace broma {
namespace {

class PageValues : public test::CoreTest {
 protected:
  void SetUp() override {
    test::CoreTest::SetUp();
    load("OUN_2011052212");
    float u, v;
    // Runs after load because the motion is derived from the sounding's winds. The components u
    // and v are dropped; st_dir and st_spd outlive this function.
    bunkers_storm_motion(u, v, st_dir, st_spd);
  }
};

// With the settings at the printed page's fixed layers, the two forms part
// only where they are meant to.
TEST_F(PageValues, ScreenAndPrintDifferOnlyWhereMeant) {
  mml_layer = 100.0f;
  mu_layer = 400.0f;
  const PageOneValues screen = page_one_values(PageForm::kScreen);
  const PageOneValues print = page_one_values(PageForm::kPrint);
  // The user row is left out because print leaves its type at 0 while the screen has 5.
  for (std::size_t k : {kRowSurface, kRowMixed, kRowForecast, kRowUnstable}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(screen.parcels[k].type, print.parcels[k].type);
    EXPECT_FLOAT_EQ(screen.parcels[k].lift.cape, print.parcels[k].lift.cape);
    EXPECT_FLOAT_EQ(screen.parcels[k].lift.cin, print.parcels[k].lift.cin);
  }
  const struct {
    const char* name;
    float PageOneValues::*field;
  } same[] = {
      {"pw", &PageOneValues::pw},         {"cape3", &PageOneValues::cape3},     {"wbz", &PageOneValues::wbz_ft},
      {"wndg", &PageOneValues::wndg},     {"k", &PageOneValues::k},             {"dcape", &PageOneValues::dcape},
      {"downt", &PageOneValues::down_t_f}, {"fzl", &PageOneValues::fzl_ft},     {"esp", &PageOneValues::esp},
      {"midrh", &PageOneValues::rh_mid},  {"lowrh", &PageOneValues::rh_low},    {"convt", &PageOneValues::conv_t_f},
      {"mmp", &PageOneValues::mmp},       {"meanw", &PageOneValues::mean_w},    {"maxt", &PageOneValues::max_t_f},
      {"ncape", &PageOneValues::ncape},   {"scp", &PageOneValues::scp},         {"stpc", &PageOneValues::stpc},
      {"stpf", &PageOneValues::stpf},
  };
  for (const auto& f : same) {
    SCOPED_TRACE(f.name);
    // Two missing values would compare equal, so without this check the next one could pass with
    // nothing computed.
    EXPECT_NE(screen.*f.field, RMISSD);
    EXPECT_FLOAT_EQ(screen.*f.field, print.*f.field);
  }
  EXPECT_FLOAT_EQ(screen.mb700_500.dt, print.mb700_500.dt);
  // The rate agrees although dt of the same layer does not, so dividing each form's dt by the
  // layer depth cannot give this rate in both.
  EXPECT_FLOAT_EQ(screen.mb850_500.rate, print.mb850_500.rate);
  // Temperatures on the screen, virtual temperatures in print.
  EXPECT_FLOAT_EQ(screen.mb850_500.dt, i_temp(850.0f, 0) - i_temp(500.0f, 0));
  EXPECT_FLOAT_EQ(print.mb850_500.dt, i_vtmp(850.0f, 0) - i_vtmp(500.0f, 0));
  EXPECT_NE(screen.mb850_500.dt, print.mb850_500.dt);
}

TEST_F(PageValues, TheScreenLiftsFromTheSettingsThePrintFromFixedLayers) {
  mml_layer = 100.0f;
  // Taken while the setting is still 100, as the reference for both forms after it changes to 250.
  const float fixed_cape = page_one_values(PageForm::kScreen).parcels[kRowMixed].lift.cape;
  mml_layer = 250.0f;
  const PageOneValues screen = page_one_values(PageForm::kScreen);
  const PageOneValues print = page_one_values(PageForm::kPrint);
  EXPECT_NE(screen.parcels[kRowMixed].lift.cape, fixed_cape);
  EXPECT_FLOAT_EQ(print.parcels[kRowMixed].lift.cape, fixed_cape);
  EXPECT_EQ(print.parcels[kRowUser].type, 0);  // no user row in print
  EXPECT_EQ(screen.parcels[kRowUser].type, 5);
}

// A hot surface under a capping layer: the surface parcel has more CAPE
// than the most unstable of the lowest 400 mb and stands in for it.
TEST_F(PageValues, TheSurfaceParcelStandsInForAWeakerMostUnstable) {
  // Temperature drops just 0.7 C over the 460 m above the surface, but 9.5 C over the 480 m from
  // 900 to 850 mb.
  install({
      {1000, 100, 30.6, 21.9, 180, 15}, {950, 560, 29.9, 19.7, 190, 25},  {900, 1020, 25.6, 17.4, 200, 30},
      {850, 1500, 16.1, 8.9, 210, 35},  {800, 2000, 12.4, 2.2, 220, 38},   {700, 3080, 9.7, -4.0, 230, 42},
      {600, 4280, -2, -14, 240, 48},    {500, 5680, -11, -26, 245, 55},    {400, 7330, -23, -38, 250, 62},
      {300, 9330, -38, -50, 255, 70},   {200, 11980, -55, -65, 260, 80},   {100, 16430, -65, -80, 265, 40},
  });
  for (PageForm form : {PageForm::kScreen, PageForm::kPrint}) {
    const PageOneValues v = page_one_values(form);
    // The type stays 3 even when the surface parcel is used, so only the CAPE and the starting
    // pressure reveal the replacement.
    EXPECT_EQ(v.parcels[kRowUnstable].type, 3);
    EXPECT_FLOAT_EQ(v.parcels[kRowUnstable].lift.cape, v.parcels[kRowSurface].lift.cape);
    EXPECT_FLOAT_EQ(v.parcels[kRowUnstable].lpl.pres, v.parcels[kRowSurface].lpl.pres);
  }
}

}  // namespace
}  // namespace broma
