// One parameter at two levels or two times: difference, mean, and the
// time tendency.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dgcmn.h"
#include "zavlib/tg/tg.h"

namespace broma {

namespace {

using namespace df_detail;

using PairPop = void (*)(int& ignum1, int& ignum2, int& iret);

// The pop routine alone decides whether the pair differs in level or in time. op sees only points
// where both values are present, so it needs no missing test of its own.
template <typename Op>
void pair_of(std::string_view word, PairPop pop, Op op, int& iret) {
  dg_ssub(iret);
  int n1 = 0, n2 = 0, num = 0;
  pop(n1, n2, iret);
  if (iret != 0) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  auto a = slot_grid(n1), b = slot_grid(n2), r = slot_grid(num);
  const std::size_t end = std::min({static_cast<std::size_t>(std::max(_dgarea.ksub2, 0)), a.size(), b.size(), r.size()});
  for (std::size_t i = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; i < end; ++i)
    r[i] = (ermiss(a[i]) || ermiss(b[i])) ? RMISSD : op(a[i], b[i]);
  finish_scalar(word, num, n1, n2, iret);
}

// Order matters: the second grid popped is subtracted from the first.
float difference(float a, float b) { return a - b; }
float mean(float a, float b) { return (a + b) / 2; }

}  // namespace

void df_ldf(int& iret) { pair_of("LDF", dg_getl, difference, iret); }
void df_lav(int& iret) { pair_of("LAV", dg_getl, mean, iret); }
void df_tdf(int& iret) { pair_of("TDF", dg_gett, difference, iret); }
void df_tav(int& iret) { pair_of("TAV", dg_gett, mean, iret); }

// Works in place on the result df_tdf left on top of the stack, so dg_tops must read its slot and
// times before the division. A difference of 6 over 60 minutes becomes 6 / 3600, about 0.00167 per
// second; a zero interval makes every point in range missing.
void df_ddt(int& iret) {
  dg_ssub(iret);
  df_tdf(iret);
  if (iret != 0) return;
  std::string gfunc, time1, time2, parm;
  int num = 0, level1 = 0, level2 = 0, ivcord = 0;
  dg_tops(gfunc, num, time1, time2, level1, level2, ivcord, parm, iret);
  if (iret != 0) return;
  int minutes = 0;
  // An interval that cannot be formed is an error, not a tendency of 0.
  tg_diff_(time1, time2, minutes, iret);
  if (iret != 0) return;
  // Wide enough for a century of two-digit years.
  const auto seconds = static_cast<float>(std::int64_t{60} * minutes);
  const auto r = slot_grid(num);
  const std::size_t end = std::min(static_cast<std::size_t>(std::max(_dgarea.ksub2, 0)), r.size());
  for (std::size_t k = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; k < end; ++k)
    r[k] = minutes == 0 || ermiss(r[k]) ? RMISSD : r[k] / seconds;
  // The first three characters of the name give way to DDT, so TDFTMPK would become DDTTMPK; a
  // shorter name becomes just DDT.
  const std::string name = "DDT" + parm.substr(std::min<std::size_t>(parm.size(), 3));
  dg_upsg(time1, time2, level1, level2, ivcord, 0, name, num, iret);
  int ier = 0;
  // A failure to close the level replaces the status from dg_upsg.
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

}  // namespace broma
