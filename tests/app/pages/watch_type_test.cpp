/*
 * Checks the choice of the possible watch type at three levels: the rules on made-up inputs, the
 * inputs read from a sounding, and the box that draws the result. The rules are tried in order and
 * the first that holds gives both its number and a category. Inputs reach the box through
 * watch_inputs_hook, which lets a test replace what the sounding gave. The last tests compare the
 * box with molk_ww_type, first in this program and then in the separately loaded library.
 */
#include <dlfcn.h>

#include "app/core/effective.h"
#include "app/input/host.h"
#include "app/pages/watch_type.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

struct RuleCase {
  const char* name;
  WatchInputs in;
  short rule;
  int category;
};

WatchInputs with(std::initializer_list<std::pair<float WatchInputs::*, float>> values) {
  WatchInputs in;
  // Fields that are not named keep the defaults of WatchInputs, which the rules treat as missing,
  // so a case lists only what its rule needs.
  for (const auto& [field, v] : values) in.*field = v;
  return in;
}

TEST(WatchRules, FirstRuleThatHoldsDecides) {
  using W = WatchInputs;
  // Several cases differ in little, to show which input decides. STPC 3.2 with STPF 2.5 gives rule
  // 3 with a layer base of 0 but rule 8 with a base of 300, and adding SBLCL 700 moves a case from
  // rule 3 to rule 1.
  const RuleCase cases[] = {
      {"surface-based strong STP", with({{&W::stpc, 3.2f}, {&W::stpf, 2.5f}, {&W::ebot, 0}}), 3, kWatchTornado},
      {"elevated, small CIN", with({{&W::stpc, 3.2f}, {&W::stpf, 2.5f}, {&W::ebot, 300}, {&W::mucin, -30}}), 8,
       kWatchSevere},
      {"MUCIN fails rule 9, wind fires 11",
       with({{&W::stpc, 0}, {&W::stpf, 0}, {&W::scp, 2.5f}, {&W::dcape, 800}, {&W::ship, 0.3f}, {&W::mucin, -60},
             {&W::wind, 0.6f}}),
       11, kWatchMarginalSevere},
      {"no effective layer: no tornado",
       with({{&W::stpc, 6}, {&W::stpf, 6}, {&W::srh1, 300}, {&W::esrh, 300}, {&W::mucin, -10}}), 8, kWatchSevere},
      {"missing SBLCL cannot fire rule 1",
       with({{&W::stpc, 4}, {&W::stpf, 4}, {&W::srh1, 300}, {&W::esrh, 300}, {&W::srw46, 20}, {&W::shr8, 50},
             {&W::mllcl, 800}, {&W::lr01, 7}, {&W::ebot, 0}}),
       3, kWatchTornado},
      {"all of rule 1",
       with({{&W::stpc, 4}, {&W::stpf, 4}, {&W::srh1, 300}, {&W::esrh, 300}, {&W::srw46, 20}, {&W::shr8, 50},
             {&W::sblcl, 700}, {&W::mllcl, 800}, {&W::lr01, 7}, {&W::ebot, 0}}),
       1, kWatchPdsTornado},
      {"rule 7 by the fixed STP and 0-1 km helicity",
       with({{&W::stpf, 0.6f}, {&W::srh1, 160}, {&W::ebot, 0}}), 7, kWatchMarginalTornado},
      {"rule 10", with({{&W::shrxcape, 40000}, {&W::mcs, 0.7f}, {&W::mucin, -20}}), 10, kWatchSevere},
      {"nothing", WatchInputs{}, 0, kWatchNone},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from -1 shows that the rule is written even when none holds and the answer is 0.
    short rule = -1;
    EXPECT_EQ(watch_rule(c.in, rule), c.category);
    EXPECT_EQ(rule, c.rule);
  }
}

WatchInputs forced;
// Overwrites all the inputs, so the sounding has no say in the result; forced has to be set before
// ww_type is called.
void force(WatchInputs& in) { in = forced; }

class WatchType : public test::RenderTest {};

TEST_F(WatchType, BoxShowsTheCategory) {
  using W = WatchInputs;
  struct Case {
    WatchInputs in;
    const char* text;
    unsigned colour;
    short rule;
  };
  const Case cases[] = {
      {with({{&W::stpc, 3.2f}, {&W::stpf, 2.5f}, {&W::ebot, 0}}), "TOR", 2, 3},
      {with({{&W::scp, 2.5f}, {&W::dcape, 800}, {&W::ship, 0.3f}, {&W::mucin, -60}, {&W::wind, 0.6f}}), "MRGL SVR",
       26, 11},
      {WatchInputs{}, "NONE", 19, 0},
  };
  current(test::veering_profile());
  watch_inputs_hook = force;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    forced = c.in;
    rec->calls.clear();
    short category = -1, rule = -1;
    const int got = ww_type(&category, &rule);
    EXPECT_EQ(got, category);
    EXPECT_EQ(rule, c.rule);
    const std::vector<std::string> t = rec->texts();
    // The box holds two texts and no more, the heading first and the category second.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "Psbl Watch Type");
    EXPECT_EQ(t[1], c.text);
    EXPECT_EQ(rec->find_text(c.text)->gc.foreground, c.colour);
  }
}

TEST_F(WatchType, SurfaceBasedLayerHasAnExactZeroBase) {
  current(test::veering_profile());
  st_dir = 250.0f;
  st_spd = 30.0f;
  const WatchInputs in = watch_inputs();
  // The comparison is exact on purpose: a base a little off zero because of interpolation would
  // fail here.
  EXPECT_EQ(in.ebot, 0.0f);
  EXPECT_GT(in.esrh, 0.0f);
  current(test::stable_profile());
  EXPECT_EQ(watch_inputs().ebot, -9999.0f);
}

TEST_F(WatchType, ReadsTheCurrentSoundingsLayerNotTheStoredOne) {
  current(test::veering_profile());
  st_dir = 250.0f;
  st_spd = 30.0f;
  const WatchInputs right = watch_inputs();
  // The stored layer is spoiled between two calls with the same sounding; equal results show that
  // watch_inputs finds the layer again by itself.
  p_bot = 700.0f;  // another sounding's layer
  p_top = 500.0f;
  const WatchInputs got = watch_inputs();
  EXPECT_EQ(got.ebot, right.ebot);
  EXPECT_EQ(got.esrh, right.esrh);
}

TEST_F(WatchType, HostVariantMatchesTheBoxAndRestoresTheParcel) {
  real("OUN_1999050400");
  st_dir = 240.0f;
  st_spd = 30.0f;
  user_level = 700.0f;
  define_parcel(5, 700.0f);
  short category = -1, rule = -1;
  const int drawn = ww_type(&category, &rule);
  // Checked after each of the two calls, since either could leave its own parcel behind.
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_EQ(molk_ww_type(), drawn);
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_GE(drawn, kWatchSevere);
}

TEST(WatchTypeHost, LibraryEntryMatchesTheBox) {
  // The host's rows: OMEG PRES HGHT TEMP DWPT DRCT SPED.
  std::vector<float> rows;
  for (const auto& r : test::veering_profile()) {
    // The profile rows have six columns and no OMEG, so a missing value goes in front of each to
    // make the seven the host sends.
    rows.push_back(-9999.0f);
    rows.insert(rows.end(), r.begin(), r.end());
  }
  const int n = static_cast<int>(rows.size() / 7);
  // RTLD_LOCAL keeps the library's symbols out of the lookup for other objects; its functions are
  // reached through dlsym alone.
  void* lib = dlopen(BROMA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Install = int (*)(const float*, int, int);
  using Parcel = void (*)(short, float);
  using Ww = int (*)();
  // dlsym finds a function by its plain C name and knows nothing of its type, so the casts must
  // agree with the real signatures.
  auto install = reinterpret_cast<Install>(dlsym(lib, "populateSndgData"));
  auto define = reinterpret_cast<Parcel>(dlsym(lib, "define_parcel"));
  auto ww = reinterpret_cast<Ww>(dlsym(lib, "molk_ww_type"));
  ASSERT_TRUE(install && define && ww);
  ASSERT_EQ(install(rows.data(), n, 1), 1);
  define(3, 400.0f);
  // The category is fetched before dlclose, after which the three function pointers must not be
  // called.
  const int host = ww();
  dlclose(lib);

  // The same sounding the same way into this copy, drawn.
  test::reset_render_world();
  // ww_type draws its box, so this copy needs a canvas; this test has no fixture to install one.
  install_recording_canvas(1230, 1018);
  ASSERT_EQ(populateSndgData(rows.data(), n, 1), 1);
  define_parcel(3, 400.0f);
  short category = -1, rule = -1;
  EXPECT_EQ(ww_type(&category, &rule), host);
  EXPECT_GE(host, kWatchMarginalTornado);
  // Without a fixture the test has to clear the installed rows and the canvas itself, or later
  // tests would start with them.
  reset_host_state();
  test::reset_render_world();
}

}  // namespace
}  // namespace broma
