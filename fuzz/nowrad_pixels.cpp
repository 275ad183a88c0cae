// NOWrad lines: the record's members and the file from the input.
// Promises: the statuses, imgData and the raw buffer within their sizes,
// colours 0..15.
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
  d.imldat = (in.byte() & 1) != 0 ? IMISSD : in.number(-2, 60000);
  fuzz::allocate_pixels();
  const std::size_t image = imgData.size();
  const std::string file = fuzz::write_file("nowrad", in.rest());
  int iret = 99;
  crnowr(file, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE, CR_NO_MEMORY}));
  fuzz::buffers_kept(image);
  for (const unsigned char v : imgData) FUZZ_PROMISE(v <= 15);
  return 0;
}
