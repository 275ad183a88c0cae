/*
 * Checks the plotter commands that the hp* calls write, one call at a time. For the drawing calls
 * a lambda goes to plot_of, which hands it a FILE and returns the text written, and that text is
 * compared exactly, so a changed number format or command order fails. Text with awkward bytes is
 * split by read_plot, whose own parsing is tested last. The open and close cases use real files,
 * and the transforms depend on the shared geometry in hsk and on the loaded sounding.
 */
#include <unistd.h>

#include "hpgl_fixture.h"

namespace broma {
namespace {

using test::plot_of;
using test::PlotItem;
using test::read_plot;

class HpglDevice : public test::HpglTest {};

TEST_F(HpglDevice, PenSelectionsByLineType) {
  // Type 9 is solid; 10 and 11 define pattern 8 with UL before LT selects it, and a negative type
  // goes out as its own LT number.
  const struct {
    int ltype;
    float width;
    int shading;
    const char* expect;
  } cases[] = {
      {9, 1.0f, 100, "SP1;PW1.000000;LT;SV1,100;"},
      {10, 0.35f, 100, "SP1;PW0.350000;UL8,2,2,2,2,2,2,2,2;LT8,5;SV1,100;"},
      {11, 0.25f, 30, "SP1;PW0.250000;UL8,2,2,2,2,2,2,2,2;LT8,2;SV1,30;"},
      {-2, 0.0f, 100, "SP1;PW0.000000;LT-2, 1;SV1,100;"},
      {-1, 0.05f, 20, "SP1;PW0.050000;LT-1, 1;SV1,20;"},
      {3, 0.5f, 50, "SP1;PW0.500000;SV1,50;"},  // the printer's type stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ltype);
    EXPECT_EQ(plot_of([&](std::FILE* f) { hpselect_pen(f, 1, c.ltype, c.shading, c.width); }), c.expect);
  }
}

// Page y runs down and plotter y runs up, so y is written as 10126 - y: 850 becomes 9276. The clip
// window's far corner follows the same rule, 10126 - 20000 = -9874. A length such as the circle's
// radius is not flipped.
TEST_F(HpglDevice, PointsAreFlippedAtTheTopOfThePage) {
  EXPECT_EQ(plot_of([](std::FILE* f) { hpmoveto(f, 0, 0); }), "PU0,10126;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hplineto(f, 500, 850); }), "PD500,9276;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hpclip_page(f); }), "IW20000,10126,0,-9874;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hpcircle(f, 10, 126, 34); }), "PU10,10000;CI34;");
  // Far outside 16 bits is held to its limits.
  EXPECT_EQ(plot_of([](std::FILE* f) { hpmoveto(f, -500000, 0); }), "PU-32768,10126;");
}

TEST_F(HpglDevice, FilledAndOutlinedShapes) {
  EXPECT_EQ(plot_of([](std::FILE* f) { hprectangle(f, 0, 0, 10, 20, 1, 0); }),
            "PU0,10126;PM0;PD10,10126;PD10,10106;PD0,10106;PD0,10126;PM2;FT10,0;FP;");
  // With the fill flag 0 the shading of 40 is ignored and only the edge is drawn.
  EXPECT_EQ(plot_of([](std::FILE* f) { hprectangle(f, 0, 0, 10, 20, 0, 40); }),
            "PU0,10126;PM0;PD10,10126;PD10,10106;PD0,10106;PD0,10126;PM2;EP;");
  const char* corners = "PM0;PU0,10126;PD10,10126;PD0,10116;PM2;";
  // Mode 1 writes no FT and so fills with the type already in force; mode 2 sets the light .3
  // shading first; mode 0 draws the edge.
  EXPECT_EQ(plot_of([](std::FILE* f) { hptriangle(f, 0, 0, 10, 0, 0, 10, 1); }), std::string(corners) + "FP;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hptriangle(f, 0, 0, 10, 0, 0, 10, 2); }),
            std::string(corners) + "FT10,.3;FP;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hptriangle(f, 0, 0, 10, 0, 0, 10, 0); }), std::string(corners) + "EP;");
}

TEST_F(HpglDevice, TextsAlignedByTheirLabelOrigin) {
  const std::string body = "PU100,10026;AD1,21,2,1,4,9,5,0,6,2,7,4148;SA;DT~;LBCAPE~;";
  EXPECT_EQ(plot_of([](std::FILE* f) { hpouttext(f, "CAPE", 100, 100, 9, 2); }), body);
  // Alignment is an LO around an unchanged label body. The closing LO without a number restores
  // the default origin, or the next plain label would be shifted too.
  EXPECT_EQ(plot_of([](std::FILE* f) { hpdisp_param(f, "CAPE", 100, 100, 9, 2); }), "LO7;" + body + "LO;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hpcentertext(f, "CAPE", 100, 100, 9, 2); }), "LO4;" + body + "LO;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hpset_font(f, 2, 12); }), "AD1,21,2,1,4,12,5,0,6,3,7,4148;SA;");
  EXPECT_EQ(plot_of([](std::FILE* f) { hpset_font(f, 5, 12); }), "");
}

TEST_F(HpglDevice, NoTextEndsItsLabel) {
  // DT~ makes ~ the end of a label, so a ~ in the text would let the rest run as commands. It and
  // the control bytes here, DEL included, each become one space; the ; may stay.
  const std::string hostile = "OUN~PG;IN;\033E\033%0A\r\nSP2;\x7f";
  const test::PlotRead r = read_plot("\033%0B" + plot_of([&](std::FILE* f) { hpouttext(f, hostile, 0, 0, 9, 0); }));
  ASSERT_EQ(r.error, "");
  std::vector<std::string> names;
  for (const PlotItem& it : r.items) names.push_back(it.name);
  EXPECT_EQ(names, (std::vector<std::string>{"%0B", "PU", "AD", "SA", "DT", "LB"}));
  ASSERT_EQ(test::labels(r).size(), 1u);
  EXPECT_EQ(test::labels(r)[0], "OUN PG;IN; E %0A  SP2; ");
  // The tables' headings keep their tabs.
  EXPECT_EQ(label_text("\tJ/kg"), "\tJ/kg");
}

TEST_F(HpglDevice, CloseEndsThePageAndReportsAFailedWrite) {
  PlotFile good = open_printer();
  ASSERT_TRUE(good);
  hpgl_setup(good.get());
  EXPECT_TRUE(hpclose_printer(good));
  EXPECT_FALSE(good);
  EXPECT_EQ(test::slurp(plot_file_path()), "\033E\033%0BIN;SD1,21,2,1,4,10,5,0,6,0,7,4148;SS;BP;TR0;\033%0A\033E");

  // /dev/full opens normally but refuses writes with ENOSPC. Buffered output may not meet that
  // error until the close flushes it, so the close has to return it.
  PlotFile full(std::fopen("/dev/full", "wb"));
  ASSERT_TRUE(full);
  hpgl_setup(full.get());
  EXPECT_FALSE(hpclose_printer(full));
}

TEST_F(HpglDevice, OpeningReplacesWithoutFollowingALink) {
  const std::string victim = tmp.write("victim", "keep");
  ASSERT_EQ(::symlink(victim.c_str(), plot_file_path().c_str()), 0);
  PlotFile f = open_printer();
  ASSERT_TRUE(f);
  std::fputs("new", f.get());
  ASSERT_TRUE(hpclose_printer(f));
  EXPECT_EQ(test::slurp(victim), "keep");
  struct stat st;
  // lstat looks at the name itself; stat would follow a link left in place and report the victim
  // as a regular file.
  ASSERT_EQ(::lstat(plot_file_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HpglDevice, DiagramTransforms) {
  // Isotherms lean right with height: the right edge is 60 degrees at 1050 mb but -10 at 100 mb.
  EXPECT_EQ(hppres_to_pix(1050.0f), hsk.bottom);
  EXPECT_EQ(hppres_to_pix(100.0f), hsk.top);
  EXPECT_EQ(hptemp_to_pix(60.0f, 1050.0f), hsk.right);
  EXPECT_EQ(hptemp_to_pix(-40.0f, 1050.0f), hsk.left);
  EXPECT_EQ(hptemp_to_pix(-10.0f, 100.0f), hsk.right);

  // 17 units a knot about the box centre (4568, 1900), shifted by the
  // 1.5-8 km mean wind, whose components are held to 40 kt.
  const struct {
    float wind;
    float centred;  // the speed from the west that lands on the centre
  } cases[] = {{30.0f, 30.0f}, {60.0f, 40.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wind);
    test::reset_render_world();
    std::vector<std::vector<float>> rows;
    // Each level has the same wind, so the layer mean equals it however the levels are weighted;
    // they reach 9100 m, past the layer's top.
    for (int i = 0; i < 10; ++i)
      rows.push_back({1000.0f - 90 * i, 100.0f + 1000 * i, 20.0f - 6 * i, 10.0f - 6 * i, 270.0f, c.wind});
    current(rows);
    short x, y;
    hphodo_to_pix(270.0f, c.centred, x, y);
    EXPECT_EQ(x, 4568);
    EXPECT_EQ(y, 1900);
    hphodo_to_pix(270.0f, c.centred + 10.0f, x, y);
    EXPECT_EQ(x, 4568 + 170);
  }
}

TEST_F(HpglDevice, ReaderSplitsEscapesCommandsAndLabels) {
  // The ; inside a;b belongs to the label, which runs to ~, and the ; after the ~ adds no item,
  // which leaves ten.
  const test::PlotRead r = read_plot("\033E\033%0BIN;DT~;LBa;b~;PW1.5;LT-2, 1;\033%0A\033E\033&l1O");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.items.size(), 10u);
  EXPECT_EQ(r.items[0].name, "E");
  EXPECT_EQ(r.items[1].name, "%0B");
  EXPECT_EQ(r.items[4].name, "LB");
  EXPECT_EQ(r.items[4].params, "a;b");
  EXPECT_EQ(r.items[5].params, "1.5");
  EXPECT_EQ(r.items[6].params, "-2, 1");
  EXPECT_EQ(r.items[7].name, "%0A");
  EXPECT_EQ(r.items[9].name, "&l1O");
  EXPECT_FALSE(read_plot("\033%0BLBno end").items.back().terminated);
  // An octal escape takes at most three digits, so this is byte 1 and then the digit 1: a control
  // byte among parameters is an error.
  EXPECT_NE(read_plot("\033%0BPW\0011;").error, "");
}

}  // namespace
}  // namespace broma
