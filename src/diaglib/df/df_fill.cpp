// Geometry fields for operands named CORL, BETA, XVAL, YVAL, IGPT and JGPT.
#include <algorithm>
#include <cmath>

#include "diaglib/df/df.h"
#include "diaglib/df/df_fill.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_derive_detail.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid.h"
#include "plot/transform/gtrans.h"

namespace broma {

using dg_detail::slot_grid;
using dg_detail::WorkSlot;

namespace {

// Column i and row j of every point.
void fill_indices(std::span<float> cols, std::span<float> rows) {
  // Points are stored row by row: with kxd = 10, k = 23 becomes column 4, row 3. kxd must not be
  // zero when there are points to fill.
  const int kx = _dgfile.kxd;
  const std::size_t n = std::min(cols.size(), rows.size());
  for (std::size_t k = 0; k < n; ++k) {
    cols[k] = static_cast<float>(static_cast<int>(k) % kx + 1);
    rows[k] = static_cast<float>(static_cast<int>(k) / kx + 1);
  }
}

// The three scratch slots of a coordinate filler.
struct Scratch {
  // Claims stop at the first failure, and the index grids are filled only once all three slots are
  // held.
  WorkSlot cols, rows, other;
  int claim() {
    int iret = cols.claim();
    if (iret == 0) iret = rows.claim();
    if (iret == 0) iret = other.claim();
    if (iret == 0) fill_indices(cols.grid(), rows.grid());
    return iret;
  }
};

// Runs a filler inside a level of its own, closed on every path.
template <class Fill>
void in_level(int& iret, Fill fill) {
  // The filler's status replaces the one from dg_ssub, and the closing status stays in ier, so
  // neither hides the filler's result. Scratch objects local to the filler are destroyed before
  // the level closes.
  dg_ssub(iret);
  iret = fill();
  int ier = 0;
  dg_esub(-1, 0, 0, 0, ier);  // -1 keeps no slot
}

void graph_value(bool want_x, int num, int& iret) {
  in_level(iret, [&] {
    if (std::fabs(_dgfile.snav[0] - 3.0f) >= 1e-6f) {
      dg_set_errst(_dgfile.cprj.view());
      return DG_NO_GEOMETRY;
    }
    Scratch s;
    int status = s.claim();
    if (status != 0) return status;
    const std::span<float> mine = slot_grid(num), theirs = s.other.grid();
    // The conversion produces both coordinates at once; the wanted one goes straight into the
    // caller's slot and the other into scratch.
    gtrans("G", "M", _dgfile.kxyd, s.cols.grid(), s.rows.grid(), want_x ? mine : theirs, want_x ? theirs : mine,
           status);
    if (status == 0) return 0;
    dg_set_errst(_dgfile.cprj.view());
    return DG_NO_GEOMETRY;
  });
}

// Unlike graph_value, this has no projection test and passes the conversion's status on unchanged.
void reference_point(bool want_i, int num, int& iret) {
  in_level(iret, [&] {
    Scratch s;
    int status = s.claim();
    if (status != 0) return status;
    const std::span<float> mine = slot_grid(num), theirs = s.other.grid();
    dg_igrg_(_dgfile.kxyd, s.cols.grid(), s.rows.grid(), want_i ? mine : theirs, want_i ? theirs : mine, status);
    return status;
  });
}

}  // namespace

// idglat is checked only after dg_ltln has succeeded. Latitudes are in radians, as std::sin takes
// them: 0.7854 gives about 1.031e-4. Missing latitudes stay missing.
void df_corl(int& num, int& iret) {
  dg_ltln(iret);
  if (iret != 0) return;
  if (!dg_is_slot(num) || !dg_is_slot(_dgfile.idglat)) {
    iret = DG_BAD_SLOT;
    return;
  }
  const std::span<float> f = slot_grid(num), lat = slot_grid(_dgfile.idglat);
  const int last = std::min({_dgarea.ksub2, static_cast<int>(f.size()), static_cast<int>(lat.size())});
  for (int k = std::max(_dgarea.ksub1, 1); k <= last; ++k) {
    const float phi = lat[k - 1];
    f[k - 1] = ermiss(phi) ? RMISSD : static_cast<float>(1.45842e-4 * std::sin(static_cast<double>(phi)));
  }
}

// Each step runs only if the ones before it succeeded. The scratch slot belongs to the lambda, so
// it is gone before dg_esub closes the level with the kept slot. num changes only on success, so a
// failed call leaves the caller's slot number intact.
void df_beta(int& num, int& iret) {
  dg_ssub(iret);
  int kept = -1;  // none unless DDY's result comes back
  iret = [&] {
    int status = 0;
    dg_ltln(status);
    WorkSlot f;
    if (status == 0) status = f.claim();
    int corl = f.num();
    if (status == 0) df_corl(corl, status);
    if (status == 0) dg_puts(f.num(), status);
    if (status == 0) df_ddy(status);
    if (status == 0) dg_gets(kept, status);
    return status;
  }();
  int ier = 0;
  dg_esub(kept, 0, 0, 0, ier);
  if (iret == 0) num = kept;
}

void df_xval(int& num, int& iret) { graph_value(true, num, iret); }
void df_yval(int& num, int& iret) { graph_value(false, num, iret); }
void df_igpt(int& num, int& iret) { reference_point(true, num, iret); }
void df_jgpt(int& num, int& iret) { reference_point(false, num, iret); }

}  // namespace broma
