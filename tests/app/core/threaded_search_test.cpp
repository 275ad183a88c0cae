// The searches over single-level parcels lifted across the work pool give
// the serial run's layers, motions, parcels and page values to the bit: on
// the three real soundings (threaded however short they are) and on the
// severe-weather one resampled to 2,000 and 5,000 levels (threaded at the
// usual length).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/effective.h"
#include "app/core/page_values.h"
#include "app/core/parcel.h"
#include "app/core/parcel_detail.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "common/parallel.h"
#include "core_fixture.h"

namespace broma {
namespace {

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

}  // namespace
}  // namespace broma
