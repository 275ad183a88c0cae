// Final order of the merged rows and the mandatory levels below ground.
#include <utility>

#include "zavlib/mr/mr.h"
#include "zavlib/mr/mr_detail.h"

namespace broma {

using namespace mr_detail;

namespace {

void swap_rows(MrSounding& s, int a, int b) {
  std::swap(row(s, a), row(s, b));
  std::swap(s.idtype[a - 1], s.idtype[b - 1]);
  std::swap(s.sclhgt[a - 1], s.sclhgt[b - 1]);
}

void copy_row(MrSounding& s, int from, int to) {
  row(s, to) = row(s, from);
  s.idtype[to - 1] = s.idtype[from - 1];
  s.sclhgt[to - 1] = s.sclhgt[from - 1];
}

// Mandatory levels after the surface whose pressure exceeds psfc.
bool below_ground(const Part& man, int l, float psfc) { return man.at(l, 1) > psfc; }

}  // namespace

void mr_ordr_(MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd)) return;
  // where[r-1] is the position that points at row r.
  std::array<int, MR_MAXLEV> where{};
  for (int i = 1; i <= snd.nlev; ++i) where[snd.ipt[i - 1] - 1] = i;
  for (int i = 2; i <= snd.nlev; ++i) {
    const int k = snd.ipt[i - 1];
    if (k == i) continue;
    const int j = where[i - 1];
    if (j <= i) return;  // not a permutation; leave the rest as it stands
    std::swap(snd.ipt[i - 1], snd.ipt[j - 1]);
    where[i - 1] = i;
    where[k - 1] = j;
    swap_rows(snd, k, i);
  }
}

void mr_cond_(std::span<const float> datman, int nman, MrSounding& snd, int& iret) {
  iret = 0;
  if (!usable(snd) || snd.nlev < 1) return;
  const float psfc = row(snd, 1)[MR_PRES];
  if (!present(psfc)) return;
  const Part man(datman, nman, MR_WMAN);
  int iadd = 0;
  for (int l = 2; l <= man.count; ++l)
    if (below_ground(man, l, psfc)) ++iadd;
  // Only as many as the record still has room for, in the part's order.
  iadd = std::min(iadd, MR_MAXLEV - snd.nlev);
  if (iadd == 0) return;
  for (int r = snd.nlev; r >= 2; --r) copy_row(snd, r, r + iadd);
  int to = 2;
  for (int l = 2; l <= man.count && to <= iadd + 1; ++l) {
    if (!below_ground(man, l, psfc)) continue;
    for (int c = 0; c < MR_NPARM; ++c) row(snd, to)[c] = clean(man.at(l, c + 1));
    snd.idtype[to - 1] = MR_TYPE_MAND;
    snd.sclhgt[to - 1] = RMISSD;
    ++to;
  }
  snd.nlev += iadd;
  for (int i = 1; i <= snd.nlev; ++i) snd.ipt[i - 1] = i;
}

}  // namespace broma
