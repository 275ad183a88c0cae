// Packing lists ("NAME;NAME/min-max-res;..."), read with in_prmf_ into
// outputs of sizes from the first two bytes; the rest is the list.
#include <cstdint>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/fuzz_support.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/user_input.h"

using namespace broma;

// Runs the list through in_prmf_ with four outputs of one size n, which may be zero or less than
// the list names. The count must end within n, and each name must still be four characters long.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto n = static_cast<std::size_t>(in.number(0, 50));
  reset_er_state();
  reset_fl_state();
  std::vector<std::string> parms = fields(n, 4);
  std::vector<int> scale(n, 7), offset(n, 7), bits(n, 7);
  // A count left at -5 fails the check that it is not negative.
  int nparm = -5, iret = 99;
  bool pkflg = false;
  in_prmf_(in.rest(), nparm, parms, scale, offset, bits, pkflg, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, IN_BAD_PACKING, IN_MIXED_PACKING, IN_BAD_ENTRY}));
  FUZZ_PROMISE(nparm >= 0 && nparm <= kDpMaxParms && static_cast<std::size_t>(nparm) <= n);
  // A bad entry must leave no parameters counted; the other failures only have to keep the count
  // within bounds.
  if (iret == IN_BAD_ENTRY) FUZZ_PROMISE(nparm == 0);
  for (const std::string& p : parms) FUZZ_PROMISE(p.size() == 4);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
