/*
 * Runs the X driver against a virtual X server and checks three things after each step: the
 * returned code, the slot table, and what the server itself still holds. A window enters the table
 * either through xmotifw, which registers one the application owns, or through xselwin and its
 * relatives, which create one. Drawing goes into a slot's frame pixmap and reaches the window by a
 * copy, while xclosp and xendd give the resources back. The table, current_window and zavdisplay
 * are global, so later checks in a test depend on the calls before them.
 */
#include "xw_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace broma::test {
namespace {

class XwWindows : public XwTest {
 protected:
  // A plain window of the test's own, standing in for a drawing area.
  Window app_window(Display* d, int w = 200, int h = 100) {
    return XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(w),
                               static_cast<unsigned>(h), 0, 0, 0);
  }
  GC app_gc(Display* d, Window w) { return XCreateGC(d, w, 0, nullptr); }
  int depth(Display* d) { return DefaultDepth(d, DefaultScreen(d)); }

  // Top-level windows of that name on the server.
  int named_windows(Display* d, const char* name) {
    XSync(d, False);
    Window r = 0, parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    int count = 0;
    // A failed query gives -1, so a caller can tell it from a true count of zero.
    if (!XQueryTree(d, DefaultRootWindow(d), &r, &parent, &kids, &n)) return -1;
    for (unsigned i = 0; i < n; ++i) {
      char* got = nullptr;
      // A window without a name makes XFetchName return 0; a fetched string belongs to the caller
      // and needs XFree.
      if (XFetchName(d, kids[i], &got) && got) {
        count += std::string(got) == name;
        XFree(got);
      }
    }
    if (kids) XFree(kids);
    return count;
  }
};

TEST_F(XwWindows, RegistrationRules) {
  BROMA_REQUIRE_XVFB(shared_xvfb(24));
  XtShell app(shared_xvfb(24).display());
  ASSERT_NE(app.display(), nullptr);
  int iret = 9;
  xginit(app.widget(), iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(zavdisplay, app.display());
  // The failing call leaves the earlier connection usable: the registrations below still succeed.
  xginit(nullptr, iret);
  EXPECT_EQ(iret, XW_NO_DISPLAY);

  Display* d = app.display();
  const Window w = app_window(d);
  const GC gc = app_gc(d, w);
  // 73 characters is the longest name accepted and 74 the first refused. The refused name takes no
  // slot, since n73 is later found in slot 0.
  const std::string n73(73, 'a');
  const std::string n74(74, 'b');
  xmotifw(w, n74.c_str(), gc, 200, 100, depth(d), iret);
  EXPECT_EQ(iret, XW_BAD_NAME);
  xmotifw(w, n73.c_str(), gc, 200, 100, depth(d), iret);
  EXPECT_EQ(iret, 0);
  // A null name is stored as a default name, so a second null name collides with the first and is
  // a duplicate.
  xmotifw(w, nullptr, gc, 200, 100, depth(d), iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(slot(1).name.str(), "TIRVEX");
  xmotifw(w, nullptr, gc, 200, 100, depth(d), iret);
  EXPECT_EQ(iret, XW_DUPLICATE);
  xmotifw(w, n73.c_str(), gc, 200, 100, depth(d), iret);
  EXPECT_EQ(iret, XW_DUPLICATE);
  // Three more names fill the table, which makes the next one fail with XW_NO_SLOT.
  for (const char* n : {"c", "d", "e"}) {
    xmotifw(w, n, gc, 200, 100, depth(d), iret);
    EXPECT_EQ(iret, 0) << n;
  }
  xmotifw(w, "sixth", gc, 200, 100, depth(d), iret);
  EXPECT_EQ(iret, XW_NO_SLOT);
  // Every slot holds the same window w, so duplicates are judged by name and not by window. Each
  // slot still gets a frame pixmap.
  const std::vector<std::string> names = {n73, "TIRVEX", "c", "d", "e"};
  for (int i = 0; i < kXwWindows; ++i) {
    EXPECT_EQ(slot(i).name.str(), names[static_cast<std::size_t>(i)]);
    EXPECT_EQ(slot(i).window, w);
    EXPECT_NE(slot(i).pxms[0][0], 0u);
  }
  // The last successful registration is current; the refused sixth does not move it.
  EXPECT_EQ(current_window, 4);
  int ix = 0, iy = 0;
  // Selecting an unknown name would have to create a window, so it needs a free slot as well.
  xselwin("new", 3, 0.5f, 0.5f, ix, iy, iret);
  EXPECT_EQ(iret, XW_NO_SLOT);
  EXPECT_EQ(x_errors, 0);
  xendd(iret);
  XFreeGC(d, gc);
}

TEST_F(XwWindows, SelectionAndTopLevelSizes) {
  BROMA_START_XW(24);
  // 0.5 x 0.5 of the 1280 x 1024 screen.
  EXPECT_EQ(slot(0).width, 640);
  EXPECT_EQ(slot(0).height, 512);
  EXPECT_TRUE(slot(0).own);
  struct Size {
    float req;
    int width;
  };
  int iret = 0;
  int ix = 0, iy = 0;
  // Width rule on the 1280 pixel screen: 50 is raised to 100, -9999 gives 896 (0.7 x 1280), 2000
  // is cut to 1280, and 300.7 loses its fraction. The height 0.25 is a share of the screen, 0.25 x
  // 1024 = 256.
  for (const Size s : {Size{50.0f, 100}, Size{-9999.0f, 896}, Size{2000.0f, 1280}, Size{300.7f, 300}}) {
    xopenw("sized", 1, s.req, 0.25f, ix, iy, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(ix, s.width) << s.req;
    EXPECT_EQ(iy, 256);
    XWindowAttributes a{};
    XGetWindowAttributes(zavdisplay, slot(1).window, &a);
    // The window sits near the right edge but never left of 0: width 100 gives 1280 - 100 - 50 =
    // 1130, while width 1280 would give -50 and so becomes 0.
    EXPECT_EQ(a.x, 1280 - s.width - 30 - 20 > 0 ? 1280 - s.width - 30 - 20 : 0);
    EXPECT_EQ(a.y, 30);
    EXPECT_EQ(a.map_state, IsUnmapped);
    int e = 0;
    // xopenw was given slot 1 directly, and xclosp works on the current window, so the test makes
    // slot 1 current itself. Closing it frees the slot for the next round.
    current_window = 1;
    xclosp(ix, iy, current_window, e);
    ASSERT_EQ(e, 0);
  }

  // The name of the current window: 0, the foreground left alone.
  XSetForeground(zavdisplay, slot(0).gc, 12345);
  // Only the first 5 characters count, so this selects "first".
  xselwin("first and more", 5, 0, 0, ix, iy, iret);
  EXPECT_EQ(iret, 0);
  XGCValues v{};
  XGetGCValues(zavdisplay, slot(0).gc, GCForeground, &v);
  EXPECT_EQ(v.foreground, 12345u);
  xselwin("second", 6, 0.25f, 0.25f, ix, iy, iret);
  EXPECT_EQ(iret, XW_NEW_WINDOW);
  EXPECT_EQ(current_window, 1);
  EXPECT_EQ(ix, 320);
  // Switching to an existing window ignores the requested size and reports the real one, 640.
  xselwin("first", 5, 0, 0, ix, iy, iret);
  EXPECT_EQ(iret, XW_OTHER_WINDOW);
  EXPECT_EQ(ix, 640);
  EXPECT_EQ(current_window, 0);
  // The length argument alone is at fault here; the string has 80 characters in every round.
  for (int bad : {0, 74, -1}) {
    xselwin(std::string(80, 'n'), bad, 0, 0, ix, iy, iret);
    EXPECT_EQ(iret, XW_BAD_NAME) << bad;
  }
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwWindows, ReportAndSelectByName) {
  BROMA_START_XW(24);
  int ix = 0, iy = 0, sx = 0, sy = 0, xo = 7, yo = 7, n = 0, iret = 0;
  xselwin("other", 5, 0.25f, 0.25f, ix, iy, iret);
  ASSERT_EQ(iret, XW_NEW_WINDOW);
  std::string name = "";
  // Length 0 asks for the current window and fills in its name. The 7s in xo and yo show that the
  // offsets are really written.
  xslwin(name, 0, ix, iy, sx, sy, xo, yo, n, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(name, "other");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ix, 320);
  EXPECT_EQ(sy, 256);
  EXPECT_EQ(xo, 0);
  EXPECT_EQ(yo, 0);
  name = "first";
  xslwin(name, 5, ix, iy, sx, sy, xo, yo, n, iret);
  EXPECT_EQ(iret, XW_OTHER_WINDOW);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sx, 640);
  xslwin(name, 5, ix, iy, sx, sy, xo, yo, n, iret);
  EXPECT_EQ(iret, 0);
  name = "absent";
  // Unlike xselwin, an unknown name creates nothing here, and the current window stays as it was.
  xslwin(name, 6, ix, iy, sx, sy, xo, yo, n, iret);
  EXPECT_EQ(iret, XW_BAD_NAME);
  EXPECT_EQ(current_window, 0);
  xslwin(name, 74, ix, iy, sx, sy, xo, yo, n, iret);
  EXPECT_EQ(iret, XW_BAD_NAME);
  xslwin(name, -1, ix, iy, sx, sy, xo, yo, n, iret);
  EXPECT_EQ(iret, XW_BAD_NAME);

  xsdatt(3, "third", 5, 1, 0.25f, 0.25f, ix, iy, sx, sy, xo, yo, n, iret);
  EXPECT_EQ(iret, XW_NEW_WINDOW);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(kctype, 1);
  EXPECT_EQ(kunit, 3);
}

TEST_F(XwWindows, ClearFollowsAResizeAndFlushShowsTheFrame) {
  BROMA_START_XW(24);
  Window_str& w = slot(0);
  const unsigned long bg = ColorBanks.colrs[0][0];
  const unsigned long fg = ColorBanks.colrs[0][2];
  // With equal pixel values the pixel checks below could not tell background from drawing.
  ASSERT_NE(bg, fg);
  EXPECT_EQ(pixel_at(w.pxms[0][0], 10, 10), bg);

  XResizeWindow(zavdisplay, w.window, 300, 200);
  // The server must have carried out the resize before xclear compares the window with its frame.
  XSync(zavdisplay, False);
  const Pixmap old = w.pxms[0][0];
  int dw = 0, dh = 0, sw = 0, sh = 0, iret = 0;
  // A foreground other than the background shows that xclear fills with the background whatever
  // the context holds. Pixel (299, 199) is the last corner of the new frame.
  XSetForeground(zavdisplay, w.gc, fg);
  xclear(dw, dh, sw, sh, iret);
  EXPECT_EQ(iret, XW_OTHER_WINDOW);
  EXPECT_EQ(dw, 300);
  EXPECT_EQ(dh, 200);
  EXPECT_EQ(sw, 300);
  EXPECT_FALSE(exists(zavdisplay, old));
  EXPECT_EQ(pixel_at(w.pxms[0][0], 299, 199), bg);
  // Frame and window now agree in size, so the second clear reports no change.
  xclear(dw, dh, sw, sh, iret);
  EXPECT_EQ(iret, 0);

  // Something in the frame reaches the window only through the copy.
  int ier = 0;
  xscolr(0, 2, ier);
  XFillRectangle(zavdisplay, w.pxms[0][0], w.gc, 10, 10, 50, 50);
  // The flush also maps the window. The square covers 10 to 59, so (20, 20) is inside it and (100,
  // 100) outside.
  xxflsh(1, iret);
  EXPECT_EQ(iret, 0);
  XSync(zavdisplay, False);
  XWindowAttributes a{};
  XGetWindowAttributes(zavdisplay, w.window, &a);
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(pixel_at(w.window, 20, 20), fg);
  EXPECT_EQ(pixel_at(w.window, 100, 100), bg);

  // -1 stands for the current frame or window. Window 5 is one past the last slot, and frame 496
  // one past the last frame, 495, accepted below.
  xpxm2win(-1, 5, iret);
  EXPECT_EQ(iret, XW_BAD_DEST);
  xpxm2win(496, -1, iret);
  EXPECT_EQ(iret, XW_BAD_FRAME);
  xpxm2win(-1, -1, iret);
  EXPECT_EQ(iret, 0);
  xscpxm(495, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(w.curpxm[0], 495);
  xpxm2win(-1, -1, iret);  // frame 495 has no pixmap: nothing copied
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwWindows, CloseAndEnd) {
  BROMA_REQUIRE_XVFB(shared_xvfb(24));
  XtShell app(shared_xvfb(24).display());
  Display* d = app.display();
  ASSERT_NE(d, nullptr);
  int iret = 0, ix = 0, iy = 0, n = 0;
  xclosp(ix, iy, n, iret);
  EXPECT_EQ(iret, XW_LAST_WINDOW);  // no window at all
  xendd(iret);                     // no connection: nothing
  EXPECT_EQ(iret, 0);

  xginit(app.widget(), iret);
  // xginit must come first, because it sets the zavdisplay that the colour bank is built for.
  xgbank(zavdisplay, iret);
  xcaloc(0, iret);
  xscint(iret);
  const Window aw = app_window(d, 120, 80);
  const GC agc = app_gc(d, aw);
  xmotifw(aw, "area", agc, 120, 80, depth(d), iret);
  ASSERT_EQ(iret, 0);
  xclosp(ix, iy, n, iret);
  EXPECT_EQ(iret, XW_LAST_WINDOW);
  const Pixmap area_frame = slot(0).pxms[0][0];

  xselwin("own", 3, 0.1f, 0.1f, ix, iy, iret);
  ASSERT_EQ(iret, XW_NEW_WINDOW);
  // The ids are kept now because the close empties the slot they are read from.
  const Window own1 = slot(1).window;
  const Pixmap own1_frame = slot(1).pxms[0][0];
  xclosp(ix, iy, n, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ix, 120);
  EXPECT_FALSE(exists(d, own1));
  EXPECT_FALSE(exists(d, own1_frame));
  EXPECT_TRUE(slot(1).name.empty());

  // Closing the application's window only forgets it.
  xselwin("own2", 4, 0.1f, 0.1f, ix, iy, iret);
  const Window own2 = slot(1).window;
  // xclosp acts on the current window, so "area" is selected first. Afterwards slot 1 is current:
  // the remaining window keeps its slot and does not move down.
  xselwin("area", 4, 0, 0, ix, iy, iret);
  EXPECT_EQ(iret, XW_OTHER_WINDOW);
  xclosp(ix, iy, n, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(exists(d, aw));
  EXPECT_FALSE(exists(d, area_frame));

  // The forgotten name may be registered again, and it takes the freed slot 0.
  xmotifw(aw, "area", agc, 120, 80, depth(d), iret);
  ASSERT_EQ(iret, 0);
  const Pixmap area_frame2 = slot(0).pxms[0][0];
  xendd(iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(exists(d, aw));
  EXPECT_FALSE(exists(d, own2));
  EXPECT_FALSE(exists(d, area_frame2));
  XSetForeground(d, agc, 1);
  XFillRectangle(d, aw, agc, 0, 0, 5, 5);
  // X errors arrive asynchronously, so the sync brings in any from the drawing before the count is
  // read.
  XSync(d, False);
  EXPECT_EQ(x_errors, 0) << "the application's context stays usable";
  EXPECT_EQ(zavdisplay, d) << "the taken-over display stays open";
  EXPECT_EQ(slot(0).name.str(), "area");  // names stay until the next start
  XFreeGC(d, agc);
}

TEST_F(XwWindows, StartsOnTheirOwnConnection) {
  BROMA_START_XW(24);
  // The watcher has its own connection, which outlives the one the driver closes.
  XtShell watcher(shared_xvfb(24).display());
  ASSERT_EQ(named_windows(watcher.display(), "first"), 1);
  // A second start with unit 1 closes the driver's own connection first
  // (the server may hand the new connection the same window ids).
  ASSERT_TRUE(start(24, "again"));
  int left = 1;
  // The server destroys the windows of a closed connection in its own time, so this polls up to
  // 200 times. A failed query, -1, also ends the loop and then fails the check.
  for (int i = 0; i < 200 && left > 0; ++i) left = named_windows(watcher.display(), "first");
  EXPECT_EQ(left, 0);
  EXPECT_EQ(slot(0).name.str(), "again");
  EXPECT_TRUE(slot(1).name.empty());

  // After "XWP" no display is opened and the table stays.
  int ix = 0, iy = 0, sx = 0, sy = 0, n = 0, iret = 0;
  Display* before = zavdisplay;
  xinita("XWP", 3, 1, "again", 5, 2, 0, 0, ix, iy, sx, sy, n, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(zavdisplay, before);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sx, 640);
  EXPECT_FLOAT_EQ(txszx, 9.1f);
  EXPECT_FLOAT_EQ(txszy, 11.7f);
  EXPECT_EQ(txfont_req, 1);
  EXPECT_FLOAT_EQ(txsize_req, 1.0f);

  // A connection the driver opened itself is closed and cleared, unlike the taken-over display in
  // CloseAndEnd.
  xendd(iret);
  EXPECT_EQ(zavdisplay, nullptr);
  xinita("XWP", 3, 2, "again", 5, 2, 0, 0, ix, iy, sx, sy, n, iret);
  EXPECT_EQ(iret, XW_NO_DISPLAY);
}

TEST_F(XwWindows, DwellTable) {
  int iret = 0;
  xdwtbl(iret);  // the shipped table under ZAVTBL
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(dwell, (std::array<float, 5>{2.0f, 1.0f, 0.5f, 0.1f, 0.05f}));
  // A table in the test's directory wins over the one under ZAVTBL, so it is removed before
  // another root is tried.
  td.write("loop/dwell.tbl", "3 2.5 1 0.25 0.125\n");
  xdwtbl(iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(dwell, (std::array<float, 5>{3.0f, 2.5f, 1.0f, 0.25f, 0.125f}));
  std::filesystem::remove(td.file("loop/dwell.tbl"));
  TempDir other;
  other.write("loop/dwell.tbl", "9 8 7 6 5\n");
  {
    ScopedEnv root("ZAVTBL", other.path());
    xdwtbl(iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(dwell[0], 9.0f);
  }
  // The -1 marks show that the failing call itself writes the five default values.
  dwell.fill(-1.0f);
  ScopedEnv none("ZAVTBL", std::nullopt);
  xdwtbl(iret);
  EXPECT_EQ(iret, XW_NO_DWELL);
  EXPECT_EQ(dwell, (std::array<float, 5>{2.0f, 1.0f, 0.5f, 0.1f, 0.05f}));
}

}  // namespace
}  // namespace broma::test
