// PROJ "SAT" and "RAD" with real image files, through identification and
// the sub-area to the drawing of lat/lon lines on them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "plot/access/records.h"
#include "plot/map/latlon.h"
#include "plot/map/map.h"
#include "gg_fixture.h"
#include "support/image_writer.h"
#include "support/nav_blocks.h"
#include "zavlib/gg/gg.h"

namespace broma {
namespace {

class GgImage : public test::GgTest {
 protected:
  void SetUp() override {
    GgTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 10000, 8000), 0);
  }
  int maps(std::string_view proj, std::string_view file, std::string* out = nullptr) {
    int flag = 99, iret = 99;
    const std::string o = test::capture_stdout([&] { gg_maps(proj, "dset", td.file(std::string(file)), flag, iret); });
    if (out) *out = o;
    return iret;
  }
  // The number of polylines gdrgrd draws every 5 degrees.
  int latlon_lines() {
    rec.clear();
    const std::array<int, 2> freq{0, 0};
    int ier = 0;
    gdrgrd(5, 5, freq, RMISSD, RMISSD, 1, ier);
    EXPECT_EQ(ier, 0);
    return static_cast<int>(rec.lines("hline").size());
  }
  test::HRecorder rec;
};

TEST_F(GgImage, AGiniFileSetsItsMap) {
  test::GiniWriter g(3, 40, 30);
  g.s24(20, 200000);
  g.s24(23, -1200000);
  g.s24(27, -950000);
  g.s24(30, 1000000);
  g.s24(33, 1000000);
  g.s24(38, 250000);
  g.save(td.file("gini"));
  std::string out;
  // Not in the shipped type table (channel 4 of entity 12 is, 4 of 20 not):
  // a warning, and the image stays.
  g.byte(1, 12);
  g.byte(3, 30);
  g.save(td.file("gini"));
  EXPECT_EQ(maps("sat", "gini", &out), 0);
  EXPECT_NE(out.find("[IM 1]"), std::string::npos) << out;
  EXPECT_EQ(imgdef.imftyp, 2);
  EXPECT_EQ(imgdef.imbank, 1);
  EXPECT_EQ(fsig(imgdef.cmlutf), "GRAY");
  EXPECT_EQ(fsig(mxydef.prjnam), "LCC");
  EXPECT_EQ((std::array<float, 2>{mxydef.clats, mxydef.clonw}), (std::array<float, 2>{20, -120}));
  EXPECT_GT(latlon_lines(), 4);

  // Known to the table: no message.
  g.byte(3, 4);
  g.save(td.file("gini"));
  EXPECT_EQ(maps("rad", "gini", &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(imgdef.imbank, 2);
}

TEST_F(GgImage, AGvarAreaFileSetsItsSatelliteMap) {
  // 4000 by 8000 image pixels, most of them on the earth's disc north-west
  // of its centre.
  test::AreaWriter a(100, 200, 70);
  a.d(6) = 3000, a.d(7) = 8000, a.d(12) = 40, a.d(13) = 40;
  test::gvar_nav(a, -75);
  a.save(td.file("gvar"));
  std::string out;
  EXPECT_EQ(maps("sat", "gvar", &out), 0) << out;
  EXPECT_EQ(fsig(mxydef.prjnam), "SAT");
  EXPECT_EQ(mxydef.mtype, 3);
  EXPECT_GT(latlon_lines(), 4);
}

TEST_F(GgImage, ARadarAreaFileSetsItsSatelliteMap) {
  test::AreaWriter a(200, 200, 7);
  test::set_nav(a, test::radar_block(100, 100, 35.5, 97.5, 10000));  // 2000 km across
  a.save(td.file("radar"));
  std::string out;
  EXPECT_EQ(maps("rad", "radar", &out), 0) << out;
  EXPECT_EQ(fsig(mxydef.prjnam), "SAT");
  EXPECT_EQ(mxydef.mtype, 3);
  EXPECT_EQ(imgdef.imbank, 2);
  EXPECT_GT(latlon_lines(), 2);
}

TEST_F(GgImage, FilesThatAreNoImage) {
  td.write("text", std::string(64, 'x'));
  std::string out;
  EXPECT_EQ(maps("sat", "text", &out), GG_NO_IMAGE);
  EXPECT_NE(out.find("[IM -3]"), std::string::npos) << out;
  EXPECT_EQ(maps("sat", "missing", &out), GG_NO_IMAGE);
  EXPECT_NE(out.find("[IM -1]"), std::string::npos) << out;
}

}  // namespace
}  // namespace broma
