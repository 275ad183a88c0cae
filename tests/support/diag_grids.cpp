#include "support/diag_grids.h"

#include <algorithm>

#include "common/strformat.h"
#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dv/dv.h"
#include "gridlib/gr/gr.h"
#include "plot/access/startup.h"
#include "zavlib/er/er.h"

namespace broma::test {

void DiagTest::SetUp() {
  PlotTest::SetUp();
  ASSERT_EQ(start_plot_device("DIAGTEST", DeviceTable::ps, 0, 0, 1000, 500), 0);
  int ir = 0;
  gsmode(1, ir);
  reset_er_state();
  reset_dg_state();
  reset_df_state();
  reset_dv_state();
  int iret = 0;
  dg_intl_(iret);
  navigation(ced_nav(4, 3, 30.0f, -100.0f, 32.0f, -97.0f));
}

void DiagTest::TearDown() {
  reset_dg_state();
  reset_df_state();
  reset_dv_state();
  PlotTest::TearDown();
}

void DiagTest::navigation(const GridNav& nav) {
  nav_ = nav;
  fields_.clear();
  const std::vector<float> block = nav_block(nav);
  int iret = 0;
  gr_snav_(static_cast<int>(block.size()), block, iret);
  ASSERT_EQ(iret, 0);
  const std::size_t n = static_cast<std::size_t>(nav.kx * nav.ky);
  std::vector<float> lat(n), lon(n);
  gr_ltln_(nav.kx, nav.ky, lat, lon, iret);
  ASSERT_EQ(iret, 0);
  points_.clear();
  for (int j = 1; j <= nav.ky; ++j)
    for (int i = 1; i <= nav.kx; ++i) {
      const std::size_t k = static_cast<std::size_t>((j - 1) * nav.kx + i - 1);
      points_.push_back({i, j, lat[k], lon[k]});
    }
  serve_fields();
}

std::string DiagTest::key(std::string_view parm, std::string_view time, int level, int vcord) const {
  return strformat("%.*s ^%.*s @%d %%%d", static_cast<int>(parm.size()), parm.data(),
                   static_cast<int>(time.size()), time.data(), level, vcord);
}

void DiagTest::field(std::string_view parm, std::vector<float> values, const DiagAt& at) {
  const std::size_t n = points_.size();
  if (values.size() == 1) values.assign(n, values[0]);
  ASSERT_EQ(values.size(), n) << parm;
  fields_[key(parm, at.time, at.level, at.vcord)] = std::move(values);
}

void DiagTest::field(std::string_view parm, const DiagFieldFn& fn, const DiagAt& at) {
  std::vector<float> values;
  for (const DiagPoint& p : points_) values.push_back(fn(p));
  field(parm, std::move(values), at);
}

void DiagTest::subset(int ksub1, int ksub2) {
  _dgarea.ksub1 = ksub1;
  _dgarea.ksub2 = ksub2;
}

// The one place that decides how the engine gets its grids: here the
// engine's read serves the fields by identifier on the internal grid of
// the navigation, the plot area covering all of it.
void DiagTest::serve_fields() {
  _dgfile.kxd = nav_.kx;
  _dgfile.kyd = nav_.ky;
  _dgfile.kxyd = nav_.kx * nav_.ky;
  _dgfile.dgset = 1;
  _dgfile.idlun = 1;
  _dgfile.idflnm[0] = 1;
  _dgfile.tfirst[0] = kDiagTime;
  _dgfile.tlast[0] = kDiagTime;
  _dgfile.cprj = nav_.proj;
  const std::vector<float> block = nav_block(nav_);
  std::copy_n(block.begin(), std::min(block.size(), _dgfile.snav.size()), _dgfile.snav.begin());
  _dgarea = DgArea{1, nav_.kx, 1, nav_.ky, 0, 1, nav_.kx, 1, nav_.ky, 1, nav_.kx * nav_.ky};
  _dggrid.maxdgg = kDgMaxGrids;
  _nfile.nucode = 1;
  dgc_nrdt_hook = [this](int ifpn, std::string_view t1, std::string_view, int l1, int, int vc, std::string_view parm,
                         std::span<float> grid, int& igx, int& igy, std::span<int>, int& iret) {
    const auto it = ifpn == 1 ? fields_.find(key(parm, t1, l1, vc)) : fields_.end();
    if (it == fields_.end()) {
      iret = DG_NOT_FOUND;
      return;
    }
    std::copy_n(it->second.begin(), std::min(grid.size(), it->second.size()), grid.begin());
    igx = nav_.kx;
    igy = nav_.ky;
    iret = 0;
  };
}

DiagResult DiagTest::eval(std::string_view expr, std::string_view glevel, std::string_view gdattm,
                          std::string_view gvcord) {
  DiagResult r;
  r.grid.assign(points_.size(), 0.0f);
  std::string pfunc(72, ' '), parm(12, ' ');
  std::vector<std::string> time(2, std::string(20, ' '));
  std::vector<int> level(2, 0);
  dg_grid_(gdattm, glevel, gvcord, expr, pfunc, r.grid, r.igx, r.igy, time, level, r.ivcord, parm, r.iret);
  const auto trimmed = [](const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); };
  r.errst = trimmed(pfunc);
  r.parm = trimmed(parm);
  r.time1 = trimmed(time[0]);
  r.time2 = trimmed(time[1]);
  r.level1 = level[0];
  r.level2 = level[1];
  return r;
}

}  // namespace broma::test
