// Point soundings from model grid files: a small model grid of the chosen
// shape is written under a navigation that tells the truth or claims
// other grids (more rows than the records hold, a billion rows, a grid
// turned off the earth), then bytes of it are overwritten; the rest of
// the input is the point text and the column list, split at a NUL. The
// road must end with every grid file closed and the profile inside rdata.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/input/model_sounding.h"
#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "gridlib/gd/gd.h"
#include "gridlib/gr/gr.h"
#include "plot/access/startup.h"
#include "support/fuzz_support.h"
#include "support/model_grids.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"

using namespace broma;

namespace {

std::string written_grid(fuzz::Input& in) {
  test::ModelGrid m;
  m.kx = in.number(2, 24);
  m.ky = in.number(2, 24);
  const int surface = in.number(0, 3);
  if (surface == 0) m.surface_pressure.reset();
  if (surface == 2) m.surface_pressure = 1010.0f;
  m.tmpk_relh = in.number(0, 1) == 1;
  if (in.number(0, 3) == 0) m.no_temperature = 500;
  test::GridFileDesc desc = test::model_grid_desc(m);
  switch (in.number(0, 3)) {
    case 1: desc.nav.ky = 3 * m.ky; break;
    case 2: desc.nav.ky = 1000000000; break;
    case 3:
      desc.nav.proj = "MCD";
      desc.nav.a1 = 180;
      desc.nav.a2 = 25;
      desc.nav.a3 = -45;
      break;
    default: break;
  }
  const std::string path = fuzz::scratch() + "/model.grd";
  if (!test::grid_file(desc).save(path)) return path;
  // (offset, byte) pairs overwrite the file.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(0, std::ios::end);
  const auto size = static_cast<long>(f.tellg());
  for (int n = in.number(0, 8); n > 0 && size > 0; --n) {
    const long at = (static_cast<long>(in.number(0, 65535)) * 97) % size;
    f.seekp(at);
    f.put(static_cast<char>(in.byte()));
  }
  return path;
}

bool grid_files_closed() {
  for (int a : grdcmn.iflacc)
    if (a != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    ginit();
    return true;
  }();
  (void)started;
  fuzz::Input in(data, size);
  reset_dg_state();
  reset_gd_state();
  reset_dm_state();
  reset_fl_state();
  reset_er_state();
  int ier = 0;
  in_bdta_(ier);
  de_init(ier);
  const std::string path = written_grid(in);
  const std::string point(in.until('\0'));
  std::string columns(in.rest());
  if (columns.empty()) columns = "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG";

  std::vector<float> rdata(8192, 0.0f);  // the loader's room
  int numlev = -1;
  float sfcpres = 0, sfct = 0, sfctd = 0, sfch = 0, sdir = 0, sspd = 0;
  get_mdl_snd_(path, columns, test::kModelTime, point, rdata, numlev, sfcpres, sfct, sfctd, sfch, sdir, sspd, ier);
  FUZZ_PROMISE(numlev >= 0 && numlev <= kMdlMaxLevels);
  FUZZ_PROMISE(grid_files_closed());
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
