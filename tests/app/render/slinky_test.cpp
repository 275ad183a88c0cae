#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/render/slinky.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class BoundaryLift : public test::RenderTest {};

TEST_F(BoundaryLift, MinutesToTheMixedLayerLfc) {
  current(test::veering_profile());
  define_parcel(4, 100.0f);
  ParcelResult pcl;
  parcel(pcl, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  ASSERT_TRUE(qc(pcl.lfc_pres));
  const int expect = static_cast<int>(agl(i_hght(pcl.lfc_pres, 0)) / 300.0f);
  user_level = 700.0f;
  define_parcel(5, 700.0f);
  float got = 0.0f;
  const std::string out = test::capture_stdout([&] { got = bndry_ci(300.0f, 10000.0f); });
  EXPECT_EQ(got, static_cast<float>(expect));
  EXPECT_EQ(out, "\nminutes of lift to LFC = " + std::to_string(expect) + "\n");
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_FLOAT_EQ(lplvals.pres, 700.0f);
}

TEST_F(BoundaryLift, NoLfcOrNoLiftGivesMissing) {
  struct Case {
    const char* name;
    test::Rows rows;
    float rate;
  };
  const Case cases[] = {{"no LFC", test::stable_profile(), 300.0f},
                        {"rate 0", test::veering_profile(), 0.0f},
                        {"negative rate", test::veering_profile(), -300.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current(c.rows);
    float got = 0.0f;
    const std::string out = test::capture_stdout([&] { got = bndry_ci(c.rate, 0.0f); });
    EXPECT_EQ(got, -9999.0f);
    EXPECT_EQ(out, "\nminutes of lift to LFC = -9999\n");
  }
}

TEST_F(BoundaryLift, OtherTypesComeBackWithTheMixedLayerDepth) {
  current(test::veering_profile());
  mml_layer = 50.0f;
  define_parcel(1, 0.0f);
  test::capture_stdout([] { bndry_ci(300.0f, 0.0f); });
  EXPECT_EQ(lplvals.type, 1);
  EXPECT_EQ(lplvals.value, 50.0f);
}

}  // namespace
}  // namespace broma
