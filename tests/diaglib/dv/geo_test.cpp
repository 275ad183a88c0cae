/*
 * Checks the GEO, AGE, THRM and ISAL wind operators against closed formulas on a small grid that
 * spans the equator. Ramps linear in latitude or longitude are stored with field(), an expression
 * is evaluated through ok(), and expect_wind() compares the result point by point, expecting
 * missing values near the equator. Two tests go below the expression level: after dg_ssub and
 * dg_pfun they fill the shared stack and input globals by hand and call dv_isal or dg_gtvl
 * directly.
 */
#include <cmath>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"
#include "diaglib/dv/dv.h"
#include "zavlib/ti/ti.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagAt;
using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
constexpr double kG = 9.80616, kR = 6371200.0, kRad = 0.017453292519943295;
constexpr float kB = 30000.0f, kC = 20000.0f;

// Negative south of the equator and about 2.03e-5 at 8 N, so the expected winds change sign
// between the hemispheres.
double coriolis(const DiagPoint& p) { return 1.45842e-4 * std::sin(p.lat * kRad); }
// One metre northward is 1 / R radians, so the slope of this ramp is B / R at every latitude.
float north_ramp(const DiagPoint& p) { return kB * static_cast<float>(p.lat * kRad); }
// One metre eastward spans more longitude nearer the poles, so this slope is C / (R cos lat).
float east_ramp(const DiagPoint& p) { return kC * static_cast<float>(p.lon * kRad); }

// A CED grid across the equator, two degrees between rows and columns:
// rows at 4 degrees and nearer lie in the band where f says nothing.
class Geostrophic : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(5, 9, -8, -100, 8, -92));
  }
  // The status check does not stop the test, so the grid is brought to full size with zeros; the
  // point lookups that follow then stay in range even when the evaluation failed.
  DiagResult ok(const std::string& expr, const std::string& glevel = "500", const std::string& gvcord = "PRES") {
    DiagResult r = eval(expr, glevel, test::kDiagTime, gvcord);
    EXPECT_EQ(r.iret, 0) << expr << " " << r.errst;
    r.grid.resize(points().size(), 0.0f);
    return r;
  }
  // The limit falls between the rows at 4 and 6 degrees, so rounding in a row's latitude cannot
  // move it across.
  static bool in_band(const DiagPoint& p) { return std::fabs(p.lat) < 4.5f; }
  // want(p) everywhere outside the band, missing inside it.
  void expect_wind(const DiagResult& r, auto want, const char* what) {
    for (const DiagPoint& p : points()) {
      const float got = r.at(p.i, p.j);
      if (in_band(p)) {
        EXPECT_EQ(got, M) << what << " " << p.i << "," << p.j;
        continue;
      }
      // The tolerance is relative, with a floor of 1e-6 for winds whose expected value is 0. A
      // want() that returns M also works here, for points that must be missing outside the band.
      const double w = want(p);
      EXPECT_NEAR(got, w, std::max(1e-4 * std::fabs(w), 1e-6)) << what << " " << p.i << "," << p.j;
    }
  }
};

TEST_F(Geostrophic, AnalyticWindsOfHeightRamps) {
  // At 8 N, f R is about 129.3, so u is -9.80616 * 30000 / 129.3, near -2275; at 8 S it is the
  // same size and positive.
  field("HGHT", north_ramp);
  expect_wind(ok("UR(GEO(HGHT))"), [](const DiagPoint& p) { return -kG * kB / (coriolis(p) * kR); }, "u of B phi");
  expect_wind(ok("VR(GEO(HGHT))"), [](const DiagPoint&) { return 0.0; }, "v of B phi");
  field("HGHT", east_ramp);
  expect_wind(ok("VR(GEO(HGHT))"),
              [](const DiagPoint& p) { return kG * kC / (coriolis(p) * kR * std::cos(p.lat * kRad)); }, "v of C lambda");
  expect_wind(ok("UR(GEO(HGHT))"), [](const DiagPoint&) { return 0.0; }, "u of C lambda");
  // Just outside the band the wind is finite.
  EXPECT_NE(ok("VR(GEO(HGHT))").at(3, 2), M);
}

TEST_F(Geostrophic, ScaleOfEachCoordinate) {
  // The Montgomery stream function is read in hundreds, with c = 1.
  field("PSYM", north_ramp, DiagAt{300, std::string(test::kDiagTime), 2});
  // The slope is multiplied by 100 where a height would be multiplied by g; nothing else in the
  // formula changes.
  expect_wind(ok("UR(GEO(PSYM@300%THTA))"), [](const DiagPoint& p) { return -100.0 * kB / (coriolis(p) * kR); },
              "PSYM on THTA");

  // Pressure on a height surface: c = 100 / density, missing without a
  // temperature at the point.
  const auto pres = [](const DiagPoint& p) { return 900.0f + 100.0f * static_cast<float>(p.lat * kRad); };
  const DiagAt at1000{1000, std::string(test::kDiagTime), 3};
  field("PRES", pres, at1000);
  // This must run before TMPC is stored: the pressure is there, and the absent temperature alone
  // makes the request fail.
  EXPECT_EQ(eval("UR(GEO(PRES@1000%HGHT))").iret, DG_NOT_FOUND);
  // Point (2, 2) is on the row at 6 S, outside the band, so a missing value there can come only
  // from the temperature.
  field("TMPC", [](const DiagPoint& p) { return p.i == 2 && p.j == 2 ? M : 10.0f; }, at1000);
  const DiagResult r = ok("UR(GEO(PRES@1000%HGHT))");
  expect_wind(r,
              [&](const DiagPoint& p) {
                if (p.i == 2 && p.j == 2) return static_cast<double>(M);
                // Pressure in hPa becomes Pa, and 283.15 K is the stored 10 C. At 8 N the pressure
                // is about 914, rho about 1.125 and u about -68.8.
                const double rho = pres(p) * 100.0 / (287.04 * 283.15);
                return -(100.0 / rho) * 100.0 / (coriolis(p) * kR);
              },
              "PRES on HGHT");
}

TEST_F(Geostrophic, BareNamesTakeTheFieldOfTheirCoordinate) {
  // In each row vcord is the number the field is stored under and gvcord the name it is requested
  // by, so the two have to denote the same coordinate.
  const struct {
    const char* parm;
    int level, vcord;
    const char* gvcord;
  } fields[] = {{"HGHT", 500, 1, "PRES"}, {"PSYM", 300, 2, "THTA"}, {"PRES", 1000, 3, "HGHT"}, {"ZMSL", 0, 0, "NONE"}};
  for (const auto& f : fields) {
    field(f.parm, north_ramp, DiagAt{f.level, std::string(test::kDiagTime), f.vcord});
    const std::string level = std::to_string(f.level);
    // Pressure on a height surface needs a temperature for its density; the other three fields do
    // not.
    if (f.vcord == 3) field("TMPC", {10.0f}, DiagAt{f.level, std::string(test::kDiagTime), f.vcord});
    const DiagResult bare = ok("UR(GEO)", level, f.gvcord);
    const DiagResult named = ok(std::string("UR(GEO(") + f.parm + "))", level, f.gvcord);
    EXPECT_EQ(bare.grid, named.grid) << f.parm;
    // Two failed evaluations would both be padded with zeros by ok() and compare equal, so the
    // first point, at 8 S, must hold a nonzero wind.
    EXPECT_NE(bare.grid[0], 0.0f) << f.parm;
  }
  // No field answers for sigma, in either form.
  for (const char* expr : {"UR(GEO%SGMA)", "UR(GEO(HGHT%SGMA))"}) {
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, DG_BAD_VCORD) << expr;
    EXPECT_EQ(r.errst.substr(0, 6), " %SGMA") << expr;
  }
  // The whole name: GEOPOT is a field of its own, not a bare GEO.
  field("GEOPOT", north_ramp);
  // With a flat HGHT, reading GEOPOT as a bare GEO would give zero wind instead of the ramp's
  // wind.
  field("HGHT", {0.0f});
  expect_wind(ok("UR(GEO(GEOPOT))"), [](const DiagPoint& p) { return -kG * kB / (coriolis(p) * kR); }, "GEOPOT");
  // A stored pair is the operand as it is.
  field("UGEO", {3.0f});
  field("VGEO", {4.0f});
  EXPECT_EQ(ok("UR(GEO)").grid[0], 3.0f);
  EXPECT_EQ(ok("VR(GEO)").grid[0], 4.0f);
}

TEST_F(Geostrophic, AgeostrophicAndThermalWinds) {
  field("HGHT", north_ramp);
  // The hole is on the row at 8 N, outside the band, so it tests a missing observed wind apart
  // from a missing geostrophic one.
  field("UWND", [](const DiagPoint& p) { return p.i == 1 && p.j == 9 ? M : 12.0f; });
  field("VWND", {-3.0f});
  const DiagResult geo = ok("UR(GEO(HGHT))"), age = ok("UR(AGE(HGHT))"), vage = ok("VR(AGE)");
  for (const DiagPoint& p : points()) {
    const float g = geo.at(p.i, p.j);
    if (g == M || (p.i == 1 && p.j == 9)) {
      EXPECT_EQ(age.at(p.i, p.j), M) << p.i << "," << p.j;
    } else {
      EXPECT_NEAR(age.at(p.i, p.j), 12.0f - g, 1e-4f) << p.i << "," << p.j;
      EXPECT_NEAR(vage.at(p.i, p.j), -3.0f, 1e-4f) << p.i << "," << p.j;
    }
  }

  field("HGHT", north_ramp, DiagAt{850});
  // Twice the northward slope plus an eastward one makes both components of the difference
  // nonzero: u is +g B / (f R) and v is -g C / (f R cos lat). A reversed subtraction would show in
  // either sign.
  field("HGHT", [](const DiagPoint& p) { return 2.0f * north_ramp(p) + east_ramp(p); }, DiagAt{500});
  for (const char* c : {"UR", "VR"}) {
    const std::string thrm = std::string(c) + "(THRM(HGHT@850:500))";
    const std::string diff = std::string("SUB(") + c + "(GEO(HGHT@850))," + c + "(GEO(HGHT@500)))";
    // Exact equality also covers the missing points: the layer form has to lose the same band as
    // the two single levels.
    EXPECT_EQ(ok(thrm).grid, ok(diff).grid) << c;
    EXPECT_EQ(ok(std::string(c) + "(THRM@850:500)").grid, ok(diff).grid) << c;
  }
  const DiagResult t = ok("UR(THRM(HGHT@850:500))");
  EXPECT_EQ(t.level1, 850);
  EXPECT_EQ(t.level2, 500);
}

TEST_F(Geostrophic, IsallobaricWindOfAChangingHeight) {
  constexpr float kDb = 600.0f;
  field("HGHT", north_ramp, DiagAt{500, "230101/0000"});
  field("HGHT", [](const DiagPoint& p) { return north_ramp(p) + kDb * static_cast<float>(p.lat * kRad); },
        DiagAt{500, "230101/0600"});
  // The geostrophic u changes by -g dB / (f R) over six hours.
  const auto v_over = [](double dt) {
    // The change of u per second, divided by f. At 8 N the change is about -45.5 over 21600 s,
    // which gives v near -104.
    return [dt](const DiagPoint& p) { return -kG * kDb / (coriolis(p) * kR) / (coriolis(p) * dt); };
  };
  expect_wind(ok("VR(ISAL(HGHT^230101/0600:230101/0000))"), v_over(21600.0), "v over 6 h");
  expect_wind(ok("UR(ISAL(HGHT^230101/0600:230101/0000))"), [](const DiagPoint&) { return 0.0; }, "u over 6 h");
  EXPECT_EQ(ok("VR(ISAL^230101/0600:230101/0000)").grid, ok("VR(ISAL(HGHT^230101/0600:230101/0000))").grid);

  // Two texts of one valid time: one second.
  field("HGHT", north_ramp, DiagAt{500, "230101/0000F006"});
  // Six forecast hours from 0000 are valid at 0600, so the time difference is zero and one second
  // is used, making v 21600 times larger than over six hours.
  expect_wind(ok("VR(ISAL(HGHT^230101/0600:230101/0000F006))"), v_over(1.0), "v over equal times");

  // Times no valid time can be made of give no time step of one second.
  // The request refuses such a text itself, so they come as the defaults.
  field("HGHT", north_ramp, DiagAt{500, "230231/0000"});
  // The grid dated 31 February has to be readable, or the status checked below could come from a
  // failed read instead of the date.
  ASSERT_EQ(eval("HGHT").iret, 0);
  int iret = 0;
  dg_ssub(iret);
  dg_pfun("HGHT", iret);
  _dgtabl.cgdttm[0] = "";
  // One operand, HGHT, at index 0, which is also the top of the stack.
  _dgstck.itop = 0;
  _dgstck.stack[0] = "HGHT";
  _dgstck.istack[0] = 0;
  _dginpt.ddttim1 = "230101/0600";
  _dginpt.ddttim2 = "230231/0000";
  _dginpt.ldlevl1 = 500;
  _dginpt.lvcord = 1;
  dv_isal(iret);
  EXPECT_EQ(iret, TI_BAD_DAY);  // the valid time's own status
}

TEST_F(Geostrophic, EachLevelOfALayerVectorThroughTheOperator) {
  field("HGHT", north_ramp, DiagAt{850});
  field("HGHT", east_ramp, DiagAt{500});
  // Taken before the globals are set by hand. The north ramp has only a u wind and the east ramp
  // only a v wind, so these are the two components that are not zero outside the band.
  const DiagResult u850 = ok("UR(GEO(HGHT@850))"), v500 = ok("VR(GEO(HGHT@500))");
  int iret = 0;
  dg_ssub(iret);
  dg_pfun("GEO@850:500", iret);
  _dgstck.itop = 0;
  _dgstck.stack[0] = "GEO";
  _dgstck.istack[0] = 0;
  _dgstck.icpntr[0] = 0;
  int u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  dg_gtvl(u1, v1, u2, v2, iret);
  ASSERT_EQ(iret, 0) << _dgerr.errst.view();
  const std::size_t n = points().size();
  // dg_gtvl returns slot numbers that count from 1, hence the - 1. Comparing u of the first level
  // and v of the second would expose swapped levels or components.
  EXPECT_EQ(std::vector<float>(_dggrid.dgg[u1 - 1].grid, _dggrid.dgg[u1 - 1].grid + n), u850.grid);
  EXPECT_EQ(std::vector<float>(_dggrid.dgg[v2 - 1].grid, _dggrid.dgg[v2 - 1].grid + n), v500.grid);
}

}  // namespace
}  // namespace broma
