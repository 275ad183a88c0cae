// The frame-dwell table "loop/dwell.tbl" as given, read by the X driver.
#include <cstdint>

#include "driver/active/xw/xw.h"
#include "support/fuzz_support.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::write_file("tbl/loop/dwell.tbl", in.rest());
  dwell.fill(-1.0f);
  int iret = 99;
  xdwtbl(iret);
  FUZZ_PROMISE(iret == 0);
  return 0;
}
