/*
 * Looks up each projection by name and by class, then runs a point near 40 north, 95 west through
 * the record's own forward and inverse steps. The row found must also carry the expected class,
 * number and grid flag.
 */
#include "plot/transform/projection_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "plot/transform/projections.h"

namespace broma {
namespace {

// Every named row takes a point to its plane and back through its own steps.
TEST(ProjectionTable, EveryNamedRowRoundTrips) {
  const struct {
    const char* name;
    int mclass, mproj;
  } rows[] = {
      {"CED", kClassCylindrical, 1}, {"MER", kClassCylindrical, 2}, {"MCD", kClassCylindrical, 3},
      {"AED", kClassAzimuthal, 1},   {"STR", kClassAzimuthal, 2},   {"ORT", kClassAzimuthal, 3},
      {"LEA", kClassAzimuthal, 4},   {"GNO", kClassAzimuthal, 5},   {"LCC", kClassConic, 1},
      {"SCC", kClassConic, 2},       {"TVM", kClassTransverse, 1},  {"UTM", kClassTransverse, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Names are looked up blank-padded to four characters, so CED is asked for as "CED ".
    const ProjectionRecord* p = projection_named(std::string(r.name) + " ");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mclass, r.mclass);
    EXPECT_EQ(p->mproj, r.mproj);
    EXPECT_EQ(p->grid, r.mclass != kClassTransverse);
    ProjectionParams q;
    q.mproj = r.mproj;
    // Only SCC, the second conic, runs with msppj 2; the other rows use 1.
    q.msppj = r.mclass == kClassConic && r.mproj == 2 ? 2 : 1;
    q.reflon = -1.7f;
    q.a1 = -1.7f;
    q.concon = 0.7f;
    q.sclmcd = 1.0f;
    std::array<float, 1> lat{40.0f}, lon{-95.0f}, x{}, y{}, lat2{}, lon2{};
    int iret = 0;
    p->forward(q, 1, lat, lon, x, y, iret);
    p->inverse(q, 1, x, y, lat2, lon2, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_NEAR(lat2[0], lat[0], 0.01f);
    EXPECT_NEAR(lon2[0], lon[0], 0.01f);
  }
  EXPECT_EQ(projection_named("XYZ "), nullptr);
  EXPECT_EQ(projection_named("    "), nullptr);  // the navigated image has no name
  ASSERT_NE(projection_of_class(kClassSatellite), nullptr);
  // Both lookups report an unknown key by a null pointer, so a caller must test it before using
  // the steps.
  EXPECT_EQ(projection_of_class(5), nullptr);
}

}  // namespace
}  // namespace broma
