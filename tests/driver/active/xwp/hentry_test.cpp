/*
 * Tests the h-entries, which pass each drawing call to the driver whose name stands in devchr.ddev
 * and keep the bounds in devchr and dvwndw in step with the result. A test picks the device with
 * name_device, which changes only the name, or with start, which goes through hinita and opens a
 * window or file. It then reads the effect from the drivers' own globals, such as line_width,
 * zavdisplay and psstate, or from the PostScript file. A recorder and added drivers can stand in
 * front of the built-in drivers, and the last tests check that order.
 */
#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Xlib.h>

#include <cmath>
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
#include "driver/active/xwp/hentry.h"
#include "support/hrecorder.h"
#include "zavlib/in/imgdef.h"
#include "support/test_util.h"
#include "support/xvfb.h"

namespace broma {
namespace {

std::string dev(const char* n) { return field(n, kDevNameLen); }

class EntrySet : public ::testing::Test {
 protected:
  // Resetting on both sides keeps a connection, an open file or a colour table from passing
  // between tests through the globals.
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    reset_xw_state();
    reset_ps_state();
    reset_gn_state();
    reset_text_state();
    reset_device_state();
    reset_xwp_state();
  }
  // Assigning into a blank name leaves no tail of a longer earlier name behind.
  void name_device(const char* n) { devchr.ddev = [&] {
      DevName d = blank_devname();
      fassign(std::span<char>(d), n);
      return d;
    }(); }
  // Starts a device through the entry set.
  int start(const char* device, const char* previous, const std::string& file, int itype = 2,
            int iunit = 1, float xs = 0.5f, float ys = 0.5f) {
    int ncurwn = 0, iret = 0;
    hinita(dev(device), dev(previous), iunit, field(file, 80), itype, xs, ys, ncurwn, iret);
    last_ncurwn = ncurwn;
    return iret;
  }
  std::string file_text(const std::string& path) {
    // The driver may still have the file open, so its buffered output is flushed before a second
    // stream reads the file.
    if (psstate.flun) std::fflush(psstate.flun.get());
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  int last_ncurwn = 0;
  test::ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  // These variables are unset so that the environment of whoever runs the tests cannot change
  // which tables are found.
  test::ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  // Members are built in this order and destroyed in reverse, so td must stand before cwd, which
  // uses its path.
  test::TempDir td;
  test::ScopedCwd cwd{td.path()};
};

// Which driver a name reaches: the X driver keeps the width itself, the
// PostScript driver as device units.
TEST_F(EntrySet, DispatchByTheWholeName) {
  struct Case {
    const char* name;
    bool x, ps;
  };
  // The match is exact: a longer name, lower case or a leading blank reaches no driver.
  const Case cases[] = {
      {"XW", true, false},  {"XWP", true, false},  {"PS", false, true},  {"XWPx", false, false},
      {"xw", false, false}, {"VG", false, false},  {"", false, false},   {" XW", false, false},
  };
  for (const Case& c : cases) {
    // Without this reset, the width left by one case could satisfy the checks of the next.
    reset();
    name_device(c.name);
    int iret = 9;
    hslwid(5, iret);
    EXPECT_EQ(iret, 0) << c.name;
    EXPECT_EQ(line_width == 5u, c.x) << c.name;
    // The PostScript width is in device units: 5 x 7.68 = 38.4, kept as 38.
    EXPECT_EQ(psstate.irwdth == 38, c.ps) << c.name;
    int ncurwn = 7;
    hclosp(ncurwn, iret);
    // The X driver refuses to close when there is no window and leaves the 7 alone; in the other
    // cases -1 reports that there is no current window.
    EXPECT_EQ(ncurwn, c.x ? 7 : -1) << c.name;
    EXPECT_EQ(iret, c.x ? XW_LAST_WINDOW : 0) << c.name;
    // Every other entry answers 0 on a name without a driver.
    if (!c.x && !c.ps) {
      const int xs[] = {1, 2, 3}, ys[] = {1, 2, 3};
      int pts[2] = {0, 0};
      float size = 0;
      // The 9 set before each call proves that the entry writes the 0 itself. A further entry
      // needs both a new case and a higher loop bound.
      for (int k = 0; k < 14; ++k) {
        iret = 9;
        switch (k) {
          case 0: hcirc(1, 1, 2, 2, iret); break;
          case 1: hclear(iret); break;
          case 2: heplot(iret); break;
          case 3: hfill(3, xs, ys, iret); break;
          case 4: hgtpnt(1, pts, pts, iret); break;
          case 5: hline(3, xs, ys, iret); break;
          case 6: hsatim("f", 0, 0, 1, 1, 0, 0, 1, 1, iret); break;
          case 7: hscint(iret); break;
          case 8: hscnam(1, "red", iret); break;
          case 9: hscolr(1, iret); break;
          case 10: hscrgb(1, 1, 2, 3, iret); break;
          case 11: hsfill(1, 2, iret); break;
          case 12: hstext(1, 2, 1, 1, 1, 1, 1, size, iret); break;
          case 13: htext(1, 1, "a", 1, 0, 0, 0, iret); break;
        }
        EXPECT_EQ(iret, 0) << c.name << " entry " << k;
      }
    }
  }
}

TEST_F(EntrySet, TheCharacteristicsTables) {
  int iret = 9;
  // The table is filled without any start, so this test needs no X server.
  hinit_xw(iret);
  EXPECT_EQ(iret, 0);
  const DevChr& d = devchr;
  EXPECT_EQ((std::vector<int>{d.nncolr, d.nnfrm, d.ndtyp, d.nlthw, d.ntxhw, d.nwdhw, d.nmkhw, d.ileft,
                              d.ibot, d.iright, d.itop, d.isxoff, d.isyoff, d.iswdth, d.ishght,
                              d.lpscal, d.ncirhw, d.colcmp, d.filflg, d.evtflg, dvwndw.ispanx,
                              dvwndw.ispany}),
            (std::vector<int>{32, 1, 2, 0, 1, 1, 0, 0, 849, 879, 0, 0, 0, 879, 849, 4, 1, 1, 1, 1, 1, -1}));
  EXPECT_EQ((std::vector<float>{d.aspect, d.bscalc, d.bscala, d.bscalb, d.bscalm, d.bscald, d.bscalh,
                                d.crvscl, d.bscalp, d.bscalt, d.bscals, d.bscalf}),
            (std::vector<float>{1.0f, 1.3f, 4.0f, 30.0f, 1.5f, 1.4f, 12.0f, 25.0f, 2.0f, 2.0f, 30.0f, 18.25f}));
  // These scales follow from bscalc: 1.3 x 1.3 = 1.69 and 13.5 x 1.3 = 17.55.
  EXPECT_FLOAT_EQ(d.bscalw, 1.3f * 1.3f);
  EXPECT_FLOAT_EQ(d.bscall, 13.5f * 1.3f);
  EXPECT_FLOAT_EQ(d.bscali, 7.5f);

  reset();
  // The odd values set here show which fields hinit_ps leaves alone: 77, 5, false and 9 all
  // survive, whereas hinit_xw sets those same fields.
  devchr.nncolr = 77;
  devchr.ileft = 5;
  devchr.colcmp = false;
  dvwndw.ispanx = 9;
  hinit_ps(iret);
  EXPECT_EQ((std::vector<int>{d.nncolr, d.nnfrm, d.ndtyp, d.nlthw, d.ntxhw, d.nwdhw, d.nmkhw, d.ileft,
                              d.lpscal, d.ncirhw, d.colcmp, d.filflg, d.evtflg, dvwndw.ispanx}),
            (std::vector<int>{77, 1, 2, 1, 1, 1, 0, 5, 50, 1, 0, 1, 0, 9}));
  EXPECT_EQ((std::vector<float>{d.aspect, d.bscalc, d.bscala, d.bscalb, d.bscalm, d.bscald, d.bscalh,
                                d.crvscl, d.bscalp, d.bscalt, d.bscals, d.bscalf}),
            (std::vector<float>{1.0f, 28.0f, 56.0f, 700.0f, 22.0f, 6.0f, 168.0f, 600.0f, 40.0f, 40.0f,
                                700.0f, 416.5f}));
  EXPECT_FLOAT_EQ(d.bscalw, 1.3f * 28.0f);
  EXPECT_FLOAT_EQ(d.bscall, 13.5f * 28.0f);
  EXPECT_FLOAT_EQ(d.bscali, 175.0f);
}

TEST_F(EntrySet, HashScaleRule) {
  struct Case {
    float in, out;
  };
  // A scale is kept when it is above 0 and at most 1000; anything else becomes 3. NaN fails every
  // comparison and so must land on 3 too.
  for (const Case c : {Case{1000.0f, 1000.0f}, Case{1000.5f, 3.0f}, Case{0.0f, 3.0f},
                       Case{-2.0f, 3.0f}, Case{12.0f, 12.0f}, Case{NAN, 3.0f}}) {
    EXPECT_FLOAT_EQ(hentry_detail::hash_scale(c.in), c.out) << c.in;
  }
}

TEST_F(EntrySet, XStartBoundsAndColourTable) {
  BROMA_REQUIRE_XVFB(test::shared_xvfb(24));
  EXPECT_EQ(start("XW", "", "entry"), XW_NEW_WINDOW);
  EXPECT_EQ(last_ncurwn, 0);
  // The start's clear made the bounds one less; the start itself set the frame size.
  EXPECT_EQ(devchr.iright, 639);
  EXPECT_EQ(devchr.ibot, 511);
  EXPECT_EQ(devchr.ileft, 0);
  EXPECT_EQ(devchr.itop, 0);
  EXPECT_EQ(devchr.iswdth, 640);
  EXPECT_EQ(devchr.bscalh, 12.0f);
  // From "XWP" to "XWP": no clear, so the bounds are the frame's.
  EXPECT_EQ(start("XWP", "XWP", "entry"), 0);
  EXPECT_EQ(devchr.iright, 640);
  EXPECT_EQ(devchr.ibot, 512);
  int iret = 9;
  hclear(iret);
  EXPECT_EQ(devchr.iright, 639);
  EXPECT_EQ(devchr.ibot, 511);

  // "XWP" after "XWP" refreshes the table from the cells; after "XW" it
  // loads the colour map afresh.
  int r = 1, g = 2, b = 3;
  cscrgb(4, r, g, b, iret);
  // The 7 is a mark in the colour map: it survives a refresh and turns to 0 when the map is loaded
  // afresh.
  zavCmap.color[0].red = 7;
  start("XWP", "XWP", "entry");
  EXPECT_EQ(zavColrs[4].index, 4);  // the cell's blue is the map's BLUE again
  EXPECT_EQ(zavCmap.color[0].red, 7);
  start("XWP", "XW", "entry");
  EXPECT_EQ(zavCmap.color[0].red, 0);

  // A failed selection keeps the bounds of the characteristics table.
  EXPECT_EQ(start("XW", "XWP", std::string(74, 'w')), XW_BAD_NAME);
  EXPECT_EQ(devchr.iright, 879);
  EXPECT_EQ(devchr.ibot, 849);

  // Selecting windows: the sizes with and without one less.
  int ncurwn = 0;
  // A window made through hsdatt reports its full size, 0.25 x 1280 = 320 and 0.25 x 1024 = 256;
  // hslwin below gives one less, 639 for a width of 640.
  hsdatt(1, field("second", 40), 2, 0.25f, 0.25f, ncurwn, iret);
  EXPECT_EQ(iret, XW_NEW_WINDOW);
  EXPECT_EQ(ncurwn, 1);
  EXPECT_EQ(devchr.iright, 320);
  EXPECT_EQ(devchr.ibot, 256);
  hslwin(field("entry", 12), ncurwn, iret);
  EXPECT_EQ(iret, XW_OTHER_WINDOW);
  EXPECT_EQ(ncurwn, 0);
  EXPECT_EQ(devchr.iright, 639);
  EXPECT_EQ(devchr.iswdth, 640);
  // The 5 shows that a failed selection does not touch the bounds.
  devchr.iright = 5;
  hslwin(field("absent", 12), ncurwn, iret);
  EXPECT_EQ(iret, XW_BAD_NAME);
  EXPECT_EQ(devchr.iright, 5);
  // This closes "entry", the current window, so "second" takes over and its bounds come back.
  hclosp(ncurwn, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ncurwn, 1);
  EXPECT_EQ(devchr.iright, 320);
  EXPECT_EQ(devchr.ibot, 256);

  // hendd(0) leaves the X driver; hendd(1) ends it whatever the device.
  hendd(0, iret);
  EXPECT_NE(zavdisplay, nullptr);
  name_device("VG");
  hendd(1, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(zavdisplay, nullptr);
}

TEST_F(EntrySet, PostScriptStart) {
  const std::string f = td.file("entry.ps");
  EXPECT_EQ(start("PS", "XW", f, 1, 3, 11, 8.5f), PS_NEW_FILE);
  EXPECT_EQ(last_ncurwn, -1);
  EXPECT_EQ(devchr.niunit, 3);
  EXPECT_EQ(devchr.nncolr, 20);
  EXPECT_TRUE(devchr.colcmp);
  EXPECT_EQ(devchr.ileft, 1);
  EXPECT_EQ(devchr.iright, 24192);
  // The bounds run from 1 to 24192, and the width is their difference, 24191.
  EXPECT_EQ(devchr.iswdth, 24191);
  EXPECT_EQ(devchr.ishght, 18431);
  EXPECT_EQ(dvwndw.ispanx, 1);
  EXPECT_EQ(dvwndw.ispany, 1);
  EXPECT_EQ(nzavC, 21);  // the grey table
  EXPECT_EQ(devchr.bscalh, 168.0f);

  // The text entries hand over the spans and the clip window.
  int iret = 0;
  float size = 0;
  hstext(1, 2, 1.0f, 3, 4, 5, 1, size, iret);
  EXPECT_FLOAT_EQ(size, 1.0f);
  EXPECT_EQ(kjust, 1);
  // A clip window of the test's own, with the bottom at 9000 and the top at 0, hence the span of
  // -1 in y. The right edge at 3000 is near enough to cut the longer strings below.
  dvwndw = DvWndw{};
  dvwndw.ispanx = 1;
  dvwndw.ispany = -1;
  dvwndw.icleft = 0;
  dvwndw.icrght = 3000;
  dvwndw.icbot = 9000;
  dvwndw.ictop = 0;
  htext(1000, 2000, "HI", 2, 0, 0, 0, iret);
  EXPECT_NE(file_text(f).find("    900  2090 (HI) LT\n"), std::string::npos);
  // Text that crosses the edge is dropped whole by htext, while htextc writes the characters that
  // fit, here "CUT AT THE".
  htext(1000, 2000, "CLIPPED AT THE RIGHT EDGE", 25, 0, 0, 0, iret);
  htextc(1000, 2000, "CUT AT THE RIGHT EDGE", 21, 0, 0, 0, iret);
  EXPECT_EQ(file_text(f).find("CLIPPED"), std::string::npos);
  EXPECT_NE(file_text(f).find("(CUT AT THE) LT"), std::string::npos);

  // The names of a colour come back blank-filled to their fields.
  std::string color(20, '?'), xname(40, '?');
  int r = 0, g = 0, b = 0;
  hqcomp(1, color, r, g, b, xname, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(color, field("black", 20));
  EXPECT_EQ(xname, field("black", 40));
  // An unknown number still blanks the name field, so no earlier colour name is left in it.
  hqcomp(99, color, r, g, b, xname, iret);
  EXPECT_EQ(iret, CLR_BAD_NUMBER);
  EXPECT_EQ(color, std::string(20, ' '));
  // With no driver the fields are blanked too, each to the length it has: four characters here.
  name_device("VG");
  color.assign(4, '?');
  hqcomp(1, color, r, g, b, xname, iret);
  EXPECT_EQ(color, "    ");
  EXPECT_EQ(xname, std::string(40, ' '));

  // A new file through the attributes entry.
  name_device("PS");
  int ncurwn = 0;
  hsdatt(1, field(td.file("next.ps"), 100), 2, 40, 30, ncurwn, iret);
  EXPECT_EQ(iret, PS_NEW_FILE);
  EXPECT_EQ(ncurwn, -1);
  EXPECT_EQ(devchr.nncolr, 32);
  EXPECT_EQ(devchr.iright, 97920);
  EXPECT_EQ(devchr.iswdth, 97919);
  EXPECT_TRUE(devchr.colcmp);
  // Opening the next file finishes the first one, which is why its trailer can be found already.
  EXPECT_NE(file_text(f).find("%%Trailer"), std::string::npos);
  hendd(0, iret);
  EXPECT_EQ(psstate.opnfil, 0);  // nothing drawn in the new file yet
}

TEST_F(EntrySet, ColourNamesGoWithTheirSignificantLength) {
  const std::string f = td.file("c.ps");
  start("PS", "", f, 2, 1, 8.5f, 11);
  int ier = 0;
  cctabl(nullptr, ier);
  csctbl("coltbl.psc", ier);
  int iret = 9;
  // The name comes in a field of 12, and its trailing blanks must go before it is looked up and
  // stored.
  hscnam(3, field("navy", 12), iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(zavColrs[3].name.str(), "navy");
  // No named colour has these components, yet they are stored: selecting the colour writes 1/255,
  // 2/255 and 3/255 as 0.004, 0.008 and 0.012.
  hscrgb(3, 1, 2, 3, iret);
  EXPECT_EQ(iret, CLR_NOT_FOUND);
  hscolr(3, iret);
  EXPECT_NE(file_text(f).find(" 0.004 0.008 0.012 RGB \n"), std::string::npos);
}

// A name longer than the old 132-character buffer reaches the driver whole,
// so it is the cache key as given.
TEST_F(EntrySet, ImagesAndPointsGoToTheirDrivers) {
  const std::string f = td.file("i.ps");
  start("PS", "", f, 2, 1, 8.5f, 11);
  const std::string longname = td.file(std::string(140, 'f'));
  // The length 4 is needed because the data starts with a zero byte, which would otherwise end the
  // string at once.
  std::ofstream(longname, std::ios::binary) << std::string("\x00\x40\x80\xff", 4);
  imgdef = ImgDef{};
  // A 2 x 2 image of one byte per pixel, so 4 bytes of data; the part shown runs from 1 to 2 both
  // ways, ends included.
  imgdef.imftyp = 2;
  imgdef.imnpix = imgdef.imnlin = 2;
  imgdef.imdpth = 1;
  imgdef.imldat = 4;
  imgdef.imleft = imgdef.imtop = 1;
  imgdef.imrght = imgdef.imbot = 2;
  imgdef.immxpx = 255;
  imgdef.imbank = 1;
  int iret = 9;
  hsatim(longname, 100, 100, 739, 739, 1, 2, 3, 4, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(lastimg.name, longname);
  // Only the name changes and nothing is started, so the X driver is reached without a connection.
  name_device("XW");
  hsatim("img", 5, 8, 7, 6, 1, 2, 3, 4, iret);
  EXPECT_EQ(iret, XW_NO_DISPLAY);  // no window to draw into
  int ix[2] = {0, 0}, iy[2] = {0, 0};
  hgtpnt(1, ix, iy, iret);
  EXPECT_EQ(iret, XW_NO_BAND_COLOUR);  // no display: no colour bank for the band
  name_device("PS");
  hgtpnt(1, ix, iy, iret);
  EXPECT_EQ(iret, 0);
}

TEST_F(EntrySet, RecorderAndStandInDevice) {
  test::HRecorder rec;
  test::fake_device("REC", test::DeviceTable::xw, 0, 600, 800, 0);
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_EQ(devchr.nncolr, 32);
  EXPECT_EQ(devchr.ntxhw, 1);
  EXPECT_EQ(dvwndw.ispany, -1);
  EXPECT_EQ(devchr.iswdth, 800);
  const int x[] = {0, 10}, y[] = {0, 5};
  int iret = 9, ncurwn = 0;
  // The recording lists the count, then all x values, then all y values.
  hline(2, x, y, iret);
  hscolr(5, iret);
  hclosp(ncurwn, iret);
  EXPECT_EQ(ncurwn, -1);
  htext(1.5f, 2, "AB", 2, 1, -1, 0, iret);
  hsline(1, 2, 3, 4, iret);
  EXPECT_EQ(rec.lines(), (std::vector<std::string>{"hline 2 0 10 0 5", "hscolr 5", "hclosp",
                                                   "htext 1.5 2 2 1 -1 0 [AB]", "hsline 1 2 3 4"}));
  EXPECT_EQ(rec.lines("hscolr"), (std::vector<std::string>{"hscolr 5"}));
  EXPECT_EQ(line_width, 0u);  // nothing reached a driver
  test::fake_device("REC", test::DeviceTable::ps, 1, 1, 18432, 24192, 1);
  EXPECT_FALSE(devchr.colcmp);
  EXPECT_EQ(devchr.nlthw, 1);
  EXPECT_EQ(dvwndw.ispany, 1);
}

// A driver added for one name stands behind the recording and in front of
// the built-in rows; taking it out gives the name back to them.
std::vector<std::string> widths_seen;
// Only the width entry is given. The object is registered and removed by its address, so it has to
// outlive its registration.
const DriverEntries kWidths{
    .slwid = [](int ilwid, int&) { widths_seen.push_back("own " + std::to_string(ilwid)); },
};

TEST_F(EntrySet, AddedDriversAndTheRecording) {
  // The fixture's reset does not clear this list.
  widths_seen.clear();
  test::HRecorder rec;
  add_driver("OWN", &kWidths);
  int iret = 9;
  struct Case {
    const char* device;
    int width;
  };
  // One name for the added driver, one for none and one for a built-in driver; the recorder sees
  // all three calls.
  for (const Case& c : {Case{"OWN", 3}, Case{"OTHER", 4}, Case{"PS", 5}}) {
    name_device(c.device);
    hslwid(c.width, iret);
    EXPECT_EQ(iret, 0) << c.device;
  }
  EXPECT_EQ(widths_seen, std::vector<std::string>{"own 3"});
  EXPECT_EQ(psstate.irwdth, 38);  // the PostScript driver still had its call (5 x 7.68)
  EXPECT_EQ(rec.lines(), (std::vector<std::string>{"hslwid 3", "hslwid 4", "hslwid 5"}));
  remove_driver(&kWidths);
  name_device("OWN");
  // This call is still recorded but no longer reaches the added driver, so the list stays at one
  // entry.
  hslwid(6, iret);
  EXPECT_EQ(widths_seen.size(), 1u);
  // The built-in rows stay whatever is asked.
  name_device("PS");
  ASSERT_NE(&entry_driver(), &driver_behind(&entry_driver()));  // the recording, then the driver
  // Asking to remove a built-in driver has no effect: the width still arrives, 2 x 7.68 = 15.36,
  // kept as 15.
  remove_driver(&driver_behind(&entry_driver()));
  hslwid(2, iret);
  EXPECT_EQ(psstate.irwdth, 15);
  // The five recorded widths are 3, 4, 5, 6 and 2.
  EXPECT_EQ(rec.lines("hslwid").size(), 5u);
}

}  // namespace
}  // namespace broma
