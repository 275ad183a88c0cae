// Fax products: headers, cut tables, the 6-bit groups and the planes
// handed to either driver.
#include "driver/active/gn/pixel_fixture.h"
#include "support/pixel_writer.h"

namespace broma::test {
namespace {

class FaxPixels : public PixelTest {
 protected:
  // A product of width x lines pixels in the FAX_TEMP directory.
  int read(const std::vector<FaxProduct>& products, std::string_view dev = "XW", int width = 64,
           int lines = 4) {
    const auto file = fax_file(products);
    save("chart.fax", file);
    ImgDef& d = imgdef;
    d.imftyp = 7;
    d.imnpix = width;
    d.imnlin = lines;
    d.imdpth = 1;
    d.imldat = static_cast<int>(file.size());
    allocate_image();
    int iret = 99;
    crnfax(dev, "chart.fax", iret);
    return iret;
  }
  // Pixel a of line i as the X driver gets it.
  int pixel(int i, int a) const { return imgData.at(static_cast<std::size_t>(i * imgdef.imnpix + a)); }

  ScopedEnv fax_temp_{"FAX_TEMP", td.path()};
};

// Groups of a product with subset 1234: line 1 white 8 units then black 2
// units; line 2 a literal 1010 and black 1 unit; then the end.
FaxProduct chart(int subset = 1234) {
  FaxProduct p;
  p.header = "A" + std::to_string(subset) + " SURFACE ANALYSIS";
  fax_run(p.groups, 0, 8);
  fax_run(p.groups, 1, 2);
  fax_line(p.groups);
  fax_literal(p.groups, 0b1010);
  fax_run(p.groups, 1, 1);
  fax_line(p.groups);
  fax_end(p.groups);
  p.cut_subsets = {7, subset};
  return p;
}

TEST_F(FaxPixels, HeaderCharacters) {
  std::vector<unsigned char> rec(1440, 0);
  rec[0] = rec[1] = rec[2] = 0xFF;
  rec[3] = 1, rec[4] = 2, rec[5] = 27, rec[6] = 0, rec[7] = 36, rec[8] = 200;
  FixedText<46> text;
  pg_rdhdr(rec, 0, text);
  EXPECT_EQ(std::string(text.c_str()).substr(0, 6), "AB0 9 ");
  EXPECT_EQ(std::string(text.c_str()).size(), 45u);
}

TEST_F(FaxPixels, GroupsRunsAndLiterals) {
  // White 3 + 2 * 16 = 35 units, then a black unit, then a line end.
  const std::vector<FaxProduct> products{[] {
    FaxProduct p = chart();
    p.groups = {0b000011, 0b000010, 0b010001, 0b110000, 0b111010, 0b110011};
    p.groups[4] = 0b101010;  // literal 1010
    return p;
  }()};
  ASSERT_EQ(read(products, "XW", 160, 2), CR_OK);
  EXPECT_EQ(imgdef.imnlin, 1);
  for (int a = 0; a < 140; ++a) ASSERT_EQ(pixel(0, a), 255) << a;
  for (int a = 140; a < 144; ++a) EXPECT_EQ(pixel(0, a), 0) << a;
  EXPECT_EQ(pixel(0, 144), 255);
}

TEST_F(FaxPixels, ABitPlaneForPostScriptBytesForX) {
  ASSERT_EQ(read({chart()}, "PS"), CR_OK);
  EXPECT_EQ(imgdef.imnlin, 2);
  // Line 1: 32 white, 8 black; line 2: literal 1010, 4 black.
  EXPECT_EQ(std::vector<unsigned char>(imgData.begin(), imgData.begin() + 16),
            (std::vector<unsigned char>{0, 0, 0, 0, 0xFF, 0, 0, 0, 0xAF, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(read({chart()}, "XW"), CR_OK);
  EXPECT_EQ(pixel(0, 31), 255);
  EXPECT_EQ(pixel(0, 32), 0);
  EXPECT_EQ(pixel(0, 39), 0);
  EXPECT_EQ(pixel(0, 40), 255);
  EXPECT_EQ(pixel(1, 0), 0);
  EXPECT_EQ(pixel(1, 1), 255);
  EXPECT_EQ(pixel(1, 2), 0);
  EXPECT_EQ(pixel(1, 3), 255);
  EXPECT_EQ(pixel(1, 7), 0);
}

TEST_F(FaxPixels, TheFirstProductWhoseSubsetIsCut) {
  FaxProduct other = chart(4321);
  other.cut_subsets = {7, 8};
  FaxProduct shown = chart(5555);
  shown.groups.insert(shown.groups.begin(), {0b010001, 0b110000});  // a black first line
  ASSERT_EQ(read({other, shown}, "XW"), CR_OK);
  EXPECT_EQ(imgdef.imnlin, 3);
  EXPECT_EQ(pixel(0, 0), 0);
  EXPECT_EQ(pixel(0, 4), 255);
}

TEST_F(FaxPixels, TheLineLimit) {
  FaxProduct p = chart();
  p.groups.pop_back();  // the end
  for (int k = 0; k < 10; ++k) {
    fax_run(p.groups, 1, 1);
    fax_line(p.groups);
  }
  fax_end(p.groups);
  ASSERT_EQ(read({p}, "XW", 64, 3), CR_OK);
  EXPECT_EQ(imgdef.imnlin, 3);
  EXPECT_EQ(imgData.size(), 3u * 64u);
}

TEST_F(FaxPixels, Failures) {
  EXPECT_EQ(read({chart(4321)}, "XW", 60), CR_NO_FAX_PRODUCT);  // not a multiple of 8
  EXPECT_EQ(read({chart(4321)}, "XW", 64, 0), CR_NO_FAX_PRODUCT);
  FaxProduct none = chart();
  none.cut_subsets = {1, 2};
  EXPECT_EQ(read({none}), CR_NO_FAX_PRODUCT);
  // No cut record after the product.
  auto bare = fax_file({chart()});
  bare.resize(bare.size() - 1440);
  save("chart.fax", bare);
  imgdef.imldat = static_cast<int>(bare.size());
  int iret = 99;
  crnfax("XW", "chart.fax", iret);
  EXPECT_EQ(iret, CR_NO_FAX_PRODUCT);
  crnfax("XW", "absent.fax", iret);
  EXPECT_EQ(iret, CR_FAX_NOT_OPENED);
  {
    ScopedEnv elsewhere("FAX_TEMP", std::string("/nonexistent"));
    crnfax("XW", "chart.fax", iret);
    EXPECT_EQ(iret, CR_FAX_NOT_OPENED);
  }
  std::vector<unsigned char> px(4, 7);
  cvtmap(std::vector<unsigned char>{0xF0}, 4, 1, 2, 1, 1, px, iret);
  EXPECT_EQ(iret, CR_BAD_FACTOR);
  EXPECT_EQ(px, (std::vector<unsigned char>(4, 7)));
}

}  // namespace
}  // namespace broma::test
