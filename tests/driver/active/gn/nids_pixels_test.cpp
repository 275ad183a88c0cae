// NIDS radials and rasters, plain and zlib-compressed, and the wedges that
// crastr paints.
#include <cmath>
#include <zlib.h>

#include "driver/active/gn/pixel_fixture.h"
#include "support/pixel_writer.h"

namespace broma::test {
namespace {

// Drives crnids, crnexz and crastr with small products built in memory and compares the painted
// pixels with the bins put in. A test builds message bytes, describes them in imgdef through
// radial_record or raster_record, saves them and calls read or read_z, which leave the picture in
// imgData. NexzPixels reuses the same records for compressed files, since their offsets refer to
// the message inside. The pixel state is shared, so loops clear it between passes and the record
// must be set before the reader runs.
class NidsPixels : public PixelTest {
 protected:
  // The record as the Level III header leaves it for message bytes b of a
  // plain file.
  void radial_record(int bins, const std::vector<unsigned char>& b, bool little = false) {
    ImgDef& d = imgdef;
    d.imftyp = 3;
    d.imnpix = d.imnlin = 2 * bins;
    d.imdpth = 1;
    d.imrdfl = 1;
    d.imdoff = 148;
    // The length counts from two bytes past imdoff: 148 + 2 + imldat is the size of the message.
    // Tests that claim a wrong length start from this value.
    d.imldat = static_cast<int>(b.size()) - 150;
    d.imbswp = swap_for(little);
    d.imtype = 19;
  }
  void raster_record(int rows, const std::vector<unsigned char>& b, bool little = false) {
    // Halving the rows undoes the doubling in radial_record, so an even number of rows gives a
    // square image of that size. The call has to come first because the lines below replace its
    // radial flag, offset and length.
    radial_record(rows / 2, b, little);
    imgdef.imrdfl = 0;
    imgdef.imdoff = 154;
    imgdef.imldat = static_cast<int>(b.size()) - 156;
  }
  int read(const std::string& path) { return read_with(crnids, path); }
};

TEST_F(NidsPixels, EveryDirectionShowsTheBinAtItsDistance) {
  // The gates trail a pixel's distance from the radar by up to a gate
  // across a row plus the truncation: the bin painted lies 2 below to 1
  // above the distance of the pixel's centre.
  for (const bool little : {false, true}) {
    SCOPED_TRACE(little ? "little-endian" : "big-endian");
    clear_pixel_state();
    const auto b = radial_message(nids_message(19), ring_radials(230), little);
    radial_record(230, b, little);
    ASSERT_EQ(read(save("ring.nids", b)), CR_OK);
    ASSERT_EQ(imgData.size(), 460u * 460u);
    int wrong = 0;
    for (int c = 0; c < 460; ++c) {
      for (int r = 0; r < 460; ++r) {
        // The radar lies on the corner between pixels 229 and 230, so distances are taken from
        // pixel centres, half a pixel further on.
        const double dist = std::hypot(c + 0.5 - 230, r + 0.5 - 230);
        // Leaves out the last few gates, where the allowed error could reach past the outermost
        // bin.
        if (dist > 226) continue;
        // Bin values repeat every 16, so the difference is folded into -8 to 7. A value of 0 at
        // distance 15 gives -15, then (-15 + 24) % 16 - 8 = 1: one gate ahead, not fifteen behind.
        const int off = ((radar_pixel(c, r) - static_cast<int>(dist)) % 16 + 24) % 16 - 8;
        if (off < -2 || off > 1) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(NidsPixels, ThinWedgesAboveAndBelowTheCentre) {
  // Angles are in tenths of a degree, so these are wedges from 0 to 1 and from 180 to 181 degrees,
  // on opposite sides of the centre.
  for (const int start : {0, 1800}) {
    SCOPED_TRACE(start);
    clear_pixel_state();
    const auto b = radial_message(nids_message(19), {{start, 10, runs_of(std::vector<unsigned char>(230, 9))}});
    radial_record(230, b);
    ASSERT_EQ(read(save("wedge.nids", b)), CR_OK);
    const int up = start == 0 ? 1 : -1;
    // Angles grow clockwise, so the wedge at 0 leans to the right of the centre line and the one
    // at 180 to the left; hence the column offsets 1 and -2.
    EXPECT_EQ(radar_pixel(230 + (up > 0 ? 1 : -2), 230 + up * 200), 9);
    EXPECT_EQ(radar_pixel(230, 230 - up * 200), 0);
    // 30 columns aside at 200 rows is about 8.5 degrees, well outside a 1-degree wedge.
    EXPECT_EQ(radar_pixel(230 + 30, 230 + up * 200), 0);
    // A 1-degree wedge at 200 pixels is about 3.5 pixels wide.
    int painted = 0;
    for (int c = 0; c < 460; ++c) painted += radar_pixel(c, 230 + up * 200) == 9;
    EXPECT_GE(painted, 3);
    EXPECT_LE(painted, 6);
  }
}

TEST_F(NidsPixels, RasterRunsPaddingAndRowsPastTheImage) {
  // The high four bits are the run and the low four the value: 0x3A is three pixels of 10. A run
  // of 0, as in 0x0A and 0x0F, is padding and paints nothing. The first row fills 3 + 2 = 5 pixels
  // and its last three stay 0.
  const std::vector<std::vector<unsigned char>> rows{{0x3A, 0x0A, 0x21}, {0x8F, 0x0F}};
  const auto b = raster_message(nids_message(19, true), rows);
  raster_record(8, b);
  imgdef.imnpix = imgdef.imnlin = 8;
  ASSERT_EQ(read(save("raster.nids", b)), CR_OK);
  const std::vector<unsigned char> want{10, 10, 10, 1, 1, 0, 0, 0, 15, 15, 15, 15, 15, 15, 15, 15};
  EXPECT_TRUE(std::equal(want.begin(), want.end(), imgData.begin()));
  EXPECT_EQ(std::count(imgData.begin() + 16, imgData.end(), 0), 48);

  // A row of nine pixels in an image of eight: -61, the row before stays.
  const auto wide = raster_message(nids_message(19, true), {{0x21}, {0x8F, 0x11}});
  raster_record(8, wide);
  imgdef.imnpix = imgdef.imnlin = 8;
  EXPECT_EQ(read(save("wide.nids", wide)), CR_RUN_PAST_IMAGE);
  EXPECT_EQ(imgData[0], 1);
  EXPECT_EQ(imgData[1], 1);

  // More rows than the image: those beyond it are not painted.
  const auto tall = raster_message(nids_message(19, true), std::vector<std::vector<unsigned char>>(12, {0x8C}));
  raster_record(8, tall);
  imgdef.imnpix = imgdef.imnlin = 8;
  EXPECT_EQ(read(save("tall.nids", tall)), CR_OK);
  // Eight of the twelve rows fit, and 8 x 8 = 64 pixels is the entire image.
  EXPECT_EQ(std::count(imgData.begin(), imgData.end(), 12), 64);
}

TEST_F(NidsPixels, RunsPastTheRadialAndProductsCutShort) {
  // Ten bins and two spare entries take 12 codes, not 13.
  const auto over = radial_message(nids_message(19), {{0, 10, {0xD5}}});
  radial_record(5, over);
  EXPECT_EQ(read(save("over.nids", over)), CR_RUN_PAST_IMAGE);

  // A product cut inside its second radial: the first stays, status 0.
  auto cut = radial_message(nids_message(19), {{0, 300, {0xA3}}, {1800, 300, {0xA5, 0xA5}}});
  cut.resize(cut.size() - 1);
  radial_record(10, cut);
  // Claims the length of the uncut product, so the reader expects one byte more than the file
  // holds.
  imgdef.imldat += 1;
  EXPECT_EQ(read(save("cut.nids", cut)), CR_OK);
  EXPECT_GT(std::count(imgData.begin(), imgData.end(), 3), 0);
  EXPECT_EQ(std::count(imgData.begin(), imgData.end(), 5), 0);
}

TEST_F(NidsPixels, DataSizesOutsideTheirBoundsAndMissingFiles) {
  const auto b = radial_message(nids_message(19), ring_radials(10));
  const std::string path = save("ring.nids", b);
  // Values just outside the permitted range at both ends; kNidsMaxData itself is accepted further
  // down.
  for (const int ldat : {0, -5, kNidsMaxData + 1}) {
    radial_record(10, b);
    imgdef.imldat = ldat;
    EXPECT_EQ(read(path), CR_NO_FILE) << ldat;
  }
  // A refused length must not have caused any raw buffer to be allocated.
  EXPECT_TRUE(rawData.empty());
  // A data length the file cannot give grows the raw buffer no further
  // than the file.
  radial_record(10, b);
  imgdef.imldat = kNidsMaxData;
  EXPECT_EQ(read(path), CR_OK);
  EXPECT_LE(last_rawsize, b.size());
  radial_record(10, b);
  EXPECT_EQ(read(td.file("absent")), CR_NO_FILE);
  // The offset now lies past the end of the file, so there is nothing to read even though the file
  // opens.
  imgdef.imdoff = static_cast<int>(b.size()) + 1;
  EXPECT_EQ(read(path), CR_NO_FILE);
}

TEST_F(NidsPixels, StrangeWidthsEndInsideTheImage) {
  // imgData is exactly the image: a write past it is caught.
  for (const int width : {0, 900, 4000, 65535}) {
    for (const int start : {0, 450, 899, 1350, 2700, 3599}) {
      SCOPED_TRACE(testing::Message() << "start " << start << " width " << width);
      clear_pixel_state();
      const auto b = radial_message(nids_message(19), {{start, width, runs_of(std::vector<unsigned char>(40, 4))}});
      radial_record(40, b);
      EXPECT_EQ(read(save("odd.nids", b)), CR_OK);
    }
  }
  imgdef.imnpix = 80;
  allocate_image();
  const std::vector<unsigned char> radial(42, 7);
  int iret = 99;
  // Angles that are not finite cannot come from a file's halfwords, so crastr is called directly.
  // iret is overwritten by each call, and the first two have only to return without writing
  // outside the image.
  crastr(radial, 40, 80, NAN, 1, iret);
  crastr(radial, 40, 80, 10, INFINITY, iret);
  crastr(radial, 1000, 80, 10, 1, iret);  // more bins than the radial holds
  EXPECT_EQ(iret, CR_OK);
}

// ---- zlib-framed products ----

std::vector<unsigned char> deflated(const std::vector<unsigned char>& plain) {
  // compress needs room for the worst case and then sets len to the bytes it really wrote, which
  // is why the vector is shrunk afterwards.
  uLongf len = compressBound(static_cast<uLong>(plain.size()));
  std::vector<unsigned char> z(len);
  compress(z.data(), &len, plain.data(), static_cast<uLong>(plain.size()));
  z.resize(len);
  return z;
}

// The inflated form: a control block of 3 halfwords, two lines, the message.
std::vector<unsigned char> framed_plain(const std::vector<unsigned char>& message) {
  // The first halfword gives the block's own length, 3 halfwords or 6 bytes. With the 26 bytes of
  // the two lines the message starts at byte 32, and crnexz has to find that start itself because
  // imdoff counts from the message.
  std::vector<unsigned char> p{0, 3, 0, 0, 0, 0};
  const std::string lines = "SDUS54 KOUN 171200\nN0RTLX\n";
  p.insert(p.end(), lines.begin(), lines.end());
  p.insert(p.end(), message.begin(), message.end());
  return p;
}

class NexzPixels : public NidsPixels {
 protected:
  std::string product(const std::vector<unsigned char>& zdata) {
    const std::string env = wmo_envelope(2);
    // Tells the reader how many plain bytes precede the compressed data. Call product after
    // radial_record or raster_record, which would set imftyp back to 3.
    imgdef.imprsz = static_cast<int>(env.size());
    imgdef.imftyp = 6;
    return save("nexz.prod", joined(env, zdata));
  }
  int read_z(const std::string& path) { return read_with(crnexz, path); }
};

TEST_F(NexzPixels, StreamsAndAnUncompressedTailPaintAsThePlainProduct) {
  const auto message = radial_message(nids_message(19), ring_radials(60));
  radial_record(60, message);
  ASSERT_EQ(read(save("plain.nids", message)), CR_OK);
  // Copied because clear_pixel_state in the loop and every later read replace imgData.
  const std::vector<unsigned char> plain_image = imgData;

  const auto inflated = framed_plain(message);
  struct Case {
    const char* what;
    std::vector<unsigned char> zdata;
  };
  // The cuts at 700 and 500 bytes ignore the message's structure, so the reader must join the
  // pieces before it decodes anything.
  std::vector<unsigned char> split = deflated({inflated.begin(), inflated.begin() + 700});
  const auto rest = deflated({inflated.begin() + 700, inflated.end()});
  split.insert(split.end(), rest.begin(), rest.end());
  std::vector<unsigned char> tail = deflated({inflated.begin(), inflated.begin() + 500});
  tail.insert(tail.end(), inflated.begin() + 500, inflated.end());
  for (const Case& c : std::vector<Case>{{"one stream", deflated(inflated)}, {"two streams", split}, {"tail", tail}}) {
    SCOPED_TRACE(c.what);
    clear_pixel_state();
    radial_record(60, message);
    imgdef.imdoff = 148;
    EXPECT_EQ(read_z(product(c.zdata)), CR_OK);
    EXPECT_EQ(imgData, plain_image);
  }
}

TEST_F(NexzPixels, AStreamLargerThanTheBufferIsRetriedOnce5000BytesLarger) {
  const auto message = radial_message(nids_message(19), ring_radials(20));
  // The record still describes the message without its padding. 4000 extra bytes fit once the
  // buffer has grown by 5000, 6000 do not, and no second retry follows.
  for (const auto& [extra, status] : std::vector<std::pair<std::size_t, int>>{{4000, CR_OK}, {6000, CR_STREAM_TOO_LONG}}) {
    SCOPED_TRACE(extra);
    clear_pixel_state();
    auto inflated = framed_plain(message);
    inflated.resize(inflated.size() + extra, 0);
    radial_record(20, message);
    const std::string path = product(deflated(inflated));
    int iret = 99;
    const std::string said = capture_stdout([&] { iret = read_z(path); });
    EXPECT_EQ(iret, status);
    // zlib's -5 is Z_BUF_ERROR, output space exhausted; it is to be printed only when the retry
    // fails as well.
    EXPECT_EQ(said.find("large inflate error: -5") != std::string::npos, status != CR_OK) << said;
    if (status == CR_OK) {
      EXPECT_GT(std::count(imgData.begin(), imgData.end(), 15), 0);
    }
  }
}

TEST_F(NexzPixels, ALaterStreamCutOrCorruptIsNoMemoryFault) {
  const auto message = radial_message(nids_message(19), ring_radials(60));
  const auto inflated = framed_plain(message);
  const auto first = deflated({inflated.begin(), inflated.begin() + 700});
  const auto second = deflated({inflated.begin() + 700, inflated.end()});
  std::vector<unsigned char> cut = first;
  cut.insert(cut.end(), second.begin(), second.begin() + static_cast<std::ptrdiff_t>(second.size() / 2));
  std::vector<unsigned char> corrupt = first;
  corrupt.insert(corrupt.end(), second.begin(), second.end());
  // Starts 10 bytes into the second stream, behind its 2-byte zlib header, so the stream is
  // recognised and fails while its data is inflated.
  for (std::size_t k = first.size() + 10; k < first.size() + 30; ++k) corrupt[k] ^= 0xA5;
  for (const auto& [what, zdata] : std::vector<std::pair<const char*, std::vector<unsigned char>>>{
           {"cut", cut}, {"corrupt", corrupt}}) {
    SCOPED_TRACE(what);
    clear_pixel_state();
    radial_record(60, message);
    const std::string path = product(zdata);
    int iret = 99;
    const std::string said = capture_stdout([&] { iret = read_z(path); });
    EXPECT_EQ(iret, CR_NO_FILE);
    EXPECT_NE(said.find("inflate error: "), std::string::npos) << said;
    // The text searched for above is also part of the too-long message, so this check is what
    // tells the two errors apart.
    EXPECT_EQ(said.find("large inflate"), std::string::npos) << said;
  }
}

TEST_F(NexzPixels, ARadialCutByTheEndIsABadRadial) {
  const auto message = radial_message(nids_message(19), {{0, 300, {0xA3, 0xA3}}, {1800, 300, {0xA5, 0xA5}}});
  auto inflated = framed_plain(message);
  // The byte is removed before compression: the stream inflates without error and the shortage
  // appears only when the second radial is decoded.
  inflated.resize(inflated.size() - 1);
  radial_record(10, message);
  const std::string path = product(deflated(inflated));
  int iret = 99;
  const std::string said = capture_stdout([&] { iret = read_z(path); });
  EXPECT_EQ(iret, CR_OK);
  EXPECT_NE(said.find("NEXZ"), std::string::npos) << said;
  EXPECT_NE(said.find("bad radial [1 2]"), std::string::npos) << said;
  // The value 3 belongs to the first radial and 5 to the cut one, so the bad radial is dropped
  // whole while the one before it stays.
  EXPECT_GT(std::count(imgData.begin(), imgData.end(), 3), 0);
  EXPECT_EQ(std::count(imgData.begin(), imgData.end(), 5), 0);
}

TEST_F(NexzPixels, RasterRowsAndTheFailures) {
  const auto message = raster_message(nids_message(19, true), {{0x3A, 0x21}, {0x41}});
  raster_record(8, message);
  imgdef.imnpix = imgdef.imnlin = 8;
  const std::string path = product(deflated(framed_plain(message)));
  ASSERT_EQ(read_z(path), CR_OK);
  // Ten pixels cover the first row of eight, with its unpainted end, and the start of the second,
  // where 0x41 is four pixels of 1.
  EXPECT_EQ(std::vector<unsigned char>(imgData.begin(), imgData.begin() + 10),
            (std::vector<unsigned char>{10, 10, 10, 1, 1, 0, 0, 0, 1, 1}));

  // Puts the start of the compressed data beyond the end of the file.
  imgdef.imprsz = 100000;
  EXPECT_EQ(read_z(path), CR_NO_FILE);
  imgdef.imprsz = 20;
  imgdef.imdoff = kNidsMaxData + 2;
  EXPECT_EQ(read_z(path), CR_NO_FILE);
  // Back to a usable offset, so that the missing file is the reason for the next failure.
  imgdef.imdoff = 154;
  EXPECT_EQ(read_z(td.file("absent")), CR_NO_FILE);
}

}  // namespace
}  // namespace broma::test
