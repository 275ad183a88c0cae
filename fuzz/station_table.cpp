// Station tables (type stns): read whole with tb_astn_ into arrays of a
// size from the input, then again station by station with tb_rstn_ into
// fields of lengths from the input.
#include <cstdint>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/tb/tb.h"

using namespace broma;

namespace {

// Gives 0 for a failed open, which the caller takes as nothing to read or close.
int open_table() {
  int lun = 0, iret = 99;
  fl_tbop_("fuzz.tbl", "stns", lun, iret);
  return iret == 0 ? lun : 0;
}

// The station limit and the array size are drawn apart, and the count must respect both: maxstn =
// 30 with n = 4 allows 4 stations, maxstn = -1 allows none.
void read_all(fuzz::Input& in, int lun) {
  const int maxstn = in.number(-1, 40);
  const auto n = static_cast<std::size_t>(in.number(0, 40));
  std::vector<std::string> stid = fields(n, 8), stnnam = fields(n, 32), stat = fields(n, 2), coun = fields(n, 2),
                           tbchrs = fields(n, 20);
  std::vector<int> istnm(n), ispri(n);
  std::vector<float> slat(n), slon(n), selv(n);
  int nstn = -5, iret = 99;
  tb_astn_(lun, maxstn, nstn, stid, stnnam, istnm, stat, coun, slat, slon, selv, ispri, tbchrs, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, TB_LINE_SKIPPED, TB_END}));
  FUZZ_PROMISE(nstn >= 0 && nstn <= static_cast<int>(n) && nstn <= std::max(maxstn, 0));
  for (std::size_t i = 0; i < n; ++i) FUZZ_PROMISE(stid[i].size() == 8 && stnnam[i].size() == 32);
}

// The field lengths run from 0 to a little past the widths read_all uses, so empty, short and
// overlong fields all occur.
void read_each(fuzz::Input& in, int lun) {
  std::vector<char> stid(static_cast<std::size_t>(in.number(0, 10))), stnnam(static_cast<std::size_t>(in.number(0, 40))),
      stat(static_cast<std::size_t>(in.number(0, 3))), coun(static_cast<std::size_t>(in.number(0, 3))),
      tbchrs(static_cast<std::size_t>(in.number(0, 24)));
  // A bad line does not stop the loop, only TB_END does; 200 calls bound the work on a long table.
  for (int k = 0; k < 200; ++k) {
    int istnm = 0, ispri = 0, iret = 99;
    float slat = 0, slon = 0, selv = 0;
    tb_rstn_(lun, stid, stnnam, istnm, stat, coun, slat, slon, selv, ispri, tbchrs, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, TB_END, TB_BAD_LINE}));
    // The numbers have to be 0 after any failure, so values read from the first part of a bad line
    // must not remain.
    if (iret != 0) FUZZ_PROMISE(istnm == 0 && ispri == 0 && slat == 0 && slon == 0 && selv == 0);
    if (iret == TB_END) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string settings(in.until('\n'));
  reset_tb_state();
  reset_er_state();
  reset_fl_state();
  fuzz::write_file("tbl/stns/fuzz.tbl", in.rest());
  // args is only a view of settings, which has to outlive it. Once the line is used up, each draw
  // gives the low end of its range.
  fuzz::Input args(reinterpret_cast<const std::uint8_t*>(settings.data()), settings.size());

  int iret = 99;
  int lun = open_table();
  if (lun != 0) {
    read_all(args, lun);
    fl_clos_(lun, iret);
  }
  // The second open starts again at the top of the table, while args goes on after the bytes
  // read_all used.
  lun = open_table();
  if (lun != 0) {
    read_each(args, lun);
    fl_clos_(lun, iret);
  }
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
