// The searches over single-level parcels lifted across the work pool give
// the serial run's layers, motions, parcels and page values to the bit: on
// the three real soundings (threaded however short they are) and on the
// severe-weather one resampled to 2,000 and 5,000 levels (threaded at the
// usual length). The strongest uncapped parcel, whose trial lifts share the
// steps of walks that have met, is the one a search over every candidate's
// whole lift finds, each candidate's CAPE to the bit: on the real soundings,
// the report resampled to thousands of levels, saturated columns (where the
// walks meet most) and columns built for ties and near-ties; serial, across
// the pool, and the same over repeated threaded runs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/effective.h"
#include "app/core/page_values.h"
#include "app/core/parcel.h"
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

// Every number a run gives, in order.
class Values {
 public:
  void add(float v) { bits_.push_back(bits(v)); }
  void add(short v) { bits_.push_back(static_cast<std::uint32_t>(static_cast<std::uint16_t>(v))); }
  void add(const ParcelResult& r) {
    for (std::size_t k = 0; k < ParcelResult::size(); ++k) add(r[k]);
  }
  void add(const PageOneValues& v) {
    for (const PageParcel& row : v.parcels) {
      add(row.type);
      for (float x : {row.lpl.pres, row.lpl.temp, row.lpl.dwpt, row.lpl.value}) add(x);
      add(row.lpl.type);
      for (char ch : row.lpl.desc.view()) bits_.push_back(static_cast<unsigned char>(ch));
      add(row.lift);
    }
    for (float x : {v.pw, v.cape3, v.wbz_ft, v.wndg, v.k, v.dcape, v.down_t_f, v.fzl_ft, v.esp, v.rh_mid, v.rh_low,
                    v.conv_t_f, v.mmp, v.mean_w, v.max_t_f, v.ncape, v.scp, v.stpc, v.stpf, v.ship})
      add(x);
    for (const LapseRow& l : {v.sfc_3km, v.km3_6km, v.mb850_500, v.mb700_500}) {
      add(l.dt);
      add(l.rate);
    }
  }
  const std::vector<std::uint32_t>& bits() const { return bits_; }

 private:
  static std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }
  std::vector<std::uint32_t> bits_;
};

class ThreadedSearch : public test::CoreTest {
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

  // The searches and the page values, each from a fresh state of the
  // sounding, serial or across the pool.
  static Values run(bool serial) {
    set_serial_work(serial);
    Values out;
    sndg_changed();
    define_parcel(3, mu_layer);
    float u, v, d, s;
    bunkers_storm_motion(u, v, st_dir, st_spd);
    for (float x : {u, v, st_dir, st_spd}) out.add(x);
    bunkers_left_motion(u, v, d, s);
    for (float x : {u, v, d, s}) out.add(x);
    float b, t;
    effective_inflow_layer(b, t, 100.0f, -250.0f);
    out.add(b);
    out.add(t);
    sndg_changed();
    effective_inflow_layer_thermo(b, t, 100.0f, -250.0f);
    out.add(b);
    out.add(t);
    out.add(esfc(50.0f));
    sndg_changed();
    float cape, pres;
    out.add(uncapped_cape(cape, pres, -50.0f));
    out.add(pres);
    for (PageForm form : {PageForm::kScreen, PageForm::kPrint}) {
      sndg_changed();
      define_parcel(3, mu_layer);
      p_bot = p_top = -999.0f;
      out.add(page_one_values(form));
      out.add(p_bot);
      out.add(p_top);
    }
    return out;
  }

  void expect_threaded_as_serial(const std::string& what) {
    SCOPED_TRACE(what);
    const Values serial = run(true);
    const Values threaded = run(false);
    ASSERT_EQ(serial.bits().size(), threaded.bits().size());
    for (std::size_t k = 0; k < serial.bits().size(); ++k) EXPECT_EQ(serial.bits()[k], threaded.bits()[k]) << k;
  }

  bool was_serial_ = false;
};

TEST_F(ThreadedSearch, RealSoundingsGiveTheSerialValues) {
  parcel_detail::set_threaded_search_levels(0);
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    load(name);
    expect_threaded_as_serial(name);
  }
}

TEST_F(ThreadedSearch, ResampledColumnsGiveTheSerialValues) {
  for (int levels : {2000, 5000}) {
    load("OUN_2011052212");
    s_ = test::resampled(std::move(s_), levels);
    ASSERT_TRUE(s_);
    ASSERT_EQ(sndg_levels(), levels);
    expect_threaded_as_serial(std::to_string(levels) + " levels");
  }
}

struct Candidate {
  int level;
  float p, cape, cin;
};

struct Answer {
  float value, cape, pres;
};

// The saturated tropical column, its temperatures cut to step (0 for none):
// the cut makes neighbouring parcels start alike and their walks meet.
Rows saturated(int levels, float step = 0.0f) {
  auto cut = [&](float v) { return step > 0.0f ? std::round(v / step) * step : v; };
  Rows rows;
  int i = 0;
  for (const test::ColumnLevel& l : test::saturated_tropical(levels))
    rows.push_back({l.p, l.z, cut(l.t), cut(l.t), 200.0f, 10.0f + 40.0f * static_cast<float>(i++) / static_cast<float>(levels)});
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

class UncappedSearch : public ThreadedSearch {
 protected:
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
