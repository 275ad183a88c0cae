// Packing files (type pack): read with dp_file_ into outputs of sizes from
// the first line; the rest is the file.
#include <cstdint>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/fuzz_support.h"
#include "zavlib/dp/dp.h"
#include "zavlib/fl/fl.h"

using namespace broma;

// Reads a packing file into outputs whose room the input chooses, so the file may name more
// parameters than the outputs hold. Status and count start at values a finished read should not
// leave, and the count must end within the room.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string settings(in.until('\n'));
  reset_fl_state();
  fuzz::write_file("tbl/pack/fuzz.pack", in.rest());
  // The sizes are drawn from the first line alone, through a reader of its own.
  fuzz::Input set(reinterpret_cast<const std::uint8_t*>(settings.data()), settings.size());
  const auto n = static_cast<std::size_t>(set.number(0, 50));
  std::vector<std::string> parms = fields(n, 4);
  // logscl draws its own size while the others share n, so the count is checked against both.
  std::vector<int> logscl(static_cast<std::size_t>(set.number(0, 50))), ioffst(n), nbits(n);
  int nparm = -5, iret = 99;
  bool pkflg = false;
  dp_file_("fuzz.pack", nparm, parms, logscl, ioffst, nbits, pkflg, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DP_BAD_COUNT, DP_MIN_ABOVE_MAX, DP_BAD_RESOLUTION, DP_NO_FILE, DP_MIXED}));
  FUZZ_PROMISE(nparm >= 0 && nparm <= kDpMaxParms && static_cast<std::size_t>(nparm) <= n &&
               static_cast<std::size_t>(nparm) <= logscl.size());
  for (const std::string& p : parms) FUZZ_PROMISE(p.size() == 4);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
