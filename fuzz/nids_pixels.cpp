// NIDS radials and rasters, plain (0), zlib-compressed (1) or one radial
// painted directly (2), the products read by their reader or through the
// drivers' dispatch: the record's members and the file's bytes from the
// input. Promises: the statuses, imgData and the raw buffer within their
// sizes, the raw buffer never beyond the file, no buffer for an image the
// file cannot fill.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/pixel_fuzz.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t how = in.byte();
  const int kind = how % 3;
  const bool through_dispatch = ((how / 3) & 1) != 0;
  fuzz::clear_pixels(in);
  ImgDef& d = imgdef;
  d.imnpix = in.number(0, 300);
  d.imnlin = (in.byte() & 1) != 0 ? d.imnpix : in.number(0, 300);
  d.imdpth = 1;
  d.imrdfl = in.byte() & 1;
  d.imbswp = in.byte() & 1;
  d.imdoff = in.number(-2, 400);
  d.imldat = in.number(-2, 60000);
  d.imprsz = in.number(-2, 200);
  d.rmxres = static_cast<float>(in.number(0, 3));
  d.imtype = in.number(0, 255);
  fuzz::allocate_pixels();
  const std::size_t image = imgData.size();
  int iret = 99;
  if (kind == 2) {
    const int bins = in.number(0, 400);
    const float start = static_cast<float>(in.number(0, 7200)) / 10;
    const float width = static_cast<float>(in.number(0, 7200)) / 10;
    std::vector<unsigned char> radial(in.rest().begin(), in.rest().end());
    if (radial.empty()) radial.push_back(1);
    crastr(radial, bins, d.imnpix, start, width, iret);
    FUZZ_PROMISE(iret == CR_OK);
    FUZZ_PROMISE(imgData.size() == image);
    return 0;
  }
  const std::string file = fuzz::write_file("radar", in.rest());
  const unsigned int earlier = last_rawsize;
  if (through_dispatch) {
    iret = fuzz::dispatch(kind == 0 ? kImNids : kImZlibNids, file, static_cast<std::int64_t>(in.rest().size()));
  } else if (kind == 0) {
    crnids(file, iret);
  } else {
    crnexz(file, iret);
  }
  FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE, CR_NO_MEMORY, CR_RUN_PAST_IMAGE, CR_STREAM_TOO_LONG,
                                   IMG_PAST_FILE}));
  FUZZ_PROMISE(kind == 1 || last_rawsize == earlier || last_rawsize <= in.rest().size());
  if (through_dispatch) return 0;
  fuzz::buffers_kept(image);
  for (const unsigned char v : imgData) FUZZ_PROMISE(d.imrdfl == 0 || v <= 15);
  return 0;
}
