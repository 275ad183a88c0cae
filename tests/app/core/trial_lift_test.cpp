// The searches over single-level parcels (effective inflow layer, effective
// surface, storm motion, strongest uncapped parcel) stop each trial lift as
// soon as its verdict is known. On real soundings, on their resamplings and
// on made-up ones with several buoyant layers, every level's answers must be
// those of its whole lift, at the usual limits and at limits equal to its
// own CAPE and CIN, and the layers and parcels found must be those a search
// over whole lifts finds: run in turn, and across the work pool on every
// sounding however short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/parcel_detail.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "common/parallel.h"
#include "core_fixture.h"

namespace broma {
namespace {

using test::M;
using test::Rows;

struct Whole {
  float cape, cin;
};

// Deterministic numbers in [0, 1).
class Numbers {
 public:
  explicit Numbers(std::uint32_t seed) : x_(seed * 2654435761u + 1u) {}
  float next() {
    x_ = x_ * 1664525u + 1013904223u;
    return static_cast<float>(x_ >> 8) / 16777216.0f;
  }
  float in(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  std::uint32_t x_;
};

// A made-up sounding: a warm moist bottom, then lapse rates, inversions and
// dry or moist layers at random, so that parcels meet several buoyant
// layers, CIN above and below 500 mb and CAPE near the limits.
Rows made_up(std::uint32_t seed) {
  Numbers n(seed);
  const float step = n.in(8.0f, 30.0f);
  float t = n.in(14.0f, 34.0f), dd = n.in(0.0f, 6.0f), z = n.in(0.0f, 600.0f);
  float rate = n.in(0.03f, 0.1f), p = n.in(960.0f, 1010.0f), next_knot = p - n.in(30.0f, 120.0f);
  Rows rows;
  for (; p >= 100.0f; p -= step) {
    rows.push_back({p, z, t, t - dd, 200.0f + (1000.0f - p) * 0.1f, 10.0f + (1000.0f - p) * 0.05f});
    if (p <= next_knot) {
      next_knot = p - n.in(30.0f, 150.0f);
      rate = n.next() < 0.2f ? -n.in(0.01f, 0.06f) : n.in(0.03f, 0.11f);
      dd = n.next() < 0.4f ? n.in(0.0f, 2.0f) : n.in(3.0f, 25.0f);
    }
    const float t2 = t - rate * step;
    z += 29.29f * ((t + t2) / 2.0f + 273.15f) * 2.0f * step / (2.0f * p - step);
    t = t2 < -75.0f ? -75.0f : t2;
  }
  return rows;
}

// The report resampled evenly in ln p from its surface to its top.
Rows resampled(int levels) {
  const double lb = std::log(static_cast<double>(sndg_value(sfc(), getParmIndex("PRES"))));
  const double lt = std::log(static_cast<double>(top_pres()));
  Rows rows;
  for (int i = 0; i < levels; ++i) {
    const auto p = static_cast<float>(std::exp(lb + (lt - lb) * i / (levels - 1)));
    rows.push_back({p, i_hght(p, 0), i_temp(p, 0), i_dwpt(p, 0), i_wdir(p, 0), i_wspd(p, 0)});
  }
  return rows;
}

struct Limits {
  float cape, cin;
};

// The parameter: the searches are threaded.
class TrialLiftTest : public test::BasicCoreTest<::testing::TestWithParam<bool>> {
 protected:
  void SetUp() override {
    BasicCoreTest::SetUp();
    was_serial_ = serial_work();
    set_serial_work(!GetParam());
    was_levels_ = parcel_detail::set_threaded_search_levels(GetParam() ? 0 : -1);
  }
  void TearDown() override {
    parcel_detail::set_threaded_search_levels(was_levels_);
    set_serial_work(was_serial_);
    BasicCoreTest::TearDown();
  }
  bool was_serial_ = false;
  int was_levels_ = 0;

  // Each level's own parcel lifted whole, from the surface to the top.
  static std::vector<Whole> whole_lifts() {
    const SoundingSnapshot* s = SoundingSnapshot::current();
    const SndgColumns& c = s->columns();
    std::vector<Whole> w;
    for (int i = 0; i < s->levels(); ++i) {
      ParcelResult r;
      parcel_detail::lift(s, r, -1.0f, -1.0f, sndg_value(i, c.pres), sndg_value(i, c.temp), sndg_value(i, c.dwpt));
      w.push_back({r.cape, r.cin});
    }
    return w;
  }

  // The usual limits, and limits at exactly the CAPE and CIN of some levels,
  // where the cut must still tell >= from >.
  static std::vector<Limits> limits_for(const std::vector<Whole>& whole) {
    std::vector<Limits> l = {{100.0f, -250.0f}, {50.0f, -250.0f}};
    int picked = 0;
    for (std::size_t i = 0; i < whole.size() && picked < 4; i += 1 + whole.size() / 5) {
      if (!(whole[i].cape > 0.0f)) continue;
      l.push_back({whole[i].cape, -250.0f});
      l.push_back({100.0f, whole[i].cin});
      l.push_back({whole[i].cape, whole[i].cin});
      ++picked;
    }
    return l;
  }

  // Every level's answers under each set of limits, asked of fresh trial
  // lifts in turn (so later questions resume walks stopped for earlier ones).
  void expect_answers_of_whole_lifts(const std::string& name) {
    SCOPED_TRACE(name);
    const std::vector<Whole> whole = whole_lifts();
    for (const Limits& l : limits_for(whole)) {
      sndg_changed();
      const SoundingSnapshot& s = *SoundingSnapshot::current();
      for (int i = 0; i < s.levels(); ++i) {
        const Whole w = whole[static_cast<std::size_t>(i)];
        SCOPED_TRACE("level " + std::to_string(i) + " cape " + std::to_string(w.cape) + " cin " +
                     std::to_string(w.cin) + " limits " + std::to_string(l.cape) + " " + std::to_string(l.cin));
        EXPECT_EQ(parcel_detail::level_passes(s, i, l.cape, l.cin), qc(w.cape) && w.cape >= l.cape && w.cin >= l.cin);
        EXPECT_EQ(parcel_detail::level_fails(s, i, l.cape, l.cin), w.cape <= l.cape || w.cin <= l.cin);
        EXPECT_EQ(parcel_detail::level_reaches(s, i, l.cape), qc(w.cape) && w.cape >= l.cape);
      }
    }
    expect_layers_of_whole_lifts(whole);
  }

  // The layers the Parts' searches find over whole lifts.
  static void expect_layers_of_whole_lifts(const std::vector<Whole>& whole) {
    sndg_changed();
    const SoundingSnapshot& s = *SoundingSnapshot::current();
    const SndgColumns& c = s.columns();
    // Asked first of fresh lifts, and then of lifts the layer searches have
    // stepped.
    expect_uncapped_of_whole_lifts(whole, -50.0f);
    auto search = [&](bool thermo, float& bottom, float& top) {
      bottom = top = M;
      int b = -1;
      for (int i = s.surface(); i < s.levels() && b < 0; ++i) {
        const Whole w = whole[static_cast<std::size_t>(i)];
        if (qc(sndg_value(i, c.pres)) && qc(w.cape) && w.cape >= 100.0f && w.cin >= -250.0f) b = i;
      }
      if (b < 0) return;
      bottom = sndg_value(b, c.pres);
      int below = -1;
      for (int i = s.surface(); i < s.levels(); ++i) {
        const float p = sndg_value(i, c.pres);
        if (!qc(p) || !(p <= bottom)) continue;
        if (!thermo && (!qc(sndg_value(i, c.temp)) || !qc(sndg_value(i, c.dwpt)))) continue;
        const Whole w = whole[static_cast<std::size_t>(i)];
        if (w.cape <= 100.0f || w.cin <= -250.0f) {
          top = below >= 0 ? sndg_value(below, c.pres) : bottom;
          return;
        }
        below = i;
      }
    };
    // The most-unstable parcels are lifted whole in both.
    auto most_unstable = [](float depth) {
      define_parcel(3, depth);
      ParcelResult r;
      parcel(r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
      return r;
    };
    const ParcelResult mu300 = most_unstable(300.0f), mu400 = most_unstable(400.0f);
    const ParcelResult& mu = mu300.cape > mu400.cape ? mu300 : mu400;
    float b, t, want_b = M, want_t = M;
    if (mu.cape >= 100.0f && mu.cin >= -250.0f) search(false, want_b, want_t);
    effective_inflow_layer(b, t, 100.0f, -250.0f);
    EXPECT_EQ(b, want_b);
    EXPECT_EQ(t, want_t);
    want_b = want_t = M;
    if (mu300.cape >= 100.0f && mu300.cin > -250.0f) search(true, want_b, want_t);
    effective_inflow_layer_thermo(b, t, 100.0f, -250.0f);
    EXPECT_EQ(b, want_b);
    EXPECT_EQ(t, want_t);
    float want_esfc = M;
    for (int i = s.surface(); i < s.levels(); ++i) {
      const float p = sndg_value(i, c.pres);
      if (!qc(p)) continue;
      if (p < 500.0f) break;
      const Whole w = whole[static_cast<std::size_t>(i)];
      if (qc(w.cape) && w.cape >= 50.0f) {
        want_esfc = p;
        break;
      }
    }
    EXPECT_EQ(esfc(50.0f), want_esfc);
    for (float limit : {0.0f, -50.0f, -250.0f}) expect_uncapped_of_whole_lifts(whole, limit);
  }

  // The strongest parcel below 500 mb from a nearly saturated level whose
  // CIN is at least limit, the first of equals.
  static void expect_uncapped_of_whole_lifts(const std::vector<Whole>& whole, float limit) {
    SCOPED_TRACE("uncapped, CIN limit " + std::to_string(limit));
    const SndgColumns c = sndg_columns();
    float want = 0.0f, want_p = M;
    for (int i = 1; i < sndg_levels(); ++i) {
      const float p = sndg_value(i, c.pres), t = sndg_value(i, c.temp), td = sndg_value(i, c.dwpt);
      if (!qc(p)) continue;
      if (!(p > 500.0f)) break;
      if (!qc(t) || !qc(td) || !(t - td <= 5.0f)) continue;
      const Whole w = whole[static_cast<std::size_t>(i)];
      if (qc(w.cape) && w.cape > want && w.cin >= limit) {
        want = w.cape;
        want_p = p;
      }
    }
    float cape = 0.0f, pres = 0.0f;
    EXPECT_EQ(uncapped_cape(cape, pres, limit), want);
    EXPECT_EQ(cape, want);
    EXPECT_EQ(pres, want_p);
  }
};

TEST_P(TrialLiftTest, RealSoundingsAndTheirResamplings) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    load(name);
    expect_answers_of_whole_lifts(name);
    for (int levels : {250, 500}) {
      load(name);
      install(resampled(levels));
      expect_answers_of_whole_lifts(std::string(name) + " at " + std::to_string(levels) + " levels");
    }
  }
}

TEST_P(TrialLiftTest, MadeUpSoundingsWithSeveralBuoyantLayers) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    install(made_up(seed));
    expect_answers_of_whole_lifts("made-up " + std::to_string(seed));
  }
}

// Levels the walk cannot use or that break the order (a missing height, a
// level above the next) lift whole: the answers still agree.
TEST_P(TrialLiftTest, DisorderlySoundings) {
  Rows rows = made_up(7);
  rows.at(3).at(1) = M;
  rows.at(8).at(2) = M;
  rows.at(12).at(3) = M;
  install(rows);
  expect_answers_of_whole_lifts("gaps");
  std::swap(rows.at(20), rows.at(21));
  install(rows);
  expect_answers_of_whole_lifts("swapped levels");
  rows.back().at(2) = M;
  rows.at(rows.size() - 2).at(2) = M;
  install(rows);
  expect_answers_of_whole_lifts("no temperature at the top");
}

INSTANTIATE_TEST_SUITE_P(SerialAndThreaded, TrialLiftTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Threaded" : "Serial"; });

}  // namespace
}  // namespace broma
