// Fax products: the device, the record's members and the file (under
// $FAX_TEMP) from the input, read by the reader or through the drivers'
// dispatch. Promises: the statuses, imgData within its size, imnlin never
// beyond the lines asked for, no buffer for an image the file cannot fill.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/pixel_fuzz.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  static const bool dir = [] { return setenv("FAX_TEMP", fuzz::scratch().c_str(), 1) == 0; }();
  (void)dir;
  const std::uint8_t how = in.byte();
  const bool ps = (how & 1) != 0, through_dispatch = (how & 2) != 0;
  fuzz::clear_pixels(in);
  ImgDef& d = imgdef;
  d.imnpix = in.number(-8, 400);
  d.imnlin = in.number(-1, 300);
  d.imdpth = 1;
  d.imldat = in.number(-1, 60000);
  fuzz::allocate_pixels();
  if (ps) imgData.resize(imgData.size() / 8);
  const std::size_t image = imgData.size();
  const int lines = d.imnlin;
  fuzz::write_file("chart.fax", in.rest());
  int iret = 99;
  if (through_dispatch) {
    iret = fuzz::dispatch(kImFax, "chart.fax", static_cast<std::int64_t>(in.rest().size()), ps ? "PS" : "XW");
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_MEMORY, CR_FAX_NOT_OPENED, CR_NO_FAX_PRODUCT, IMG_PAST_FILE}));
    FUZZ_PROMISE(d.imnlin <= lines);
    return 0;
  }
  crnfax(ps ? "PS" : "XW", "chart.fax", iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_MEMORY, CR_FAX_NOT_OPENED, CR_NO_FAX_PRODUCT}));
  fuzz::buffers_kept(image);
  FUZZ_PROMISE(d.imnlin <= lines);
  return 0;
}
