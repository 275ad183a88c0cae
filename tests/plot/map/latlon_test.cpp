#include "plot/map/latlon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/coord/chain.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
constexpr float kDtr = 0.017453292f;
using Points = std::vector<std::array<float, 2>>;  // latitude, longitude

// Longitudes apart, 180 west and 180 east being one.
float apart(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

struct Label {
  std::string text;
  float lat, lon;  // where it stands
  int ixoff, iyoff;
};

class LatLon : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 100000, 50000), 0);
    // The driver's own text and line types: labels show as texts, every
    // line as one polyline.
    devreq.ktxhw = 2;
    devreq.klthw = 2;
    int ir = 0;
    gsattr(ir);
    rec.clear();
  }
  // A CED map centred at clon with these bounds, its plane extent the
  // bounds widened by the given degrees.
  static void ced(float clon, float lats, float lonw, float latn, float lone, float widen = 0) {
    test::ced_map(clon);
    LxyDef& l = lxydef;
    l.xmbndl = (lonw - clon - widen) * kDtr;
    l.xmbndr = (lone - clon + widen) * kDtr;
    l.ymbndb = (lats - widen) * kDtr;
    l.ymbndt = (latn + widen) * kDtr;
    MxyDef& m = mxydef;
    m.blats = lats, m.blonw = lonw, m.blatn = latn, m.blone = lone;
    updpxy();
  }
  int grid(float dlat, float dlon, int flat, int flon, float blat = M, float blon = M,
           int ifrmat = 0) {
    rec.clear();
    const std::array<int, 2> freq{flat, flon};
    int iret = 99;
    gdrgrd(dlat, dlon, freq, blat, blon, ifrmat, iret);
    return iret;
  }
  // Every polyline drawn, as latitude/longitude points.
  std::vector<Points> lines() const {
    std::vector<Points> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "hline") continue;
      const auto n = static_cast<std::size_t>(c.args[0]);
      Points p;
      for (std::size_t i = 0; i < n; ++i) p.push_back(to_map(c.args[1 + i], c.args[1 + n + i]));
      out.push_back(p);
    }
    return out;
  }
  static std::array<float, 2> to_map(double x, double y) {
    std::array<float, 1> a{static_cast<float>(x)}, b{static_cast<float>(y)};
    int ier = 0;
    gtrans("D", "M", 1, a, b, a, b, ier);
    return {a[0], b[0]};
  }
  // Lines of constant latitude (parallels) and of constant longitude.
  std::vector<float> parallels() const { return constant(0); }
  std::vector<float> meridians() const { return constant(1); }
  // Coordinate k the same at the ends and the middle.
  static bool constant_in(const Points& p, std::size_t k) {
    const auto near = [k](float a, float b) { return (k == 1 ? apart(a, b) : std::fabs(a - b)) < 0.05f; };
    return near(p[p.size() / 2][k], p.front()[k]) && near(p.back()[k], p.front()[k]);
  }
  std::vector<float> constant(std::size_t k) const {
    std::vector<float> out;
    for (const Points& p : lines())
      if (constant_in(p, k)) out.push_back(std::round(p.front()[k] * 10.0f) / 10.0f);
    return out;
  }
  std::vector<Label> labels() const {
    std::vector<Label> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "htext") continue;
      const auto p = to_map(c.args[0], c.args[1]);
      out.push_back({c.text, p[0], p[1], static_cast<int>(c.args[3]), static_cast<int>(c.args[4])});
    }
    return out;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Label& l : labels()) out.push_back(l.text);
    return out;
  }

  test::HRecorder rec;
};

TEST_F(LatLon, EdgesAreSkippedOnlyAtTheStart) {
  ced(-95, 20, -130, 60, -60);
  EXPECT_EQ(grid(10, 10, 0, 0), 0);
  EXPECT_EQ(parallels(), (std::vector<float>{30, 40, 50, 60}));
  EXPECT_EQ(meridians(), (std::vector<float>{-120, -110, -100, -90, -80, -70, -60}));
  EXPECT_TRUE(labels().empty());
}

TEST_F(LatLon, LabelCounterStartsOnAWholeNumber) {
  ced(-95, 21, -130, 40, -60);
  EXPECT_EQ(grid(2.5f, 10, 2, 0), 0);
  EXPECT_EQ(parallels(), (std::vector<float>{22.5f, 25, 27.5f, 30, 32.5f, 35, 37.5f, 40}));
  EXPECT_EQ(texts(), (std::vector<std::string>{"25", "30", "35"}));  // 40 lies on the edge
  for (const Label& l : labels()) {
    EXPECT_EQ(l.ixoff, -2 * static_cast<int>(l.text.size()));
    EXPECT_EQ(l.iyoff, 0);
    EXPECT_GT(l.lon, -130.0f);  // moved in from the western edge
  }
  // Parallels with labels start where their label is.
  EXPECT_GT(lines()[1].front()[1], -129.9f);
}

TEST_F(LatLon, MeridianLabelsAlongTheSouthernEdge) {
  ced(-95, 20, -130, 60, -60);
  EXPECT_EQ(grid(10, 10, 0, 2), 0);
  EXPECT_EQ(texts(), (std::vector<std::string>{"-120", "-100", "-80"}));
  for (const Label& l : labels()) {
    EXPECT_GT(l.lat, 20.0f);  // moved up from the edge
    EXPECT_LT(l.lat, 22.0f);
    EXPECT_EQ(l.ixoff, -static_cast<int>(l.text.size()));
    EXPECT_EQ(l.iyoff, -1);
  }
  // Fixed label positions.
  EXPECT_EQ(grid(10, 10, 1, 1, 45, -115), 0);
  const auto l = labels();
  ASSERT_EQ(l.size(), 3u + 6u);
  EXPECT_NEAR(l[0].lon, -115, 0.01);
  EXPECT_NEAR(l[3].lat, 45, 0.01);
}

TEST_F(LatLon, HemisphereLettersAndTheDateLineOnce) {
  // A little more than the globe, so that 180 west and 180 east both show.
  ced(0, -30, -185, 30, 185, 2);
  EXPECT_EQ(grid(10, 10, 1, 6, M, M, 2), 0);
  // The blank letter is not drawn but counts in the offset.
  EXPECT_EQ(texts(), (std::vector<std::string>{"20S", "10S", "0", "10N", "20N", "30N", "180",
                                               "120W", "60W", "0", "60E", "120E"}));
  EXPECT_EQ(labels()[2].ixoff, -4);
  EXPECT_EQ(labels()[6].ixoff, -4);
  const auto m = meridians();
  EXPECT_EQ(m.front(), -180.0f);
  EXPECT_EQ(m.back(), 180.0f);
  // Signed numbers in any other format.
  EXPECT_EQ(grid(30, 90, 1, 1), 0);
  // The meridian at 180 west lies within half a step of the edge: skipped.
  EXPECT_EQ(texts(), (std::vector<std::string>{"0", "30", "-90", "0", "90", "180"}));
}

TEST_F(LatLon, NearAPole) {
  struct Case {
    float bottom, top;  // the plane extent in y, in radii of the 10-degree parallel
    float label_lon;
  };
  // The pole in the lower 60 % of the plot puts parallel labels opposite
  // the central longitude, higher up on it.
  for (const Case c : {Case{-1, 1, 80}, Case{-1.8f, 0.3f, -100}}) {
    const bool whole = c.top == 1;
    test::north_str_map(-100, 10);
    LxyDef& l = lxydef;
    const float r = l.xmbndr;
    l.ymbndb = c.bottom * r;
    l.ymbndt = c.top * r;
    updpxy();
    ASSERT_EQ(grid(10, 30, 1, 0), 0);
    const auto lb = labels();
    ASSERT_FALSE(lb.empty());
    for (const Label& x : lb) {
      if (x.lat < 89.9f) {
        EXPECT_NEAR(x.lon, c.label_lon, 0.01) << x.text << " " << c.top;
      }
    }
    if (!whole) continue;
    // Meridians stop at 80 north; parallels run to the pole.
    int checked = 0;
    for (const Points& p : lines()) {
      if (!constant_in(p, 1) || p.front()[0] > 89.9f) continue;
      EXPECT_NEAR(std::max(p.front()[0], p.back()[0]), 80.0f, 0.01);
      ++checked;
    }
    EXPECT_EQ(checked, 12);
    EXPECT_EQ(parallels().back(), 90.0f);
  }
}

TEST_F(LatLon, ConicGap) {
  test::lcc_map(-95, 20, -180, 60, 180);
  // The whole cone in view.
  LxyDef& l = lxydef;
  l.xmbndl = l.ymbndb = -3;
  l.xmbndr = l.ymbndt = 3;
  updpxy();
  ASSERT_EQ(grid(10, 400, 0, 0), 0);
  const auto p = lines();
  ASSERT_EQ(p.size(), 8u);  // 30 to 60, each in two pieces
  for (std::size_t i = 0; i < p.size(); i += 2) {
    EXPECT_NEAR(apart(p[i].front()[1], -180.0f), 0.0f, 0.05f);
    EXPECT_NEAR(p[i].back()[1], 84.75f, 0.05f);
    EXPECT_NEAR(p[i + 1].front()[1], 85.25f, 0.05f);
    EXPECT_NEAR(apart(p[i + 1].back()[1], 180.0f), 0.0f, 0.05f);
  }
}

TEST_F(LatLon, Refusals) {
  int ir = 0;
  gsmode(2, ir);
  EXPECT_EQ(grid(10, 10, 1, 1), PLOT_BAD_MODE);
  int mode = 0;
  gqmode(mode, ir);
  EXPECT_EQ(mode, 2);
  gsmode(1, ir);
  EXPECT_EQ(grid(10, 10, 1, 1), PLOT_UNDEFINED);  // no map, and no satellite map
  ced(0, -90, -180, 90, 180);
  EXPECT_EQ(grid(0, -5, 1, 1), 0);  // no increment, no lines
  EXPECT_TRUE(rec.calls().empty());
  fassign(std::span<char>(devchr.ddev), "VG");
  EXPECT_EQ(grid(10, 10, 1, 1), 0);
  EXPECT_TRUE(rec.calls().empty());
}

}  // namespace
}  // namespace broma
