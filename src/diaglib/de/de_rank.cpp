// Statistics of the members' sorted values at a point: the weighted
// percentile and the most likely value. Both keep every member's grid
// until the last member is read.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "common/missing.h"
#include "diaglib/de/de.h"
#include "diaglib/de/de_detail.h"
#include "diaglib/dg/dg.h"
#include "zavlib/er/er.h"

namespace broma {

namespace de_detail {

// Collects one point's member values in ascending order, each paired with its weight as a
// fraction. With a weight expression, slot 1 must already hold the sum over all members; without
// one the fixed weights in _ensdiag are used as they stand. False means the point has no result,
// and out may then be partly filled.
bool ranked_members(const DeKept& kept, std::size_t e, Ranked& out) {
  const auto n = static_cast<int>(kept.values.size());
  out.n = n;
  float wsum = 1.0f;
  if (!kept.weights.empty()) {
    wsum = kept.slots[1][e];
    if (ermiss(wsum) || wsum == 0.0f) return false;
  }
  for (int m = 0; m < n; ++m) {
    const auto k = static_cast<std::size_t>(m);
    const float v = kept.values[k][e];
    if (ermiss(v)) return false;
    out.value[k] = v;
    out.weight[k] = kept.weights.empty() ? _ensdiag.enswts[k] : kept.weights[k][e] / wsum;
  }
  // Insertion: equal values keep member order, and a value that is not a
  // number cannot upset it.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && out.value[static_cast<std::size_t>(j - 1)] > out.value[static_cast<std::size_t>(j)]; --j) {
      // Value and weight must move together, or a weight would end up with another member's value.
      std::swap(out.value[static_cast<std::size_t>(j - 1)], out.value[static_cast<std::size_t>(j)]);
      std::swap(out.weight[static_cast<std::size_t>(j - 1)], out.weight[static_cast<std::size_t>(j)]);
    }
  return true;
}

}  // namespace de_detail

namespace {

using de_detail::Ranked;
using Slots = std::span<const std::span<float>>;
using Members = std::span<const std::span<float>>;

// Slot 0 starts out missing and the others at 0, so a point that reduce skips comes out missing
// with no further writing.
void preset(Slots slots, int k1, int k2) {
  for (std::size_t s = 0; s < slots.size(); ++s)
    for (int i = k1 - 1; i < k2 && i < static_cast<int>(slots[s].size()); ++i)
      slots[s][static_cast<std::size_t>(i)] = s == 0 ? RMISSD : 0.0f;
}

// The weight sum of a weight expression, missing once a member's is.
void add_weight(int, Members member, Slots slots, int k1, int k2) {
  if (member.size() < 2) return;
  for (int i = k1 - 1; i < k2; ++i) {
    const auto e = static_cast<std::size_t>(i);
    float& sum = slots[1][e];
    const float w = member[1][e];
    sum = ermiss(w) || ermiss(sum) ? RMISSD : sum + w;
  }
}

DeStatistic keeping(int weight_arg) {
  DeStatistic st;
  st.keep = true;
  st.weight_arg = weight_arg;
  st.weight_slots = 1;
  st.start = preset;
  st.combine = add_weight;
  return st;
}

// The flag holds the message to one per code for a whole call, however many grid points ask for
// it.
void warn_once(bool& given, int code) {
  if (given) return;
  given = true;
  int ier = 0;
  er_wmsg_("DE", code, " ", ier);
}

inline constexpr int DE_PERCENT_ABOVE = 1;  // a percentile above 100: the largest member
inline constexpr int DE_PERCENT_BELOW = 3;  // a percentile below 0: the smallest member

struct Warnings {
  bool above = false, below = false;
};

// Interpolates linearly between the sorted values and needs at least one member. Four members 10,
// 20, 30, 40 of weight 0.25 at 50 percent give t = 0.375; the loop stops at j = 2 with c = 0.5,
// and the result is 20 + 10 * 0.125 / 0.25 = 25.
float percentile(const Ranked& r, float pct, Warnings& warned) {
  const float p = pct / 100.0f;
  const int n = r.n;
  if (p >= 1.0f) {
    if (p > 1.0f) warn_once(warned.above, DE_PERCENT_ABOVE);
    return r.value[static_cast<std::size_t>(n - 1)];
  }
  if (p <= 0.0f) {
    if (p < 0.0f) warn_once(warned.below, DE_PERCENT_BELOW);
    return r.value[0];
  }
  // With weights adding to 1, the factor is the weight of all members but the lowest, which places
  // the lowest value at 0 percent and the highest at 100.
  const float t = p * (1.0f - r.weight[0]);
  int j = 0;
  float c = 0.0f;
  while (j < n - 1 && c < t) c += r.weight[static_cast<std::size_t>(++j)];
  const auto at = static_cast<std::size_t>(j);
  // An exact hit needs no interpolation. This also settles a single member of weight 1, where t
  // and c are both 0.
  if (std::fabs(c - t) < 1.0e-6f) return r.value[at];
  // A lowest weight above 1 leaves no lower neighbour to interpolate from.
  if (j == 0 || std::fabs(r.weight[at]) < 1.0e-6f) return RMISSD;
  return r.value[at - 1] + (r.value[at] - r.value[at - 1]) * (t - (c - r.weight[at])) / r.weight[at];
}

bool same(float a, float b) { return std::fabs(a - b) < 1.0e-6f; }

// The thirds a pass may narrow to, by the ties among their weights.
int chosen_third(const std::array<float, 3>& w, const std::array<float, 3>& d) {
  // Thirds that tie for the heaviest are all candidates, and the one whose centre lies closest to
  // the members' mean wins, the lower one if that ties too. Weights 0.4, 0.2, 0.4 with distances
  // 3, 1, 2 give third 2.
  const float wmax = std::max({w[0], w[1], w[2]});
  std::array<int, 3> cand{};
  int nc = 0;
  auto take = [&](std::initializer_list<int> ks) {
    for (const int k : ks) cand[static_cast<std::size_t>(nc++)] = k;
  };
  if (same(w[0], w[1]) && same(w[1], w[2]))
    take({0, 1, 2});
  else if (same(w[0], wmax) && same(w[1], wmax))
    take({0, 1});
  else if (same(w[0], wmax) && same(w[2], wmax))
    take({0, 2});
  else if (same(w[1], wmax) && same(w[2], wmax))
    take({1, 2});
  else
    for (int k = 0; k < 3 && nc == 0; ++k)
      if (same(w[static_cast<std::size_t>(k)], wmax)) take({k});
  if (nc == 0) return -1;
  float best = d[static_cast<std::size_t>(cand[0])];
  for (int k = 1; k < nc; ++k) best = std::min(best, d[static_cast<std::size_t>(cand[static_cast<std::size_t>(k)])]);
  for (int k = 0; k < nc; ++k)
    if (d[static_cast<std::size_t>(cand[static_cast<std::size_t>(k)])] - best < 1.0e-6f)
      return cand[static_cast<std::size_t>(k)];
  return -1;
}

// Narrowing thirds around the heaviest one until all the weight lies in
// the middle third, at most 3n passes.
float mode(const Ranked& r) {
  const int n = r.n;
  float avg = 0.0f;
  for (int k = 0; k < n; ++k) avg += r.value[static_cast<std::size_t>(k)];
  avg /= static_cast<float>(n);
  // The margin of 1 percent puts the lowest and highest values strictly inside the open outer
  // bounds. When all values are equal the window has no width, and the closed middle third takes
  // them all on the first pass.
  const float lo = r.value[0], hi = r.value[static_cast<std::size_t>(n - 1)];
  float range = hi - lo, x1 = lo - 0.01f * range, x2 = hi + 0.01f * range;
  for (int pass = 1; pass <= 3 * n; ++pass) {
    const float third = range / 3.0f, b1 = x1 + third, b2 = x2 - third;
    std::array<float, 3> w{};
    float s2 = 0.0f;
    for (int k = 0; k < n; ++k) {
      const float x = r.value[static_cast<std::size_t>(k)], wk = r.weight[static_cast<std::size_t>(k)];
      if (x1 < x && x < b1) {
        w[0] += wk;
      } else if (b1 <= x && x <= b2) {
        w[1] += wk;
        s2 += wk * x;
      } else if (b2 < x && x < x2) {
        w[2] += wk;
      }
    }
    // The result is the weighted mean of the values in the middle third; members that earlier
    // passes left outside the window no longer count.
    if (std::fabs(w[0]) < 1.0e-6f && std::fabs(w[1]) >= 1.0e-6f && std::fabs(w[2]) < 1.0e-6f) return s2 / w[1];
    const std::array<float, 3> d = {std::fabs((x1 + b1) / 2.0f - avg), std::fabs((b1 + b2) / 2.0f - avg),
                                    std::fabs((b2 + x2) / 2.0f - avg)};
    const int k = chosen_third(w, d);
    if (k < 0) return RMISSD;
    const float left = k == 0 ? x1 : k == 1 ? b1 : b2;
    const float right = k == 0 ? b1 : k == 1 ? b2 : x2;
    // A sixth of the range is added on both sides, so values cut apart by a bound can meet again.
    // From a window 6 wide, a third of 2 grows to a next window of 4.
    x1 = left - range / 6.0f;
    x2 = right + range / 6.0f;
    range = x2 - x1;
  }
  return RMISSD;
}

}  // namespace

void de_prcntl(std::string_view uarg, std::string& stprm, int& iret) {
  DeStatistic st = keeping(2);
  st.maxargs = 3;
  st.minargs = 2;
  st.partchars = 99;
  st.once = {1};
  // The flags sit behind a shared pointer so that the const lambda can set them and copies of it
  // share them.
  st.reduce = [warned = std::make_shared<Warnings>()](const DeKept& kept) {
    Ranked r;
    for (int i = kept.ksub1 - 1; i < kept.ksub2; ++i) {
      const auto e = static_cast<std::size_t>(i);
      const float pct = kept.once[0][e];
      if (ermiss(pct) || !de_detail::ranked_members(kept, e, r)) continue;
      kept.slots[0][e] = percentile(r, pct, *warned);
    }
  };
  de_loop(st, uarg, stprm, iret);
}

void de_mode(std::string_view uarg, std::string& stprm, int& iret) {
  DeStatistic st = keeping(1);
  st.maxargs = 2;
  // An empty weight argument is read as the missing value, which makes the weight sum, and so the
  // result, missing.
  st.empty_part = "-9999.0";
  st.reduce = [](const DeKept& kept) {
    Ranked r;
    for (int i = kept.ksub1 - 1; i < kept.ksub2; ++i) {
      const auto e = static_cast<std::size_t>(i);
      if (de_detail::ranked_members(kept, e, r)) kept.slots[0][e] = mode(r);
    }
  };
  de_loop(st, uarg, stprm, iret);
}

}  // namespace broma
