/*
 * Checks the PT_ weather routines on numbers with their exact blank-padded texts, and the way back
 * from a weather text to a symbol number. A code without a text gives blanks, and a text without a
 * symbol gives the missing value. The last test joins the two directions: a numeric code leads
 * through its text to the symbol.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/field.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pt/pt.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;

template <typename F>
std::string text_of(F fn, float x, std::size_t len = 8) {
  std::string out(len, '?');
  fn(x, out);
  return out;
}

// Codes are read in base 80, lowest digit first, each digit adding its own text: 1045 is 5 + 80 *
// 13, T and then R-.
TEST(PtWeather, NumericWeatherCodes) {
  struct {
    float wnum;
    const char* want;
  } cases[] = {
      {0, ""},
      {-1, "TORNA"},
      {-2, "FUNNE"},
      {-3, "WATER"},
      {12, ""},
      {1045, "TR-"},
      {51 + 80 * 4, "RW-A"},
      {80, "R"},
      {66 + 80 * 4, "TRWA"},
      {5 + 80 * 1 + 6400 * 33, "TRBD"},
      {77.9f, "TRW-"},
      {79, ""},
      {-4, ""},
      {M, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(pt_wcod_, c.wnum), field(c.want, 8)) << c.wnum;
  // A field too short for the text keeps its start.
  EXPECT_EQ(text_of(pt_wcod_, 5 + 80 * 66 + 6400 * 33, 4), "TTRW");
}

TEST(PtWeather, SynopticFigures) {
  struct {
    float code;
    const char* want;
  } present[] = {
      {95.7f, "TRW-"}, {105, "TSW-"}, {107, "TSW+"}, {201, "V"},    {202, "BY"},
      {203, "UP"},     {100, ""},     {0, ""},       {19, "FUNNE"}, {83, "RW-SW-"},
      {99, "TRW+A"},   {M, ""},       {-1, ""},      {106, ""},
  };
  for (const auto& c : present) EXPECT_EQ(text_of(pt_wtmo_, c.code), field(c.want, 8)) << c.code;
  struct {
    float code;
    const char* want;
  } past[] = {{8, "RW"}, {9, "T"}, {3.9f, "BD"}, {2, ""}, {-1, ""}, {10, ""}, {M, ""}};
  for (const auto& c : past) EXPECT_EQ(text_of(pt_pwth_, c.code), field(c.want, 8)) << c.code;
}

// RWX has no entry of its own and falls back to its start RW, 81, whereas RW-A is matched whole
// and gives 89. Leading blanks are skipped.
TEST(PtWeather, SymbolNumbersByLongestPrefix) {
  struct {
    const char* text;
    float want;
  } cases[] = {
      {"TRW+", 97}, {"RW-A", 89}, {"  SW+", 86}, {"R", 63},   {"R-S", 68},   {"TORNADO", 19},
      {"RWX", 81},  {"XX", M},    {"", M},       {"    ", M}, {"TRW+A", 99}, {"V", 201},
  };
  for (const auto& c : cases) EXPECT_EQ(pt_wsym_(c.text), c.want) << c.text;
}

TEST(PtWeather, SymbolOfANumericCode) {
  EXPECT_EQ(pr_nsym_(51 + 80 * 4), 89);
  EXPECT_EQ(pr_nsym_(1045), 95);  // "TR-" is known by its prefix "TR"
  EXPECT_EQ(pr_nsym_(-1), 19);
  EXPECT_EQ(pr_nsym_(0), M);
  EXPECT_EQ(pr_nsym_(M), M);
}

}  // namespace
}  // namespace broma
