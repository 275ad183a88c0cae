/*
 * Exercises the text helpers: trimming and squeezing blanks, case changes, searching, bracket
 * matching and conversion to and from NUL-terminated text. Inputs come as views and outputs as
 * fixed-width fields that are mostly blank-filled, with a length or a one-based position beside
 * them and 0 for "nothing found". Outputs start as 'x' so that cases where a routine leaves the
 * field alone can be told from those where it writes blanks.
 */
#include "zavlib/st/st.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "support/test_util.h"

namespace broma {
namespace {

using namespace std::string_literals;

TEST(StLstr, SignificantLength) {
  // The s suffix keeps the NULs in the input; a plain literal would end at the first one. Blanks,
  // tabs and NULs are dropped from the end only, so " A B  " has length 4 with its leading and
  // inner blanks counted.
  struct Case {
    std::string in;
    int lens;
  } cases[] = {
      {"", 0}, {"    ", 0}, {" \t\0 "s, 0}, {"AB\t", 2}, {" A B  ", 4}, {"AB\0\0"s, 2},
  };
  for (const auto& c : cases) {
    int lens = -1, iret = -1;
    st_lstr_(c.in, lens, iret);
    EXPECT_EQ(lens, c.lens) << '"' << c.in << '"';
    EXPECT_EQ(iret, 0);
  }
}

// Blank handling: output text and reported length, which never exceeds the
// output field even where the kept text is longer.
TEST(StBlanks, LdspRmblRxblRnan) {
  using Fn = void (*)(std::string_view, std::span<char>, int&, int&);
  // The rows set the four routines apart. st_ldsp_ strips the front, st_rmbl_ removes every blank
  // and tab, and st_rxbl_ turns each inner run into one blank. st_rnan_ puts one blank for a run
  // of other characters but keeps signs, points and '*', so "(-1)+2*3" becomes "-1 +2*3". On input
  // with nothing to keep, st_rxbl_ and st_rnan_ do not write at all, so a caller must look at the
  // length before using the field.
  struct Case {
    const char* name;
    Fn fn;
    std::string in;
    std::size_t outlen;
    std::string out;
    int len;
  } cases[] = {
      {"ldsp", st_ldsp_, " \t\0AB C  "s, 8, "AB C    ", 4},
      {"ldsp short", st_ldsp_, "   ABCDEF", 3, "ABC", 3},
      {"ldsp blank", st_ldsp_, "   ", 4, "    ", 0},
      {"rmbl", st_rmbl_, " A B\tC ", 5, "ABC  ", 3},
      {"rmbl short", st_rmbl_, "A B C D", 2, "AB", 2},
      {"rxbl", st_rxbl_, "  A   B\t\tC ", 8, "A B C   ", 5},
      {"rxbl short", st_rxbl_, "AAAA   BBBB", 6, "AAAA B", 6},
      {"rxbl blank", st_rxbl_, " \t ", 4, "xxxx", 0},  // output left untouched
      {"rnan", st_rnan_, "#A,,B=1.5", 10, "A B 1.5   ", 7},
      {"rnan keeps signs", st_rnan_, "(-1)+2*3", 8, "-1 +2*3 ", 7},
      {"rnan short", st_rnan_, "ABC,DEF", 5, "ABC D", 5},
      {"rnan nothing", st_rnan_, "@#$", 3, "xxx", 0},
  };
  for (const auto& c : cases) {
    std::string out(c.outlen, 'x');
    int len = -1, iret = -1;
    c.fn(c.in, out, len, iret);
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(len, c.len) << c.name;
    EXPECT_EQ(iret, 0) << c.name;
  }
}

// A sits exactly on character 160 and is the last one seen; BCD is lost. With 170 blanks in front,
// Z is out of reach and the text counts as blank.
TEST(StBlanks, OnlyTheFirst160CharactersAreSeen) {
  const std::string in = std::string(159, ' ') + "A" + "BCD";
  std::string out(10, 'x');
  int len = 0, iret = 0;
  st_ldsp_(in, out, len, iret);
  EXPECT_EQ(out, field("A", 10));
  EXPECT_EQ(len, 1);
  st_rmbl_(std::string(170, ' ') + "Z", out, len, iret);
  EXPECT_EQ(len, 0);
}

// The same string is passed as input and output, so a routine must not read a character that it
// has already overwritten.
TEST(StBlanks, OutputMayBeTheInput) {
  std::string s = "  a  b ";
  int len = 0, iret = 0;
  st_rxbl_(s, s, len, iret);
  EXPECT_EQ(s, "a b    ");
  EXPECT_EQ(len, 3);
  s = "x y";
  st_lcuc_(s, s, iret);
  EXPECT_EQ(s, "X Y");
}

// Trailing blanks of the part to cut are ignored, so "CD  " matches "CD", but an all-blank part
// still means one blank. What follows closes up and the field is padded again. When nothing
// matches, the position is 0 and the text is copied unchanged.
TEST(StRmst, CutsTheFirstOccurrence) {
  struct Case {
    std::string in, sub;
    int ipos;
    std::string out;
  } cases[] = {
      {"ABCDEF", "CD  ", 3, "ABEF  "},
      {"ABCDCD", "CD", 3, "ABCD  "},
      {"ABCDEF", "XY", 0, "ABCDEF"},
      {"AB CD ", "   ", 3, "ABCD  "},  // a blank substr is one blank
  };
  for (const auto& c : cases) {
    std::string out(6, 'x');
    int ipos = -1, iret = -1;
    st_rmst_(c.in, c.sub, ipos, out, iret);
    EXPECT_EQ(ipos, c.ipos) << c.in << " / " << c.sub;
    EXPECT_EQ(out, c.out) << c.in << " / " << c.sub;
    EXPECT_EQ(iret, 0);
  }
}

// Bytes above ASCII must pass through as they are. In these literals the hex escape ends because z
// and Z are no hex digits; a letter from a to f there would become part of the escape.
TEST(StCase, AsciiLettersOnly) {
  std::string out(6, 'x');
  int iret = -1;
  st_lcuc_("ab1\xe9z", out, iret);
  EXPECT_EQ(out, "AB1\xe9Z ");
  st_uclc_("AB1\xc9Z", out, iret);
  EXPECT_EQ(out, "ab1\xc9z ");
  std::string shorter(2, 'x');
  st_uclc_("ABCD", shorter, iret);
  EXPECT_EQ(shorter, "ab");
}

// The last row has a negative value where char is signed, and must still be classed as neither
// digit nor letter.
TEST(StAlnm, DigitOneLetterTwo) {
  const std::pair<char, int> cases[] = {{'0', 1}, {'9', 1}, {'a', 2},   {'Z', 2},
                                        {'_', 0}, {' ', 0}, {'\xe9', 0}};
  for (auto [ch, want] : cases) {
    int ityp = -1, iret = -1;
    st_alnm_(ch, ityp, iret);
    EXPECT_EQ(ityp, want) << ch;
  }
}

// Trailing blanks do not matter on either side, but the rest must match in full: "AB" skips "ABC "
// and is found third. nstr limits the search, so with 2 it is missed, and a count of 99 is held to
// the list's size.
TEST(StFind, BlankPaddedComparison) {
  const std::vector<std::string> list = {"ABC ", "DEF", "AB"};
  struct Case {
    std::string s;
    int nstr, ipos;
  } cases[] = {
      {"ABC", 3, 1}, {"DEF   ", 3, 2}, {"AB", 3, 3}, {"AB", 2, 0},
      {"XYZ", 3, 0}, {"AB", 99, 3},    {"AB", 0, 0},
  };
  for (const auto& c : cases) {
    int ipos = -1, iret = -1;
    st_find_(c.s, list, c.nstr, ipos, iret);
    EXPECT_EQ(ipos, c.ipos) << c.s << " " << c.nstr;
    EXPECT_EQ(iret, 0);
  }
}

// The search moves on by one character after each hit, so "AAAA" holds "AA" at 1, 2 and 3. Unlike
// in st_rmst_, a trailing blank in the pattern counts: "A " in "A A B" is matched with its blank.
// Asking for occurrence 0 returns position 0 without an error, while an empty pattern is never
// found.
TEST(StNocc, NthOccurrenceOverlapping) {
  struct Case {
    std::string s, ch;
    int nocc, ipoint, iret;
  } cases[] = {
      {"ABABAB", "AB", 2, 3, 0}, {"AAAA", "AA", 3, 3, 0}, {"A A B", "A ", 2, 3, 0},
      {"ABAB", "AB", 0, 0, 0}, {"ABAB", "AB", 3, 0, ST_NOT_FOUND}, {"ABAB", "", 1, 0, ST_NOT_FOUND},
  };
  for (const auto& c : cases) {
    int ipoint = -1, iret = 99;
    st_nocc_(c.s, c.ch, c.nocc, ipoint, iret);
    EXPECT_EQ(ipoint, c.ipoint) << c.s << " " << c.ch << " " << c.nocc;
    EXPECT_EQ(iret, c.iret) << c.s << " " << c.ch << " " << c.nocc;
  }
}

// The text must begin with the whole abbreviation less its trailing blanks, so "TE" does not
// satisfy "TEMP". A blank abbreviation matches nothing, although an empty prefix would fit any
// text.
TEST(StAbbr, SignificantPrefix) {
  struct Case {
    std::string s, abbr;
    bool want;
  } cases[] = {
      {"TEMPERATURE", "TEMP  ", true}, {"TMPC", "TMPC", true},  {"TE", "TEMP", false},
      {"XTEMP", "TEMP", false},        {"TEMP", "    ", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a result that is never written fails.
    bool abbr = !c.want;
    int iret = -1;
    st_abbr_(c.s, c.abbr, abbr, iret);
    EXPECT_EQ(abbr, c.want) << c.s << " / " << c.abbr;
  }
}

// In "f(a(b)c)" the opener at 2 is followed by another at 4; the closer at 6 pairs with that one,
// and 8 is the match. When the text runs out first, one closer is appended for each level still
// open, as far as the field allows, and loccls is the last one written: "f((a" gets two and ends
// at 6. Three quotes each count as opening, so three more are added. Without an opener at the
// given place the text is only copied, with loccls 0.
TEST(StOpcl, MatchesOrAppendsClosers) {
  struct Case {
    std::string in;
    int locopn;
    std::size_t outlen;
    std::string out;
    int loccls, iret;
  } cases[] = {
      {"f(a(b)c)", 2, 10, "f(a(b)c)  ", 8, 0},
      {"x[a[b]]", 2, 8, "x[a[b]] ", 7, 0},
      {"{a}", 1, 3, "{a}", 3, 0},
      {"f(a(b)", 2, 10, "f(a(b))   ", 7, ST_UNBALANCED},
      {"f((a", 2, 8, "f((a))  ", 6, ST_UNBALANCED},
      {"f((a", 2, 5, "f((a)", 5, ST_UNBALANCED},      // no room for the second closer
      {"'a'b'", 1, 8, "'a'b''''", 8, ST_UNBALANCED},  // a quote only ever opens
      {"f(a)", 0, 6, "f(a)  ", 0, ST_UNBALANCED},     // no opener at all
      {"f(a)", 9, 6, "f(a)  ", 0, ST_UNBALANCED},
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.outlen, 'x');
    int loccls = -1, iret = -1;
    st_opcl_(c.in, c.locopn, out, loccls, iret);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.out) << c.in << " at " << c.locopn;
    EXPECT_EQ(loccls, c.loccls) << c.in << " at " << c.locopn;
    EXPECT_EQ(iret, c.iret) << c.in << " at " << c.locopn;
  }
}

// One position is reserved for the terminator, so a field of 5 takes "ABCD" but cuts "ABCDEF" to
// four characters. The cut does not show in iret, which stays 0; the printed warning is its only
// sign, so standard output is captured. Trailing blanks are dropped before the fit is judged.
TEST(StNull, TerminatesOrWarnsOnce) {
  struct Case {
    std::string in;
    std::size_t outlen;
    std::string out;
    int lens;
    bool warns;
  } cases[] = {
      {"AB  ", 5, "AB\0  "s, 2, false},  {"ABCD", 5, "ABCD\0"s, 4, false},
      {"ABCDEF", 5, "ABCD\0"s, 4, true}, {"A", 1, "\0"s, 0, true},
      {"    ", 5, "\0xxxx"s, 0, false},  // only the first position is written
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.outlen, 'x');
    int lens = -1, iret = -1;
    const std::string printed = test::capture_stdout([&] { st_null_(c.in, out, lens, iret); });
    EXPECT_EQ(std::string(out.begin(), out.end()), c.out) << c.in;
    EXPECT_EQ(lens, c.lens) << c.in;
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(
        printed,
        c.warns ? " WARNING:  ST_NULL - Output string too small; input string truncated!\n" : "")
        << c.in;
  }
  // With no room even for the terminator, lens keeps the caller's value.
  std::vector<char> none;
  int lens = 7, iret = -1;
  st_null_("AB", none, lens, iret);
  EXPECT_EQ(lens, 7);
}

// Everything behind the first NUL is ignored, and input without one is taken whole. Only text that
// is too long gives ST_CUT; a NUL in front yields a blank field of length 0.
TEST(StRnul, BlanksFromTheFirstNul) {
  struct Case {
    std::string in;
    std::size_t outlen;
    std::string out;
    int lens, iret;
  } cases[] = {
      {"AB\0CD"s, 6, "AB    ", 2, 0},
      {"ABC", 6, "ABC   ", 3, 0},
      {"ABCDEF", 4, "ABCD", 4, ST_CUT},
      {"\0ABC"s, 4, "    ", 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<char> out(c.outlen, 'x');
    int lens = -1, iret = -1;
    st_rnul_(c.in, out, lens, iret);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.out);
    EXPECT_EQ(lens, c.lens);
    EXPECT_EQ(iret, c.iret);
  }
}

// The 8-wide field holds "KOUN" and a NUL at position 5; st_rnul_ stops there and restores the
// blank padding.
TEST(StNullRnul, RoundTrip) {
  std::string c(8, ' '), back(8, 'x');
  int lens = 0, iret = 0;
  st_null_("KOUN", c, lens, iret);
  st_rnul_(c, back, lens, iret);
  EXPECT_EQ(back, "KOUN    ");
  EXPECT_EQ(lens, 4);
}

}  // namespace
}  // namespace broma
