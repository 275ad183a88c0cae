// The drawing area as a plot window: the driver and package start, the
// registration and the forwarders' traces.
#include "roq_fixture.h"
// Xlib after gtest.
#include <Xm/Xm.h>

#include "common/field.h"
#include "device/device.h"
#include "driver/active/gn/colors.h"
#include "driver/active/xw/xw.h"
#include "roqlib/cursor.h"
#include "roqlib/trvx.h"
#include "roqlib/wroq.h"
#include "zavlib/er/er.h"
#include "zavlib/gg/gg.h"
#include "zavlib/ip/ip.h"
#include "plot/access/records.h"

namespace broma {
namespace {

using test::RoqTest;
using test::ScopedEnv;

// Filled by the callback below, so both the number of calls and their statuses can be checked.
std::vector<int> init_statuses;
int registered = 0;

// Handed to the library as plain function pointers, so these two can report only through globals.
void after_init(int status) { init_statuses.push_back(status); }
void after_register() { ++registered; }

// Adds the driver and plot package state to the fixture. That state is global, so it is cleared
// before and after each test.
class TrvxTest : public RoqTest {
 protected:
  explicit TrvxTest(int depth = 24) : RoqTest(depth) {}
  // The base part comes first because it brings up the display. The counters are cleared last, so
  // a test sees only its own callbacks.
  void SetUp() override {
    RoqTest::SetUp();
    reset_xw_state();
    reset_gn_state();
    reset_er_state();
    reset_ip_state();
    init_statuses.clear();
    registered = 0;
  }
  // The graphics contexts must be freed before the window table holding them is reset, and before
  // the base class closes the display they belong to.
  void TearDown() override {
    // The context a registration made belongs to the application's window.
    for (Window_str& w : zavwindow)
      if (w.gc && !w.own && dpy) XFreeGC(dpy, w.gc);
    reset_xw_state();
    reset_gn_state();
    reset_er_state();
    reset_ip_state();
    RoqTest::TearDown();
  }
  // The driver's banks as if laid out already: bank 0 of n colours.
  static void own_banks(int n) {
    // Builds one bank of n zeroed colour cells marked as not allocated, so the start-up code takes
    // the bank size from here but still has to allocate the cells.
    GColorIsInitialized = 2;
    ColorBanks.nbank = 1;
    ColorBanks.banks = {n};
    ColorBanks.colrs = {std::vector<unsigned long>(static_cast<std::size_t>(n))};
    allocflag = {false};
  }
  ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
  ScopedEnv nts{"ZAVNTS", std::string(BROMA_SOURCE_DIR) + "/data/nts"};
};

// Runs on an 8-bit server, where colour cells are limited and allocation can fail.
class TrvxTest8 : public TrvxTest {
 protected:
  TrvxTest8() : TrvxTest(8) {}
};

TEST_F(TrvxTest, InitStartsTheDriverAndThePackage) {
  EXPECT_EQ(wroq_RoqTrvxInit(area, 1, after_init), ROQ_TRVX_OK);
  EXPECT_EQ(zavdisplay, dpy);
  // Fatal, because the next line indexes the vector.
  ASSERT_FALSE(allocflag.empty());
  EXPECT_TRUE(allocflag[0]);
  EXPECT_EQ(pxydef.igmode, kPlotModeMap);
  EXPECT_EQ(init_statuses, std::vector<int>{0});
}

TEST_F(TrvxTest, APackageFailureFailsOnlyWithAnInitFunction) {
  // No plotting mode 3: the package refuses to start.
  test::capture_stdout([&] {
    // The package failure is the same in both calls. With no function to receive the status the
    // call still returns OK; with one it returns failed and passes the status on.
    EXPECT_EQ(RoqTrvxInit(area, 3, nullptr), ROQ_TRVX_OK);
    EXPECT_EQ(RoqTrvxInit(area, 3, after_init), ROQ_TRVX_FAILED);
  });
  // One entry only, since the first call had no function to report to.
  EXPECT_EQ(init_statuses, std::vector<int>{GG_INIT_FAILED});
  EXPECT_EQ(RoqTrvxInit(area, 2, after_init), ROQ_TRVX_OK);
  EXPECT_EQ(pxydef.igmode, kPlotModeGraph);
}

TEST_F(TrvxTest, NoGraphicsColoursFails) {
  // A bank with zero colours leaves nothing to draw with, so the start must stop before the
  // package. The plotting mode checked at the end is therefore still none.
  own_banks(0);
  const std::string out = test::capture_stdout([&] { EXPECT_EQ(RoqTrvxInit(area, 1, after_init), ROQ_TRVX_FAILED); });
  EXPECT_EQ(out, "Fatal Error: no graphic colors. Check zvq.\n");
  EXPECT_EQ(pxydef.igmode, kPlotModeNone);
}

TEST_F(TrvxTest8, NoColourCellsFailsWithItsMessage) {
  own_banks(256);  // more cells than an 8-bit map has free
  const std::string out = test::capture_stdout([&] { EXPECT_EQ(RoqTrvxInit(area, 1, after_init), ROQ_TRVX_FAILED); });
  // Searching backwards from position 0 can match only at the start, so the message must open the
  // output.
  EXPECT_EQ(out.rfind(" [VUDERE -46]", 0), 0u) << out;
  EXPECT_NE(out.find("No colour cells left"), std::string::npos) << out;
  EXPECT_EQ(pxydef.igmode, kPlotModeNone);
}

TEST_F(TrvxTest, RegisterGivesTheWindowToTheDriverAndThePackage) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // Written before registration so that the cursor has a definition to load; a nonzero
  // _cursorRef[0] later shows that it was.
  write_table("cursorref.tbl", "0 normal arrow red\n");
  ASSERT_EQ(RoqTrvxInit(area, 1, nullptr), ROQ_TRVX_OK);
  // The name has 29 characters. The trace prints all of them, but the window table keeps 19:
  // "a_window_name_of_mo".
  const std::string name = "a_window_name_of_more_than_19";
  std::string out = test::capture_stdout([&] { wroq_RoqTrvxRgstr(area, name, after_register); });
  EXPECT_EQ(out, "wroq_RoqTrvxRgstr 1\nwroq_RoqTrvxRgstr: " + name + "\nwroq_RoqTrvxRgstr 2\n");
  const std::string cut = name.substr(0, 19);
  EXPECT_EQ(std::string(fsig(devname_view(devchr.ddev))), "XWP");
  EXPECT_EQ(registered, 1);
  EXPECT_NE(_cursorRef[0], 0u);
  // Looks the window up by its shortened name, then checks that current_window points at the same
  // entry.
  const Window_str* slot = nullptr;
  for (const Window_str& w : zavwindow)
    if (w.name == cut) slot = &w;
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(&zavwindow[static_cast<std::size_t>(current_window)], slot);
  EXPECT_EQ(slot->window, XtWindow(area));
  // Width and height are those SetUp gave the drawing area.
  EXPECT_EQ(slot->width, 200);
  EXPECT_EQ(slot->height, 150);
  EXPECT_EQ(slot->depth, DefaultDepth(dpy, DefaultScreen(dpy)));
  // Starts at -1, so the 0 below must have been written by the call.
  int iret = -1;
  wroq_xxflsh(0, iret);
  EXPECT_EQ(iret, 0);
}

}  // namespace
}  // namespace broma
