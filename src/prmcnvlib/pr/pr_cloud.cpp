// Cloud coverage codes, amounts, fractions, layer values and type symbols.
// Coverage codes: 0 blank, 1 CLR, 2 SCT, 3 BKN, 4 OVC, 5 X, 6 -SCT,
// 7 -BKN, 8 -OVC, 9 -X. A combined layer value is height (100 ft) * 10 +
// code; the first layer may carry a partly-obscured flag of 10000.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/missing.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"

namespace broma {

using namespace pr_detail;

namespace {

// Converts between cloud coverage codes, eighths, fractions and combined layer values, and picks
// the layer or symbol that stands for several. The simple conversions are lookups in the constant
// tables below, with the input checked or defaulted before it becomes an index. Total coverage
// compares codes by rank, because their numeric order is not their order of cover. The low, middle
// and high selections share dominant, and their results can be passed to pr_comt_ for the layer of
// greatest coverage. Nothing is kept between calls.
constexpr std::array<float, 10> kOktasToCode = {1, 6, 6, 2, 2, 7, 3, 8, 4, 5};
constexpr std::array<float, 10> kCodeToOktas = {0, 0, 3, 6, 8, 9, 2, 5, 7, 0};  // [0] unused
constexpr std::array<float, 10> kCodeToFraction = {0.0f, 0.0f,  0.4f, 0.75f, 1.0f,
                                                   1.0f, 0.25f, 0.6f, 0.9f,  0.0f};
constexpr std::array<float, 10> kOktasToFraction = {0.0f, 0.1f, 0.2f, 0.4f, 0.5f,
                                                    0.6f, 0.7f, 0.9f, 1.0f, 1.0f};

// Order of coverage used to find the greater one, and its inverse.
constexpr std::array<int, 10> kRank = {1, 2, 4, 6, 8, 10, 3, 5, 7, 9};
// Must stay the exact inverse of kRank: code 3 has rank 6, and entry 6 here is 3 again.
constexpr std::array<int, 11> kRankCode = {-1, 0, 1, 6, 2, 7, 3, 8, 4, 9, 5};  // [0] unused

enum class Height { low, middle, high };

// Heights are in hundreds of feet and arrive as whole numbers, so there is no gap between 63 and
// 64.
bool in_class(double h10, Height cls) {
  switch (cls) {
    case Height::low:
      return h10 <= 63.0;
    case Height::middle:
      return h10 >= 64.0 && h10 <= 178.0;
    case Height::high:
      return h10 > 178.0;
  }
  return false;
}

// Rank of a coverage code; an unknown code (missing too) counts as blank.
int rank_of(double code) {
  const int c = index_of(code, 9);
  return c < 0 ? 1 : kRank[static_cast<std::size_t>(c)];
}

float total_coverage(double l, double m, double h) {
  const int rl = rank_of(l), rm = rank_of(m), rh = rank_of(h);
  int best = std::max({rl, rm, rh});
  if (best == 9) {
    // Partly obscured gives way to a real layer above.
    const int above = std::max(rm, rh);
    // Ranks 1 and 2 are blank and clear, so only real cover replaces the partly obscured code.
    // With codes 9, 2 and 0 the ranks are 9, 4 and 1, and the result is code 2.
    if (above > 2) best = above;
  }
  return static_cast<float>(kRankCode[static_cast<std::size_t>(best)]);
}

// Okta amount of a layer's code, truncated; -9999 when the code has none.
double amount_of(float code) { return itrunc(pr_ctcf_(code)); }

// Dominant layer of a height class.
float dominant(float chc1, float chc2, float chc3, Height cls) {
  float result = RMISSD;
  double best = -1.0;
  if (ermiss(chc1)) return RMISSD;
  if (cls == Height::low) {
    // The bare flag means partly obscured with no layer of its own, and is reported as code 9
    // without looking at the later layers.
    if (chc1 == 10000.0f) return 9.0f;
    double h = itrunc(chc1);
    if (chc1 > 10000.0f) h -= 10000.0;
    if (idiv(h, 10.0) <= 63.0) {
      // The flag stays in a low result but not in the comparison: 10253 is classed by height 25
      // and code 3, and is returned as 10253. The middle and high classes strip it from the
      // result.
      result = chc1;
      best = amount_of(static_cast<float>(imod(h, 10.0)));
    } else if (chc1 > 10000.0f) {
      result = 9.0f;
    }
  } else {
    double h = itrunc(chc1);
    if (chc1 >= 10000.0f) h -= 10000.0;
    if (in_class(idiv(h, 10.0), cls)) {
      result = ffmod(chc1, 10000.0f);
      best = amount_of(static_cast<float>(imod(h, 10.0)));
    }
  }
  const float later[2] = {chc2, chc3};
  for (int i = 0; i < 2; ++i) {
    const float v = later[i];
    if (ermiss(v)) continue;
    const double h10 = idiv(itrunc(v), 10.0);
    const double amount = amount_of(v - static_cast<float>(10.0 * h10));
    // The comparison is strict, so of two layers with equal amounts the earlier one stays.
    if (in_class(h10, cls) && best < amount) {
      result = v;
      if (i == 0) best = amount;
    }
  }
  return fin(result);
}

}  // namespace

float pr_cfct_(float cfrt) {
  if (ermiss(cfrt) || !(cfrt >= 0.0f && cfrt <= 9.0f)) return RMISSD;
  return kOktasToCode[static_cast<std::size_t>(rnd(cfrt))];
}

float pr_ctcf_(float clct) {
  if (ermiss(clct) || !(clct > 0.0f && clct <= 9.0f)) return RMISSD;
  const float c = rnd(clct);
  // A small positive input such as 0.3 passes the range test but rounds to 0, the blank code,
  // which has no amount.
  if (c == 0.0f) return RMISSD;
  return kCodeToOktas[static_cast<std::size_t>(c)];
}

float pr_cloa_(float clcx) {
  const int c = index_of(itrunc(clcx), 9);
  // An unknown code counts as blank and gives 0, not a missing value.
  return kCodeToFraction[static_cast<std::size_t>(c < 0 ? 0 : c)];
}

float pr_wccv_(float wmoccv) {
  if (ermiss(wmoccv) || !(wmoccv >= 0.0f && wmoccv <= 9.0f)) return RMISSD;
  return kOktasToFraction[static_cast<std::size_t>(rnd(wmoccv))];
}

float pr_cmbc_(float clcl, float clcm, float clch) {
  // Values outside 0 to 9, missing ones included, become the digit 0. Codes 2, 3 and 4 combine to
  // 234.
  const auto digit = [](float x) { return (x >= 0.0f && x <= 9.0f) ? static_cast<int>(x) : 0; };
  return static_cast<float>(100 * digit(clcl) + 10 * digit(clcm) + digit(clch));
}

float pr_clct_(float clcl, float clcm, float clch) {
  return total_coverage(itrunc(clcl), itrunc(clcm), itrunc(clch));
}

float pr_ctcc_(float chc1, float chc2, float chc3) {
  const auto code = [](float x) { return imod(rnd(x), 10.0); };
  return total_coverage(code(chc1), code(chc2), code(chc3));
}

float pr_clcx_(float comx) {
  if (ermiss(comx)) return RMISSD;
  return fin(static_cast<float>(imod(itrunc(comx), 10.0)));
}

float pr_clhx_(float comx) {
  // Below 10 there is just a code and no height. For 10253 the flag is removed first, leaving 253
  // and so height 25.
  if (ermiss(comx) || !(comx >= 10.0f)) return RMISSD;
  double h = itrunc(comx);
  if (comx > 10000.0f) h -= 10000.0;
  return fin(static_cast<float>(idiv(h, 10.0)));
}

float pr_comx_(float clhx, float clcx) {
  // Clear sky is a bare code whatever the height, and the two obscured codes may stand without
  // one. Other codes need a height: 25 with code 3 gives 253.
  if (clcx == 1.0f) return 1.0f;
  if ((clcx == 5.0f || clcx == 9.0f) && ermiss(clhx)) return clcx;
  if (ermiss(clhx) || !(clhx >= 0.0f)) return RMISSD;
  const int c = index_of(itrunc(clcx), 9);
  return fin(static_cast<float>(itrunc(clhx) * 10.0 + (c < 0 ? 0 : c)));
}

float pr_cldb_(float ceil, float chc1, float chc2, float chc3) {
  if (!ermiss(ceil)) {
    // With a ceiling given, the first layer at that height is returned: 253 matches a ceiling of
    // 25. Without one, the lowest combined value is taken, in which height outweighs the code.
    for (float v : {chc1, chc2, chc3})
      if (!ermiss(v) && std::fabs(std::trunc(v / 10.0f) - ceil) < 0.1f) return v;
    return RMISSD;
  }
  if (ermiss(chc1)) return RMISSD;
  float low = chc1;
  if (!ermiss(chc2) && chc2 < low) low = chc2;
  if (!ermiss(chc3) && chc3 < low) low = chc3;
  return fin(low);
}

float pr_coml_(float chc1, float chc2, float chc3) {
  return dominant(chc1, chc2, chc3, Height::low);
}
float pr_comm_(float chc1, float chc2, float chc3) {
  return dominant(chc1, chc2, chc3, Height::middle);
}
float pr_comh_(float chc1, float chc2, float chc3) {
  return dominant(chc1, chc2, chc3, Height::high);
}

float pr_comt_(float coml, float comm, float comh) {
  const float l = static_cast<float>(imod(itrunc(coml), 10.0));
  const float m = static_cast<float>(imod(itrunc(comm), 10.0));
  const float h = static_cast<float>(imod(itrunc(comh), 10.0));
  const float t = pr_clct_(l, m, h);
  // Returns the whole layer value whose code equals the total, trying low, then middle. For 253
  // and 1204 the total is code 4, so 1204 is returned.
  if (t == l) return fin(coml);
  if (t == m) return fin(comm);
  return fin(comh);
}

float pr_cmsl_(float ceil, float selv) {
  if (ermiss(ceil) || ermiss(selv)) return RMISSD;
  // The elevation is converted to whole feet and then to hundreds, the ceiling's unit: 1000 ft
  // raises a ceiling of 25 to 35.
  return fin(ceil + pr_hgmf_(selv) / 100.0f);
}

float pr_mobs_(float cmsl, float otval) {
  if (ermiss(cmsl) || ermiss(otval)) return RMISSD;
  return cmsl < otval ? 1.0f : 0.0f;
}

namespace {
bool cloud_type(float c) { return c >= 1.0f && c <= 9.0f; }
}  // namespace

float pr_csyl_(float ctyl) { return cloud_type(ctyl) ? ctyl : 0.0f; }
// The offsets keep the classes apart: low types use 1 to 9, middle 11 to 19, high 21 to 29, and 0
// means no symbol.
float pr_csym_(float ctym) { return cloud_type(ctym) ? ctym + 10.0f : 0.0f; }
float pr_csyh_(float ctyh) { return cloud_type(ctyh) ? ctyh + 20.0f : 0.0f; }

float pr_csyt_(float ctyl, float ctym, float ctyh) {
  if (cloud_type(ctyl)) return ctyl;
  if (cloud_type(ctym)) return ctym + 10.0f;
  if (cloud_type(ctyh)) return ctyh + 20.0f;
  return 0.0f;
}

}  // namespace broma
