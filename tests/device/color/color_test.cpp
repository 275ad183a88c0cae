#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "device/color/color.h"
#include "device/control/control.h"
#include "device/satellite/satellite.h"
#include "device/window/window.h"
#include "support/device_layer.h"

namespace broma {
namespace {

using Strings = std::vector<std::string>;

class Colours : public test::DeviceLayerTest {
 protected:
  int colour(int c) {
    int j = -1, iret = -1;
    dscolr(c, j, iret);
    EXPECT_EQ(iret, 0);
    return j;
  }
};

TEST_F(Colours, ActiveColourSentOnlyOnAChange) {
  EXPECT_EQ(colour(5), 5);
  EXPECT_EQ(colour(0), 5);
  EXPECT_EQ(colour(-5), 5);
  EXPECT_EQ(colour(33), 1);
  EXPECT_EQ(colour(1), 1);
  EXPECT_EQ(colour(64), 32);
  EXPECT_EQ(colour(101), 101);
  EXPECT_EQ(colour(101), 101);
  EXPECT_EQ(rec.lines(), (Strings{"hscolr 5", "hscolr 1", "hscolr 32", "hscolr 101"}));
  EXPECT_EQ(devact.mcolr2, 101);
  rec.clear();
  int iret = 0;
  dscint(iret);
  EXPECT_EQ(colour(101), 101);
  EXPECT_EQ(rec.lines(), (Strings{"hscint", "hscolr 101"}));
}

TEST_F(Colours, NothingBeforeADevice) {
  reset_device_state();
  for (int c : {1, 33, 101}) EXPECT_EQ(colour(c), 0);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Colours, ComponentsOnlyWhereTheyMayChange) {
  int iret = -1;
  devchr.colcmp = false;
  dscrgb(3, 1, 2, 3, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(rec.calls().empty());
  devchr.colcmp = true;
  for (int c : {32, 101, 0, -4}) {
    dscrgb(c, 1, 2, 3, iret);
    EXPECT_EQ(iret, 0);
  }
  dscrgb(33, 1, 2, 3, iret);
  EXPECT_EQ(iret, DEV_COLOUR_BEYOND);
  EXPECT_EQ(rec.lines(),
            (Strings{"hscrgb 32 1 2 3", "hscrgb 101 1 2 3", "hscrgb 0 1 2 3", "hscrgb -4 1 2 3"}));
}

TEST_F(Colours, CursorOnlyWithInput) {
  std::array<int, 2> ix{7, 7}, iy{7, 7};
  int iret = -1;
  dgtpnt(1, ix, iy, iret);
  EXPECT_EQ(rec.lines(), Strings{"hgtpnt 1"});
  device("TEST", test::DeviceTable::ps, 0, 0, 1000, 1000);
  rec.clear();
  dgtpnt(1, ix, iy, iret);
  EXPECT_EQ(iret, DEV_NO_CURSOR);
  EXPECT_EQ(ix[0], 7);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(Colours, PassThroughs) {
  struct Case {
    std::function<void(int&)> call;
    const char* entry;
  };
  std::array<char, 8> name{}, xname{};
  int r = 0, g = 0, b = 0, ncur = 0;
  const std::vector<Case> cases = {
      {[&](int& i) { dclear(i); }, "hclear"},
      {[&](int& i) { deplot(i); }, "heplot"},
      {[&](int& i) { dclosp(ncur, i); }, "hclosp"},
      {[&](int& i) { dscnam(4, "red", i); }, "hscnam 4 [red]"},
      {[&](int& i) { dqcomp(4, name, r, g, b, xname, i); }, "hqcomp 4"},
      {[&](int& i) { dslwin("win 2", ncur, i); }, "hslwin [win 2]"},
      {[&](int& i) { dsdatt(2, "f.ps", 1, 0.5f, 0.25f, ncur, i); }, "hsdatt 2 1 0.5 0.25 [f.ps]"},
      {[&](int& i) { dsatim("img", 1, 2, 3, 4, 5, 6, 7, 8, i); }, "hsatim 1 2 3 4 5 6 7 8 [img]"},
      {[&](int& i) { dmesg("hello", i); }, "hmesg [hello]"},
  };
  for (const Case& c : cases) {
    rec.clear();
    int iret = -1;
    c.call(iret);
    EXPECT_EQ(iret, 0) << c.entry;
    EXPECT_EQ(rec.lines(), Strings{c.entry});
  }
}

TEST_F(Colours, ClipWindowSelection) {
  const int l[3] = {0, 10, 20}, bt[3] = {1, 11, 21}, r[3] = {2, 12, 22}, t[3] = {3, 13, 23};
  int iret = 0;
  dswndw(l, bt, r, t, iret);
  EXPECT_EQ(dvwndw.icleft, 0);  // storing changes no current window
  dsclip(3, iret);
  EXPECT_EQ((std::array{dvwndw.icleft, dvwndw.icbot, dvwndw.icrght, dvwndw.ictop}),
            (std::array{20, 21, 22, 23}));
  dsclip(4, iret);
  dsclip(0, iret);
  EXPECT_EQ(dvwndw.icleft, 20);
  dsclip(2, iret);
  EXPECT_EQ(dvwndw.ictop, 13);
}

}  // namespace
}  // namespace broma
