/*
 * Tests the routines that turn a user's text into colours, grid skips, a merge option, parameter
 * lists and text attributes. Most tests walk a table of inputs and expected outputs, setting the
 * outputs to wrong values first so that one left unwritten shows up. Colour requests are followed
 * through a fake device to a recording driver, which appends them to the shared requests list;
 * that list must be cleared before each case. Font sizes given by name come from a table the
 * fixture writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "device/device.h"
#include "driver/active/xwp/hentry.h"
#include "driver/active/gn/colors.h"
#include "plot/access/records.h"
#include "plot/attribute/attribute.h"
#include "plot/color/color.h"
#include "support/files.h"
#include "support/hrecorder.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/user_input.h"

namespace broma {
namespace {

// Every colour-table request that reached the plotting package, in order.
std::vector<std::string> requests;

// A driver for the test's device that notes the colour requests reaching it.
const DriverEntries kColourRequests{
    .scint = [](int&) { requests.push_back("init"); },
    .scnam = [](int icolr, std::string_view color, int, int&) {
      // The colour name arrives as a padded field, so its trailing blanks are dropped before it is
      // noted.
      requests.push_back(strformat("name %d %s", icolr, std::string(fsig(color)).c_str()));
    },
    .scrgb = [](int icolr, int r, int g, int b, int&) { requests.push_back(strformat("rgb %d %d %d %d", icolr, r, g, b)); },
};

// Device, driver, plot, message and file state are all global, so the same reset runs before and
// after each test. The fake device and its driver must be set up after the reset, which would
// otherwise remove them.
class UserInput : public ::testing::Test, public test::TableRoot {
 protected:
  void SetUp() override {
    reset_all();
    requests.clear();
    // A device whose colours may change, under a name no driver answers to.
    test::fake_device("TEST", test::DeviceTable::xw, 0, 849, 879, 0);
    add_driver("TEST", &kColourRequests);
    table("config", "fontsz.tbl",
          "! sizes\nSMALL          0.850          12\nMEDIUM         1.000          14\n"
          "LARGE          1.300          18\n");
  }
  void TearDown() override { reset_all(); }
  static void reset_all() {
    reset_device_state();
    reset_xwp_state();
    reset_gn_state();
    reset_plot_state();
    reset_er_state();
    reset_fl_state();
  }
  test::ScopedEnv msgs{"ZAVERR", std::nullopt};
};

struct Colours {
  int iret = 99;
  std::vector<int> c;
};

// Calls in_colr with an array of room colours, or of nexp when room is 0. The array has at least
// one element, so that with nexp 0 the marker -77 can show that nothing was written.
Colours colours(const std::string& text, int nexp, std::size_t room = 0) {
  Colours r;
  r.c.assign(room ? room : static_cast<std::size_t>(std::max(nexp, 1)), -77);
  in_colr(field(text, 72), nexp, r.c, r.iret);
  return r;
}

TEST_F(UserInput, ColourLists) {
  // A list shorter than nexp is repeated from its start: 1;2;3 for five colours gives 1, 2, 3, 1,
  // 2. Negative colours become 0, so -1-1 runs through -1, 0, 1 and yields 0, 0, 1. A colour
  // definition after a range is sent on only when it is INIT, and an RGB definition needs all
  // three parts. A blank list sets just the first colour.
  const struct {
    const char* text;
    int nexp, iret;
    std::vector<int> want;
    std::vector<std::string> requests;
  } cases[] = {
      {"1;2;3", 5, 0, {1, 2, 3, 1, 2}, {}},
      {"1;2;3", 2, 0, {1, 2}, {}},
      {"3 ; 4", 2, 0, {3, 4}, {}},
      {"5-1-2", 3, 0, {5, 3, 1}, {}},
      {"1-5--2", 3, 0, {1, 3, 5}, {}},  // the increment's sign follows the range
      {"3-6", 4, 0, {3, 4, 5, 6}, {}},
      {"5-1", 5, 0, {5, 4, 3, 2, 1}, {}},
      {"1-10", 3, 0, {1, 2, 3}, {}},
      {"7;1-10", 4, 0, {7, 1, 2, 3}, {}},
      {"1-5-0", 5, 0, {1, 2, 3, 4, 5}, {}},  // no increment: steps of 1
      {"-3", 2, 0, {0, 0}, {}},
      {"2;-1-1", 4, 0, {2, 0, 0, 1}, {}},
      {"x;", 1, 0, {1}, {}},
      {"2=red", 1, 0, {2}, {"name 2 RED"}},
      {"4=255:0:0", 1, 0, {4}, {"rgb 4 255 0 0"}},
      {"4=255:0", 1, 0, {4}, {}},
      {"1=init;2", 2, 0, {1, 2}, {"init"}},
      {"1-3=INIT", 3, 0, {1, 2, 3}, {"init"}},
      {"1-3=red", 3, 0, {1, 2, 3}, {}},
      {"1;5=blue;6=0:0:9", 1, 0, {1}, {}},  // entries past nexp are not read
      {"", 3, IN_BLANK_LIST, {0, -77, -77}, {}},
      {"1", 0, IN_BAD_COUNT, {-77}, {}},
  };
  for (const auto& c : cases) {
    requests.clear();
    const Colours r = colours(c.text, c.nexp);
    EXPECT_EQ(r.iret, c.iret) << c.text;
    EXPECT_EQ(r.c, c.want) << c.text;
    EXPECT_EQ(requests, c.requests) << c.text;
  }
  // Never more colours than the caller's array holds.
  EXPECT_EQ(colours("1-9", 9, 3).c, (std::vector<int>{1, 2, 3}));
}

TEST_F(UserInput, ColourTableListing) {
  // The PostScript driver answers from the colour tables: two colours of
  // the map (one without an X name) and one of its own.
  test::fake_device("PS", test::DeviceTable::ps, 0, 0, 100, 100, 3);
  zavCmap.color[0].gcname = "WHITE";
  zavCmap.color[0].xname = "white";
  zavCmap.color[0].red = zavCmap.color[0].green = zavCmap.color[0].blue = 255;
  zavCmap.color[1].gcname = "RED";
  zavCmap.color[1].red = 255;
  zavCmap.count = 2;
  zavColrs[1].index = 0;
  zavColrs[1].name = "WHITE";
  zavColrs[2].index = 1;
  zavColrs[2].name = "RED";
  // This colour has no entry in the map (index -1). Its red value of five digits does not fit the
  // four-character column, so the listing shows asterisks.
  zavColrs[3] = {-1, {}, 12345, 0, 7};
  nzavC = 4;
  Colours r;
  // The question mark asks for the listing and is then dropped, so 2? still counts as colour 2.
  const std::string out = test::capture_stdout([&] { r = colours("1;2?", 2); });
  EXPECT_EQ(r.iret, 0);
  EXPECT_EQ(r.c, (std::vector<int>{1, 2}));
  EXPECT_EQ(out,
            "  COLOR  COLOR NAME        RED  GREEN  BLUE  X COLOR NAME\n"
      "      1  WHITE             255    255   255  white                           \n"
      "      2  RED               255      0     0  redefined                       \n"
      "      3                   ****      0     7  No name                         \n"
            "\n");
  // Without a device the table is empty; "?" alone is colour 1.
  reset_device_state();
  // Only the heading and the closing blank line remain, and the single colour 1 is repeated to
  // fill both places.
  const std::string none = test::capture_stdout([&] { r = colours("?", 2); });
  EXPECT_EQ(none, "  COLOR  COLOR NAME        RED  GREEN  BLUE  X COLOR NAME\n\n");
  EXPECT_EQ(r.c, (std::vector<int>{1, 1}));
}

TEST_F(UserInput, GridSkips) {
  // Text before the slash is for x and text after it for y, each as skip;start;end, with -9999 for
  // a limit not given. Without a y part the x skip is used for y, but not the x limits: 2;10;50/
  // gives skip 2 and open limits. A start must lie below its end. When x is refused y stays at its
  // defaults, while a refused y part such as 1;7;3 still returns the values read.
  const struct {
    const char* text;
    int iret, nsx, ix1, ix2, nsy, iy1, iy2;
    bool autos;
  } cases[] = {
      {"2;10;50/3", 0, 2, 10, 50, 3, -9999, -9999, false},
      {"2;10;50/1;5;7", 0, 2, 10, 50, 1, 5, 7, false},
      {"2!comment", 0, 2, -9999, -9999, 2, -9999, -9999, false},
      {"3;;20", 0, 3, -9999, 20, 3, -9999, -9999, false},
      {"0", 0, 0, -9999, -9999, 0, -9999, -9999, false},
      {"2;10;50/", 0, 2, 10, 50, 2, -9999, -9999, false},
      {"y", 0, 0, -9999, -9999, 0, -9999, -9999, true},
      {"YES", 0, 0, -9999, -9999, 0, -9999, -9999, true},
      {"n", 0, 0, -9999, -9999, 0, -9999, -9999, false},
      {"", 0, 0, -9999, -9999, 0, -9999, -9999, false},
      {"!2", 0, 0, -9999, -9999, 0, -9999, -9999, false},
      {"2;50;10", IN_BAD_SKIP, 2, 50, 10, 0, -9999, -9999, false},
      {"2;10;10", IN_BAD_SKIP, 2, 10, 10, 0, -9999, -9999, false},
      {"0;-5", IN_BAD_SKIP, 0, -5, -9999, 0, -9999, -9999, false},
      {"2;x", IN_BAD_SKIP, 0, -9999, -9999, 0, -9999, -9999, false},
      {"2;1;5/1;7;3", IN_BAD_SKIP, 2, 1, 5, 1, 7, 3, false},
  };
  for (const auto& c : cases) {
    int ix1 = 1, ix2 = 1, nsx = 1, iy1 = 1, iy2 = 1, nsy = 1, iret = 99;
    // The flag starts as the opposite of the expected value, so the refused inputs also prove that
    // it is set.
    bool autos = !c.autos;
    in_gskp(field(c.text, 72), ix1, ix2, nsx, iy1, iy2, nsy, autos, iret);
    EXPECT_EQ(iret, c.iret) << c.text;
    EXPECT_EQ(std::vector<int>({nsx, ix1, ix2, nsy, iy1, iy2}),
              std::vector<int>({c.nsx, c.ix1, c.ix2, c.nsy, c.iy1, c.iy2}))
        << c.text;
    EXPECT_EQ(autos, c.autos) << c.text;
  }
}

TEST_F(UserInput, MergeOption) {
  // The part number counts only when merging is off. There 2 is kept, while 7, 0, x or nothing
  // becomes 3; with merging on it is 0, even for yes/2.
  const struct {
    const char* text;
    bool merge;
    int part;
  } cases[] = {{"n/7", false, 3}, {"N/2", false, 2}, {"no/x", false, 3}, {"n/0", false, 3},
               {"n", false, 3},   {"y", true, 0},    {"", true, 0},       {"yes/2", true, 0}};
  for (const auto& c : cases) {
    bool merge = !c.merge;
    int part = 99, iret = 99;
    in_mrgd(field(c.text, 12), merge, part, iret);
    EXPECT_EQ(merge, c.merge) << c.text;
    EXPECT_EQ(part, c.part) << c.text;
    EXPECT_EQ(iret, 0);
  }
}

TEST_F(UserInput, ParameterLists) {
  std::vector<std::string> names = fields(50, 4), conds = fields(50, 20);
  int nparm = -1, iret = 99;
  // The name ends at the first comparison sign and the rest, later signs included, is the
  // condition. The empty entry between two semicolons keeps its place as BLNK, and everything is
  // put in upper case.
  in_prmc(44, field("tmpc<0;dwpc;;sknt;relh>50.and.tmpc<10xyz", 128), names, conds, nparm, iret);
  EXPECT_EQ(iret, 0);
  ASSERT_EQ(nparm, 5);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
            (std::vector<std::string>{"TMPC", "DWPC", "BLNK", "SKNT", "RELH"}));
  EXPECT_EQ(conds[0], field("<0", 20));
  EXPECT_EQ(conds[1], field("", 20));
  // The condition is 18 characters long, so two blanks fill the field of 20.
  EXPECT_EQ(conds[4], ">50.AND.TMPC<10XYZ  ");
  // The condition is cut to the caller's field.
  std::vector<std::string> short_conds = fields(50, 6);
  in_prmc(44, field("relh>50.and.tmpc<10", 128), names, short_conds, nparm, iret);
  EXPECT_EQ(short_conds[0], ">50.AN");

  // At most nexp entries, at most 44, never past the caller's arrays (45
  // one-letter entries fit into the 128 characters the list is read in).
  std::string list = "a";
  // The letters start again after z, so entry 43 is 'a' + 43 % 26 = 'a' + 17, the R expected
  // below.
  for (int i = 1; i < 45; ++i) list += ";" + std::string(1, static_cast<char>('a' + i % 26));
  in_prmc(45, field(list, 200), names, conds, nparm, iret);
  EXPECT_EQ(nparm, 44);
  EXPECT_EQ(names[43], "R   ");
  EXPECT_EQ(names[44], "    ");  // untouched
  EXPECT_EQ(iret, 0);
  in_prmc(3, field(list, 200), names, conds, nparm, iret);
  EXPECT_EQ(nparm, 3);
  // With room for two names and conditions, the count stops at 2 although 44 were allowed.
  std::vector<std::string> two = fields(2, 4), two_c = fields(2, 20);
  in_prmc(44, field(list, 200), two, two_c, nparm, iret);
  EXPECT_EQ(nparm, 2);
}

TEST_F(UserInput, TextAttributes) {
  // The parts are size, font, width, border, rotation and justification. The word hw or sw may
  // stand among them and is taken out before the rest are counted, so hw/2/3 is size 2 and font 3.
  // A size that is missing, unknown, zero or negative gives -1, a missing font -9999, and other
  // unusable parts 0. Rotation takes only the single letters, s for 1 and n for 2, so north gives
  // 0; l, c and r justify as 1, 2 and 3.
  const struct {
    const char* text;
    float size;
    int font, hwsw, width, border, rotn, just;
  } cases[] = {
      {"1.2/22/2/hw", 1.2f, 22, 2, 2, 0, 0, 0},
      {"1.2/22/hw/3", 1.2f, 22, 2, 3, 0, 0, 0},
      {"sw/1.5", 1.5f, -9999, 1, 0, 0, 0, 0},
      {"hw/2/3", 2.0f, 3, 2, 0, 0, 0, 0},
      {"/3", -1.0f, 3, 0, 0, 0, 0, 0},
      {"medium/1", 1.0f, 1, 0, 0, 0, 0, 0},
      {"Large", 1.3f, -9999, 0, 0, 0, 0, 0},
      {"huge", -1.0f, -9999, 0, 0, 0, 0, 0},  // no such size in the table
      {"0/1", -1.0f, 1, 0, 0, 0, 0, 0},
      {"-2/1", -1.0f, 1, 0, 0, 0, 0, 0},
      {"1/2/-3/-1/n/r", 1.0f, 2, 0, 0, 0, 2, 3},
      {"1/2/1/4/s/c", 1.0f, 2, 0, 1, 4, 1, 2},
      {"1/2/1/1/north/l", 1.0f, 2, 0, 1, 1, 0, 1},
      {"1/2/x/y/x/x", 1.0f, 2, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int font = 99, hwsw = 99, width = 99, border = 99, rotn = 99, just = 99, iret = 99;
    float size = 99;
    in_txtn(field(c.text, 72), font, hwsw, size, width, border, rotn, just, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_FLOAT_EQ(size, c.size) << c.text;
    EXPECT_EQ(std::vector<int>({font, hwsw, width, border, rotn, just}),
              std::vector<int>({c.font, c.hwsw, c.width, c.border, c.rotn, c.just}))
        << c.text;
  }
}

TEST_F(UserInput, TextSetsTheAttributes) {
  reset_device_state();  // requests are kept without a device
  int iret = 99;
  // Here hw comes last, after all six other parts, and must still reach ktxhw without shifting
  // them.
  in_text(field("1.5/2/3/1/s/c/hw", 72), iret);
  EXPECT_EQ(iret, 0);
  const DevReq& q = devreq;
  EXPECT_EQ(std::vector<int>({q.ktxfn, q.ktxhw, q.ktxwid, q.kbrdr, q.krrotn, q.kjust}),
            std::vector<int>({2, 2, 3, 1, 1, 2}));
  EXPECT_FLOAT_EQ(q.rtxsz, 1.5f);
}

}  // namespace
}  // namespace broma
