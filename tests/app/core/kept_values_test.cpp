// What the analysis keeps between calls (lifts, parcel definitions, level
// buoyancies, downdrafts, the column snapshot) never outlives the sounding it
// was worked out from: after any kind of change every routine gives what it
// gives when nothing was kept.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "core_fixture.h"

namespace broma {
namespace {

using test::M;

// The values of a redraw that stand on the effective layer, the lifts and
// the downdraft, and the parcel definition left behind.
struct Results {
  std::array<float, 22> v{};
  std::string desc;
  short type = 0;

  bool operator==(const Results& o) const {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (std::bit_cast<std::uint32_t>(v[i]) != std::bit_cast<std::uint32_t>(o.v[i])) return false;
    return desc == o.desc && type == o.type;
  }
};

void PrintTo(const Results& r, std::ostream* os) {
  for (float x : r.v) *os << x << " ";
  *os << "'" << r.desc << "' " << r.type;
}

float cape_of(short kind, float value) {
  define_parcel(kind, value);
  ParcelResult r;
  return parcel(r, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
}

class KeptValuesTest : public test::CoreTest {
 protected:
  // Each routine once, from the user's most-unstable parcel.
  static Results redraw() {
    define_parcel(3, mu_layer);
    Results r;
    std::size_t k = 0;
    auto put = [&](float x) { r.v.at(k++) = x; };
    float a, b, u, v, d, s;
    effective_inflow_layer(p_bot, p_top, 100, -250);
    put(p_bot);
    put(p_top);
    effective_inflow_layer_thermo(a, b, 100, -250);
    put(a);
    put(b);
    put(esfc(50));
    bunkers_storm_motion(u, v, d, s);
    put(d);
    put(s);
    put(dcape(a, b));
    put(b);
    put(scp(st_dir, st_spd));
    put(sigtorn(st_dir, st_spd));
    put(sig_hail(3000, 12, 7, -12, 20, 3000, -10, 0, 0, 25, 1500));
    put(helicity(a, b, -1, -1, st_dir, st_spd));
    for (short kind = 1; kind <= 6; ++kind) put(cape_of(kind, parcel_settings_value(kind)));
    define_parcel(3, mu_layer);
    ParcelResult mu;
    parcel(mu, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
    put(mu.brn);
    put(mu.el_pres);
    put(i_temp(700, 0));
    r.desc = lplvals.desc.c_str();
    r.type = lplvals.type;
    return r;
  }
  static Results redraw_from_nothing() {
    sndg_changed();
    return redraw();
  }
  void SetUp() override {
    test::CoreTest::SetUp();
    load("OUN_2011052212");
    st_dir = 240;
    st_spd = 30;
  }
  int col(const char* name) const { return getParmIndex(name); }
};

TEST_F(KeptValuesTest, EveryKindOfChangeIsSeen) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool moves_results;  // so the comparison shows something
  };
  const Change changes[] = {
      {"a surface dew point edited through sndg_cell", [this] { *sndg_cell(sfc(), col("DWPT")) -= 6; },
       true},
      {"a low temperature written directly and marked",
       [this] {
         (*sndg)[static_cast<std::size_t>(sfc() + 2)][static_cast<std::size_t>(col("TEMP"))] += 3;
         sndg_changed();
       },
       true},
      {"another sounding loaded", [this] { load("OUN_1999050400"); }, true},
      {"a low level removed", [] { remove_sndg_level(sfc() + 1); }, true},
      {"the sounding resampled", [] { interp_sndg(); }, true},
      {"the boundary layer mixed", [this] { adjbndrylayer(sndg_value(sfc(), col("TEMP")) + 4); },
       true},
      {"an edit undone from the loaded rows",
       [this] {
         *sndg_cell(sfc(), col("DWPT")) -= 6;
         redraw();
         resetSoundingData();
       },
       false},
      {"the most-unstable layer setting", [] { mu_layer = 150; }, true},
      {"the storm motion", [] { st_dir = 300; }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    SetUp();
    const Results before = redraw();
    ASSERT_EQ(redraw(), before) << "a redraw of an unchanged sounding";
    c.apply();
    const Results after = redraw();
    EXPECT_EQ(after, redraw_from_nothing());
    if (c.moves_results)
      EXPECT_FALSE(after == before);
    else
      EXPECT_EQ(after, before);
  }
}

// The composites and the storm motion find the layer of the sounding shown,
// whatever the settings still hold from the one shown before.
TEST_F(KeptValuesTest, StaleLayerSettingsAreNotRead) {
  const Results fresh = redraw();
  load("OUN_1999050400");
  redraw();
  load("OUN_2011052212");
  p_bot = 500;
  p_top = 400;
  float u, v, d, s;
  bunkers_storm_motion(u, v, d, s);
  EXPECT_EQ(d, fresh.v[5]);
  EXPECT_EQ(scp(st_dir, st_spd), fresh.v[9]);
  EXPECT_EQ(sigtorn(st_dir, st_spd), fresh.v[10]);
}

#ifndef NDEBUG
TEST_F(KeptValuesTest, ARowWrittenWithoutMarkingStopsTheTestBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  redraw();
  EXPECT_DEATH(
      {
        (*sndg)[0][static_cast<std::size_t>(col("TEMP"))] += 1;
        float o;
        k_index(o);
      },
      "changed without sndg_changed");
}
#endif

// The level searches of the snapshot find what scans from either end find,
// by bisection where the pressures fall and by scanning where they do not.
TEST_F(KeptValuesTest, LevelSearchesAgreeWithScans) {
  const test::Rows profiles[] = {
      {{1000, 0, 20, 10}, {900, 900, 14, 8}, {850, 1400, 10, 5}, {700, 3000, 0, -5}, {500, 5600, -15, -25}},
      {{1000, 0, 20, 10}, {M, M, 14, 8}, {850, 1400, 10, 5}, {850, 1400, 9, 4}, {M, M, 1, 1}, {500, 5600, -15, -25}},
      {{900, 900, 14, 8}, {1000, 0, 20, 10}, {700, 3000, 0, -5}, {850, 1400, 10, 5}},
  };
  for (const test::Rows& rows : profiles) {
    install(rows, "PRES;HGHT;TEMP;DWPT");
    const SoundingSnapshot& s = *SoundingSnapshot::current();
    const int n = s.levels();
    for (float p : {1100.0f, 1000.0f, 950.0f, 850.0f, 849.0f, 700.0f, 500.0f, 400.0f, M}) {
      SCOPED_TRACE(testing::Message() << rows.size() << " levels, " << p << " mb");
      int first = 0;
      while (first < n && !(qc(sndg_value(first, 0)) && sndg_value(first, 0) <= p)) ++first;
      int last = n - 1;
      while (last >= 0 && !(qc(sndg_value(last, 0)) && sndg_value(last, 0) >= p)) --last;
      EXPECT_EQ(s.first_at_or_above(p), first);
      EXPECT_EQ(s.last_at_or_below(p), last);
    }
  }
}

}  // namespace
}  // namespace broma
