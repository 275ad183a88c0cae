// Model-grid soundings through the grid diagnostics engine: the plot area
// its internal grid follows, the point profile read level by level, and the
// chooser's lists of a grid file's times and the model-point stations.
#include "app/input/model_sounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/free_format.h"
#include "common/missing.h"
#include "common/workdir.h"
#include "device/device.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_band.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dg_slot_memory.h"
#include "gridlib/gd/gd.h"
#include "gridlib/gr/gr.h"
#include "plot/access/startup.h"
#include "plot/map/map.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/gg/gg.h"
#include "zavlib/lv/lv.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"

namespace broma {

namespace {

constexpr std::size_t kNameChars = 12;
constexpr std::size_t kTimeChars = 20;
constexpr float kTopPressure = 100.0f;
constexpr int kPressure = 1;
constexpr int kNoCoordinate = 0;
constexpr int kHeaderWords = 128;
constexpr int kMapMode = 1;
// The columns a level needs to be kept: pressure, height, temperature.
constexpr int kNeededColumns = 3;

void message(std::string_view group, int number, std::string_view text) {
  int ier = 0;
  er_wmsg_(group, number, text, ier);
}

void trace(std::string_view text, int status) { (FreeLine() << text << status).print(); }

std::string level_text(float level) { return std::to_string(static_cast<int>(std::lround(level))); }

// ---- The plot area --------------------------------------------------------

bool plot_area_set() {
  int mode = 0, ier = 0;
  gqmode(mode, ier);
  if (mode != kMapMode || fsig(devname_view(devchr.ddev)).empty()) return false;
  std::string proj(4, ' ');
  float a1 = 0, a2 = 0, a3 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  gqmprj(proj, a1, a2, a3, c1, c2, c3, c4, ier);
  return ier == 0;
}

// Without the chooser's map the internal grid has no plot area to follow:
// the chooser's default area on a PostScript device, whose file is only
// ever opened by a drawing (and this one draws nothing).
void ensure_plot_area() {
  if (plot_area_set()) return;
  int ier = 0;
  if (fsig(devname_view(devchr.ddev)).empty()) {
    int unit = 1;
    gsdeva("PS", unit, work_path("mdlarea.ps"), 0, 0.0f, 0.0f, ier);
  }
  gsmode(kMapMode, ier);
  int image_flag = 0;
  gg_maps(kChooserMapProj, kChooserMapArea, " ", image_flag, ier);
}

// ---- The profile ----------------------------------------------------------

// The internal grid's size, as the evaluations hand grids out.
std::size_t grid_points() {
  int kx = 0, ky = 0, ier = 0;
  dg_kxky_(kx, ky, ier);
  if (ier != 0 || kx < 1 || ky < 1) return 0;
  return static_cast<std::size_t>(kx) * static_cast<std::size_t>(ky);
}

// A grid value at the point (rgx, rgy) of a kx by ky grid.
float at_point(std::span<const float> grid, int kx, int ky, float rgx, float rgy) {
  const std::array<float, 1> gx{rgx}, gy{rgy};
  std::array<float, 1> v{RMISSD};
  int ier = 0;
  gr_intp_(1, gx, gy, 1, kx, ky, grid, v, ier);
  return v[0];
}

// Room for a grid on the internal grid, reused while its size holds. The
// engine writes every point a value at the point reads (on a band of rows,
// the band's), and the memory's pages cost only where written.
std::span<float> grid_room(DgSlotMemory& m) {
  const std::size_t n = std::max<std::size_t>(grid_points(), 1);
  if (m.size() != n) m.assign_zeros(n);
  return {m.data(), m.size()};
}

// One evaluation of the engine on the internal grid.
struct Evaluation {
  DgSlotMemory memory;
  std::span<float> grid;
  int kx = 0, ky = 0;
  int iret = 0;
  std::string pfunc;
};

void evaluate(Evaluation& e, std::string_view time, std::string_view level, std::string_view vcord,
              std::string_view func) {
  e.grid = grid_room(e.memory);
  std::string t1, t2, parm;
  int l1 = 0, l2 = 0, iv = 0;
  e.kx = e.ky = 0;
  dgc_grid_(time, level, vcord, func, e.pfunc, e.grid, e.kx, e.ky, t1, t2, l1, l2, iv, parm, e.iret);
}

float evaluate_at(Evaluation& e, std::string_view time, std::string_view level, std::string_view vcord,
                  std::string_view func, float rgx, float rgy) {
  evaluate(e, time, level, vcord, func);
  if (e.iret != 0) return RMISSD;
  return at_point(e.grid, e.kx, e.ky, rgx, rgy);
}

// The single levels of the file at the time, sorted for the coordinate.
void single_levels(int iflno, std::string_view time, int ivcord, std::vector<float>& levels) {
  std::vector<int> pairs(2 * kMdlMaxLevels);
  int nlev = 0, ier = 0;
  dg_glev_(iflno, time, "", ivcord, kMdlMaxLevels, pairs, nlev, ier);
  levels.clear();
  for (int k = 0; k < std::clamp(nlev, 0, kMdlMaxLevels); ++k)
    if (pairs[static_cast<std::size_t>(2 * k + 1)] == -1)
      levels.push_back(static_cast<float>(pairs[static_cast<std::size_t>(2 * k)]));
  int n = static_cast<int>(levels.size());
  lv_sort_(ivcord, n, levels, ier);
  levels.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(levels.size()))));
}

// First level used (0-based): the level just below the reference, or the
// reference itself when it is a level; the bottom without a pair around it.
std::size_t first_level(const std::vector<float>& levels, float ref) {
  for (std::size_t i = 1; i < levels.size(); ++i) {
    const float lo = levels[i - 1], hi = levels[i];
    const bool between = (ref <= lo && ref > hi) || (ref >= lo && ref < hi);
    if (between) return i - 1;
  }
  return 0;
}

// The work table: one row of the names' values per level read.
struct Table {
  std::size_t ncol = 0;
  std::vector<float> values;  // level after level
  std::vector<float> level;
  std::span<float> row(std::size_t k) { return std::span<float>(values).subspan(k * ncol, ncol); }
};

struct Walk {
  Evaluation eval;
  int last_status = 0;
  std::string last_func;
  // The first failure of a column a level needs: why no level may be kept.
  int needed_status = 0;
  std::string needed_func;
  bool any_read = false;
};

// Every name at every level from the first used; MDL_OUTSIDE_GRID when the
// point falls outside a grid the engine handed out.
int read_columns(std::span<const std::string> names, std::string_view time, std::string_view gvcord,
                 const std::vector<float>& levels, std::size_t istrt, float rgx, float rgy, Table& t, Walk& w) {
  const std::size_t nlev = levels.size() - istrt;
  t.values.assign(nlev * t.ncol, RMISSD);
  t.level.assign(levels.begin() + static_cast<std::ptrdiff_t>(istrt), levels.end());
  for (std::size_t c = 0; c < t.ncol; ++c) {
    for (std::size_t k = 0; k < nlev; ++k) {
      evaluate(w.eval, time, level_text(t.level[k]), gvcord, fsig(names[c]));
      if (w.eval.iret != 0) {
        w.last_status = w.eval.iret;
        w.last_func = w.eval.pfunc;
        if (c < kNeededColumns && w.needed_status == 0) {
          w.needed_status = w.eval.iret;
          w.needed_func = w.eval.pfunc;
        }
        continue;
      }
      const bool inside = rgx >= 1.0f && rgy >= 1.0f && rgx <= static_cast<float>(w.eval.kx) &&
                          rgy <= static_cast<float>(w.eval.ky);
      if (!inside) return MDL_OUTSIDE_GRID;
      t.row(k)[c] = at_point(w.eval.grid, w.eval.kx, w.eval.ky, rgx, rgy);
      w.any_read = true;
    }
  }
  return 0;
}

// The levels whose first columns are all present, in order.
void keep_complete(Table& t, std::span<float> data, int& nlev, std::span<float> y) {
  nlev = 0;
  const std::size_t need = std::min<std::size_t>(kNeededColumns, t.ncol);
  const std::size_t room = std::min(t.ncol == 0 ? 0 : data.size() / t.ncol, y.size());
  for (std::size_t k = 0; k < t.level.size(); ++k) {
    const std::span<float> r = t.row(k);
    if (std::any_of(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(need), ermiss)) continue;
    const auto n = static_cast<std::size_t>(nlev);
    if (n >= room) break;
    std::copy(r.begin(), r.end(), data.begin() + static_cast<std::ptrdiff_t>(n * t.ncol));
    y[n] = t.level[k];
    ++nlev;
  }
}

// ---- The rows evaluated -------------------------------------------------------

// The surface fields of gdpgts_, evaluated at the point like the columns.
constexpr std::string_view kSurfaceNames[] = {"TMPC", "DWPC", "HGHT", "DRCT", "SPED"};

// The rows of the internal grid whose values at row rgy the columns need:
// the two rows the interpolation reads, widened by what the columns'
// stencils reach. False when a column may read anywhere (or the point has
// no row), so that the whole grid is evaluated.
bool rows_for(std::span<const std::string> names, float rgy, int& j0, int& j1) {
  int ky = 0, kx = 0, ier = 0;
  dg_kxky_(kx, ky, ier);
  if (ier != 0 || mdl_whole_grid || ky < 2 || !(rgy >= 1.0f && rgy <= static_cast<float>(ky))) return false;
  int reach = 0;
  for (const std::string& n : names) {
    const int r = dg_reach(fsig(n));
    if (r == kDgWholeGrid) return false;
    reach = std::max(reach, r);
  }
  for (std::string_view n : kSurfaceNames) reach = std::max(reach, dg_reach(n));
  // The first of the two rows, as the bilinear interpolation takes it.
  const int j = std::min(static_cast<int>(rgy), ky - 1);
  j0 = std::max(1, j - reach);
  j1 = std::min(ky, j + 1 + reach);
  return true;
}

// ---- Lists ------------------------------------------------------------------

// A table handle or grid file closed by its library when the owner goes.
template <void (*Close)(int, int&)>
class Closing {
 public:
  explicit Closing(int number) : number_(number) {}
  ~Closing() {
    int ier = 0;
    if (number_ > 0) Close(number_, ier);
  }
  Closing(const Closing&) = delete;
  Closing& operator=(const Closing&) = delete;

 private:
  int number_;
};

}  // namespace

bool mdl_whole_grid = false;

void gdpgts_(int iflno, std::span<const std::string> time, int ivcord, float rgx, float rgy, float& vclsfc,
             float& stmpc, float& stdc, float& sfch, float& sdir, float& sspd, bool& havsfc, std::string& parm,
             bool& havgfs, int& iret) {
  iret = 0;
  havsfc = havgfs = false;
  vclsfc = RMISSD;
  std::array<char, 4> name{};
  int ier = 0;
  lv_ccrd_(ivcord, name, ier);
  parm = std::string(fsig(fview(name)));
  const std::string_view t1 = time.empty() ? std::string_view() : fsig(time[0]);
  const std::string_view t2 = time.size() < 2 ? std::string_view() : fsig(time[1]);

  DgSlotMemory memory;
  const std::span<float> grid = grid_room(memory);
  std::vector<int> header(kHeaderWords);
  int kx = 0, ky = 0;
  dg_nrdt_(iflno, t1, t2, 0, -1, ivcord, parm, grid, kx, ky, header, ier);
  if (ier != 0) dg_nrdt_(iflno, t1, t2, 0, -1, kNoCoordinate, parm, grid, kx, ky, header, ier);
  if (ier != 0) {
    iret = MDL_NO_SURFACE;
  } else {
    havsfc = havgfs = true;
    vclsfc = at_point(grid, kx, ky, rgx, rgy);
    if (ermiss(vclsfc)) {
      vclsfc = RMISSD;
      havsfc = havgfs = false;
    }
  }

  struct Surface {
    const char* level;
    const char* vcord;
    const char* func;
    float* out;
  };
  const Surface fields[] = {{"2", "HGHT", "TMPC", &stmpc},
                            {"2", "HGHT", "DWPC", &stdc},
                            {"0", "NONE", "HGHT", &sfch},
                            {"10", "HGHT", "DRCT", &sdir},
                            {"10", "HGHT", "SPED", &sspd}};
  Evaluation e;
  for (const Surface& f : fields) *f.out = evaluate_at(e, t1, f.level, f.vcord, f.func, rgx, rgy);
}

void gdudta_(int iflno, std::span<const std::string> myparms, int nparms, std::span<const std::string> gdatim,
             std::string_view gvcord, std::string_view gpoint, int ivcord, std::span<float> data, int& nlev,
             float& rgx, float& rgy, float& rlat, float& rlon, std::span<float> y, float& sfcpres, float& sfct,
             float& sfctd, float& sfch, float& sdir, float& sspd, int& iret) {
  iret = 0;
  nlev = 0;
  gr_ploc_(gpoint, rgx, rgy, rlat, rlon, iret);
  if (iret != 0) {
    message("GR", iret, fsig(gpoint));
    return;
  }
  int imll = 0, jmll = 0, imur = 0, jmur = 0;
  dg_subg_("N", imll, jmll, imur, jmur, iret);
  if (iret != 0) {
    message("DG", iret, " ");
    return;
  }
  const std::string_view time = gdatim.empty() ? std::string_view() : fsig(gdatim[0]);
  std::vector<float> levels;
  single_levels(iflno, time, ivcord, levels);
  if (levels.empty()) {
    iret = MDL_NO_LEVELS;
    message("TAMBRO", iret, " ");
    return;
  }

  // Only the rows around the point are evaluated, so the cost of the
  // profile does not grow with the grid.
  const std::span<const std::string> columns =
      myparms.first(static_cast<std::size_t>(std::clamp(nparms, 0, static_cast<int>(myparms.size()))));
  int j0 = 0, j1 = 0;
  std::optional<DgRowBand> band;
  if (rows_for(columns, rgy, j0, j1)) band.emplace(j0, j1);

  float vclsfc = RMISSD;
  bool havsfc = false, havgfs = false;
  std::string parm;
  int ier = 0;
  gdpgts_(iflno, gdatim, ivcord, rgx, rgy, vclsfc, sfct, sfctd, sfch, sdir, sspd, havsfc, parm, havgfs, ier);
  if (ier != 0) message("GDPGTS", ier, " ");
  sfcpres = vclsfc;

  // A surface flag without a value counts as no surface.
  const bool surface = havsfc && !ermiss(vclsfc);
  const float ref = surface ? vclsfc : levels[std::min<std::size_t>(1, levels.size() - 1)];
  const std::size_t istrt = first_level(levels, ref);

  Table t;
  t.ncol = columns.size();
  Walk w;
  iret = read_columns(myparms, time, gvcord, levels, istrt, rgx, rgy, t, w);
  if (iret != 0) return;
  if (!w.any_read) {
    message("DG", w.last_status, w.last_func);
    iret = MDL_NONE_READ;
    message("TAMBRO", iret, " ");
    return;
  }
  keep_complete(t, data, nlev, y);
  if (nlev > 0) return;
  // Nothing kept: the engine's reason when a needed column failed.
  if (w.needed_status != 0) {
    iret = w.needed_status;
    message("DG", iret, w.needed_func);
  } else {
    iret = MDL_NONE_KEPT;
    message("TAMBRO", iret, " ");
  }
}

void get_mdl_snd_(std::string_view gdfile, std::string_view parmstr, std::string_view gdatim,
                  std::string_view gpoint, std::span<float> rdata, int& numlev, float& sfcpres, float& sfct,
                  float& sfctd, float& sfch, float& sdir, float& sspd, int& ier) {
  numlev = 0;
  ensure_plot_area();
  // A fresh start: the reference navigation of the last load would refuse
  // a model on another grid, or read onto the old one.
  dg_intl_(ier);
  dg_nfil_(gdfile, " ", ier);
  if (ier != 0) return;
  int iret = 0;
  dg_ndtm_(gdatim, iret);
  std::string time1(kTimeChars, ' '), time2(kTimeChars, ' ');
  int nxtok = 0;
  dg_ntim_(0, 0, time1, time2, nxtok, iret);
  if (iret != 0) {
    // A navigation the time step refuses leaves no grid to read.
    message("DG", iret, " ");
    ier = iret;
    dg_nend_(iret);
    return;
  }

  std::vector<std::string> names = fields(kMdlMaxNames, kNameChars);
  int nparms = 0;
  st_clst_(parmstr, ";", "UNKNOWN", kMdlMaxNames, names, nparms, ier);
  if (ier == ST_EXTRA_ITEMS) ier = 0;  // the names beyond the room are dropped
  // The count tells what the text had, not what was kept.
  nparms = std::clamp(nparms, 0, kMdlMaxNames);
  if (ier != 0) {
    dg_nend_(iret);
    return;
  }
  int imll = 0, jmll = 0, imur = 0, jmur = 0;
  dg_subg_("N", imll, jmll, imur, jmur, ier);
  if (ier != 0) {
    message("DG", ier, " ");
    dg_nend_(iret);
    return;
  }

  const std::vector<std::string> time = {field(fsig(gdatim), kTimeChars), field("", kTimeChars)};
  std::vector<float> data(kMdlProfileWords, RMISSD), y(kMdlMaxLevels, RMISSD);
  int nlev = 0;
  float rgx = 0, rgy = 0, rlat = RMISSD, rlon = RMISSD;
  gdudta_(1, names, nparms, time, "PRES", gpoint, kPressure, data, nlev, rgx, rgy, rlat, rlon, y, sfcpres, sfct,
          sfctd, sfch, sdir, sspd, ier);
  trace("ier from GDUDTA was ", ier);
  dg_nend_(iret);
  trace("ier from DG_NEND was ", iret);
  if (ier != 0) return;

  std::fill(rdata.begin(), rdata.end(), RMISSD);
  const auto ncol = static_cast<std::size_t>(std::max(nparms, 1));
  for (std::size_t k = 0; k < static_cast<std::size_t>(nlev); ++k) {
    const std::size_t at = k * ncol;
    if (at + ncol > rdata.size()) break;
    const std::span<const float> row = std::span<const float>(data).subspan(at, ncol);
    if (row[0] < kTopPressure) continue;
    std::transform(row.begin(), row.end(), rdata.begin() + static_cast<std::ptrdiff_t>(at),
                   [](float v) { return ermiss(v) ? RMISSD : v; });
    ++numlev;
  }
  if (numlev == 0) {
    ier = MDL_NONE_KEPT;
    message("TAMBRO", ier, " ");
  }
}

void get_mdl_stns_(int& maxstn, std::span<std::string> stn_list, std::span<float> sta_lat,
                   std::span<float> sta_lon, int& nstn) {
  nstn = 0;
  int lun = 0, iret = 0;
  fl_tbop_("sfstns.tbl", "stns", lun, iret);
  if (iret != 0) {
    message("FL", iret, "sfstns.tbl");
    return;
  }
  const Closing<fl_clos_> table(lun);
  maxstn = std::min(maxstn, kMdlMaxStations);
  const std::size_t room = std::min({static_cast<std::size_t>(std::max(maxstn, 0)), stn_list.size(),
                                     sta_lat.size(), sta_lon.size()});
  std::vector<std::string> stid = fields(room, 8), name = fields(room, 32), state = fields(room, 2),
                           country = fields(room, 2), extra = fields(room, 20);
  std::vector<int> number(room), prio(room);
  std::vector<float> elev(room);
  int n = 0;
  tb_astn_(lun, static_cast<int>(room), n, stid, name, number, state, country, sta_lat, sta_lon, elev, prio,
           extra, iret);
  // The end of the table before the room is full is the usual end.
  if (iret != 0 && iret != TB_END) {
    message("TB", iret, "sfstns.tbl");
    if (iret < 0) return;
  }
  nstn = std::clamp(n, 0, static_cast<int>(room));
  for (std::size_t i = 0; i < static_cast<std::size_t>(nstn); ++i)
    stn_list[i] = field(fsig(stid[i]), kMdlStationChars);
}

int mdl_times(std::string_view snfile, std::span<std::string> time_list, int& ntimf) {
  ntimf = 0;
  int iacss = 0, mxgrd = 0, iret = 0;
  std::vector<float> anl(128), nav(256);
  gd_open_(snfile, false, static_cast<int>(anl.size()), static_cast<int>(nav.size()), iacss, anl, nav, mxgrd,
           iret);
  if (iret != 0) return iret;
  const Closing<gd_clos_> file(iacss);
  int n = 0;
  gd_gtim_(iacss, kMdlMaxTimes, time_list, n, iret);
  if (iret == 0) ntimf = std::clamp(n, 0, std::min(kMdlMaxTimes, static_cast<int>(time_list.size())));
  return iret;
}

void get_mdl_times_(std::string_view snfile, std::span<std::string> time_list, int& ntimf) {
  mdl_times(snfile, time_list, ntimf);
}

}  // namespace broma
