// The land/sea table "landsea.tbl" read, and the mask of a small internal
// grid at latitudes and longitudes (radians) from the input's first bytes
// looked up in it. The next byte chooses the table: the rest of the input
// as given, or its text repeated to 1400 lines, so that short inputs make
// whole tables too.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "support/fuzz_support.h"
#include "zavlib/er/er.h"

using namespace broma;

namespace {

constexpr int kPoints = 6;

void internal_grid() {
  _dgfile.kxd = 3;
  _dgfile.kyd = 2;
  _dgfile.kxyd = kPoints;
  _dgfile.dgset = 1;
  _dgarea = DgArea{1, 3, 1, 2, 0, 1, 3, 1, 2, 1, kPoints};
  _dggrid.maxdgg = kDgMaxGrids;
}

// Four bytes as a float: any bit pattern, NaN and infinities included.
float raw_float(fuzz::Input& in) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = bits << 8 | in.byte();
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  reset_er_state();
  reset_dg_state();
  int iret = 99;
  dg_intl_(iret);
  internal_grid();
  float lat[kPoints], lon[kPoints];
  for (int k = 0; k < kPoints; ++k) {
    lat[k] = raw_float(in);
    lon[k] = raw_float(in);
  }
  const bool repeated = in.byte() & 1;
  std::string table(in.rest());
  if (repeated && !table.empty()) {
    if (table.back() != '\n') table += '\n';
    const std::string once = table;
    for (std::size_t lines = 1; lines < 1400 && table.size() < 200000; ++lines) table += once;
  }
  fuzz::write_file("tbl/grid/landsea.tbl", table);

  int c = 0;
  dg_cndg("LATITUDE_RAD", _dgfile.idglat, c, iret);
  dg_cndg("LONGITUD_RAD", _dgfile.idglon, c, iret);
  for (int k = 0; k < kPoints; ++k) {
    _dggrid.dgg[static_cast<std::size_t>(_dgfile.idglat - 1)].grid[k] = lat[k];
    _dggrid.dgg[static_cast<std::size_t>(_dgfile.idglon - 1)].grid[k] = lon[k];
  }
  dg_lncx(iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DG_NO_LANDSEA}));
  FUZZ_PROMISE((iret == 0) == dg_landsea_read);
  if (iret != 0) {
    for (int w : _dglndc.ls) FUZZ_PROMISE(w == 0);
    FUZZ_PROMISE(_dglndc.lndsea == 0);
  } else {
    const grid_t& g = _dggrid.dgg[static_cast<std::size_t>(_dglndc.lndsea - 1)];
    FUZZ_PROMISE(g.size == kPoints);
    for (int k = 0; k < kPoints; ++k) FUZZ_PROMISE(g.grid[k] == 0.0f || g.grid[k] == 1.0f || g.grid[k] == RMISSD);
  }
  FUZZ_PROMISE(fuzz::handles_free());
  reset_dg_state();
  return 0;
}
