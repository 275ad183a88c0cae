/*
 * Supplies map projection cases for tests: a name, a forward step, an inverse step and a list of
 * points for each. Small factories bind the projection's parameters into a Step, so that
 * azimuthal, conic, cylindrical and transverse routines with different argument lists can be
 * called alike. projection_cases pairs the steps with points chosen near the poles, seams and
 * horizons, and run1 sends a single point through one step. Points are latitude and longitude in
 * degrees, while the angles bound into the steps are in radians.
 */
#include "proj_fixture.h"

#include <cmath>

#include "plot/transform/projections.h"

namespace broma::test {
namespace {

constexpr float kDeg = 0.017453292f;

Step azm_fwd(int proj, int aspect, float polon) {
  // The parameters are captured by value because the returned step outlives this call. The outputs
  // c and d are also taken by value, so they have to be views: run1 reads the results from its own
  // vectors afterwards.
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gazmml_(proj, aspect, np, a, b, 0.0f, polon, 0.0f, 0.0f, c, d, ir);
  };
}
Step azm_inv(int proj, int aspect, float polon) {
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gazmlm_(proj, aspect, np, a, b, 0.0f, polon, 0.0f, 0.0f, c, d, ir);
  };
}
Step con_fwd(int proj, float ref, float n) {
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    // The code goes in twice, for the projection and for the hemisphere: 1 belongs to the northern
    // cone and 2 to the southern one.
    gconml_(proj, proj, np, a, b, 0.0f, ref, 0.0f, n, c, d, ir);
  };
}
Step con_inv(int proj, float ref, float n) {
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gconlm_(proj, proj, np, a, b, 0.0f, ref, 0.0f, n, c, d, ir);
  };
}
Step cyl_fwd(int proj, float polon, float scl, bool swap) {
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gcylml_(proj, 1, np, a, b, 0.0f, polon, 0.0f, scl, swap, c, d, ir);
  };
}
Step cyl_inv(int proj, float polon, float scl, bool swap) {
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gcyllm_(proj, 1, np, a, b, 0.0f, polon, 0.0f, scl, swap, c, d, ir);
  };
}
Step tvm_fwd(int proj, float cm) {
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) { gmerml_(proj, np, a, b, cm, c, d, ir); };
}
Step tvm_inv(int proj, float cm) {
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) { gmerlm_(proj, np, a, b, cm, c, d, ir); };
}

}  // namespace

std::vector<ProjCase> projection_cases() {
  const float c = -100.0f * kDeg;  // central longitude
  // The azimuthal routines take their reference angle a quarter turn further on: -100 + 90 = -10
  // degrees, or about -0.1745 radians.
  const float az = 1.5707964f + c;
  // Points in the hemisphere around the north pole, and their mirror.
  const std::vector<std::pair<float, float>> north = {
      {89.5f, 10.0f}, {60.0f, -100.0f}, {45.0f, 79.5f}, {20.0f, 80.5f}, {5.0f, -170.0f}};
  std::vector<std::pair<float, float>> south;
  for (auto [la, lo] : north) south.push_back({-la, lo});
  std::vector<std::pair<float, float>> whole = north;
  // These two points lie beyond the equator, which suits the projections that can show more than
  // one hemisphere.
  whole.insert(whole.end(), {{-30.0f, 170.0f}, {-75.0f, -45.0f}});
  std::vector<std::pair<float, float>> whole_s;
  for (auto [la, lo] : whole) whole_s.push_back({-la, lo});
  // ORT: up to the horizon (the equator of a polar map) and on it.
  std::vector<std::pair<float, float>> ort = north;
  ort.insert(ort.end(), {{2.0f, 30.0f}, {0.0f, -10.0f}});
  std::vector<std::pair<float, float>> ort_s;
  for (auto [la, lo] : ort) ort_s.push_back({-la, lo});

  // The cone constant is the sine of 45 degrees, that of a cone touching the earth at latitude 45.
  const float lcc_n = 0.7071068f;
  const float lcc_ref = -95.0f * kDeg;
  // The conic seam lies opposite the reference longitude (85 E).
  const std::vector<std::pair<float, float>> conic_n = {
      {89.5f, 0.0f}, {50.0f, -95.0f}, {30.0f, 84.5f}, {30.0f, 85.5f}, {-60.0f, -10.0f}};
  std::vector<std::pair<float, float>> conic_s;
  for (auto [la, lo] : conic_n) conic_s.push_back({-la, lo});

  // The cylindrical seam lies opposite polon (80 E).
  const std::vector<std::pair<float, float>> cyl = {
      {90.0f, 0.0f}, {89.9f, 79.9f}, {-89.9f, 80.1f}, {45.0f, -100.0f}, {-10.0f, 170.0f}};
  // Mercator runs to infinity at the poles, so its points stop at 89 degrees, whereas the list
  // above includes 90 itself.
  const std::vector<std::pair<float, float>> mer = {
      {89.0f, 79.9f}, {-89.0f, 80.1f}, {45.0f, -100.0f}, {0.0f, 0.0f}, {-60.0f, 30.0f}};
  const float cm = -75.0f * kDeg;
  const std::vector<std::pair<float, float>> tvm = {
      {89.0f, 0.0f}, {-89.0f, -75.0f}, {45.0f, -60.0f}, {0.0f, -100.0f}, {-30.0f, -50.0f}};

  std::vector<ProjCase> v;
  // The codes start at 1, so the empty first entry keeps the index equal to the code.
  const char* azn[] = {"", "AED", "STR", "ORT", "LEA", "GNO"};
  for (int p = 1; p <= 5; ++p) {
    // ORT ends at the horizon and GNO cannot reach it, since there its rays run parallel to the
    // map plane. GNO therefore gets points strictly inside the hemisphere, ORT also gets one on
    // the equator, and the other three use the wider list.
    const auto& pn = p == 3 ? ort : (p == 5 ? north : whole);
    const auto& ps = p == 3 ? ort_s : (p == 5 ? south : whole_s);
    v.push_back({std::string(azn[p]) + " north", azm_fwd(p, 1, az), azm_inv(p, 1, az), pn});
    v.push_back({std::string(azn[p]) + " south", azm_fwd(p, 2, az), azm_inv(p, 2, az), ps});
  }
  v.push_back({"LCC", con_fwd(1, lcc_ref, lcc_n), con_inv(1, lcc_ref, lcc_n), conic_n});
  v.push_back({"SCC", con_fwd(2, lcc_ref, lcc_n), con_inv(2, lcc_ref, lcc_n), conic_s});
  v.push_back({"CED", cyl_fwd(1, c, 0.0f, false), cyl_inv(1, c, 0.0f, false), cyl});
  // The same projection with the two map axes swapped, over the same points.
  v.push_back({"CED exchanged", cyl_fwd(1, c, 0.0f, true), cyl_inv(1, c, 0.0f, true), cyl});
  v.push_back({"MER", cyl_fwd(2, c, 0.0f, false), cyl_inv(2, c, 0.0f, false), mer});
  // This is the one cylindrical case with a scale other than 0.
  v.push_back({"MCD", cyl_fwd(3, c, 0.5f, false), cyl_inv(3, c, 0.5f, false), cyl});
  v.push_back({"TVM", tvm_fwd(1, cm), tvm_inv(1, cm), tvm});
  v.push_back({"UTM", tvm_fwd(2, cm), tvm_inv(2, cm), tvm});
  return v;
}

std::pair<float, float> run1(const Step& s, float x, float y, int* iret) {
  std::vector<float> a{x}, b{y}, c{0.0f}, d{0.0f};
  // 99 is put in beforehand so that a step which does not write its status cannot pass for one
  // that returned 0. Callers that do not need the status may pass a null pointer.
  int ir = 99;
  s(1, a, b, c, d, ir);
  if (iret != nullptr) *iret = ir;
  return {c[0], d[0]};
}

}  // namespace broma::test
