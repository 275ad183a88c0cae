// High-resolution radar products: the 256-to-16 mappings of the four
// products in both modes, the 16-bit floats, and whole products.
#include "driver/active/gn/pixel_fixture.h"
#include "support/pixel_writer.h"
#include "zavlib/im/image_headers.h"

namespace broma::test {
namespace {

// Follows radar bins from a single byte up to a whole packed file. The mapping cases put their
// scaling straight into the shared globals and pass one byte at a time to crnexbz256to16. The
// product cases fill imgdef through record, save a file and let read run crnexbz, then count the
// levels left in imgData. Because imgdef, the scaling and imgData are shared, each product needs
// its record set before it is read, and a changed field lasts until record is called again.
class HighResPixels : public PixelTest {};

struct MapCase {
  int product, mode;
  unsigned char n;
  int level;  // -1: no level
  const char* what;
  // Counted in tenths, so -320 is -32.0 and -640 is -64.0; the two cases with -640 reach values
  // that the default minimum cannot give.
  int minimum = -320;  // halfword 31 of reflectivity and velocity
};

// Scaling of the cases: reflectivity and velocity from the minimum by 0.5;
// liquid D = N / 2 below 100, exp(N - 150) above; echo tops of mask
// 0x7F, scale 1, offset 2, topped 0x80.
void scaling_for(const MapCase& c) {
  reset_pixel_state();
  imgdef.imtype = c.product;
  imgdef.immode = c.mode;
  _imhwd31 = c.minimum;
  // The step is in tenths too: with the default minimum, N = 86 is -32 + (86 - 2) * 0.5 = 10 dBZ,
  // because N = 2 stands at the minimum itself.
  _imhwd32 = 5;
  // Halfword 33 is where liquid changes from the linear to the logarithmic part: N = 98 gives 98 /
  // 2 = 49, while N = 150 gives exp(150 - 150) = 1.
  _imdhwd31 = 2, _imdhwd32 = 0, _imhwd33 = 100, _imdhwd34 = 1, _imdhwd35 = 150;
  _imdatamask = 0x7F, _imdatascale = 1, _imdataoffset = 2, _imtoppedmask = 0x80;
}

TEST_F(HighResPixels, TheMappingsOfEveryProductAndMode) {
  // The liquid and echo top labels are D - 2 in mode 2 and D - 30 in mode 1. Liquid N = 20 has D =
  // 10, labelled 8; N = 98 has D = 49, labelled 19. Echo tops N = 12 has D = 12 - 2 = 10, labelled
  // 8 or, in clear air, -20.
  const std::vector<MapCase> cases{
      {94, 2, 2, 0, "-32 dBZ"},
      {94, 2, 66, 1, "0 dBZ"},
      {94, 2, 86, 2, "10 dBZ"},
      {94, 2, 216, 15, "75 dBZ"},
      {94, 1, 130, 15, "32 dBZ in clear air"},
      {94, 1, 10, 1, "-28 opens level 1 in clear air"},
      {94, 1, 9, 0, "-28.5 in clear air"},
      {99, 2, 0, 0, "no data"},
      {99, 2, 1, 15, "range folded"},
      {99, 1, 1, 15, "range folded in clear air"},
      {99, 2, 66, 7, "0 closes level 7"},
      {99, 2, 67, 8, "0.5 opens level 8"},
      {99, 2, 2, 1, "below -63.5", -640},
      {99, 2, 3, 2, "-63.5 falls to the overlapping level 2", -640},
      {99, 1, 10, 0, "-28 in clear air"},
      {99, 1, 18, 1, "-24 closes level 1"},
      {99, 1, 19, 2, "-23.5 in level 2"},
      {99, 1, 130, -1, "32 in clear air is in no level"},
      {134, 2, 4, 0, "0 kg/m2"},
      {134, 2, 6, 1, "1 kg/m2"},
      {134, 2, 19, -1, "7.5 between levels 2 and 3"},
      {134, 2, 20, 3, "8 kg/m2"},
      {134, 2, 150, 0, "exp(0) - 2 from the logarithmic part"},
      {134, 1, 4, 0, "-28 in clear air"},
      {134, 1, 6, 1, "-27 in clear air"},
      {134, 1, 98, 13, "19 in clear air"},
      {134, 1, 96, 12, "18 in the overlap of levels 12 and 13"},
      {135, 2, 0x80 + 74, 0, "topped: D 1"},
      {135, 2, 74, 15, "70 thousand feet"},
      {135, 2, 12, 2, "8 thousand feet"},
      {135, 1, 12, 3, "-20 in clear air"},
      {19, 2, 66, -1, "not a high-resolution product"},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.product << " mode " << c.mode << " N " << int{c.n} << ": " << c.what);
    scaling_for(c);
    // 99 is no level, so it shows whether the mapping wrote to v; a value without a level must
    // leave v as it was and report that through iret alone.
    unsigned char v = 99;
    int iret = 0;
    crnexbz256to16(c.n, v, iret);
    if (c.level < 0) {
      EXPECT_EQ(iret, CR_NO_LEVEL);
      EXPECT_EQ(v, 99);
    } else {
      EXPECT_EQ(iret, CR_OK);
      EXPECT_EQ(v, c.level);
    }
  }
}

// The format is not the IEEE half: the exponent bias is 16, not 15. 0x3C00 has exponent 15 and
// fraction 0, so it is 2^(15 - 16) = 0.5. With exponent 0 there is no implied one and the value is
// 2 * fraction / 1024, so 0x0200 gives 2 * 512 / 1024 = 1.
TEST_F(HighResPixels, SixteenBitFloats) {
  EXPECT_FLOAT_EQ(crnexbz_dc(0x3C00), 0.5f);
  EXPECT_FLOAT_EQ(crnexbz_dc(0x0200), 1.0f);
  EXPECT_FLOAT_EQ(crnexbz_dc(0x8200), -1.0f);
  EXPECT_FLOAT_EQ(crnexbz_dc(0x4200), 1.5f);
}

// A reflectivity product in precipitation mode: one 10-degree radial whose
// bins are N = 86 (level 2) up to bin 1839 and 216 (level 15) beyond.
RadarMessage reflectivity() {
  RadarMessage m = nids_message(94);
  // Minimum and step in tenths of a dBZ, the same scaling that scaling_for uses, so the levels of
  // the mapping table hold for these products as well.
  m.h(31, -320);
  m.h(32, 5);
  return m;
}

// The message bytes as a message object for bzip_product: the header's
// halfwords and the rest as its tail.
RadarMessage as_message(const std::vector<unsigned char>& msg) {
  RadarMessage whole;
  // Joins the bytes high byte first, so msg has to be a big-endian message and at least as long as
  // the halfword array.
  for (std::size_t k = 0; k < whole.half.size(); ++k) whole.half[k] = (msg[2 * k] << 8) | msg[2 * k + 1];
  whole.tail.assign(msg.begin() + 2 * static_cast<std::ptrdiff_t>(whole.half.size()), msg.end());
  return whole;
}

class HighResProduct : public HighResPixels {
 protected:
  void record(int bins) {
    ImgDef& d = imgdef;
    d.imftyp = 12;
    d.imtype = 94;
    d.immode = 2;
    // The radar sits in the middle of a square image with one pixel to a bin, hence twice the bins
    // each way: 230 bins make 460 x 460 pixels.
    d.imnpix = d.imnlin = 2 * bins;
    d.imdpth = 1;
  }
  int read(const std::string& path) { return read_with(crnexbz, path); }
  long count(int v) const { return std::count(imgData.begin(), imgData.end(), v); }
};

TEST_F(HighResProduct, PlainFramedAndUncompressedProductsPaintAlike) {
  std::vector<unsigned char> bins(230, 86);
  bins[100] = 200;  // 67 dBZ, level 13
  const auto msg = radial_message(reflectivity(), {{0, 100, bins}});
  const RadarMessage whole = as_message(msg);
  const auto packed = bzip_product(whole, true);
  struct Case {
    const char* what;
    std::vector<unsigned char> file;
  };
  const std::vector<Case> cases{{"bzip2", packed},
                                {"stored", bzip_product(whole, false)},
                                {"heading", joined(wmo_envelope(2), packed)},
                                {"start of heading", joined(wmo_envelope(4), packed)}};
  std::vector<unsigned char> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record(230);
    ASSERT_EQ(read(save("hr.prod", c.file)), CR_OK);
    EXPECT_GT(count(2), 500);
    EXPECT_GT(count(13), 0);
    // Level 0 is the untouched background, so the sum proves that no level besides those of the
    // two bin values was painted.
    EXPECT_EQ(count(2) + count(13) + count(0), static_cast<long>(imgData.size()));
    // The bzip2 case supplies the reference image, and the other three forms have to match it
    // pixel for pixel.
    if (first.empty()) first = imgData;
    EXPECT_EQ(imgData, first);
  }
}

TEST_F(HighResProduct, AFileRewrittenAfterItsHeaderIsPaintedAsItIsNow) {
  // The header reader inflates the first file's symbology; the pixel
  // reader then finds other bytes under the same name.
  const auto product = [](unsigned char bin) {
    return bzip_product(as_message(radial_message(reflectivity(), {{0, 100, std::vector<unsigned char>(230, bin)}})));
  };
  const std::string path = save("hr.prod", product(86));
  int itype = 0, ioff = 0, iret = 99;
  im_nexbz(path, itype, ioff, iret);  // without the tables it ends after its sizes
  ASSERT_EQ(imgdef.imnpix, 460);
  // The path stays the same on purpose. Data kept from the first inflation would show as level 2
  // (N = 86), the new file as level 15 (N = 216, 75 dBZ).
  save("hr.prod", product(216));
  record(230);
  ASSERT_EQ(read(path), CR_OK);
  EXPECT_EQ(count(2), 0);
  EXPECT_GT(count(15), 500);
}

TEST_F(HighResProduct, BinsBeyond1840AreDropped) {
  std::vector<unsigned char> bins(1900, 86);
  // The bins past the limit get a level of their own, so a single painted one would show up in the
  // count of level 15.
  std::fill(bins.begin() + 1840, bins.end(), 216);
  RadarMessage m = reflectivity();
  m.h(71, 1838);
  const auto msg = radial_message(m, {{0, 20, bins}});
  record(1838);
  ASSERT_EQ(read(save("long.prod", bzip_product(as_message(msg)))), CR_OK);
  EXPECT_GT(count(2), 0);
  EXPECT_EQ(count(15), 0);
}

TEST_F(HighResProduct, Failures) {
  const auto message_of = [](const RadarMessage& m) {
    return as_message(radial_message(m, {{0, 100, std::vector<unsigned char>(230, 86)}}));
  };
  RadarMessage packet = reflectivity();
  // Another packet code in halfword 69 makes the reader refuse a product that is otherwise well
  // formed.
  packet.h(69, 17);
  record(230);
  EXPECT_EQ(read(save("packet.prod", bzip_product(message_of(packet)))), CR_NO_FILE);

  RadarMessage tops = nids_message(135);
  tops.h(31, 0x7F);
  tops.h(32, 0);  // data scale 0
  record(230);
  imgdef.imtype = 135;
  EXPECT_EQ(read(save("tops.prod", bzip_product(message_of(tops)))), CR_NO_FILE);
  // The zero scale is refused before painting starts, so the image is still blank.
  EXPECT_EQ(count(0), static_cast<long>(imgData.size()));

  auto broken = bzip_product(message_of(reflectivity()));
  // Shortens the packed data, not the message, so the failure arises while inflating.
  broken.resize(broken.size() - 20);
  record(230);
  EXPECT_EQ(read(save("broken.prod", broken)), CR_NO_FILE);
  EXPECT_EQ(read(td.file("absent")), CR_NO_FILE);
  EXPECT_EQ(read(save("short.prod", std::vector<unsigned char>(100, 0))), CR_NO_FILE);
}

}  // namespace
}  // namespace broma::test
