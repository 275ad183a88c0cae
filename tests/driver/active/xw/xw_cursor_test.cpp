/*
 * Drives the driver's point request, xgtpnt, with a synthetic pointer and checks the points it
 * returns and the figures it draws. The request waits for button presses, so a test usually hands
 * its clicks to DuringRequest, whose callback runs while the request is going on, and then calls
 * get_points. Results are read back as pixels of the window and of the frame pixmap. The suite
 * runs at two server depths, and BROMA_SHOW has to come first in a test because it starts the
 * driver and creates the pointer.
 */
#include "xw_fixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/xpointer.h"

namespace broma::test {
namespace {

// The starting values are ones no test expects from the driver, so an entry that still holds -1
// was not written.
struct Points {
  int iret = 99;
  std::vector<int> x = {-1, -1}, y = {-1, -1};
};

Points get_points(int ityp) {
  Points p;
  xgtpnt(ityp, p.x, p.y, p.iret);
  return p;
}

class XwCursor : public XwTest, public ::testing::WithParamInterface<int> {
 protected:
  // The driver on the server of the test's depth, its window shown.
  bool show() {
    if (!start(GetParam())) return false;
    int iret = 0;
    xxflsh(0, iret);
    // Waits until the server has handled the start and the flush, so that the window is up before
    // the pointer acts on it.
    XSync(zavdisplay, False);
    pointer = std::make_unique<XPointer>();
    return pointer->ok();
  }
  Window win() { return slot(current_window).window; }
  // Marks are looked for here before xxflsh and in win() after it.
  Pixmap frame() { return slot(current_window).pxms[0][0]; }
  unsigned long band() { return ColorBanks.colrs[0][static_cast<std::size_t>(_rubber_color)]; }
  unsigned long background() { return ColorBanks.colrs[0][0]; }
  // The events this connection selected on the window; selections of other clients do not show in
  // your_event_mask.
  long event_mask() {
    XWindowAttributes a{};
    XGetWindowAttributes(zavdisplay, win(), &a);
    return a.your_event_mask;
  }
  // Pixels of the column x from y0 to y1 in d that have the band colour.
  std::vector<bool> column(Drawable d, int x, int y0, int y1) {
    // Both ends are included: 52 to 148 gives 97 entries.
    std::vector<bool> on;
    for (int y = y0; y <= y1; ++y) on.push_back(pixel_at(d, x, y) == band());
    return on;
  }

  std::unique_ptr<XPointer> pointer;
};

// A macro and not a function, because a failing ASSERT_TRUE returns only from the function it
// stands in, and here that must be the test itself.
#define BROMA_SHOW()                                                          \
  do {                                                                        \
    BROMA_REQUIRE_XVFB(shared_xvfb(GetParam()));                              \
    ASSERT_TRUE(show()) << "driver start on the " << GetParam() << "-bit server"; \
  } while (0)

TEST_P(XwCursor, PointReturnsOnThePressAndIsMarkedInTheFrame) {
  BROMA_SHOW();
  // Buttons 2 and 3 are not the user's point.
  const auto during = DuringRequest::at_start([&] { pointer->click(10, 12, 2).click(20, 22, 3).move(60, 70).press(); });
  const Points p = get_points(1);
  EXPECT_EQ(p.iret, 0);
  EXPECT_EQ(p.x[0], 60);
  EXPECT_EQ(p.y[0], 70);
  EXPECT_EQ(p.x[1], -1);  // one point only
  pointer->release().sync();

  // An X of +-4 pixels in the band colour, drawn into the frame.
  ASSERT_NE(band(), background());
  for (const auto& [dx, dy] : {std::pair{0, 0}, {-4, -4}, {3, 3}, {-4, 4}, {3, -3}, {2, -2}})
    EXPECT_EQ(pixel_at(frame(), 60 + dx, 70 + dy), band()) << dx << "," << dy;
  // These four would be lit if the mark were an upright cross instead of an X.
  for (const auto& [dx, dy] : {std::pair{4, 0}, {0, 4}, {-4, 0}, {0, -4}})
    EXPECT_EQ(pixel_at(frame(), 60 + dx, 70 + dy), background()) << dx << "," << dy;
  EXPECT_EQ(pixel_at(frame(), 10, 12), background());
  int iret = 0;
  xxflsh(0, iret);
  EXPECT_EQ(pixel_at(win(), 63, 73), band());
  EXPECT_EQ(x_errors, 0);
}

TEST_P(XwCursor, BoxCornersAndCentredBox) {
  BROMA_SHOW();
  // Types 3 and 4 give left and right in x, then bottom and top in y, whichever way the pointer
  // was dragged. Type 4 takes the press as the centre: from (100, 100) to (80, 90) the half sizes
  // are 20 and 10, so x is 80 to 120 and y is 110 to 90. Type 2 keeps press and release in their
  // order.
  const struct {
    int ityp;
    int press[2], release[2];
    int want_x[2], want_y[2];
  } cases[] = {
      {3, {100, 50}, {40, 120}, {40, 100}, {120, 50}},
      {3, {40, 120}, {100, 50}, {40, 100}, {120, 50}},
      {4, {100, 100}, {130, 110}, {70, 130}, {110, 90}},
      {4, {100, 100}, {80, 90}, {80, 120}, {110, 90}},
      {2, {100, 50}, {40, 120}, {100, 40}, {50, 120}},
      {2, {30, 30}, {30, 30}, {30, 30}, {30, 30}},  // a click gives two equal points
  };
  for (const auto& c : cases) {
    const auto during = DuringRequest::at_start([&] {
      pointer->move(c.press[0], c.press[1]).press().move(c.release[0], c.release[1]).release();
    });
    const Points p = get_points(c.ityp);
    EXPECT_EQ(p.iret, 0);
    EXPECT_EQ(p.x, std::vector<int>(c.want_x, c.want_x + 2)) << c.ityp << " " << c.release[0];
    EXPECT_EQ(p.y, std::vector<int>(c.want_y, c.want_y + 2)) << c.ityp << " " << c.release[0];
  }
  EXPECT_EQ(x_errors, 0);
}

TEST_P(XwCursor, BandIsDashedAlongTheAxesAndStaysInTheFrame) {
  BROMA_SHOW();
  std::vector<bool> straight_down, off_vertical;
  // Straight down from the press, then one pixel off the vertical.
  const DuringRequest during([&](int taken) {
    if (taken == 0) pointer->move(100, 50).press().move(100, 150);
    if (_rbdata.last_x == 100 && _rbdata.last_y == 150 && straight_down.empty()) {
      straight_down = column(win(), 100, 52, 148);
      pointer->move(101, 150);
    } else if (_rbdata.last_x == 101 && off_vertical.empty()) {
      off_vertical = column(win(), 100, 52, 148);
      pointer->release();
    }
  });
  const Points p = get_points(2);
  EXPECT_EQ(p.iret, 0);
  EXPECT_EQ(p.x, (std::vector<int>{100, 101}));
  // Stops here if the callback never saw the vertical band, since the counts below would then mean
  // nothing.
  ASSERT_EQ(straight_down.size(), 97u);
  const auto lit = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
  EXPECT_GT(lit(straight_down), 20);  // dashes with gaps between them
  EXPECT_LT(lit(straight_down), 80);
  EXPECT_EQ(lit(off_vertical), 97);  // solid
  // The last figure is drawn into the frame with copy.
  EXPECT_EQ(lit(column(frame(), 100, 52, 100)), 49);
  EXPECT_EQ(x_errors, 0);
}

TEST_P(XwCursor, LeavesOtherEventsAndTheWindowsSelection) {
  BROMA_SHOW();
  const long mask = ExposureMask | KeyPressMask | StructureNotifyMask;
  XSelectInput(zavdisplay, win(), mask);
  // Another window of the application, exposed during the request.
  const Window other = XCreateSimpleWindow(zavdisplay, root, 0, 0, 50, 50, 0, 0, 0);
  XSelectInput(zavdisplay, other, ExposureMask);
  const auto during = DuringRequest::at_start([&] {
    XMapWindow(zavdisplay, other);
    // The map must be handled before the click ends the request, so that the exposure falls within
    // it.
    XSync(zavdisplay, False);
    pointer->move(30, 40).press().release();
  });
  const Points p = get_points(1);
  EXPECT_EQ(p.iret, 0);
  EXPECT_EQ(p.x[0], 30);
  EXPECT_EQ(event_mask(), mask);
  XEvent ev{};
  // Finds the event only if the request left it in the queue; the check does not wait.
  EXPECT_TRUE(XCheckTypedWindowEvent(zavdisplay, other, Expose, &ev));
  XDestroyWindow(zavdisplay, other);
  EXPECT_EQ(x_errors, 0);
}

TEST_P(XwCursor, EventsQueuedBeforeTheRequestStayWithinThePointList) {
  BROMA_SHOW();
  // The application already takes presses: three clicks are waiting.
  XSelectInput(zavdisplay, win(), ButtonPressMask | ButtonReleaseMask);
  pointer->click(10, 10).click(20, 20).click(30, 30).sync();
  // Brings the waiting clicks into this connection's queue before the request starts.
  XSync(zavdisplay, False);
  const Points p = get_points(1);
  EXPECT_EQ(p.iret, 0);
  EXPECT_EQ(p.x[0], 30);  // the list's last point took the later clicks
  EXPECT_EQ(p.y[0], 30);
  EXPECT_EQ(event_mask(), ButtonPressMask | ButtonReleaseMask);
}

TEST_P(XwCursor, OneColourBankAndUnknownTypesChangeNothing) {
  BROMA_SHOW();
  const long mask = event_mask();
  bool asked = false;
  const DuringRequest during([&](int) { asked = true; });
  for (const int ityp : {0, 5, -1}) {
    // Xlib numbers its requests, so an unchanged next number proves that nothing was sent.
    // event_mask() sends a request itself and therefore stays outside the measured stretch.
    const unsigned long before = XNextRequest(zavdisplay);
    EXPECT_EQ(get_points(ityp).iret, 0);
    EXPECT_EQ(XNextRequest(zavdisplay), before) << ityp;
  }
  // With one colour the bank holds the background and nothing to draw a band with.
  ColorBanks.banks[0] = 1;
  const unsigned long before = XNextRequest(zavdisplay);
  const Points p = get_points(1);
  EXPECT_EQ(p.iret, XW_NO_BAND_COLOUR);
  EXPECT_EQ(XNextRequest(zavdisplay), before);  // no cursor, no selection, nothing sent
  EXPECT_EQ(p.x[0], -1);
  EXPECT_FALSE(asked);
  EXPECT_EQ(event_mask(), mask);
}

INSTANTIATE_TEST_SUITE_P(Depths, XwCursor, ::testing::Values(24, 8),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

}  // namespace
}  // namespace broma::test
