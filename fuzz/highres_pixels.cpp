// High-resolution radar products: the product, mode and image size from
// the input's first bytes (the first also whether the drivers' dispatch
// reads it), the file from the rest. Promises: the statuses, imgData
// within its size and holding levels 0..15 only; a byte in a level maps
// to 0..15; no buffer for an image the file cannot fill.
#include <cstdint>
#include <string>

#include "support/pixel_fuzz.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  static constexpr int kProducts[] = {94, 99, 134, 135, 19};
  fuzz::clear_pixels(in);
  ImgDef& d = imgdef;
  const std::uint8_t how = in.byte();
  const bool through_dispatch = ((how / 5) & 1) != 0;
  d.imtype = kProducts[how % 5];
  d.immode = in.number(0, 2);
  d.imnpix = d.imnlin = 2 * in.number(0, 200);
  d.imdpth = 1;
  fuzz::allocate_pixels();
  const std::size_t image = imgData.size();
  const std::string file = fuzz::write_file("product", in.rest());
  int iret = 99;
  if (through_dispatch) {
    iret = fuzz::dispatch(kImBzipNids, file, static_cast<std::int64_t>(in.rest().size()));
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE, IMG_PAST_FILE, IMG_NO_MEMORY}));
  } else {
    crnexbz(file, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE}));
    FUZZ_PROMISE(imgData.size() == image);
  }
  for (const unsigned char v : imgData) FUZZ_PROMISE(v <= 15);
  for (int n = 0; n < 256; ++n) {
    unsigned char v = 99;
    crnexbz256to16(static_cast<unsigned char>(n), v, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_LEVEL}));
    FUZZ_PROMISE(iret == CR_OK ? v <= 15 : v == 99);
  }
  return 0;
}
