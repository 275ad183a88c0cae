// netCDF satellite images: sizes, time, attributes and their presence come
// from the input and are written as a valid classic file, so the header
// reader is fuzzed, not the library's parser. Promises: the statuses, and
// after success the sizes and a map of finite corners.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "support/fuzz_support.h"
#include "support/radar_writer.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"

using namespace broma;

namespace {

float real(fuzz::Input& in) {
  std::uint32_t bits = 0;
  for (int k = 0; k < 4; ++k) bits = (bits << 8) | in.byte();
  float v = 0;
  std::memcpy(&v, &bits, 4);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  static const bool table = [] {
    fuzz::write_file("tbl/sat/channel.tbl", std::string("Imager Visible").append(46, ' ') + "   1\n");
    return true;
  }();
  (void)table;
  const std::uint8_t present = in.byte();
  test::NetcdfWriter w;
  w.lines = in.number(1, 40);
  w.elements = in.number(1, 40);
  const double t = static_cast<double>(real(in)) * 1e3;
  w.time = t;
  w.with_time = (present & 1) != 0;
  if (!(present & 2)) w.proj.reset(); else w.proj = in.number(0, 4);
  w.clat = real(in);
  w.clon = real(in);
  w.xmin = real(in), w.xmax = real(in), w.ymin = real(in), w.ymax = real(in);
  if (present & 4) w.xmin.reset();
  if (present & 8) w.clat.reset();
  w.channel = std::string(in.line());
  if (present & 16) w.channel.reset();
  reset_plot_state();
  reset_fl_state();
  imgdef = ImgDef{};
  int iret = 99;
  gsmode(1, iret);
  const std::string path = fuzz::scratch() + "/image.nc";
  if (!w.save(path)) return 0;
  im_ncdf(path, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_HEADER_UNREADABLE, IM_BAD_PROJECTION}));
  if (iret == 0) {
    const ImgDef& d = imgdef;
    FUZZ_PROMISE(d.imnpix == w.elements && d.imnlin == w.lines && d.imldat == d.imnpix * d.imnlin);
    FUZZ_PROMISE(mxydef.mset);
    for (const float v : {mxydef.clats, mxydef.clonw, mxydef.clatn, mxydef.clone}) {
      FUZZ_PROMISE(std::isfinite(v));
    }
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
