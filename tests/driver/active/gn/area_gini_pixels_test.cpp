// AREA and GINI pixels: line prefixes, bands, byte order, short files and
// the raw buffer's reuse.
#include "driver/active/gn/pixel_fixture.h"

namespace broma::test {
namespace {

constexpr int kOffset = 64;

// Wraps crarea for one-file tests. area() sets a plain layout in the global imgdef, a test then
// changes the fields it is about, and file() and read() write the image and decode it into
// imgData. The order matters because area() overwrites the offset, depth, band count and data
// length, but leaves the prefix fields alone.
class AreaPixels : public PixelTest {
 protected:
  // A 1-byte image of lines x elements at kOffset, no prefix, one band.
  void area(int lines, int elements) {
    ImgDef& d = imgdef;
    d.imftyp = 1;
    d.imdoff = kOffset;
    d.imnlin = lines;
    d.imnpix = elements;
    d.imdpth = 1;
    d.imnchl = 1;
    d.imldat = lines * elements;
  }
  // Writes the block behind kOffset bytes of header.
  std::string file(const std::vector<unsigned char>& block) {
    // The 0xEE filler differs from the pixel values used here, so header bytes taken for pixels
    // would show up in imgData.
    std::vector<unsigned char> b(kOffset, 0xEE);
    b.insert(b.end(), block.begin(), block.end());
    return save("img.area", b);
  }
  int read(const std::string& path) { return read_with(crarea, path); }
};

// Both byte orders must give the same four output bytes, so a swap that is missed or done twice
// fails one of the passes.
TEST_F(AreaPixels, TwoBytePixelsComeOutHighByteFirstFromEitherOrder) {
  // Pixels 0x0102, 0x0304 as the writing machine stores them; imbswp says
  // whether that machine's order is ours.
  for (const bool written_little : {true, false}) {
    SCOPED_TRACE(written_little ? "little-endian file" : "big-endian file");
    area(1, 2);
    imgdef.imdpth = 2;
    imgdef.imldat = 4;
    imgdef.imbswp = swap_for(written_little);
    const std::vector<unsigned char> block =
        written_little ? std::vector<unsigned char>{0x02, 0x01, 0x04, 0x03} : std::vector<unsigned char>{1, 2, 3, 4};
    ASSERT_EQ(read(file(block)), CR_OK);
    EXPECT_EQ(imgData, (std::vector<unsigned char>{1, 2, 3, 4}));
  }
}

TEST_F(AreaPixels, PrefixesAndBands) {
  struct Case {
    const char* what;
    int vald, dcsz, lvsz, nchl;
    std::vector<unsigned char> line;  // prefix then pixel bytes
    std::vector<unsigned char> shown;
  };
  // The level map is the last part of the prefix. With map 7, 8, 9, band 8 is at position 1, so
  // the expected bytes start at 3 + 1 = 4 in the line and run on from there: 2, 3, 4. Without an 8
  // they start at 3.
  const std::vector<Case> cases{
      {"validity code, no documentation", 1, 0, 0, 1, {9, 9, 9, 9, 1, 2, 3}, {1, 2, 3}},
      {"documentation after the code", 1, 2, 0, 1, {9, 9, 9, 9, 8, 8, 1, 2, 3}, {1, 2, 3}},
      {"one band, its level map skipped", 0, 0, 1, 1, {4, 1, 2, 3}, {1, 2, 3}},
      {"band 8 second of 7, 8, 9", 0, 0, 3, 3, {7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 3, 4}},
      {"no band 8: the bytes after the map", 0, 0, 3, 3, {1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {11, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_pixel_state();
    area(2, 3);
    ImgDef& d = imgdef;
    d.imvald = c.vald;
    d.imdcsz = c.dcsz;
    d.imlvsz = c.lvsz;
    d.imnchl = c.nchl;
    // A validity code takes 4 bytes. The second case has 4 + 2 + 0 = 6 prefix bytes, and its
    // 9-byte line leaves 3 for pixels.
    d.imprsz = (c.vald != 0 ? 4 : 0) + c.dcsz + c.lvsz;
    // The length counts prefixes and every band for both lines: 2 * 12 = 24 in the three-band
    // cases, though 6 pixels come out.
    d.imldat = 2 * static_cast<int>(c.line.size());
    std::vector<unsigned char> block = c.line;
    block.insert(block.end(), c.line.begin(), c.line.end());
    ASSERT_EQ(read(file(block)), CR_OK);
    std::vector<unsigned char> want = c.shown;
    want.insert(want.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(imgData, want);
  }
}

// Depth 0 is reported even though the file is absent, so the depth check comes before the open. An
// offset of 1000 in a 68-byte file gives the same status as no file.
TEST_F(AreaPixels, StatusesOfTheFile) {
  area(2, 2);
  imgdef.imdpth = 0;
  EXPECT_EQ(read(td.file("absent")), CR_BAD_DEPTH);
  area(2, 2);
  EXPECT_EQ(read(td.file("absent")), CR_NO_FILE);
  const std::string path = file({1, 2, 3, 4});
  imgdef.imdoff = 1000;
  EXPECT_EQ(read(path), CR_NO_FILE);
}

TEST_F(AreaPixels, AShortFileReadsZerosInBothPathsAlsoAfterALargerImage) {
  // A larger prefixed image fills the raw buffer first.
  area(4, 4);
  imgdef.imprsz = 1;
  imgdef.imdcsz = 1;
  imgdef.imldat = 4 * 5;
  ASSERT_EQ(read(file(std::vector<unsigned char>(20, 0x77))), CR_OK);
  ASSERT_EQ(last_rawsize, 20u);
  // Kept to compare addresses at the end; a buffer that had been reallocated would normally have
  // moved.
  const unsigned char* raw = rawData.data();

  for (const int prefix : {1, 0}) {
    SCOPED_TRACE(prefix != 0 ? "prefixed" : "direct");
    area(2, 4);
    imgdef.imprsz = prefix;
    imgdef.imdcsz = prefix;
    imgdef.imldat = 2 * (4 + prefix);
    // One line and a half arrive.
    const std::vector<unsigned char> block = prefix != 0 ? std::vector<unsigned char>{0, 1, 2, 3, 4, 0, 5}
                                                         : std::vector<unsigned char>{1, 2, 3, 4, 5};
    // The steps of a read are spelled out here because imgData has to be filled between allocation
    // and crarea.
    allocate_image();
    std::fill(imgData.begin(), imgData.end(), 0x55);  // not the driver's zeros
    int iret = 99;
    crarea(file(block), iret);
    ASSERT_EQ(iret, CR_OK);
    // Of 8 pixels 5 arrive, so the last three must be zeros written by crarea itself, not 0x77
    // left in the raw buffer or 0x55 left in the image.
    EXPECT_EQ(imgData, (std::vector<unsigned char>{1, 2, 3, 4, 5, 0, 0, 0}));
  }
  // The smaller images reused the raw buffer.
  EXPECT_EQ(rawData.data(), raw);
  // The prefixed pass needs at most 10 bytes and the size still reads 20: it records the largest
  // buffer so far, not the latest read.
  EXPECT_EQ(last_rawsize, 20u);
}

// The layout claims 1,004,000 bytes but 6 follow the header, and the raw buffer must be sized by
// those 6. After the 4-byte code two pixels remain, and the rest of the image is zero.
TEST_F(AreaPixels, TheRawBufferHoldsNoMoreThanTheFileCanGive) {
  area(1000, 1000);
  imgdef.imprsz = 4;
  imgdef.imvald = 1;
  imgdef.imldat = 1000 * 1004;
  std::vector<unsigned char> line{9, 9, 9, 9, 1, 2};
  const std::string path = file(line);
  allocate_image();
  int iret = 99;
  crarea(path, iret);
  ASSERT_EQ(iret, CR_OK);
  EXPECT_EQ(last_rawsize, line.size());
  EXPECT_EQ(imgData[0], 1);
  EXPECT_EQ(imgData[1], 2);
  EXPECT_EQ(std::count(imgData.begin() + 2, imgData.end(), 0), static_cast<long>(imgData.size() - 2));
}

class GiniPixels : public PixelTest {};

TEST_F(GiniPixels, PixelsAShortFileAndAnOffsetPastTheEnd) {
  ImgDef& d = imgdef;
  d.imftyp = 2;
  d.imnpix = 4;
  d.imnlin = 2;
  d.imdpth = 1;
  d.imdoff = 533;
  d.imldat = 8;
  std::vector<unsigned char> file(533, 1);
  // Values 10 to 15 differ from the header's 1s, so a wrong start offset would be visible in the
  // first pixel.
  for (unsigned char v = 10; v < 16; ++v) file.push_back(v);  // two pixels short
  const std::string path = save("img.gini", file);
  allocate_image();
  int iret = 99;
  crgini(path, iret);
  EXPECT_EQ(iret, CR_OK);
  EXPECT_EQ(imgData, (std::vector<unsigned char>{10, 11, 12, 13, 14, 15, 0, 0}));

  // The file has 533 + 6 = 539 bytes, so 600 lies past its end.
  d.imdoff = 600;
  crgini(path, iret);
  EXPECT_EQ(iret, CR_NO_FILE);
  crgini(td.file("absent"), iret);
  EXPECT_EQ(iret, CR_NO_FILE);
}

}  // namespace
}  // namespace broma::test
