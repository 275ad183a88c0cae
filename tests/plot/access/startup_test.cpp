#include "plot/access/startup.h"

#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Xlib.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/device.h"
#include "driver/active/gn/colors.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/ps/ps.h"
#include "driver/active/xw/xw.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/graph/graph.h"
#include "plot/map/map.h"
#include "plot/plot/plot.h"
#include "support/plot_world.h"
#include "support/xvfb.h"

namespace broma {
namespace {

std::string name(const DevName& d) { return std::string(fsig(devname_view(d))); }

class Startup : public test::PlotDriverTest {
 protected:
  int select(const char* device, const std::string& file, int unit = 1) {
    int iret = 99;
    gsdeva(device, unit, field(file, 72), 2, 0.5f, 0.5f, iret);
    return iret;
  }
  // The entries recorded without their arguments (and without the colour
  // reset of every start).
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const HCall& c : rec.calls())
      if (c.entry != "hscnam") out.push_back(c.entry);
    return out;
  }
  bool called(const char* entry) const {
    for (const HCall& c : rec.calls())
      if (c.entry == entry) return true;
    return false;
  }

  test::TempDir td;
  test::ScopedCwd cwd{td.path()};
  test::HRecorder rec;
};

TEST_F(Startup, Modes) {
  int ir = 99, mode = -1;
  gsmode(0, ir);
  EXPECT_EQ(ir, 0);
  gqmode(mode, ir);
  EXPECT_EQ(mode, 0);
  gsmode(3, ir);
  EXPECT_EQ(ir, PLOT_BAD_MODE);
  gsmode(2, ir);
  gsmode(0, ir);
  gqmode(mode, ir);
  EXPECT_EQ(mode, 2);
  int istat = 9;
  ginitp(1, istat, ir);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(ir, 0);
  gqmode(mode, ir);
  EXPECT_EQ(mode, 1);
}

TEST_F(Startup, DefaultsOfGinit) {
  devreq.kcolr = 7;
  devset.lcolr = 5;
  gxydef.mgset = true;
  devwin.w[0].nmode = 2;
  mxydef.mpfil = field("other", 80);
  vxydef.xbndlf = 0.5f;
  ginit();
  EXPECT_EQ(devreq.kcolr, 1);
  EXPECT_EQ(devreq.kbrdr, 111);
  EXPECT_EQ(devreq.kfcod, 425);
  EXPECT_EQ(devreq.klwhw, 2);
  EXPECT_EQ(vxydef.xbndlf, 0.0f);
  EXPECT_EQ(fsig(mxydef.mpfil), "hipowo.cia");
  // What ginit leaves.
  EXPECT_EQ(devset.lcolr, 5);
  EXPECT_TRUE(gxydef.mgset);
  EXPECT_EQ(devwin.w[0].nmode, 2);
}

TEST_F(Startup, EveryAttributeIsSentInOrderEvenOnAFlatDevice) {
  // The "VG" device hears every group's attributes; its area has no width.
  test::fake_device("VG", test::DeviceTable::ps, 0, 0, 0, 500);
  ginit();
  rec.clear();
  int unit = 5;
  int ir = 0;
  gsdeva("vg", unit, "", 0, 0, 0, ir);
  EXPECT_EQ(ir, PLOT_FLAT_DEVICE);
  EXPECT_EQ(unit, 1);  // written back
  EXPECT_EQ(name(devchr.ddev), "VG");
  std::vector<std::string> sent;
  for (const HCall& c : rec.calls()) {
    // The start's colour reset and the line width inside the line group.
    if (c.entry == "hinita" || c.entry == "heplot" || c.entry == "hscnam" || c.entry == "hslwid")
      continue;
    sent.push_back(c.entry == "hssymb" || c.entry == "hswind"
                       ? c.entry + " " + std::to_string(static_cast<int>(c.args[0]))
                       : c.entry);
  }
  const std::vector<std::string> want{
      "hscolr",   "hsdash",   "hsline",   "hsspln",   "hsfrnt",  "hsmark",   "hstext",
      "hswind 2", "hswind 3", "hswind 1", "hshash",   "hssymb 6", "hssymb 1", "hssymb 4",
      "hssymb 5", "hssymb 2", "hssymb 3", "hssymb 7", "hssymb 8", "hsfill",  "hssmth",
      "hssymb 9"};
  EXPECT_EQ(sent, want);
  // The point-reduction filter, which no driver hears, is set too.
  devreq.rrfilt = 0.5f;
  gsattr(ir);
  EXPECT_EQ(devset.srfilt, 0.5f);
  EXPECT_EQ(devset.lfcod, 425);
  EXPECT_EQ(devset.lbrdr, 111);
}

TEST_F(Startup, DriverlessDevicesAndTheirEnd) {
  test::fake_device("TESTA", test::DeviceTable::ps, 0, 0, 800, 400);
  ginit();
  rec.clear();
  ASSERT_EQ(select("testa", "one"), 0);
  EXPECT_EQ(name(devchr.ddev), "TESTA");
  EXPECT_EQ(name(devchr.curdev), "TESTA");
  EXPECT_EQ(devwin.ncurwn, 1);
  EXPECT_EQ(entries().front(), "hinita");
  EXPECT_EQ(entries().back(), "heplot");
  // The same device again: its attributes change, nothing is sent again.
  rec.clear();
  EXPECT_EQ(select("TESTA", "two"), 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"hsdatt", "heplot"}));
  // Another device ends this one first.
  rec.clear();
  EXPECT_EQ(select("TESTB", ""), 0);
  const auto e = entries();
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(e.begin(), e.begin() + 3),
            (std::vector<std::string>{"hclosp", "hendd", "hinita"}));
  // gendp ends it whatever its option.
  for (int ieop : {0, 1}) {
    rec.clear();
    int ir = 9;
    gendp(ieop, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"heplot", "hclosp", "hendd 1"}));
  }
  // Without a device neither ends nor windows do anything.
  ginit();
  rec.clear();
  int ir = 9;
  gendp(1, ir);
  EXPECT_EQ(ir, 0);
  gslwin("other", ir);
  EXPECT_EQ(ir, 0);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Startup, FailedStartLeavesNoDevice) {
  EXPECT_EQ(device_start_status(DEV_DRIVER_FAILED), PLOT_DEVICE_FAILED);
  EXPECT_EQ(device_start_status(XW_NO_DISPLAY), XW_NO_DISPLAY);
  // An X device without a server.
  test::ScopedEnv no_display("DISPLAY", std::string(":999"));
  ginit();
  EXPECT_EQ(select("XW", "w"), XW_NO_DISPLAY);
  EXPECT_EQ(name(devchr.ddev), "");
  EXPECT_FALSE(called("heplot"));
}

// Without a window (no device yet, or a PostScript file) no saved state is
// read or written.
TEST_F(Startup, NoWindowKeepsNoState) {
  ginit();
  int ir = 0;
  gsmode(1, ir);
  const auto untouched = [] {
    for (const DevWinEntry& w : devwin.w)
      if (w.nmode != 0 || w.umarg[1] != 0 || w.ulatur != 0) return false;
    return true;
  };
  gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
  gsmmgn(0.1f, 0.2f, 0, 0, ir);
  EXPECT_EQ(devwin.ncurwn, 0);
  EXPECT_TRUE(untouched());
  ASSERT_EQ(select("PS", td.file("c.ps")), 0);
  EXPECT_EQ(devwin.ncurwn, 0);
  gsmprj("CED", 0, 0, 0, -90, -180, 90, 180, ir);
  gsmode(2, ir);
  gsgraf(1, 1, 0, 0, 0, 1, 1, ir);
  gsattr(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_TRUE(untouched());
}

// The window driver and the PostScript file behind it, on the test server.
TEST_F(Startup, WindowDriverTransitions) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ginit();
  ASSERT_EQ(select("XWP", "plot"), 0);
  EXPECT_EQ(name(devchr.curdev), "XWP");
  EXPECT_EQ(devwin.ncurwn, 1);

  // "XW" while "XWP" runs keeps the driver; a new window clears the margins.
  int ir = 0;
  gsmode(1, ir);
  gsmmgn(0.1f, 0.1f, 0.1f, 0.1f, ir);
  pxydef.xlgmgn = 3;
  rec.clear();
  devset.lltyp = devset.lmark = 99;
  ASSERT_EQ(select("XW", "second"), 0);
  EXPECT_FALSE(called("hendd"));
  EXPECT_EQ(devset.lltyp, 1);  // attributes sent again
  EXPECT_EQ(devset.lmark, 1);
  EXPECT_EQ(name(devchr.curdev), "XWP");
  EXPECT_EQ(name(devchr.ddev), "XW");
  EXPECT_EQ(devwin.ncurwn, 2);
  EXPECT_EQ((std::array<float, 8>{pxydef.xlmmgn, pxydef.ybmmgn, pxydef.xrmmgn, pxydef.ytmmgn,
                                  pxydef.xlgmgn, pxydef.ybgmgn, pxydef.xrgmgn, pxydef.ytgmgn}),
            (std::array<float, 8>{}));

  // "PS" through the same driver: a file, no window.
  rec.clear();
  ASSERT_EQ(select("PS", td.file("a.ps")), 0);
  EXPECT_FALSE(called("hendd"));
  EXPECT_EQ(devwin.ncurwn, 0);
  EXPECT_EQ(name(devchr.ddev), "PS");
  // "PS" again with a new file name keeps the device.
  rec.clear();
  EXPECT_EQ(select("PS", td.file("b.ps")), 0);
  EXPECT_EQ(entries().front(), "hsdatt");
  EXPECT_FALSE(called("hinita"));
  EXPECT_EQ(name(devchr.ddev), "PS");
  const std::vector<float> x{0.1f, 0.9f}, y{0.1f, 0.4f};
  gline("N", 2, x, y, ir);
  EXPECT_EQ(ir, 0);

  // Back to the window: the PostScript output is closed first.
  rec.clear();
  ASSERT_EQ(select("XWP", "plot"), 0);
  const auto e = entries();
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[0], "hclosp");
  EXPECT_EQ(e[1], "hinita");
  EXPECT_EQ(devwin.ncurwn, 1);
  std::ifstream ps(td.file("b.ps"));
  std::stringstream text;
  text << ps.rdbuf();
  EXPECT_NE(text.str().find("%!PS"), std::string::npos);
}

// A map in one window and a graph in another come back with their window.
TEST_F(Startup, WindowsKeepTheirPlots) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  ginit();
  int ir = 0;
  ASSERT_EQ(select("XW", "maps"), 0);
  gsmode(1, ir);
  gsmprj("LCC", 30, -95, 60, 20, -125, 50, -60, ir);
  ASSERT_EQ(ir, 0);
  gsmmgn(0, 2, 0, 1, ir);
  ASSERT_EQ(select("XW", "graphs"), 0);
  EXPECT_EQ(devwin.ncurwn, 2);
  gsmode(2, ir);
  gsgraf(1, 2, 0.8f, -40, 1050, 50, 100, ir);
  ASSERT_EQ(ir, 0);

  gslwin("maps", ir);
  int mode = 0;
  gqmode(mode, ir);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(mxydef.mset);
  EXPECT_EQ(fsig(mxydef.prjnam), "LCC");
  EXPECT_EQ(mxydef.clatn, 50.0f);
  EXPECT_EQ(pxydef.ybmmgn, 2.0f);

  ASSERT_EQ(select("XW", "graphs"), 0);
  gqmode(mode, ir);
  EXPECT_EQ(mode, 2);
  int xt = 0, yt = 0;
  float r = 0, a = 0, b = 0, c = 0, d = 0;
  gqgraf(xt, yt, r, a, b, c, d, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(r, 0.8f);
  EXPECT_EQ(yt, 2);
  EXPECT_EQ(b, 1050.0f);
}

}  // namespace
}  // namespace broma
