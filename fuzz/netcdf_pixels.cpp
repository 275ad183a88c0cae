// netCDF pixels: a valid classic file of sizes from the input (so the
// reader, not the library's parser, is fuzzed) read with record sizes from
// the input, by the reader or through the drivers' dispatch. Promises: 0
// exactly when the sizes agree, imgData unchanged in size, no buffer
// larger than the file.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "support/pixel_fuzz.h"
#include "support/radar_writer.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::clear_pixels(in);
  test::NetcdfWriter w;
  w.lines = in.number(1, 40);
  w.elements = in.number(1, 40);
  ImgDef& d = imgdef;
  d.imnlin = in.number(-1, 41);
  d.imnpix = in.number(-1, 41);
  d.imdpth = in.number(0, 1);
  const std::uint8_t how = in.byte();
  const bool exact = (how & 1) != 0, through_dispatch = (how & 2) != 0;
  const std::string path = fuzz::scratch() + "/image.nc";
  FUZZ_PROMISE(w.save(path));
  if (through_dispatch) {
    struct stat st {};
    FUZZ_PROMISE(stat(path.c_str(), &st) == 0);
    const int iret = fuzz::dispatch(kImNetcdf, path, static_cast<std::int64_t>(st.st_size));
    FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE, IMG_PAST_FILE}));
    FUZZ_PROMISE((iret == CR_OK) == (d.imnlin == w.lines && d.imnpix == w.elements && d.imdpth == 1));
    return 0;
  }
  if (exact) fuzz::allocate_pixels();
  else imgData.assign(in.number(0, 2000), 0);
  const std::size_t image = imgData.size();
  int iret = 99;
  crncdf(path, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {CR_OK, CR_NO_FILE}));
  const bool fits = d.imnlin == w.lines && d.imnpix == w.elements &&
                    image >= static_cast<std::size_t>(w.lines * w.elements);
  FUZZ_PROMISE((iret == CR_OK) == fits);
  FUZZ_PROMISE(imgData.size() == image);
  return 0;
}
