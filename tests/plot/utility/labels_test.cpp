/*
 * Checks the text of axis labels, with its length, and the number of decimals a set of labels
 * needs.
 */
#include "plot/utility/labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"

namespace broma {
namespace {

TEST(AxisLabels, Forms) {
  // Form 0 picks its own layout and turns to an exponent for 123456 and 0.0005, with a leading
  // blank that counts in the length. Form 1 rounds halves away from zero, so -2.5 gives -3.
  const struct {
    float v;
    int form, dec;
    const char* text;
  } rows[] = {
      {5, 0, 0, "5"},           {0, 0, 0, "0"},          {150.7f, 0, 0, "151"},
      {2.5f, 0, 0, "2.5"},      {0.25f, 0, 0, "0.25"},   {-2.5f, 0, 0, "-2.5"},
      {1.0001f, 0, 0, "1."},    {99.99996f, 0, 0, "100"}, {-10.0002f, 0, 0, "-10"},
      {123456, 0, 0, " 1.2E+05"}, {0.0005f, 0, 0, " 5.0E-04"}, {-123456, 1, 0, "-1.2E+05"},
      {3, 2, 2, "3.00"},        {250, 2, 0, "250"},       {1.5f, 2, 12, "-9999.0"},
      {2.7f, 1, 0, "3"},        {-2.5f, 1, 0, "-3"},      {0.5f, 2, 1, "0.5"},
  };
  for (const auto& r : rows) {
    // Filled with x so that characters left behind the label would show.
    std::string text(12, 'x');
    int n = -1, ir = 99;
    gr_labl_(r.v, r.form, r.dec, text, n, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(std::string(fsig(text)), r.text) << r.v << " form " << r.form;
    EXPECT_EQ(n, static_cast<int>(std::string(r.text).size())) << r.v;
    EXPECT_EQ(text.size(), 12u);
  }
  // A form outside 1 to 3 leaves the text.
  std::string text = field("keep", 12);
  int n = 0, ir = 0;
  gr_labl_(5, 7, 0, text, n, ir);
  EXPECT_EQ(fsig(text), "keep");
  // The length still describes the text that was kept.
  EXPECT_EQ(n, 4);
}

TEST(AxisLabels, Decimals) {
  // The value needing the most decimals decides: 0.1, 0.25 and 3 give 2. The list with 200000
  // gives -1, but -200000 does not.
  const struct {
    std::vector<float> v;
    int ndec;
  } rows[] = {{{0, 5, 10}, 0},   {{0, 2.5f, 5}, 1}, {{0.25f, 0.5f}, 2},
              {{0.125f}, 3},     {{0.1f, 0.25f, 3}, 2}, {{1, 200000, 0.5f}, -1},
              {{-200000, 1}, 0}, {{}, 0}};
  for (const auto& r : rows) {
    int nd = 99, ir = 99;
    gr_ndcp_(static_cast<int>(r.v.size()), r.v, nd, ir);
    EXPECT_EQ(nd, r.ndec) << r.v.size();
    EXPECT_EQ(ir, 0);
  }
}

}  // namespace
}  // namespace broma
