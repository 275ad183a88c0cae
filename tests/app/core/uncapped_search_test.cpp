// The strongest uncapped parcel, whose trial lifts share the steps of walks
// that have met, must be the one a search over every candidate's whole lift
// finds, value and pressure to the bit: on the real soundings, on a report
// resampled to thousands of levels, on saturated columns (where the walks
// meet most), and on columns built for ties and near-ties. Serial, across
// the pool, and the same over repeated threaded runs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/parcel_detail.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "common/parallel.h"
#include "core_fixture.h"

namespace broma {
namespace {

using test::M;
using test::Rows;

struct Candidate {
  int level;
  float p, cape, cin;
};

struct Answer {
  float value, cape, pres;
};

// A saturated tropical column cooling 5.5 C/km to -70 C, evenly spaced in
// ln p from 1000 to 100 mb, its values cut to step (0 for none): the cut
// makes neighbouring parcels start alike and their walks meet.
Rows saturated(int levels, float step = 0.0f) {
  auto cut = [&](float v) { return step > 0.0f ? std::round(v / step) * step : v; };
  Rows rows;
  float z = 20.0f, t = 28.0f, p_below = 1000.0f;
  for (int i = 0; i < levels; ++i) {
    const auto p = static_cast<float>(1000.0 * std::pow(0.1, static_cast<double>(i) / (levels - 1)));
    if (i > 0) {
      const float dz = 29.29f * (t + 273.15f) * std::log(p_below / p);
      z += dz;
      t = std::max(t - 5.5f * dz / 1000.0f, -70.0f);
    }
    p_below = p;
    rows.push_back({p, z, cut(t), cut(t), 200.0f, 10.0f + 40.0f * static_cast<float>(i) / static_cast<float>(levels)});
  }
  return rows;
}

// The rows with every row below 500 mb sent twice: pairs of candidates
// whose lifts are the same from the start.
Rows doubled_below_500(const Rows& in) {
  Rows rows;
  for (const std::vector<float>& r : in) {
    rows.push_back(r);
    if (r[0] > 500.0f) rows.push_back(r);
  }
  return rows;
}

class UncappedSearch : public test::CoreTest {
 protected:
  void SetUp() override {
    test::CoreTest::SetUp();
    was_serial_ = serial_work();
  }
  void TearDown() override {
    parcel_detail::set_threaded_search_levels(-1);
    set_serial_work(was_serial_);
    test::CoreTest::TearDown();
  }

  // The levels the search lifts, each lifted whole from its own level.
  static std::vector<Candidate> whole_candidates() {
    const SoundingSnapshot& s = *SoundingSnapshot::current();
    std::vector<Candidate> out;
    for (int i = 1; i < s.levels(); ++i) {
      const SoundingSnapshot::Level& l = s.level(i);
      if (!qc(l.p)) continue;
      if (!(l.p > 500.0f)) break;
      if (!qc(l.t) || !qc(l.td) || !(l.t - l.td <= 5.0f)) continue;
      ParcelResult r;
      parcel_detail::lift(&s, r, -1.0f, -1.0f, l.p, l.t, l.td);
      out.push_back({i, l.p, r.cape, r.cin});
    }
    return out;
  }

  // The first of the largest CAPEs whose CIN is at least limit.
  static Answer best_of(const std::vector<Candidate>& c, float limit) {
    float best = 0.0f, best_p = M;
    for (const Candidate& k : c)
      if (qc(k.cape) && k.cape > best && k.cin >= limit) {
        best = k.cape;
        best_p = k.p;
      }
    return {best, best, best_p};
  }

  // The limits: the usual ones, and each at the CIN of the strongest
  // candidate and just above it, where the winner changes.
  static std::vector<float> limits_for(const std::vector<Candidate>& c) {
    std::vector<float> l = {0.0f, -50.0f, -250.0f};
    const Answer any = best_of(c, -1e30f);
    for (const Candidate& k : c)
      if (k.p == any.pres && qc(k.cin) && k.cin < 0.0f) {
        l.push_back(k.cin);
        l.push_back(std::nextafter(k.cin, 0.0f));
        break;
      }
    return l;
  }

  static Answer search(float limit, bool fresh) {
    if (fresh) sndg_changed();
    Answer a{};
    a.value = uncapped_cape(a.cape, a.pres, limit);
    return a;
  }

  // Each candidate's CAPE as the search hands it on: that of its whole lift
  // where the parcel is uncapped, else none.
  static void expect_each_cape(const std::vector<Candidate>& c, float limit, const std::string& how) {
    SCOPED_TRACE(how);
    sndg_changed();
    std::vector<int> levels;
    for (const Candidate& k : c) levels.push_back(k.level);
    const std::vector<float> got = parcel_detail::uncapped_capes(*SoundingSnapshot::current(), levels, limit);
    ASSERT_EQ(got.size(), c.size());
    for (std::size_t j = 0; j < c.size(); ++j) {
      const bool uncapped = qc(c[j].cape) && c[j].cape > 0.0f && c[j].cin >= limit;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got[j]), std::bit_cast<std::uint32_t>(uncapped ? c[j].cape : M))
          << "level " << c[j].level << ": " << got[j] << " for " << c[j].cape;
    }
  }

  static void expect_same(const Answer& got, const Answer& want, const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(want.value)) << got.value;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.cape), std::bit_cast<std::uint32_t>(want.cape)) << got.cape;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.pres), std::bit_cast<std::uint32_t>(want.pres)) << got.pres;
  }

  // Serial and threaded, on fresh trial lifts and on lifts an earlier
  // search stepped; threaded three times over.
  void expect_whole_lifts_answer(const std::string& name) {
    SCOPED_TRACE(name);
    const std::vector<Candidate> c = whole_candidates();
    for (float limit : limits_for(c)) {
      SCOPED_TRACE("CIN limit " + std::to_string(limit));
      const Answer want = best_of(c, limit);
      set_serial_work(true);
      parcel_detail::set_threaded_search_levels(-1);
      expect_each_cape(c, limit, "serial");
      expect_same(search(limit, true), want, "serial");
      expect_same(search(limit, false), want, "serial, lifts stepped before");
      set_serial_work(false);
      parcel_detail::set_threaded_search_levels(0);
      expect_each_cape(c, limit, "threaded");
      for (int run = 0; run < 3; ++run) expect_same(search(limit, true), want, "threaded " + std::to_string(run));
      expect_same(search(limit, false), want, "threaded, lifts stepped before");
    }
  }

  bool was_serial_ = false;
};

TEST_F(UncappedSearch, RealSoundingsAndResampledReports) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    load(name);
    expect_whole_lifts_answer(name);
  }
  for (int levels : {2000, 5000, 8000}) {
    load("OUN_2011052212");
    s_ = test::resampled(std::move(s_), levels);
    ASSERT_TRUE(s_);
    expect_whole_lifts_answer(std::to_string(levels) + " levels");
  }
}

TEST_F(UncappedSearch, SaturatedColumns) {
  for (int levels : {2000, 4000}) {
    install(saturated(levels));
    expect_whole_lifts_answer("saturated, " + std::to_string(levels) + " levels");
  }
}

// Values cut to 0.1 C make runs of equal starts and walks that meet at
// once; rows sent twice make exact ties, the first of which must win.
TEST_F(UncappedSearch, TiesAndNearTies) {
  for (float step : {0.1f, 0.5f}) {
    install(saturated(3000, step));
    expect_whole_lifts_answer("saturated, cut to " + std::to_string(step));
  }
  install(doubled_below_500(saturated(1500)));
  expect_whole_lifts_answer("saturated, rows below 500 mb twice");
  load("OUN_2011052212");
  install(doubled_below_500(rows()));
  expect_whole_lifts_answer("report, rows below 500 mb twice");
}

}  // namespace
}  // namespace broma
