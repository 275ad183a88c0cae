/*
 * Checks the PostScript that the two text calls write: ptext, which selects a Latin-1 copy of the
 * font and drops a string that does not fit, and ptextc, which uses the plain font and cuts the
 * string at the right edge. Attributes set through pstext are written with the next string, and
 * font and size lines appear when they change, so the expected text depends on the calls before
 * it.
 */
#include <string>

#include "ps_fixture.h"

namespace broma::test {
namespace {

// definefont needs a dictionary of its own without the old FID entry, so the font is copied entry
// by entry, leaving FID out, before the encoding is replaced.
const char* const kCourierLatin1 =
    " /Courier findfont\n dup length dict begin\n"
    "   {1 index /FID ne {def} {pop pop} ifelse} forall\n"
    "   /Encoding ISOLatin1Encoding def\n   currentdict\n end\n"
    " /Courier-ISOLatin1 exch definefont pop\n /Courier-ISOLatin1 FF\n";
const char* const kSize1 = " [   320.000 0 0    320.000 0 0] MS\n";

class PsText : public PsTest {
 protected:
  void SetUp() override {
    PsTest::SetUp();
    start();
    open_and_draw();
  }
  std::string text(bool cut, float x, float y, const std::string& s, int ixoff = 0, int iyoff = 0,
                   int right = 18432) {
    // Starts at a value that is not success, so a call that fails to set the status is caught.
    int iret = 9;
    std::string got = added([&] {
      if (cut)
        ptextc(x, y, s, static_cast<int>(s.size()), ixoff, iyoff, 0, 1, 1, 1, right, 1, 24192, iret);
      else
        ptext(x, y, s, static_cast<int>(s.size()), ixoff, iyoff, 0, 1, 1, 1, right, 1, 24192, iret);
    });
    EXPECT_EQ(iret, 0);
    return got;
  }
  void attributes(int font, float size, int just) {
    float got = 0;
    int iret = 9;
    pstext(font, size, just, got, iret);
    EXPECT_EQ(iret, 0);
  }
};

TEST_F(PsText, PlacementsOfHello) {
  struct Case {
    int just;
    const char* line;
  };
  bool first = true;
  for (const Case c : {Case{1, "    900  1910 (HELLO) LT\n"}, Case{2, "   1000  1910 (HELLO) CT\n"},
                       Case{3, "   1100  1910 (HELLO) RT\n"}}) {
    attributes(1, 1.0f, c.just);
    // The first string brings the font definition and the size; the next two differ in
    // justification alone and reuse both.
    const std::string head = first ? std::string(kCourierLatin1) + kSize1 : "";
    EXPECT_EQ(text(false, 1000, 2000, "HELLO"), head + c.line) << c.just;
    first = false;
  }
  EXPECT_EQ(psstate.fontus, (std::vector<std::string>{"Courier"}));
}

TEST_F(PsText, PlainFontSizeChangeAndOffsets) {
  attributes(1, 1.0f, 1);
  EXPECT_EQ(text(true, 1000, 2000, "HELLO"),
            std::string(" /Courier FF\n") + kSize1 + "    900  1910 (HELLO) LT\n");
  attributes(1, 2.0f, 1);
  // The matrix scales the font in force, so going from 1 to 2 writes 2.000 and going back writes
  // 0.500. The shift of the start doubles with the size, from 100 and 90 to 200 and 180.
  EXPECT_EQ(text(true, 1000, 2000, "HELLO"),
            " CF\n [     2.000 0 0      2.000 0 0] MS\n    800  1820 (HELLO) LT\n");
  attributes(1, 1.0f, 1);
  // From 900 and 1910, an offset of 2 moves the start 196 to the right and -2 moves it 252 down.
  EXPECT_EQ(text(true, 1000, 2000, "HELLO", 2, -2),
            " CF\n [     0.500 0 0      0.500 0 0] MS\n   1096  1658 (HELLO) LT\n");
  // A size of 0 keeps the one in force.
  float got = 0;
  int iret = 0;
  pstext(22, 0, 1, got, iret);
  EXPECT_FLOAT_EQ(got, 1.0f);
  // Tens give the style and units the family, three families to a style: 22 gives 2 * 3 + 2 = 8.
  EXPECT_EQ(irfont, 8);
  std::string name;
  pfontn(irfont, name);
  EXPECT_EQ(name, "Helvetica-Bold");
  pstext(45, 3, 1, got, iret);
  EXPECT_EQ(irfont, 1);  // style 4 and family 5 are both out of range
  EXPECT_FLOAT_EQ(got, 3.0f);
  pfontn(0, name);
  EXPECT_EQ(name, "Courier");
  pfontn(12, name);
  EXPECT_EQ(name, "Times-BoldItalic");
}

TEST_F(PsText, ClipEdges) {
  attributes(1, 1.0f, 1);
  text(true, 1000, 2000, "X");  // the font and size lines out of the way
  EXPECT_EQ(text(false, 18000, 2000, "ABCDEFGHIJ"), "");
  // At about 200 units a character, two end near 18300 and a third would pass the window's edge at
  // 18432.
  EXPECT_EQ(text(true, 18000, 2000, "ABCDEFGHIJ"), "  17900  1910 (AB) LT\n");
  EXPECT_EQ(text(true, 17000, 2000, "ABCDEFGHIJ"), "  16900  1910 (ABCDEFG) LT\n");
  EXPECT_EQ(text(true, 17000, 30000, "ABCDEFGHIJ"), "");  // above the top
  EXPECT_EQ(text(true, 18500, 2000, "ABCDEFGHIJ"), "");   // right of the window
  EXPECT_EQ(text(true, 18300, 2000, "ABCDEFGHIJ"), "  18200  1910 (A) LT\n");
  EXPECT_EQ(text(true, 18400, 2000, "ABCDEFGHIJ"), "");   // no character fits
  EXPECT_EQ(text(true, 500, 2000, ""), "");
  // ptext drops a string that starts left of the window too.
  attributes(1, 1.0f, 3);
  // Right-justified, five characters ending near 700 would have to start near -300.
  EXPECT_EQ(text(false, 600, 2000, "ABCDE"), "");
}

TEST_F(PsText, EscapesAndLongStrings) {
  attributes(1, 0.1f, 1);
  text(true, 1000, 2000, "X");
  EXPECT_EQ(text(true, 1000, 2000, "a(b)c\\d"), "    990  1991 (a\\(b\\)c\\\\d) LT\n");
  const std::string many(450, 'x');
  // The right edge is moved far out, so the cut at 400 characters comes from the length limit and
  // not from the window.
  const std::string got = text(true, 1000, 2000, many, 0, 0, 1000000);
  EXPECT_EQ(got, "    990  1991 (" + std::string(400, 'x') + ") LT\n");
}

}  // namespace
}  // namespace broma::test
