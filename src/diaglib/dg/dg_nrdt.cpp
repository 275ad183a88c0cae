#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "diaglib/cgd/cgd.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dg/dg_files_detail.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dg/dg_t2ig.h"
#include "gridlib/gr/gr.h"

namespace broma {

bool dg_detail::transfer_size(std::span<const float> nav, long& kx, long& ky) {
  if (nav.size() < 6) return false;
  const float fx = nav[4], fy = nav[5];
  const float most = static_cast<float>(kDgMaxTransfer);
  if (!(fx >= 1.0f && fy >= 1.0f && fx <= most && fy <= most)) return false;
  kx = static_cast<long>(fx);
  ky = static_cast<long>(fy);
  return (kx + 1) * ky <= kDgMaxTransfer;
}

namespace {

bool entry_number(int n) { return n >= 1 && n <= kDgMaxFiles; }

// A buffer of (kx + 1) * ky values for the file grid of kx by ky, the
// extra column for a wrap-around column; false for a size that makes no
// grid or memory that cannot be had.
bool transfer_buffer(std::span<const float> nav, std::vector<float>& buf, long& kx, long& ky) {
  if (!dg_detail::transfer_size(nav, kx, ky)) return false;
  try {
    buf.assign(static_cast<std::size_t>((kx + 1) * ky), 0.0f);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "Error allocating transfer grid");
    return false;
  }
  return true;
}

}  // namespace

void dgc_nrdt_(int ifpn, std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
               std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighd, int& iret) {
  if (dgc_nrdt_hook) {
    iret = 0;
    dgc_nrdt_hook(ifpn, time1, time2, level1, level2, ivcord, parm, grid, igx, igy, ighd, iret);
    return;
  }
  iret = 0;
  if (!entry_number(ifpn)) {
    iret = DG_NO_FILE_TIMES;
    return;
  }
  const int i = ifpn - 1;
  if (dg_detail::templated(i) && !(_nfile.crtgdt1[i] == time1 && _nfile.crtgdt2[i] == time2))
    _nfile.crtfnm[i] = dg_detail::templated_name(i, time1);
  std::vector<float> nav(kDgNavWords, 0.0f);
  const int iacss = dg_detail::open_grid(_nfile.crtfnm[i].view(), _nfile.outflg[i] == 1, nav);
  if (iacss == 0) {
    iret = DG_NO_FILE_TIMES;
    return;
  }
  std::vector<float> buf;
  long navkx = 0, navky = 0;
  if (!transfer_buffer(nav, buf, navkx, navky)) {
    iret = DG_NOT_FOUND;
    return;
  }
  const std::string name = to_upper(parm);
  int kx = 0, ky = 0, ier = 0;
  // A header the file does not fill must not keep the words of the last
  // read (a direction flag would turn the next grid into angles).
  std::fill(ighd.begin(), ighd.end(), 0);
  cgd_rdat(iacss, time1, time2, level1, level2, ivcord, name, buf, kx, ky, ighd, ier);
  // A record of another size than its file's navigation is no grid of it:
  // the rest of the buffer would pass for data.
  if (ier != 0 || kx != navkx || ky != navky) {
    iret = DG_NOT_FOUND;
    return;
  }
  _nfile.crtgdt1[i] = time1;
  _nfile.crtgdt2[i] = time2;
  if (name == "DRCT" && ighd.size() > 1) ighd[1] = 1;
  dg_detail::missing_where_not_finite(buf);
  dg_t2ig(nav, ighd, buf, grid, igx, igy, ier);
  if (ier != 0) iret = DG_NOT_FOUND;
}

void dg_nrdt_(int ifpn, std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
              std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighd, int& iret) {
  dgc_nrdt_(ifpn, fsig(time1), fsig(time2), level1, level2, ivcord, fsig(parm), grid, igx, igy, ighd, iret);
}

void dgc_glev_(int intry, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
               std::span<int> levarr1, std::span<int> levarr2, int& nlev, int& iret) {
  iret = 0;
  nlev = 0;
  const int i = entry_number(intry) ? intry - 1 : 0;
  const std::string t1 = gdattm1.empty() ? _dgfile.tlast[i].str() : std::string(gdattm1);
  const std::string t2 = gdattm1.empty() ? std::string() : std::string(gdattm2);
  const std::string file = dg_detail::templated(i) ? dg_detail::templated_name(i, t1) : _nfile.crtfnm[i].str();
  const int iacss = dg_detail::open_grid(file, _nfile.outflg[i] == 1);
  if (iacss == 0) {
    iret = DG_LEVEL_OPEN;
    return;
  }
  int ier = 0;
  cgd_glev(iacss, t1, t2, ivcord, maxlev, levarr1, levarr2, nlev, ier);
  if (ier != 0) {
    nlev = 0;
    iret = DG_NO_LEVELS;
  }
}

void dg_glev_(int intry, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
              std::span<int> levarr, int& nlev, int& iret) {
  nlev = 0;
  if (maxlev > kDgMaxLevels || maxlev < 0) {
    iret = DG_NO_LEVELS;
    return;
  }
  std::vector<int> lev1(kDgMaxLevels), lev2(kDgMaxLevels);
  dgc_glev_(intry, fsig(gdattm1), fsig(gdattm2), ivcord, maxlev, lev1, lev2, nlev, iret);
  for (int k = 0; k < nlev && 2 * static_cast<std::size_t>(k) + 1 < levarr.size(); ++k) {
    levarr[2 * k] = lev1[k];
    levarr[2 * k + 1] = lev2[k];
  }
}

}  // namespace broma
