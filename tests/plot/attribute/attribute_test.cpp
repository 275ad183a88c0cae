/*
 * Checks the plot attribute calls for lines, text, markers, smoothing, point reduction and colour.
 * A valid request is kept in devreq at once, and reaches devset and devact when a device is
 * running; requests made earlier wait until gsattr sends them. The tests compare these shared
 * records, the recorded driver calls and the answers of the query functions. Since the records are
 * global, the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "device/color/color.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/attribute/attribute.h"
#include "plot/color/color.h"
#include "support/device_layer.h"

namespace broma {
namespace {

using Strings = std::vector<std::string>;

class PlotAttributes : public test::DeviceLayerTest {
 protected:
  void SetUp() override {
    DeviceLayerTest::SetUp();
    reset_plot_state();
    ginit();  // no device, the default requests
    // Cleared last, so that a test sees no calls from the setup itself.
    rec.clear();
  }
  void TearDown() override {
    // Plot state outlives the fixture object, so it is reset here as well, before the device layer
    // is taken down.
    reset_plot_state();
    DeviceLayerTest::TearDown();
  }
  // A device with the PostScript table (hardware types and widths).
  void start(int ncolr = 32) {
    // The colour count matters to the colour tests, which rely on 32. The gsattr below sends the
    // pending requests, and its calls are then dropped from the record.
    device("TEST", test::DeviceTable::ps, 0, 0, 1000, 1000, ncolr);
    int iret = 0;
    gsattr(iret);
    rec.clear();
  }
};

TEST_F(PlotAttributes, LineRequests) {
  start();
  int iret = -1;
  // Zero leaves an attribute as it was, so four zeros send nothing.
  gsline(0, 0, 0, 0, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(rec.calls().empty());
  gsline(3, 0, 0, 0, iret);
  EXPECT_EQ((std::vector{devreq.kltyp, devreq.klthw, devreq.klwid, devreq.klwhw}),
            (std::vector{3, 1, 1, 2}));
  EXPECT_EQ(rec.lines(), Strings{});  // software type 3 on a device that draws types: no call
  EXPECT_EQ(devset.lltyp, 3);
  gsline(3, 2, 4, 2, iret);
  gsline(3, 2, 4, 2, iret);
  // Four calls since the start leave two recorded lines: the second flag value of 2 hands the type
  // to the driver, the repeated request is not sent again, and this one changes nothing.
  gsline(100, 5, -1, 0, iret);  // nothing valid
  EXPECT_EQ(rec.lines(), (Strings{"hsltyp 3", "hslwid 4"}));
  int t = 0, f = 0, w = 0, wf = 0;
  gqline(t, f, w, wf, iret);
  EXPECT_EQ((std::vector{t, f, w, wf, iret}), (std::vector{3, 2, 4, 2, 0}));
}

TEST_F(PlotAttributes, TextRequests) {
  start();
  struct Case {
    int just, want;
  };
  // A justification above 9 counts by its last digit.
  const Case cases[] = {{12, 2}, {15, 2}, {3, 3}, {0, 3}, {4, 3}};
  // The order of the cases matters, because a rejected value leaves the previous one. 12 counts as
  // 2; 15 counts as 5, which is not accepted, so 2 remains; 0 and 4 likewise keep the 3 set before
  // them.
  for (const Case& c : cases) {
    int iret = 0;
    gstext(0, 0, 0, 0, 0, 0, c.just, iret);
    EXPECT_EQ(devreq.kjust, c.want) << c.just;
  }
  int iret = 0;
  gstext(2, 1, 1.5f, 2, 221, 2, 1, iret);
  int fn = 0, hw = 0, w = 0, b = 0, r = 0, j = 0;
  float sz = 0;
  gqtext(fn, hw, sz, w, b, r, j, iret);
  EXPECT_EQ((std::vector{fn, hw, w, b, r, j, iret}), (std::vector{2, 1, 2, 221, 2, 1, 0}));
  EXPECT_FLOAT_EQ(sz, 1.5f);
  EXPECT_EQ(devact.mbrdr, 221);
}

TEST_F(PlotAttributes, RequestsWithoutADeviceWaitForIt) {
  int iret = -1;
  gsmrkr(2, 1, 1.5f, 1, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(devreq.kmark, 2);
  EXPECT_FLOAT_EQ(devreq.rmksz, 1.5f);
  // The request is stored with status 0, but the active marker stays 0 until a device starts.
  EXPECT_EQ(devact.mmark, 0);
  gssmth(2, 3.0f, iret);
  gsrduc(0.5f, iret);
  EXPECT_EQ(devact.msmtyp, 0);
  // Started: gsattr sends every request.
  start();
  EXPECT_EQ(devact.mmark, 2);
  EXPECT_FLOAT_EQ(devact.tmksz, 1.5f);
  EXPECT_EQ(devact.msmtyp, 2);
  EXPECT_FLOAT_EQ(devact.tdens, 3.0f);
  EXPECT_FLOAT_EQ(devact.trfilt, 0.5f);
}

TEST_F(PlotAttributes, SmoothingAndReduction) {
  start();
  int iret = 0;
  gssmth(1, 2.0f, iret);
  EXPECT_EQ(devact.msmtyp, 1);
  // Arguments are judged one by one: the type -1 is ignored while the density 4 is taken.
  gssmth(-1, 4.0f, iret);
  EXPECT_EQ(devact.msmtyp, 1);
  EXPECT_FLOAT_EQ(devact.tdens, 4.0f);
  int t = 0;
  float d = 0;
  gqsmth(t, d, iret);
  EXPECT_EQ(t, 1);
  EXPECT_FLOAT_EQ(d, 4.0f);
  // A filter of 1.5 is not taken, yet iret is 0, so the status does not tell whether a value was
  // accepted.
  gsrduc(1.5f, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_FLOAT_EQ(devreq.rrfilt, 0.0f);
  gsrduc(0.25f, iret);
  EXPECT_FLOAT_EQ(devact.trfilt, 0.25f);
  EXPECT_FLOAT_EQ(devset.srfilt, 0.25f);
}

TEST_F(PlotAttributes, ColourRequests) {
  int iret = 0;
  gscolr(5, iret);  // no device: the request only
  EXPECT_EQ((std::vector{devreq.kcolr, devset.lcolr}), (std::vector{5, 0}));
  start();
  struct Case {
    int request, kcolr, lcolr;
  };
  const Case cases[] = {{33, 33, 1}, {101, 101, 101}, {0, 101, 101}, {64, 64, 32}, {-3, 64, 32}};
  // With 32 colours, 33 wraps to 1 and 64 to 32, while 101 passes unchanged. The request keeps the
  // number as asked and devset the wrapped one. 0 and -3 leave what the case before them set, so
  // the order counts. The second colour follows the first.
  for (const Case& c : cases) {
    gscolr(c.request, iret);
    EXPECT_EQ((std::vector{devreq.kcolr, devset.lcolr, devreq.kcolr2, devset.lcolr2}),
              (std::vector{c.kcolr, c.lcolr, c.kcolr, c.lcolr}))
        << c.request;
  }
  EXPECT_TRUE(rec.lines("hscolr").empty());  // nothing sent here
}

TEST_F(PlotAttributes, ColourTablePassThrough) {
  start();
  int iret = 0;
  gscint(iret);
  gscrgb(4, 1, 2, 3, iret);
  // Colour 40 lies beyond the 32 of this device. It is refused before it reaches the driver, which
  // is why the record holds the call for colour 4 alone.
  gscrgb(40, 1, 2, 3, iret);
  EXPECT_EQ(iret, DEV_COLOUR_BEYOND);
  std::array<char, 8> name{}, xname{};
  int r = 0, g = 0, b = 0;
  gqcomp(2, name, r, g, b, xname, iret);
  EXPECT_EQ(rec.lines(), (Strings{"hscint", "hscrgb 4 1 2 3", "hqcomp 2"}));
}

TEST_F(PlotAttributes, QueriesWithoutADevice) {
  // The outputs start at 9 to prove that a query without a device sets them to 0 and does not
  // merely return a status.
  int t = 9, f = 9, w = 9, wf = 9, iret = 0;
  gqline(t, f, w, wf, iret);
  EXPECT_EQ((std::vector{t, f, w, wf, iret}), (std::vector{0, 0, 0, 0, PLOT_NO_DEVICE}));
  int fn = 9, hw = 9, tw = 9, b = 9, r = 9, j = 9;
  float sz = 9;
  gqtext(fn, hw, sz, tw, b, r, j, iret);
  EXPECT_EQ((std::vector{fn, hw, tw, b, r, j, iret}), (std::vector{0, 0, 0, 0, 0, 0, PLOT_NO_DEVICE}));
  EXPECT_EQ(sz, 0.0f);
  float d = 9;
  gqsmth(t, d, iret);
  EXPECT_EQ((std::vector{t, iret}), (std::vector{0, PLOT_NO_DEVICE}));
  int n = 9;
  gqncol(n, iret);
  EXPECT_EQ((std::vector{n, iret}), (std::vector{0, PLOT_NO_DEVICE}));
  std::vector<float> s(6, 9.0f);
  iret = 9;
  // Unlike the queries above, this one reports success without a device, with all six sizes 0.
  gqsysz(s[0], s[1], s[2], s[3], s[4], s[5], iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(s, std::vector<float>(6, 0.0f));
}

TEST_F(PlotAttributes, SymbolSizesInN) {
  start();
  devset.smksz = 2.0f;
  devset.stxsz = 1.0f;
  devset.swbsz = 0.5f;
  nxydef.andx1 = -1000.0f;  // only its size counts
  nxydef.andy1 = 10.0f;     // not used for heights
  std::vector<float> s(6);
  int iret = -1;
  gqsysz(s[0], s[1], s[2], s[3], s[4], s[5], iret);
  EXPECT_EQ(iret, 0);
  // PostScript scales: markers 22, text 28, barbs 700.
  const std::vector<float> want{0.308f, 0.308f, 0.196f, 0.252f, 0.35f, 0.35f};
  // The numbers work out with the width 1000: a barb is 700 * 0.5 / 1000 = 0.35, a marker 22 * 2 *
  // 7 / 1000 = 0.308, and the two text sizes are 28 * 7 / 1000 = 0.196 and 28 * 9 / 1000 = 0.252.
  // Dividing by the 10 of andy1 would give sizes a hundred times larger.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s[i], want[i], 1e-6f) << i;
}

}  // namespace
}  // namespace broma
