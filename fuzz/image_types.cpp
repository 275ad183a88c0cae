// The image type table "imgtyp.tbl": the input's first seven bytes give
// the image looked up (kind, source, type, depth), the rest is the table.
// Promises: the statuses, the names within their fields, the defaults when
// nothing matches.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "zavlib/im/image_files.h"
#include "zavlib/in/imgdef.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  reset_im_state();
  imgdef = ImgDef{};
  imgdef.imftyp = 1;
  imgdef.imradf = in.byte() & 1;
  imgdef.imsorc = in.number(0, 255);
  imgdef.imtype = in.number(-1, 600);
  imgdef.imdpth = in.number(0, 4);
  fuzz::write_file("tbl/sat/imgtyp.tbl", in.rest());
  int iret = 99;
  im_rtbl(iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_NOT_IN_TABLE, IM_NO_TABLE}));
  const ImgDef& d = imgdef;
  FUZZ_PROMISE(d.cmsorc.size() == 20 && d.cmtype.size() == 8 && d.cmlutf.size() == 16);
  if (iret == IM_NOT_IN_TABLE) {
    FUZZ_PROMISE(d.immnpx == 0 && d.immxpx == (d.imradf == 1 ? 15 : 255));
  }
  return 0;
}
