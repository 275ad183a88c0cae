/*
 * Finds and reads grids in an open file by their ten-word identifier. gd_itoh_ turns times,
 * levels, coordinate and name into the words that column headers hold, and locate_grid searches
 * for them and checks the header room. The readers then fetch the data, and grid_read checks it
 * before handing out size and header. Header words pass through the shared grdcmn.kbfhdr, which
 * the next read overwrites. The level listing works differently, walking all columns that match a
 * search on times and coordinate.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gd/gd.h"
#include "gridlib/gd/gd_detail.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"

namespace broma {

using gd_detail::slot;

namespace {

constexpr int kParmChars = 12;
// The level keys are left out, since the levels are what the search is meant to collect. The order
// must match the words of key in gd_glev_.
const std::array<std::string, 5> kLevelSearchKeys = {"GDT1", "GTM1", "GDT2", "GTM2", "GVCD"};
constexpr std::array<int, kGdIdWords> kAllKeys = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// Key numbers count from 1, so 5, 6 and 7, the two levels and the coordinate, are the ones missing
// here.
constexpr std::array<int, 7> kTimeNameKeys = {1, 2, 3, 4, 8, 9, 10};

// Grid time text to its two-word file form; zeros when it does not convert.
int file_time(std::string_view text, std::span<int> words) {
  std::array<int, 3> t{};
  int ier = 0;
  tg_ctoi_(text, t, ier);
  if (ier == 0) tg_itof_(t, words, ier);
  // A failed conversion may leave words half set; zeros give the identifier a definite value.
  if (ier != 0) std::fill(words.begin(), words.end(), 0);
  return ier;
}

std::string_view time_at(std::span<const std::string> gdattm, std::size_t i) {
  // A missing time reads as empty text, so callers may pass fewer than two.
  return i < gdattm.size() ? std::string_view(gdattm[i]) : std::string_view();
}

bool listed(std::span<const int> levarr, int nlev, int l1, int l2) {
  for (int k = 0; k < nlev; ++k)
    if (levarr[2 * static_cast<std::size_t>(k)] == l1 && levarr[2 * static_cast<std::size_t>(k) + 1] == l2)
      return true;
  return false;
}

// The column of the grid, 0 when none.
int find_grid(int igdfln, std::span<const int> id, int ivcord) {
  std::vector<int> loc, val;
  if (ivcord >= 0) loc.assign(kAllKeys.begin(), kAllKeys.end());
  else loc.assign(kTimeNameKeys.begin(), kTimeNameKeys.end());
  // Each key number k picks word k - 1 of the identifier, keeping loc and val parallel: key 8
  // takes id[7], the first word of the name.
  for (int k : loc) val.push_back(id[static_cast<std::size_t>(k - 1)]);
  int icol = 0, ier = 0;
  dm_srch_(igdfln, "COL", static_cast<int>(loc.size()), loc, val, icol, ier);
  return ier == 0 ? icol : 0;
}

}  // namespace

void gd_itoh_(std::span<const std::string> gdattm, std::span<const int> level, int ivcord,
              std::string_view parm, std::span<int> ihdarr, int& iret) {
  iret = 0;
  std::array<int, kGdIdWords> id{};
  // Time 0 fills words 0 and 1, time 1 words 2 and 3. Both are converted even if the first fails,
  // and iret keeps the last failure.
  for (std::size_t t = 0; t < 2; ++t)
    if (const int ier = file_time(time_at(gdattm, t), std::span(id).subspan(2 * t, 2)); ier != 0) iret = ier;
  // A missing first level becomes 0 and a missing second one -1, so a single level of 500 gives
  // the pair 500, -1.
  id[4] = level.size() > 0 ? level[0] : 0;
  id[5] = level.size() > 1 ? level[1] : -1;
  id[6] = ivcord;
  int nval = 0, ier = 0;
  // The name is padded to 12 characters and packed into the last three words, id[7] to id[9].
  st_stoi_(field(parm, kParmChars), kParmChars, nval, std::span(id).subspan(7, 3), ier);
  // A shorter ihdarr receives just the leading words.
  std::copy_n(id.begin(), std::min(ihdarr.size(), id.size()), ihdarr.begin());
}

void gd_glev_(int iacss, std::span<const std::string> gdattm, int ivcord, int maxlev,
              std::span<int> levarr, int& nlev, int& iret) {
  nlev = 0;
  int igdfln = 0;
  gd_fchk_(iacss, igdfln, iret);
  if (iret != 0) return;
  std::array<int, 5> key{};
  file_time(time_at(gdattm, 0), std::span(key).first(2));
  file_time(time_at(gdattm, 1), std::span(key).subspan(2, 2));
  key[4] = ivcord;
  int ier = 0;
  dm_psrc_(igdfln, 5, kLevelSearchKeys, key, key, ier);
  if (ier != 0) {
    er_note("DM", ier, grdcmn.gdflnm[slot(igdfln)]);
    iret = GD_READ_FAILED;
    return;
  }
  // Each pair takes two words, so the span bounds the count too: maxlev 10 with 7 words of room
  // gives 3 pairs.
  const int most = std::min(std::max(maxlev, 0), static_cast<int>(levarr.size() / 2));
  std::array<int, kDmMaxKeys> hdr{};
  dm_begs_(igdfln, ier);
  for (;;) {
    int irow = 0, icol = 0;
    dm_next_(igdfln, irow, icol, ier);
    // A grid file has a single row, so a match outside row 1 ends the walk just as an error from
    // dm_next_ does.
    if (ier != 0 || irow != 1) break;
    dm_rclh_(igdfln, icol, hdr, ier);
    // Words 4 and 5 are the levels, as laid out by gd_itoh_. An unreadable header skips its column
    // only. Once the list is full the walk still runs on, adding nothing. Columns with levels
    // 500/-1, 850/-1 and 500/-1 give two pairs.
    if (ier != 0 || nlev >= most || listed(levarr, nlev, hdr[4], hdr[5])) continue;
    levarr[2 * static_cast<std::size_t>(nlev)] = hdr[4];
    levarr[2 * static_cast<std::size_t>(nlev) + 1] = hdr[5];
    ++nlev;
  }
}

void gd_glevw_(int iacss, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
               std::span<int> levarr1, std::span<int> levarr2, int& nlev, int& iret) {
  const std::array<std::string, 2> times = {field(gdattm1, kGdTimeChars), field(gdattm2, kGdTimeChars)};
  const int most = std::min({std::max(maxlev, 0), kGdMaxLevelsW, static_cast<int>(levarr1.size()),
                             static_cast<int>(levarr2.size())});
  // Sized to exactly most pairs, so gd_glev_ arrives at the same limit and the copy below stays
  // inside both output spans.
  std::vector<int> pairs(2 * static_cast<std::size_t>(most));
  gd_glev_(iacss, times, ivcord, most, pairs, nlev, iret);
  for (int k = 0; k < nlev; ++k) {
    levarr1[static_cast<std::size_t>(k)] = pairs[2 * static_cast<std::size_t>(k)];
    levarr2[static_cast<std::size_t>(k)] = pairs[2 * static_cast<std::size_t>(k) + 1];
  }
}

namespace {

// The grid of that identifier in the open file: its DM file number, column
// and grid-header words; 0 or the status of what is wrong.
struct GridCell {
  int igdfln = 0, icol = 0;
  // Leaves out the two size words that come first in kbfhdr.
  std::size_t nhdr = 0;
};

int locate_grid(int iacss, std::span<const std::string> gdattm, std::span<const int> level, int ivcord,
                std::string_view parm, std::size_t room, GridCell& c) {
  std::array<int, kGdIdWords> id{};
  int ier = 0, iret = 0;
  // The conversion status is not passed on: a time that does not convert is searched for as zero
  // words, and usually ends as GD_NO_GRID.
  gd_itoh_(gdattm, level, ivcord, parm, id, ier);
  gd_fchk_(iacss, c.igdfln, iret);
  if (iret != 0) return iret;
  c.icol = find_grid(c.igdfln, id, ivcord);
  if (c.icol == 0) return GD_NO_GRID;
  c.nhdr = static_cast<std::size_t>(grdcmn.khdrln[slot(c.igdfln)]);
  // Checked before any data is read, so a short ighdr leaves the outputs untouched and the copy in
  // grid_read always fits.
  return room < c.nhdr ? GD_READ_FAILED : 0;
}

// The size and header of the grid just read into kbfhdr, when its size
// words agree with the nword points read.
int grid_read(const GridCell& c, int ier, std::int64_t nword, int& igx, int& igy, std::span<int> ighdr) {
  // Widened to 64 bits before multiplying: 50000 by 50000 is 2.5 billion, beyond a 32-bit int.
  // Sizes of 3 and 2 pass only with nword 6.
  const std::int64_t kx = grdcmn.kbfhdr[0], ky = grdcmn.kbfhdr[1];
  if (ier != 0 || kx < 1 || ky < 1 || kx * ky != nword) return GD_READ_FAILED;
  igx = static_cast<int>(kx);
  igy = static_cast<int>(ky);
  std::copy_n(grdcmn.kbfhdr.begin() + 2, c.nhdr, ighdr.begin());
  return 0;
}

}  // namespace

void gd_rdat_(int iacss, std::span<const std::string> gdattm, std::span<const int> level, int ivcord,
              std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighdr,
              int& iret) {
  // Zeroed first because grid_read sets the size only on success, so every failure returns 0 by 0.
  igx = igy = 0;
  GridCell c;
  iret = locate_grid(iacss, gdattm, level, ivcord, parm, ighdr.size(), c);
  if (iret != 0) return;
  int nword = 0, ier = 0;
  dm_rdtr_(c.igdfln, 1, c.icol, "GRID", grdcmn.kbfhdr, grid, nword, ier);
  iret = grid_read(c, ier, nword, igx, igy, ighdr);
}

void gd_rdat_range(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2,
                   int ivcord, std::string_view parm, std::int64_t first, std::span<float> grid, int& igx,
                   int& igy, std::span<int> ighdr, int& iret) {
  igx = igy = 0;
  const std::array<std::string, 2> times = {field(gdattm1, kGdTimeChars), field(gdattm2, kGdTimeChars)};
  const std::array<int, 2> levels = {level1, level2};
  GridCell c;
  iret = locate_grid(iacss, times, levels, ivcord, parm, ighdr.size(), c);
  if (iret != 0) return;
  int npts = 0, ier = 0;
  // npts has to be the whole grid's point count, not the length of the range, because grid_read
  // compares it with kx * ky.
  dm_rdtr_range(c.igdfln, 1, c.icol, "GRID", grdcmn.kbfhdr, first, grid, npts, ier);
  iret = grid_read(c, ier, npts, igx, igy, ighdr);
}

void gd_rdatw_(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2,
               int ivcord, std::string_view parm, std::span<float> grid, int& igx, int& igy,
               std::span<int> ighdr, int& iret) {
  // Padded to the fixed time width, then handed to gd_rdat_, so both forms share one search and
  // one set of statuses.
  const std::array<std::string, 2> times = {field(gdattm1, kGdTimeChars), field(gdattm2, kGdTimeChars)};
  const std::array<int, 2> levels = {level1, level2};
  gd_rdat_(iacss, times, levels, ivcord, parm, grid, igx, igy, ighdr, iret);
}

}  // namespace broma
