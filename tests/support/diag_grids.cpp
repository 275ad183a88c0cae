/*
 * Writes fields held in memory to real grid files and runs one diagnostic expression over them per
 * eval. navigation fixes the grid and its points, field stores values for those points, and the
 * next eval or ready has serve_fields write and open them. The flag changed_ ties these together:
 * the setters raise it and serve_fields lowers it, so repeated evaluations of the same fields
 * share one file. A navigation has to come before its fields, since it empties the field map.
 */
#include "support/diag_grids.h"

#include <algorithm>

#include "common/strformat.h"
#include "diaglib/de/de.h"
#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dv/dv.h"
#include "gridlib/gd/gd.h"
#include "gridlib/gr/gr.h"
#include "plot/access/startup.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"

namespace broma::test {

void reset_diag_engine() {
  reset_dg_state();
  reset_gd_state();
  reset_dm_state();
  reset_fl_state();
  reset_er_state();
  int ier = 0;
  in_bdta_(ier);
  de_init(ier);
  dg_intl_(ier);
}

void DiagTest::SetUp() {
  PlotTest::SetUp();
  ASSERT_EQ(start_plot_device("DIAGTEST", DeviceTable::ps, 0, 0, 1000, 500), 0);
  int ir = 0;
  gsmode(1, ir);
  reset_diag_engine();
  // The grid goes in last, after the resets and the start-up, so that neither can undo the
  // navigation handed to gr_snav_.
  navigation(ced_nav(4, 3, 30.0f, -100.0f, 32.0f, -97.0f));
}

void DiagTest::TearDown() {
  reset_diag_engine();
  PlotTest::TearDown();
}

void DiagTest::navigation(const GridNav& nav) {
  nav_ = nav;
  // Stored values were sized and computed for the old points, so they cannot outlive a change of
  // grid.
  fields_.clear();
  changed_ = true;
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
      // Columns run fastest: on the 4 x 3 grid, point (2, 3) is element 2 * 4 + 2 - 1 = 9.
      // DiagResult::at uses the same order.
      const std::size_t k = static_cast<std::size_t>((j - 1) * nav.kx + i - 1);
      points_.push_back({i, j, lat[k], lon[k]});
    }
}

void DiagTest::field(std::string_view parm, std::vector<float> values, const DiagAt& at) {
  const std::size_t n = points_.size();
  // A lone value becomes 12 copies on the default grid; a list of another length must match the
  // point count or the assertion fails.
  if (values.size() == 1) values.assign(n, values[0]);
  ASSERT_EQ(values.size(), n) << parm;
  // The key makes a field unique by name, time, level and coordinate, as in "TMPC ^230101/0000
  // @500 %1". Setting the same four again replaces the values instead of adding a second record.
  const std::string key = strformat("%.*s ^%s @%d %%%d", static_cast<int>(parm.size()), parm.data(),
                                    at.time.c_str(), at.level, at.vcord);
  fields_[key] = {std::string(parm), at, std::move(values)};
  changed_ = true;
}

void DiagTest::field(std::string_view parm, const DiagFieldFn& fn, const DiagAt& at) {
  std::vector<float> values;
  for (const DiagPoint& p : points_) values.push_back(fn(p));
  field(parm, std::move(values), at);
}

// The fields as a grid file of their own (a new name for every change, so
// that no cached record of an earlier one is read), set up as the only
// entry and stepped to, which makes its grid the internal grid.
void DiagTest::serve_fields() {
  GridFileDesc f;
  f.nav = nav_;
  // Records go out in the sorted order of their keys, not in the order the test set them.
  for (const auto& [key, fld] : fields_) {
    GridRecord g;
    g.time1 = fld.at.time;
    g.level1 = fld.at.level;
    g.vcord = fld.at.vcord;
    g.parm = fld.parm;
    g.kx = nav_.kx;
    g.ky = nav_.ky;
    g.values = fld.values;
    f.grids.push_back(std::move(g));
  }
  const std::string path = dir_.file(strformat("fields%d.grd", ++files_));
  ASSERT_TRUE(grid_file(f).save(path));
  std::string entry = path;
  if (members_ > 1) {
    // With three members the entry reads {fields1.grd,fields1_m2.grd,fields1_m3.grd}, each name
    // with its directory; the plain file doubles as member 1.
    entry = "{" + path;
    for (int m = 2; m <= members_; ++m) {
      const std::string member = dir_.file(strformat("fields%d_m%d.grd", files_, m));
      ASSERT_TRUE(grid_file(f).save(member));
      entry += "," + member;
    }
    entry += "}";
  }
  int iret = 0;
  // The set-up traces every call; the test has no use for the lines.
  capture_stderr([&] {
    capture_stdout([&] {
      dg_nend_(iret);
      dgc_nfil_(entry, "", iret);
      // Stepping is skipped after a failed set-up, so iret still holds the first error when it is
      // asserted below.
      if (iret == 0) dgc_inxt_(1, 0, kDiagTime, "", iret);
    });
  });
  ASSERT_EQ(iret, 0) << entry;
  // Reached only on success; after a failed assertion the flag stays up and the next evaluation
  // tries again under a new file number.
  changed_ = false;
}

DiagResult DiagTest::eval(std::string_view expr, std::string_view glevel, std::string_view gdattm,
                          std::string_view gvcord) {
  if (changed_) serve_fields();
  // These limits are written after serve_fields, so they win over whatever the set-up left in
  // _dgarea, and again on each call. Without a subset or display area the engine's own values
  // stay.
  if (subset_) {
    _dgarea.ksub1 = subset_->first;
    _dgarea.ksub2 = subset_->second;
  }
  if (display_) {
    _dgarea.kgxmin = (*display_)[0];
    _dgarea.kgxmax = (*display_)[1];
    _dgarea.kgymin = (*display_)[2];
    _dgarea.kgymax = (*display_)[3];
  }
  DiagResult r;
  r.grid.assign(points_.size(), 0.0f);
  std::string pfunc(72, ' '), parm(12, ' ');
  std::vector<std::string> time(2, std::string(20, ' '));
  std::vector<int> level(2, 0);
  // Nor for those the grid file layer writes on every open; what reaches
  // standard output is kept for the operators that print.
  capture_stderr([&] {
    r.out = capture_stdout([&] {
      dg_grid_(gdattm, glevel, gvcord, expr, pfunc, r.grid, r.igx, r.igy, time, level, r.ivcord, parm, r.iret);
    });
  });
  // For a string of nothing but blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so
  // the result is empty.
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
