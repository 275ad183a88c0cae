// Texts of cloud codes, coded figures, amounts, packed extremes,
// visibilities and aircraft-report codes, and the code-to-text dispatch.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pr/pr_detail.h"
#include "prmcnvlib/pt/pt.h"
#include "zavlib/st/st.h"

namespace broma {

using namespace pr_detail;

namespace {

// Indexed by the cover digit 0 to 9 in the same order as kCoverLetter, so the two tables have to
// change together. Digit 0 is blank here but an underscore there.
constexpr std::array<std::string_view, 10> kCoverText = {"",  "CLR",  "SCT",  "BKN",  "OVC",
                                                         "X", "-SCT", "-BKN", "-OVC", "-X"};
constexpr std::array<std::string_view, 10> kCoverLetter = {"_", "C",  "S",  "B",  "O",
                                                           "X", "-S", "-B", "-O", "-X"};

// Integer text, left-justified, and its length (0 when it cannot be made).
std::string int_text(int n) {
  std::string f(12, ' ');
  int lens = 0, iret = 0;
  st_inln_(n, f, lens, iret);
  if (iret != 0) return {};
  return f.substr(0, static_cast<std::size_t>(lens));
}

// Rounded value as integer text; empty when missing or beyond 32 bits.
std::string rounded_text(float x) {
  int n = 0;
  if (ermiss(x) || !to_int(rnd(x), n)) return {};
  return int_text(n);
}

// Value with the given decimals, a leading "0" dropped (0.25 -> ".25").
std::string decimal_text(float x, int np) {
  std::string f(20, ' ');
  int iret = 0;
  st_rlch_(x, np, f, iret);
  std::string t(fsig(f));
  // Only the first character is looked at, so "10.25" keeps its zero; both callers have already
  // turned negative values away.
  if (!t.empty() && t[0] == '0') t.erase(0, 1);
  return t;
}

// The text of a code 1..n from a list; blank otherwise.
template <std::size_t N>
void listed(float x, const std::array<std::string_view, N>& texts, std::span<char> text) {
  int n = 0;
  if (ermiss(x) || !to_int(rnd(x), n) || n < 1 || n > static_cast<int>(N)) return fassign(text, "");
  fassign(text, texts[static_cast<std::size_t>(n - 1)]);
}

}  // namespace

void pt_cldn_(float clcx, std::span<char> text) {
  const int c = index_of(itrunc(clcx), 9);
  fassign(text, c < 0 ? std::string_view() : kCoverText[static_cast<std::size_t>(c)]);
}

void pt_clds_(float cmbc, std::span<char> text) {
  // Negating the whole condition makes NaN fail along with negative and too large values. The
  // upper bound keeps n / 100 a single digit, which the letter table needs.
  if (!(cmbc >= 0.0f && cmbc < 1000.0f)) return fassign(text, "");
  const int n = static_cast<int>(cmbc);
  std::string t;
  // Hundreds, tens and units are taken in that order, leading zeros included: 230 gives "SB_" and
  // 5 gives "__X".
  for (int digit : {n / 100, (n % 100) / 10, n % 10})
    t += kCoverLetter[static_cast<std::size_t>(digit)];
  fassign(text, t);
}

// The units digit picks the cover letter, the digits before it go in front as a number, and 10000
// added to the code puts "-X" before the whole. For 10253, taking off 10000 leaves 253, h is 25
// and c is 3, so "25B" becomes "-X25B".
void pt_cmcl_(float comx, std::span<char> text) {
  if (ermiss(comx) || !(comx >= 0.0f)) return fassign(text, "");
  // Without this case 1 would split into h 0 and c 1 and come out as "0C".
  if (comx == 1.0f) return fassign(text, "C");
  const bool partly = comx >= 10000.0f;
  int n = 0;
  if (!to_int(itrunc(partly ? comx - 10000.0f : comx), n)) return fassign(text, "");
  const int h = n / 10, c = n % 10;
  std::string t;
  if (h == 0 && (c == 5 || c == 9))
    t = c == 5 ? "X" : "-X";
  else
    t = int_text(h) + std::string(kCoverLetter[static_cast<std::size_t>(c)]);
  if (partly) t = "-X" + t;
  fassign(text, t);
}

void pt_salt_(float rval, std::span<char> text) {
  const std::string t = rounded_text(rval);
  static constexpr std::array<std::string_view, 3> kPad = {"00", "0", ""};
  if (t.empty() || t.size() > 3) return fassign(text, "");
  fassign(text, std::string(kPad[t.size() - 1]) + t);
}

void pt_swel_(float rval, std::span<char> text) {
  const std::string t = rounded_text(rval);
  // This has to come before the subtraction below: sizes are unsigned, so a text longer than six
  // would wrap to a huge count of zeros.
  if (t.empty() || t.size() > 6) return fassign(text, "");
  fassign(text, std::string(6 - t.size(), '0') + t);
}

void pt_dpdx_(float dpdc, std::span<char> text) {
  const std::string t = rounded_text(dpdc);
  // The choice is made on the rounded value: 29.6 is already "30" and shows " X ". A single digit
  // is centred, 5 giving " 5 ", and 100 has three digits and gives blanks.
  if (t.size() == 2) return fassign(text, rnd(dpdc) >= 30.0f ? " X " : " " + t);
  if (t.size() == 1) return fassign(text, " " + t + " ");
  fassign(text, "");
}

void pt_dprc_(float p24i, std::span<char> text) {
  if (ermiss(p24i) || !(p24i >= 0.0f)) return fassign(text, "");
  if (p24i == 0.0f) return fassign(text, "T");
  fassign(text, decimal_text(p24i, 2));
}

void pt_digr_(float accret, std::span<char> text) {
  if (ermiss(accret) || !(accret >= 0.1f)) return fassign(text, "");
  fassign(text, decimal_text(accret, 1));
}

void pt_tpfc_(float tpfr, std::span<char> text) {
  if (ermiss(tpfr)) return fassign(text, "M/M/M");
  // The float is only a carrier: its bits are an integer made of three groups of three decimal
  // digits, lowest group first, each the value plus 200, or 0 for a missing one. 230225210 gives
  // 210, 225 and 230, hence "10/25/30"; the offset lets -5 be held as 195. Converting by value
  // instead of by bits would give a different number.
  const int v = std::bit_cast<int>(tpfr);
  const auto piece = [](int k) { return k == 0 ? std::string("M") : int_text(k - 200); };
  const std::vector<std::string> parts = {piece(v % 1000), piece((v / 1000) % 1000),
                                          piece(v / 1000000)};
  int iret = 0;
  st_lstc_(parts, 3, "/", text, iret);
}

void pt_vsbf_(float vsbf, std::span<char> text) {
  if (ermiss(vsbf)) return fassign(text, "");
  if (vsbf == 0.0f || vsbf >= 1.0f) return fassign(text, rounded_text(vsbf));
  if (!(vsbf > 0.0f) || vsbf > 0.9999f) return fassign(text, "");
  if (vsbf > 0.875f) return fassign(text, "1");
  // Each fraction from the midpoint with the next smaller one (included).
  struct Fraction {
    float from;
    std::string_view text;
  };
  // The rows must stay in descending order, since the loop takes the first one the value reaches.
  // 0.3 falls short of 0.34375 for 3/8 but reaches 0.28125, giving "5/16". A value under 0.03
  // reaches none and ends up blank.
  static constexpr std::array<Fraction, 10> kFractions = {{{0.8125f, "7/8"},
                                                           {0.6875f, "3/4"},
                                                           {0.5625f, "5/8"},
                                                           {0.4375f, "1/2"},
                                                           {0.34375f, "3/8"},
                                                           {0.28125f, "5/16"},
                                                           {0.21875f, "1/4"},
                                                           {0.15625f, "3/16"},
                                                           {0.09375f, "1/8"},
                                                           {0.03f, "1/16"}}};
  for (const Fraction& f : kFractions)
    if (vsbf >= f.from) return fassign(text, f.text);
  fassign(text, "");
}

void pt_vsbc_(float vsby, std::span<char> text) {
  if (ermiss(vsby)) return fassign(text, "");
  int w = 0;
  if (!to_int(itrunc(vsby), w)) return fassign(text, "");
  // The whole part is worded here and the remainder by pt_vsbf_: 2.5 gives "2" and "1/2", joined
  // as "2-1/2". A remainder under 0.06 is dropped, so 2.05 reads "2".
  const std::string t = int_text(w);
  const float f = vsby - static_cast<float>(w);
  if (f == 0.0f || f < 0.06f) return fassign(text, t);
  std::string r(12, ' ');
  pt_vsbf_(f, r);
  const std::string_view rs = fsig(r);
  if (w <= 0) return fassign(text, rs);
  if (rs.empty()) return fassign(text, t);
  // pt_vsbf_ turns a remainder above 7/8 into "1", which has to carry into the whole part: 2.9
  // reads "3", not "2-1".
  if (rs == "1") return fassign(text, int_text(w + 1));
  fassign(text, t + "-" + std::string(rs));
}

void pt_tice_(float tpoi, std::span<char> text) {
  static constexpr std::array<std::string_view, 9> kIcing = {"R", "CL", "M",  "R", "CL",
                                                             "M", "R",  "CL", "M"};
  listed(tpoi, kIcing, text);
}

void pt_turb_(float tpot, std::span<char> text) {
  static constexpr std::array<std::string_view, 3> kTurbulence = {"CAT", "CP", "L"};
  listed(tpot, kTurbulence, text);
}

void pt_fqot_(float fqot, std::span<char> text) {
  static constexpr std::array<std::string_view, 3> kFrequency = {"O", "I", "C"};
  listed(fqot, kFrequency, text);
}

// Unpacks up to four characters from a base-40 number, the first character in the lowest digit.
// Counted from 1 in kChars, 'A' is 14 and '1' is 5, so 14 + 40 * 5 = 214 gives "A1". Digit 0 adds
// nothing. The largest four-digit number, 2559999, is below 2^24, so a float holds every such code
// exactly.
void pt_actp_(float atpn, std::span<char> text) {
  static constexpr std::string_view kChars = "-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  int n = 0;
  if (ermiss(atpn) || !to_int(rnd(atpn), n)) return fassign(text, "");
  std::string t;
  for (int i = 0; i < 4; ++i) {
    // The last round takes all that is left, so a number too large for four digits loses its
    // fourth character instead of showing a wrong one.
    const int k = i < 3 ? n % 40 : n;
    if (k >= 1 && k <= 39) t += kChars[static_cast<std::size_t>(k - 1)];
    n = (n - k) / 40;
  }
  fassign(text, t);
}

void pt_func_(float rdata, std::string_view chfunc, std::span<char> cdata, int& iret) {
  iret = 0;
  struct Routine {
    std::string_view name;
    void (*fn)(float, std::span<char>);
    std::size_t len;
  };
  static constexpr std::array<Routine, 18> kRoutines = {{
      {"PT_WCOD", pt_wcod_, 8},
      {"PT_WTMO", pt_wtmo_, 8},
      {"PT_PWTH", pt_pwth_, 8},
      {"PT_CLDS", pt_clds_, 8},
      {"PT_CLDN", pt_cldn_, 8},
      {"PT_CMCL", pt_cmcl_, 8},
      {"PT_SALT", pt_salt_, 8},
      {"PT_SWEL", pt_swel_, 8},
      {"PT_DPRC", pt_dprc_, 8},
      {"PT_DPDX", pt_dpdx_, 3},
      {"PT_TPFC", pt_tpfc_, 12},
      {"PT_VSBF", pt_vsbf_, 8},
      {"PT_VSBC", pt_vsbc_, 8},
      {"PT_TURB", pt_turb_, 3},
      {"PT_FQOT", pt_fqot_, 1},
      {"PT_TICE", pt_tice_, 2},
      {"PT_ACTP", pt_actp_, 8},
      {"PT_DIGR", pt_digr_, 8},
  }};
  for (const Routine& r : kRoutines) {
    if (!fequal(chfunc, r.name)) continue;
    // The text is made in the routine's own width first, so it is cut at r.len even when cdata is
    // longer; fassign then fits it to cdata.
    std::string result(r.len, ' ');
    r.fn(rdata, result);
    fassign(cdata, result);
    return;
  }
}

void pt_cnvr_(std::span<const float> outdat, int nparm, std::span<const bool> cmpflg,
              std::span<const bool> chrflg, std::span<const std::string> chrfnc,
              std::span<std::string> chrdat, int& iret) {
  iret = 0;
  std::size_t n = nparm > 0 ? static_cast<std::size_t>(nparm) : 0;
  n = std::min({n, outdat.size(), cmpflg.size(), chrflg.size(), chrfnc.size(), chrdat.size()});
  for (std::size_t i = 0; i < n; ++i) {
    if (!cmpflg[i]) continue;
    // Blanking has to come before the dispatch: pt_func_ does not touch the text when it does not
    // know the name, so the text of an earlier call would otherwise remain.
    fassign(chrdat[i], "");
    if (chrflg[i]) {
      int ier = 0;
      pt_func_(outdat[i], chrfnc[i], chrdat[i], ier);
    }
  }
}

}  // namespace broma
