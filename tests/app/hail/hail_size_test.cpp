// The simple hail size: growth aloft, melting in 100-m layers, the trace,
// and missing inputs.
#include "app/hail/hail_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using Rows = std::vector<std::vector<float>>;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A column from psfc up to 300 mb every 25 mb with the given surface
// temperature, lapse rate (K/km) and dew-point depression.
Rows column(float psfc, float tsfc, float lapse, float depression) {
  Rows rows;
  float z = 300, t = tsfc;
  for (float p = psfc; p >= 300; p -= 25) {
    rows.push_back({p, z, t, t - depression, 270, 30});
    const float dz = 287.04f * (t + 273.15f) / 9.80665f * std::log(p / (p - 25));
    z += dz;
    t -= lapse * dz / 1000;
  }
  return rows;
}

class HailSize : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    reset_parcel_state();
  }
  void load(const std::string& name) {
    std::string err;
    snd = test::load_sounding_text(test::data_path("soundings/" + name), &err);
    ASSERT_TRUE(snd) << err;
  }
  void install(const Rows& rows) {
    snd = test::install_sounding(test::kObservedColumns, rows);
    ASSERT_TRUE(snd);
  }
  std::unique_ptr<Sounding> snd;
};

TEST_F(HailSize, FallSpeed) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    float d, p, v;
  };
  // rho = 100 p / (287.04 x 263.15); v = sqrt(17650.799 d / (180 rho)).
  const Case cases[] = {{2.0f, 500.0f, 17.2127f}, {0.5f, 850.0f, 6.6006f}, {0.0f, 700.0f, 0.0f},
                        {-1.0f, 500.0f, RMISSD},  {2.0f, RMISSD, RMISSD},  {RMISSD, 500.0f, RMISSD}};
  for (const Case& c : cases) {
    float v = 0;
    const std::string out = test::capture_stdout([&] { v = hailspeed(c.d, c.p, 0); });
    EXPECT_NEAR(v, c.v, 1e-3) << c.d << " cm at " << c.p;
    if (c.v == RMISSD)
      EXPECT_EQ(out, "");
    else
      EXPECT_EQ(out, strformat("Air density= %.2f\n", 100 * c.p / (287.04f * 263.15f)));
  }
}

// Oklahoma, 22 May 2011, surface parcel: the stone melts a little on its
// way down from the downdraft's melting level, one trace line per layer.
TEST_F(HailSize, TraceOfTheWayDown) {
  test::ScopedTrace tracing;  // the test reads trace lines
  load("OUN_2011052212.txt");
  define_parcel(1, 0);
  float d = 0;
  const std::string out = test::capture_stdout([&] { d = pinomoore(); });
  const auto lines = lines_of(out);
  ASSERT_GE(lines.size(), 5u);

  // Each line reads back as the format that wrote it.
  float aloft = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "Initial Hail Diameter (aloft)  = %f", &aloft), 1) << lines[0];
  EXPECT_EQ(lines[0], strformat("Initial Hail Diameter (aloft)  = %.1f cm.", aloft));
  EXPECT_GT(aloft, 5);  // an updraft of about 35 m/s at -10 C

  // Pairs: the fall speed's air density, then the layer.
  ASSERT_EQ(lines.size() % 2, 1u);
  float last_p = 0, last_d = aloft;
  for (std::size_t i = 1; i < lines.size(); i += 2) {
    SCOPED_TRACE(lines[i + 1]);
    float rho = 0, p = 0, v = 0, dr = 0, dd = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "Air density= %f", &rho), 1) << lines[i];
    EXPECT_EQ(lines[i], strformat("Air density= %.2f", rho));
    ASSERT_EQ(std::sscanf(lines[i + 1].c_str(), "%fmb %f m/s. %f cm %f cm", &p, &v, &dr, &dd), 4);
    EXPECT_EQ(lines[i + 1], strformat("%.0fmb   %.0f m/s.  %.3f cm   %.1f cm", p, v, dr, dd));
    EXPECT_NEAR(rho, 100 * p / (287.04f * 263.15f), 0.006f);
    EXPECT_GT(p, last_p);  // downward
    EXPECT_LE(dd, last_d);
    last_p = p;
    last_d = dd;
  }
  // The last layer's top lies 100 to 200 m above the ground.
  const float zsfc = sndg_value(sfc(), getParmIndex("HGHT"));
  const float top = i_hght(last_p, 0) - zsfc;
  EXPECT_GE(top, 100 - 10);
  EXPECT_LT(top, 200 + 10);
  EXPECT_NEAR(d, last_d, 0.05f);
  EXPECT_LT(d, aloft);
}

TEST_F(HailSize, StoneMeltingAwayEndsAtZero) {
  test::ScopedTrace tracing;  // the test reads trace lines
  load("OUN_2011052212.txt");
  float out = 1;
  std::string trace = test::capture_stdout([&] { hailreduction(0.05f, out); });
  EXPECT_EQ(out, 0.0f);
  const auto lines = lines_of(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("   0.0 cm"), std::string::npos) << lines.back();
  EXPECT_EQ(trace.find("nan"), std::string::npos);
}

TEST_F(HailSize, MeltingLevelAtTheGround) {
  // Near-freezing surface under dry air: the downdraft reaches the ground
  // below 0 C, so no layer lies under its melting level.
  install(column(1000, 1, 6.5f, 10));
  float out = 0, d = 0;
  EXPECT_EQ(test::capture_stdout([&] { d = hailreduction(1.5f, out); }), "");
  EXPECT_EQ(d, 1.5f);
  EXPECT_EQ(out, 1.5f);
}

TEST_F(HailSize, MissingInputsGiveMissing) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* name;
    Rows rows;       // empty: no sounding
    short parcel;    // kind to define; 0: none
    float aloft;     // diameter handed to hailreduction
    bool no_growth;  // hailgrowth and pinomoore give -9999
    bool no_melt;    // hailreduction gives -9999 without a trace
  };
  const float nan = std::nanf("");
  const Rows warm = column(1000, 25, 7, 5);
  const Case cases[] = {
      {"no sounding", {}, 1, 2.0f, true, true},
      {"no parcel", warm, 0, 2.0f, true, false},
      {"no -10 C level", column(1000, 35, 3, 5), 1, 2.0f, true, false},
      {"missing diameter", warm, 1, RMISSD, false, true},
      {"NaN diameter", warm, 1, nan, false, true},
      {"negative diameter", warm, 1, -0.5f, false, true},
      {"too shallow for a downdraft", {{1000, 100, 25, 20, 180, 10}, {950, 550, 21, 15, 200, 20}}, 1, 2.0f, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    snd.reset();
    reset_core_state();
    reset_parcel_state();
    if (!c.rows.empty()) install(c.rows);
    if (c.parcel) define_parcel(c.parcel, 0);

    float out = 0, d = 0;
    std::string trace = test::capture_stdout([&] { d = hailreduction(c.aloft, out); });
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_EQ(trace.find("nan"), std::string::npos);
    if (c.no_melt) {
      EXPECT_EQ(d, RMISSD);
      EXPECT_EQ(out, RMISSD);
      EXPECT_EQ(trace, "");
    }

    float grown = 0;
    EXPECT_EQ(hailgrowth(grown), grown);
    trace = test::capture_stdout([&] { d = pinomoore(); });
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_EQ(trace.find("nan"), std::string::npos);
    if (c.no_growth) {
      EXPECT_EQ(grown, RMISSD);
      EXPECT_EQ(d, RMISSD);
      EXPECT_EQ(trace, "Initial Hail Diameter (aloft)  = -9999.0 cm.\n");
    }
  }
}

}  // namespace
}  // namespace broma
