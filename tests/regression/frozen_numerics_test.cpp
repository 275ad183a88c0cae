// The numerics of the lift, frozen to the bit: every field of every lift of
// the six kinds on real and synthetic soundings, and the point functions and
// profile lookups the lift spends its time in, over grids of inputs. What it
// guards is that a change meant to make the code faster or clearer (an
// order of operations, a value worked out once instead of many times)
// changes no result; it finds no fault of its own, since the tables hold
// what the code gave when the numerics were settled.
//
// The tables are tests/data/frozen/<table>.txt: a line per value, its float
// bits in hex and what it is. A run with BROMA_FREEZE=1 in the environment
// writes them anew from the code (only when a change of results is meant).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/effective.h"
#include "app/core/page_values.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
using Rows = std::vector<std::vector<float>>;

// ---- the frozen tables ----

struct Sample {
  std::string what;
  float value;
  std::string heading = {};  // starts a group of the table
};

std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string hex(std::uint32_t b) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(b));
  return buf;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

bool freezing() {
  const char* v = std::getenv("BROMA_FREEZE");
  return v && std::string(v) == "1";
}

std::string table_path(const std::string& table) { return test::data_path("frozen/" + table + ".txt"); }

// The values of a table, in order, with what each one is.
struct Frozen {
  std::vector<std::uint32_t> bits;
  std::vector<std::string> what;
};

Frozen read_table(const std::string& table) {
  Frozen f;
  std::ifstream in(table_path(table));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    f.bits.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    std::getline(fields >> std::ws, word);
    f.what.push_back(word);
  }
  return f;
}

void write_table(const std::string& table, const std::vector<Sample>& got) {
  std::ofstream out(table_path(table));
  out << "# Frozen float bits of tests/regression/frozen_numerics_test.cpp; written by\n"
         "# BROMA_FREEZE=1 from the code when a change of results was meant.\n";
  for (const Sample& s : got) {
    if (!s.heading.empty()) out << "# " << s.heading << "\n";
    out << hex(bits(s.value)) << " " << s.what << "\n";
  }
  ASSERT_TRUE(out.good()) << table_path(table);
}

// Every sample must carry the bits, and the name, of the table's value at
// its position; with BROMA_FREEZE=1 the table is written instead.
void expect_frozen(const std::string& table, const std::vector<Sample>& got) {
  if (freezing()) {
    write_table(table, got);
    return;
  }
  const Frozen want = read_table(table);
  ASSERT_EQ(got.size(), want.bits.size()) << table_path(table) << " does not fit the samples";
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].what != want.what[i]) {
      ADD_FAILURE() << table_path(table) << " value " << i << " is " << want.what[i] << ", not " << got[i].what;
      return;
    }
    if (bits(got[i].value) == want.bits[i]) continue;
    if (++wrong <= 50)
      ADD_FAILURE() << got[i].what << ": " << hex(bits(got[i].value)) << " (" << got[i].value << "), frozen "
                    << hex(want.bits[i]) << " (" << std::bit_cast<float>(want.bits[i]) << ")";
  }
  EXPECT_EQ(wrong, 0u) << "values differing from " << table_path(table);
}

// ---- soundings ----

// A synthetic profile: temperature and dew point linear in pressure between
// knots, levels every step mb from the first knot to the last, heights from
// the mean temperature of each slab, winds veering and strengthening with
// height, and the listed cells blanked. Plain float arithmetic, so the rows
// are the same in every build.
struct Knot {
  float p, t, td;
};
struct Synthetic {
  const char* name;
  float step;
  std::vector<Knot> knots;
  std::vector<std::pair<std::size_t, std::size_t>> blanks;  // (row, column)
};

Rows build(const Synthetic& s) {
  Rows rows;
  const float ptop = s.knots.back().p;
  float z = 350.0f, tprev = s.knots.front().t, pprev = s.knots.front().p;
  std::size_t k = 0;
  for (float p = s.knots.front().p; p >= ptop; p -= s.step) {
    while (k + 2 < s.knots.size() && p < s.knots[k + 1].p) ++k;
    const Knot& a = s.knots[k];
    const Knot& b = s.knots[k + 1];
    const float f = (a.p - p) / (a.p - b.p);
    const float t = a.t + f * (b.t - a.t), td = a.td + f * (b.td - a.td);
    z += 29.29f * ((tprev + t) / 2.0f + 273.15f) * 2.0f * (pprev - p) / (pprev + p);
    rows.push_back({p, z, t, td, 180.0f + (1000.0f - p) * 0.12f, 8.0f + (1000.0f - p) * 0.07f});
    tprev = t;
    pprev = p;
  }
  for (auto [r, c] : s.blanks) rows.at(r).at(c) = M;
  return rows;
}

const std::vector<Synthetic>& synthetics() {
  static const std::vector<Synthetic> all = {
      // Moist boundary layer under a capping inversion, steep lapse rates above.
      {"capped",
       10.0f,
       {{990, 28, 22}, {900, 21, 17}, {850, 22, 5}, {700, 10, -5}, {500, -12, -25}, {300, -40, -50},
        {200, -55, -70}, {150, -58, -80}, {100, -62, -85}},
       {}},
      // Cold and dry: never buoyant.
      {"stable", 25.0f, {{1000, 5, 0}, {850, 8, -10}, {700, 0, -25}, {500, -15, -40}, {300, -40, -60}, {100, -60, -85}},
       {}},
      // Below-ground first level, and missing temperatures, dew points,
      // heights and winds on the way up.
      {"gappy",
       20.0f,
       {{1000, 30, 23}, {900, 22, 18}, {850, 21, 8}, {700, 9, -4}, {500, -13, -24}, {300, -41, -51}, {100, -61, -84}},
       {{0, 2}, {0, 3}, {5, 3}, {9, 2}, {12, 1}, {15, 4}, {20, 5}, {27, 2}, {27, 3}, {33, 1}}},
      // Buoyant low, a warm stable layer, buoyant again aloft.
      {"two_layers",
       20.0f,
       {{1000, 30, 24}, {900, 22, 20}, {800, 14, 12}, {700, 12, 0}, {600, 2, -10}, {500, -10, -20},
        {400, -24, -34}, {300, -42, -52}, {200, -56, -70}, {100, -60, -85}},
       {}},
      // Ends at 400 mb while the parcel is still buoyant.
      {"truncated", 15.0f, {{1000, 32, 25}, {850, 20, 16}, {700, 8, 0}, {500, -14, -25}, {400, -26, -40}}, {}},
  };
  return all;
}

std::unique_ptr<Sounding> install(const std::string& name) {
  for (const Synthetic& s : synthetics())
    if (name == s.name) return test::install_sounding(test::kObservedColumns, build(s));
  return test::load_sounding_text(test::data_path("soundings/" + name + ".txt"));
}

const std::array<const char*, 8> kSoundings = {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012", "capped",
                                               "stable",         "gappy",          "two_layers",     "truncated"};

class FrozenNumerics : public ::testing::Test {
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
  void use(const std::string& name) {
    s_.reset();
    s_ = install(name);
    ASSERT_TRUE(s_) << name;
  }
  std::unique_ptr<Sounding> s_;
};

// ---- lifts ----

struct Lift {
  short kind;
  float value, lower, upper;
};
// On every sounding: each kind over the whole sounding, and bounded lifts.
constexpr std::array<Lift, 9> kLifts = {{{1, 0, -1, -1},
                                         {2, 0, -1, -1},
                                         {3, 400, -1, -1},
                                         {4, 100, -1, -1},
                                         {5, 850, -1, -1},
                                         {6, 0, -1, -1},
                                         {1, 0, -1, 500},
                                         {5, 700, -1, 250},
                                         {4, 100, 850, -1}}};
constexpr const char* kFieldNames[] = {"lpl_pres", "lpl_temp", "lpl_dwpt", "bottom",      "top",      "reserved",
                                       "lcl_pres", "lfc_pres", "el_pres",  "mpl_pres",    "cape",     "cin",
                                       "cape_frz", "cape_3km", "cape_6km", "cape_m10",    "cape_m30", "li_500",
                                       "li_300",   "brn",      "li_min",   "li_min_pres", "cap",      "cap_pres"};

// Per lift: the defined pres, temp and dwpt, the value returned, then the
// 24 fields in order.

// The parcel is lifted from the table's definition, not from whatever the
// definition gives now, so that a changed definition (of the effective
// layer, say) shows as that alone and the lift itself stays guarded.
TEST_F(FrozenNumerics, EveryFieldOfEveryLift) {
  const Frozen table = freezing() ? Frozen{} : read_table("lifts");
  std::vector<Sample> got;
  for (const char* name : kSoundings) {
    use(name);
    for (const Lift& l : kLifts) {
      const std::string what = std::string(name) + " kind " + std::to_string(l.kind) + " (" + num(l.value) + ", " +
                               num(l.lower) + " to " + num(l.upper) + ")";
      reset_parcel_state();
      define_parcel(l.kind, l.value);
      float pres = lplvals.pres, temp = lplvals.temp, dwpt = lplvals.dwpt;
      if (const std::size_t at = got.size(); at + 3 <= table.bits.size()) {
        pres = std::bit_cast<float>(table.bits[at]);
        temp = std::bit_cast<float>(table.bits[at + 1]);
        dwpt = std::bit_cast<float>(table.bits[at + 2]);
      }
      got.push_back({what + ": defined pres", lplvals.pres, what});
      got.push_back({what + ": defined temp", lplvals.temp});
      got.push_back({what + ": defined dwpt", lplvals.dwpt});
      ParcelResult pcl;
      got.push_back({what + ": returned", parcel(pcl, l.lower, l.upper, pres, temp, dwpt)});
      for (std::size_t f = 0; f < ParcelResult::size(); ++f) got.push_back({what + ": " + kFieldNames[f], pcl[f]});
    }
  }
  expect_frozen("lifts", got);
}

// ---- point functions ----

constexpr float kWetP[] = {1050, 1000, 962.5f, 850, 704.3f, 500, 312.8f, 150};
constexpr float kWetT[] = {-60, -35.5f, -10, 0, 9.7f, 20, 28.3f, 40};
constexpr float kWetP2[] = {1030, 1000, 925, 700, 500.5f, 300, 200, 100, 50};

constexpr float kSatP[] = {1100, 1000.0005f, 1000, 999.9f, 925, 700, 500, 250, 100, 30};
constexpr float kSatThm[] = {-60, -40, -20, -5, 0, 5, 12.5f, 20, 28, 36, 45};

TEST_F(FrozenNumerics, MoistAdiabats) {
  std::vector<Sample> got;
  for (float p : kWetP) {
    for (float t : kWetT) {
      const std::string from = num(p) + ", " + num(t);
      for (float p2 : kWetP2)
        got.push_back({"wetlift(" + from + ", " + num(p2) + ")", wetlift(p, t, p2), p2 == kWetP2[0] ? from : ""});
    }
  }
  expect_frozen("wetlift", got);

  got.clear();
  for (float p : kSatP)
    for (float thm : kSatThm)
      got.push_back({"satlft(" + num(p) + ", " + num(thm) + ")", satlft(p, thm), thm == kSatThm[0] ? num(p) : ""});
  expect_frozen("satlft", got);
}

constexpr float kPointP[] = {1000, 850, 500, 200};
constexpr float kPointT[] = {-40, -10, 0, 15.3f, 30};
constexpr float kPointDd[] = {0, 5, 20};
constexpr float kPointW[] = {0.1f, 1, 5, 12, 20};
constexpr float kWindDir[] = {0, 45, 90, 135.5f, 180, 270, 359, 360, 365, 720.5f};
constexpr float kWindSpd[] = {0, 5, 37.3f};
constexpr float kWindUv[] = {-20, -3.5f, 0, 3.5f, 20};

TEST_F(FrozenNumerics, PointFunctions) {
  std::vector<Sample> got;
  for (float t = -80; t <= 60; t += 3.5f) got.push_back({"wobf(" + num(t) + ")", wobf(t), t == -80 ? "wobf" : ""});
  for (float p : kPointP) {
    std::string heading = "at " + num(p) + " mb";
    for (float t : kPointT) {
      const std::string pt = num(p) + ", " + num(t);
      got.push_back({"theta(" + pt + ")", theta(p, t, 1000), heading});
      heading.clear();
      got.push_back({"mixratio(" + pt + ")", mixratio(p, t)});
      for (float dd : kPointDd) {
        const std::string ptd = pt + ", " + num(t - dd);
        got.push_back({"virtemp(" + ptd + ")", virtemp(p, t, t - dd)});
        got.push_back({"thetaw(" + ptd + ")", thetaw(p, t, t - dd)});
        float p2, t2;
        drylift(p2, t2, p, t, t - dd);
        got.push_back({"drylift(" + ptd + ") p", p2});
        got.push_back({"drylift(" + ptd + ") t", t2});
      }
    }
    for (float w : kPointW) got.push_back({"temp_at_mixrat(" + num(w) + ", " + num(p) + ")", temp_at_mixrat(w, p)});
  }
  std::string heading = "winds";
  for (float d : kWindDir) {
    for (float s : kWindSpd) {
      const std::string ds = num(d) + ", " + num(s);
      got.push_back({"ucomp(" + ds + ")", ucomp(d, s), heading});
      heading.clear();
      got.push_back({"vcomp(" + ds + ")", vcomp(d, s)});
    }
  }
  for (float u : kWindUv) {
    for (float v : kWindUv) {
      const std::string uv = num(u) + ", " + num(v);
      got.push_back({"angle(" + uv + ")", angle(u, v)});
      got.push_back({"speed(" + uv + ")", speed(u, v)});
    }
  }
  expect_frozen("point_functions", got);
}

// ---- profile lookups and layer winds ----

constexpr float kLookupP[] = {1050, 1000, 990.3f, 966, 950, 900, 850, 812.4f, 700,
                              600,  500,  433.3f, 300, 250, 200, 150, 100,    70};
constexpr float kLookupZ[] = {200, 1000, 3000, 6360.5f, 12000, 30000};
constexpr std::array<std::array<float, 2>, 4> kWindLayers = {{{900, 300}, {850, 800}, {700, 690}, {1000, 100}}};

// Per pressure: height, temperature, dew point and virtual temperature of
// the snapshot, and its wind direction and speed; then the pressures of the
// heights and the layer mean winds.
TEST_F(FrozenNumerics, ProfileLookups) {
  std::vector<Sample> got;
  for (const char* name : kSoundings) {
    use(name);
    const PressureColumns cols;
    const PressureWinds winds;
    std::string heading = name;
    for (float p : kLookupP) {
      const std::string at = std::string(name) + " at " + num(p) + ": ";
      got.push_back({at + "hght", cols.hght(p), heading});
      heading.clear();
      got.push_back({at + "temp", cols.temp(p)});
      got.push_back({at + "dwpt", cols.dwpt(p)});
      got.push_back({at + "vtmp", cols.vtmp(p)});
      float d, s;
      winds.at(p, d, s);
      got.push_back({at + "wdir", d});
      got.push_back({at + "wspd", s});
    }
    for (float z : kLookupZ) got.push_back({std::string(name) + " i_pres(" + num(z) + ")", i_pres(z)});
    for (const auto& [bottom, top] : kWindLayers) {
      const std::string what = std::string(name) + " mean wind " + num(bottom) + " to " + num(top) + ": ";
      float u, v, d, s;
      mean_wind(u, v, d, s, bottom, top);
      got.push_back({what + "u", u});
      got.push_back({what + "v", v});
      got.push_back({what + "wdir", d});
      got.push_back({what + "wspd", s});
    }
  }
  expect_frozen("profile_lookups", got);
}

// ---- the searches over single-level parcels and the page values ----

void add_page_values(std::vector<Sample>& got, const std::string& what, const PageOneValues& v) {
  for (std::size_t r = 0; r < v.parcels.size(); ++r) {
    const PageParcel& row = v.parcels[r];
    const std::string at = what + " row " + std::to_string(r) + ": ";
    got.push_back({at + "type", static_cast<float>(row.type)});
    got.push_back({at + "pres", row.lpl.pres});
    got.push_back({at + "temp", row.lpl.temp});
    got.push_back({at + "dwpt", row.lpl.dwpt});
    for (std::size_t f = 0; f < ParcelResult::size(); ++f) got.push_back({at + kFieldNames[f], row.lift[f]});
  }
  const std::pair<const char*, float> values[] = {
      {"pw", v.pw},         {"cape3", v.cape3},       {"wbz_ft", v.wbz_ft}, {"wndg", v.wndg},
      {"k", v.k},           {"dcape", v.dcape},       {"down_t_f", v.down_t_f}, {"fzl_ft", v.fzl_ft},
      {"esp", v.esp},       {"rh_mid", v.rh_mid},     {"rh_low", v.rh_low}, {"conv_t_f", v.conv_t_f},
      {"mmp", v.mmp},       {"mean_w", v.mean_w},     {"max_t_f", v.max_t_f}, {"ncape", v.ncape},
      {"scp", v.scp},       {"stpc", v.stpc},         {"stpf", v.stpf},     {"ship", v.ship}};
  for (const auto& [name, x] : values) got.push_back({what + ": " + name, x});
  const std::pair<const char*, LapseRow> rows[] = {
      {"sfc-3km", v.sfc_3km}, {"3-6km", v.km3_6km}, {"850-500", v.mb850_500}, {"700-500", v.mb700_500}};
  for (const auto& [name, l] : rows) {
    got.push_back({what + ": " + name + " dt", l.dt});
    got.push_back({what + ": " + name + " rate", l.rate});
  }
}

// On every sounding and on the severe-weather one resampled to 2,000
// levels (where the searches run across the work pool), as after a load:
// the effective layers of both variants, the effective surface, both
// storm motions, the strongest uncapped parcels, the downdraft, and page
// one's values in both forms.
TEST_F(FrozenNumerics, SearchesAndPageValues) {
  std::vector<Sample> got;
  // The sounding and the levels it is resampled to (0: as it is).
  std::vector<std::pair<std::string, int>> cases;
  for (const char* name : kSoundings) cases.emplace_back(name, 0);
  cases.emplace_back("OUN_2011052212", 2000);
  for (const auto& [sounding, levels] : cases) {
    const std::string name = levels ? sounding + " at " + std::to_string(levels) + " levels" : sounding;
    reset_parcel_state();
    reset_techniques_state();
    use(sounding);
    if (levels) {
      s_ = test::resampled(std::move(s_), levels);
      ASSERT_TRUE(s_);
    }
    float u, v, d, sp;
    bunkers_storm_motion(u, v, st_dir, st_spd);
    got.push_back({name + " right mover: u", u, name});
    got.push_back({name + " right mover: v", v});
    got.push_back({name + " right mover: dir", st_dir});
    got.push_back({name + " right mover: spd", st_spd});
    bunkers_left_motion(u, v, d, sp);
    got.push_back({name + " left mover: u", u});
    got.push_back({name + " left mover: v", v});
    got.push_back({name + " left mover: dir", d});
    got.push_back({name + " left mover: spd", sp});
    define_parcel(3, 400.0f);
    effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
    got.push_back({name + " effective layer: bottom", p_bot});
    got.push_back({name + " effective layer: top", p_top});
    float b, t;
    effective_inflow_layer_thermo(b, t, 100.0f, -250.0f);
    got.push_back({name + " effective layer, thermo: bottom", b});
    got.push_back({name + " effective layer, thermo: top", t});
    got.push_back({name + " esfc(50)", esfc(50.0f)});
    for (float limit : {-50.0f, -250.0f}) {
      float cape, pres;
      uncapped_cape(cape, pres, limit);
      got.push_back({name + " uncapped " + num(limit) + ": cape", cape});
      got.push_back({name + " uncapped " + num(limit) + ": pres", pres});
    }
    float out, downtemp, source;
    dcape(out, downtemp, source);
    got.push_back({name + " dcape", out});
    got.push_back({name + " dcape: downtemp", downtemp});
    got.push_back({name + " dcape: source", source});
    define_parcel(3, 400.0f);
    add_page_values(got, name + " screen", page_one_values(PageForm::kScreen));
    define_parcel(3, 400.0f);
    add_page_values(got, name + " print", page_one_values(PageForm::kPrint));
  }
  expect_frozen("searches", got);
}

}  // namespace
}  // namespace broma
