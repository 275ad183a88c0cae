// The special-line and combination-symbol tables "splpat.tbl" and
// "combo.tbl" (type draw) as read at device start: the input, up to a line
// "%%", is the first table, the rest the second.
#include <cstdint>
#include <string>

#include "device/access/access.h"
#include "device/device.h"
#include "support/fuzz_support.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string_view text = in.rest();
  const std::size_t cut = text.find("\n%%\n");
  const std::string_view splpat = text.substr(0, cut);
  const std::string_view combo = cut == std::string_view::npos ? "" : text.substr(cut + 4);
  reset_device_state();
  reset_er_state();
  reset_fl_state();
  reset_ctb_state();
  fuzz::write_file("tbl/draw/splpat.tbl", splpat);
  fuzz::write_file("tbl/draw/combo.tbl", combo);

  dinit();
  // The built-in dash patterns whatever the tables hold.
  FUZZ_PROMISE(devchr.lpat[1][0] == 1000000 && devchr.lpat[9][2] == -5);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
