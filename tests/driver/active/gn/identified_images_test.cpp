// Every identifiable kind of image file, identified as the drivers find it
// and read back through the pixel reader its type chooses.
#include <netcdf.h>

#include <cmath>

#include "driver/active/gn/image_scan.h"
#include "driver/active/gn/pixel_fixture.h"
#include "support/pixel_writer.h"
#include "zavlib/im/im_fixture.h"

namespace broma::test {
namespace {

class IdentifiedImages : public ImTest {
 protected:
  void SetUp() override {
    ImTest::SetUp();
    clear_pixel_state();
    write_radar_tables(td, "tbl");
  }
  void TearDown() override {
    clear_pixel_state();
    ImTest::TearDown();
  }
  // Identifies the file and reads its pixels through the drivers' dispatch
  // into an imgData of the image's size; the reader's status.
  int read_back(const std::string& name, std::string_view proj, int imftyp) {
    EXPECT_GE(identify(name, proj), 0) << name;
    EXPECT_EQ(imgdef.imftyp, imftyp) << name;
    std::vector<unsigned char>().swap(imgData);
    int iret = 99;
    read_image_pixels(td.file(name), "XW", false, iret);
    return iret;
  }
  // Pixels of the square radar image whose colour is not that of the bin
  // at their distance (2 gates behind to 1 ahead).
  static int off_the_ring(int bins, int colours = 16, int first_colour = 0) {
    int wrong = 0;
    for (int c = 0; c < 2 * bins; ++c) {
      for (int r = 0; r < 2 * bins; ++r) {
        const double dist = std::hypot(c + 0.5 - bins, r + 0.5 - bins);
        if (dist > bins - 4) continue;
        const int v = radar_pixel(c, r) - first_colour;
        const int off = ((v - static_cast<int>(dist)) % colours + colours + colours / 2) % colours - colours / 2;
        if (off < -2 || off > 1) ++wrong;
      }
    }
    return wrong;
  }
  static std::vector<unsigned char> pattern(std::size_t n) {
    std::vector<unsigned char> p(n);
    for (std::size_t k = 0; k < n; ++k) p[k] = static_cast<unsigned char>((k * 7) % 251);
    return p;
  }

  ScopedEnv root_{"KZDESK", td.path() + "/tbl"};
};

TEST_F(IdentifiedImages, SatelliteImages) {
  AreaWriter a(10, 20);
  ps_nav(a, 500, 10, 600000, 4000, 1050000, 6371200, 1);
  a.data = pattern(200);
  a.save(td.file("img.area"));
  ASSERT_EQ(read_back("img.area", "SAT", kImArea), CR_OK);
  EXPECT_EQ(imgData, a.data);

  GiniWriter g(5, 40, 30);
  g.s24(20, 200000);
  g.s24(23, -1200000);
  g.s24(27, -950000);
  g.s24(30, 100000);
  g.s24(33, 100000);
  g.pixels = pattern(1200);
  g.save(td.file("img.gini"));
  ASSERT_EQ(read_back("img.gini", "SAT", kImGini), CR_OK);
  EXPECT_EQ(imgData, g.pixels);

  NetcdfWriter w;
  const std::string nc_path = td.file("img.nc");
  ASSERT_TRUE(w.save(nc_path));
  int nc = 0;
  ASSERT_EQ(nc_open(nc_path.c_str(), NC_WRITE, &nc), NC_NOERR);
  const auto px = pattern(static_cast<std::size_t>(w.lines * w.elements));
  nc_put_var_uchar(nc, 0, px.data());
  nc_close(nc);
  ASSERT_EQ(read_back("img.nc", "SAT", kImNetcdf), CR_OK);
  EXPECT_EQ(imgData, px);
}

TEST_F(IdentifiedImages, RadialProductsPlainFramedAndCompressed) {
  const auto message = radial_message(nids_message(19), ring_radials(230));
  struct Case {
    const char* name;
    std::vector<unsigned char> file;
    int imftyp;
  };
  const std::vector<Case> cases{
      {"plain", message, kImNids},
      {"little-endian", radial_message(nids_message(19), ring_radials(230), true), kImNids},
      {"framed", joined(wmo_envelope(4), message), kImNids},
      {"zlib", joined(wmo_envelope(2), zlib_product(message, 3, 1000)), kImZlibNids},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save_bytes(td.file(c.name), c.file);
    ASSERT_EQ(read_back(c.name, "RAD", c.imftyp), CR_OK);
    ASSERT_EQ(imgdef.imnpix, 460);
    EXPECT_EQ(off_the_ring(230), 0);
  }
}

TEST_F(IdentifiedImages, HighResolutionProducts) {
  // Reflectivity from -32 dBZ by 0.5 in precipitation mode: byte
  // 76 + 10 j is 5 + 5 j dBZ, level j + 1, the bins cycling through levels
  // 1 to 13.
  RadarMessage m = nids_message(94);
  m.h(31, -320);
  m.h(32, 5);
  std::vector<RadialBytes> radials = ring_radials(230);
  for (RadialBytes& r : radials) {
    r.bytes.resize(230);
    for (int k = 0; k < 230; ++k) r.bytes[static_cast<std::size_t>(k)] = static_cast<unsigned char>(76 + 10 * (k % 13));
  }
  const auto msg = radial_message(m, radials);
  RadarMessage whole;
  for (std::size_t k = 0; k < whole.half.size(); ++k) whole.half[k] = (msg[2 * k] << 8) | msg[2 * k + 1];
  whole.tail.assign(msg.begin() + 160, msg.end());
  for (const auto& [name, file] : std::vector<std::pair<std::string, std::vector<unsigned char>>>{
           {"hr", bzip_product(whole)}, {"hr-framed", joined(wmo_envelope(2), bzip_product(whole))}}) {
    SCOPED_TRACE(name);
    save_bytes(td.file(name), file);
    ASSERT_EQ(read_back(name, "RAD", kImBzipNids), CR_OK);
    EXPECT_EQ(off_the_ring(230, 13, 1), 0);
  }
}

TEST_F(IdentifiedImages, AMosaicInBytePairsThenASingleSiteRasterInFourBits) {
  // A 1 km regional mosaic: rows of (run, value) pairs.
  std::vector<std::vector<unsigned char>> pairs;
  for (int r = 0; r < 30; ++r) pairs.push_back({10, static_cast<unsigned char>(r % 16), 30, 3});
  save_bytes(td.file("mosaic"), mosaic_rows(mosaic_message(10001, 40, 30), pairs));
  ASSERT_EQ(read_back("mosaic", "RAD", kImNids), CR_OK);
  ASSERT_EQ(imgdef.rmxres, 1.0f);
  for (int r = 0; r < 30; ++r) {
    for (int e = 0; e < 40; ++e) {
      ASSERT_EQ(imgData[static_cast<std::size_t>(r * 40 + e)], e < 10 ? r % 16 : 3) << r << " " << e;
    }
  }
  // The same rows read in the 4-bit form of a single-site product.
  std::vector<std::vector<unsigned char>> nibbles(8, {0x3A, 0x5B});
  save_bytes(td.file("raster"), raster_message(nids_message(19, true), nibbles));
  ASSERT_EQ(read_back("raster", "RAD", kImNids), CR_OK);
  ASSERT_EQ(imgdef.imnpix, 8);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(std::vector<unsigned char>(imgData.begin() + 8 * r, imgData.begin() + 8 * r + 8),
              (std::vector<unsigned char>{10, 10, 10, 11, 11, 11, 11, 11}));
  }
}

TEST_F(IdentifiedImages, ANowradMosaic) {
  // Line 1: 4 of colour 2, then 6 of colour 9; line 3: 10 of colour 5.
  const std::vector<unsigned char> codes{0x00, 0x01, 0x32, 0x59, 0x00, 0xF0, 0x0C, 0x00, 0x03, 0xE5, 0x09};
  save_bytes(td.file("img.nowrad"), nowrad_file(3, 10, codes));
  ASSERT_EQ(read_back("img.nowrad", "RAD", kImNowrad), CR_OK);
  std::vector<unsigned char> want(30, 0);
  std::fill_n(want.begin(), 4, 2);
  std::fill_n(want.begin() + 4, 6, 9);
  std::fill_n(want.begin() + 20, 10, 5);
  EXPECT_EQ(imgData, want);
}

// Files of a few kilobytes whose headers (or records) claim images of up
// to 2^31 - 1 pixels each way: the header is refused, or the drivers'
// dispatch gives no buffer; either way imgData is never grown.
TEST_F(IdentifiedImages, HeadersClaimingHugeImagesGetNoBuffer) {
  constexpr int kMax = 2147483647;
  struct Case {
    const char* what;
    std::string name;
    int identified;  // im_simg's status, or 99: the record set directly
    int dispatched;  // read_image_pixels' status after an identification
  };
  std::vector<Case> cases;

  AreaWriter area(1, 1);
  ps_nav(area, 500, 10, 600000, 4000, 1050000, 6371200, 1);
  area.d(9) = area.d(10) = 46340;  // 2 GiB of pixels behind a 3328-byte header
  area.data.clear();
  area.cut = true;
  area.save(td.file("area.huge"));
  cases.push_back({"AREA of 46340 x 46340", "area.huge", IM_BAD_HEADER, 0});
  area.d(9) = area.d(10) = kMax;
  area.save(td.file("area.max"));
  cases.push_back({"AREA of 2^31 - 1 each way", "area.max", IM_BAD_HEADER, 0});

  GiniWriter gini(5, 1, 1);
  gini.u16(16, 65535);
  gini.u16(18, 32767);
  gini.s24(20, 200000);
  gini.s24(23, -1200000);
  gini.s24(27, -950000);
  gini.s24(30, 100000);
  gini.s24(33, 100000);
  gini.pixels.resize(100);
  gini.save(td.file("gini.huge"));
  cases.push_back({"GINI of 65535 x 32767", "gini.huge", IM_BAD_HEADER, 0});

  // A regional mosaic of 1 km pixels as wide as its map allows.
  std::vector<unsigned char> mosaic = mosaic_message(10001, 4000, 4000).bytes();
  mosaic.resize(154);
  mosaic.insert(mosaic.end(), {0x0F, 0xA0, 0x00, 0x02, 0x00, 0x02, 10, 3});  // 4000 rows, the first given
  save_bytes(td.file("mosaic.huge"), mosaic);
  cases.push_back({"mosaic of 4000 x 4000", "mosaic.huge", 0, IMG_PAST_FILE});

  save_bytes(td.file("nowrad.max"), nowrad_file(kMax, kMax, {0x00, 0x01, 0x32}));
  cases.push_back({"NOWrad of 2^31 - 1 each way", "nowrad.max", IM_BAD_PROJECTION, 0});
  save_bytes(td.file("nowrad.huge"), nowrad_file(20000, 20000, {0x00, 0x01, 0x32}));
  cases.push_back({"NOWrad of 20000 x 20000", "nowrad.huge", 1, IMG_PAST_FILE});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char>().swap(imgData);
    const int st = identify(c.name, c.name.starts_with("mosaic") || c.name.starts_with("nowrad") ? "RAD" : "SAT");
    EXPECT_EQ(st, c.identified);
    if (st < 0) continue;
    int iret = 99;
    read_image_pixels(td.file(c.name), "XW", true, iret);
    EXPECT_EQ(iret, c.dispatched);
    EXPECT_EQ(imgData.capacity(), 0u);
  }

  // Records a host or caller sets up itself, over small files.
  save_bytes(td.file("small"), std::vector<unsigned char>(3000, 0x11));
  struct Direct {
    int imftyp, imnpix, imnlin, imrdfl;
  };
  for (const Direct& r : std::vector<Direct>{{kImArea, kMax, kMax, 0},
                                             {kImGini, 46340, 46340, 0},
                                             {kImNids, 46340, 46340, 1},
                                             {kImNids, 922, 922, 1},
                                             {kImBzipNids, 3678, 3678, 1},
                                             {kImNids, 65535, 65535, 0},
                                             {kImZlibNids, 46340, 46340, 1},
                                             {kImNetcdf, 46340, 46340, 0},
                                             {kImFax, kMax - 7, kMax, 0}}) {
    SCOPED_TRACE(r.imftyp);
    imgdef = ImgDef{};
    imgdef.imftyp = r.imftyp;
    imgdef.imnpix = r.imnpix;
    imgdef.imnlin = r.imnlin;
    imgdef.imdpth = 1;
    imgdef.imrdfl = r.imrdfl;
    imgdef.imldat = 3000;
    std::vector<unsigned char>().swap(imgData);
    ScopedEnv fax_temp{"FAX_TEMP", td.path()};
    int iret = 99;
    read_image_pixels(td.file("small"), "XW", true, iret);
    EXPECT_EQ(iret, IMG_PAST_FILE);
    EXPECT_EQ(imgData.capacity(), 0u);
  }
}

}  // namespace
}  // namespace broma::test
