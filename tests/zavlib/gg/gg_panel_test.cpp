/*
 * Checks how a panel text sets the view and draws an outline, and where a title lands in the
 * margins. A recorder collects the device calls, and the tests compare them with positions worked
 * out through gqbnd and gtrans. Settings are read back from the package's global records, which
 * carry over from call to call within a test. So the table-driven tests set the view or the
 * margins again for each row, and the recorder is cleared once the set-up calls are past.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/attribute/attribute.h"
#include "plot/bounds/bounds.h"
#include "plot/coord/chain.h"
#include "plot/map/map.h"
#include "plot/plot/plot.h"
#include "plot/graph/graph.h"
#include "plot/transform/gtrans.h"
#include "gg_fixture.h"
#include "zavlib/gg/gg.h"

namespace broma {
namespace {

using View = std::array<float, 4>;
using Margins = std::array<float, 4>;

class GgPanel : public test::GgTest {
 protected:
  // The requests in devreq have to be in place when gsattr is called. The recorder is cleared
  // last, so a test sees its own calls and none from the start-up.
  void SetUp() override {
    GgTest::SetUp();
    ASSERT_EQ(test::start_plot_device("PLOTTEST", test::DeviceTable::ps, 0, 0, 1000, 1000), 0);
    // The driver's own text, so each title shows its position and offsets.
    devreq.ktxhw = 2;
    devreq.klthw = 2;  // line types by the driver: every outline one polyline
    int ier = 0;
    gsattr(ier);
    rec.clear();
  }
  static View view() {
    const VxyDef& v = vxydef;
    return {v.xbndlf, v.ybndbf, v.xbndrf, v.ybndtf};
  }
  // The device points of the polylines drawn.
  std::vector<std::vector<std::array<int, 2>>> lines() const {
    std::vector<std::vector<std::array<int, 2>>> out;
    for (const HCall& c : rec.calls()) {
      if (c.entry != "hline") continue;
      // An hline call carries the point count, then the x values, then the y values. With n = 5, x
      // is args[1] to args[5] and y is args[6] to args[10].
      const auto n = static_cast<std::size_t>(c.args[0]);
      std::vector<std::array<int, 2>> p;
      for (std::size_t i = 0; i < n; ++i)
        p.push_back({static_cast<int>(c.args[1 + i]), static_cast<int>(c.args[1 + n + i])});
      out.push_back(p);
    }
    return out;
  }
  // The rectangle of a region's bounds in device units.
  static std::vector<std::array<int, 2>> box_of(const char* region) {
    float xl = 0, yb = 0, xr = 0, yt = 0;
    int ier = 0;
    gqbnd(region, xl, yb, xr, yt, ier);
    // Five points close the rectangle, from the lower left over the lower right and back. The
    // tests compare whole point lists, so an outline must start at the same corner and run the
    // same way round.
    std::array<float, 5> x{xl, xr, xr, xl, xl}, y{yb, yb, yt, yt, yb};
    gtrans(region, "D", 5, x, y, x, y, ier);
    std::vector<std::array<int, 2>> p;
    for (std::size_t i = 0; i < 5; ++i)
      p.push_back({static_cast<int>(std::lround(x[i])), static_cast<int>(std::lround(y[i]))});
    return p;
  }
  test::HRecorder rec;
};

struct PanelCase {
  const char* panel;
  int iret;
  View view;  // the view afterwards (the whole area unless set)
};

TEST_F(GgPanel, Views) {
  const View all{0, 0, 1, 1};
  // Neighbouring panels leave a gap: the left half ends at 0.49 and the right one starts at 0.51.
  // After h or v the first digit is the number of strips and the second picks one, h counting from
  // the top and v from the left. So h44 is the lowest quarter, 0 to 0.24, and v42 runs from 0.26
  // to 0.49.
  const std::vector<PanelCase> cases = {
      {"ul", 0, {0, 0.51f, 0.49f, 1}},
      {"1", 0, {0, 0.51f, 0.49f, 1}},
      {"ur", 0, {0.51f, 0.51f, 1, 1}},
      {"LL", 0, {0, 0, 0.49f, 0.49f}},
      {"4", 0, {0.51f, 0, 1, 0.49f}},
      {"left", 0, {0, 0, 0.49f, 1}},  // first character "L"
      {"r", 0, {0.51f, 0, 1, 1}},
      {"top", 0, {0, 0.51f, 1, 1}},
      {"8", 0, {0, 0, 1, 0.49f}},
      {"0", 0, all},
      {"h32", 0, {0, 0.338f, 1, 0.662f}},
      {"V33", 0, {0.677f, 0, 1, 1}},
      {"h44", 0, {0, 0, 1, 0.24f}},
      {"v42", 0, {0.26f, 0, 0.49f, 1}},
      {"m5", 0, {0.338f, 0.338f, 0.662f, 0.662f}},
      {"M9", 0, {0.677f, 0, 1, 0.323f}},
      {"0.1;0.2;0.9;0.8", 0, {0.1f, 0.2f, 0.9f, 0.8f}},
      {"9", GG_BAD_PANEL, all},
      {"", GG_BAD_PANEL, all},
      {"m5;x", GG_BAD_PANEL, all},  // not a single entry
      {"1;2", GG_BAD_PANEL, all},
      {"0.1;0.1;1.5;0.9", GG_VIEW_REFUSED, all},
  };
  for (const PanelCase& c : cases) {
    int ir = 0;
    // Back to the whole area before each row, so that a refused panel shows the full view and not
    // the one left by the row before.
    gsview(0, 0, 1, 1, ir);
    int iret = 99;
    gg_panl(c.panel, iret);
    EXPECT_EQ(iret, c.iret) << c.panel;
    EXPECT_EQ(view(), c.view) << c.panel;
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(GgPanel, AViewThatIsNotSetLeavesTheOldOne) {
  int iret = 0;
  gg_panl("ul", iret);
  gg_panl(" ", iret);
  EXPECT_EQ(iret, GG_BAD_PANEL);
  EXPECT_EQ(view(), (View{0, 0.51f, 0.49f, 1}));
}

TEST_F(GgPanel, Outlines) {
  int ir = 0;
  gsmode(1, ir);
  // The margins shrink the plot area inside the view. Without them "P" and "V" would have the same
  // outline and the region field would go unchecked.
  gsmmgn(0.1f, 0.1f, 0.1f, 0.1f, ir);
  gsline(4, 0, 3, 0, ir);

  int iret = 99;
  gg_panl("ul/2", iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], box_of("V"));
  EXPECT_EQ(devreq.kcolr, 2);
  EXPECT_EQ(devset.lltyp, 4);  // the current line type and width
  EXPECT_EQ(devset.llwid, 3);

  // The plot area of the centre ninth, and the line attributes put back.
  rec.clear();
  gg_panl("m5/3/2/2/p", iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], box_of("P"));
  EXPECT_NE(box_of("P"), box_of("V"));
  EXPECT_EQ(rec.lines("hsltyp"), (std::vector<std::string>{"hsltyp 2", "hsltyp 4"}));
  EXPECT_EQ(rec.lines("hslwid"), (std::vector<std::string>{"hslwid 2", "hslwid 3"}));
  // The colour is not put back: it stays at the outline's 3, while type and width return to 4 and
  // 3.
  EXPECT_EQ(devreq.kcolr, 3);
  EXPECT_EQ(devreq.kltyp, 4);
  EXPECT_EQ(devreq.klwid, 3);

  // An outline of a view that is not recognised keeps its status.
  rec.clear();
  gg_panl("x1/1//0/d", iret);
  EXPECT_EQ(iret, GG_BAD_PANEL);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], box_of("D"));

  // Colour 0 and blank colours outline nothing; a bad region is -9.
  rec.clear();
  gg_panl("0/0", iret);
  gg_panl("0//1/1", iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(lines().empty());
  gg_panl("0/1///q", iret);
  EXPECT_EQ(iret, GG_BAD_REGION);
  gg_box("s", 1, 1, 1, iret);
  EXPECT_EQ(iret, GG_BAD_REGION);
}

struct TitleCase {
  int mode;
  Margins margins;  // map or graph margins
  int line;
  bool top;  // drawn at the top of the plot area, else at its bottom
  int iyoff;
};

TEST_F(GgPanel, TitlesInTheMargins) {
  const std::vector<TitleCase> cases = {
      {1, {0, 3, 0, 1}, 1, true, 1},
      {1, {0, 3, 0, 3}, 2, true, 3},
      {1, {0, 3, 0, 1}, 0, false, -5},
      {1, {0, 3, 0, 1}, -1, false, -5},
      {1, {0, 3, 0, 1}, -2, false, -3},
      {2, {6, 4, 4, 1}, -3, false, -3},
  };
  for (const TitleCase& c : cases) {
    int ir = 0;
    gsmode(c.mode, ir);
    if (c.mode == 1) gsmmgn(c.margins[0], c.margins[1], c.margins[2], c.margins[3], ir);
    else gsgmgn(c.margins[0], c.margins[1], c.margins[2], c.margins[3], ir);
    ASSERT_EQ(ir, 0);
    gstext(0, 0, 0, 0, 0, 0, 3, ir);
    rec.clear();
    int iret = 99;
    gg_wstr("TITLE  ", c.line, iret);
    EXPECT_EQ(iret, 0) << c.line;
    std::vector<HCall> texts;
    for (const HCall& h : rec.calls())
      if (h.entry == "htextc") texts.push_back(h);
    ASSERT_EQ(texts.size(), 1u) << c.line;
    EXPECT_EQ(texts[0].text, "TITLE");
    float xl = 0, yb = 0, xr = 0, yt = 0, pl = 0, pb = 0, pr = 0, pt = 0;
    // The title is centred on the view, not on the plot area. The graph row tells the two apart,
    // as its left margin of 6 and right margin of 4 push the plot area off centre.
    gqbnd("V", xl, yb, xr, yt, ir);
    gqbnd("P", pl, pb, pr, pt, ir);
    std::array<float, 1> x{(xl + xr) / 2}, y{c.top ? pt : pb};
    gtrans("N", "D", 1, x, y, x, y, ir);
    EXPECT_NEAR(texts[0].args[0], x[0], 0.5) << c.line;
    EXPECT_NEAR(texts[0].args[1], y[0], 0.5) << c.line;
    EXPECT_EQ(texts[0].args[4], c.iyoff) << c.line;
    EXPECT_EQ(devreq.kjust, 3) << c.line;  // put back
  }
}

TEST_F(GgPanel, TitlesNeedAMode) {
  int iret = 99;
  gg_wstr("TITLE", 1, iret);
  EXPECT_EQ(iret, GG_NO_MODE);
  int ir = 0;
  gsmode(1, ir);
  gg_wstr("   ", 1, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(rec.calls().empty());
}

}  // namespace
}  // namespace broma
