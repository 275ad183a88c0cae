/*
 * Checks small text routines that handle blanks, copy with a limit and convert between text and
 * numbers. Results come back through reference arguments with the status last, and many tests
 * preload these with values such as "junk" or 99 so that an output left unwritten shows up.
 * Table-driven loops send edge cases through a routine, and the failure cases fix both the status
 * and what the output then holds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/twin_cases.h"
#include "zavlib/cst/cst.h"

namespace broma {
namespace {

using namespace std::string_literals;

// The routines differ in what they treat as blank. In " \t\n a b\tc ", ten characters long, the
// length ends after the c at 9, the whole leading run goes, newline included, while rmbl drops
// spaces and tabs but keeps the newline: "\nabc".
TEST(CstBlanks, LengthsAndRemoval) {
  struct Case {
    std::string in;
    int lstr;
    std::string ldsp, rmbl;
  } cases[] = {
      {"AB \n", 2, "AB \n", "AB\n"},
      {"", 0, "", ""},
      {"   ", 0, "", ""},
      {" \t\n a b\tc ", 9, "a b\tc ", "\nabc"},
  };
  for (const auto& c : cases) {
    int len = -1, iret = -1;
    cst_lstr(c.in, len, iret);
    EXPECT_EQ(len, c.lstr) << '"' << c.in << '"';
    std::string out = "junk";
    cst_ldsp(c.in, out, len, iret);
    EXPECT_EQ(out, c.ldsp) << '"' << c.in << '"';
    EXPECT_EQ(len, static_cast<int>(c.ldsp.size()));
    cst_rmbl(c.in, out, len, iret);
    EXPECT_EQ(out, c.rmbl) << '"' << c.in << '"';
    EXPECT_EQ(len, static_cast<int>(c.rmbl.size()));
    EXPECT_EQ(iret, 0);
  }
}

// Input and output are one string, so a routine that cleared its output before reading the input
// would lose the text. Each call works on the previous result.
TEST(CstBlanks, InPlace) {
  std::string s = "  ab c";
  int len = 0, iret = 0;
  cst_ldsp(s, s, len, iret);
  EXPECT_EQ(s, "ab c");
  cst_rmbl(s, s, len, iret);
  EXPECT_EQ(s, "abc");
  cst_lcuc(s, s, iret);
  EXPECT_EQ(s, "ABC");
  cst_uclc(s, s, iret);
  EXPECT_EQ(s, "abc");
  s = "a b  c";
  cst_rspc(s, iret);
  EXPECT_EQ(s, "a_b__c");
}

TEST(CstAlnm, LetterOneDigitTwo) {
  const std::pair<char, int> cases[] = {{'a', 1}, {'Z', 1}, {'7', 2}, {'-', 0}, {' ', 0}};
  for (auto [ch, want] : cases) {
    int type = -1, iret = -1;
    cst_alnm(ch, type, iret);
    EXPECT_EQ(type, want) << ch;
  }
}

// A length beyond the text copies what is there without padding; zero or a negative length is an
// error that also empties the output.
TEST(CstNcpy, CopiesAtMostLen) {
  struct Case {
    std::string in;
    int len;
    std::string out;
    int iret;
  } cases[] = {
      {"abcdef", 3, "abc", 0},
      {"ab", 5, "ab", 0},
      {"abc", 0, "", CST_BAD_COUNT},
      {"abc", -2, "", CST_BAD_COUNT},
  };
  for (const auto& c : cases) {
    std::string out = "junk";
    int iret = 99;
    cst_ncpy(out, c.in, c.len, iret);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(iret, c.iret);
  }
  std::string self = "abcdef";
  int iret = 0;
  cst_ncpy(self, self, 2, iret);
  EXPECT_EQ(self, "ab");
}

TEST(CstNumb, IntegerFromText) {
  std::vector<test::IntegerCase> cases(std::begin(test::kIntegerCases), std::end(test::kIntegerCases));
  // Unlike the blank-padded twin: the whole text counts, however long.
  cases.insert(cases.end(), {{"12..", 12, true}, {"00000000000000000007", 7, true}, {"+", -9999, false}});
  for (const auto& c : cases) {
    int intg = 0, iret = 99;
    cst_numb(c.in, intg, iret);
    EXPECT_EQ(intg, c.value) << '"' << c.in << '"';
    // No digit at all is no number.
    EXPECT_EQ(iret, c.ok ? 0 : CST_BAD_NUMBER) << '"' << c.in << '"';
  }
}

// Blanks inside the text are skipped and a blank text is 0 with success. The limits are those of a
// normal float: 1e39 is above the largest, about 3.4e38, and 1e-40 is below the smallest, about
// 1.2e-38, so both yield -9999 with an error.
TEST(CstCrnm, RealWithinSinglePrecision) {
  struct Case {
    std::string in;
    float value;
    int iret;
  } cases[] = {
      {" 2 .5", 2.5f, 0}, {"-3.25e2", -325.0f, 0}, {"1e-30", 1e-30f, 0}, {"", 0.0f, 0},
      {" \t", 0.0f, 0}, {"1e39", -9999.0f, CST_BAD_NUMBER}, {"1e-40", -9999.0f, CST_BAD_NUMBER},
      {"1e400", -9999.0f, CST_BAD_NUMBER}, {"2.5x", -9999.0f, CST_BAD_NUMBER},
      {"nan", -9999.0f, CST_BAD_NUMBER}, {"-inf", -9999.0f, CST_BAD_NUMBER},
      {"x", -9999.0f, CST_BAD_NUMBER},
  };
  for (const auto& c : cases) {
    float value = 0;
    int iret = 99;
    cst_crnm(c.in, value, iret);
    EXPECT_FLOAT_EQ(value, c.value) << '"' << c.in << '"';
    EXPECT_EQ(iret, c.iret) << '"' << c.in << '"';
  }
}

TEST(CstFormat, IntegersAndReals) {
  std::string s;
  int iret = 99;
  cst_inch(INT_MIN, s, iret);
  EXPECT_EQ(s, "-2147483648");
  EXPECT_EQ(iret, 0);
  cst_rlch(2.5f, 2, s, iret);
  EXPECT_EQ(s, "2.50");
  EXPECT_EQ(iret, 0);
  cst_rlch(1.0f, 9, s, iret);
  EXPECT_EQ(s, "1.000000000");
  EXPECT_EQ(iret, 0);
  cst_rlch(12.0f, 0, s, iret);  // unlike the blank-padded twin, 0 decimals is an error
  EXPECT_EQ(s, "");
  EXPECT_EQ(iret, CST_BAD_COUNT);
}

TEST(CstFormat, RealsRefuseMoreDecimalsThanTheBlankPaddedTwin) {
  // A count of 2147483647 used to build a text of that many digits.
  for (int np : {10, 100000000, INT_MAX}) {
    std::string s = "junk";
    int iret = 99;
    cst_rlch(1.0f, np, s, iret);
    EXPECT_EQ(s, "") << np;
    EXPECT_EQ(iret, CST_BAD_NUMBER) << np;
  }
}

// With dots for NUL bytes the five words are AB.., .CD., ...., E.F. and GHIJ. The expected text
// holds the first run of nonzero bytes of each word, 2 + 2 + 0 + 1 + 4 = 9 characters, so the F is
// left out.
TEST(CstItos, BytesUpToTheNextNul) {
  const char bytes[] = "AB\0\0\0CD\0\0\0\0\0E\0F\0GHIJ";
  std::vector<int> words(5);
  std::memcpy(words.data(), bytes, 20);
  std::string s = "junk";
  int nchar = -1, iret = 99;
  cst_itos(words, 5, nchar, s, iret);
  EXPECT_EQ(s, "ABCDEGHIJ");
  EXPECT_EQ(nchar, 9);
  EXPECT_EQ(iret, 0);
  cst_itos(words, 9, nchar, s, iret);  // never past the words given
  EXPECT_EQ(s, "ABCDEGHIJ");
  cst_itos(words, 0, nchar, s, iret);
  EXPECT_EQ(s, "");
  EXPECT_EQ(nchar, 0);
  EXPECT_EQ(iret, CST_BAD_COUNT);
}

}  // namespace
}  // namespace broma
