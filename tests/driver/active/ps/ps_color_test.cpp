/*
 * Checks how colours are chosen, redefined and loaded for the PostScript device. Each test calls
 * start() first, which sets up the device and loads its print table; later calls change the shared
 * colour table and psstate. Results are read in two ways: the text a call adds to the output file,
 * and the components read back with rgb(). A redefined current colour reaches the file only with
 * the next drawing, so several tests draw a short line to bring it out.
 */
#include <filesystem>
#include <string>

#include "ps_fixture.h"

namespace broma::test {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Reads the loaded table through cqcomp, with null for the two name outputs. The status is
// dropped, so a number the table lacks shows only in the components.
Rgb rgb(int i) {
  int r = 0, g = 0, b = 0, iret = 0;
  cqcomp(i, nullptr, r, g, b, nullptr, iret);
  return {r, g, b};
}

class PsColours : public PsTest {};

TEST_F(PsColours, CurrentColour) {
  start();
  int iret = 0;
  // Set before psopen, so only the colour line itself is added below. Components are written as
  // fractions of 255: 64 / 255 = 0.251.
  cscrgb(5, 255, 0, 64, iret);
  psopen(iret);
  EXPECT_EQ(added([&] { pscolr(0, 5, iret); }), " 1.000 0.000 0.251 RGB \n");
  EXPECT_EQ(psstate.mcolr, 5);
  // psopen leaves resetc at 1; writing the colour clears it.
  EXPECT_EQ(psstate.resetc, 0);
  const std::string c32 = added([&] { pscolr(0, 32, iret); });
  // Numbers outside the range do not wrap: 33 becomes 32, not 1, and so do 0 and -4. The
  // background is reached only as 101, which is stored as 0.
  for (int n : {0, 33, -4}) {
    EXPECT_EQ(added([&] { pscolr(0, n, iret); }), c32) << n;
    EXPECT_EQ(psstate.mcolr, 32);
  }
  EXPECT_EQ(added([&] { pscolr(0, 101, iret); }), " 1.000 1.000 1.000 RGB \n");
  EXPECT_EQ(psstate.mcolr, 0);
  // A number the loaded table does not hold writes nothing.
  psstate.nncolr = 40;
  // With nncolr raised to 40, 36 is no longer turned into 32, and so reaches the lookup in a table
  // that ends at 32.
  EXPECT_EQ(added([&] { pscolr(0, 36, iret); }), "");
  EXPECT_EQ(iret, 0);
}

TEST_F(PsColours, RedefiningTheCurrentColourRewritesIt) {
  start();
  open_and_draw();
  int iret = 0;
  pscolr(0, 5, iret);
  const std::vector<int> x = {1, 2}, y = {1, 2};
  EXPECT_EQ(added([&] { pline(2, x, y, iret); }), "     1     1 M     2     2 L stroke\n");
  pscrgb(0, 5, 0, 0, 255, iret);
  EXPECT_EQ(iret, 0);  // blue is in the map
  EXPECT_EQ(added([&] { pline(2, x, y, iret); }), " 0.000 0.000 1.000 RGB \n     1     1 M     2     2 L stroke\n");
  pscrgb(0, 5, 1, 2, 3, iret);
  // The status tells that no named colour has these components.
  EXPECT_EQ(iret, CLR_NOT_FOUND);
  // Unlike pscnam, which takes 101 as the background, pscrgb leaves entry 0 white.
  pscrgb(0, 101, 1, 2, 3, iret);  // ignored
  EXPECT_EQ(rgb(0), (Rgb{255, 255, 255}));
  // By name: no colour line at once, the next drawing writes it.
  EXPECT_EQ(added([&] { pscnam(5, "red", 3, iret); }), "");
  EXPECT_EQ(iret, 0);
  // Colour 5 was redefined twice since the last drawing, yet one colour line comes out, with the
  // latest value.
  EXPECT_EQ(added([&] { pline(2, x, y, iret); }), " 1.000 0.000 0.000 RGB \n     1     1 M     2     2 L stroke\n");
  pscnam(6, "yellowish", 9, iret);
  // Colour 6 is not the current one, so no colour line comes before the path.
  EXPECT_EQ(added([&] { pline(2, x, y, iret); }), "     1     1 M     2     2 L stroke\n");
  // Image banks: entries only.
  pscrgb(2, 7, 10, 20, 30, iret);
  EXPECT_EQ(psstate.clrbank[2].kggun[7], 20);
  pscrgb(4, 7, 10, 20, 30, iret);
  pscrgb(1, 300, 10, 20, 30, iret);
  EXPECT_EQ(iret, 0);
}

TEST_F(PsColours, ByName) {
  start();
  int iret = 0;
  // Name and components are kept to show that an unknown name changes neither.
  const std::string name6 = zavColrs[6].name.str();
  const Rgb before = rgb(6);
  pscnam(6, "no such colour", 14, iret);
  EXPECT_EQ(iret, PS_UNKNOWN_NAME);
  EXPECT_EQ(zavColrs[6].name.str(), name6);
  EXPECT_EQ(rgb(6), before);
  pscnam(32, "navy", 4, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(rgb(32), (Rgb{0, 0, 128}));
  // 32 is the last number accepted; 0 is refused as well, the background being named through 101.
  pscnam(33, "navy", 4, iret);
  EXPECT_EQ(iret, PS_BAD_COLOR);
  pscnam(0, "navy", 4, iret);
  EXPECT_EQ(iret, PS_BAD_COLOR);
  // The length argument, not the string, sets the end of the name: 13 characters leave "Midnight
  // Blue".
  pscnam(101, "Midnight Blue and so on", 13, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(zavColrs[0].name.str(), "Midnight Blue");

  std::string cname, xname;
  int r = 0, g = 0, b = 0, clen = 0, xlen = 0;
  pqcomp(101, cname, r, g, b, xname, clen, xlen, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(cname, "Midnight Blue");  // as given
  EXPECT_EQ(xname, "midnight blue");  // the map's
  EXPECT_EQ(clen, 13);
  EXPECT_EQ(xlen, 13);
  // r is set to 5 in the call itself, and clen and xlen still hold 13, so a sum of 0 shows that a
  // bad number clears them.
  pqcomp(40, cname, r = 5, g, b, xname, clen, xlen, iret);
  EXPECT_EQ(iret, CLR_BAD_NUMBER);
  EXPECT_EQ(r + clen + xlen, 0);
}

TEST_F(PsColours, DeviceTablesAndPrintConversion) {
  // Grey type: its own table.
  start("g.ps", 8.5f, 11, 1);
  int ier = 0;
  // Replaces the grey table that start() loaded, so that pupdclr has to bring it back.
  csctbl(nullptr, ier);  // the display colours
  pupdclr(1);
  EXPECT_EQ(psstate.tblnam, "coltbl.psg");
  // Twenty colours and the background.
  EXPECT_EQ(nzavC, 21);
  EXPECT_EQ(rgb(1), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(20), (Rgb{242, 242, 242}));

  // Colour type: the display colours turned for paper.
  reset();
  start();
  csctbl(nullptr, ier);
  EXPECT_EQ(rgb(31), (Rgb{255, 255, 255}));
  // Red has the same components on screen and paper, while white and black change places at 31.
  const Rgb red = rgb(2);
  pupdclr(2);
  EXPECT_EQ(rgb(0), (Rgb{255, 255, 255}));
  EXPECT_EQ(rgb(31), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(5), (Rgb{218, 165, 32}));
  EXPECT_EQ(rgb(2), red);

  // Without the conversion file the display colours stay.
  TempDir other;
  std::filesystem::copy(std::string(BROMA_SOURCE_DIR) + "/data/tables/colors", other.path() + "/colors");
  std::filesystem::remove(other.path() + "/colors/cvtclr.psc");
  ScopedEnv root("ZAVTBL", other.path());
  csctbl(nullptr, ier);
  pupdclr(0);
  EXPECT_EQ(rgb(31), (Rgb{255, 255, 255}));

  // Faulty conversion lines are passed over.
  td.write("cvtclr.psc", "31 a b 1 2 3 x\nx2 a b 1 2 3 x\n4 a b 1\n7 a b 999 0 0 x\n");
  // The table directory no longer holds the file, so the one in the working directory is used.
  // Only its first line is good: the others have an unreadable number, too few fields and a
  // component above 255. Colour 7 therefore keeps its display value.
  pcvtclr();
  EXPECT_EQ(rgb(31), (Rgb{1, 2, 3}));
  EXPECT_EQ(rgb(7), (Rgb{255, 0, 255}));

  psstate.tblnam = "absent.tbl";
  pscint(ier);
  EXPECT_EQ(ier, CLR_NO_TABLE);
  // A table that cannot be found leaves the loaded one in place, 32 colours and the background.
  EXPECT_EQ(nzavC, 33);
}

}  // namespace
}  // namespace broma::test
