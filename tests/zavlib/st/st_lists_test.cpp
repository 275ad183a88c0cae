/*
 * Runs the list routines over tables of inputs: text split into text, integer or real items, lists
 * joined back into text, ranges cut at dashes, and characters packed into integer words. Outputs
 * that a routine must fill mostly start at values it would not produce, such as 99, -1 or 'x', so
 * one that was left alone shows up as a failure. Array sizes and field widths belong to the
 * caller, and many cases probe what happens when they are too small. The last test drives a wide
 * set of routines with long input and tiny outputs.
 */
#include "zavlib/st/st.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/test_util.h"

namespace broma {
namespace {

using TextList = void (*)(std::string_view, std::string_view, std::string_view, int,
                          std::span<std::string>, int&, int&);

// One row for either splitter signature. want is indexed once for each of the nexp fields, so it
// needs at least nexp entries; a shorter list would be read past its end.
struct TextListCase {
  const char* name;
  TextList fn;
  std::string in, sep;
  int nexp;
  std::vector<std::string> want;  // all nexp elements, default "dd"
  int num, iret;
};

TEST(StTextLists, SplitDefaultsAndStatus) {
  // In "A, B,,C" the items are A, B, an empty one and C. The empty item keeps the default "dd" but
  // uses up the third place, so C has no room, num stays 3 and the status is ST_EXTRA_ITEMS. A
  // leading separator likewise counts as an empty item, while a trailing one adds nothing. With a
  // blank separator st_clst_ takes a run of blanks as one break; st_clsl_ ends an item at each
  // blank, so "A  B" gives A, dd, B.
  const TextListCase cases[] = {
      {"clst drops item", st_clst_, "A, B,,C", ",", 3, {"A", "B", "dd"}, 3, ST_EXTRA_ITEMS},
      {"clst blank sep", st_clst_, "  A   B ", " ", 3, {"A", "B", "dd"}, 2, 0},
      {"clst trailing sep", st_clst_, "A,B,", ",", 3, {"A", "B", "dd"}, 2, 0},
      {"clst leading sep", st_clst_, ",A", ",", 3, {"dd", "A", "dd"}, 2, 0},
      {"clst blank text", st_clst_, "    ", ",", 2, {"dd", "dd"}, 0, 0},
      {"clst element cut", st_clst_, "ABCDEF,G", ",", 2, {"ABCD", "G"}, 2, 0},
      {"clst empty sep is blank", st_clst_, "A B", "", 2, {"A", "B"}, 2, 0},
      {"cls2 keeps blanks", st_cls2_, "A B, C", ",", 2, {"A B", " C"}, 2, 0},
      {"cls2 blank sep", st_cls2_, " A   B", " ", 2, {"A", "B"}, 2, 0},
      {"clsl each blank ends", st_clsl_, "A  B", " ", 3, {"A", "dd", "B"}, 3, 0},
      {"clsl keeps blanks", st_clsl_, " A ,B", ",", 2, {" A", "B"}, 2, 0},
  };
  for (const auto& c : cases) {
    // Fields are 4 wide, which is why "ABCDEF" is expected back as "ABCD". The expected text goes
    // through field() with the same width, so short items compare equal including their padding.
    auto carr = fields(static_cast<std::size_t>(c.nexp), 4);
    int num = -1, iret = 99;
    c.fn(c.in, c.sep, "dd", c.nexp, carr, num, iret);
    for (std::size_t i = 0; i < carr.size(); ++i)
      EXPECT_EQ(carr[i], field(c.want[i], 4)) << c.name << " " << i;
    EXPECT_EQ(num, c.num) << c.name;
    EXPECT_EQ(iret, c.iret) << c.name;
  }
}

// The comma is character 164, past the 160 that st_clst_ looks at, so it finds one item and the
// second element takes the default. st_clsl_ reaches the comma and returns two.
TEST(StTextLists, WorkTextLimit) {
  // The ordinary split sees 160 characters; st_clsl_ sees the whole text.
  const std::string in = std::string(163, 'A') + ",Z";
  auto carr = fields(2, 1);
  int num = 0, iret = 0;
  st_clst_(in, ",", "d", 2, carr, num, iret);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(carr[1], "d");
  st_clsl_(in, ",", "d", 2, carr, num, iret);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(carr[1], "Z");
}

// nexp says 5 but the arrays hold 2, so the smaller number has to win. The third item is then
// reported as extra instead of being written past the end.
TEST(StTextLists, CountNeverPassesTheArray) {
  auto carr = fields(2, 2);
  int num = 0, iret = 0;
  st_clst_("A,B,C", ",", "d", 5, carr, num, iret);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(iret, ST_EXTRA_ITEMS);
  std::vector<int> iarr(2, 0);
  st_ilst_("1,2,3", ",", 0, 9, iarr, num, iret);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(iret, ST_EXTRA_ITEMS);
}

// An empty item and an unreadable one both store the default -1 and both count in num, but only
// the unreadable one raises ST_BAD_ELEMENT. "1,,3" therefore ends with status 0 and "1,x,3" does
// not, although the arrays are equal.
TEST(StIlst, ElementsReadAsIntegers) {
  struct Case {
    std::string in;
    int nexp;
    std::vector<int> want;
    int num, iret;
  } cases[] = {
      {"1, 2 ,-3", 3, {1, 2, -3}, 3, 0}, {"1,x,3", 3, {1, -1, 3}, 3, ST_BAD_ELEMENT},
      {"1,,3", 3, {1, -1, 3}, 3, 0}, {"1,2,3", 2, {1, 2}, 2, ST_EXTRA_ITEMS},
      {"1,x,3,4", 3, {1, -1, 3}, 3, ST_EXTRA_ITEMS},  // the last event sets the status
      {"1,2,x", 3, {1, 2, -1}, 3, ST_BAD_ELEMENT},
  };
  for (const auto& c : cases) {
    // The array starts at 0, which differs from the default -1, so a default that was never stored
    // is noticed.
    std::vector<int> arr(static_cast<std::size_t>(c.nexp), 0);
    int num = -1, iret = 99;
    st_ilst_(c.in, ",", -1, c.nexp, arr, num, iret);
    EXPECT_EQ(arr, c.want) << c.in;
    EXPECT_EQ(num, c.num) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;
  }
}

TEST(StRlst, ElementsReadAsReals) {
  // "2E1" reads as 20, and " x" fails and takes the default -1 while still being counted as the
  // third element.
  std::vector<float> arr(3, 0);
  int num = 0, iret = 0;
  st_rlst_("1.5;2E1; x", ";", -1.0f, 3, arr, num, iret);
  EXPECT_EQ(arr, (std::vector<float>{1.5f, 20.0f, -1.0f}));
  EXPECT_EQ(num, 3);
  EXPECT_EQ(iret, ST_BAD_ELEMENT);
  // An exponent of 25 is refused by the reader, just as st_crnd_ refuses the same text, so the
  // element gets the default and not a huge value.
  st_rlst_("1E25", ";", -1.0f, 3, arr, num, iret);
  EXPECT_EQ(arr[0], -1.0f);
  EXPECT_EQ(iret, ST_BAD_ELEMENT);
}

// There is no separator argument here: punctuation such as commas, semicolons and brackets only
// parts the items, while a sign stays with its number, so "(10) -5" gives 10 and -5. A word that
// is no number takes a place as -9999. Text with nothing usable in it gives ST_NO_ITEMS and a
// count of 0.
TEST(StFreeLists, NumbersFromFreeText) {
  struct Case {
    std::string in;
    int nexp;
    std::vector<int> want;
    int num, iret;
  } cases[] = {
      {"1, 2;3", 5, {1, 2, 3, 0, 0}, 3, 0},
      {"(10) -5", 3, {10, -5, 0}, 2, 0},
      {"1 x 3", 3, {1, -9999, 3}, 3, ST_BAD_NUMBER},
      {"1 2 3", 2, {1, 2}, 2, ST_EXTRA_ITEMS},
      {"#$%", 2, {0, 0}, 0, ST_NO_ITEMS},
  };
  for (const auto& c : cases) {
    std::vector<int> arr(static_cast<std::size_t>(c.nexp), 0);
    int num = -1, iret = 99;
    st_c2i_(c.in, c.nexp, arr, num, iret);
    EXPECT_EQ(arr, c.want) << c.in;
    EXPECT_EQ(num, c.num) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;
  }
  // The equals signs split too, so the items are T, 1.5, P and -2E1. T and P become -9999, and the
  // overflow found last replaces the bad-number status they caused.
  std::vector<float> r(3, 0);
  int num = 0, iret = 0;
  st_c2r_("T=1.5, P=-2E1", 3, r, num, iret);
  EXPECT_EQ(r, (std::vector<float>{-9999.0f, 1.5f, -9999.0f}));
  EXPECT_EQ(num, 3);
  EXPECT_EQ(iret, ST_EXTRA_ITEMS);  // the fourth item, -2E1, has no room
}

// Elements lose their blanks on both sides, and a blank element still gets its place, hence the
// two commas in "A,B,,C". An element goes in whole or not at all: "AAAAA" into 3 characters gives
// a blank field, not "AAA". In the 4-character case "AAA," would fit, but B would not, so the
// comma is left out as well.
TEST(StLstc, JoinStopsCleanlyWhenFull) {
  struct Case {
    std::vector<std::string> carr;
    int num;
    std::size_t outlen;
    std::string out;
    int iret;
  } cases[] = {
      {{" A ", "B", "  ", "C"}, 4, 10, "A,B,,C", 0},
      {{"AAA", "BBB", "CCC"}, 3, 8, "AAA,BBB", ST_CUT},  // no dangling separator
      {{"AAA", "B"}, 2, 4, "AAA", ST_CUT},
      {{"AAAAA"}, 1, 3, "", ST_CUT},
      {{"A", "B"}, 0, 4, "", 0},
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.outlen, 'x');
    int iret = 99;
    st_lstc_(c.carr, c.num, ",", out, iret);
    EXPECT_EQ(std::string(out.begin(), out.end()), field(c.out, c.outlen));
    EXPECT_EQ(iret, c.iret);
  }
}

// itype is 0 for no range, 1 for two ends and 2 when an increment follows. A lone value such as
// "850" is not returned in first; all three fields come back blank. With "5-" the missing end
// repeats the first, and an empty increment in "1-5-" leaves the type at 1. Blanks around the dash
// stay in the parts.
TEST(StRang, SplitsRanges) {
  struct Case {
    std::string in, first, last, inc;
    int itype;
  } cases[] = {
      {"1000-500-100", "1000", "500", "100", 2},
      {"850", "", "", "", 0},
      {"-10-20-5", "-10", "20", "5", 2},
      {"10--5", "10", "-5", "", 1},  // the second dash is a sign
      {"5-", "5", "5", "", 1},
      {"1-5-", "1", "5", "", 1},
      {"1 - 5", "1 ", " 5", "", 1},
      {"    ", "", "", "", 0},
  };
  for (const auto& c : cases) {
    std::string first(6, 'x'), last(6, 'x'), inc(6, 'x');
    int itype = -1, iret = -1;
    st_rang_(c.in, first, last, inc, itype, iret);
    EXPECT_EQ(first, field(c.first, 6)) << c.in;
    EXPECT_EQ(last, field(c.last, 6)) << c.in;
    EXPECT_EQ(inc, field(c.inc, 6)) << c.in;
    EXPECT_EQ(itype, c.itype) << c.in;
    EXPECT_EQ(iret, 0);
  }
}

// Bytes are compared with memcmp, not integer values, so the expectations hold for either byte
// order of the machine.
TEST(StPacked, FourCharactersPerWordInMemoryOrder) {
  const std::vector<std::string> names = {"RADR", "AB", "LONGER"};
  std::vector<int> words(3, 0);
  int iret = -1;
  st_ctoi_(names, 3, words, iret);
  EXPECT_EQ(std::memcmp(&words[0], "RADR", 4), 0);
  EXPECT_EQ(std::memcmp(&words[1], "AB  ", 4), 0);
  EXPECT_EQ(std::memcmp(&words[2], "LONG", 4), 0);

  // Packing kept only four characters of each name, so the trip back into 6-wide fields yields
  // "LONG  "; the "ER" is gone for good.
  auto back = fields(3, 6);
  st_itoc_(words, 3, back, iret);
  EXPECT_EQ(back, (std::vector<std::string>{"RADR  ", "AB    ", "LONG  "}));

  // Asked for 20 characters, the routine packs the nine there are: two full words and "I" padded
  // with blanks in a third. Three is also the size of packed.
  std::vector<int> packed(3, 0);
  int nval = -1;
  st_stoi_("ABCDEFGHI", 20, nval, packed, iret);
  EXPECT_EQ(nval, 3);
  EXPECT_EQ(std::memcmp(&packed[2], "I   ", 4), 0);

  // Two words hold 8 characters, so a 10-wide field is blank-filled at the end and nchar is 8. In
  // the 6-wide field the second word is cut in the middle and nchar tells what was stored.
  std::string s(10, 'x');
  int nchar = -1;
  st_itos_(packed, 2, nchar, s, iret);
  EXPECT_EQ(s, "ABCDEFGH  ");
  EXPECT_EQ(nchar, 8);
  std::string s6(6, 'x');
  st_itos_(packed, 2, nchar, s6, iret);
  EXPECT_EQ(s6, "ABCDEF");
  EXPECT_EQ(nchar, 6);

  nval = 42;
  st_stoi_("ABCD", 0, nval, packed, iret);
  EXPECT_EQ(nval, 42);  // nothing to pack: left as it was
  std::vector<int> one(1, 0);
  st_stoi_("ABCDEFGH", 8, nval, one, iret);
  EXPECT_EQ(nval, 1);  // only as many words as the caller has
}

// Long inputs and outputs of 0, 1 and 3 characters: every routine stays
// inside its field (the sanitizers catch any stray write).
TEST(StFields, LongInputsShortOutputsStayInside) {
  // The marks in spaced give the blank, range and filter routines something to work on before the
  // long run of letters begins.
  const std::string big(1000, 'A');
  const std::string spaced = " 1 - 2 - 3 ,(x)[y]{z} " + big;
  const std::vector<std::string> many(50, big);
  using Call = std::function<void(std::span<char>)>;
  int n = 0, iret = 0;
  float f = 0;
  // Each lambda hides a different signature behind one call type and writes to the shared n, iret
  // and f, so those hold only the latest call's results. The rang entry hands the same field over
  // twice, with an empty one between. The last two entries ignore the field and test long input
  // alone.
  const std::pair<const char*, Call> calls[] = {
      {"ldsp", [&](std::span<char> o) { st_ldsp_(spaced, o, n, iret); }},
      {"rmbl", [&](std::span<char> o) { st_rmbl_(spaced, o, n, iret); }},
      {"rxbl", [&](std::span<char> o) { st_rxbl_(spaced, o, n, iret); }},
      {"rnan", [&](std::span<char> o) { st_rnan_(spaced, o, n, iret); }},
      {"rmst", [&](std::span<char> o) { st_rmst_(spaced, "x", n, o, iret); }},
      {"lcuc", [&](std::span<char> o) { st_lcuc_(spaced, o, iret); }},
      {"uclc", [&](std::span<char> o) { st_uclc_(spaced, o, iret); }},
      {"opcl", [&](std::span<char> o) { st_opcl_("((((" + big, 1, o, n, iret); }},
      {"inch", [&](std::span<char> o) { st_inch_(INT_MIN, o, iret); }},
      {"inln", [&](std::span<char> o) { st_inln_(-123456, o, n, iret); }},
      {"rlch", [&](std::span<char> o) { st_rlch_(-1.5e9f, 9, o, iret); }},
      {"lstc", [&](std::span<char> o) { st_lstc_(many, 50, ",", o, iret); }},
      {"rang", [&](std::span<char> o) { st_rang_(spaced, o, o.subspan(0, 0), o, n, iret); }},
      {"itos",
       [&](std::span<char> o) {
         const std::vector<int> w(40, 0x41414141);
         st_itos_(w, 40, n, o, iret);
       }},
      {"null", [&](std::span<char> o) { st_null_(big, o, n, iret); }},
      {"rnul", [&](std::span<char> o) { st_rnul_(big, o, n, iret); }},
      {"numb", [&](std::span<char>) { st_numb_(std::string(500, '9'), n, iret); }},
      {"crnm", [&](std::span<char>) { st_crnm_(std::string(500, '9') + ".5E9999", f, iret); }},
  };
  for (std::size_t len : {0u, 1u, 3u}) {
    for (const auto& [name, call] : calls) {
      // The vector has exactly len characters, so even one character too many lands outside its
      // storage, where a sanitizer can see it.
      std::vector<char> out(len, 'x');
      const Call& run = call;  // a lambda may not capture a structured binding in clang 14
      test::capture_stdout([&] { run(out); });  // st_null_ warns
      // Only for these names is n checked as a length; elsewhere it may be a position, as for
      // rmst, or a type, as for rang. The name is wrapped in a string_view because comparing two
      // char pointers would compare addresses.
      if (std::string_view(name) == "ldsp" || std::string_view(name) == "rxbl" ||
          std::string_view(name) == "rnan" || std::string_view(name) == "inln") {
        EXPECT_LE(n, static_cast<int>(len)) << name;
      }
    }
  }
  // The elements are strings and could grow; the size of 1 afterwards shows that the splitters
  // fill the given width instead of assigning longer text.
  std::vector<std::string> carr = fields(2, 1);
  st_clst_(spaced, ",", "d", 2, carr, n, iret);
  st_clsl_(spaced, " ", "d", 2, carr, n, iret);
  EXPECT_EQ(carr[0].size(), 1u);
}

}  // namespace
}  // namespace broma
