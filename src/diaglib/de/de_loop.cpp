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
  for (auto& a : _ensdiag.allarg) a = "";
  if (uarg.size() > kArgChars) return DE_TOO_LONG;
  if (stat.maxargs <= 1) {
    _ensdiag.allarg[0] = uarg;
    nina = 1;
    return 0;
  }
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
    _ensdiag.allarg[static_cast<std::size_t>(nina++)] = p.empty() ? " " : p;
  }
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

// The grids of one expression, parsed and evaluated afresh for a member
// (u and v for a vector), appended to grids.
int evaluate(const std::string& expr, bool vector, std::vector<int>& grids) {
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
  if (ier == 0 && vector)
    dg_topv(gfunc, num, numv, t1, t2, l1, l2, vc, parm, ier);
  else if (ier == 0)
    dg_tops(gfunc, num, t1, t2, l1, l2, vc, parm, ier);
  if (ier != 0) {
    int iw = 0;
    er_wmsg_("DG", ier, expr, iw);
    return DE_EVAL_FAILED;
  }
  grids.push_back(num);
  if (vector) grids.push_back(numv);
  return 0;
}

// A member's grids of allarg 0, then those of the weight expression when
// the statistic takes one and it was given; the weight is evaluated first.
int evaluate_member(const DeStatistic& stat, int nina, std::vector<int>& grids) {
  int weight = 0;
  if (stat.weighted && nina > 1) {
    std::vector<int> w;
    if (const int rc = evaluate(_ensdiag.allarg[1].str(), false, w); rc != 0) return rc;
    weight = w.front();
  }
  if (const int rc = evaluate(_ensdiag.allarg[0].str(), stat.vector, grids); rc != 0) {
    int ier = 0;
    if (weight != 0) dg_frig(weight, ier);
    return rc;
  }
  if (weight != 0) grids.push_back(weight);
  return 0;
}

int run_members(const DeStatistic& stat, int nina, std::span<const std::span<float>> slots, int k1, int k2) {
  for (int m = 0; m < _ensdiag.nummbr; ++m) {
    int ier = 0;
    de_mset(m, ier);
    std::vector<int> grids;
    if (const int rc = evaluate_member(stat, nina, grids); rc != 0) return rc;
    const auto member = arrays(grids);
    if (stat.combine) stat.combine(m, member, slots, k1, k2);
    for (const int g : grids) dg_frig(g, ier);
  }
  return 0;
}

}  // namespace

void de_loop(const DeStatistic& stat, std::string_view uarg, std::string& stprm, int& iret) {
  stprm.clear();
  dg_ssub(iret);
  if (iret != 0) return;
  std::vector<int> nums;
  for (int k = 0; k < stat.nslots; ++k) {
    int num = 0;
    dg_nxts(num, iret);
    if (iret != 0) return;
    nums.push_back(num);
  }
  const auto slots = arrays(nums);
  int kx = 0, ky = 0, k1 = 0, k2 = 0, ier = 0;
  std::span<float> g;
  dg_getg(nums.front(), g, kx, ky, k1, k2, ier);
  if (stat.start) stat.start(slots, k1, k2);

  int nina = 0;
  if ((iret = fill_arguments(stat, uarg, nina)) != 0) return;
  // A weight written empty is one missing everywhere.
  if (stat.weighted && nina > 1 && _ensdiag.allarg[1].str() == " ") _ensdiag.allarg[1] = "-9999.0";
  de_scan(nina, iret);
  if (iret != 0) return;
  iret = run_members(stat, nina, slots, k1, k2);
  // Every way out after the scan puts the entry and the time text back.
  de_rset(ier);
  if (iret != 0) return;
  if (stat.finish) stat.finish(slots, k1, k2);
  const int ignv = stat.vector ? nums[1] : 0;
  int named = 0;
  dg_udig("EXX_", nums[0], ignv, _ensdiag.idgens, stprm, named);
  dg_esub(nums[0], ignv, 0, 0, iret);
  if (iret == 0) iret = named;
}

}  // namespace broma
