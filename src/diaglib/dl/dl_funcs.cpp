// The layer functions SWTM, MXMN and FVONISFC.
#include <cmath>
#include <span>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dgcmn.h"
#include "diaglib/dl/dl.h"
#include "diaglib/dl/dl_detail.h"

namespace broma {

using namespace dl_detail;

namespace {

// Gives a view of the stored grid, not a copy, so whatever a caller writes through it lands in the
// grid itself. The results below are built that way.
std::span<float> grid_of(int num) {
  std::span<float> g;
  int kxd = 0, kyd = 0, k1 = 0, k2 = 0, ier = 0;
  dg_getg(num, g, kxd, kyd, k1, k2, ier);
  return g;
}

// Runs fn over the subset range alone, turning the 1-based, inclusive ksub1..ksub2 into 0-based
// indices: 1..4 becomes 0..3. Points outside the range keep what they held.
template <typename Fn>
void each_point(Fn fn) {
  for (int k = _dgarea.ksub1 - 1; k < _dgarea.ksub2; ++k) fn(static_cast<std::size_t>(k));
}

// Names the result, closes the level keeping it.
void finish(int num, std::string& stprm, int& iret) {
  // The result is named before its level is closed. The close reports into its own code, which
  // replaces iret only when nonzero, so a clean close cannot hide a naming error.
  dg_udig("LXX_", num, 0, _lyrdiag.lyrnid, stprm, iret);
  int ier = 0;
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

int free_grid(int num) {
  int ier = 0;
  dg_frig(num, ier);
  return ier;
}

}  // namespace

// A thickness-weighted mean: dl_lvls fills the level table, weights are worked out from it, then
// the expression is evaluated level by level and added into one grid. For levels 1000, 850, 500
// without logs the depth is 500 and the weights are 0.15, 0.5 and 0.35, which add up to 1.
void dl_swtm(std::string_view uargs, std::string_view glvl, std::string& stprm, int& iret) {
  dg_ssub(iret);
  int num = 0;
  dg_nxts(num, iret);
  if (iret != 0) return;
  auto sum = grid_of(num);
  // The running sum is read before it is written at the first level, so it has to start from zero.
  each_point([&](std::size_t i) { sum[i] = 0; });
  LayerArgs args;
  if ((iret = split_args(uargs, glvl, args)) != 0) return;
  int n = 0;
  dl_lvls(args.exprs, args.levels, n, iret);
  if (iret != 0) return;
  int lflag = 0, ier = 0, ivcord = 0;
  dg_qlyr(args.exprs[0], lflag, ier);
  // A single plain level spans no thickness to weight by; a single layer does, and passes.
  if (lflag == 0 && n < 2) {
    iret = DL_NO_LEVELS;
    return;
  }
  dg_iget("LVCORD", 1, ivcord, ier);
  const bool logp = ivcord == 1;
  auto coord = [&](int lev) { return logp ? std::log(static_cast<double>(lev)) : static_cast<double>(lev); };
  auto& l1 = _lyrdiag.lyrlvs1;
  auto& l2 = _lyrdiag.lyrlvs2;
  auto last = static_cast<std::size_t>(n - 1);
  // The logarithm needs positive levels. The second level is tested for layers alone, because
  // dl_setl stores -1 there for plain levels.
  if (logp) {
    for (std::size_t k = 0; k <= last; ++k)
      if (l1[k] <= 0 || (lflag == 1 && l2[k] <= 0)) {
        iret = DL_LOG_LEVEL;
        return;
      }
  }
  double depth = std::fabs(coord(lflag == 1 ? l2[last] : l1[last]) - coord(l1[0]));
  std::vector<float> w(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k <= last; ++k) {
    if (lflag == 1) {
      // A layer weighs its own share of the depth. Neighbouring layers share a bound, so the
      // shares of ordered levels add up to 1.
      w[k] = static_cast<float>(std::fabs(coord(l2[k]) - coord(l1[k])) / depth);
    } else {
      // A plain level reaches halfway to each neighbour. At the two ends the missing neighbour is
      // replaced by the level itself, which leaves half of one gap.
      std::size_t lo = k == 0 ? 0 : k - 1, hi = k == last ? last : k + 1;
      w[k] = static_cast<float>(std::fabs(coord(l1[hi]) - coord(l1[lo])) / (2 * depth));
    }
  }
  for (int k = 0; k < n; ++k) {
    int g = 0;
    if ((iret = eval_at(k, args.exprs[0], g)) != 0) return;
    auto v = grid_of(g);
    float wk = w[static_cast<std::size_t>(k)];
    // A value missing at one level makes the sum missing, and the test on sum[i] keeps it so at
    // later levels.
    each_point([&](std::size_t i) { sum[i] = (ermiss(v[i]) || ermiss(sum[i])) ? RMISSD : sum[i] + wk * v[i]; });
    free_grid(g);
  }
  finish(num, stprm, iret);
}

// Keeps a running extreme in the grid of the first level and overwrites it point by point while
// walking the rest. For the OUT keys a second grid follows along with the value of the third
// expression at the level of the extreme.
void dl_mxmn(std::string_view uargs, std::string_view glvl, std::string& stprm, int& iret) {
  dg_ssub(iret);
  LayerArgs args;
  if ((iret = split_args(uargs, glvl, args)) != 0) return;
  std::string key = args.exprs.size() > 1 ? args.exprs[1] : "";
  if (key != "MXVAL" && key != "MNVAL" && key != "MXOUT" && key != "MNOUT") {
    iret = DL_BAD_KEY;
    return;
  }
  const bool out = key.find("OUT") != std::string::npos, mx = key[1] == 'X';
  std::string o = args.exprs.size() > 2 ? args.exprs[2] : "";
  // The key is no expression, so it is left out of the list that dl_lvls checks for layers.
  std::vector<std::string> listed{args.exprs[0]};
  if (args.exprs.size() == 3) listed.push_back(o);
  int n = 0;
  dl_lvls(listed, args.levels, n, iret);
  if (iret != 0) return;
  int e = 0, r = 0;
  if ((iret = eval_at(0, args.exprs[0], e)) != 0) return;
  if (out && (iret = eval_at(0, o, r)) != 0) return;
  auto ext = grid_of(e);
  // A field written with its own level comes back as the same stored grid
  // at every level: that grid is one the walk keeps, never one it frees.
  auto release = [&](int num) {
    if (num != e && num != r) free_grid(num);
  };
  for (int k = 1; k < n; ++k) {
    int c = 0, p = 0;
    if ((iret = eval_at(k, args.exprs[0], c)) != 0) return;
    if (out && (iret = eval_at(k, o, p)) != 0) return;
    auto cv = grid_of(c);
    auto pv = out ? grid_of(p) : std::span<float>{};
    auto rv = out ? grid_of(r) : std::span<float>{};
    each_point([&](std::size_t i) {
      // The comparison is strict, so a tie keeps the earlier level: with 5, 9, 9 under MXOUT the
      // result comes from the second level.
      if (mx ? cv[i] > ext[i] : cv[i] < ext[i]) {
        ext[i] = cv[i];
        if (out) rv[i] = pv[i];
      }
    });
    release(c);
    // Both expressions may give the same grid, which must not be freed twice.
    if (out && p != c) release(p);
  }
  if (out) {
    // O where the extreme itself is missing says nothing.
    auto rv = grid_of(r);
    each_point([&](std::size_t i) {
      if (ermiss(ext[i])) rv[i] = RMISSD;
    });
  }
  finish(out ? r : e, stprm, iret);
}

namespace {

// The class of a change: +1 rising, -1 falling, 0 none.
int sign_class(double x) {
  // Changes smaller than 0.00001 in size count as none, so 0.000004 gives 0.
  if (std::fabs(x) < 0.00001) return 0;
  return x > 0 ? 1 : -1;
}

}  // namespace

// Walks the levels looking for the place where the second expression crosses the third, and
// interpolates the first expression there. The fourth says which crossing to take and, by its
// sign, from which end to start; the fifth restricts the crossings to rising or falling ones.
void dl_fvonisfc(std::string_view uargs, std::string_view glvl, std::string& stprm, int& iret) {
  dg_ssub(iret);
  LayerArgs args;
  if ((iret = split_args(uargs, glvl, args)) != 0) return;
  // Guarantees that indices 0 to 4 exist for the reads below, however few arguments were written.
  args.exprs.resize(std::max<std::size_t>(args.exprs.size(), 5));
  int n = 0;
  dl_lvls(args.exprs, args.levels, n, iret);
  if (iret != 0) return;
  int res = 0, cnt = 0, want = 0;
  dg_nxts(res, iret);
  if (iret != 0) return;
  dg_nxts(cnt, iret);
  if (iret != 0) return;
  auto rv = grid_of(res), kv = grid_of(cnt);
  each_point([&](std::size_t i) {
    rv[i] = RMISSD;
    kv[i] = 0;
  });
  const std::string &f = args.exprs[0], &w = args.exprs[1];
  int gt = 0, gg = 0, gn = 0;
  if ((iret = eval_at(0, args.exprs[2], gt)) != 0) return;
  if ((iret = eval_at(0, args.exprs[4], gg)) != 0) return;
  if ((iret = eval_at(0, args.exprs[3], gn)) != 0) return;
  auto tv = grid_of(gt), gv = grid_of(gg), nv = grid_of(gn);
  // One direction serves the whole grid, taken from the sign at the first grid point.
  const int dir = nv[0] < 0 ? -1 : 1;
  const int prev = dir < 0 ? n - 1 : 0;
  dg_nxts(want, iret);
  if (iret != 0) return;
  auto mv = grid_of(want);
  // Turns the wanted number into a positive count along the walk: -2 gives dir -1 and a count of
  // 2, the second crossing from the last level. A point whose sign disagrees gets a negative
  // count, which no crossing can meet, so it stays missing.
  each_point([&](std::size_t i) { mv[i] = ermiss(nv[i]) ? RMISSD : static_cast<float>(dir) * nv[i]; });
  int fp = 0, wp = 0;
  if ((iret = eval_at(prev, f, fp)) != 0) return;
  if ((iret = eval_at(prev, w, wp)) != 0) return;
  // The previous level's values are copies: the grids evaluated may be
  // stored ones (a field written with its own level is one grid at every
  // level), which the walk neither writes nor frees while it needs them.
  const auto copy_of = [](std::span<const float> g) { return std::vector<float>(g.begin(), g.end()); };
  std::vector<float> fpv = copy_of(grid_of(fp)), wpv = copy_of(grid_of(wp));
  const auto release = [&](int num) {
    if (num != gt && num != gg && num != gn) free_grid(num);
  };
  release(fp);
  if (wp != fp) release(wp);
  for (int k = prev + dir; k >= 0 && k < n; k += dir) {
    int wc = 0, fc = 0;
    if ((iret = eval_at(k, w, wc)) != 0) return;
    if ((iret = eval_at(k, f, fc)) != 0) return;
    auto wcv = grid_of(wc), fcv = grid_of(fc);
    each_point([&](std::size_t i) {
      float t = tv[i], a = wpv[i], b = wcv[i];
      bool known = !ermiss(a) && !ermiss(b) && !ermiss(t) && !ermiss(gv[i]) && !ermiss(mv[i]);
      // The starting value may equal the threshold but the ending value may not, so a level
      // exactly on it is not counted twice: for 5, 10, 15 against 10, the step 5 to 10 does not
      // count and 10 to 15 does.
      bool cross = known && ((a <= t && t < b) || (b < t && t <= a));
      // A fifth argument near zero accepts both directions.
      bool counts = cross && (std::fabs(gv[i]) < 0.00001 || sign_class(static_cast<double>(b) - a) == sign_class(gv[i]));
      if (counts && kv[i] < mv[i]) {
        kv[i] += 1;
        // Interpolates at the wanted crossing alone. With the second expression going 5 to 15, a
        // threshold of 10 and the first going 100 to 200, the result is 100 + 0.5 * 100 = 150.
        if (std::fabs(kv[i] - mv[i]) < 0.000001f && std::fabs(b - a) >= 0.000001f)
          rv[i] = (ermiss(fpv[i]) || ermiss(fcv[i])) ? RMISSD : fpv[i] + (t - a) / (b - a) * (fcv[i] - fpv[i]);
      }
      // Missing values are carried forward too, so a gap at one level is not bridged by pairing
      // the levels on either side of it.
      fpv[i] = fcv[i];
      wpv[i] = b;
    });
    release(wc);
    if (fc != wc) release(fc);
  }
  finish(res, stprm, iret);
}

}  // namespace broma
