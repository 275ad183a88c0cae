// NOWrad lines: the record's members and the file from the input, read by
// the reader or through the drivers' dispatch. Promises: the statuses,
// imgData and the raw buffer within their sizes, colours 0..15, no buffer
// for an image the file cannot fill.
#include <cstdint>
#include <string>

#include "common/missing.h"
#include "support/pixel_fuzz.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::clear_pixels(in);
  ImgDef& d = imgdef;
  d.imnlin = in.number(0, 200);
  d.imnpix = in.number(0, 300);
  d.imdpth = 1;
  d.imdoff = in.number(-2, 400);
  const std::uint8_t how = in.byte();
  const bool through_dispatch = (how & 2) != 0;
  d.imldat = (how & 1) != 0 ? IMISSD : in.number(-2, 60000);
  fuzz::allocate_pixels();
  const std::size_t image = imgData.size();
  const std::string file = fuzz::write_file("nowrad", in.rest());
  int iret = 99;
  if (through_dispatch) {
    iret = fuzz::dispatch(kImNowrad, file, static_cast<std::int64_t>(in.rest().size()));
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE, CR_NO_MEMORY, IMG_PAST_FILE}));
  } else {
    crnowr(file, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE, CR_NO_MEMORY}));
    fuzz::buffers_kept(image);
  }
  for (const unsigned char v : imgData) FUZZ_PROMISE(v <= 15);
  return 0;
}
