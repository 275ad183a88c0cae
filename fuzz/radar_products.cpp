// "nidprd.tbl": the table as given, asked for a source and product number
// from the input.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/tb/tb.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int isrc = in.number(-2, 300);
  const int iprod = in.number(-2, 300);
  reset_tb_state();
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/rad/nidprd.tbl", in.rest());

  std::string prdnam, units, desc;
  int nlev = 0, iret = 99;
  float res = 0;
  for (int call = 0; call < 2; ++call) {  // the second answers from the table kept
    tb_nids_(isrc, iprod, prdnam, nlev, units, res, desc, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, TB_PRODUCT_NOT_FOUND, TB_UNKNOWN_SOURCE, TB_TOO_MANY}));
    if (iret == 0) FUZZ_PROMISE(prdnam.size() <= 8 && units.size() <= 8 && desc.size() <= 20);
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
