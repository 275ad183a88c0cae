/*
 * Checks number conversion in both directions: text to integer or real, and integer or real to
 * left-justified text. A failed read hands back -9999 together with ST_BAD_NUMBER, so the status
 * is what tells it from a real -9999. Numbers that are too wide to print become asterisks with
 * status 0.
 */
#include "support/twin_cases.h"
#include "zavlib/st/st.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/field.h"

namespace broma {
namespace {

TEST(StNumb, IntegerFromText) {
  // The shared table is copied into a vector so that rows for this routine alone can be added. Of
  // "000000000012345" the first 12 characters are ten zeros and "12", so the value is 12. Eleven
  // nines fit into those 12 characters but not into an int, and fail.
  std::vector<test::IntegerCase> cases(std::begin(test::kIntegerCases), std::end(test::kIntegerCases));
  // Unlike the terminated twin: only the first 12 characters count.
  cases.insert(cases.end(), {{"000000000012345", 12, true}, {"99999999999", -9999, false}});
  for (const auto& c : cases) {
    int ival = 0, iret = 0;
    st_numb_(c.in, ival, iret);
    EXPECT_EQ(ival, c.value) << '"' << c.in << '"';
    EXPECT_EQ(iret, c.ok ? 0 : ST_BAD_NUMBER) << '"' << c.in << '"';
  }
}

// Blanks on either side and a closing point are errors here, so callers must pass the bare digits
// with at most a sign. A sign without digits and empty text fail as well. The 12-character limit
// applies silently: the long row yields 12 with status 0.
TEST(StIntg, NoBlankRemovalNoTrailingPoint) {
  struct Case {
    std::string in;
    int intg, iret;
  } cases[] = {
      {"12", 12, 0}, {"-7", -7, 0}, {"000000000012345", 12, 0}, {"12  ", -9999, ST_BAD_NUMBER},
      {" 12", -9999, ST_BAD_NUMBER}, {"12.", -9999, ST_BAD_NUMBER}, {"+", -9999, ST_BAD_NUMBER},
      {"", -9999, ST_BAD_NUMBER},
  };
  for (const auto& c : cases) {
    int intg = 0, iret = 0;
    st_intg_(c.in, intg, iret);
    EXPECT_EQ(intg, c.intg) << '"' << c.in << '"';
    EXPECT_EQ(iret, c.iret) << '"' << c.in << '"';
  }
}

TEST(StCrnd, RealWithDecimals) {
  // A value that no row expects from a real count, so rows in which ndec must stay untouched can
  // be told from those that set it.
  constexpr int kUnset = 77;
  // ndec counts the digits after the point as written and ignores the exponent: "1.5E2" is 150
  // with ndec 1, "25E-3" is 0.025 with ndec 0. It is set even when the read fails later, as
  // "2.5E-21" shows. An E with no digits behind it counts as exponent zero, but an E with nothing
  // before it is an error.
  struct Case {
    std::string in;
    float value;
    int ndec, iret;
  } cases[] = {
      {"1.5E2", 150.0f, 1, 0},
      {"-.5", -0.5f, 1, 0},
      {"12.345", 12.345f, 3, 0},
      {"1E", 1.0f, 0, 0},
      {"1e+2", 100.0f, 0, 0},
      {"25E-3", 0.025f, 0, 0},
      {" 2 .5", 2.5f, 1, 0},
      {"1E20", 1e20f, 0, 0},
      {"1.2.3", -9999.0f, 1, ST_BAD_NUMBER},
      {"3x", -9999.0f, 0, ST_BAD_NUMBER},
      {"1E2x", -9999.0f, 0, ST_BAD_NUMBER},
      {"E", -9999.0f, 0, ST_BAD_NUMBER},
      {"1E25", -9999.0f, 0, ST_BAD_NUMBER},  // exponent beyond what the reader serves
      {"2.5E-21", -9999.0f, 1, ST_BAD_NUMBER},
      {"1E12345", -9999.0f, 0, ST_BAD_NUMBER},  // exponent read from 4 characters: 1234
      {"99999999999", -9999.0f, 0, ST_BAD_NUMBER},
      {"-", -9999.0f, kUnset, ST_BAD_NUMBER},  // nothing after the sign: ndec untouched
      {"   ", -9999.0f, kUnset, ST_BAD_NUMBER},
  };
  for (const auto& c : cases) {
    float value = 0;
    int ndec = kUnset, iret = 0;
    st_crnd_(c.in, value, ndec, iret);
    // Compared with a small tolerance, since values like 12.345 have no exact binary form.
    EXPECT_FLOAT_EQ(value, c.value) << '"' << c.in << '"';
    EXPECT_EQ(ndec, c.ndec) << '"' << c.in << '"';
    EXPECT_EQ(iret, c.iret) << '"' << c.in << '"';
  }
  float value = 0;
  int iret = 0;
  st_crnm_("-2.25", value, iret);
  EXPECT_FLOAT_EQ(value, -2.25f);
  EXPECT_EQ(iret, 0);
}

// INT_MIN would need eleven characters, one more than INT_MAX or -999999999, and appears as ten
// asterisks.
TEST(StInch, LeftJustifiedOrAsterisks) {
  struct Case {
    int v;
    std::string text;
  } cases[] = {
      {0, "0"},
      {-45, "-45"},
      {INT_MAX, "2147483647"},
      {-999999999, "-999999999"},
      {INT_MIN, "**********"},
  };
  for (const auto& c : cases) {
    std::string out(12, 'x');
    int iret = -1, lens = -1;
    st_inch_(c.v, out, iret);
    EXPECT_EQ(out, field(c.text, 12));
    EXPECT_EQ(iret, 0);
    st_inln_(c.v, out, lens, iret);
    EXPECT_EQ(lens, static_cast<int>(c.text.size()));
  }
  // The text is cut on the right, so "-12345" becomes "-12", which still looks like a number. lens
  // gives the 3 characters stored, not the 6 needed.
  std::string small(3, 'x');
  int lens = 0, iret = 0;
  st_inln_(-12345, small, lens, iret);
  EXPECT_EQ(small, "-12");
  EXPECT_EQ(lens, 3);
}

// With np 0 the point remains, as in "12.". A bad np writes "-9999.0", the same text that a true
// -9999 with one decimal gives, so only iret separates the two.
TEST(StRlch, FixedPoint) {
  struct Case {
    float v;
    int np;
    std::string text;
    int iret;
  } cases[] = {
      {12.0f, 0, "12.", 0},
      {1.5f, 2, "1.50", 0},
      {-0.5f, 3, "-0.500", 0},
      {-9999.0f, 1, "-9999.0", 0},
      {1e30f, 2, std::string(20, '*'), 0},
      {1.0f, 10, "-9999.0", ST_BAD_NUMBER},  // np outside 0-9 is a failure
      {1.0f, -1, "-9999.0", ST_BAD_NUMBER},
  };
  for (const auto& c : cases) {
    std::string out(24, 'x');
    int iret = 99;
    st_rlch_(c.v, c.np, out, iret);
    EXPECT_EQ(out, field(c.text, 24)) << c.v << " " << c.np;
    EXPECT_EQ(iret, c.iret) << c.v << " " << c.np;
  }
  // 2.25 is exact in binary and lies midway between 2.2 and 2.3; either answer has three
  // characters, so only the length is checked.
  std::string out(8, 'x');
  int iret = 0;
  st_rlch_(2.25f, 1, out, iret);
  EXPECT_EQ(fsig(out).size(), 3u);  // rounding of the tie is the platform's
}

}  // namespace
}  // namespace broma
