// Weather texts from numeric weather codes and synoptic figures, and the
// symbol number of a weather text.
#include <array>
#include <string>
#include <string_view>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pr/pr_detail.h"
#include "prmcnvlib/pt/pt.h"
#include "zavlib/st/st.h"

namespace broma {

using namespace pr_detail;

namespace {

// Parts of a numeric weather code, index 1..79 (0 unused).
// clang-format off
constexpr std::array<std::string_view, 80> kParts = {
    "",    "R",   "L",   "S",   "A",    "T",    "H",    "K",    "D",   "F",    // 0-9
    "Q",   "V",   "",    "R-",  "R+",   "ZR",   "RW",   "L-",   "L+",  "ZL",   // 10-19
    "S-",  "S+",  "SW",  "IP",  "SG",   "SP",   "A-",   "A+",   "T-",  "T+",   // 20-29
    "IF",  "GF",  "BS",  "BD",  "BY",   "BN",   "IC",   "IN",   "AP",  "KH",   // 30-39
    "PO",  "UP",  "",    "",    "",     "",     "",     "",     "",    "ZR-",  // 40-49
    "ZR+", "RW-", "RW+", "ZL-", "ZL+",  "SW-",  "SW+",  "IP-",  "IP+", "SG-",  // 50-59
    "SG+", "SP-", "SP+", "IPW", "IC-",  "IC+",  "TRW",  "SPW",  "BD+", "BN+",  // 60-69
    "BS+", "",    "",    "",    "",     "IPW-", "IPW+", "TRW-", "TRW+", "",    // 70-79
};
// clang-format on

// Present-weather texts of the synoptic code figures 0..99.
// clang-format off
constexpr std::array<std::string_view, 100> kPresent = {
    "",    "",     "",   "",      "K",    "H",   "D",    "BD",    "PO",   "",       // 0-9
    "F",   "GF",   "GF", "",      "",     "",    "",     "T",     "Q",    "FUNNE",  // 10-19
    "",    "",     "",   "",      "",     "",    "",     "",      "",     "",       // 20-29
    "BD",  "BD",   "BD", "BD+",   "BD+",  "BD+", "BS",   "BS+",   "BS",   "BS+",    // 30-39
    "",    "F",    "F",  "F",     "F",    "F",   "F",    "F",     "IF",   "IF",     // 40-49
    "L-",  "L-",   "L",  "L",     "L+",   "L+",  "ZL-",  "ZL",    "R-L-", "RL",     // 50-59
    "R-",  "R-",   "R",  "R",     "R+",   "R+",  "ZR-",  "ZR",    "R-S-", "RS",     // 60-69
    "S-",  "S-",   "S",  "S",     "S+",   "S+",  "IN",   "SG",    "IC",   "IP",     // 70-79
    "RW-", "RW",   "RW+", "RW-SW-", "RWSW", "SW-", "SW", "IPW-", "IPW", "A-",      // 80-89
    "A",   "R-",   "R",  "RS",    "R+S+", "TRW-", "TRW-A", "TRW+", "TD", "TRW+A",  // 90-99
};
// clang-format on

struct Extra {
  int code;
  std::string_view text;
};
// Consulted only when the number lies outside 0 to 99, so a row with a code in that range would
// never be reached. The codes agree with kSymbols, where "TSW-" is also 105 and "UP" 203, so the
// numbers above 99 that pt_wsym_ returns read back through pt_wtmo_.
constexpr std::array<Extra, 5> kPresentExtra = {
    {{105, "TSW-"}, {107, "TSW+"}, {201, "V"}, {202, "BY"}, {203, "UP"}}};

// Indexed by the figure 0 to 9. Figures 0 to 2 have an empty text, so their output looks the same
// as that of a figure out of range.
constexpr std::array<std::string_view, 10> kPast = {"",  "",  "",  "BD", "F",
                                                    "L", "R", "S", "RW", "T"};

// One row of the prefix table of pt_wsym_. The numbers are figures that pt_wtmo_ reads, and
// different texts may share one: "FUNNE", "TORNA" and "WATER" are all 19, which reads back as
// "FUNNE".
struct Symbol {
  std::string_view text;
  float number;
};

// Ordered by text length, so the last matching row is the longest match.
// clang-format off
constexpr std::array<Symbol, 119> kSymbols = {{
    {"A", 90},     {"D", 6},      {"F", 10},     {"H", 5},      {"K", 4},      {"L", 53},
    {"N", 7},      {"Q", 18},     {"R", 63},     {"S", 73},     {"T", 17},     {"V", 201},
    {"A-", 89},    {"A+", 90},    {"AP", 88},    {"BD", 7},     {"BN", 7},     {"BS", 38},
    {"BY", 202},   {"GF", 12},    {"HD", 6},     {"HF", 10},    {"HK", 5},     {"IC", 78},
    {"IF", 48},    {"IN", 76},    {"IP", 79},    {"KD", 6},     {"KF", 10},    {"KH", 5},
    {"L-", 51},    {"L+", 55},    {"LR", 59},    {"LS", 53},    {"PO", 8},     {"R-", 61},
    {"R+", 65},    {"RL", 59},    {"RS", 69},    {"RT", 95},    {"RW", 81},    {"S-", 71},
    {"S+", 75},    {"SG", 77},    {"SP", 88},    {"SW", 86},    {"T+", 17},    {"TA", 96},
    {"TD", 98},    {"TR", 95},    {"TS", 105},   {"UP", 203},   {"ZL", 57},    {"ZR", 67},
    {"AP-", 87},   {"AP+", 88},   {"BD+", 34},   {"BS+", 39},   {"HGF", 12},   {"IPW", 88},
    {"R-S", 68},   {"RS-", 68},   {"RW-", 80},   {"RW+", 81},   {"RWA", 90},   {"SGW", 77},
    {"SP-", 87},   {"SPW", 88},   {"SW-", 85},   {"SW+", 86},   {"T-A", 96},   {"T+A", 99},
    {"T-R", 95},   {"T+R", 97},   {"T-S", 105},  {"T+S", 107},  {"TBD", 98},   {"TBN", 98},
    {"TR+", 97},   {"TRW", 95},   {"TSW", 105},  {"ZL-", 56},   {"ZL+", 57},   {"ZR-", 66},
    {"ZR+", 67},   {"IPW-", 87},  {"IPW+", 88},  {"L-R-", 58},  {"L+R+", 59},  {"L-S-", 68},
    {"L+S+", 69},  {"R-IP", 79},  {"R-L-", 58},  {"R-S+", 69},  {"R+S-", 68},  {"R-S-", 68},
    {"R+S+", 69},  {"RW-A", 89},  {"RW+A", 90},  {"RW-S", 83},  {"RW+S", 84},  {"RWSW", 84},
    {"SGW-", 77},  {"SPW-", 87},  {"T+BD", 98},  {"T+BN", 98},  {"T+RS", 107}, {"TRW-", 95},
    {"TRW+", 97},  {"TRWA", 96},  {"TSW-", 105}, {"TSW+", 107}, {"ZLW-", 56},  {"ZRW-", 66},
    {"FUNNE", 19}, {"TORNA", 19}, {"TRW-A", 96}, {"TRW+A", 99}, {"WATER", 19},
}};
// clang-format on

// A weather part as its four-character field (blank for an absent part).
std::string part(double k) {
  // Part 0 means no part, and index_of answers with a negative number for one above 79; both give
  // four blanks, as do the empty entries of kParts.
  const int i = index_of(k, 79);
  return field(i < 1 ? std::string_view() : kParts[static_cast<std::size_t>(i)], 4);
}

}  // namespace

// Splits the number in base 80, lowest digit first. 733 is 13 + 80 * 9: k1 is 13, "R-"; taking it
// off and dividing by 80 leaves 9, so k2 is "F" and k3 is 0. The three padded fields are joined
// and st_rmbl_ closes the gaps, giving "R-F".
void pt_wcod_(float wnum, std::span<char> text) {
  if (wnum == 0.0f) return fassign(text, "");
  // The negative figures stand for whole names, not for sums of parts, so they have to be taken
  // before the split. Each name is cut to five letters, just as kSymbols spells it, which lets
  // pt_wsym_ find it.
  if (wnum == -1.0f) return fassign(text, "TORNA");
  if (wnum == -2.0f) return fassign(text, "FUNNE");
  if (wnum == -3.0f) return fassign(text, "WATER");
  double n = itrunc(wnum);
  const double k1 = imod(n, 80.0);
  n = (n - k1) / 80.0;
  const double k2 = imod(n, 80.0);
  // The rest is not reduced to 0 to 79 again: for an oversized number it exceeds 79, and part then
  // gives blanks.
  const double k3 = (n - k2) / 80.0;
  const std::string joined = part(k1) + part(k2) + part(k3);
  int length = 0, iret = 0;
  st_rmbl_(joined, text, length, iret);
}

void pt_wtmo_(float wwmo, std::span<char> text) {
  const double n = itrunc(wwmo);
  const int i = index_of(n, 99);
  // A figure in range ends here even when its text is empty, so blanks can mean either a figure
  // without a text or an unknown number.
  if (i >= 0) return fassign(text, kPresent[static_cast<std::size_t>(i)]);
  for (const Extra& e : kPresentExtra)
    if (n == e.code) return fassign(text, e.text);
  fassign(text, "");
}

void pt_pwth_(float pwwm, std::span<char> text) {
  const int i = index_of(itrunc(pwwm), 9);
  fassign(text, i < 0 ? std::string_view() : kPast[static_cast<std::size_t>(i)]);
}

float pt_wsym_(std::string_view wthr) {
  std::string f(12, ' ');
  int ncout = 0, iret = 0;
  // Leading blanks have to go first, because the rows are compared from the first character on.
  st_ldsp_(wthr, f, ncout, iret);
  if (fsig(f).empty()) return RMISSD;
  float result = RMISSD;
  // Every row is tried and a later, longer match replaces an earlier one. For "TRW+" the result
  // goes from 17 ("T") to 95 ("TR", then "TRW") and ends at 97 ("TRW+"); stopping at the first
  // match would return 17. Whatever follows the longest known prefix is ignored, so "TRWF" gives
  // 95.
  for (const Symbol& s : kSymbols)
    if (std::string_view(f).substr(0, s.text.size()) == s.text) result = s.number;
  return result;
}

}  // namespace broma
