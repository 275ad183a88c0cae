// The map-file alias table "mapfil.tbl": the input's first line is the name
// looked up, the rest the table. The file it names is made current (colour
// 0 draws nothing), so only the lookup and the file search run.
#include <cstdint>
#include <string>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/gg/gg.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string name(in.line().substr(0, 100));
  reset_plot_state();
  reset_fl_state();
  reset_er_state();
  ginit();
  fuzz::write_file("tbl/config/mapfil.tbl", in.rest());
  int iret = 99;
  gg_dmap(name, 0, 0, 0, 0, iret);
  FUZZ_PROMISE(iret == 0);
  FUZZ_PROMISE(mxydef.mpfil.size() == 80);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
