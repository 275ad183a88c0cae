// "fontsz.tbl": the table as given, asked for the size of the input's first
// line.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/tb/tb.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string name(in.line());
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/config/fontsz.tbl", in.rest());

  float fsize = -1;
  int iret = 99;
  tb_font_(name, fsize, iret);
  // 0 found, 4 not found, or the open's failure.
  FUZZ_PROMISE(iret == 0 || iret == TB_SIZE_NOT_FOUND || iret < 0);
  if (iret == TB_SIZE_NOT_FOUND) FUZZ_PROMISE(fsize == 0.0f);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
