/*
 * Draws pages with the PostScript driver's calls and has Ghostscript interpret the finished files.
 * page() fills a page with lines, fills, circles, dots and text; the test wraps it in start,
 * pupdclr, pclear between pages and pendd, then hands the file to run_gs. A file passes when the
 * interpreter exits with 0, prints nothing and the file holds the expected page count.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "ps_fixture.h"

namespace broma::test {
namespace {

// Runs the interpreter on a file; returns its exit status and what it said.
int run_gs(const std::string& file, std::string& said) {
  // The nullpage device interprets without producing a picture; NOPAUSE and BATCH keep gs from
  // waiting for a key after a page or at the end.
  return run_command({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", file}, &said, true);
}

class PsGhostscript : public PsTest {
 protected:
  // A page of everything the driver draws.
  void page(int n) {
    int iret = 0;
    for (int c = 1; c <= 32; ++c) {
      pscolr(0, c, iret);
      // Eight columns to a row: c = 11 gives column 3 and row 1, so x0 = 2500 and y0 = 4500.
      const int x0 = 1000 + 500 * (c % 8), y0 = 2000 + 2500 * (c / 8);
      const std::vector<int> x = {x0, x0 + 400, x0 + 200, x0 + 200}, y = {y0, y0, y0 + 300, y0 + 300};
      pslwid(c % 4 + 1, iret);
      hsltyp(c % 10 + 10 * (c % 3), iret);
      pline(4, x, y, iret);
      psfill(1, c % 7 + 1, iret);
      pfill(3, x, y, iret);
      pcirc(static_cast<float>(x0), static_cast<float>(y0 + 1000), static_cast<float>(x0 + 150),
            static_cast<float>(y0 + 1000), iret);
      pdots(x0, y0 + 1500, c % 3 + 1, iret);
    }
    hsltyp(1, iret);
    float size = 0;
    // Parentheses and the backslash are special inside a PostScript string, so the interpreter
    // would stumble over text written without proper escapes.
    const std::string s = "Page " + std::to_string(n) + " (text) \\ with escapes";
    int k = 0;
    for (int font : {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32, 33}) {
      pstext(font, 0.5f + 0.25f * (k % 5), 1 + k % 3, size, iret);
      ptext(9000, 3000.0f + 800 * k, s, static_cast<int>(s.size()), 0, 0, 0, 1, 1, 1, 18432, 1, 24192, iret);
      ptextc(1000, 3400.0f + 800 * k, s, static_cast<int>(s.size()), 0, 0, 0, 1, 1, 1, 18432, 1, 24192, iret);
      ++k;
    }
    ASSERT_EQ(iret, 0);
  }
};

TEST_F(PsGhostscript, FilesPassTheInterpreter) {
  struct Case {
    const char* name;
    float x, y;
    int itype;
    int pages;
  };
  for (const Case c : {Case{"colour.ps", 8.5f, 11, 2, 3}, Case{"grey.ps", 40, 30, 1, 2},
                       Case{"mono.ps", 11, 8.5f, 0, 1}}) {
    reset();
    start(c.name, c.x, c.y, c.itype);
    pupdclr(c.itype);
    for (int p = 1; p <= c.pages; ++p) {
      page(p);
      int iret = 0;
      // pclear goes between pages: three pages take two calls, and pendd finishes the last.
      if (p < c.pages) pclear(iret);
    }
    int iret = 9;
    pendd(1, iret);
    ASSERT_EQ(iret, 0);
    std::string said;
    const int rc = run_gs(td.file(c.name), said);
    if (rc == -1) GTEST_SKIP() << "ghostscript could not be run";
    EXPECT_EQ(rc, 0) << c.name << ": " << said;
    EXPECT_EQ(said, "") << c.name;
    EXPECT_NE(contents(c.name).find(" %%Pages:     " + std::to_string(c.pages)), std::string::npos);
  }
}

}  // namespace
}  // namespace broma::test
