/*
 * Runs im_rtbl against small image type tables written by each test and, at the end, against the
 * shipped table. The lookup takes its key from the global imgdef and writes its answer back into
 * the same record, so the key fields are set right before each call and the results are read right
 * after it. A table that has been read is kept between calls, which is why the state is cleared
 * around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "common/field.h"
#include "im_fixture.h"
#include "support/files.h"

namespace broma {
namespace {

class ImageTypes : public ::testing::Test, protected test::TableRoot {
 protected:
  void SetUp() override {
    test::clear_image_state();
    int ier = 0;
    // Without this setting the "[IM -7]" text that two of the tests search for in standard output
    // could be held back.
    er_stat_(2, 0, false, ier);  // the missing table is reported at level 2
  }
  void TearDown() override { test::clear_image_state(); }

  // im_rtbl for an image of this source, type, depth and kind.
  int lookup(int source, int type, int depth, int radar = 0) {
    imgdef.imftyp = kImArea;
    imgdef.imsorc = source;
    imgdef.imtype = type;
    imgdef.imdpth = depth;
    imgdef.imradf = radar;
    // No test expects 99, so a call that never sets its return code fails the comparison.
    int iret = 99;
    im_rtbl(iret);
    return iret;
  }
  // Members are built before SetUp runs, so the message files can already be found when the first
  // lookup reports something.
  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

struct TypeCase {
  int source, type, depth, radar;
  int iret;
  const char* sat_id;
  const char* imgtyp;
  int minpix, maxpix;
  const char* lut;
};

TEST_F(ImageTypes, LinesAndTheirNotations) {
  table("sat", "imgtyp.tbl",
        "! the first 20 characters name the source\n"
        "GOES-8 IMAGER        VIS       0     255   70  1      1  vis.tbl\n"
        "GOES-8 IMAGER LATER  VIS       1     254   70  1      1  later.tbl\n"
        "TWENTY CHARACTER SRC IR        010   0x1F  70  2**4   1  ir.tbl\n"
        "BAD BASE             IR        0     255   70  x**2   1  bad.tbl\n"
        "BIG POWER            IR        0     255   70  2**40  1  big.tbl\n"
        "LONG TYPE NAME       ABCDEFGHI 0     255   71  1      1  long.tbl\n"
        "LONG LUT NAME        IR        0     255   72  1      1  a-look-up-table\n"
        "LONG CHANNEL WORD    IR        0     255   73  1000000 1 chan.tbl\n"
        "NOT A NUMBER         IR        0     2x55  74  1      1  nan.tbl\n"
        "HEXADECIMAL SOURCE   IR        0     1023  0x4B 8     2  hex.tbl\n"
        "SHORT LINE\n"
        "NEXRAD               BREF      0     15    7   19     1  ref.tbl\n");
  // The numbers accept C notation: 010 reads as 8, 0x1F as 31, 0x4B as 75, and the channel 2**4 as
  // 16. A power that cannot be worked out becomes -9999, so BAD BASE and BIG POWER share one key
  // and the earlier line is found. Nine letters of type, fifteen characters of table name and
  // seven digits of channel are each too long. In the last case source 70 and type 1 exist only at
  // depth 1, so asking for depth 2 finds nothing.
  const std::vector<TypeCase> cases = {
      {70, 1, 1, 0, 0, "GOES-8 IMAGER", "VIS", 0, 255, "vis.tbl"},  // the earlier line wins
      {70, 16, 1, 0, 0, "TWENTY CHARACTER SRC", "IR", 8, 31, "ir.tbl"},
      {70, -9999, 1, 0, 0, "BAD BASE", "IR", 0, 255, "bad.tbl"},  // x**2 and 2**40 alike
      {75, 8, 2, 0, 0, "HEXADECIMAL SOURCE", "IR", 0, 1023, "hex.tbl"},
      {7, 19, 1, 1, 0, "NEXRAD", "BREF", 0, 15, "ref.tbl"},
      // Lines whose words overrun their fields or do not read are left out.
      {71, 1, 1, 0, IM_NOT_IN_TABLE, "", "", 0, 255, "GRAY"},
      {72, 1, 1, 0, IM_NOT_IN_TABLE, "", "", 0, 255, "GRAY"},
      {73, 1000000, 1, 0, IM_NOT_IN_TABLE, "", "", 0, 255, "GRAY"},
      {74, 1, 1, 0, IM_NOT_IN_TABLE, "", "", 0, 255, "GRAY"},
      // Unknown: the radar and the satellite defaults.
      {7, 99, 1, 1, IM_NOT_IN_TABLE, "", "", 0, 15, "kqd_ref16.tbl"},
      {70, 1, 2, 0, IM_NOT_IN_TABLE, "", "", 0, 255, "GRAY"},
  };
  for (const TypeCase& c : cases) {
    // The old name must be replaced on success and blanked on failure; an untouched "stale" would
    // fail either way.
    imgdef.cmsorc = field("stale", 20);
    EXPECT_EQ(lookup(c.source, c.type, c.depth, c.radar), c.iret) << c.source << " " << c.type;
    EXPECT_EQ(fsig(imgdef.cmsorc), c.sat_id) << c.source << " " << c.type;
    EXPECT_EQ(fsig(imgdef.cmtype), c.imgtyp) << c.source;
    EXPECT_EQ(imgdef.immnpx, c.minpix) << c.source;
    EXPECT_EQ(imgdef.immxpx, c.maxpix) << c.source;
    EXPECT_EQ(fsig(imgdef.cmlutf), c.lut) << c.source;
  }
}

TEST_F(ImageTypes, AMissingTableIsTriedAgain) {
  std::string out = test::capture_stdout([&] { EXPECT_EQ(lookup(70, 1, 1), IM_NO_TABLE); });
  EXPECT_NE(out.find("[IM -7]"), std::string::npos) << out;
  EXPECT_NE(out.find("imgtyp.tbl"), std::string::npos) << out;
  // A failed open is not remembered, so the file written here is found with no clearing in
  // between.
  table("sat", "imgtyp.tbl", "GOES-8 IMAGER        VIS  0 255 70 1 1 vis.tbl\n");
  EXPECT_EQ(lookup(70, 1, 1), 0);
  EXPECT_EQ(fsig(imgdef.cmlutf), "vis.tbl");
}

TEST_F(ImageTypes, AnEmptyTableIsReadOnce) {
  table("sat", "imgtyp.tbl", "! nothing but comments\n\n");
  std::string out = test::capture_stdout([&] { EXPECT_EQ(lookup(70, 1, 1), IM_NO_TABLE); });
  EXPECT_NE(out.find("[IM -7]"), std::string::npos) << out;
  // Filled later in the run, it stays empty: every lookup gets the defaults.
  table("sat", "imgtyp.tbl", "GOES-8 IMAGER        VIS  0 255 70 1 1 vis.tbl\n");
  // The file now has a matching line, but the empty result was kept. The code therefore changes
  // from IM_NO_TABLE to IM_NOT_IN_TABLE, and nothing is printed this time.
  out = test::capture_stdout([&] { EXPECT_EQ(lookup(70, 1, 1), IM_NOT_IN_TABLE); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(fsig(imgdef.cmlutf), "GRAY");
}

TEST(ShippedImageTypes, EveryLineReads) {
  // Each data line of the shipped table is found by its own source, type and depth.
  test::ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  test::clear_image_state();
  std::ifstream in(std::string(BROMA_SOURCE_DIR) + "/data/tables/sat/imgtyp.tbl");
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '!') continue;
    // The name may contain blanks, so the words are split only after its 20 columns. A data line
    // shorter than that makes substr throw.
    std::istringstream w(line.substr(20));
    std::string type, lut, chan;
    long minpix = 0, maxpix = 0, source = 0, depth = 0;
    // Base 0 lets the stream honour the 0 and 0x prefixes. The channel is read as text because it
    // may be a power.
    w >> type >> std::setbase(0) >> minpix >> maxpix >> source >> chan >> depth >> lut;
    imgdef.imftyp = kImArea;
    imgdef.imsorc = static_cast<int>(source);
    imgdef.imdpth = static_cast<int>(depth);
    // For "2**4" the stars are at index 1, giving base 2, exponent 4 and type 16. Rounding keeps a
    // pow result just under the whole number from being cut to the one below.
    const auto stars = chan.find("**");
    imgdef.imtype = stars == std::string::npos
                        ? std::stoi(chan)
                        : static_cast<int>(std::lround(std::pow(std::stod(chan.substr(0, stars)),
                                                                std::stod(chan.substr(stars + 2)))));
    int iret = 99;
    im_rtbl(iret);
    EXPECT_EQ(iret, 0) << line;
    EXPECT_FALSE(fsig(imgdef.cmlutf).empty()) << line;
    ++rows;
  }
  // A table that did not open would skip the loop and pass without a single check.
  EXPECT_GT(rows, 0);
  // This test has no fixture to tidy up, so it drops the shipped table itself.
  test::clear_image_state();
}

}  // namespace
}  // namespace broma
