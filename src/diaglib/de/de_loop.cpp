/*
 * Runs any ensemble statistic described by a DeStatistic, whose callbacks do the arithmetic while
 * this code handles grids and members. Control goes from taking result slots and splitting the
 * argument text to the member scan, then to the once arguments and each member in turn, and
 * finally to restoring the entry and naming the result. The argument texts, member count and kept
 * grid numbers pass between the steps through the global _ensdiag, so one loop must finish before
 * another starts.
 */
#include <algorithm>
#include <vector>

#include "common/strformat.h"
#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dl/dl.h"
#include "diaglib/grc/grc.h"
#include "zavlib/er/er.h"

namespace broma {

namespace {

constexpr std::size_t kArgChars = 129;

// Argument strings: the whole text, or its '&' parts without blanks.
int fill_arguments(const DeStatistic& stat, std::string_view uarg, int& nina) {
  // Texts left from an earlier call would otherwise stay in the positions this one doesn't fill.
  for (auto& a : _ensdiag.allarg) a = "";
  if (uarg.size() > kArgChars) return DE_TOO_LONG;
  if (stat.maxargs <= 1) {
    _ensdiag.allarg[0] = uarg;
    nina = 1;
    return 0;
  }
  // Starting with one part makes the count one more than the number of '&': "TMPC&&5" gives three,
  // the middle one stored as empty_part. Parts beyond maxargs are dropped without an error.
  std::vector<std::string> parts(1);
  for (const char c : uarg) {
    if (c == '&')
      parts.emplace_back();
    else if (c != ' ')
      parts.back() += c;
  }
  nina = 0;
  for (const std::string& p : parts) {
    if (nina == stat.maxargs || nina == kDeMaxArgs) break;
    if (p.size() > stat.partchars) return DE_TOO_LONG;
    _ensdiag.allarg[static_cast<std::size_t>(nina++)] = p.empty() ? stat.empty_part : std::string_view(p);
  }
  // These fillers don't raise nina, so the minimum-count and weight tests still see only what was
  // given. "TMPC&50" with stored_parts 4 fills positions 2 and 3 but leaves nina at 2.
  for (int k = nina; k < std::min(stat.stored_parts, kDeMaxArgs); ++k)
    _ensdiag.allarg[static_cast<std::size_t>(k)] = stat.empty_part;
  return 0;
}

std::vector<std::span<float>> arrays(std::span<const int> nums) {
  std::vector<std::span<float>> out;
  for (const int n : nums) {
    std::span<float> g;
    int kx = 0, ky = 0, k1 = 0, k2 = 0, ier = 0;
    dg_getg(n, g, kx, ky, k1, k2, ier);
    out.push_back(g);
  }
  return out;
}

// The grids of argument arg, parsed and evaluated afresh (a vector as
// its u and v slots).
int evaluate(int arg, bool vector, std::vector<int>& grids) {
  // The expression is parsed again on every call because the same text must be evaluated against
  // whichever member is currently set. The grid numbers go to the caller, which frees or keeps
  // them.
  const std::string expr = _ensdiag.allarg[static_cast<std::size_t>(arg)].str();
  int ier = 0;
  dg_pfun(expr, ier);
  if (ier != 0) {
    int iw = 0;
    er_wmsg_("DG", ier, " ", iw);
    return DE_PARSE_FAILED;
  }
  dg_driv(vector ? 2 : 1, ier);
  std::string gfunc, t1, t2, parm;
  int num = 0, numv = 0, l1 = 0, l2 = 0, vc = 0;
  // The scalar read refuses a vector pair: its own read splits it.
  if (ier == 0 && vector) dg_topv(gfunc, num, numv, t1, t2, l1, l2, vc, parm, ier);
  if (ier == 0 && !vector) dg_tops(gfunc, num, t1, t2, l1, l2, vc, parm, ier);
  if (ier != 0) {
    int iw = 0;
    er_wmsg_("DG", ier, expr, iw);
    return DE_EVAL_FAILED;
  }
  grids = vector ? std::vector<int>{num, numv} : std::vector<int>{num};
  return 0;
}

// One member's grids: the value (u and v for a vector), then the weight
// when one is in use.
int evaluate_member(const DeStatistic& stat, bool weighted, std::vector<int>& grids) {
  std::vector<int> weight;
  if (weighted && stat.weight_first)
    if (const int rc = evaluate(stat.weight_arg, false, weight); rc != 0) return rc;
  if (const int rc = evaluate(0, stat.vector, grids); rc != 0) return rc;
  if (weighted && !stat.weight_first)
    if (const int rc = evaluate(stat.weight_arg, false, weight); rc != 0) return rc;
  // The weight goes last whichever order was evaluated, so grids.front() is the value and
  // grids.back() the weight.
  grids.insert(grids.end(), weight.begin(), weight.end());
  return 0;
}

struct Members {
  bool weighted = false;
  std::span<const std::span<float>> slots;
  int k1 = 0, k2 = 0;
};

int run_members(const DeStatistic& stat, const Members& run) {
  for (int m = 0; m < _ensdiag.nummbr; ++m) {
    int ier = 0;
    // The member has to be set before its expressions are evaluated.
    de_mset(m, ier);
    std::vector<int> grids;
    if (const int rc = evaluate_member(stat, run.weighted, grids); rc != 0) return rc;
    const auto member = arrays(grids);
    if (stat.combine) stat.combine(m, member, run.slots, run.k1, run.k2);
    // Kept grids must outlive this pass because reduce reads them all together; otherwise they are
    // released below before the next member needs room.
    if (stat.keep) {
      const auto at = static_cast<std::size_t>(m);
      _ensdiag.iglist[at] = grids.front();
      _ensdiag.iwlist[at] = run.weighted ? grids.back() : 0;
      continue;
    }
    for (const int g : grids) dg_frig(g, ier);
  }
  return 0;
}

// The once arguments' grids, then the members, then the kept grids'
// reduction.
int evaluate_all(const DeStatistic& stat, const Members& run) {
  std::vector<int> once;
  // Results follow the order of stat.once, not argument order: with {2, 3, 1}, kept.once[0] is the
  // grid of argument 2.
  for (const int arg : stat.once) {
    std::vector<int> g;
    if (const int rc = evaluate(arg, false, g); rc != 0) return rc;
    once.push_back(g.front());
  }
  if (const int rc = run_members(stat, run); rc != 0) return rc;
  if (!stat.keep || !stat.reduce) return 0;
  // DeKept holds only a span over this vector, so it must stay alive until reduce returns.
  const auto once_grids = arrays(once);
  DeKept kept{run.slots, once_grids, {}, {}, run.k1, run.k2};
  const auto n = static_cast<std::size_t>(_ensdiag.nummbr);
  kept.values = arrays(std::span<const int>(_ensdiag.iglist.data(), n));
  if (run.weighted) kept.weights = arrays(std::span<const int>(_ensdiag.iwlist.data(), n));
  stat.reduce(kept);
  return 0;
}

}  // namespace

void de_loop(const DeStatistic& stat, std::string_view uarg, std::string& stprm, int& iret) {
  stprm.clear();
  dg_ssub(iret);
  if (iret != 0) return;
  std::vector<int> nums;
  auto take = [&](int count) {
    // Stops at the first slot that can't be had, leaving that code in iret.
    for (int k = 0; k < count && iret == 0; ++k) {
      int num = 0;
      dg_nxts(num, iret);
      nums.push_back(num);
    }
    return iret == 0;
  };
  if (!take(stat.nslots)) return;

  int nina = 0;
  if ((iret = fill_arguments(stat, uarg, nina)) != 0) return;
  // weight_arg counts from 0, so weight_arg 1 is in use once two parts were given.
  const bool weighted = stat.weight_arg > 0 && nina > stat.weight_arg;
  if (weighted && !take(stat.weight_slots)) return;
  // Looked up only after the weight slots are taken, so they follow the statistic's own and its
  // slot indices don't move.
  const auto slots = arrays(nums);
  int kx = 0, ky = 0, k1 = 0, k2 = 0, ier = 0;
  std::span<float> g;
  dg_getg(nums.front(), g, kx, ky, k1, k2, ier);
  if (stat.start) stat.start(slots, k1, k2);
  if (nina < stat.minargs) {
    iret = DE_TOO_FEW;
    return;
  }
  // The larger count makes the scan cover the filled-in default parts too.
  de_scan(std::max(nina, stat.stored_parts), iret);
  if (iret != 0) return;
  iret = evaluate_all(stat, {weighted, slots, k1, k2});
  // Every way out after the scan puts the entry and the time text back.
  de_rset(ier);
  // de_rset reports into ier, so a failure from the members is still in iret here.
  if (iret != 0) return;
  if (stat.finish) stat.finish(slots, k1, k2);
  // A vector result is named by its u and v slots together; 0 marks a scalar.
  const int ignv = stat.vector && !stat.scalar_result ? nums[1] : 0;
  int named = 0;
  dg_udig("EXX_", nums[0], ignv, _ensdiag.idgens, stprm, named);
  dg_esub(nums[0], ignv, 0, 0, iret);
  // An error from dg_esub takes precedence over one from the naming.
  if (iret == 0) iret = named;
}

}  // namespace broma
