#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/attribute/attribute.h"
#include "device/device.h"
#include "driver/active/xw/xw.h"
#include "support/device_layer.h"

namespace broma {
namespace {

using Strings = std::vector<std::string>;

class Attributes : public test::DeviceLayerTest {
 protected:
  struct LineSet {
    int type = 0, flag = 0, width = 0, wflag = 0, iret = -1;
    bool operator==(const LineSet&) const = default;
  };
  LineSet set_line(int t, int f, int w, int wf) {
    LineSet s;
    dsline(t, f, w, wf, s.type, s.flag, s.width, s.wflag, s.iret);
    return s;
  }
  int font(int code, int flag) {
    int fn = 0, hw = 0, w = 0, b = 0, r = 0, j = 0, iret = 0;
    float size = 0;
    dstext(code, flag, 0, 0, 0, 0, 0, fn, hw, size, w, b, r, j, iret);
    return fn;
  }
};

TEST_F(Attributes, ZeroRequestKeepsTheLineSetAndCallsNothing) {
  set_line(2, 1, 3, 1);
  rec.clear();
  EXPECT_EQ(set_line(0, 0, 0, 0), (LineSet{2, 1, 3, 1, 0}));
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Attributes, DashStateOfSoftwareLineTypes) {
  struct Case {
    int type;
    std::vector<float> pattern;  // the first values, the rest 0
    int nseg;
    float rmlen;
    bool pen, dot;
  };
  // X scales patterns by 4: type t uses pattern (t mod 10) + 1, stretched
  // by the tens digit.
  const Case cases[] = {
      {2, {8, 12}, 2, 8, true, false},
      {12, {4, 6}, 2, 4, true, false},
      {32, {16, 24}, 2, 16, true, false},
      {10, {-6, -6}, 2, 3, false, true},
      {20, {-12, -12}, 2, 6, false, true},
      {6, {32, 12, 8, 12, 8, 12, 8, 12}, 8, 32, true, false},
      {7, {32, -16}, 2, 32, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(set_line(c.type, 1, 1, 1).type, c.type);
    std::vector<float> want = c.pattern;
    want.resize(kPatternLen, 0.0f);
    EXPECT_EQ(std::vector<float>(dvwndw.actpat.begin(), dvwndw.actpat.end()), want);
    EXPECT_EQ(dvwndw.nseg, c.nseg);
    EXPECT_EQ(dvwndw.mseg, 1);
    EXPECT_FLOAT_EQ(dvwndw.rmlen, c.rmlen);
    EXPECT_EQ(dvwndw.lnflg, c.pen);
    EXPECT_EQ(dvwndw.dtflg, c.dot);
  }
  EXPECT_TRUE(rec.lines("hsltyp").empty());
}

TEST_F(Attributes, LineTypeAbove99) {
  EXPECT_EQ(set_line(105, 1, 1, 1), (LineSet{1, 1, 1, 1, 0}));
  device("TEST", test::DeviceTable::ps, 0, 0, 1000, 1000);  // hardware line types
  rec.clear();
  EXPECT_EQ(set_line(105, 2, 1, 1), (LineSet{105, 2, 1, 1, 0}));
  EXPECT_EQ(rec.lines("hsltyp"), Strings{"hsltyp 105"});
}

TEST_F(Attributes, HardwareToSoftwareResetsTheDriver) {
  device("TEST", test::DeviceTable::ps, 0, 0, 1000, 1000);
  EXPECT_EQ(set_line(3, 2, 4, 2), (LineSet{3, 2, 4, 2, 0}));
  EXPECT_EQ(rec.lines(), (Strings{"hsltyp 3", "hslwid 4"}));
  rec.clear();
  // Unchanged: nothing more for the driver.
  set_line(3, 2, 4, 2);
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_EQ(set_line(0, 1, 0, 1), (LineSet{3, 1, 4, 1, 0}));
  EXPECT_EQ(rec.lines(), (Strings{"hsltyp 1", "hslwid 1"}));
  // The layer now dashes type 3 itself: pattern 4 at the PostScript scale.
  EXPECT_FLOAT_EQ(dvwndw.actpat[0], 200.0f);
  EXPECT_FLOAT_EQ(dvwndw.actpat[1], 200.0f);
  rec.clear();
  set_line(0, 1, 0, 1);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Attributes, HardwareRequestOnASoftwareDevice) {
  // X draws widths but no line types.
  EXPECT_EQ(set_line(2, 2, 3, 2), (LineSet{2, 1, 3, 2, 0}));
  EXPECT_EQ(rec.lines(), Strings{"hslwid 3"});
  EXPECT_FLOAT_EQ(dvwndw.actpat[0], 8.0f);
}

TEST_F(Attributes, RulesOfTheOtherSetters) {
  int m = 0, hw = 0, w = 0, iret = 0;
  float size = 0;
  dsmrkr(3, 1, 2.0f, 2, m, hw, size, w, iret);
  dsmrkr(23, 0, 0, 0, m, hw, size, w, iret);
  EXPECT_EQ(m, 1);
  dsmrkr(0, 0, -1.0f, -3, m, hw, size, w, iret);
  EXPECT_EQ(m, 1);
  EXPECT_FLOAT_EQ(size, 2.0f);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(hw, 1);

  int typ = 0;
  dssky(1.5f, 2, 1, size, typ, w, iret);
  dssky(0, 3, 0, size, typ, w, iret);
  EXPECT_EQ(typ, 2);

  int code = 0, st = 0, dir = 0;
  float pip = 0;
  dsfrnt(5, 1.0f, 2, 1, code, pip, st, dir, iret);
  dsfrnt(0, 0, 0, -1, code, pip, st, dir, iret);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dir, -1);
  EXPECT_FLOAT_EQ(pip, 1.0f);
  EXPECT_EQ(st, 2);

  float filt = 0;
  dsrduc(0.5f, filt, iret);
  dsrduc(-1.0f, filt, iret);
  EXPECT_FLOAT_EQ(filt, 0.5f);
  dsrduc(0.0f, filt, iret);
  EXPECT_FLOAT_EQ(filt, 0.0f);

  int sm = 0, et = 0;
  float dens = 0, ten = 0;
  dssmth(2, 1.0f, 1, 0.5f, sm, dens, et, ten, iret);
  dssmth(-1, -1.0f, 0, -1.0f, sm, dens, et, ten, iret);
  EXPECT_EQ(sm, 2);
  EXPECT_FLOAT_EQ(dens, 1.0f);
  EXPECT_EQ(et, 1);
  dssmth(0, 0.0f, 0, 0.0f, sm, dens, et, ten, iret);
  EXPECT_EQ(sm, 0);
  EXPECT_FLOAT_EQ(dens, 0.0f);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Attributes, SoftwareFontCodes) {
  struct Case {
    int request, flag, result;
  };
  const Case cases[] = {
      {1, 1, 1},   {11, 1, 1},  {21, 1, 21}, {31, 1, 21}, {2, 1, 2},   {12, 1, 2},
      {22, 1, 22}, {32, 1, 22}, {3, 1, 3},   {13, 1, 3},  {23, 1, 23}, {33, 1, 23},
      {4, 1, 4},   {14, 1, 14}, {24, 1, 24}, {34, 1, 34}, {5, 1, 1},   {17, 1, 1},
      {39, 1, 21},
      // Hardware codes on a device without hardware text.
      {32, 2, 23}, {2, 2, 3},   {13, 2, 14}, {33, 2, 34}, {11, 2, 1},  {31, 2, 21},
  };
  devchr.ntxhw = 0;
  for (const Case& c : cases) EXPECT_EQ(font(c.request, c.flag), c.result) << c.request;
  // A flag of 0 keeps the active flag and the code as asked.
  EXPECT_EQ(font(12, 0), 12);
  EXPECT_EQ(devact.mtxhw, 1);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Attributes, HardwareTextAsksTheDriverEveryTime) {
  device("XW", test::DeviceTable::xw, 0, 849, 879, 0);
  rec.clear();
  int fn = 0, hw = 0, w = 0, b = 0, r = 0, j = 0, iret = 0;
  float size = 0;
  dstext(2, 2, 1.7f, 1, 111, 1, 2, fn, hw, size, w, b, r, j, iret);
  dstext(2, 2, 1.7f, 1, 111, 1, 2, fn, hw, size, w, b, r, j, iret);
  EXPECT_EQ(rec.lines("hstext"), (Strings{"hstext 2 2 1.7 1 111 1 2", "hstext 2 2 1.7 1 111 1 2"}));
  float answer = 0;
  int ier = 0;
  xstext(2, 1.7f, 2, answer, ier);
  EXPECT_NE(answer, 1.7f);
  EXPECT_FLOAT_EQ(devchr.txsize, answer);
  EXPECT_FLOAT_EQ(size, 1.7f);

  // Software text keeps the requested size.
  dstext(1, 1, 1.3f, 0, 0, 0, 0, fn, hw, size, w, b, r, j, iret);
  EXPECT_FLOAT_EQ(devchr.txsize, 1.3f);
  EXPECT_EQ(rec.lines("hstext").size(), 2u);
}

TEST_F(Attributes, FillEntryHearsEveryCall) {
  float size = 0;
  int typ = 0, iret = 0;
  dsfill(1.0f, 2, size, typ, iret);
  dsfill(1.0f, 2, size, typ, iret);
  dsfill(0, 0, size, typ, iret);
  EXPECT_EQ(rec.lines(), (Strings{"hsfill 1 2", "hsfill 1 2", "hsfill 1 2"}));
}

// The symbol and special attributes reach the driver only on "VG".
TEST_F(Attributes, VgCallsOnlyForVg) {
  struct Case {
    std::function<void()> set;
    const char* call;
  };
  float s = 0, h = 0;
  int a = 0, b = 0, c = 0, d = 0, e = 0, iret = 0;
  const std::vector<Case> cases = {
      {[&] { dsbarb(1, 2, 3, s, a, b, iret); }, "hswind 1 1 2 3 0"},
      {[&] { dsarrw(1, 2, 3, 4, s, h, a, b, iret); }, "hswind 2 1 3 4 2"},
      {[&] { dsdarr(1, 2, 3, 4, s, h, a, b, iret); }, "hswind 3 1 3 4 2"},
      {[&] { dswthr(1, 2, s, a, iret); }, "hssymb 1 0 1 2"},
      {[&] { dsctyp(1, 2, s, a, iret); }, "hssymb 2 0 1 2"},
      {[&] { dsicng(1, 2, s, a, iret); }, "hssymb 3 0 1 2"},
      {[&] { dsptnd(1, 2, s, a, iret); }, "hssymb 4 0 1 2"},
      {[&] { dspwth(1, 2, s, a, iret); }, "hssymb 5 0 1 2"},
      {[&] { dssky(1, 2, 3, s, a, b, iret); }, "hssymb 6 2 1 3"},
      {[&] { dsspcl(1, 2, s, a, iret); }, "hssymb 7 0 1 2"},
      {[&] { dsturb(1, 2, s, a, iret); }, "hssymb 8 0 1 2"},
      {[&] { dscmbo(1, 2, s, a, iret); }, "hssymb 9 0 1 2"},
      {[&] { dsdash(1.5f, s, iret); }, "hsdash 1.5"},
      {[&] { dshash(1, 2, 3, s, a, b, iret); }, "hshash 1 2 3"},
      {[&] { dsfrnt(4, 1, 2, 1, a, s, b, c, iret); }, "hsfrnt 4 1 2 1"},
      {[&] { dsspln(4, 1, 1, 2, 3, a, b, c, s, d, iret); }, "hsspln 4 1 1 2 3"},
      {[&] { dssmth(1, 2, 1, 0, a, s, b, h, iret); }, "hssmth 1 2 1 0"},
      {[&] { dsline(2, 1, 3, 1, a, b, c, d, iret); }, "hsline 2 1 3 1"},
      {[&] { dsmrkr(2, 1, 1.5f, 2, a, b, s, c, iret); }, "hsmark 2 1 1.5 2"},
      {[&] { dstext(2, 1, 1, 1, 111, 1, 1, a, b, s, c, d, e, e, iret); }, "hstext 2 1 1 1 111 1 1"},
  };
  for (const Case& c : cases) c.set();
  EXPECT_TRUE(rec.calls().empty());
  device("VG", test::DeviceTable::xw, 0, 0, 1000, 1000);
  for (const Case& c : cases) {
    rec.clear();
    c.set();
    EXPECT_EQ(rec.lines(), Strings{c.call});
  }
}

}  // namespace
}  // namespace broma
