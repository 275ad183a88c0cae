// AREA and GINI pixels: the record's members and the file's bytes from the
// input (the first byte picks GINI, and whether the drivers' dispatch
// reads it). Promises: the statuses, imgData and the raw buffer within
// their sizes, the raw buffer never beyond the file, no buffer for an
// image the file cannot fill.
#include <cstdint>
#include <string>

#include "support/pixel_fuzz.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t how = in.byte();
  const bool gini = (how & 1) != 0, through_dispatch = (how & 2) != 0;
  fuzz::clear_pixels(in);
  ImgDef& d = imgdef;
  d.imdoff = in.number(-2, 600);
  d.imldat = in.number(-2, 60000);
  d.imnpix = in.number(0, 200);
  d.imnlin = in.number(0, 200);
  d.imdpth = in.number(0, 4);
  d.imnchl = in.number(0, 4);
  d.imprsz = in.number(0, 40);
  d.imdcsz = in.number(-1, 20);
  d.imclsz = in.number(0, 20);
  d.imlvsz = in.number(0, 20);
  d.imvald = in.byte() & 1;
  d.imbswp = in.byte() & 1;
  fuzz::allocate_pixels();
  const std::size_t image = imgData.size();
  const unsigned int earlier = last_rawsize;
  const std::string file = fuzz::write_file("image", in.rest());
  int iret = 99;
  if (through_dispatch) {
    iret = fuzz::dispatch(gini ? kImGini : kImArea, file, static_cast<std::int64_t>(in.rest().size()));
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_BAD_DEPTH, CR_NO_FILE, CR_NO_MEMORY, IMG_PAST_FILE}));
    FUZZ_PROMISE(last_rawsize == earlier || last_rawsize <= in.rest().size());
    return 0;
  }
  if (gini) {
    crgini(file, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE}));
  } else {
    crarea(file, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_BAD_DEPTH, CR_NO_FILE, CR_NO_MEMORY}));
  }
  fuzz::buffers_kept(image);
  FUZZ_PROMISE(last_rawsize == earlier || last_rawsize <= in.rest().size());
  return 0;
}
