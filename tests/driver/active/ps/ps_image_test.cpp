/*
 * Checks how the PostScript driver writes raster images: colour images through psatim, and one-bit
 * fax images through prtfax and the fax reader. Tests write a small image file, let psatim scale
 * it into a device area and compare the PostScript text it adds, the status it returns or the
 * rendered page. The image description, the pixels and the record of the last image read are
 * globals, which the fixture clears around each test.
 */
#include <fstream>
#include <string>
#include <vector>

#include "driver/active/gn/image_scan.h"
#include "ps_fixture.h"
#include "support/image_writer.h"
#include "support/pixel_writer.h"
#include "support/png_reader.h"
#include "zavlib/in/imgdef.h"

namespace broma::test {
namespace {

class PsImage : public PsTest {
 protected:
  // The base fixture is set up first and torn down last, so the image globals are cleared while
  // its own set-up is in place.
  void SetUp() override {
    PsTest::SetUp();
    fresh_image();
  }
  void TearDown() override {
    fresh_image();
    PsTest::TearDown();
  }
  static void fresh_image() {
    imgdef = ImgDef{};
    // Swapping with an empty vector gives the memory back too; clear() would keep the capacity.
    std::vector<unsigned char>().swap(imgData);
    lastimg = LastImg{};
  }

  std::string image(const std::string& name, int npix, const std::vector<unsigned char>& px) {
    return raw_image(td.file(name), npix, px);
  }

  // Gives back just the text that this psatim call adds to the file, so start-up output does not
  // disturb a comparison.
  std::string draw(const std::string& f, int x0, int y0, int x1, int y1, int& iret) {
    return added([&] { psatim(f, x0, y0, x1, y1, iret); });
  }
};

std::string repeat(const char* hex, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += hex;
  return s;
}

// 0 is black and 255 white in the grey bank.
constexpr unsigned char K = 0, W = 255;
// No two lines are alike and none is symmetric left to right, so a flipped or shifted image shows
// in the output.
const std::vector<unsigned char> kFourByThree = {K, W, K, W,  //
                                                 W, K, W, K,  //
                                                 K, K, W, W};

// The area from 100 to 611 and 200 to 583 is 512 by 384 units with both ends counted, which at 32
// units a sample makes 16 by 12. A line then takes 16 * 3 = 48 bytes, the size of the string. The
// negative height in the matrix puts the first line sent at the top.
const char* kHeader16x12 =
    "gsave\n% Set the scaling for the image.\n100 200 translate\n512 384 scale\n"
    "% Drop the image.\n/oneline {     48 string } def\n"
    "    16    12 8 [    16 0 0    -12 0    12 ]\n"
    " { currentfile oneline readhexstring pop }\n false 3 colorimage\n";

TEST_F(PsImage, FourByThreeAtOneSampleAPoint) {
  start();
  open_and_draw();
  const std::string f = image("a.img", 4, kFourByThree);
  int iret = 9;
  const std::string out = draw(f, 100, 200, 611, 583, iret);
  ASSERT_EQ(iret, 0);
  // Columns cover 3, 5, 5 and 3 samples; lines 3, 6 and 3.
  const std::string r0 = repeat("000000", 3) + repeat("ffffff", 5) + repeat("000000", 5) + repeat("ffffff", 3) + "\n";
  const std::string r1 = repeat("ffffff", 3) + repeat("000000", 5) + repeat("ffffff", 5) + repeat("000000", 3) + "\n";
  const std::string r2 = repeat("000000", 8) + repeat("ffffff", 8) + "\n";
  std::string rows;
  for (int i = 0; i < 3; ++i) rows += r0;
  for (int i = 0; i < 6; ++i) rows += r1;
  for (int i = 0; i < 3; ++i) rows += r2;
  EXPECT_EQ(out, kHeader16x12 + rows + "grestore\n");
}

// A wider or a taller area shrinks to the image's shape, anchored at the
// area's lower left.
TEST_F(PsImage, AreasOfOtherShapes) {
  start();
  open_and_draw();
  const std::string f = image("a.img", 4, kFourByThree);
  // The areas are 1024 by 384 and 512 by 1024 units; the 4 to 3 shape of the image brings both
  // back to 512 by 384, hence the same header.
  for (const auto& [x1, y1] : {std::pair{1123, 583}, std::pair{611, 1223}}) {
    int iret = 9;
    const std::string out = draw(f, 100, 200, x1, y1, iret);
    ASSERT_EQ(iret, 0);
    EXPECT_EQ(out.substr(0, std::string(kHeader16x12).size()), kHeader16x12) << x1 << " " << y1;
  }
}

TEST_F(PsImage, RefusalsWriteNothing) {
  start();
  open_and_draw();
  const std::string f = image("a.img", 4, kFourByThree);
  struct Case {
    const char* what;
    void (*change)(ImgDef&);
    int x1, y1;
    int status;
  };
  const Case cases[] = {
      {"empty range", [](ImgDef& d) { d.immxpx = d.immnpx; }, 611, 583, IMG_EMPTY_RANGE},
      {"one line", [](ImgDef& d) { d.imbot = d.imtop; }, 611, 583, IMG_EMPTY_PART},
      {"flat area", [](ImgDef&) {}, 100, 583, IMG_EMPTY_PART},
      {"no bank", [](ImgDef& d) { d.imbank = 0; }, 611, 583, IMG_EMPTY_BANK},
      {"no reader", [](ImgDef& d) { d.imftyp = 8; }, 611, 583, IMG_NO_READER},
  };
  for (const Case& c : cases) {
    const ImgDef saved = imgdef;
    // Forgetting the last image makes psatim go through the read again, so a case cannot pass on
    // pixels left by an earlier one.
    lastimg = LastImg{};
    c.change(imgdef);
    int iret = 0;
    EXPECT_EQ(draw(f, 100, 200, c.x1, c.y1, iret), "") << c.what;
    EXPECT_EQ(iret, c.status) << c.what;
    // The cases change the shared description in place, so it is put back before the next one.
    imgdef = saved;
  }
}

// Until something fills them the banks are empty; a bank the table does
// not give stays empty and refuses the image.
TEST_F(PsImage, BankWithoutTable) {
  start();
  open_and_draw();
  const std::string f = image("a.img", 4, kFourByThree);
  EXPECT_EQ(psstate.clrbank[1].ncolr, 0);
  {
    // Points the table search at a directory without the table, for this block alone; once the
    // scope ends the same call succeeds.
    ScopedEnv nowhere{"ZAVTBL", td.path()};
    int iret = 0;
    EXPECT_EQ(draw(f, 100, 200, 611, 583, iret), "");
    EXPECT_EQ(iret, IMG_EMPTY_BANK);
  }
  int iret = 0;
  EXPECT_NE(draw(f, 100, 200, 611, 583, iret), "");
  EXPECT_EQ(psstate.clrbank[1].ncolr, 95);
  // Filling goes by bank: drawing this image loads bank 1 and leaves bank 2 empty.
  EXPECT_EQ(psstate.clrbank[2].ncolr, 0);
}

// The file is read once while its name and size stay; another file in
// between, a failed read or new dimensions read it again.
TEST_F(PsImage, ReadOnceUntilTheKeyChanges) {
  start();
  open_and_draw();
  const std::string a = image("a.img", 4, kFourByThree);
  int iret = 0;
  const std::string first = draw(a, 100, 200, 611, 583, iret);
  std::vector<unsigned char> inverted(kFourByThree);
  for (unsigned char& v : inverted) v = static_cast<unsigned char>(255 - v);
  const ImgDef of_a = imgdef;
  image("a.img", 4, inverted);  // rewritten on disk, same key
  // The inverted file has the same name and the same 12 bytes, so the pixels already in memory are
  // drawn and the output does not change.
  EXPECT_EQ(draw(a, 100, 200, 611, 583, iret), first);
  image("b.img", 4, kFourByThree);
  draw(td.file("b.img"), 100, 200, 611, 583, iret);
  // Writing b.img described another file, so the description of a.img is put back; the image drawn
  // in between is what forces the new read.
  imgdef = of_a;
  const std::string again = draw(a, 100, 200, 611, 583, iret);
  EXPECT_NE(again, first);
  // With black and white swapped, the first white sample now stands where the first black one
  // stood.
  EXPECT_EQ(again.find("ffffff"), first.find("000000"));
  // A larger image under the same name: read again, whole.
  image("a.img", 8, std::vector<unsigned char>(48, W));
  const std::string larger = draw(a, 100, 200, 611, 583, iret);
  ASSERT_EQ(iret, 0);
  // The new file is 8 by 6 and all white; one black sample would mean that old pixels were still
  // in use.
  EXPECT_EQ(larger.find("000000"), std::string::npos);
  EXPECT_EQ(lastimg.size, 48u);
}

TEST_F(PsImage, FaxScaledToThePaper) {
  struct Case {
    float x, y;
    const char* scale;
  };
  for (const Case c : {Case{8.5f, 11, " .25 inch .25 inch translate 256.00 inch 324.00 inch  scale\n"},
                       Case{11, 8.5f, " 324.00 inch .25 inch translate 90 rotate 256.00 inch 324.00 inch scale\n"}}) {
    reset();
    start("out.ps", c.x, c.y);
    open_and_draw();
    // One bit a pixel: 64 pixels make 8 bytes a line, and 80 lines make 640 bytes.
    imgData.assign(64 * 80 / 8, 0);
    // The first byte goes out on a line of its own and the rest follow eight to a line. Byte 8
    // therefore ends the second line, after the zeros of bytes 1 to 7, as the expected text shows.
    imgData[0] = 0xa5;
    imgData[8] = 0x0f;
    int iret = 9;
    const std::string out = added([&] { prtfax(psstate.flun.get(), 64, 80, psstate.xsize, psstate.ysize, iret); });
    EXPECT_EQ(iret, 0);
    const std::string head = std::string("gsave\n% Set the scaling for the image.\n") + c.scale +
                             "% Drop the image.\n/picstr 8 string def \n\n/imagefax \n   {\n"
                             "64 80 true [64 0 0 -80 0 80 ]\n"
                             "      { currentfile picstr readhexstring pop }\n       imagemask\n    } def \n"
                             "  imagefax\na5\n000000000000000f\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << c.x;
    EXPECT_TRUE(out.ends_with("0000\ngrestore\n")) << c.x;
  }
}

// A fax product through its reader: the bit plane on the paper, painted
// in the current colour, never cached; the file passes the interpreter.
TEST_F(PsImage, FaxProductThroughItsReader) {
  // The image is named below without a directory, so the reader has to find it through this
  // variable.
  ScopedEnv fax_temp{"FAX_TEMP", td.path()};
  FaxProduct p;
  p.header = "A1234 SURFACE ANALYSIS";
  // Runs count in steps of four pixels: 8 makes the 32 white ones and 2 the 8 black ones.
  fax_run(p.groups, 0, 8);
  fax_run(p.groups, 1, 2);
  fax_line(p.groups);
  fax_end(p.groups);
  p.cut_subsets = {1234};
  const auto file = fax_file({p});
  save_bytes(td.file("chart.fax"), file);
  start("fax.ps");
  imgdef.imftyp = 7;
  imgdef.imnpix = 64;
  imgdef.imnlin = 80;
  imgdef.imdpth = 1;
  imgdef.imldat = static_cast<int>(file.size());
  imgdef.imleft = imgdef.imtop = 1;
  imgdef.imrght = 64;
  imgdef.imbot = 80;
  int iret = 9;
  psatim("chart.fax", 100, 200, 611, 583, iret);
  ASSERT_EQ(iret, 0);
  // An empty name means that no later draw can match this image and skip the read.
  EXPECT_TRUE(lastimg.name.empty());
  pendd(1, iret);
  const std::string out = contents("fax.ps");
  // One line decoded: 32 white pixels, then 8 black.
  EXPECT_NE(out.find("64 1 true [64 0 0 -1 0 1 ]\n"), std::string::npos);
  // Bytes 0 to 3 are white, byte 4 is the black run as ff and bytes 5 to 7 fill the line up to 64
  // pixels.
  EXPECT_NE(out.find("  imagefax\n00\n000000ff000000\ngrestore\n"), std::string::npos);
  std::string said;
  EXPECT_EQ(run_command({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", td.file("fax.ps")}, &said, true), 0)
      << said;
}

// The files pass the interpreter and the samples land where they belong:
// 40 x 30 samples at 1.5 inch from the page's lower left.
TEST_F(PsImage, GhostscriptRendersThePattern) {
  start("img.ps");
  const std::string f = image("a.img", 4, kFourByThree);
  int iret = 9;
  // At 32 units a point this area is 40 by 30 points, starting 100 points in from the margin.
  psatim(f, 3200, 3200, 3200 + 40 * 32 - 1, 3200 + 30 * 32 - 1, iret);
  ASSERT_EQ(iret, 0);
  pendd(1, iret);
  ASSERT_EQ(iret, 0);
  const RgbImage page = render_ps(td.file("img.ps"), td.file("img.png"));
  if (page.width == 0) GTEST_SKIP() << "ghostscript could not render";
  ASSERT_EQ(page.height, 792);
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 4; ++c) {
      // A source pixel covers about 10 points, and the 5 added below reads inside it, away from
      // its edges. The image's lower edge is at 18 + 100 = 118 points and its upper edge 30
      // higher, at 148, which is row 792 - 148 from the top.
      const unsigned long want = kFourByThree[static_cast<std::size_t>(l * 4 + c)] ? 0xffffff : 0;
      // 0.25 inch margin plus 100 points; rows counted from the top.
      EXPECT_EQ(page.at(118 + 10 * c + 5, 792 - 148 + 10 * l + 5), want) << l << " " << c;
    }
  EXPECT_EQ(page.at(118 + 45, 792 - 148 + 5), 0xffffffu);  // right of the image: paper
}

}  // namespace
}  // namespace broma::test
