// "geog.tbl": the table as given, searched for the input's first line.
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

#include "zavlib/tb/tb.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string name(in.line());
  // The room for the projection text is drawn from the input and may be 0, so the lookup has to
  // respect the size of the buffer it is handed.
  const auto projlen = static_cast<std::size_t>(in.number(0, 80));
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/stns/geog.tbl", in.rest());

  float v[6] = {};
  std::vector<char> proj(projlen, 'x');
  int iret = 99;
  tb_fgeo_(name, v[0], v[1], v[2], v[3], proj, v[4], v[5], iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, TB_AREA_NOT_FOUND, TB_FOUR_NUMBERS, TB_BAD_BOUNDS, TB_NO_GEOG_TABLE}));
  // All six reals start at zero, so this catches a failed lookup that has already stored some of a
  // row's numbers.
  if (iret != 0)
    for (float x : v) FUZZ_PROMISE(x == 0.0f);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
