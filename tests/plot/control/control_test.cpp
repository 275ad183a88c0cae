#include "plot/control/control.h"

#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Xlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/device.h"
#include "driver/active/gn/colors.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xwp/hentry.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/coord/chain.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"
#include "support/plot_world.h"
#include "support/xpointer.h"
#include "support/xvfb.h"

namespace broma {
namespace {

// What the scripted pointer gives: two points and a status.
struct Script {
  std::array<int, 2> x{}, y{};
  int iret = 0;
  int calls = 0;
  int ityp = 0;
};
Script pointer;

void play_pointer(int ityp, std::span<int> ix, std::span<int> iy, int& iret) {
  ++pointer.calls;
  pointer.ityp = ityp;
  iret = pointer.iret;
  if (iret != 0) return;
  for (std::size_t i = 0; i < 2 && i < ix.size() && i < iy.size(); ++i) {
    ix[i] = pointer.x[i];
    iy[i] = pointer.y[i];
  }
}

// The window's clear: a new size and the device's answer.
struct Resize {
  int width = 0, height = 0, iret = 0;
};
Resize resize;

void play_clear(int& iret) {
  iret = resize.iret;
  if (iret != DEV_OTHER_WINDOW) return;
  devchr.iright = resize.width - 1;
  devchr.ibot = resize.height - 1;
  devchr.iswdth = resize.width;
  devchr.ishght = resize.height;
}

struct Read {
  int iret = 99;
  std::vector<float> x, y;
  std::string out;
};

class PlotControl : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    pointer = Script{};
    resize = Resize{};
    hgtpnt_script = play_pointer;
    hclear_script = play_clear;
  }
  void TearDown() override {
    hgtpnt_script = nullptr;
    hclear_script = nullptr;
    PlotTest::TearDown();
  }
  // An X-like device of w x h pixels, y growing downward.
  void device(int w, int h) {
    ASSERT_EQ(test::start_plot_device("REC", test::DeviceTable::xw, 0, h - 1, w - 1, 0), 0);
    devchr.evtflg = true;  // the start of a device without a driver clears it
  }
  void ced_map() {
    int ir = 0;
    gsmode(1, ir);
    gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
    ASSERT_EQ(ir, 0);
  }
  // The S ordinate of a latitude on the map.
  float s_of_lat(float lat) {
    float x = lat, y = 0;
    int ir = 0;
    gtrans("M", "S", 1, std::span(&x, 1), std::span(&y, 1), std::span(&x, 1), std::span(&y, 1), ir);
    return y;
  }
  Read read(const char* sys, int ityp, std::vector<float> x = {-1, -1},
            std::vector<float> y = {-1, -1}) {
    Read r;
    r.x = std::move(x);
    r.y = std::move(y);
    r.out = test::capture_stdout([&] { ggtpnt(sys, ityp, r.x, r.y, r.iret); });
    return r;
  }
  test::HRecorder rec;
};

TEST_F(PlotControl, PointerStatusesAreReportedAndLeaveThePoints) {
  device(800, 600);
  const struct {
    int device_iret, iret;
    const char* out;
  } cases[] = {
      {2, PLOT_NO_CURSOR, " [VUDERE 3]  The device takes no cursor input\n"},
      {-55, PLOT_CURSOR_FAILED, " [VUDERE -41]  Reading the cursor position failed\n"},
      {-1, PLOT_CURSOR_FAILED, " [VUDERE -41]  Reading the cursor position failed\n"},
  };
  for (const auto& c : cases) {
    pointer.iret = c.device_iret;
    const Read r = read("S", 3);
    EXPECT_EQ(r.iret, c.iret);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.x, (std::vector<float>{-1, -1}));
    EXPECT_EQ(r.y, (std::vector<float>{-1, -1}));
  }
  // A device without pointer input is not asked.
  pointer = Script{};
  devchr.evtflg = false;
  const Read r = read("S", 1);
  EXPECT_EQ(r.iret, PLOT_NO_CURSOR);
  EXPECT_EQ(r.out, " [VUDERE 3]  The device takes no cursor input\n");
  EXPECT_EQ(pointer.calls, 0);
}

TEST_F(PlotControl, BoxShapes) {
  // The plot area is twice as wide as high (800 by 400 device units).
  device(801, 401);
  test::linear_graph(0, 0, 1, 1, 0.5f);
  const struct {
    int ityp;
    std::array<int, 2> x, y;
    std::vector<float> want_x, want_y;
  } cases[] = {
      {13, {250, 350}, {250, 150}, {200, 400}, {250, 150}},   // square: twice as wide
      {14, {250, 350}, {250, 150}, {200, 400}, {250, 150}},
      {13, {100, 500}, {300, 250}, {100, 500}, {375, 175}},   // flat: higher
      {13, {100, 300}, {250, 150}, {100, 300}, {250, 150}},   // the area's shape already
      {3, {250, 350}, {250, 150}, {250, 350}, {250, 150}},    // no shaping asked
      {12, {250, 350}, {250, 150}, {250, 350}, {250, 150}},   // a line is no box
      {13, {250, 250}, {250, 150}, {250, 250}, {250, 150}},   // no width: left as it is
      {13, {250, 350}, {200, 200}, {250, 350}, {200, 200}},   // no height
  };
  for (const auto& c : cases) {
    pointer.x = c.x;
    pointer.y = c.y;
    const Read r = read("S", c.ityp);
    EXPECT_EQ(r.iret, 0);
    EXPECT_EQ(pointer.ityp, c.ityp % 10);
    EXPECT_EQ(r.x, c.want_x) << c.ityp << " " << c.x[0];
    EXPECT_EQ(r.y, c.want_y) << c.ityp << " " << c.x[0];
  }
}

TEST_F(PlotControl, PolesHoldTheBoxOnACylindricalMap) {
  device(800, 600);
  ced_map();
  const float ys = s_of_lat(-90), yn = s_of_lat(90);
  ASSERT_GT(ys, 300);  // y grows downward
  ASSERT_LT(yn, 300);
  // The lower corner below the south pole; the upper one inside the map.
  pointer.x = {100, 300};
  pointer.y = {590, 200};
  Read r = read("S", 3);
  EXPECT_EQ(r.iret, 0);
  EXPECT_EQ(r.y, (std::vector<float>{std::trunc(ys) - 1, 201}));
  EXPECT_EQ(r.x, (std::vector<float>{100, 300}));
  // The upper corner above the north pole.
  pointer.y = {400, 5};
  r = read("S", 3);
  EXPECT_EQ(r.y, (std::vector<float>{399, std::trunc(yn) + 1}));
  // In M the corners are latitudes inside the poles.
  pointer.y = {590, 5};
  r = read("M", 3);
  EXPECT_EQ(r.iret, 0);
  EXPECT_GT(r.x[0], -90);
  EXPECT_LT(r.x[0], -89);
  EXPECT_GT(r.x[1], 89);
  EXPECT_LT(r.x[1], 90);

  // One point: only it is converted, but both y entries are held.
  pointer.x = {400, 0};
  pointer.y = {300, 0};
  r = read("M", 1, {7, 7}, {7, 700});
  EXPECT_EQ(r.iret, 0);
  EXPECT_NEAR(r.x[0], 0, 0.5);
  EXPECT_NEAR(r.y[0], 0, 0.5);
  EXPECT_EQ(r.x[1], 7);
  EXPECT_EQ(r.y[1], 701);  // max(700, yn) + 1, still in S
}

TEST_F(PlotControl, NoClampOffCylindricalMaps) {
  device(800, 600);
  int ir = 0;
  gsmode(1, ir);
  gsmprj("STR", 90, -100, 0, 20, -130, 40, -50, ir);
  ASSERT_EQ(ir, 0);
  pointer.x = {100, 300};
  pointer.y = {590, 200};
  const Read r = read("S", 3);
  EXPECT_EQ(r.y, (std::vector<float>{590, 200}));
}

TEST_F(PlotControl, ClearAfterTheWindowGrew) {
  device(800, 600);
  int ir = 0;
  devreq.kltyp = 3;
  devreq.kcolr = 5;
  rec.clear();
  resize = {1000, 700, DEV_OTHER_WINDOW};
  gclear(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(rec.lines(), (std::vector<std::string>{"hclear"}));  // nothing sent again
  EXPECT_EQ(devreq.kltyp, 3);
  EXPECT_EQ(devreq.kcolr, 5);
  const SxyDef s = sxydef;
  const NxyDef n = nxydef;
  const VxyDef v = vxydef;
  const PxyDef p = pxydef;
  const DvWndw w = dvwndw;
  EXPECT_EQ(s.ibndrs, 1000);
  EXPECT_EQ(s.ibndbs, 700);

  // The same as a device started at that size.
  reset_device_state();
  device(1000, 700);
  EXPECT_EQ(std::memcmp(&n, &nxydef, sizeof n), 0);
  EXPECT_EQ(std::memcmp(&v, &vxydef, sizeof v), 0);
  EXPECT_EQ(std::memcmp(&p, &pxydef, sizeof p), 0);
  EXPECT_EQ(w.iwleft, dvwndw.iwleft);
  EXPECT_EQ(w.iwrght, dvwndw.iwrght);
  EXPECT_EQ(w.iwbot, dvwndw.iwbot);
  EXPECT_EQ(w.iwtop, dvwndw.iwtop);
  EXPECT_EQ(w.iwrght[0], 999);
}

TEST_F(PlotControl, ClearStatuses) {
  int ir = 99;
  gclear(ir);  // no device
  EXPECT_EQ(ir, 0);
  EXPECT_TRUE(rec.lines().empty());

  device(800, 600);
  const NxyDef n = nxydef;
  const struct {
    Resize resize;
    int iret;
  } cases[] = {
      {{0, 0, 0}, 0},
      {{0, 0, -7}, -7},
      {{1, 600, DEV_OTHER_WINDOW}, PLOT_FLAT_DEVICE},  // no width left
      {{800, 1, DEV_OTHER_WINDOW}, PLOT_FLAT_DEVICE},  // no height
  };
  for (const auto& c : cases) {
    resize = c.resize;
    gclear(ir);
    EXPECT_EQ(ir, c.iret) << c.resize.width << " " << c.resize.iret;
    // The chain is not run: the systems stay finite and as they were.
    EXPECT_EQ(std::memcmp(&n, &nxydef, sizeof n), 0) << c.resize.width;
  }
}

TEST_F(PlotControl, MessagesReachTheDeviceLayerWithoutADevice) {
  int ir = 99;
  gmesg(field("hello", 72), ir);
  EXPECT_EQ(ir, 0);
  ASSERT_EQ(rec.calls().size(), 1u);
  EXPECT_EQ(rec.calls()[0].entry, "hmesg");
  EXPECT_EQ(fsig(rec.calls()[0].text), "hello");
  // And the flush does nothing.
  geplot(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(rec.calls().size(), 1u);
}

// A box dragged on an "XWP" window with a CED map comes back as the
// corners' latitudes and longitudes.
class PlotPointer : public test::PlotDriverTest {
 protected:
  test::TempDir td;
  test::ScopedCwd cwd{td.path()};
};

TEST_F(PlotPointer, BoxOnAMapWindow) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ginit();
  int unit = 1, ir = 99;
  gsdeva("XWP", unit, field("map", 72), 2, 0.5f, 0.5f, ir);
  ASSERT_EQ(ir, 0);
  gsmode(1, ir);
  gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
  ASSERT_EQ(ir, 0);
  geplot(ir);  // the window is shown
  XSync(zavdisplay, False);

  // The pixels of two corners.
  std::array<float, 2> lat = {30, 50}, lon = {-110, -80}, sx{}, sy{};
  gtrans("M", "S", 2, lat, lon, sx, sy, ir);
  ASSERT_EQ(ir, 0);
  const int x0 = static_cast<int>(std::lround(sx[0])), y0 = static_cast<int>(std::lround(sy[0]));
  const int x1 = static_cast<int>(std::lround(sx[1])), y1 = static_cast<int>(std::lround(sy[1]));
  test::XPointer user;
  ASSERT_TRUE(user.ok());
  const auto during = test::DuringRequest::at_start([&] { user.drag(x1, y1, x0, y0); });
  std::array<float, 2> x{}, y{};
  ggtpnt("M", 3, x, y, ir);
  EXPECT_EQ(ir, 0);
  // Lower left, upper right; a pixel is half a degree, the pole clamp moves
  // the ordinates by one.
  EXPECT_NEAR(x[0], 30, 1.0);
  EXPECT_NEAR(y[0], -110, 1.0);
  EXPECT_NEAR(x[1], 50, 1.0);
  EXPECT_NEAR(y[1], -80, 1.0);
}

}  // namespace
}  // namespace broma
