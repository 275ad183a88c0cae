#pragma once
// Image-file tests: the plotting world put back and a device no driver
// answers to in map mode, the image record cleared, the type table, the
// readers' hooks, files and messages forgotten, and a private directory
// for the fixtures (also the working directory).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "plot/access/startup.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/satellite/satellite.h"
#include "support/image_writer.h"
#include "support/radar_writer.h"
#include "support/plot_world.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/tb/tb.h"

namespace broma::test {

// The image record and every image, file and message state back to the start.
inline void clear_image_state() {
  reset_er_state();
  reset_fl_state();
  reset_im_state();
  reset_nvx_state();
  reset_tb_state();
  imgdef = ImgDef{};
  areafl = AreaFl{};
}

// Longitudes into -180..180, for the corners the tests work out.
inline double wrap_lon(double lon) {
  while (lon > 180) lon -= 360;
  while (lon < -180) lon += 360;
  return lon;
}
inline constexpr double kTestD2r = 0.017453292519943295;
inline constexpr double kTestR2d = 57.29577951308232;

// A north polar stereographic GINI image of nx x ny from (lat1, lon1),
// oriented at orient, with pixel lengths dx and dy in 0.1 m (fields as
// stored: degrees x 10000).
inline GiniWriter polar_gini(int lat1, int lon1, int orient, int dx, int dy, int nx = 16,
                             int ny = 12) {
  GiniWriter g(5, nx, ny);
  g.s24(20, lat1);
  g.s24(23, lon1);
  g.s24(27, orient);
  g.s24(30, dx);
  g.s24(33, dy);
  return g;
}

// The radar product and channel tables of the reader tests, under a table
// root.
inline void write_radar_tables(const TempDir& td, const std::string& root) {
  td.write(root + "/rad/nidprd.tbl",
           "LOCAL      BREF1    19   16   DBZ      1.0   BASE_REFLECTIVITY\n"
           "LOCAL      XREF     50   16   DBZ      0.5   CROSS_SECT_REFL\n"
           "LOCAL      DBREF    94   16   DBZ      1.0   DIGITAL_REFLECTIVITY\n"
           "LOCAL      DVEL     99   16   KTS      0.25  DIGITAL_VELOCITY\n"
           "LOCAL      DVIL     134  16   KGM2     1.0   DIGITAL_VIL\n"
           "LOCAL      EETOPS   135  16   KFT      1.0   ENHANCED_ECHO_TOPS\n"
           "LOCAL      LEVELS20 78   20   IN       2.0   TWENTY_LEVELS\n"
           "NATIONAL   NREF     30   20   DBZ      2.0   NATIONAL_MOSAIC\n"
           "REGIONAL   RREF     30   16   DBZ      1.0   REGIONAL_MOSAIC\n"
           "ALASKA     AKREF    30   16   DBZ      2.0   ALASKA_MOSAIC\n"
           "HAWAII     HIREF    30   16   DBZ      2.0   HAWAII_MOSAIC\n");
  td.write(root + "/sat/channel.tbl",
           "! name in 1-60, type in 62-64\n" + std::string("Imager 11 micron IR").append(41, ' ') + "   8\n" +
               std::string("Imager Visible").append(46, ' ') + "   1\n");
}

class ImTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    clear();
    ASSERT_EQ(start_plot_device("IMTEST", DeviceTable::xw, 0, 599, 799, 0), 0);
    int ier = 0;
    gsmode(1, ier);
  }
  void TearDown() override {
    clear();
    PlotTest::TearDown();
  }
  static void clear() { clear_image_state(); }
  // im_simg on a fixture of the directory; its status.
  int identify(const std::string& name, std::string_view proj = "SAT") {
    int iret = 99;
    im_simg(proj, td.file(name), iret);
    return iret;
  }

  TempDir td;
  ScopedCwd cwd{td.path()};
};

}  // namespace broma::test
