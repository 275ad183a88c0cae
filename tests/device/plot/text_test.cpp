/*
 * Drives the device layer's text calls and checks them against the calls that reach a recording
 * driver. A test sets the text attributes, which also empties the record, then draws at 500 500,
 * the middle of the window, and compares the recorded entries or strokes. The text and its length
 * go in by reference and come back decoded, so drawing the same variable again starts from the
 * rewritten text. Colour, line type and line width are device state that drawing changes on the
 * way and has to put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "device/color/color.h"
#include "device/device.h"
#include "device/plot/plot.h"
#include "support/device_layer.h"

namespace broma {
namespace {

using test::Points;
using Strings = std::vector<std::string>;

class Texts : public test::DeviceLayerTest {
 protected:
  void SetUp() override {
    DeviceLayerTest::SetUp();
    window(0, 0, 1000, 1000);
    line(1);
    colour(5);
    devchr.bscalc = 1.0f;  // one device unit per font unit at size 1
    // The calls made by the set-up itself would otherwise stand in front of those a test compares.
    rec.clear();
  }
  void colour(int c) {
    int j = 0, iret = 0;
    dscolr(c, j, iret);
  }
  // Text attributes: hardware (2) or stroked (1) text.
  void attrs(int font, int flag, int border = 111, int just = 2, int width = 1) {
    // These variables only fill the reference parameters of dstext; their values are not used
    // afterwards.
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, iret = 0;
    float s = 0;
    dstext(font, flag, 1.0f, width, border, 1, just, a, b, s, c, d, e, f, iret);
    rec.clear();
  }
  std::string draw(std::string text, int ixoff = 0, int iyoff = 0, bool boxed = true) {
    // The length is a variable of its own because the call shortens it along with the text; the
    // returned string is cut to it, so tests see the decoded text without leftovers.
    int lens = static_cast<int>(text.size());
    // Starts at a failure value, so a call that leaves iret unset does not pass as a success.
    int iret = -1;
    if (boxed)
      dtext(1, 500, 500, text, lens, 0.0f, ixoff, iyoff, iret);
    else
      dtextc(1, 500, 500, text, lens, 0.0f, ixoff, iyoff, iret);
    EXPECT_EQ(iret, 0);
    return text.substr(0, static_cast<std::size_t>(lens));
  }
  // The entry calls, drawings shortened to their names.
  Strings calls() const {
    Strings out;
    for (const HCall& h : rec.calls())
      out.push_back(h.entry == "hline" || h.entry == "hfill" ? h.entry : h.str());
    return out;
  }
};

TEST_F(Texts, Escapes) {
  struct Case {
    const char* in;
    std::string out;
  };
  // Three digits make one byte with the weights 64, 8 and 1: "\101" gives 64 + 0 + 1 = 65, "A",
  // and "\369" gives 192 + 48 + 9 = 249, the last accepted value here. Whatever is not a full
  // escape stays as written, backslash included.
  const Case cases[] = {
      {"A\\\\B", "A\\B"},
      {"\\260C", "\xb0" "C"},
      {"\\x", "\\x"},
      {"\\101\\102", "AB"},
      {"\\18x", "\\18x"},   // not three digits
      // Digits 8 and 9 count as they stand: 1 * 64 + 9 * 8 + 2, 8 * 8 + 9.
      {"\\192", "\x8a"},
      {"\\089", "I"},
      {"\\369", "\xf9"},
      {"\\379", "\\379"},   // 257: beyond one byte
      {"\\999", "\\999"},
      {"\\400", "\\400"},
      {"\\37", "\\37"},     // too short
      {"\\\\260", "\\260"},
      {"\\", "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_text_escapes(c.in), c.out) << c.in;
  // Decoding again is the same only without an escape left standing.
  EXPECT_EQ(decode_text_escapes("\\260"), "\xb0");
  // The second pass meets "\B", which is no escape, so nothing changes any more.
  EXPECT_EQ(decode_text_escapes(decode_text_escapes("A\\\\B")), "A\\B");
}

TEST_F(Texts, CallersTextRewritten) {
  attrs(1, 2);
  std::string text = field("A\\\\B\\260", 10);
  // Eight characters count in the ten-character field; decoding turns the double backslash into
  // one and "\260" into one byte, which leaves four.
  int lens = 8;
  int iret = 0;
  dtext(1, 500, 500, text, lens, 0.0f, 0, 0, iret);
  EXPECT_EQ(text, field("A\\B\xb0", 10));
  EXPECT_EQ(lens, 4);
  dtext(1, 500, 500, text, lens, 0.0f, 0, 0, iret);
  EXPECT_EQ(rec.lines("htext"),
            (Strings(2, "htext 500 500 4 0 0 0 [A\\B\xb0]")));
  // The caller's "\\260" decodes to "\260", which a second call turns into
  // the degree sign.
  rec.clear();
  EXPECT_EQ(draw("\\\\260"), "\\260");
  EXPECT_EQ(draw("\\260"), "\xb0");
}

// On this device a numeric escape yields no character. A text that would end up empty becomes one
// blank instead, while "x\101y" just closes up.
TEST_F(Texts, EscapeDroppedOnRbk) {
  device("RBK", test::DeviceTable::xw, 0, 0, 1000, 1000);
  attrs(1, 2);
  EXPECT_EQ(draw("\\101"), " ");
  EXPECT_EQ(draw("x\\101y"), "xy");
}

TEST_F(Texts, CutTo400) {
  attrs(1, 2);
  const std::string long_text(500, 'x');
  EXPECT_EQ(draw(long_text), std::string(400, 'x'));
  ASSERT_EQ(rec.calls().size(), 1u);
  EXPECT_EQ(rec.calls()[0].text.size(), 400u);
}

TEST_F(Texts, LinesAndLabelledForms) {
  struct Case {
    int border;
    const char* text;
    Strings lines;
  };
  // The fifth number of an htext call is the vertical offset in half lines, so neighbouring lines
  // differ by 2 and the block is centred on the point: three lines sit at 2, 0 and -2. An empty
  // line draws nothing but keeps its place, as "a" and "b" at 2 and -2 show.
  const std::vector<Case> cases = {
      {111, "ab\rcd\ne", {"htext 500 500 2 0 2 0 [ab]", "htext 500 500 2 0 0 0 [cd]",
                          "htext 500 500 1 0 -2 0 [e]"}},
      {111, "a\r\rb", {"htext 500 500 1 0 2 0 [a]", "htext 500 500 1 0 -2 0 [b]"}},
      {112, "12", {"htext 500 500 2 0 1 0 [12]", "htext 500 500 1 0 -1 0 [L]"}},
      {113, "12", {"htext 500 500 1 0 1 0 [H]", "htext 500 500 2 0 -1 0 [12]"}},
      {114, "12  ", {"htext 500 500 6 0 0 0 [0\xb0: 12]"}},
  };
  for (const Case& c : cases) {
    attrs(1, 2, c.border);
    draw(c.text);
    EXPECT_EQ(rec.lines("htext"), c.lines) << c.border;
  }
  // dtextc: no labelled forms, its own driver entry.
  attrs(1, 2, 112);
  draw("ab\ncd", 0, 0, false);
  EXPECT_EQ(rec.lines(), (Strings{"htextc 500 500 2 0 1 0 [ab]", "htextc 500 500 2 0 -1 0 [cd]"}));
}

TEST_F(Texts, Boxes) {
  struct Case {
    int border;
    Strings calls;
  };
  // The hundreds digit 2 adds the outline. The tens digit 2 fills in colour 101 under text in the
  // caller's colour, 3 fills in the caller's colour under text in 101, and 1 leaves the fill out.
  // With no hundreds digit, as in 31, the text stands alone.
  const std::vector<Case> cases = {
      {221, {"hscolr 101", "hsfill 1 1", "hfill", "hscolr 5", "hsfill 1 1", "hline",
             "htext 500 500 4 0 0 0 [abcd]"}},
      {121, {"hscolr 101", "hsfill 1 1", "hfill", "hscolr 5", "hsfill 1 1",
             "htext 500 500 4 0 0 0 [abcd]"}},
      {231, {"hsfill 1 1", "hfill", "hscolr 101", "hsfill 1 1", "hline",
             "htext 500 500 4 0 0 0 [abcd]", "hscolr 5"}},
      {31, {"htext 500 500 4 0 0 0 [abcd]"}},
      {211, {"hline", "htext 500 500 4 0 0 0 [abcd]"}},
  };
  float s = 0;
  int t = 0, iret = 0;
  dsfill(1.0f, 1, s, t, iret);
  for (const Case& c : cases) {
    attrs(1, 2, c.border);
    draw("abcd");
    EXPECT_EQ(calls(), c.calls) << c.border;
    EXPECT_EQ(devact.mcolr, 5);
  }
  // The box of a centred line of 4 at size 1: 2.25 cells either side,
  // 0.75 lines above and below.
  attrs(1, 2, 211);
  draw("abcd");
  // With a character cell 7 units wide, 2.25 * 7 = 15.75 rounds to 16, hence x from 484 to 516.
  EXPECT_EQ(hlines(), (std::vector<Points>{{{484, 493}, {516, 493}, {516, 507}, {484, 507}, {484, 493}}}));
}

TEST_F(Texts, PointerBoxes) {
  attrs(1, 2, 212);
  draw("abcd");
  const auto h = hlines();
  ASSERT_EQ(h.size(), 1u);
  // Four corners, the pointer's tip, then the first corner again: the tip splits the closing edge
  // of the box.
  ASSERT_EQ(h[0].size(), 6u);
  // Two lines ("abcd" and "L"); the pointer below the box, in its middle.
  EXPECT_EQ(h[0][4], (std::pair{500, 484}));
  EXPECT_LT(h[0][4].second, h[0][0].second);
  EXPECT_EQ(h[0][5], h[0][0]);
  attrs(1, 2, 213);
  draw("abcd");
  const auto g = hlines();
  ASSERT_EQ(g.size(), 1u);
  EXPECT_GT(g[0][4].second, g[0][0].second);
  // Underline and overline only.
  attrs(1, 2, 215);
  // Each of the two is one edge of the box outline with its direction kept, so the underline runs
  // left to right and the overline right to left.
  draw("abcd");
  EXPECT_EQ(hlines(), (std::vector<Points>{{{484, 493}, {516, 493}}}));
  attrs(1, 2, 216);
  draw("abcd");
  EXPECT_EQ(hlines(), (std::vector<Points>{{{516, 507}, {484, 507}}}));
}

TEST_F(Texts, StrokedTextJustified) {
  struct Case {
    int just;
    int first_x;  // of "A"'s first stroke at size 1
  };
  // Centred 5 characters start at offset -4: (-3 + (-14) + 1).
  const Case cases[] = {{2, 484}, {1, 498}, {3, 470}, {12, 484}};
  for (const Case& c : cases) {
    // By the same sum, left-justified text has offset 0 and starts at -3 + 0 + 1 = -2, x 498;
    // right-justified has -8 and starts at -3 - 28 + 1 = -30, x 470.
    attrs(1, 1, 111, c.just);
    draw("AAAAA");
    const auto h = hlines();
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h[0][0], (std::pair{c.first_x, 497})) << c.just;
  }
}

TEST_F(Texts, BoldStrokesAndRestoredAttributes) {
  int a = 0, b = 0, c = 0, d = 0, iret = 0;
  dsline(2, 1, 1, 2, a, b, c, d, iret);  // widths the driver draws
  attrs(21, 1);
  draw("I");
  Strings widths = rec.lines("hslwid");
  // The bold font widens the line for its strokes and then returns to the width set above; font 11
  // below sends no width at all.
  EXPECT_EQ(widths, (Strings{"hslwid 3", "hslwid 1"}));
  EXPECT_EQ(devact.mltyp, 2);
  EXPECT_EQ(devact.mlwid, 1);
  attrs(11, 1);
  draw("I");
  EXPECT_TRUE(rec.lines("hslwid").empty());
  // Filled in the text colour: back to the caller's colour afterwards.
  attrs(1, 1, 231);
  draw("I");
  EXPECT_EQ(devact.mcolr, 5);
  EXPECT_EQ(devact.mltyp, 2);
}

TEST_F(Texts, NothingAtSizeZeroButTheDecoding) {
  attrs(1, 2);
  // Set directly in the shared state, past dstext. Decoding comes before the size is looked at,
  // and drawing nothing still returns 0.
  devchr.txsize = 0;
  EXPECT_EQ(draw("\\101"), "A");
  EXPECT_TRUE(rec.lines("htext").empty());
}

// For this device the escape reaches the driver undecoded, with its length of 4, from both dtext
// and dtextc, and the caller's text stays unchanged.
TEST_F(Texts, VgTakesTheTextAsGiven) {
  device("VG", test::DeviceTable::xw, 0, 0, 1000, 1000);
  rec.clear();
  EXPECT_EQ(draw("\\101"), "\\101");
  draw("\\101", 0, 0, false);
  EXPECT_EQ(rec.lines(), (Strings{"htext 500 500 4 0 0 0 [\\101]", "htextc 500 500 4 0 0 0 [\\101]"}));
}

}  // namespace
}  // namespace broma
