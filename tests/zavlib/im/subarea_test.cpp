#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/field.h"
#include "im_fixture.h"
#include "support/nav_blocks.h"
#include "plot/access/records.h"
#include "plot/map/map.h"

namespace broma {
namespace {

class SubArea : public test::ImTest {
 protected:
  // A 40 x 30 polar stereographic GINI image from 20 N, 120 W, identified.
  void gini() {
    test::polar_gini(200000, -1200000, -950000, 1000000, 1000000, 40, 30).save(td.file("gini"));
    ASSERT_EQ(identify("gini"), 0);
  }
  static std::array<int, 4> part() {
    const ImgDef& d = imgdef;
    return {d.imleft, d.imtop, d.imrght, d.imbot};
  }
  static std::array<float, 4> corners() {
    std::string name(4, ' ');
    float a1 = 0, a2 = 0, a3 = 0;
    std::array<float, 4> c{};
    int ier = 0;
    gqmprj(name, a1, a2, a3, c[0], c[1], c[2], c[3], ier);
    return c;
  }
  int isub(std::string_view garea, std::string* out = nullptr) {
    int iret = 99;
    const std::string o = test::capture_stdout([&] { im_isub(garea, iret); });
    if (out) *out = o;
    return iret;
  }
};

TEST_F(SubArea, DsetKeepsTheWholeImage) {
  gini();
  const std::array<float, 4> before = corners();
  EXPECT_EQ(isub("dset"), 0);
  EXPECT_EQ(part(), (std::array<int, 4>{1, 1, 40, 30}));
  EXPECT_EQ(corners(), before);
}

TEST_F(SubArea, AMapImageTakesTheAreaCorners) {
  gini();
  const std::array<float, 4> image = corners();
  std::string out;
  // The image's own corners keep every pixel.
  const std::string whole = std::to_string(image[0]) + ";" + std::to_string(image[1]) + ";" +
                            std::to_string(image[2]) + ";" + std::to_string(image[3]);
  EXPECT_EQ(isub(whole, &out), 0);
  EXPECT_EQ(part(), (std::array<int, 4>{1, 1, 40, 30}));
  EXPECT_EQ(out, "");

  // A smaller area: the pixels inside it, and the map of the area.
  EXPECT_EQ(isub("32;-112;36;-106"), 0);
  const std::array<int, 4> p = part();
  EXPECT_GT(p[0], 1);
  EXPECT_LT(p[2], 40);
  EXPECT_GT(p[1], 1);
  EXPECT_LT(p[3], 30);
  EXPECT_LT(p[0], p[2]);
  EXPECT_LT(p[1], p[3]);
  EXPECT_EQ(corners(), (std::array<float, 4>{32, -112, 36, -106}));
  std::string name(4, ' ');
  float a1 = 0, a2 = 0, a3 = 0, k = 0;
  int ier = 0;
  gqmprj(name, a1, a2, a3, k, k, k, k, ier);
  EXPECT_EQ(fsig(name), "STR");
  EXPECT_EQ((std::array<float, 3>{a1, a2, a3}), (std::array<float, 3>{90, -95, 0}));
}

TEST_F(SubArea, AnAreaWestOfTheImageWarns) {
  gini();
  std::string out;
  EXPECT_EQ(isub("30;-160;45;-150", &out), 0);
  EXPECT_LT(imgdef.imrght, 1);
  EXPECT_NE(out.find("[IM 2]"), std::string::npos) << out;
}

TEST_F(SubArea, AreasThatCannotBeUsed) {
  gini();
  EXPECT_EQ(isub("no such area"), IM_BAD_SUBAREA);
  EXPECT_EQ(part(), (std::array<int, 4>{1, 1, 40, 30}));
  // Without a map the corners do not transform.
  reset_plot_state();
  int ier = 0;
  gsmode(1, ier);
  EXPECT_EQ(isub("30;-110;40;-90"), IM_BAD_SUBAREA);
}

TEST_F(SubArea, ASatelliteSubAreaStartsTheNavigationAgain) {
  // A 200 x 200 radar image of 1 km pixels around 35.5 N 97.5 W, every
  // second line and element of its grid.
  test::AreaWriter a(200, 200, 7);
  a.d(6) = 1, a.d(7) = 1, a.d(12) = 2, a.d(13) = 2;
  test::set_nav(a, test::radar_block(200, 200, 35.5, 97.5, 1000));
  a.save(td.file("radar"));
  ASSERT_GE(identify("radar"), 0);
  ASSERT_EQ(mxydef.mtype, 3);
  EXPECT_EQ(lxydef.xmbndl, 1.0f);
  EXPECT_EQ(isub("34.5;-98.5;36.5;-96.5"), 0);
  const std::array<int, 4> p = part();
  EXPECT_GT(p[0], 1);
  EXPECT_LT(p[2], 200);
  EXPECT_EQ(fsig(satdef.kmgnam), td.file("radar"));
  EXPECT_EQ(mxydef.mtype, 3);
  // The plane now starts at the sub-area's first element and line.
  EXPECT_EQ(lxydef.xmbndl, 1.0f + static_cast<float>(p[0] - 1) * 2);
  EXPECT_EQ(lxydef.ymbndt, 1.0f + static_cast<float>(p[1] - 1) * 2);
}

}  // namespace
}  // namespace broma
