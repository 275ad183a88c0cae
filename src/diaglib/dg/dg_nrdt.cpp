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

// The values of the file rows a read transfers, with room for one more
// column in each. Kept from read to read, so that a read on a band of
// rows costs what its rows cost; the engine's end lets it go.
std::vector<float> read_buffer;

// Room for rows row0..row1 of a file grid kx wide; false for memory that
// cannot be had. Only the room taken is zeroed, so a record that fills
// less than its rows holds zeros there as a fresh buffer would.
bool rows_buffer(long kx, int row0, int row1, std::span<float>& rows) {
  const auto n = static_cast<std::size_t>((kx + 1) * (row1 - row0 + 1));
  try {
    if (read_buffer.size() < n) read_buffer.resize(n);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "Error allocating transfer grid");
    return false;
  }
  rows = std::span<float>(read_buffer).first(n);
  std::fill(rows.begin(), rows.end(), 0.0f);
  return true;
}

}  // namespace

void dg_detail::drop_read_buffer() { std::vector<float>().swap(read_buffer); }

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
  long navkx = 0, navky = 0;
  if (!dg_detail::transfer_size(nav, navkx, navky)) {
    iret = DG_NOT_FOUND;
    return;
  }
  // Only the rows the transfer takes are read.
  int row0 = 1, row1 = static_cast<int>(navky);
  dg_t2ig_rows(nav, row0, row1);
  std::span<float> buf;
  if (!rows_buffer(navkx, row0, row1, buf)) {
    iret = DG_NOT_FOUND;
    return;
  }
  const std::string name = to_upper(parm);
  int kx = 0, ky = 0, ier = 0;
  // A header the file does not fill must not keep the words of the last
  // read (a direction flag would turn the next grid into angles).
  std::fill(ighd.begin(), ighd.end(), 0);
  const std::span<float> values = buf.first(static_cast<std::size_t>(navkx * (row1 - row0 + 1)));
  cgd_rdat_range(iacss, time1, time2, level1, level2, ivcord, name, (row0 - 1) * navkx, values, kx, ky, ighd, ier);
  // A record of another size than its file's navigation is no grid of it:
  // the rest of the buffer would pass for data.
  if (ier != 0 || kx != navkx || ky != navky) {
    iret = DG_NOT_FOUND;
    return;
  }
  _nfile.crtgdt1[i] = time1;
  _nfile.crtgdt2[i] = time2;
  if (name == "DRCT" && ighd.size() > 1) ighd[1] = 1;
  dg_detail::missing_where_not_finite(values);
  dg_t2ig_from_rows(nav, ighd, buf, row0, row1, grid, igx, igy, ier);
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
