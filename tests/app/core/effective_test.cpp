#include "app/core/effective.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;

class EffectiveLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    reset_parcel_state();
  }
  void TearDown() override {
    s_.reset();
    reset_core_state();
    reset_parcel_state();
  }
  void load(const std::string& name) {
    s_ = test::load_sounding_text(test::data_path("soundings/" + name + ".txt"));
    ASSERT_TRUE(s_);
  }
  ParcelResult lift_level(int i) const {
    ParcelResult r;
    const auto& row = s_->data[static_cast<std::size_t>(i)];
    parcel(r, -1, -1, row[0], row[2], row[3]);
    return r;
  }
  std::unique_ptr<Sounding> s_;
};

TEST_F(EffectiveLayerTest, LevelsWhoseParcelsQualify) {
  load("OUN_2011052212");
  float pb, pt;
  effective_inflow_layer_thermo(pb, pt, 100, -250);
  ASSERT_NE(pb, M);
  ASSERT_NE(pt, M);
  EXPECT_GT(pb, pt);
  // Every level from the bottom to the top passes; the one above fails.
  const int n = static_cast<int>(s_->data.size());
  int above = -1;
  for (int i = sfc(); i < n; ++i) {
    const float p = s_->data[static_cast<std::size_t>(i)][0];
    if (p > pb) {
      const ParcelResult r = lift_level(i);
      EXPECT_FALSE(r.cape >= 100 && r.cin >= -250) << p;
    } else if (p >= pt) {
      const ParcelResult r = lift_level(i);
      EXPECT_TRUE(r.cape > 100 && r.cin > -250) << p;
    } else {
      above = i;
      break;
    }
  }
  ASSERT_GE(above, 0);
  const ParcelResult r = lift_level(above);
  EXPECT_TRUE(r.cape <= 100 || r.cin <= -250);
}

TEST_F(EffectiveLayerTest, NoneOnAStableSounding) {
  load("OUN_2013012012");
  float pb = 0, pt = 0;
  effective_inflow_layer_thermo(pb, pt, 100, -250);
  EXPECT_EQ(pb, M);
  EXPECT_EQ(pt, M);
}

TEST_F(EffectiveLayerTest, RestoresTheCallersKindWithFixedLayers) {
  load("OUN_2011052212");
  struct {
    short kind;
    float value;     // set by the caller
    float restored;  // what the search puts back
  } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 250, 400}, {4, 50, 100}, {5, 700, 850}, {6, 0, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    define_parcel(c.kind, c.restored);
    const LplValues want = lplvals;
    define_parcel(c.kind, c.value);
    float pb, pt;
    effective_inflow_layer_thermo(pb, pt, 100, -250);
    EXPECT_EQ(lplvals.type, c.kind);
    EXPECT_EQ(lplvals.value, c.restored);
    EXPECT_EQ(lplvals.pres, want.pres);
    EXPECT_EQ(lplvals.temp, want.temp);
    EXPECT_EQ(lplvals.desc, want.desc.view());
  }
  reset_parcel_state();
  float pb, pt;
  effective_inflow_layer_thermo(pb, pt, 100, -250);
  EXPECT_FALSE(parcel_defined());
}

}  // namespace
}  // namespace broma
