/*
 * Checks lines, fills, circles and text by drawing into the frame pixmap of a private X server and
 * reading the pixels back. Lines are also followed through xline_request_hook, which hands over
 * the points of each request, so that splitting and clamping can be seen even where no pixel shows
 * them. Colour, width, pattern and font are driver state that stays set between calls, so a test
 * that draws several cases clears the frame and sets what it needs before each. The text tests
 * build on the same fixture and also look at the driver's font cache.
 */
#include "xw_fixture.h"

#include <string>
#include <vector>

#include <X11/Xatom.h>

#include "device/device.h"

namespace broma::test {
namespace {

// Kept outside the fixture because the hook is a plain function; SetUp empties it, since it
// outlives each test.
std::vector<std::vector<XPoint>> requests;

// Copies the points, as the span does not own them and they need not outlast the call.
void keep_request(std::span<const XPoint> p) { requests.emplace_back(p.begin(), p.end()); }

class XwDraw : public XwTest {
 protected:
  void SetUp() override {
    XwTest::SetUp();
    requests.clear();
  }
  Pixmap frame() { return slot(current_window).pxms[0][0]; }
  unsigned long colour(int i) { return ColorBanks.colrs[0][static_cast<std::size_t>(i)]; }
  // Lit pixels (not the background) of the frame inside a box.
  std::vector<std::pair<int, int>> lit(int x0, int y0, int w, int h) {
    std::vector<std::pair<int, int>> out;
    XImage* im = XGetImage(zavdisplay, frame(), x0, y0, static_cast<unsigned>(w),
                           static_cast<unsigned>(h), AllPlanes, ZPixmap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (XGetPixel(im, x, y) != colour(0)) out.emplace_back(x0 + x, y0 + y);
    XDestroyImage(im);
    return out;
  }
  void clear() {
    int a = 0, b = 0, c = 0, d = 0, iret = 0;
    xclear(a, b, c, d, iret);
  }
};

TEST_F(XwDraw, EqualPointsByWidth) {
  BROMA_START_XW(24);
  int iret = 9;
  xscolr(0, 2, iret);
  xline_request_hook = keep_request;
  const std::vector<int> x = {50, 50, 50}, y = {40, 40, 40};
  struct Case {
    int width;
    std::size_t pixels;
    std::size_t requests;
  };
  // Width 0 comes last on purpose: the checks after the loop use its one recorded request and the
  // line width it leaves behind.
  for (const Case c : {Case{3, 4, 0}, Case{2, 1, 0}, Case{0, 0, 1}}) {
    clear();
    requests.clear();
    xslwid(c.width, iret);
    xline(3, x, y, iret);
    EXPECT_EQ(iret, 0);
    const auto got = lit(40, 30, 20, 20);
    EXPECT_EQ(got.size(), c.pixels) << c.width;  // X's coverage of a 3-pixel disc is 4
    // Every lit pixel must touch the point (50, 40), so a disc of the right size in the wrong
    // place fails too.
    for (const auto& [px, py] : got) EXPECT_TRUE(std::abs(px - 50) <= 1 && std::abs(py - 40) <= 1);
    EXPECT_EQ(requests.size(), c.requests) << c.width;
    if (c.width == 2) {
      EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{50, 40}}));
    }
  }
  ASSERT_EQ(requests.size(), 1u);
  // The three equal points are sent as they are, not merged into one.
  EXPECT_EQ(requests[0].size(), 3u);
  // A negative width changes nothing.
  xslwid(-4, iret);
  EXPECT_EQ(line_width, 0u);
  xline(1, x, y, iret);  // one point: nothing
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwDraw, LongPolylinesGoInJoinedRequests) {
  BROMA_START_XW(24);
  xline_request_hook = keep_request;
  std::vector<int> x, y;
  for (int i = 0; i < 300; ++i) {
    x.push_back(i);
    y.push_back(i % 50);
  }
  int iret = 9;
  xline(300, x, y, iret);
  // A request holds at most 128 points, and the next begins with the last point of the one before
  // so that the line has no gap. 300 points go as 0 to 127, 127 to 254 and 254 to 299, which is
  // 128, 128 and 46.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].size(), 128u);
  EXPECT_EQ(requests[1].size(), 128u);
  EXPECT_EQ(requests[2].size(), 46u);
  EXPECT_EQ(requests[1][0].x, 127);
  EXPECT_EQ(requests[2][0].x, 254);
  EXPECT_EQ(requests[2].back().x, 299);
  // Exactly one full request leaves the joining point as a request of its own.
  requests.clear();
  xline(128, x, y, iret);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].size(), 1u);
  // Coordinates beyond what X carries are clamped.
  requests.clear();
  const std::vector<int> fx = {-70000, 70000}, fy = {5, 5};
  xline(2, fx, fy, iret);
  // An XPoint holds 16-bit signed coordinates, so without the clamp -70000 and 70000 would wrap to
  // other places.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0][0].x, -32768);
  EXPECT_EQ(requests[0][1].x, 32767);
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwDraw, FillPatterns) {
  // Each pattern has 16 rows of two bytes, with the lowest bit of a byte as its leftmost pixel.
  const unsigned char bits[7][32] = {
      {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
       0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
      {0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0,
       0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x00, 0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00, 0x02, 0x00, 0x01,
       0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00, 0x02, 0x00, 0x01, 0x00},
      {0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0x08, 0x08, 0x04, 0x04, 0x02, 0x02, 0x01, 0x01,
       0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0x10, 0x10, 0x08, 0x08, 0x04, 0x04, 0x02, 0x02, 0x01, 0x01},
      {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x80, 0xff,
       0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0xff, 0x00},
      {0x00, 0x00, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
       0x00, 0x00, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x00, 0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07},
      {0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11, 0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11,
       0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11, 0x88, 0x88, 0x44, 0x44, 0x22, 0x22, 0x11, 0x11},
  };
  BROMA_START_XW(24);
  int iret = 9;
  xscolr(0, 2, iret);
  // X leaves the right and bottom edges of a polygon unfilled, so this square covers pixels 0 to
  // 31, two repeats of the pattern each way.
  const std::vector<int> x = {0, 32, 32, 0}, y = {0, 0, 32, 32};
  for (int p = 1; p <= 7; ++p) {
    clear();
    xsfill(1.5f, p, iret);
    xfill(4, x, y, iret);
    // Two rows and columns more than the square, to catch a fill that runs over its edge.
    XImage* im = XGetImage(zavdisplay, frame(), 0, 0, 34, 34, AllPlanes, ZPixmap);
    int wrong = 0;
    for (int py = 0; py < 34; ++py)
      for (int px = 0; px < 34; ++px) {
        const bool inside = px < 32 && py < 32;
        // Pixel (9, 18) is row 2 of the pattern, byte 2 * 2 + 1 = 5, bit 1.
        const bool set = inside && ((bits[p - 1][(py % 16) * 2 + (px % 16) / 8] >> (px % 8)) & 1);
        // Counts missing pixels and stray ones alike.
        wrong += (XGetPixel(im, px, py) == colour(2)) != set;
      }
    XDestroyImage(im);
    EXPECT_EQ(wrong, 0) << "pattern " << p;
  }
  EXPECT_FLOAT_EQ(tsfill.tsfill, 1.5f);
  // Pattern numbers out of range are held to the nearest end, 9 to 7 and -1 to 1.
  xsfill(0, 9, iret);
  EXPECT_EQ(kfillt, 7);
  xsfill(0, -1, iret);
  EXPECT_EQ(kfillt, 1);
  // Fewer than three points fill nothing.
  clear();
  xfill(2, x, y, iret);
  EXPECT_TRUE(lit(0, 0, 40, 40).empty());
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwDraw, CirclesRoundCentreAndRadius) {
  BROMA_START_XW(24);
  int iret = 9;
  xscolr(0, 2, iret);
  xcirc(50.5f, 40.4f, 60.4f, 40.4f, iret);  // radius 9.9: 10, centre (51, 40)
  const auto got = lit(30, 20, 40, 40);
  // Start values that no circle gives, so an empty frame fails the checks below.
  int minx = 999, maxx = -1, miny = 999, maxy = -1;
  for (const auto& [px, py] : got) {
    minx = std::min(minx, px);
    maxx = std::max(maxx, px);
    miny = std::min(miny, py);
    maxy = std::max(maxy, py);
  }
  EXPECT_EQ(minx, 41);
  EXPECT_EQ(maxx, 61);
  EXPECT_EQ(miny, 30);
  EXPECT_EQ(maxy, 50);
  // The centre stays background: the circle is an outline.
  EXPECT_TRUE(lit(51, 40, 1, 1).empty());
  EXPECT_EQ(x_errors, 0);
}

// Text with the clip window of a 640 x 512 frame.
class XwText : public XwDraw {
 protected:
  // The name of the font the server gave.
  std::string loaded_name(XFontStruct* f) {
    unsigned long atom = 0;
    if (!f || !XGetFontProperty(f, XA_FONT, &atom)) return "";
    char* n = XGetAtomName(zavdisplay, atom);
    std::string s = n ? n : "";
    if (n) XFree(n);
    return s;
  }
  // Gives -1 when nothing is lit, so an empty strip cannot pass for a position.
  int leftmost(int y0, int h) {
    const auto got = lit(0, y0, 640, h);
    int m = 9999;
    for (const auto& p : got) m = std::min(m, p.first);
    return got.empty() ? -1 : m;
  }
  // Both calls get the same clip window, from left to 600 across, so that they differ only in how
  // they treat text that crosses it.
  void text(bool c, float x, float y, const std::string& s, int left = 100) {
    int iret = 9;
    if (c)
      xtextc(x, y, s, static_cast<int>(s.size()), 0, 0, 0, 1, -1, left, 600, 500, 10, iret);
    else
      xtext(x, y, s, static_cast<int>(s.size()), 0, 0, 0, 1, -1, left, 600, 500, 10, iret);
    EXPECT_EQ(iret, 0);
  }
};

TEST_F(XwText, FontNamesAndSizes) {
  BROMA_START_XW(24);
  float size = 0;
  int iret = 9;
  xstext(22, 1.0f, 1, size, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_FLOAT_EQ(size, 1.0f);
  ASSERT_EQ(nfont, 1);
  EXPECT_EQ(loadfonts[0].name.str(), "-adobe-helvetica-bold-r-normal--14-140-*-*-*-*-iso8859-1");
  // The tens digit is the style and the units digit the family, three families to a style: 22
  // gives 2 * 3 + 2 = 8.
  EXPECT_EQ(txfont_req, 8);
  EXPECT_EQ(txfont_set, 8);
  EXPECT_EQ(kjust, 1);
  xstext(22, 3.0f, 2, size, iret);
  // 3.0 asks for 42 pixels; the largest font has 34, and the size handed back is the one really
  // used.
  EXPECT_FLOAT_EQ(size, 34.0f / 14.0f);
  EXPECT_FLOAT_EQ(txsize_req, 34.0f / 14.0f);
  EXPECT_EQ(loadfonts[1].name.str(), "-adobe-helvetica-bold-r-normal--34-240-*-*-*-*-iso8859-1");
  EXPECT_NE(loaded_name(loadfonts[1].info).find("-34-240-"), std::string::npos);
  xstext(22, 1.0f, 1, size, iret);
  EXPECT_EQ(nfont, 2);  // a font seen before needs no new load

  struct Step {
    float req;
    int pixels;
  };
  // A size times 14 is the height in pixels, and the nearest of 8, 10, 12, 14, 18, 24 and 34 is
  // taken. The pairs sit on either side of the midpoints: 0.642 is 8.99 and gives 8, 0.643 is
  // 9.002 and gives 10. A tie goes to the smaller, as 1.5 is 21, halfway between 18 and 24. Zero
  // and negative sizes give 14.
  for (const Step s : {Step{0.642f, 8}, Step{0.643f, 10}, Step{0.65f, 10}, Step{0.785f, 10},
                       Step{0.786f, 12}, Step{0.928f, 12}, Step{0.93f, 14}, Step{1.142f, 14},
                       Step{1.143f, 18}, Step{1.5f, 18}, Step{1.501f, 24}, Step{2.071f, 24},
                       Step{2.072f, 34}, Step{0.0f, 14}, Step{-2.0f, 14}, Step{9.0f, 34}}) {
    xstext(1, s.req, 1, size, iret);
    EXPECT_FLOAT_EQ(size, static_cast<float>(s.pixels) / 14.0f) << s.req;
  }
  // Style and family outside their ranges.
  xstext(45, 1, 1, size, iret);
  EXPECT_EQ(txfont_req, 1);
  xstext(-12, 1, 1, size, iret);
  EXPECT_EQ(txfont_req, 1);
  xstext(33, 1, 1, size, iret);
  EXPECT_EQ(txfont_req, 12);
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwText, TheCacheKeepsTenFonts) {
  BROMA_START_XW(24);
  float size = 0;
  int iret = 0;
  // Eleven fonts, one more than the cache has room for.
  const int fonts[] = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32};
  for (int f : fonts) xstext(f, 1.0f, 1, size, iret);
  EXPECT_EQ(nfont, 10);
  // Font 32 pushed out font 1 and the others moved down one slot, so slot 0 now names font 2 and
  // slot 9 names font 32.
  EXPECT_EQ(loadfonts[0].name.str(), "-adobe-helvetica-medium-r-normal--14-140-*-*-*-*-iso8859-1");
  EXPECT_EQ(loadfonts[9].name.str(), "-adobe-helvetica-bold-o-normal--14-140-*-*-*-*-iso8859-1");
  for (int i = 0; i < 10; ++i) EXPECT_NE(loadfonts[static_cast<std::size_t>(i)].info, nullptr);
  // Slot numbers outside the cache.
  xrmfnt(12);  // ignored
  xrmfnt(-1);
  EXPECT_EQ(nfont, 10);
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwText, PlacementJustificationAndClip) {
  BROMA_START_XW(24);
  int iret = 0;
  xscolr(0, 2, iret);
  float size = 0;
  xstext(1, 1.0f, 1, size, iret);
  text(false, 300, 100, "HELLO");
  const int l1 = leftmost(80, 30);
  ASSERT_GT(l1, 0);
  // Measured with the driver's own loaded font, so the expected shifts follow whatever font the
  // server gave.
  const int w = XTextWidth(loadfonts[0].info, "HELLO", 5);
  clear();
  xstext(1, 1.0f, 3, size, iret);
  text(false, 300, 100, "HELLO");
  // Right-justified text moves left by its width less a fifth, in whole numbers, and centred text
  // by half of that: a width of 40 would give 32 and 16.
  EXPECT_EQ(l1 - leftmost(80, 30), w - w / 5);
  clear();
  xstext(1, 1.0f, 2, size, iret);
  text(false, 300, 100, "HELLO");
  EXPECT_EQ(l1 - leftmost(80, 30), (w - w / 5) / 2);

  // Left of the clip window: xtext draws nothing, xtextc moves it in.
  clear();
  // Back to left justification, since the centred setting would otherwise still hold.
  xstext(1, 1.0f, 1, size, iret);
  text(false, 50, 100, "HELLO");
  EXPECT_TRUE(lit(0, 0, 640, 512).empty());
  text(true, 50, 100, "HELLO");
  // Left-justified text starts 3.4125 pixels left of its point: 297 for 300.
  EXPECT_EQ(leftmost(80, 30), l1 - (297 - 110));
  // Crossing the right edge: only xtextc draws.
  clear();
  // The start lies inside the window, but the end passes 600.
  text(false, 590, 100, "HELLO");
  EXPECT_TRUE(lit(0, 0, 640, 512).empty());
  text(true, 590, 100, "HELLO");
  EXPECT_FALSE(lit(0, 0, 640, 512).empty());
  clear();
  text(true, 300, 100, "");  // nothing to draw, nothing measured
  text(false, 300, 100, "");
  EXPECT_TRUE(lit(0, 0, 640, 512).empty());
  EXPECT_EQ(x_errors, 0);
}

// Servers short of the named fonts: what the server makes of the name (it
// scales the 75-dpi bitmaps), else "fixed".
TEST_F(XwText, MissingFontsFallBack) {
  struct Case {
    const char* what;
    std::vector<std::string> path;
    const char* in_name;
  };
  // The server's usual font path without its 100-dpi directories.
  std::vector<std::string> no100;
  for (const std::string& d : default_font_path())
    if (d.find("100dpi") == std::string::npos) no100.push_back(d);
  // The second case asks only for a dash in the name, which a full X font name has whatever the
  // font is.
  for (const Case& c : {Case{"no 100-dpi fonts", no100, "helvetica-medium-o"}, Case{"no fonts at all", {}, "-"}}) {
    SCOPED_TRACE(c.what);
    reset_xw_state();
    // Has to be running before start_here, which connects to the server that DISPLAY names at that
    // moment.
    Xvfb server(24, c.path);
    BROMA_REQUIRE_XVFB(server);
    ASSERT_TRUE(start_here()) << "the driver on its own server";
    int iret = 0;
    xscolr(0, 2, iret);
    float size = 0;
    xstext(12, 3.0f, 1, size, iret);
    EXPECT_FLOAT_EQ(size, 34.0f / 14.0f);
    ASSERT_EQ(nfont, 1);
    // The cache entry keeps the requested name even when another font stands in for it.
    EXPECT_EQ(loadfonts[0].name.str(), "-adobe-helvetica-medium-o-normal--34-240-*-*-*-*-iso8859-1");
    ASSERT_NE(loadfonts[0].info, nullptr);
    EXPECT_NE(loaded_name(loadfonts[0].info).find(c.in_name), std::string::npos)
        << loaded_name(loadfonts[0].info);
    text(false, 300, 100, "HELLO");
    EXPECT_FALSE(lit(0, 60, 640, 60).empty());
    EXPECT_EQ(x_errors, 0);
    reset_xw_state();  // the server goes with this scope
  }
}

}  // namespace
}  // namespace broma::test
