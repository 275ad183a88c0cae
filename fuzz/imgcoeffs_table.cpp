// "imgcoeffs.tbl": the table's text, the image's source and type and a
// few counts from the input. Promises: the statuses, the lines kept within
// their bounds (name of 7, channel 1..31, scal_m not 0), every temperature
// of a failure -9999.
#include <cstdint>
#include <string>
#include <vector>

#include "common/missing.h"
#include "support/fuzz_support.h"
#include "zavlib/im/calibration.h"
#include "zavlib/in/imgdef.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  reset_calibration_state();
  imgdef = ImgDef{};
  imgdef.imsorc = in.number(0, 255);
  imgdef.imtype = 1 << in.number(0, 31);
  std::vector<unsigned int> gv(in.number(0, 8));
  for (unsigned int& v : gv) v = static_cast<unsigned int>(in.number(0, 1023));
  fuzz::write_file("tbl/sat/imgcoeffs.tbl", in.rest());
  std::vector<float> ta(gv.size(), 1);
  int iret = 99;
  im_gvtota(static_cast<int>(gv.size()), gv, ta, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_CAL_NO_TABLE, IM_CAL_NO_COEFFS}));
  for (const ImgConv& c : imgconv) {
    FUZZ_PROMISE(std::string(c.sat_id.c_str()).size() <= 7);
    FUZZ_PROMISE(c.chan >= 1 && c.chan <= 31 && c.scal_m != 0);
  }
  if (iret != 0) {
    for (const float t : ta) FUZZ_PROMISE(t == RMISSD);
  }
  return 0;
}
