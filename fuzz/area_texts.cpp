// Area texts set as the searches of an open DM file of four stations, with
// the shipped station and area tables. The first byte picks whether the
// file is new, whether a graphics area exists and whether the text is
// instead taken as a plotting area and as a location; the rest is the text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "support/dm_writer.h"
#include "support/fuzz_support.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/lc/lc.h"

using namespace broma;

namespace {

std::string make_file() {
  using test::dm_text;
  test::DmFileDesc d;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV", "STAT", "COUN", "STD2"};
  d.rows = {{0, {990504, 0}}, {0, {990504, 1200}}};
  d.cols = {{0, {dm_text("OUN"), 72357, 3518, -9744, 357, dm_text("OK"), dm_text("US"), dm_text("")}},
            {0, {dm_text("ABCD"), 12345, 4000, -10500, 1600, dm_text("CO"), dm_text("US"), dm_text("EFGH")}},
            {0, {dm_text("YYC"), 71877, 5110, -11402, 1084, dm_text("AB"), dm_text("CN"), dm_text("")}},
            {0, {dm_text("DRT"), 72261, 2937, -10092, 313, dm_text("TX"), dm_text("US"), dm_text("")}}};
  d.parts = {{"SNDT", 1, 1, {"PRES", "TEMP"}, {}, {}, {}}};
  const std::string path = fuzz::scratch() + "/area.dm";
  if (!test::dm_build(d).save(path)) std::abort();
  fuzz::install_data("tables/stns/geog.tbl", "tbl/stns/geog.tbl");
  fuzz::install_data("tables/stns/sfstns.tbl", "tbl/stns/sfstns.tbl");
  fuzz::install_data("tables/stns/snstns.tbl", "tbl/stns/snstns.tbl");
  return path;
}

// The text as a plotting area and as a location (a latitude/longitude pair
// or a station of the tables).
void plotting_area_and_location(std::string_view text) {
  std::vector<float> box(4, -1), centre(2, -1);
  std::string proj(30, '#');
  int iret = 99;
  lc_gare(field(text, 72), box, proj, centre, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, LC_NOT_PLOT_AREA}));
  FUZZ_PROMISE(box.size() == 4 && centre.size() == 2 && proj.size() == 30);
  float lat = 0, lon = 0;
  iret = 99;
  lc_floc_(text, lat, lon, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, LC_NOT_FOUND}));
  if (iret == 0) FUZZ_PROMISE(!std::isnan(lat) && !std::isnan(lon));
}

// A map whose bounds the area "GAREA" takes.
void plot_area() {
  pxydef.igmode = kPlotModeMap;
  mxydef.mset = true;
  mxydef.blats = 25, mxydef.blonw = -110, mxydef.blatn = 45, mxydef.blone = -90;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = make_file();
  fuzz::Input in(data, size);
  const std::uint8_t mode = in.byte();
  reset_dm_state();
  reset_dp_state();
  reset_er_state();
  reset_fl_state();
  reset_plot_state();
  if (mode & 2) plot_area();
  if (mode & 4) {
    plotting_area_and_location(in.rest());
    FUZZ_PROMISE(fuzz::handles_free());
    return 0;
  }

  int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 99;
  dm_open_(path, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
  FUZZ_PROMISE(iret == 0);
  std::string area = field(in.rest(), 128), arecur(72, ' '), stn(8, '#');
  for (int pass = 0; pass < 2; ++pass) {
    lc_uare_(area, pass == 0 && (mode & 1), iflno, arecur, stn, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, LC_NOT_AREA, LC_NO_TABLE, PLOT_NO_BOUNDS}));
    FUZZ_PROMISE(std::none_of(area.begin(), area.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    FUZZ_PROMISE(area.size() == 128 && arecur.size() == 72 && stn.size() == 8);
    if (iret != 0) FUZZ_PROMISE(fsig(arecur).empty());
    FUZZ_PROMISE(dmsrch[0].nsrch >= 0 && dmsrch[0].nsrch <= kDmMaxSearches);
  }
  int row = 0, col = 0, steps = 0;
  for (dm_next_(iflno, row, col, iret); iret == 0; dm_next_(iflno, row, col, iret)) {
    FUZZ_PROMISE(row >= 1 && row <= nr && col >= 1 && col <= nc && ++steps <= nr * nc);
  }
  dm_clos_(iflno, iret);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
