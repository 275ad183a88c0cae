/*
 * Works out how parameters are to be packed, from their least and greatest values and the
 * resolution wanted. A packing file is read line by line into entries, and once all are read and
 * known to carry numbers, each is turned into a decimal scale, an integer offset and a bit count.
 * A file whose entries carry no full set of numbers yields just the names, with the packing flag
 * false.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "zavlib/dp/dp.h"
#include "zavlib/fl/fl.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

float ten_to(int n) { return static_cast<float>(std::pow(10.0, n)); }

// floor(log10(res)), corrected where the binary value of a power of ten
// lies just below or above it.
int scale_exponent(float res) {
  // The float nearest 0.01 is slightly below it, so the floor gives -3; the test that follows
  // raises it to -2.
  int n = static_cast<int>(std::floor(std::log10(static_cast<double>(res))));
  if (ten_to(n + 1) <= res) ++n;
  else if (ten_to(n) > res) --n;
  return n;
}

// The number of binary digits, 3 for 5 and 0 for 0.
int bit_length(std::int64_t v) {
  int n = 0;
  for (; v > 0; v >>= 1) ++n;
  return n;
}

constexpr double kTwo31 = 2147483648.0;

// One line of a packing file: the name and up to three numbers (missing
// when absent or not a number).
struct Entry {
  std::string name;
  float min = RMISSD, max = RMISSD, res = RMISSD;
  bool packed() const { return !ermiss(min) && !ermiss(max) && !ermiss(res); }
};

bool is_comment_or_blank(std::string_view rec) {
  const std::size_t p = rec.find_first_not_of(" \t");
  return p == std::string_view::npos || rec[p] == '!';
}

Entry parse_entry(std::string_view line) {
  std::string rec(80, ' '), up(80, ' '), clean(80, ' ');
  fassign(rec, line);
  int n = 0, ier = 0;
  st_lcuc_(rec, up, ier);
  st_rnan_(up, clean, n, ier);
  std::vector<std::string> items = fields(4, 80);
  int num = 0;
  st_clst_(clean, " ", " ", 4, items, num, ier);
  Entry e;
  e.name = field(items[0], 4);
  float* nums[] = {&e.min, &e.max, &e.res};
  for (int i = 0; i < 3; ++i) {
    // Item 0 is the name, so number i needs at least i + 2 items. With a name and two numbers, res
    // stays missing and the entry counts as not packed.
    if (i + 1 >= num) break;
    st_crnm_(items[i + 1], *nums[i], ier);
    if (ier != 0) *nums[i] = RMISSD;
  }
  return e;
}

}  // namespace

void dp_term_(float datmin, float datmax, float res, int& logscl, int& iofset, int& nbits,
              int& iret) {
  logscl = 0;
  iofset = 0;
  // 32 bits is more than dp_setp_ accepts, so terms left by a failure cannot be registered.
  nbits = 32;
  iret = 0;
  if (datmin > datmax) {
    iret = DP_MIN_ABOVE_MAX;
    return;
  }
  // Written as a negation so that a NaN is refused too, as in the range test below.
  if (!(res > 0.0f)) {
    iret = DP_BAD_RESOLUTION;
    return;
  }
  const int n = scale_exponent(res);
  const float s = ten_to(n);
  const float smin = datmin / s, smax = datmax / s, srange = (datmax - datmin) / s;
  if (!(std::fabs(smin) <= kTwo31) || !(std::fabs(smax) <= kTwo31) || !(std::fabs(srange) <= kTwo31)) {
    iret = DP_BAD_RESOLUTION;
    return;
  }
  const auto off = static_cast<std::int64_t>(std::floor(smin));
  // The range test lets exactly 2^31 through, which is one too many for an int.
  if (off > std::numeric_limits<int>::max()) {
    iret = DP_BAD_RESOLUTION;
    return;
  }
  auto r = static_cast<std::int64_t>(std::trunc(smax)) - off;
  // The top is rounded up: 10.5 becomes 11, while truncation already takes -10.5 up to -10.
  if (datmax > 0.0f && smax != std::trunc(smax)) ++r;
  logscl = n;
  iofset = static_cast<int>(off);
  // One code more than the values need keeps all ones free for missing. For 0 to 100 at resolution
  // 0.5 the scale is 0.1, r is 1000, and 1001 needs 10 bits.
  nbits = bit_length(r + 1);
}

void dp_file_(std::string_view prmfil, int& nparm, std::span<std::string> parms,
              std::span<int> logscl, std::span<int> ioffst, std::span<int> nbits, bool& pkflg,
              int& iret) {
  nparm = 0;
  pkflg = false;
  iret = 0;
  int lun = 0, ier = 0;
  fl_tbop_(prmfil, "pack", lun, ier);
  if (ier != 0) {
    iret = DP_NO_FILE;
    return;
  }
  // The shortest output bounds the entries, so the indexing below stays inside each span.
  const std::size_t room = std::min({static_cast<std::size_t>(kDpMaxParms), parms.size(),
                                     logscl.size(), ioffst.size(), nbits.size()});
  std::vector<Entry> entries;
  std::string line;
  for (;;) {
    fl_rlin_(lun, line, ier);
    if (ier != 0) break;
    const std::string_view rec = std::string_view(line).substr(0, 80);
    // Comment lines are skipped wherever they stand, as the table opener
    // skips those before the first entry.
    if (is_comment_or_blank(rec)) continue;
    if (entries.size() == room) {
      iret = DP_BAD_COUNT;
      break;
    }
    Entry e = parse_entry(rec);
    // The first entry decides whether the file is packed, and the others must agree with it.
    if (entries.empty()) {
      pkflg = e.packed();
    } else if (e.packed() != pkflg) {
      iret = DP_MIXED;
      break;
    }
    fassign(parms[entries.size()], e.name);
    entries.push_back(e);
  }
  fl_clos_(lun, ier);
  nparm = static_cast<int>(entries.size());
  // Without packing numbers the scale, offset and bit outputs are left untouched.
  if (iret != 0 || !pkflg) return;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    int st = 0;
    dp_term_(entries[i].min, entries[i].max, entries[i].res, logscl[i], ioffst[i], nbits[i], st);
    // The remaining entries are still worked out after a failure; the last failing status is the
    // one returned.
    if (st != 0) iret = st;
  }
}

}  // namespace broma
