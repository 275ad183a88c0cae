// The ensemble driver: the profile file written from the current sounding,
// the ensemble centre, the early return and whole runs on real soundings.
#include "app/hail/hail_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/hail/hail_inputs.h"
#include "app/hail/hail_test_fixture.h"
#include "app/hail/hail_test_profile.h"
#include "app/state/raob_title.h"
#include "common/strformat.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using Rows = std::vector<std::vector<float>>;
using HVars = std::array<float, 30>;
constexpr float kUntouched = 7.0f;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Pressure (first field) of every profile line.
std::vector<float> pressures(const std::string& profile) {
  std::vector<float> out;
  for (const std::string& l : lines_of(profile)) out.push_back(std::strtof(l.c_str(), nullptr));
  return out;
}

std::string profile_line(float p, float h, float t, float td, float dir, float spd) {
  return strformat("%8.2f   %8.2f   %8.2f   %8.2f   %8.2f   %8.2f", p, h, t, td, dir, spd);
}

class HailDriver : public test::HailWorkTest {
 protected:
  void SetUp() override {
    test::HailWorkTest::SetUp();
    reset_core_state();
    reset_parcel_state();
    reset_raob_title_state();
    hv.fill(kUntouched);
  }

  void install(const Rows& rows) {
    snd = test::install_sounding(test::kObservedColumns, rows);
    ASSERT_TRUE(snd);
  }
  void load(const std::string& name) {
    std::string err;
    snd = test::load_sounding_text(test::data_path("soundings/" + name), &err);
    ASSERT_TRUE(snd) << err;
  }

  // hailcast1_ on the profile file as it stands; returns what it printed.
  std::string run(float& to, float& tdo, float& ebs, float mumixr) {
    return test::capture_stdout([&] { hailcast1_(to, tdo, ebs, hv, mumixr); });
  }

  // Member temperature and dew point of the last member's cloud file (line
  // 4): in the work directory when the members ran in turn, else in the
  // directory of the last of them.
  std::pair<float, float> last_member() const {
    std::string name = "c02000000.dat";
    int last = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("members"), ec))
      last = std::max(last, std::atoi(e.path().filename().c_str()));
    if (last > 0) name = "members/" + std::to_string(last) + "/" + name;
    const auto l = lines_of(slurp(name));
    if (l.size() < 4) return {-1, -1};
    return {std::strtof(l[3].substr(3, 5).c_str(), nullptr), std::strtof(l[3].substr(17, 5).c_str(), nullptr)};
  }

  std::unique_ptr<Sounding> snd;
  HVars hv{};
};

// Levels at the given pressures, 450 m and 3 C apart.
Rows column(std::vector<float> ps) {
  Rows rows;
  float h = 100, t = 25;
  for (float p : ps) {
    rows.push_back({p, h, t, t - 5, 200, 20});
    h += 450;
    t -= 3;
  }
  return rows;
}

TEST_F(HailDriver, ProfileInsertsMissingMandatoryLevels) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<float> expect;
  };
  Rows with_gap = column({900, 850, 760, 712, 690, 600, 500, 400, 300, 250, 200, 100});
  Rows cold_level = column({900, 850, 700, 600, 500, 450, 400, 300, 250, 200, 100});
  cold_level[4][2] = -999.0f;  // 500 mb: not written, an interpolated line stands there
  cold_level[5][2] = -1500.0f;
  const Case cases[] = {
      {"every mandatory level present", column({900, 850, 700, 600, 500, 400, 300, 250, 200, 100}),
       {900, 850, 700, 600, 500, 400, 300, 250, 200, 100}},
      {"a jump from 712 to 690", with_gap, {900, 850, 760, 712, 700, 690, 600, 500, 400, 300, 250, 200, 100}},
      {"surface above 850", column({840, 800, 700, 500, 400, 300, 250, 200, 100}),
       {840, 800, 700, 500, 400, 300, 250, 200, 100}},
      {"one sparse jump", column({1000, 900, 800, 600, 150, 90}),
       {1000, 900, 850, 800, 700, 600, 500, 400, 300, 250, 200, 150, 100, 90}},
      {"cold levels", cold_level, {900, 850, 700, 600, 500, 400, 300, 250, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.rows);
    EXPECT_EQ(write_hail_file(""), 0);
    const std::string profile = slurp("02000000.dat");
    EXPECT_EQ(pressures(profile), c.expect);
  }

  // The inserted 700-mb line of the gap case is the sounding at 700 mb.
  install(with_gap);
  write_hail_file("");
  const auto lines = lines_of(slurp("02000000.dat"));
  EXPECT_EQ(lines[4], profile_line(700, i_hght(700, 0), i_temp(700, 0), i_dwpt(700, 0), i_wdir(700, 0),
                                   i_wspd(700, 0) * 0.514f));
  EXPECT_EQ(lines[3], "  712.00    1450.00      16.00      11.00     200.00      10.28");
}

TEST_F(HailDriver, CompanionFiles) {
  install({{980, 300, 24.5f, 19.25f, 180, 10}, {500, 5800, -10, -20, 250, 40}, {250, 10500, -45, -60, 260, 80}});
  globalsndg->lat = 35.18f;
  globalsndg->lon = -97.44f;
  raobtitle = "OUN 110522/1200";
  raob_type = "RAOB";
  EXPECT_EQ(write_hail_file("ignored"), 0);
  EXPECT_EQ(slurp("hailtest.tak"), "02000000\n   24.50\n   19.25\n\n\n");
  EXPECT_EQ(slurp("sndgloc.txt"), "Lat=  35.18   Lon= -97.44\nOUN 110522/1200 (RAOB)\n");

  // A missing speed stays -9999 in the profile.
  install({{980, 300, 24.5f, 19.25f, 180, -9999}, {250, 10500, -45, -60, 260, 80}});
  write_hail_file("");
  EXPECT_EQ(lines_of(slurp("02000000.dat"))[0], "  980.00     300.00      24.50      19.25     180.00   -9999.00");
}

TEST_F(HailDriver, WorkFilesStayInTheWorkDirectory) {
  test::ScopedTrace tracing;  // the test reads trace lines
  install(column({900, 850, 700, 500, 400, 300, 250, 200, 100}));
  EXPECT_EQ(write_hail_file(""), 0);
  for (const char* f : {"02000000.dat", "hailtest.tak", "sndgloc.txt"}) EXPECT_FALSE(slurp(f).empty()) << f;

  // Without a sounding the profile is empty: no earlier profile is run again.
  snd.reset();
  EXPECT_EQ(write_hail_file(""), 0);
  EXPECT_EQ(slurp("02000000.dat"), "");
  EXPECT_EQ(slurp("hailtest.tak"), "02000000\n-9999.00\n-9999.00\n\n\n");
  float to = 0, tdo = 0, ebs = 0.004f;
  EXPECT_EQ(run(to, tdo, ebs, 15), " **** Sounding does not extend to 300 mb ****\n");
  EXPECT_EQ(hv[2], kUntouched);

  // A directory that cannot take the files: failure reported, nothing half-written.
  set_work_dir(dir.file("missing"));
  std::string err;
  int status = 0;
  err = test::capture_stderr([&] { status = write_hail_file(""); });
  EXPECT_EQ(status, HAIL_NOT_WRITTEN);
  EXPECT_NE(err.find("Hail model: cannot write " + dir.file("missing") + "/02000000.dat"), std::string::npos);
}

// A profile whose first line is the most unstable (a dry-adiabatic column
// drying upward) centred on t, td at 1000 mb.
std::string surface_based_profile(float t, float td) {
  return test::profile_text(test::synthetic_levels(t, td, 1000.0f, 9.5f));
}

// A dry surface under a warm dry column whose dew points end at 606 mb: the
// 500-mb level, with no dew point, has the greatest potential temperature
// but is no parcel; the parcel comes from a level that has one (as the
// profile file holds it, to 2 decimals).
TEST_F(HailDriver, ParcelLevelNeedsADewPoint) {
  std::vector<test::HailTestLevel> levels = test::synthetic_levels(25.0f, -10.0f, 1000.0f, 7.0f);
  for (auto& l : levels)
    if (l.pres < 606.0f) l.dwpt = -9999.0f;
  dir.write("02000000.dat", test::profile_text(levels));
  float to = 0, tdo = 0, ebs = 0.004f;
  run(to, tdo, ebs, 15);
  EXPECT_GT(hv[1], -999.0f);
  EXPECT_EQ(hv[1], tdo);
  bool from_a_level = false;
  for (const auto& l : levels) from_a_level = from_a_level || (l.pres >= 606.0f && std::fabs(l.dwpt - tdo) < 0.006f);
  EXPECT_TRUE(from_a_level) << tdo;
}

TEST_F(HailDriver, CentreKeptFromSaturation) {
  struct Case {
    float t, td, to;
  };
  const Case cases[] = {{20.0f, 19.5f, 21.51f}, {22.0f, 20.0f, 22.01f}, {25.0f, 10.0f, 25.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << "/" << c.td);
    dir.write("02000000.dat", surface_based_profile(c.t, c.td));
    float to = 0, tdo = 0, ebs = 0.004f;
    const std::string out = run(to, tdo, ebs, 15);
    EXPECT_EQ(out, "");  // surface based: no elevated-parcel line
    EXPECT_FLOAT_EQ(to, c.to);
    EXPECT_EQ(tdo, c.td);
    EXPECT_EQ(hv[0], to);
    EXPECT_EQ(hv[1], tdo);
    // The last member of the second pass sits at the top of the ensemble.
    const auto [t_last, td_last] = last_member();
    EXPECT_NEAR(t_last, to + 1, 0.051f);
    EXPECT_NEAR(td_last, tdo + 1, 0.051f);
  }
}

TEST_F(HailDriver, RoundingCanLeaveFourMembersPerRow) {
  // (15.12 + 1) - (15.12 - 1) falls short of 2 in 32 bits: 4 dew points.
  dir.write("02000000.dat", surface_based_profile(25.0f, 15.12f));
  float to = 0, tdo = 0, ebs = 0.004f;
  run(to, tdo, ebs, 15);
  const auto [t_last, td_last] = last_member();
  EXPECT_EQ(t_last, 26.0f);
  EXPECT_NEAR(td_last, 15.12f + 0.5f, 0.051f);
}

TEST_F(HailDriver, ProfileBelow300mbReturnsEarly) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* name;
    std::vector<test::HailTestLevel> levels;
    const char* highest;
  };
  // 150 levels every 4 mb: the 100th lies at 1000 - 99 x 4 = 604 mb.
  const Case cases[] = {
      {"ends at 310 mb", test::synthetic_levels(25, 18, 1000, 7, 30), "310"},
      {"first 100 lines below 300 mb", test::synthetic_levels(25, 18, 1000, 7, 4), "604"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto levels = c.levels;
    while (levels.back().pres < 310) levels.pop_back();
    dir.write("02000000.dat", test::profile_text(levels));
    hv.fill(kUntouched);
    float to = 30, tdo = 20, ebs = 0;
    EXPECT_EQ(run(to, tdo, ebs, 15), std::string(" **** Sounding does not extend to 300 mb ****\n Highest level = ") +
                                         c.highest + " mb\n");
    EXPECT_EQ(hv[0], 30.0f);
    EXPECT_EQ(hv[1], 20.0f);
    for (int i = 2; i < 30; ++i) EXPECT_EQ(hv[static_cast<std::size_t>(i)], kUntouched) << i;
    EXPECT_EQ(ebs, 0.0008f);
  }

  // No profile at all.
  std::remove(dir.file("02000000.dat").c_str());
  hv.fill(kUntouched);
  float to = 30, tdo = 20, ebs = 0.004f;
  EXPECT_EQ(run(to, tdo, ebs, 15), " **** Sounding does not extend to 300 mb ****\n");
  EXPECT_EQ(hv[2], kUntouched);
}

// The summary values agree with one another and with the tables.
void expect_consistent(const HVars& h) {
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t b = pass == 0 ? 2 : 16;  // counted, average, largest, smallest, >= 1.95, >= 1.0
    const float counted = h[b], avg = h[b + 1], largest = h[b + 2], smallest = h[b + 3];
    EXPECT_GE(counted, 0);
    EXPECT_LE(counted, 25);
    EXPECT_LE(h[b + 4], h[b + 5]);  // 1.95 inches or more within 1.0 or more
    EXPECT_LE(h[b + 5], 25);
    if (counted > 0) {
      EXPECT_LE(smallest, avg);
      EXPECT_LE(avg, largest);
    } else {
      EXPECT_EQ(avg, 0);
    }
  }
  const float avg = h[3];
  const int cat = static_cast<int>(h[9]);
  const float offsets[] = {0, 0, 0.2f, 0.1f, 0.4f, 0.7f};
  const int expect_cat = avg == 0 ? 1 : avg < 0.9f ? 2 : avg <= 1.4f ? 3 : avg <= 2.2f ? 4 : 5;
  EXPECT_EQ(cat, expect_cat);
  EXPECT_FLOAT_EQ(h[8], avg + offsets[cat]);
  EXPECT_FLOAT_EQ(h[10], avg + 0.6f);
  EXPECT_GE(h[12], h[4]);  // the largest size aloft is at least the largest at the ground
  EXPECT_FLOAT_EQ(h[13], h[14] == 0 ? avg + 1 : h[4]);
  EXPECT_FLOAT_EQ(h[22], h[18] >= 0.05f ? h[18] - 0.05f : h[18]);
  for (std::size_t i : {15u, 23u}) {
    EXPECT_GE(h[i], 1);
    EXPECT_LE(h[i], 4);
  }
  for (std::size_t i = 24; i < 30; ++i) EXPECT_EQ(h[i], kUntouched);
}

// Oklahoma, morning of 22 May 2011: a moist layer under an elevated mixed
// layer, CAPE near 4000 J/kg above the inversion and strong shear. Very
// large hail fell in the region that afternoon.
TEST_F(HailDriver, SevereSoundingGivesLargeHail) {
  test::ScopedTrace tracing;  // the test reads trace lines
  load("OUN_2011052212.txt");
  define_parcel(3, mu_layer);
  test::HailInputs in = test::hail_panel_inputs();
  ASSERT_GT(in.ebs, 0.001f);
  ASSERT_EQ(write_hail_file(""), 0);
  const std::string out = run(in.to, in.tdo, in.ebs, in.mumixr);
  EXPECT_EQ(out, " Elevated Parcel lifted from 886 mb\n");
  EXPECT_EQ(in.to, 22.2f);
  EXPECT_EQ(in.tdo, 19.0f);
  // The shear comes back as the cloud file holds it.
  EXPECT_EQ(in.ebs, std::round(in.ebs * 1000) / 1000);
  expect_consistent(hv);
  EXPECT_GE(hv[9], 4);    // category
  EXPECT_GE(hv[4], 2);    // largest, inches
  EXPECT_GE(hv[16], 20);  // nearly every member of the second pass counted
  EXPECT_GE(hv[18], 2);
}

TEST_F(HailDriver, SurfaceBasedSounding) {
  // Oklahoma, evening of 3 May 1999: the most unstable air is at the ground.
  load("OUN_1999050400.txt");
  define_parcel(3, mu_layer);
  test::HailInputs in = test::hail_panel_inputs();
  ASSERT_EQ(write_hail_file(""), 0);
  EXPECT_EQ(run(in.to, in.tdo, in.ebs, in.mumixr), "");
  EXPECT_EQ(hv[0], 22.2f);  // the first line of the profile
  EXPECT_EQ(hv[1], 19.0f);
  expect_consistent(hv);
}

TEST_F(HailDriver, NoMemberCounted) {
  // A cool, dry, stable column: no stone freezes in a lasting updraft.
  dir.write("02000000.dat", test::profile_text(test::synthetic_levels(12, -5, 1000, 5)));
  float to = 0, tdo = 0, ebs = 0.002f;
  run(to, tdo, ebs, 4);
  expect_consistent(hv);
  EXPECT_EQ(hv[2], 0);
  EXPECT_EQ(hv[3], 0);
  EXPECT_EQ(hv[8], 0);
  EXPECT_EQ(hv[9], 1);
  EXPECT_EQ(hv[16], 0);
  EXPECT_EQ(hv[17], 0);
}

TEST_F(HailDriver, MoistParcelReportsAverage) {
  // 11 to 14 g/kg: position 14 is the average plus 1, `which` 0.
  load("OUN_2011052212.txt");
  ASSERT_EQ(write_hail_file(""), 0);
  float to = 0, tdo = 0, ebs = 0.004f;
  run(to, tdo, ebs, 12.5f);
  EXPECT_EQ(hv[14], 0);
  EXPECT_FLOAT_EQ(hv[13], hv[3] + 1);
}

// The members across the cores give the values of the members in turn, bit
// for bit, from the ground and from the most unstable parcel.
TEST_F(HailDriver, MembersAcrossTheCoresGiveTheValuesOfTheRunInTurn) {
  const bool was = hail_serial();
  struct Out {
    std::array<float, 30> hv{};
    float to = 0, tdo = 0, ebs = 0;
    std::string printed;
  };
  auto ensemble = [&](const test::HailInputs& in, bool serial) {
    set_hail_serial(serial);
    hv.fill(kUntouched);
    Out o;
    o.to = in.to;
    o.tdo = in.tdo;
    o.ebs = in.ebs;
    o.printed = run(o.to, o.tdo, o.ebs, in.mumixr);
    o.hv = hv;
    return o;
  };
  for (const char* name : {"OUN_2011052212.txt", "OUN_1999050400.txt", "OUN_2013012012.txt"}) {
    for (short type : {short{1}, short{3}}) {
      SCOPED_TRACE(std::string(name) + " parcel " + std::to_string(type));
      load(name);
      define_parcel(type, type == 3 ? mu_layer : 0.0f);
      const test::HailInputs in = test::hail_panel_inputs();
      ASSERT_EQ(write_hail_file(""), 0);
      const Out serial = ensemble(in, true);
      const Out across = ensemble(in, false);
      EXPECT_EQ(std::memcmp(serial.hv.data(), across.hv.data(), sizeof serial.hv), 0);
      EXPECT_EQ(std::memcmp(&serial.ebs, &across.ebs, sizeof(float)), 0);
      EXPECT_EQ(serial.to, across.to);
      EXPECT_EQ(serial.tdo, across.tdo);
      EXPECT_EQ(serial.printed, across.printed);
    }
  }
  // Each member wrote its cloud file in its own directory.
  EXPECT_TRUE(std::filesystem::exists(dir.file("members/1/c02000000.dat")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("members/2/c02000000.dat")));
  set_hail_serial(was);
}

}  // namespace
}  // namespace broma
