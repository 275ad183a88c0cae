// The private X server the drawing tests run on: both depths, and the font
// directories the display code asks for.
#include <gtest/gtest.h>
// Xlib after gtest: its macros (None, Bool, Status) break gtest headers.
#include <X11/Xlib.h>

#include "support/xvfb.h"

namespace broma::test {
namespace {

struct Case {
  int depth;
  int visual_class;
};

TEST(Xvfb, StartsAtEachDepthWithFonts) {
  for (const Case c : {Case{24, TrueColor}, Case{8, PseudoColor}}) {
    Xvfb& x = shared_xvfb(c.depth);
    BROMA_REQUIRE_XVFB(x);
    Display* d = XOpenDisplay(x.display().c_str());
    ASSERT_NE(d, nullptr) << c.depth;
    EXPECT_EQ(DefaultDepth(d, DefaultScreen(d)), c.depth);
    EXPECT_EQ(DefaultVisual(d, DefaultScreen(d))->c_class, c.visual_class);
    XFontStruct* f = XLoadQueryFont(d, "-adobe-helvetica-bold-r-normal--14-140-75-75-p-82-iso8859-1");
    EXPECT_NE(f, nullptr) << "75-dpi fonts on the path";
    if (f) XFreeFont(d, f);
    f = XLoadQueryFont(d, "fixed");
    EXPECT_NE(f, nullptr);
    if (f) XFreeFont(d, f);
    XCloseDisplay(d);
  }
}

// The server keeps only its built-in "fixed" and "cursor" then.
TEST(Xvfb, EmptyFontPathHasNoServerFonts) {
  Xvfb x(24, {});
  BROMA_REQUIRE_XVFB(x);
  Display* d = XOpenDisplay(x.display().c_str());
  ASSERT_NE(d, nullptr);
  int n = 0;
  char** names = XListFonts(d, "-adobe-*", 10, &n);
  EXPECT_EQ(n, 0);
  if (names) XFreeFontNames(names);
  XCloseDisplay(d);
}

}  // namespace
}  // namespace broma::test
