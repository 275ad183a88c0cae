// The cloud and stone models together on profile files, as one ensemble
// member after another runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/hail/cloud_model.h"
#include "app/hail/hail_test_fixture.h"
#include "app/hail/hail_test_profile.h"
#include "app/hail/hailstone.h"

namespace broma {
namespace {

struct Member {
  float t, td;
  int elevated = 0, lpl = 1;
  float sh1 = 1, sh2 = 3, sh3 = 5, wbasvu = 15, embryo = 700, ebs = 0.004f;
};

struct Outcome {
  int esicat = 0, nofroze = 0;
  float upmaxv = 0, upmaxt = 0, d = 0, zbas = 0, tbas = 0, topt = 0, topz = 0, cape = 0, daloft = 0, ebs = 0;
  bool operator==(const Outcome&) const = default;
};

class HailModel : public test::HailWorkTest {
 protected:
  void use_oun() {
    levels = test::read_sounding_list(test::data_path("soundings/OUN_2011052212.txt"));
    ASSERT_GT(levels.size(), 60u);
    dir.write("02000000.dat", test::profile_text(levels));
    for (int i = 0; i < kSubcloudLevels && i < static_cast<int>(levels.size()); ++i) {
      const auto& l = levels[static_cast<std::size_t>(i)];
      sub[static_cast<std::size_t>(i)] = {l.hght, l.pres, 0, l.temp, l.dwpt, l.drct, l.sknt * 0.514f};
    }
  }
  Outcome run(const Member& m) {
    Outcome o;
    hailcloud_(m.t, m.td, "02000000", m.ebs, m.elevated, m.lpl, m.sh1, m.sh2, m.sh3, m.wbasvu, o.esicat);
    o.ebs = m.ebs;
    hailstone_(o.upmaxv, o.upmaxt, o.d, o.zbas, o.tbas, o.topt, o.topz, o.cape, "02000000", o.nofroze, o.daloft, o.ebs,
               m.elevated, m.lpl, sub, m.embryo);
    return o;
  }
  std::vector<test::HailTestLevel> levels;
  SubcloudTable sub{};
};

// Columns of a cloud-file row: P, CP, TA, TD, TC, RS, VU, HGHT.
constexpr int kStart[] = {0, 5, 13, 19, 25, 31, 37, 44, 52};
constexpr int kDecimals[] = {0, 1, 1, 1, 1, 1, 1, 1};

TEST_F(HailModel, CloudFileReadsBackAsWritten) {
  use_oun();
  run({28.0f, 21.0f});
  std::vector<std::string> lines;
  {
    std::istringstream in(slurp("c02000000.dat"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_GT(lines.size(), 30u);
  std::FILE* f = std::fopen(dir.file("c02000000.dat").c_str(), "r");
  ASSERT_NE(f, nullptr);
  CloudColumn pa{}, za{}, vuu{}, r{}, taa{}, tca{};
  float wbasp = 0, vbasis = 0, tmaxt = 0, cape = 0, ebs = 0, upmaxv = 0, upmaxt = 0, tdew = 0, zbas = 0, tbas = 0,
        topt = 0, topz = 0;
  int itel = 0, itipwlk = 0;
  leesdta_(f, pa, za, vuu, r, taa, tca, wbasp, vbasis, itel, tmaxt, itipwlk, cape, ebs, upmaxv, upmaxt, tdew, zbas,
           tbas, topt, topz);
  std::fclose(f);

  ASSERT_EQ(itel, static_cast<int>(lines.size()) - 7);
  EXPECT_EQ(cape, std::strtof(lines[5].substr(0, 8).c_str(), nullptr));
  EXPECT_EQ(ebs, 0.004f);
  EXPECT_EQ(tmaxt, 28.0f);
  EXPECT_EQ(tdew, 21.0f);
  for (int i = 0; i < itel; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i) + 7];
    const auto& w = data.wolkdta[static_cast<std::size_t>(i)];
    const float read[] = {pa[i], -1, taa[i], -1, tca[i], r[i], vuu[i] / 100.0f, za[i]};
    for (int c = 0; c < 8; ++c) {
      const float printed = std::strtof(line.substr(kStart[c], kStart[c + 1] - kStart[c]).c_str(), nullptr);
      // The printed decimal is the table's value rounded to the field.
      EXPECT_LE(std::fabs(printed - w[static_cast<std::size_t>(c)]), 0.5 * std::pow(10.0, -kDecimals[c]) + 1e-3)
          << "row " << i << " col " << c;
      if (read[c] == -1) continue;
      // ... and the reader takes exactly that decimal.
      EXPECT_NEAR(read[c], printed, c == 6 ? 1e-5 : 0.0) << "row " << i << " col " << c;
    }
    if (w[1] != 0.0f) {
      EXPECT_EQ(wbasp, pa[i]);
      EXPECT_EQ(zbas, za[i]);
    }
  }
}

TEST_F(HailModel, SaturatedMemberStartsAtTheBottom) {
  dir.write("02000000.dat", test::profile_text(test::synthetic_levels(24.0f, 22.0f, 965.43f)));
  const Outcome o = run({24.0f, 24.0f});
  EXPECT_EQ(data.wolkdta[0][0], 965.43f);
  EXPECT_EQ(data.wolkdta[0][1], 350.0f);  // the base marker: the bottom height
  EXPECT_EQ(o.zbas, 350.0f);
}

// Each member sees only its own rows: a shallow member after a deep one
// gives what it gives on its own, and running a member again repeats it.
TEST_F(HailModel, MembersDoNotLeakIntoOneAnother) {
  use_oun();
  const Member deep{28.0f, 21.0f};
  const Member shallow{22.2f, 21.0f};  // stopped by the morning inversion

  const Outcome deep1 = run(deep);
  const std::string deep_file = slurp("c02000000.dat");
  int deep_rows = 0;
  while (data.wolkdta[static_cast<std::size_t>(deep_rows)][0] != 0.0f) ++deep_rows;

  const Outcome after = run(shallow);
  const std::string after_file = slurp("c02000000.dat");
  int shallow_rows = 0;
  while (data.wolkdta[static_cast<std::size_t>(shallow_rows)][0] != 0.0f) ++shallow_rows;
  ASSERT_GT(deep_rows, shallow_rows);
  for (int i = shallow_rows; i < 100; ++i)
    for (float v : data.wolkdta[static_cast<std::size_t>(i)]) ASSERT_EQ(v, 0.0f) << "row " << i;

  EXPECT_EQ(run(deep), deep1);
  EXPECT_EQ(slurp("c02000000.dat"), deep_file);

  reset_hail_state();
  EXPECT_EQ(run(shallow), after);
  EXPECT_EQ(slurp("c02000000.dat"), after_file);
  EXPECT_GT(deep1.d, after.d);
}

// Equivalent potential temperature of the parcel search for elevated parcels.
float theta_e(float p, float t, float d) {
  const float tlcl = d - (0.001296f * d + 0.1963f) * (t - d) + 273.15f;
  const float es = 6.1f * std::exp(0.073f * t);
  const float e = es * std::exp(0.073f * (d - t));
  const float q = 287.04f * e / (461.55f * p);
  const float te = (1 + 2.5e6f * q / (1004 * tlcl)) * (t + 273.15f);
  return std::pow(1000.0f / p, 0.2859f) * te;
}

// Oklahoma City area, morning of 22 May 2011: an elevated mixed layer over
// very moist air, CAPE near 4000 J/kg above the inversion and strong deep
// shear. Forecasters expected (and got) very large hail in the region.
TEST_F(HailModel, SevereWeatherSoundingGivesLargeHail) {
  use_oun();
  // The most unstable parcel below 500 mb, lifted from its level.
  int lpl = 0;
  float best = -99;
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
    const auto& l = levels[static_cast<std::size_t>(i)];
    if (l.pres < 500) break;
    const float th = theta_e(l.pres, l.temp, l.dwpt);
    if (th > best) {
      best = th;
      lpl = i;
    }
  }
  ASSERT_GT(lpl, 0) << "this morning's parcel lies above the inversion";
  const auto& parcel = levels[static_cast<std::size_t>(lpl)];

  // Deep-layer shear over the lowest 6 km, per metre.
  auto wind = [](const test::HailTestLevel& l, float& u, float& v) {
    const float a = l.drct * 3.1415927f / 180.0f;
    u = -l.sknt * 0.514f * std::sin(a);
    v = -l.sknt * 0.514f * std::cos(a);
  };
  std::size_t top = 0;
  while (levels[top].hght - levels[0].hght < 6000.0f) ++top;
  float u0, v0, u6, v6;
  wind(levels[0], u0, v0);
  wind(levels[top], u6, v6);
  const float ebs = std::hypot(u6 - u0, v6 - v0) / (levels[top].hght - levels[0].hght);
  ASSERT_GT(ebs, 0.003f);

  float largest = 0;
  int counted = 0, big = 0;
  float cape = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        Member m{parcel.temp - 1 + 0.5f * i, parcel.dwpt - 1 + 0.5f * j, 1, lpl + 1};
        m.ebs = ebs;
        if (pass == 0) {  // the set for a parcel of 14 to 17 g/kg
          m.sh1 = 0, m.sh2 = 6, m.sh3 = 9, m.embryo = 400, m.wbasvu = 6;
        }
        const Outcome o = run(m);
        EXPECT_EQ(o.esicat, 4);
        cape = std::max(cape, o.cape);
        const float inches = o.d / 2.54f;
        largest = std::max(largest, inches);
        if (o.upmaxv > 7 && o.nofroze == 1) ++counted;
        if (inches >= 1.95f) ++big;
      }
    }
  }
  EXPECT_GT(cape, 3000.0f);
  EXPECT_GE(counted, 25);
  EXPECT_GE(big, 20);
  EXPECT_GE(largest, 2.0f);
  EXPECT_LE(largest, 6.0f);
}

}  // namespace
}  // namespace broma
