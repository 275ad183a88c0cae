// The channel table "channel.tbl": the input's first line is the channel
// looked up, the rest the table. Promises: the statuses, type 2 when not
// found, the handle closed.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string channel(in.line());
  fuzz::write_file("tbl/sat/channel.tbl", in.rest());
  reset_fl_state();
  int itype = -1, iret = 99;
  im_chtb(channel, itype, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_CHANNEL_NOT_FOUND, IM_NO_CHANNEL_TABLE}));
  if (iret == IM_CHANNEL_NOT_FOUND) FUZZ_PROMISE(itype == 2);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
