#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "xw_fixture.h"
// After the fixture (Xlib after gtest).
#include "common/missing.h"
#include "driver/active/gn/image_scan.h"
#include "driver/active/gn/pixels.h"
#include "support/image_writer.h"
#include "zavlib/im/calibration.h"
#include "zavlib/in/imgdef.h"

namespace broma::test {
namespace {

constexpr unsigned long kMark = 0x123456;  // what the frame held before

// Grey of colour i of the shipped bank 1.
unsigned long grey(int i) {
  const unsigned long g = static_cast<unsigned long>(std::lround(i * 255.0 / 94));
  return g << 16 | g << 8 | g;
}

class XwImage : public XwTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    XwTest::SetUp();
    fresh_image();
  }
  void TearDown() override {
    fresh_image();
    XwTest::TearDown();
  }
  static void fresh_image() {
    imgdef = ImgDef{};
    std::vector<unsigned char>().swap(imgData);
    lastimg = LastImg{};
    reset_calibration_state();
  }

  void begin() {
    BROMA_REQUIRE_XVFB(shared_xvfb(GetParam()));
    ASSERT_TRUE(start(GetParam()));
    int iret = 0;
    xscint(iret);
    ASSERT_EQ(iret, 0);
    mark_ = alloc(kMark);
    XSetForeground(zavdisplay, slot(current_window).gc, mark_);
    XFillRectangle(zavdisplay, frame(), slot(current_window).gc, 0, 0, 400, 400);
  }

  unsigned long alloc(unsigned long rgb) {
    XColor c{};
    c.red = static_cast<unsigned short>((rgb >> 16 & 255) * 257);
    c.green = static_cast<unsigned short>((rgb >> 8 & 255) * 257);
    c.blue = static_cast<unsigned short>((rgb & 255) * 257);
    XAllocColor(zavdisplay, zavmap, &c);
    return c.pixel;
  }

  Pixmap frame() { return slot(current_window).pxms[0][0]; }

  // The colour shown at (x, y) of the frame as 0xRRGGBB.
  unsigned long rgb(int x, int y) {
    XColor c{};
    c.pixel = pixel_at(frame(), x, y);
    XQueryColor(zavdisplay, zavmap, &c);
    return static_cast<unsigned long>(c.red >> 8) << 16 | static_cast<unsigned long>(c.green >> 8) << 8 |
           static_cast<unsigned long>(c.blue >> 8);
  }
  bool untouched(int x, int y) { return pixel_at(frame(), x, y) == mark_; }

  std::string image(const std::string& name, int npix, const std::vector<unsigned char>& px, int depth = 1) {
    return raw_image(td.file(name), npix, px, depth);
  }

  // Pixels black or white in blocks of 10 x 10, like a chess board.
  static std::vector<unsigned char> board(int npix, int nlin, bool inverted = false) {
    std::vector<unsigned char> px;
    for (int l = 0; l < nlin; ++l)
      for (int c = 0; c < npix; ++c) px.push_back(((c / 10 + l / 10) % 2 == 0) != inverted ? 255 : 0);
    return px;
  }

  int draw(const std::string& f, int x0, int ybot, int x1, int ytop) {
    int iret = 9;
    xsatim(f, x0, ybot, x1, ytop, iret);
    XSync(zavdisplay, False);
    return iret;
  }

  unsigned long mark_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Depths, XwImage, ::testing::Values(24, 8));

// 100 x 50 into 200 x 200: the full width and 100 rows, 50 rows of margin
// above and below left as they were.
TEST_P(XwImage, CentredWithItsAspect) {
  begin();
  const std::string f = image("a.img", 100, board(100, 50));
  ASSERT_EQ(draw(f, 10, 209, 209, 10), 0);
  EXPECT_TRUE(untouched(100, 59));
  EXPECT_TRUE(untouched(100, 160));
  EXPECT_EQ(rgb(10, 60), 0xffffffu);  // image pixel (0, 0)
  EXPECT_EQ(rgb(10 + 20, 60), 0u);    // image pixel (10, 0)
  EXPECT_EQ(rgb(209, 159), 0u);  // image pixel (99, 49)
  // x twice as fine as y: the image's shape is square and fills it.
  imgdef.rmxysc = 0.5f;
  ASSERT_EQ(draw(f, 10, 209, 209, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0xffffffu);
  EXPECT_EQ(rgb(10, 10 + 40), 0u);  // image line 10
  EXPECT_EQ(rgb(209, 209), 0u);
}

// Columns left of the image show the background, colour 0 of bank 0.
TEST_P(XwImage, OutsideColumnsInTheBackground) {
  begin();
  const std::string f = image("a.img", 100, std::vector<unsigned char>(100 * 100, 255));
  imgdef.imleft = -99;  // half the part lies left of the image
  ASSERT_EQ(draw(f, 10, 209, 209, 10), 0);
  int r = 0, g = 0, b = 0, ier = 0;
  cqcomp(0, nullptr, r, g, b, nullptr, ier);
  const unsigned long background = static_cast<unsigned long>(r << 16 | g << 8 | b);
  EXPECT_EQ(rgb(11, 110), background);
  EXPECT_EQ(rgb(105, 110), background);
  EXPECT_EQ(rgb(115, 110), 0xffffffu);
}

// The cache: shown by rewriting the file on disk between draws.
TEST_P(XwImage, ReadOnlyWhenTheKeyChanges) {
  begin();
  const std::string a = image("a.img", 20, board(20, 20));
  const ImgDef of_a = imgdef;
  ASSERT_EQ(draw(a, 10, 109, 109, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0xffffffu);
  image("a.img", 20, board(20, 20, true));
  ASSERT_EQ(draw(a, 10, 109, 109, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0xffffffu) << "the same file is not read again";
  // Another file between: A is read again.
  const std::string b = image("b.img", 20, board(20, 20));
  ASSERT_EQ(draw(b, 10, 109, 109, 10), 0);
  imgdef = of_a;
  ASSERT_EQ(draw(a, 10, 109, 109, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0u);
  // A failed read of B: A is read again.
  image("a.img", 20, board(20, 20));
  std::filesystem::remove(b);
  imgdef = of_a;
  EXPECT_EQ(draw(b, 10, 109, 109, 10), CR_NO_FILE);
  EXPECT_TRUE(lastimg.name.empty());
  ASSERT_EQ(draw(a, 10, 109, 109, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0xffffffu);
  // Identified again with larger dimensions: read again, the whole image.
  image("a.img", 40, std::vector<unsigned char>(40 * 40, 0));
  ASSERT_EQ(draw(a, 10, 109, 109, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0u);
  EXPECT_EQ(rgb(109, 109), 0u);
  EXPECT_EQ(lastimg.size, 1600u);
}

TEST_P(XwImage, RefusalsDrawNothing) {
  begin();
  const std::string f = image("a.img", 20, board(20, 20));
  imgdef.immxpx = imgdef.immnpx;
  EXPECT_EQ(draw(f, 10, 109, 109, 10), IMG_EMPTY_RANGE);
  EXPECT_EQ(lastimg.name, f) << "refused after the read";
  imgdef.immxpx = 255;
  EXPECT_EQ(draw(f, 10, 10, 109, 109), IMG_EMPTY_PART);
  imgdef.imbot = imgdef.imtop;
  EXPECT_EQ(draw(f, 10, 109, 109, 10), IMG_EMPTY_PART);
  imgdef.imbot = 20;
  imgdef.imftyp = 8;
  lastimg = LastImg{};
  EXPECT_EQ(draw(f, 10, 109, 109, 10), IMG_NO_READER);
  EXPECT_TRUE(untouched(10, 10));
  EXPECT_TRUE(untouched(109, 109));
}

// An output one column (or row) across shows the part's first column
// (or line).
TEST_P(XwImage, OneColumnAndOneRow) {
  begin();
  std::vector<unsigned char> tall;
  for (int l = 0; l < 120; ++l) tall.insert(tall.end(), {255, 0});
  const std::string f = image("tall.img", 2, tall);
  ASSERT_EQ(draw(f, 10, 109, 12, 10), 0);
  EXPECT_TRUE(untouched(10, 50));
  EXPECT_EQ(rgb(11, 50), 0xffffffu);
  EXPECT_TRUE(untouched(12, 50));
  std::vector<unsigned char> wide(120, 0);
  wide.resize(240, 255);
  const std::string g = image("wide.img", 120, wide);
  ASSERT_EQ(draw(g, 200, 202, 299, 200), 0);
  EXPECT_TRUE(untouched(250, 200));
  EXPECT_EQ(rgb(250, 201), 0u);
  EXPECT_TRUE(untouched(250, 202));
}

// Two bytes a pixel: the range spans the bank without a table.
TEST_P(XwImage, TwoByteValues) {
  begin();
  const std::vector<unsigned char> px = {0x00, 0x00, 0x01, 0xf4, 0x03, 0xe8, 0xff, 0xff};  // 0 500 1000 65535
  const std::string f = image("w.img", 4, px, 2);
  imgdef.immxpx = 1000;
  imgdef.imrght = 4;
  std::vector<unsigned char> two(px);
  two.insert(two.end(), px.begin(), px.end());
  image("w.img", 4, two, 2);
  imgdef.immxpx = 1000;
  ASSERT_EQ(draw(f, 10, 49, 49, 10), 0);
  EXPECT_EQ(rgb(12, 30), grey(0));
  EXPECT_EQ(rgb(22, 30), grey(47));
  EXPECT_EQ(rgb(32, 30), grey(94));
  EXPECT_EQ(rgb(42, 30), grey(94));
}

// Raw GVAR counts: through the calibration when it has the image's line,
// else scaled and held to the table.
TEST_P(XwImage, RawGvar) {
  begin();
  const std::string tables = td.file("tables");
  std::filesystem::create_directories(tables);
  std::filesystem::copy(std::string(BROMA_SOURCE_DIR) + "/data/tables/colors", tables + "/colors",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(tables + "/sat");
  std::ofstream(tables + "/sat/imgcoeffs.tbl") << "GOES 78 4 1 227.4 68.2 0 2561.7 -1.5 1.001 0.0\n";
  ScopedEnv own{"ZAVTBL", tables};
  // Counts 0, 600 and 65535 (shifted by 5 bits: 0, 18, 2047).
  const std::vector<unsigned char> px = {0x00, 0x00, 0x02, 0x58, 0xff, 0xff, 0x00, 0x00};
  std::vector<unsigned char> two(px);
  two.insert(two.end(), px.begin(), px.end());
  const std::string f = image("g.img", 4, two, 2);
  imgdef.cmstyp = "GVAR";
  imgdef.cmcalb = "RAW ";
  imgdef.imsorc = 78;
  imgdef.imtype = 8;
  ASSERT_EQ(draw(f, 10, 49, 49, 10), 0);
  std::vector<unsigned> gv = {0, 600 >> 5, 65535 >> 5};
  std::vector<float> tk(3), br(3);
  int ier = 0;
  im_gvtota(3, gv, tk, ier);
  ASSERT_EQ(ier, 0);
  im_ttob(3, tk, br, ier);
  for (int i = 0; i < 3; ++i) {
    const int v = ermiss(br[static_cast<std::size_t>(i)]) ? 0 : static_cast<int>(std::lround(br[static_cast<std::size_t>(i)]));
    const int idx = static_cast<int>(94.0 * v / 256 + 0.5);
    EXPECT_EQ(rgb(12 + 10 * i, 30), grey(idx)) << i;
  }
  // No line for the satellite: the linear fallback, 65535 held to 255.
  imgdef.imsorc = 99;
  lastimg = LastImg{};
  ASSERT_EQ(draw(f, 10, 49, 49, 10), 0);
  EXPECT_EQ(rgb(12, 30), grey(0));
  EXPECT_EQ(rgb(22, 30), grey(static_cast<int>(94.0 * 18 / 256 + 0.5)));
  EXPECT_EQ(rgb(32, 30), grey(94));
}

// The driver's own bank 1 holds the table's colours after its first
// image; shared banks draw with the published pixels, and a shared bank of
// no colours refuses the image.
TEST_P(XwImage, OwnAndSharedBanks) {
  begin();
  const std::string f = image("a.img", 20, board(20, 20));
  ASSERT_EQ(draw(f, 10, 109, 109, 10), 0);
  for (int i : {0, 47, 94}) {
    XColor c{};
    c.pixel = ColorBanks.colrs[1][static_cast<std::size_t>(i)];
    XQueryColor(zavdisplay, zavmap, &c);
    EXPECT_EQ(static_cast<unsigned long>(c.red >> 8) << 16 | static_cast<unsigned long>(c.green >> 8) << 8 |
                  static_cast<unsigned long>(c.blue >> 8),
              grey(i))
        << i;
  }
  imgdef.imbank = 3;
  ASSERT_EQ(draw(f, 10, 109, 109, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0xffffffu);
  // A new layout holds none of the old pixels: the bank is stored again
  // (on 24 bits; 8 bits has no cells left for a second set).
  if (GetParam() != 24) return;
  int ier = 0;
  xgbank(zavdisplay, ier);
  xcaloc(0, ier);
  xscint(ier);
  imgdef.imbank = 1;
  ASSERT_EQ(draw(f, 10, 109, 109, 10), 0);
  EXPECT_EQ(rgb(10, 10), 0xffffffu);
}

TEST_P(XwImage, SharedBanks) {
  BROMA_REQUIRE_XVFB(shared_xvfb(GetParam()));
  Display* pub = XOpenDisplay(shared_xvfb(GetParam()).display().c_str());
  ASSERT_NE(pub, nullptr);
  XColor red{}, green{};
  red.red = 0xffff;
  green.green = 0xffff;
  XAllocColor(pub, DefaultColormap(pub, DefaultScreen(pub)), &red);
  XAllocColor(pub, DefaultColormap(pub, DefaultScreen(pub)), &green);
  const int S = GetParam() == 8 ? 1 : 4;
  std::vector<unsigned char> data;
  auto value = [&](unsigned long v) {
    for (int k = S - 1; k >= 0; --k) data.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  // Banks of 1, 2 and 0 colours.
  for (unsigned long v : {3ul, 1ul, 2ul, 0ul, 0ul, red.pixel, green.pixel}) value(v);
  auto put = [&](const char* name, const std::vector<unsigned char>& bytes) {
    const Atom a = XInternAtom(pub, name, False);
    const Atom t = XInternAtom(pub, (std::string(name) + "_TYPE").c_str(), False);
    XChangeProperty(pub, DefaultRootWindow(pub), a, t, 8, PropModeReplace, bytes.data(), static_cast<int>(bytes.size()));
  };
  put("ROQ_SHARED_COLOR_FLAG", {1});
  put("ROQ_SHARE_COLOR_DATA", data);
  XSync(pub, False);
  ASSERT_TRUE(start(GetParam()));
  const std::string f = image("a.img", 20, board(20, 20));
  ASSERT_EQ(draw(f, 10, 109, 109, 10), 0);
  EXPECT_EQ(GColorIsInitialized, 1);
  EXPECT_EQ(pixel_at(frame(), 10, 10), green.pixel);
  EXPECT_EQ(pixel_at(frame(), 10 + 50, 10), red.pixel);
  imgdef.imbank = 2;
  EXPECT_EQ(draw(f, 10, 109, 109, 10), IMG_EMPTY_BANK);
  for (const char* p : {"ROQ_SHARED_COLOR_FLAG", "ROQ_SHARE_COLOR_DATA"})
    XDeleteProperty(pub, DefaultRootWindow(pub), XInternAtom(pub, p, True));
  XCloseDisplay(pub);
}

}  // namespace
}  // namespace broma::test
