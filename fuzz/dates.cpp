// Dates, grid times, time lists and grid-time ranges. The first byte picks
// a group of routines, then come a field length, a count and three texts
// (one per line); the integer forms are read from the input's bytes too.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/ip/ip.h"
#include "zavlib/tg/tg.h"
#include "zavlib/ti/ti.h"

using namespace broma;

namespace {

// The arguments shared by the groups. The texts are views into the input's bytes, so an Args must
// not outlive the run. len is the size of the output buffers and may be 0; n may be negative.
struct Args {
  std::string_view a, b, c;
  std::size_t len;
  int n;
  std::array<int, 5> ints;
};

int sz(std::size_t n) { return static_cast<int>(n); }

// Only the first conversion is held to promises. The other routines run one after another on
// unchecked integers and texts, reusing the same output variables.
void dates(const Args& x) {
  std::array<int, 5> d{};
  int iret = 99, i = 0, j = 0;
  ti_ctoi_(x.a, d, iret);
  FUZZ_PROMISE(iret <= 0);
  // A failed conversion must leave five zeros, not a half-filled time.
  if (iret != 0) FUZZ_PROMISE(d == (std::array<int, 5>{}));
  std::vector<char> out(x.len);
  ti_itoc_(x.ints, out, iret);
  ti_idtm_(x.a, i, j, iret);
  ti_cdtm_(x.ints[0], x.ints[1], out, iret);
  ti_addm_(x.ints, x.n, d, iret);
  ti_subm_(x.ints, x.n, d, iret);
  ti_addd_(x.ints, d, iret);
  ti_subd_(x.ints, d, iret);
  int nmin = 0;
  // The second time here is whatever ti_subd_ left in d, so the order of the calls matters.
  ti_mdif_(x.ints, d, nmin, iret);
  ti_dayw_(x.ints, i, iret);
  ti_daym_(x.ints[0], x.ints[1], i, iret);
  ti_itoj_(x.ints, i, j, iret);
  ti_jtoi_(x.ints[0], x.ints[1], d, iret);
  ti_yy24_(x.ints[0], i, iret);
  ti_yymd_(x.ints[0], i, iret);
  ti_ccnt_(x.a, out, iret);
  ti_dtm4_(x.a, out, iret);
  ti_form_(x.a, out, iret);
  ti_stan_(x.a, x.b, out, iret);
  std::string s;
  cti_ccnt(x.a, s, iret);
  cti_stan(x.a, x.b, s, iret);
}

void grid_times(const Args& x) {
  std::array<int, 3> g{}, f{};
  int iret = 99, ifcast = 0, nmin = 0, lnth = -5;
  tg_ctoi_(x.a, g, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, TG_BAD_TIME, TG_BAD_FORECAST, TG_BAD_INTERVAL}));
  tg_ctoi_(x.a, g, iret);  // the remembered conversion
  std::vector<char> out(x.len), ftype(1), ftime(x.len);
  const std::array<int, 3> in = {x.ints[0], x.ints[1], x.ints[2]};
  tg_itoc_(in, out, iret);
  tg_cftm_(x.ints[2], ftype, ftime, iret);
  // The first character of b is the forecast type and the rest its time: "F24" is split into "F"
  // and "24". The test for an empty b is needed because substr(1) of an empty view throws.
  tg_iftm_(x.b.substr(0, 1), x.b.substr(x.b.empty() ? 0 : 1), ifcast, iret);
  std::array<int, 2> w{};
  tg_itof_(in, w, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, TG_BAD_TIME}));
  tg_ftoi_(std::array<int, 2>{x.ints[0], x.ints[1]}, f, iret);
  tg_vtof_(in, f, iret);
  tg_vald_(x.a, out, iret);
  tg_diff_(x.a, x.b, nmin, iret);
  tg_vi2f_(x.a, x.b, out, lnth, iret);
  // The length reported must fit the buffer, even one of size 0.
  FUZZ_PROMISE(lnth >= 0 && lnth <= sz(x.len));
  tg_full_(x.a, x.b, x.c, out, iret);
  char t = 0;
  std::string s;
  ctg_cftm(x.ints[2], t, s, iret);
  ctg_itoc(in, s, iret);
  ctg_vald(x.a, s, iret);
  ctg_vi2f(x.a, x.b, s, iret);
  ctg_full(x.a, x.b, x.c, s, iret);
}

// A list of file times made from the third text, one per ";".
std::vector<std::string> time_list(std::string_view text, std::size_t len) {
  std::vector<std::string> v;
  // Stops at 200 entries to bound the work. "a;;b" gives three entries, the middle one empty,
  // while the last separator in "a;b;" adds nothing.
  while (!text.empty() && v.size() < 200) {
    const std::size_t at = text.find(';');
    v.push_back(field(text.substr(0, at), len));
    text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
  }
  return v;
}

void ranges(const Args& x) {
  const std::vector<std::string> filtim = time_list(x.c, 20);
  // The room is often smaller than the limit passed to the routines: n = 1000 gives 100 entries
  // while tg_rang_ is told 1000. The count must stay within the real room.
  const auto cap = static_cast<std::size_t>(x.n < 0 ? 0 : x.n % 300);
  std::vector<std::string> times = fields(cap, 20);
  int ntime = -5, iret = 99;
  // Captures by reference, so each call tests the count that the latest routine left.
  const auto check = [&] { FUZZ_PROMISE(ntime >= 0 && ntime <= sz(cap)); };
  tg_rang_(x.a, x.n, filtim, ntime, times, iret);
  check();
  // Splits at the first dash: "A-B" gives "A" and "B". Without a dash, both ends are the whole
  // text, a range of a single time.
  const std::size_t dash = x.a.find('-');
  const std::string_view begin = x.a.substr(0, dash);
  const std::string_view end = dash == std::string_view::npos ? x.a : x.a.substr(dash + 1);
  // The lowest bit of n turns into a choice of 1 or 2.
  tg_rinc_(begin, end, x.b, 1 + (x.n & 1), ntime, times, iret);
  check();
  tg_rnoi_(begin, end, 1 + (x.n & 1), x.n, filtim, ntime, times, iret);
  check();
  std::vector<char> joined(x.len);
  tg_rincw_(begin, end, x.b, 1 + (x.n & 1), ";", sz(x.len), joined, iret);
  tg_rnoiw_(begin, end, 1 + (x.n & 1), ";", joined, iret);
  ctg_rinc(begin, end, x.b, 1 + (x.n & 1), ntime, times, iret);
  check();
  ctg_rnoi(begin, end, 1 + (x.n & 1), x.n, filtim, ntime, times, iret);
  check();
}

void time_lists(const Args& x) {
  const std::vector<std::string> timlst = time_list(x.c, 20);
  const auto cap = static_cast<std::size_t>(x.n < 0 ? 0 : x.n % 300);
  std::vector<std::string> found = fields(cap, 20);
  std::vector<char> timout(x.len);
  int ntime = -5, iret = 99;
  ti_find_(x.a, x.n, timlst, timout, ntime, found, iret);
  FUZZ_PROMISE(iret <= TI_EXIT);
  FUZZ_PROMISE(ntime >= 0 && ntime <= sz(cap));
  // One output entry for each input time, unlike found, whose room comes from n.
  std::vector<std::string> out = fields(timlst.size(), 20);
  ti_yyyy_(x.n, timlst, out, iret);
}

// The position is the choice: a first byte of 6 gives 6 % 4 = 2, ranges. Adding or moving an entry
// changes what stored inputs run.
const std::function<void(const Args&)> kGroups[] = {dates, grid_times, ranges, time_lists};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto& group = kGroups[in.byte() % std::size(kGroups)];
  Args x;
  x.len = static_cast<std::size_t>(in.number(0, 40));
  x.n = in.number(-3, 1200);
  for (int& v : x.ints) {
    std::uint32_t u = 0;
    // Four bytes with the highest first: 0, 0, 1, 2 give 258. The bits are then copied into the
    // int, so ff ff ff ff becomes -1 and the whole range, negative numbers included, can occur.
    for (int k = 0; k < 4; ++k) u = (u << 8) | in.byte();
    std::memcpy(&v, &u, sizeof v);
  }
  // The texts come after the numbers, and c takes all that is left, newlines included.
  x.a = in.line();
  x.b = in.line();
  x.c = in.rest();
  reset_er_state();
  reset_tg_state();
  reset_ti_state();
  reset_ip_state();  // no $RESPOND: LIST never waits for an answer
  int iret = 0;
  er_stat_(0, -1, false, iret);  // messages nowhere
  group(x);
  return 0;
}
