// "pcconv.tbl" and "prmflg.tbl": both read by their table readers into
// arrays of sizes from the input, then used by the conversion engine for a
// sounding data set and a few outputs. Input: the two tables separated by
// a line "%%", then the array sizes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/tb/tb.h"

using namespace broma;

namespace {

std::vector<std::string> names(std::initializer_list<const char*> list) {
  std::vector<std::string> v;
  for (const char* n : list) v.push_back(field(n, 4));
  return v;
}

// A maxfnc of -1 reaches the reader as it is, while the arrays are sized from 0, so the reader
// must cope with a negative limit and no room at all.
void read_rules(int maxfnc) {
  const auto n = static_cast<std::size_t>(std::max(maxfnc, 0));
  // Each rule has one output name, one function name and four input names, so 420 rules need 1680
  // entries in prmin.
  std::vector<std::string> parms = fields(n, 4), funcs = fields(n, 8), prmin = fields(4 * n, 4);
  // Neither starting value can pass the promises, so the reader has to set both. Warnings
  // (negative) are accepted, positive statuses are not.
  int nfunc = -5, iret = 99;
  tb_pcnv_("pcconv.tbl", maxfnc, nfunc, parms, funcs, prmin, iret);
  FUZZ_PROMISE(iret <= 0);
  FUZZ_PROMISE(nfunc >= 0 && nfunc <= static_cast<int>(n));
  for (const auto& f : funcs) FUZZ_PROMISE(f.size() == 8);
}

void read_flags(int maxprm) {
  const auto n = static_cast<std::size_t>(std::max(maxprm, 0));
  std::vector<std::string> parms = fields(n, 4);
  // Plain arrays: a span cannot view a vector<bool>.
  const auto flags = std::make_unique<bool[]>(4 * n + 1);
  // One block is cut into four neighbouring runs of n flags. With n = 3, chr has 0 to 2, intf 3 to
  // 5, ext 6 to 8 and ang 9 to 11; element 12 is spare and keeps the block from being empty when n
  // is 0.
  const std::span<bool> chr(flags.get(), n), intf(flags.get() + n, n), ext(flags.get() + 2 * n, n),
      ang(flags.get() + 3 * n, n);
  int nparms = -5, iret = 99;
  tb_prmt_(maxprm, nparms, parms, chr, intf, ext, ang, iret);
  FUZZ_PROMISE(iret <= 0);
  FUZZ_PROMISE(nparms >= 0 && nparms <= static_cast<int>(n));
}

// Each stage builds on the one before, so a nonzero status ends the run early. That is an accepted
// outcome, since the tables come from the input and may not support these conversions.
void convert() {
  const std::vector<std::string> parms = names({"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SKNT"});
  const std::vector<std::string> out = names({"PRES", "TMPC", "THTA", "RELH", "UWND", "TMPK", "WTHR", "MIXR"});
  int iret = 99;
  pc_init_(1, static_cast<int>(parms.size()), parms, iret);
  if (iret != 0) return;
  bool chr[kPcMaxParm] = {}, cmp[kPcMaxParm] = {};
  int ncomp = -5;
  pc_dflv_(static_cast<int>(out.size()), out, chr, cmp, ncomp, iret);
  FUZZ_PROMISE(iret != 0 || (ncomp >= 0 && ncomp <= static_cast<int>(out.size())));
  if (iret != 0) return;
  // Three levels of six values, in the order of parms: the first is PRES 1000, HGHT 100, TEMP 20,
  // DWPT 15, DRCT 180, SKNT 10. A change to parms must be matched here and in the level count 3
  // given to pc_sstn_.
  const std::vector<float> report = {1000, 100, 20, 15, 180, 10, 850, 1500, 12, 8, 225, 20, 500, 5700, -15, -25, 270, 40};
  pc_sstn_("OUN", 72357, 35.18f, -97.44f, 345, 0, 1200, 3, iret);
  if (iret != 0) return;
  std::vector<float> vals(kPcMaxParm);
  std::vector<std::string> text(kPcMaxParm, std::string(12, ' '));
  for (int l = 1; l <= 3; ++l) pc_cmlv_(l, report, vals, text, iret);
  // 700 is none of the report's pressures; it lies between the levels at 850 and 500.
  pc_cmvs_(700, 1, report, vals, text, iret);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // The separator includes the newlines on both sides, hence the 4 skipped below: "ab\n%%\ncd"
  // gives "ab" and "cd". Without a separator the whole input is the rules table, and the flags and
  // sizes are empty.
  const std::size_t cut = all.find("\n%%\n");
  const std::string_view rules = all.substr(0, cut);
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 4);
  const std::size_t cut2 = rest.find("\n%%\n");
  const std::string_view flags = rest.substr(0, cut2);
  const std::string_view sizes = cut2 == std::string_view::npos ? std::string_view() : rest.substr(cut2 + 4);
  fuzz::Input in(reinterpret_cast<const std::uint8_t*>(sizes.data()), sizes.size());

  reset_pc_state();
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/parms/pcconv.tbl", rules);
  fuzz::write_file("tbl/parms/prmflg.tbl", flags);
  // The two sizes are taken in this order from the third part, so swapping the calls changes what
  // a stored input means.
  read_rules(in.number(-1, 420));
  read_flags(in.number(-1, 420));
  FUZZ_PROMISE(fuzz::handles_free());
  convert();
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
