/*
 * Checks how the parts of an upper-air report are merged into one sounding, through the whole
 * merge and through single steps called on hand-made records. A table of small reports feeds the
 * merge, and each result passes a structural check before its rows are compared. The step tests
 * build a record directly, so pointers, types and scale heights must be set before the call. Later
 * tests push the row limit and merge a full report back into the sounding text. A missing value is
 * -9999, and row types are 1 (mandatory), 2 (significant) and 3 (wind).
 */
#include "zavlib/mr/mr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "prmcnvlib/pr/pr.h"
#include "support/report_parts.h"

namespace broma {
namespace {

using test::ReportParts;

// Missing is an ordinary finite number, so it passes the finiteness check, and it is negative, so
// code that reads a sign as a flag has to skip it first.
constexpr float M = -9999.0f;
// Stands for a corrupt input word; unlike M it must not survive into a merged record.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A merged row as a test expects it; the height may be a range.
struct Expect {
  // Same order as a data row, with the height split into an inclusive lower and upper bound for
  // heights the merge has to compute.
  float p, t, td, d, s, hlo, hhi;
  int type;
};

// Both height bounds get h, so the two one-sided checks in expect_rows together demand equality;
// this also works when h is M.
Expect exact(float p, float t, float td, float d, float s, float h, int type) { return {p, t, td, d, s, h, h, type}; }

// Mandatory levels of a plain warm-season profile (PRES TEMP DWPT DRCT SPED HGHT).
const std::vector<float> k1000 = {1000, 25, 20, 180, 10, 110};
const std::vector<float> k925 = {925, 20, 15, 190, 20, 800};
const std::vector<float> k850 = {850, 15, 10, 200, 25, 1500};
const std::vector<float> k700 = {700, 5, -5, 230, 30, 3100};
const std::vector<float> k500 = {500, -12, -25, 250, 40, 5700};
const std::vector<float> k300 = {300, -38, -48, 260, 50, 9400};
const std::vector<float> k200 = {200, -55, -65, 270, 60, 12000};

// Flattens the levels into one run of floats, the layout of the report parts, where a level is
// found by its offset and not by a separator.
std::vector<float> join(std::initializer_list<std::vector<float>> levels) {
  std::vector<float> out;
  for (const auto& l : levels) out.insert(out.end(), l.begin(), l.end());
  return out;
}

// The row expected when a mandatory level passes through the merge unchanged; m must hold six
// values.
Expect as_row(const std::vector<float>& m) { return exact(m[0], m[1], m[2], m[3], m[4], m[5], MR_TYPE_MAND); }

// Whatever a merge did, the record is in pointer order and holds only
// finite numbers.
void expect_sound(const MrSounding& s, const std::string& what) {
  // The bounds come first because nlev drives the loop below. A failed ASSERT leaves just this
  // helper, so the calling test still goes on to its next check.
  ASSERT_GE(s.nlev, 0) << what;
  ASSERT_LE(s.nlev, MR_MAXLEV) << what;
  for (int i = 0; i < s.nlev; ++i) {
    // Pointers count from 1, so position i of an ordered record holds i + 1.
    EXPECT_EQ(s.ipt[i], i + 1) << what << " position " << i + 1;
    EXPECT_TRUE(std::isfinite(s.sclhgt[i])) << what << " row " << i + 1;
    for (float v : s.stndat[i]) EXPECT_TRUE(std::isfinite(v)) << what << " row " << i + 1;
  }
}

void expect_rows(const MrSounding& s, const std::vector<Expect>& rows, const std::string& what) {
  // Equal counts are required before the loop, since rows is indexed with the record's own nlev.
  ASSERT_EQ(s.nlev, static_cast<int>(rows.size())) << what;
  for (int i = 0; i < s.nlev; ++i) {
    const auto& r = s.stndat[i];
    const Expect& e = rows[i];
    const std::string at = what + " row " + std::to_string(i + 1);
    // A wind reported on height gets a computed pressure, so type-3 rows may be off by 1 mb: 2000
    // m between 850 mb at 1500 m and 700 mb at 3100 m gives about 799.96, written as 800. A
    // missing pressure and the other types must match exactly.
    EXPECT_NEAR(r[MR_PRES], e.p, e.type == MR_TYPE_WIND && e.p != M ? 1.0f : 0.0f) << at;
    EXPECT_EQ(r[MR_TEMP], e.t) << at;
    EXPECT_EQ(r[MR_DWPT], e.td) << at;
    EXPECT_EQ(r[MR_DRCT], e.d) << at;
    EXPECT_EQ(r[MR_SPED], e.s) << at;
    EXPECT_GE(r[MR_HGHT], e.hlo) << at;
    EXPECT_LE(r[MR_HGHT], e.hhi) << at;
    EXPECT_EQ(s.idtype[i], e.type) << at;
  }
}

struct MergeCase {
  const char* name;
  ReportParts parts;
  std::vector<Expect> rows;
};

// Sets the mandatory part and the station height; cases that need other parts fill them in on the
// returned object.
ReportParts parts_of(std::vector<float> ttaa, float selv) {
  ReportParts p;
  p.ttaa = std::move(ttaa);
  p.selv = selv;
  return p;
}

// One case per merge rule, each with the smallest report that shows it. The expected rows are
// written in final order, so a case checks placement as well as values.
std::vector<MergeCase> merge_cases() {
  std::vector<MergeCase> cases;
  {
    // 1061 is just past the limit of 1060, so the reported surface goes as a whole: its wind 170/5
    // is not carried over to the row built from the significant level.
    ReportParts p = parts_of(join({{1061, 26, 21, 170, 5, 100}, k925, k850}), 100);
    p.ttbb = {1000, 24, 19};
    cases.push_back({"surface above 1060 mb is missing; the first significant level supplies it",
                     p,
                     {exact(1000, 24, 19, M, M, 100, 1), as_row(k925), as_row(k850)}});
  }
  // The 1000 mb level has no temperature and does not count as complete, so the surface is
  // compared with 925. At 850 mb it would lie above that level, and just its height of 1500 stays.
  cases.push_back({"surface above the first complete mandatory level is blanked",
                   parts_of(join({{850, 10, 5, 200, 10, 1500}, {1000, M, M, M, M, 110}, k925, k850, k700}), 1500),
                   {exact(M, M, M, M, M, 1500, 1), as_row(k925), as_row(k850), as_row(k700)}});
  // 1000 is greater than the surface pressure of 950, so that level is below ground and comes back
  // with its height alone. 925 lacks a height but lies above ground, so it is left out.
  cases.push_back({"incomplete mandatory levels are held back; those below ground return after the surface",
                   parts_of(join({{950, 22, 18, 180, 5, 540}, {1000, M, M, M, M, 110}, {925, 20, 15, 190, 20, M},
                                  k850, k700}),
                            540),
                   {exact(950, 22, 18, 180, 5, 540, 1), exact(1000, M, M, M, M, 110, 1), as_row(k850),
                    as_row(k700)}});
  {
    ReportParts p = parts_of(join({k1000, k925, k850, k700}), 110);
    // The absurd 99 and 98 at 850 mb would show up in the result if the significant level replaced
    // the temperature already there.
    p.ttbb = {1000, 25, 20, 850, 99, 98};
    cases.push_back({"a significant level at a mandatory pressure with a temperature changes nothing",
                     p,
                     {as_row(k1000), as_row(k925), as_row(k850), as_row(k700)}});
  }
  {
    ReportParts p = parts_of(join({k1000, k850, k700, k500, k300, k200}), 110);
    // This part has five values per level and no height, so the merge computes one; the test asks
    // only that it lie between the neighbours' 9400 and 12000 m.
    p.trpa = {250, -50, -60, 265, 55};
    cases.push_back({"a tropopause between 300 and 200 mb becomes a type-2 level between them",
                     p,
                     {as_row(k1000), as_row(k850), as_row(k700), as_row(k500), as_row(k300),
                      {250, -50, -60, 265, 55, 9400, 12000, 2}, as_row(k200)}});
  }
  {
    ReportParts p = parts_of(join({k1000, {850, 15, 10, M, M, 1500}, k700}), 110);
    // Negative first values mark winds on pressure: -850 finds the existing 850 mb row and fills
    // its wind, while -800 finds no row and creates one with a computed height.
    p.ppbb = {-1000, 180, 10, -850, 205, 22, -800, 215, 26};
    cases.push_back({"winds on pressure fill a level without wind and add type-3 levels",
                     p,
                     {as_row(k1000), exact(850, 15, 10, 205, 22, 1500, 1), {800, M, M, 215, 26, 1900, 2100, 3},
                      as_row(k700)}});
  }
  {
    ReportParts p = parts_of(join({{1000, 25, 20, M, M, 110}, {850, 15, 10, M, M, 1500}, {700, 5, -5, M, M, 3100}}), 110);
    // Just above 850's height, a new height, just below 700's height.
    p.ppbb = {0, 175, 8, 1500.6f, 205, 22, 2000, 215, 26, 3099.5f, 235, 31};
    // The filled rows keep the reported 1500 and 3100 m, not the wind's 1500.6 and 3099.5. The
    // wind at 2000 m matches no height, so it becomes a row whose pressure is computed from its
    // neighbours.
    cases.push_back({"winds on height: the surface wind at 0 m, same heights within 1 m fill, others add levels",
                     p,
                     {exact(1000, 25, 20, 175, 8, 110, 1), exact(850, 15, 10, 205, 22, 1500, 1),
                      {800, M, M, 215, 26, 2000, 2000, 3}, exact(700, 5, -5, 235, 31, 3100, 1)}});
  }
  {
    ReportParts p = parts_of(join({k1000, k850, k700}), 110);
    // A pressure for 9000 m would need a known level above it, and the highest here is 3100 m.
    p.ppbb = {0, 180, 10, 2000, 215, 26, 9000, 250, 40};
    cases.push_back({"a wind above the highest known height is dropped",
                     p,
                     {as_row(k1000), as_row(k850), {800, M, M, 215, 26, 2000, 2000, 3}, as_row(k700)}});
  }
  // The below-ground levels follow the surface although their pressures are higher, so pressure
  // does not fall steadily from the first row. Code that searches by pressure has to allow for
  // this.
  cases.push_back({"surface at 900 mb with 1000 and 925 below ground: 900, 1000, 925, 850",
                   parts_of(join({{900, 18, 14, 190, 10, 990}, {1000, M, M, M, M, 110}, {925, M, M, M, M, 760},
                                  k850, k700}),
                            990),
                   {exact(900, 18, 14, 190, 10, 990, 1), exact(1000, M, M, M, M, 110, 1),
                    exact(925, M, M, M, M, 760, 1), as_row(k850), as_row(k700)}});
  {
    ReportParts p;
    p.selv = 300;
    // With no pressure known anywhere, the wind at 1000 m cannot be placed and is left out. The
    // maximum wind brings its own pressure, 250, so it stays with a missing height.
    p.ppbb = {0, 170, 5, 1000, 200, 20};
    p.mxwa = {250, 260, 80};
    cases.push_back({"a wind-only report without a surface pressure keeps its maximum wind",
                     p,
                     {exact(M, M, M, 170, 5, 300, 1), exact(250, M, M, 260, 80, M, 3)}});
  }
  {
    ReportParts p = parts_of(join({{1000, 25, 20, M, M, 110}, k850, k700}), 110);
    // 110.4 is within 1 m of the station height 110, which makes this the surface wind although it
    // is not coded as 0.
    p.ppbb = {110.4f, 170, 6};
    cases.push_back({"a first wind at the station height, not 0, fills the surface wind",
                     p,
                     {exact(1000, 25, 20, 170, 6, 110, 1), as_row(k850), as_row(k700)}});
  }
  {
    ReportParts p = parts_of(join({k1000, k850, k700}), 110);
    p.ttbb = {1000, 25, 20, 925, 19, 14, 800, 12, 7};
    // 925 occurs in three parts. The significant level creates the row, the tropopause fills its
    // missing wind with 195/21, and the maximum wind 190/30 then finds a wind present and changes
    // nothing. At 750 mb there is no row, so the maximum wind adds one of type 3.
    p.trpa = {925, 19, 14, 195, 21};
    p.mxwa = {925, 190, 30, 750, 225, 28};
    p.ppbb = {0, 180, 10, 2100, 215, 26};
    cases.push_back({"all steps together keep pressure order and every level's type",
                     p,
                     {as_row(k1000),
                      {925, 19, 14, 195, 21, 700, 900, 2},
                      {850, 15, 10, 200, 25, 1500, 1500, 1},
                      {800, 12, 7, M, M, 1900, 2100, 2},
                      {790, M, M, 215, 26, 2100, 2100, 3},
                      {750, M, M, 225, 28, 2500, 2700, 3},
                      as_row(k700)}});
  }
  return cases;
}

TEST(MrMerge, EdgeCases) {
  for (const MergeCase& c : merge_cases()) {
    MrSounding s;
    // Method 3 keeps reported heights, which the exact heights in the table rely on.
    test::merge_report(c.parts, 3, s);
    expect_sound(s, c.name);
    expect_rows(s, c.rows, c.name);
  }
}

// The sign of the first value that is not missing decides: negative means winds on pressure. M is
// itself negative, so it must be passed over, and a part with nothing but missing values counts as
// on height.
TEST(MrMerge, WindTypeFromTheFirstPresentValue) {
  const struct {
    std::vector<float> part;
    bool on_height;
  } cases[] = {
      {{}, true},
      {{0, 180, 5, 600, 190, 10}, true},
      {{-1000, 180, 5}, false},
      {{M, 180, 5, -850, 190, 10}, false},
      {{M, 180, 5, M, 1, 1}, true},
  };
  for (const auto& c : cases) {
    // Each flag starts opposite to the expected answer, so a call that leaves it untouched fails.
    bool zb = !c.on_height, za = false;
    int iret = 99;
    const int n = static_cast<int>(c.part.size()) / MR_WSGW;
    mr_chkw_(c.part, n, {}, 0, zb, za, iret);
    EXPECT_EQ(zb, c.on_height) << n << " levels";
    EXPECT_TRUE(za);
    EXPECT_EQ(iret, 0);
    // The same part now goes in as the upper one, with the lower one empty, to show that both are
    // judged by the same rule.
    mr_chkw_({}, 0, c.part, n, zb, za, iret);
    EXPECT_EQ(za, c.on_height) << n << " levels";
  }
}

// A record holding the given rows in physical and pointer order.
MrSounding record_of(const std::vector<std::array<float, MR_NPARM>>& rows) {
  MrSounding s;
  // The caller must pass no more than MR_MAXLEV rows. Scale heights are not set here; tests that
  // need them store them afterwards.
  s.nlev = static_cast<int>(rows.size());
  for (int i = 0; i < s.nlev; ++i) {
    s.stndat[i] = rows[i];
    s.ipt[i] = i + 1;
    s.idtype[i] = MR_TYPE_MAND;
  }
  return s;
}

// The three levels match rows by pressure: 850 lacks a temperature and takes 14 and 9, while 700
// has one and ignores 99 and 98. As no pressure is new, the row count stays at 3.
TEST(MrMerge, SignificantTemperatureFillsOnlyAMissingTemperature) {
  MrSounding s = record_of({{1000, 25, 20, 180, 10, 110}, {850, M, M, 200, 25, 1500}, {700, 5, -5, 230, 30, 3100}});
  const std::vector<float> ttbb = {1000, 25, 20, 850, 14, 9, 700, 99, 98};
  int iret = 99;
  mr_sigt_(ttbb, 3, {}, 0, s, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(s.nlev, 3);
  EXPECT_EQ(s.stndat[1][MR_TEMP], 14);
  EXPECT_EQ(s.stndat[1][MR_DWPT], 9);
  EXPECT_EQ(s.stndat[2][MR_TEMP], 5);
  EXPECT_EQ(s.stndat[2][MR_DWPT], -5);
}

// Two rows at 1000 mb separate the surface from the first mandatory level: the first stays without
// wind although 1000 is in the wind part, and the second already has one.
TEST(MrMerge, MandatoryWindsFillMissingWindsBelowAndAbove100mb) {
  MrSounding s = record_of({{1000, 25, 20, M, M, 110},
                            {1000, 25, 20, 180, 10, 110},
                            {850, 15, 10, M, M, 1500},
                            {500, -12, -25, M, M, 5700},
                            {70, -60, -80, M, M, 18500}});
  // A wind without pressure is passed over instead of ending the walk.
  const std::vector<float> ppaa = {1000, 1, 1, 925, 2, 2, M, 9, 9, 850, 205, 22, 500, 250, 40};
  const std::vector<float> ppcc = {70, 90, 15};
  int iret = 99;
  mr_manw_(ppaa, 5, ppcc, 1, s, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(s.stndat[0][MR_DRCT], M) << "the surface row is not walked";
  EXPECT_EQ(s.stndat[1][MR_DRCT], 180) << "a present wind stays";
  EXPECT_EQ(s.stndat[2][MR_DRCT], 205);
  EXPECT_EQ(s.stndat[2][MR_SPED], 22);
  EXPECT_EQ(s.stndat[3][MR_DRCT], 250);
  EXPECT_EQ(s.stndat[4][MR_DRCT], 90);
  EXPECT_EQ(s.stndat[4][MR_SPED], 15);
}

TEST(MrMerge, OrderFollowsThePointers) {
  // Pointer order 1, 4, 2, 5, 3: a cycle that needs more than one swap.
  MrSounding s = record_of({{1000, 0, 0, 0, 0, 1}, {850, 0, 0, 0, 0, 3}, {500, 0, 0, 0, 0, 5},
                            {925, 0, 0, 0, 0, 2}, {700, 0, 0, 0, 0, 4}});
  // Each entry is the one-based physical row of the level at that position, so position 2 reads
  // row 4, the 925 mb level. Four rows change places in a single cycle.
  s.ipt = {1, 4, 2, 5, 3};
  s.idtype[3] = MR_TYPE_SIGT;
  s.idtype[4] = MR_TYPE_WIND;
  s.sclhgt[3] = 8000;
  int iret = 99;
  mr_ordr_(s, iret);
  EXPECT_EQ(iret, 0);
  const float pres[] = {1000, 925, 850, 700, 500};
  const int types[] = {1, 2, 1, 3, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.ipt[i], i + 1);
    EXPECT_EQ(s.stndat[i][MR_PRES], pres[i]);
    // The heights were chosen as final ranks, so a row is in its place exactly when its height
    // equals i + 1.
    EXPECT_EQ(s.stndat[i][MR_HGHT], i + 1);
    EXPECT_EQ(s.idtype[i], types[i]);
  }
  EXPECT_EQ(s.sclhgt[1], 8000) << "the scale height moves with its row";
}

TEST(MrMerge, PressuresFromScaleHeightsBelowTheReference) {
  MrSounding s = record_of({{700, 5, -5, 230, 30, 3100}, {M, M, M, 240, 35, 5000}, {500, -12, -25, 250, 40, 5700}});
  // The scale height stored with row 3 applies to the layer beneath it, which contains the row
  // without pressure.
  s.sclhgt[2] = 7000;
  int iret = 99;
  mr_intp_(3, s, iret);
  EXPECT_EQ(iret, 0);
  // The 500 mb level above is the reference: 5700 - 5000 = 700 m below it, over a scale height of
  // 7000 m, gives 500 * e^0.1, about 552.6 mb.
  EXPECT_NEAR(s.stndat[1][MR_PRES], 500 * std::exp(700.0 / 7000.0), 0.01);
  EXPECT_EQ(s.stndat[0][MR_PRES], 700);
}

// Records whose numbers would divide by zero: the step leaves what it
// cannot form, and nothing turns infinite.
TEST(MrMerge, DegenerateLayersStoreNoInfiniteValue) {
  // Arguments come in pairs, lower level first: temperatures, dew points, pressures.
  const float s850 = pr_sclh_(15, 14, 10, 9, 850, 850);
  {
    // Equal pressures: the integrated height never moves off the base.
    MrSounding s = record_of({{850, 15, 10, M, M, 1500}, {850, 14.5f, 9.5f, M, M, M}, {850, 14, 9, M, M, 1600}});
    int iret = 99;
    mr_scmz_(s, iret);
    expect_sound(s, "scale heights over equal pressures");
    EXPECT_EQ(s.stndat[1][MR_HGHT], 1500) << "the integrated height stands";
    EXPECT_EQ(s.stndat[2][MR_HGHT], 1600) << "the reported height is kept";
    // With ln(850/850) = 0 the integrated thickness is 0, so fitting it to the reported 100 m
    // would divide by zero. The layer therefore keeps its plain scale height.
    EXPECT_EQ(s.sclhgt[2], pr_sclh_(14.5f, 14, 9.5f, 9, 850, 850)) << "not stretched";
    EXPECT_TRUE(std::isfinite(s850));
  }
  {
    // The levels around the missing pressure share the height 1500, so the interpolation fraction
    // would be 0 / 0 and the pressure has to stay missing.
    MrSounding s = record_of({{850, 15, 10, M, M, 1500}, {M, M, M, 200, 20, 1500}, {800, 12, 8, M, M, 1500}});
    int iret = 99;
    mr_intp_(1, s, iret);
    expect_sound(s, "pressures between equal heights");
    EXPECT_EQ(s.stndat[1][MR_PRES], M);
  }
  {
    // The rows with heights are both at 850 mb, so their log-pressure difference, the divisor, is
    // 0.
    MrSounding s = record_of({{850, 15, 10, M, M, 1500}, {900, 14, 9, M, M, M}, {850, 13, 8, M, M, 1600}});
    int iret = 99;
    mr_intz_(s, iret);
    expect_sound(s, "log-pressure interpolation between equal pressures");
    EXPECT_EQ(s.stndat[1][MR_HGHT], M);
  }
  {
    // Duplicate heights and corrupt words through the whole merge.
    ReportParts p = parts_of(join({k1000, {850, 15, 10, 200, 25, 1500}, {800, kNaN, 5, 0, 0, 1800},
                                   {700, 5, -5, kNaN, 30, 1500}, k500}),
                             110);
    p.ttbb = {1000, 25, 20, 780, 10, 5, 780, 11, 6, 750, kNaN, 3};
    p.ppbb = {0, 180, 10, 1500, 205, 22, 1500.2f, 1, 1, kNaN, 1, 1, 1600, 210, 24, 3000, 220, 28};
    p.trpa = {750, 8, 2, 225, 28};
    MrSounding s;
    test::merge_report(p, 3, s);
    expect_sound(s, "duplicate heights");
    for (int i = 0; i < s.nlev; ++i) EXPECT_NE(s.stndat[i][MR_PRES], 800) << "a level without a temperature";
    MrSounding s2;
    test::merge_report(p, 1, s2);
    expect_sound(s2, "duplicate heights, interpolated");
    // s2 still holds the previous merge, so this also runs a merge into a used record.
    test::merge_report(p, 2, s2);
    expect_sound(s2, "duplicate heights, integrated");
  }
}

TEST(MrMerge, AtMost500RowsFromLargeParts) {
  ReportParts p;
  p.selv = 110;
  p.ttaa = {1000, 25, 20, 180, 10, 110};
  p.ppbb = {0, 180, 10};
  // With the surface, the parts offer 201 + 200 + 201 + 60 + 60 = 722 levels, well beyond the
  // limit. Pressures step by 4.5 mb and the other parts sit 1, 2 or 3 mb off, so they never
  // coincide and each would need its own row.
  for (int i = 1; i <= 200; ++i) {
    const float pres = 1000.0f - 4.5f * i;
    const float t = 25.0f - 0.3f * i;
    p.ttaa.insert(p.ttaa.end(), {pres, t, t - 5, 200, 20, 110.0f + 80.0f * i});
    p.ttbb.insert(p.ttbb.end(), {pres + 2.0f, t + 0.1f, t - 5});
    // 40 m above the mandatory height of the same step, too far to count as the same level.
    p.ppbb.insert(p.ppbb.end(), {150.0f + 80.0f * i, 210, 25});
    if (i <= 60) p.trpa.insert(p.trpa.end(), {pres + 1.0f, t, t - 6, 190, 15});
    if (i <= 60) p.mxwa.insert(p.mxwa.end(), {pres + 3.0f, 230, 70});
  }
  MrSounding s;
  test::merge_report(p, 3, s);
  EXPECT_EQ(s.nlev, MR_MAXLEV);
  expect_sound(s, "large parts");
  for (int i = 2; i < s.nlev; ++i) EXPECT_LE(s.stndat[i][MR_PRES], s.stndat[i - 1][MR_PRES]) << "row " << i + 1;

  // Below-ground levels are added only while there is room.
  MrSounding full;
  // One free row is left, and the heights 0, 1, 2 and so on record where each row began.
  full.nlev = MR_MAXLEV - 1;
  for (int i = 0; i < full.nlev; ++i) {
    full.stndat[i] = {900.0f - i, 0, 0, 0, 0, static_cast<float>(i)};
    full.ipt[i] = i + 1;
  }
  // 1000 and 950 are both below the 900 mb surface, but there is room for just one, and 1000 comes
  // first.
  const std::vector<float> ttaa = join({{900, 18, 14, 190, 10, 990}, {1000, M, M, M, M, 110}, {950, M, M, M, M, 500}});
  int iret = 99;
  mr_cond_(ttaa, 3, full, iret);
  EXPECT_EQ(full.nlev, MR_MAXLEV);
  EXPECT_EQ(full.stndat[1][MR_PRES], 1000);
  EXPECT_EQ(full.stndat[2][MR_HGHT], 1);
  // The old last row, height 498, has moved into the last place, so nothing was pushed out.
  EXPECT_EQ(full.stndat[MR_MAXLEV - 1][MR_HGHT], MR_MAXLEV - 2);

  // A count beyond the span reads only the span.
  MrSounding small = record_of({{1000, 25, 20, 180, 10, 110}, {850, 15, 10, 200, 25, 1500}});
  const std::vector<float> ttbb = {1000, 25, 20, 900, 20, 15};
  mr_sigt_(ttbb, 1000, {}, 0, small, iret);
  // 1000 mb is already present and 900 mb is new, so two rows become three; the count of 1000 adds
  // nothing more.
  EXPECT_EQ(small.nlev, 3);
}

struct NormanCase {
  // 1 interpolates heights, 2 integrates them, and 3 integrates but holds to the reported heights.
  int method;
  float height_tolerance;    // m, against the text's heights of the TTBB levels
  float pressure_tolerance;  // mb, against the text's pressures of the PPBB heights
};

// The text's row at a pressure or a height.
const std::vector<float>* text_row(const std::vector<std::vector<float>>& rows, int col, float value) {
  // Exact comparison of floats works here because the values looked up were copied from the
  // report, not computed. The pointer is valid only while rows is unchanged.
  for (const auto& r : rows)
    if (r[col] == value) return &r;
  return nullptr;
}

TEST(MrMerge, NormanReportMergesBackIntoTheSounding) {
  ReportParts p;
  std::vector<std::vector<float>> text;
  std::string error;
  ASSERT_TRUE(test::norman_report(p, &error)) << error;
  ASSERT_TRUE(test::norman_rows(text, &error)) << error;
  // Heights integrated between reported ones stay close to the sounding
  // system's own; pure integration drifts a little, interpolation more.
  const NormanCase cases[] = {{3, 2.0f, 1.0f}, {2, 6.0f, 1.0f}, {1, 25.0f, 2.0f}};
  for (const NormanCase& c : cases) {
    const std::string what = "method " + std::to_string(c.method);
    MrSounding s;
    test::merge_report(p, c.method, s);
    expect_sound(s, what);
    const int nsgt = static_cast<int>(p.ttbb.size()) / MR_WSGT;
    const int nsgw = static_cast<int>(p.ppbb.size()) / MR_WSGW;
    // The first level of both significant parts is the surface, already counted in the mandatory
    // part, hence the two subtractions. The tropopause and maximum wind add no rows, as their
    // pressures are significant levels too.
    ASSERT_EQ(s.nlev, static_cast<int>(p.ttaa.size()) / MR_WMAN + (nsgt - 1) + (nsgw - 1)) << what;

    EXPECT_EQ(s.stndat[0][MR_PRES], 966) << what;
    EXPECT_EQ(s.stndat[0][MR_HGHT], 345) << what;
    EXPECT_EQ(s.stndat[1][MR_PRES], 1000) << what;
    EXPECT_EQ(s.stndat[1][MR_TEMP], M) << what;
    EXPECT_EQ(s.stndat[1][MR_HGHT], 36) << what;
    EXPECT_EQ(s.idtype[1], MR_TYPE_MAND) << what;
    // Starts at the fourth row because the below-ground 1000 mb row follows the 966 mb surface;
    // from the third row on, pressure must fall strictly.
    for (int i = 3; i < s.nlev; ++i) EXPECT_LT(s.stndat[i][MR_PRES], s.stndat[i - 1][MR_PRES]) << what << " row " << i + 1;

    int sigt = 0, wind = 0;
    for (int i = 2; i < s.nlev; ++i) {
      const auto& r = s.stndat[i];
      const std::string at = what + " at " + std::to_string(r[MR_PRES]);
      if (s.idtype[i] == MR_TYPE_SIGT) {
        ++sigt;
        // A significant level keeps its reported pressure and gets a computed height, so pressure
        // is the key and height has the tolerance.
        const auto* t = text_row(text, 0, r[MR_PRES]);
        ASSERT_NE(t, nullptr) << at;
        EXPECT_EQ(r[MR_TEMP], (*t)[2]) << at;
        EXPECT_EQ(r[MR_DWPT], (*t)[3]) << at;
        EXPECT_NEAR(r[MR_HGHT], (*t)[1], c.height_tolerance) << at;
      } else if (s.idtype[i] == MR_TYPE_WIND) {
        ++wind;
        // For winds it is the other way round: the reported height is the key and the pressure is
        // computed.
        const auto* t = text_row(text, 1, r[MR_HGHT]);
        ASSERT_NE(t, nullptr) << at;
        EXPECT_NEAR(r[MR_PRES], (*t)[0], c.pressure_tolerance) << at;
        EXPECT_EQ(r[MR_DRCT], (*t)[4]) << at;
        EXPECT_EQ(r[MR_SPED], (*t)[5]) << at;
      } else if (c.method == 3) {
        const auto* t = text_row(text, 0, r[MR_PRES]);
        ASSERT_NE(t, nullptr) << at;
        EXPECT_EQ(r[MR_HGHT], (*t)[1]) << at << ": a reported height is kept";
      }
      if (r[MR_PRES] == test::kNormanTropopause || r[MR_PRES] == test::kNormanMaxWind) {
        // The significant level had created the row already, so these parts supply just the wind
        // and the type stays 2.
        EXPECT_EQ(s.idtype[i], MR_TYPE_SIGT) << at;
        EXPECT_NE(r[MR_DRCT], M) << at << ": wind of the tropopause or maximum-wind part";
      }
    }
    EXPECT_EQ(sigt, nsgt - 1) << what;
    EXPECT_EQ(wind, nsgw - 1) << what;
  }
}

}  // namespace
}  // namespace broma
