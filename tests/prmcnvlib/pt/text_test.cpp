/*
 * Pins the exact characters that the PT_ routines write for given numbers, then how pt_func_ and
 * pt_cnvr_ reach those routines by name. Tables of input and expected text go through check_texts,
 * which calls a routine directly on a field of a chosen length. Fields are filled beforehand, so
 * that text, blanks and nothing written can be told apart: a value without a text gives blanks, an
 * unknown name leaves the field alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pt/pt.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;

using Routine = void (*)(float, std::span<char>);

struct TextCase {
  Routine fn;
  float in;
  const char* want;
};

// Each routine gets a field of the length the dispatcher gives it.
void check_texts(std::size_t len, std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) {
    // No expected text holds a question mark, so a position that the routine fails to blank shows
    // as a mismatch.
    std::string out(len, '?');
    c.fn(c.in, out);
    EXPECT_EQ(out, field(c.want, len)) << "in " << c.in << " want '" << c.want << "'";
  }
}

TEST(PtClouds, CoverageTexts) {
  // pt_clds_ takes three digits, one symbol each: 15.5 is read as 015 and gives _, C, X. In
  // pt_cmcl_ the last digit picks the letter and those before it are written in front, so 253 is
  // 25 with B. 9.7 still gives -X where 10 gives blanks, so the fraction is dropped, not rounded.
  check_texts(8,
              {
                  {pt_cldn_, 3, "BKN"},      {pt_cldn_, 9.7f, "-X"},     {pt_cldn_, 0, ""},
                  {pt_cldn_, 10, ""},        {pt_cldn_, M, ""},          {pt_clds_, 234, "SBO"},
                  {pt_clds_, 0, "___"},      {pt_clds_, 678, "-S-B-O"},  {pt_clds_, 15.5f, "_CX"},
                  {pt_clds_, 1000, ""},      {pt_clds_, -1, ""},         {pt_cmcl_, 253, "25B"},
                  {pt_cmcl_, 2507, "250-B"}, {pt_cmcl_, 10253, "-X25B"}, {pt_cmcl_, 10000, "-X0_"},
                  {pt_cmcl_, 5, "X"},        {pt_cmcl_, 9, "-X"},        {pt_cmcl_, 0, "0_"},
                  {pt_cmcl_, 1, "C"},        {pt_cmcl_, -3, ""},         {pt_cmcl_, M, ""},
              });
}

TEST(PtFigures, LeadingZerosAndDepression) {
  check_texts(8, {
                     {pt_salt_, 992, "992"},
                     {pt_salt_, 5, "005"},
                     {pt_salt_, 42.5f, "043"},
                     {pt_salt_, 1013, ""},
                     {pt_salt_, M, ""},
                     {pt_swel_, 3012, "003012"},
                     {pt_swel_, 270803, "270803"},
                     {pt_swel_, 7, "000007"},
                     {pt_swel_, 1234567, ""},
                     {pt_swel_, M, ""},
                 });
  // 29.4 and 29.6 straddle the change from a figure to X: rounded, they are 29 and 30. A single
  // digit stands in the middle of the three characters.
  check_texts(3, {
                     {pt_dpdx_, 15, " 15"},
                     {pt_dpdx_, 5, " 5 "},
                     {pt_dpdx_, 29.4f, " 29"},
                     {pt_dpdx_, 29.6f, " X "},
                     {pt_dpdx_, 100, ""},
                     {pt_dpdx_, M, ""},
                 });
}

TEST(PtFigures, AmountsWithoutLeadingZero) {
  check_texts(8, {
                     {pt_dprc_, 0, "T"},
                     {pt_dprc_, 0.25f, ".25"},
                     {pt_dprc_, 1.5f, "1.50"},
                     {pt_dprc_, -1, ""},
                     {pt_dprc_, M, ""},
                     {pt_digr_, 0.5f, ".5"},
                     {pt_digr_, 2.26f, "2.3"},
                     {pt_digr_, 0.05f, ""},
                     {pt_digr_, M, ""},
                     {pt_digr_, std::bit_cast<float>(0x7fc00000), ""},
                 });
}

TEST(PtExtremes, PackedMinimumMaximumProbability) {
  // pt_tpfc_ works on the bits of the float, so the second case passes an integer through
  // bit_cast. A plain conversion would round it, since 230225210 has more significant bits than
  // the 24 a float keeps. M as the whole input counts as three missing parts.
  check_texts(12, {
                      {pt_tpfc_, pr_tpfr_(10, 25, 30), "10/25/30"},
                      {pt_tpfc_, std::bit_cast<float>(230225210), "10/25/30"},
                      {pt_tpfc_, pr_tpfr_(5, M, M), "5/M/M"},
                      {pt_tpfc_, pr_tpfr_(M, -12, 0), "M/-12/0"},
                      {pt_tpfc_, M, "M/M/M"},
                  });
}

TEST(PtVisibility, Fractions) {
  // The limit between 1/16 and 1/8 is their midpoint, 0.09375, which goes to the larger; 0.0937
  // goes to the smaller. Above one, pt_vsbf_ rounds to whole numbers, so 2.5 gives 3, while
  // pt_vsbc_ keeps the fraction.
  check_texts(
      8, {
             {pt_vsbf_, 0, "0"},          {pt_vsbf_, 0.25f, "1/4"},  {pt_vsbf_, 0.09375f, "1/8"},
             {pt_vsbf_, 0.0937f, "1/16"}, {pt_vsbf_, 0.03f, "1/16"}, {pt_vsbf_, 0.02f, ""},
             {pt_vsbf_, 0.8125f, "7/8"},  {pt_vsbf_, 0.875f, "7/8"}, {pt_vsbf_, 0.95f, "1"},
             {pt_vsbf_, 0.99995f, ""},    {pt_vsbf_, 1.4f, "1"},     {pt_vsbf_, 2.5f, "3"},
             {pt_vsbf_, -0.5f, ""},       {pt_vsbf_, M, ""},         {pt_vsbc_, 2.5f, "2-1/2"},
             {pt_vsbc_, 0.5f, "1/2"},     {pt_vsbc_, 1.95f, "2"},    {pt_vsbc_, 0.04f, "0"},
             {pt_vsbc_, 3.97f, "4"},      {pt_vsbc_, 10, "10"},      {pt_vsbc_, 1.75f, "1-3/4"},
             {pt_vsbc_, 0.02f + 1, "1"},  {pt_vsbc_, M, ""},
         });
}

TEST(PtAircraft, TypeCodes) {
  check_texts(2, {{pt_tice_, 1, "R"},
                  {pt_tice_, 5.4f, "CL"},
                  {pt_tice_, 9, "M"},
                  {pt_tice_, 10, ""},
                  {pt_tice_, 0, ""},
                  {pt_tice_, M, ""}});
  check_texts(3,
              {{pt_turb_, 1, "CAT"}, {pt_turb_, 2.5f, "L"}, {pt_turb_, 4, ""}, {pt_turb_, M, ""}});
  check_texts(1, {{pt_fqot_, 1, "O"}, {pt_fqot_, 3, "C"}, {pt_fqot_, 0.4f, ""}, {pt_fqot_, M, ""}});
  // The number is read in base 40, lowest digit first: 14 + 40 * 15 = 614 has the digits 14 and
  // 15, A and B. A zero digit writes no character, so 40, with digits 0 and 1, puts its - at the
  // start of the field.
  check_texts(8, {
                     {pt_actp_, 14 + 40 * 15, "AB"},
                     {pt_actp_, 1 + 40 * 4 + 1600 * 5 + 64000 * 39, "-01Z"},
                     {pt_actp_, 40, "-"},
                     {pt_actp_, 0, ""},
                     {pt_actp_, M, ""},
                 });
}

TEST(PtDispatch, ByNameIntoTheCallersField) {
  struct {
    const char* name;
    float value;
    std::size_t len;
    const char* want;
  } cases[] = {
      {"PT_CLDN ", 3, 8, "BKN"},
      {"PT_DPDX", 5, 8, " 5"},  // the routine's three characters, then blanks
      {"PT_TPFC ", std::bit_cast<float>(230225210), 4, "10/2"},
      {"PT_WCOD ", 1045, 8, "TR-"},
      {"PT_FQOT ", 2, 3, "I"},
      {"PT_VSBC    ", 2.5f, 8, "2-1/2"},
  };
  for (const auto& c : cases) {
    std::string out(c.len, '?');
    int iret = 9;
    pt_func_(c.value, c.name, out, iret);
    EXPECT_EQ(out, field(c.want, c.len)) << c.name;
    EXPECT_EQ(iret, 0) << c.name;
  }
  // A name must match in full and in upper case, with blanks only after it. An unknown one still
  // returns 0, so only the untouched field tells the caller.
  for (const char* unknown : {"PT_XXXX ", "PT_CLDNX", "pt_cldn ", " PT_CLDN", ""}) {
    std::string out = "keep me ";
    int iret = 9;
    pt_func_(3, unknown, out, iret);
    EXPECT_EQ(out, "keep me ") << unknown;
    EXPECT_EQ(iret, 0);
  }
}

TEST(PtDispatch, ConvertsComputableCharacterParameters) {
  const std::vector<float> outdat = {3, 253, 15, 7, 992};
  const bool cmpflg[] = {true, true, false, true, true};
  const bool chrflg[] = {true, true, true, false, true};
  const std::vector<std::string> chrfnc = {"PT_CLDN ", "PT_CMCL ", "PT_DPDX ", "        ",
                                           "PT_NONE "};
  std::vector<std::string> chrdat = {"old     ", "old     ", "old     ", "old     ", "old     "};
  int iret = 9;
  // Conversion needs both flags of an entry to be true. The last entry has both but a name that
  // matches no routine, so it shows the blanking that comes before the call.
  pt_cnvr_(outdat, 5, cmpflg, chrflg, chrfnc, chrdat, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(chrdat[0], "BKN     ");
  EXPECT_EQ(chrdat[1], "25B     ");
  EXPECT_EQ(chrdat[2], "old     ");  // not computable: left alone
  EXPECT_EQ(chrdat[3], "        ");  // numeric: blanked
  EXPECT_EQ(chrdat[4], "        ");  // unknown routine: blanked, nothing written
  // A count beyond the arrays stops at their end.
  chrdat.assign(5, "old     ");
  pt_cnvr_(outdat, 44, cmpflg, chrflg, chrfnc, chrdat, iret);
  EXPECT_EQ(chrdat[1], "25B     ");
  std::vector<std::string> two = {"old     ", "old     "};
  pt_cnvr_(outdat, 5, cmpflg, chrflg, chrfnc, two, iret);
  EXPECT_EQ(two[1], "25B     ");
}

TEST(PtDispatch, OddValuesGiveATextOfTheFieldsLength) {
  const float inf = std::numeric_limits<float>::infinity();
  // Several of these lie at or beyond the ends of int: 2147483520 is the largest float below 2^31.
  // Converting a float outside that range to int is undefined, so a routine has to test the range
  // first.
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                       inf,
                       -inf,
                       3e38f,
                       -3e38f,
                       2147483520.0f,
                       -2147483648.0f,
                       1e-40f,
                       -0.0f,
                       99999.5f,
                       10000.5f};
  for (const char* name : {"PT_WCOD", "PT_WTMO", "PT_PWTH", "PT_CLDS", "PT_CLDN", "PT_CMCL",
                           "PT_SALT", "PT_SWEL", "PT_DPRC", "PT_DPDX", "PT_TPFC", "PT_VSBF",
                           "PT_VSBC", "PT_TURB", "PT_FQOT", "PT_TICE", "PT_ACTP", "PT_DIGR"})
    for (float v : odd) {
      std::string out(12, '?');
      int iret = 9;
      pt_func_(v, name, out, iret);
      // No particular text is asked for, only that all twelve positions were written; a name the
      // dispatcher did not know would fail here too.
      EXPECT_EQ(out.find('?'), std::string::npos) << name << " " << v;
    }
}

}  // namespace
}  // namespace broma
