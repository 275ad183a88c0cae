/*
 * Follows an output file from naming to closing. pinita or psdatt sets the name, paper and colour
 * type; the file itself is created later, by psopen or by the first drawing; pclear starts pages,
 * and pendd or pclosp ends the file. The state between these calls lives in psstate, so tests that
 * try several setups reset it in between. Failures are checked at the call where they first show,
 * which is often later than the one that caused them.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "ps_fixture.h"

namespace broma::test {
namespace {

// A missing file gives an empty string, which the caller must test for. Binary mode keeps the line
// ends as stored.
std::string golden(const std::string& form) {
  std::ifstream in(data_path("ps/prolog_" + form + ".ps"), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PsFile : public PsTest {};

TEST_F(PsFile, PrologByteForByte) {
  struct Form {
    const char* name;
    float x, y;
  };
  for (const Form f : {Form{"letter_portrait", 8.5f, 11}, Form{"letter_landscape", 11, 8.5f},
                       Form{"tabloid_portrait", 11, 17}, Form{"tabloid_landscape", 17, 11},
                       Form{"roll1_portrait", 12, 18}, Form{"roll1_landscape", 20, 14},
                       Form{"roll2_portrait", 30, 40}, Form{"roll2_landscape", 40, 30}}) {
    // Clears the page count and open file of the form before, so that each prolog starts at page
    // 1.
    reset();
    const std::string name = std::string(f.name) + ".ps";
    ASSERT_EQ(start(name, f.x, f.y), PS_NEW_FILE);
    int iret = 9;
    psopen(iret);
    ASSERT_EQ(iret, 0);
    const std::string g = golden(f.name);
    ASSERT_FALSE(g.empty()) << f.name;
    EXPECT_EQ(contents(name), g) << f.name;
    EXPECT_EQ(psstate.nnpage, 1u);
    // The colour is still to be written; the prolog does not set it.
    EXPECT_EQ(psstate.resetc, 1);
  }
}

TEST_F(PsFile, PaperTable) {
  struct Case {
    float x, y;
    const char* paper;
    int landscape;
    int right, top;
  };
  // The paper is the largest one reached by either side. With the longer side first, Tabloid
  // starts at 11.5 or 9, Roll1 at 18 or 12, Roll2 at 33 or 21; anything less, missing sizes
  // included, is Letter. So 9 x 10 is Tabloid through its short side and 8.9 x 10 is Letter. Width
  // equal to or above height means landscape. The limits belong to the paper, not to the size
  // asked for: 1 x 11.5 gets the whole Tabloid area, and landscape swaps right and top.
  const Case cases[] = {
      {8.5f, 11, "/Letter", 0, 18432, 24192},      {11, 8.5f, "/Letter", 1, 24192, 18432},
      {-9999, -9999, "/Letter", 1, 24192, 18432},  {5, -1, "/Letter", 1, 24192, 18432},
      {40, 30, "/Roll2", 1, 97920, 74880},         {30, 40, "/Roll2", 0, 74880, 97920},
      {11.5f, 1, "/Tabloid", 1, 38016, 24192},     {11.49f, 1, "/Letter", 1, 24192, 18432},
      {9, 9, "/Tabloid", 1, 38016, 24192},         {8.9f, 8.9f, "/Letter", 1, 24192, 18432},
      {1, 11.5f, "/Tabloid", 0, 24192, 38016},     {1, 11.4f, "/Letter", 0, 18432, 24192},
      {9, 10, "/Tabloid", 0, 24192, 38016},        {8.9f, 10, "/Letter", 0, 18432, 24192},
      {18, 1, "/Roll1", 1, 74880, 47232},          {17.9f, 1, "/Tabloid", 1, 38016, 24192},
      {12, 12, "/Roll1", 1, 74880, 47232},         {1, 18, "/Roll1", 0, 47232, 74880},
      {12, 13, "/Roll1", 0, 47232, 74880},         {11.9f, 17.9f, "/Tabloid", 0, 24192, 38016},
      {33, 1, "/Roll2", 1, 97920, 74880},          {32.9f, 1, "/Roll1", 1, 74880, 47232},
      {22, 21, "/Roll2", 1, 97920, 74880},         {22, 20.9f, "/Roll1", 1, 74880, 47232},
      {1, 33, "/Roll2", 0, 74880, 97920},          {21, 22, "/Roll2", 0, 74880, 97920},
      {20.9f, 32.9f, "/Roll1", 0, 47232, 74880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
    // Both ways in must choose alike. The psdatt round starts from Letter portrait, so the values
    // checked come from psdatt.
    for (bool through_psdatt : {false, true}) {
      reset();
      int l = 0, b = 0, r = 0, t = 0, n = 0, iret = 0;
      if (through_psdatt) {
        pinita(1, "", 0, 2, 8.5f, 11, l, b, r, t, n, iret);
        // A new file name is needed here: with the name unchanged psdatt keeps the paper it has.
        const std::string f = td.file("other.ps");
        psdatt(1, f, static_cast<int>(f.size()), 2, c.x, c.y, l, b, r, t, n, iret);
      } else {
        pinita(1, "", 0, 2, c.x, c.y, l, b, r, t, n, iret);
        EXPECT_EQ(iret, 0);
      }
      EXPECT_EQ(psstate.pprnam, c.paper);
      EXPECT_EQ(psstate.landscape, c.landscape);
      EXPECT_EQ(l, 1);
      EXPECT_EQ(b, 1);
      EXPECT_EQ(r, c.right);
      EXPECT_EQ(t, c.top);
      EXPECT_EQ(n, 32);
    }
  }
}

TEST_F(PsFile, StartState) {
  int l = 0, b = 0, r = 0, t = 0, n = 0, iret = 0;
  const std::string f = td.file("a.ps");
  // Only the first f.size() characters are the name, and the rest must not reach filnam.
  pinita(4, f + "   trailing", static_cast<int>(f.size()), 1, 8.5f, 11, l, b, r, t, n, iret);
  EXPECT_EQ(iret, PS_NEW_FILE);
  EXPECT_EQ(psstate.filnam, f);
  EXPECT_EQ(n, 20);
  EXPECT_EQ(kctype, 1);
  EXPECT_EQ(kunit, 4);
  EXPECT_EQ(psstate.irwdth, 8);
  EXPECT_EQ(psstate.mcolr, 1);
  EXPECT_FLOAT_EQ(txszx, 196.0f);
  EXPECT_FLOAT_EQ(txszy, 252.0f);
  EXPECT_EQ(irfont, 1);
  EXPECT_FLOAT_EQ(txsizr, 1.0f);
  // A long name is kept whole.
  const std::string longname = td.file(std::string(120, 'n') + ".ps");
  // Called again without a reset, so the new name has to replace the old one.
  pinita(1, longname, static_cast<int>(longname.size()), 2, 8.5f, 11, l, b, r, t, n, iret);
  EXPECT_EQ(psstate.filnam, longname);
  psopen(iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(std::filesystem::exists(longname));
  // No name ever given.
  reset();
  pinita(1, "", 0, 2, 8.5f, 11, l, b, r, t, n, iret);
  EXPECT_EQ(iret, 0);
  psopen(iret);
  EXPECT_EQ(iret, PS_NO_FILE);
  // The missing directory shows up only when pline tries to open the file. iret is set to 0 before
  // that, so the error can come from pline alone.
  pinita(1, "/nonexistent-dir/x.ps", 21, 2, 8.5f, 11, l, b, r, t, n, iret);
  const int x[] = {1, 2}, y[] = {1, 2};
  iret = 0;
  pline(2, x, y, iret);
  EXPECT_EQ(iret, PS_NO_FILE);
  EXPECT_EQ(psstate.opnfil, 0);
}

TEST_F(PsFile, PagesAndTrailer) {
  start();
  int iret = 9;
  pclear(iret);  // nothing drawn yet: not even the file
  EXPECT_EQ(iret, 0);
  EXPECT_FALSE(std::filesystem::exists(td.file("out.ps")));
  open_and_draw();
  float size = 0;
  const std::string hello = "HELLO";
  // Chooses a font and writes one word inside the clipping area. The status left in iret is that
  // of ptext, which the checks after the end rely on.
  auto text = [&](int font) {
    pstext(font, 1, 1, size, iret);
    ptext(1000, 2000, hello, 5, 0, 0, 0, 1, 1, 0, 18432, 0, 24192, iret);
  };
  text(2);
  // pclear ends the page and opens the next in one step, hence page 2 in the text added.
  EXPECT_EQ(added([&] { pclear(iret); }), " gsave showpage grestore\n%%Page:    2  ?\n");
  text(23);
  text(2);
  pclear(iret);
  text(23);
  // With 0 the file stays open; only 1 ends it.
  pendd(0, iret);
  EXPECT_EQ(psstate.opnfil, 1);
  pendd(1, iret);
  EXPECT_EQ(iret, 0);
  const std::string all = contents();
  // Two pclear calls after drawings make three pages. Each font is listed once, although both were
  // used on two pages.
  const std::string tail =
      " gsave showpage grestore\n restore\n %%Trailer\n %%Pages:     3\n %%DocumentsFont:\n"
      " %%+ Helvetica\n %%+ Times-Bold\n";
  ASSERT_GE(all.size(), tail.size());
  EXPECT_EQ(all.substr(all.size() - tail.size()), tail);

  // Drawing after the end is refused and the file stays as it is.
  const int x[] = {5, 6}, y[] = {5, 6};
  iret = 0;
  pline(2, x, y, iret);
  EXPECT_EQ(iret, PS_NO_FILE);
  text(2);
  EXPECT_EQ(iret, PS_NO_FILE);
  // With no file open, clearing and closing do nothing and report no error.
  pclear(iret);
  pclosp(iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(contents(), all);
}

TEST_F(PsFile, AttributeChanges) {
  start();
  open_and_draw();
  int l = 0, b = 0, r = 0, t = 0, n = 0, iret = 9;
  const std::string same = td.file("out.ps");
  // Same name: colour type and unit change at once, but the 40 x 30 paper is not taken up, since
  // the open file already has its page set up.
  psdatt(7, same, static_cast<int>(same.size()), 1, 40, 30, l, b, r, t, n, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(kctype, 1);
  EXPECT_EQ(kunit, 7);
  EXPECT_EQ(psstate.pprnam, "/Letter");
  EXPECT_EQ(psstate.opnfil, 1);
  psdatt(7, "", 0, 2, 40, 30, l, b, r, t, n, iret);  // no new name: the file stays open
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(psstate.opnfil, 1);

  const std::string other = td.file("second.ps");
  // A new name ends the old file with its trailer and leaves the new one unopened. Now the type
  // takes full effect, with the grey table loaded.
  psdatt(7, other, static_cast<int>(other.size()), 1, 40, 30, l, b, r, t, n, iret);
  EXPECT_EQ(iret, PS_NEW_FILE);
  EXPECT_EQ(psstate.opnfil, 0);
  EXPECT_NE(contents().find("%%Trailer"), std::string::npos);
  EXPECT_EQ(psstate.tblnam, "coltbl.psg");
  EXPECT_EQ(n, 20);
  // One more than n, because the table also counts the background.
  EXPECT_EQ(nzavC, 21);
  psopen(iret);
  // The 40 x 30 paper given with the new name shows in the landscape set-up of this prolog.
  EXPECT_NE(contents("second.ps").find(" 33.10 inch .67 inch translate 90 rotate"), std::string::npos);
  // The first file's name counts as new again, as second.ps is now the current one.
  psdatt(7, same, static_cast<int>(same.size()), 2, 8.5f, 11, l, b, r, t, n, iret);
  EXPECT_EQ(psstate.tblnam, "coltbl.psc");
  EXPECT_EQ(n, 32);
  EXPECT_EQ(nzavC, 33);
}

TEST_F(PsFile, WriteFailuresAreReported) {
  start();
  open_and_draw();
  // Stands in for the real write and makes each one fail.
  ps_write_hook = [](std::string_view) { return -5; };
  const int x[] = {10, 20}, y[] = {10, 20};
  int iret = 0;
  pline(2, x, y, iret);
  EXPECT_EQ(iret, PS_NO_FILE);
  ps_write_hook = nullptr;
  // The assignment passes iret itself, set back to 0. This write succeeds, but the earlier failure
  // is remembered and pclosp still reports it.
  pline(2, x, y, iret = 0);
  EXPECT_EQ(iret, 0);
  pclosp(iret);
  EXPECT_EQ(iret, PS_NO_FILE) << "the file is incomplete";

  // A device that takes nothing: the failure shows when the stream flushes.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  int l = 0, b = 0, r = 0, t = 0, n = 0;
  // Writes to this device go into the stream's buffer first, so pline may see no error; the full
  // device is met when pclosp flushes.
  pinita(1, "/dev/full", 9, 2, 8.5f, 11, l, b, r, t, n, iret);
  pline(2, x, y, iret = 0);
  pclosp(iret);
  EXPECT_EQ(iret, PS_NO_FILE);
}

}  // namespace
}  // namespace broma::test
