/*
 * Keeps, for each grid file, a sorted table of distinct grid times with the number of grids at
 * each, and hands it out as text. A checked file number gives a slot, which indexes parallel
 * arrays in grdcmn: count i belongs to time i. Here the table grows only through gd_addt_, which
 * gd_srtt_ calls while walking the file's column headers. The readers rely on the sorted order,
 * taking entry 0 as the first time and the last entry as the latest.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gd/gd.h"
#include "gridlib/gd/gd_detail.h"
#include "zavlib/dm/dm.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"

namespace broma {

using gd_detail::slot;
using gd_detail::trace;

namespace {

using GridTime = std::array<int, 3>;

// Whether entry a sorts before the new time b: by date with century, time
// of day, then type and forecast.
bool before(const GridTime& a, const GridTime& b) {
  const int da = tg_yymd_(a[0]), db = tg_yymd_(b[0]);
  if (da != db) return da < db;
  if (a[1] != b[1]) return a[1] < b[1];
  return a[2] < b[2];
}

// Time i of the slot's table as text (20 characters).
std::string time_text(std::size_t s, int i) {
  std::string t(kGdTimeChars, ' ');
  int ier = 0;
  tg_itoc_(grdcmn.igdatm[s][static_cast<std::size_t>(i)], t, ier);
  return t;
}

std::vector<std::string> time_texts(std::size_t s, int n) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) out.push_back(time_text(s, i));
  return out;
}

}  // namespace

// Walks back from the end, so a time later than every entry is placed after looking at one. With
// entries A, B, D and a new C, i stops at 2, D moves from index 2 to 3 and C takes index 2.
// Integers that intdtf does not supply count as 0.
void gd_addt_(int iacss, std::span<const int> intdtf, int& iret) {
  int igdfln = 0;
  gd_fchk_(iacss, igdfln, iret);
  if (iret != 0) return;
  const std::size_t s = slot(igdfln);
  GridTime t{};
  std::copy_n(intdtf.begin(), std::min<std::size_t>(3, intdtf.size()), t.begin());
  auto& times = grdcmn.igdatm[s];
  auto& counts = grdcmn.ndattm[s];
  int& n = grdcmn.ktgrid[s];
  int i = n;  // the new time goes after entry i (from 1)
  while (i > 0 && times[static_cast<std::size_t>(i - 1)] != t && !before(times[static_cast<std::size_t>(i - 1)], t))
    --i;
  if (i > 0 && times[static_cast<std::size_t>(i - 1)] == t) {
    ++counts[static_cast<std::size_t>(i - 1)];
  } else {
    // Only a new time needs room; a repeated one is still counted when the table is full. The test
    // must precede the shifts, which write one entry past the current end, and a refusal leaves
    // the table and kgrid unchanged.
    if (n >= kGdMaxTimes) {
      iret = GD_TOO_MANY_TIMES;
      return;
    }
    std::copy_backward(times.begin() + i, times.begin() + n, times.begin() + n + 1);
    std::copy_backward(counts.begin() + i, counts.begin() + n, counts.begin() + n + 1);
    times[static_cast<std::size_t>(i)] = t;
    counts[static_cast<std::size_t>(i)] = 1;
    ++n;
  }
  ++grdcmn.kgrid[s];
}

// Adds to whatever the slot's table and kgrid already hold, since nothing here clears them: start
// from an empty table to get the counts of the file alone. A column with an unreadable header is
// skipped.
void gd_srtt_(int iacss, int& iret) {
  int igdfln = 0;
  gd_fchk_(iacss, igdfln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_begs_(igdfln, ier);
  std::array<int, kDmMaxKeys> hdr{};
  for (;;) {
    int irow = 0, icol = 0;
    dm_next_(igdfln, irow, icol, ier);
    if (ier != 0) break;
    dm_rclh_(igdfln, icol, hdr, ier);
    if (ier != 0) continue;
    GridTime t{};
    tg_ftoi_(std::span<const int>(hdr).first(2), t, ier);
    gd_addt_(igdfln, t, iret);
    if (iret != 0) return;
  }
}

void gd_ngrd_(int iacss, int& numgrd, std::span<char> firstm, std::span<char> lasttm, int& iret) {
  trace("gdngrd: entering");
  trace("gdngrd: iacss", iacss);
  int igdfln = 0;
  gd_fchk_(iacss, igdfln, iret);
  trace("gdngrd: GD_FCHK iacss = ", iacss);
  trace("gdngrd: GD_FCHK igdfln = ", igdfln);
  trace("gdngrd: GD_FCHK iret = ", iret);
  if (iret != 0) return;
  const std::size_t s = slot(igdfln);
  trace("gdngrd: before kgrid numgrd = ", numgrd);
  numgrd = grdcmn.kgrid[s];
  trace("gdngrd: after kgrid numgrd = ", numgrd);
  // numgrd is already set here; with no times the two texts keep what the caller put in them.
  if (grdcmn.ktgrid[s] < 1) return;
  fassign(firstm, time_text(s, 0));
  fassign(lasttm, time_text(s, grdcmn.ktgrid[s] - 1));
}

void cgd_ngrd(int iacss, int& numgrd, std::string& firstm, std::string& lasttm, int& iret) {
  std::fputs("cgdngrd: entering\n", stderr);
  std::fprintf(stderr, "cgdngrd: before gd_ngrd iacss = %d\n", iacss);
  // The buffers start blank because gd_ngrd_ leaves them alone on an error or an empty table.
  std::string f(kGdTimeChars, ' '), l(kGdTimeChars, ' ');
  gd_ngrd_(iacss, numgrd, f, l, iret);
  firstm = fsig(f);
  lasttm = fsig(l);
  std::fprintf(stderr, "cgdngrd: after gd_ngrd iacss = %d\n", iacss);
  std::fprintf(stderr, "cgdngrd: after gd_ngrd numgrd = %d\n", numgrd);
  std::fprintf(stderr, "cgdngrd: after gd_ngrd iret = %d\n", iret);
  std::fprintf(stderr, "cgdngrd: after gd_ngrd ftime = %s\n", firstm.c_str());
  std::fprintf(stderr, "cgdngrd: after gd_ngrd ltime = %s\n", lasttm.c_str());
}

void gd_gtim_(int iacss, int maxtim, std::span<std::string> timarr, int& ntimes, int& iret) {
  int igdfln = 0;
  gd_fchk_(iacss, igdfln, iret);
  if (iret != 0) return;
  const std::size_t s = slot(igdfln);
  // The span's size is capped before the cast so that it fits in an int. Times beyond n are
  // dropped without a status, and ntimes tells how many were copied, not how many exist.
  const int n = std::min({grdcmn.ktgrid[s], std::max(maxtim, 0), static_cast<int>(std::min<std::size_t>(timarr.size(), kGdMaxTimes))});
  for (int i = 0; i < n; ++i) fassign(timarr[static_cast<std::size_t>(i)], time_text(s, i));
  ntimes = n;
}

void gd_gtimw_(int iacss, int maxchr, std::string_view sep, std::span<char> timstr, int& iret) {
  int igdfln = 0;
  gd_fchk_(iacss, igdfln, iret);
  if (iret != 0) return;
  const std::size_t s = slot(igdfln);
  const int n = grdcmn.ktgrid[s];
  const std::size_t room = std::min(static_cast<std::size_t>(std::max(maxchr, 0)), timstr.size());
  // Counts 21 characters per time, so three times need 63. A refusal comes before anything is
  // written to timstr.
  if (room < static_cast<std::size_t>(kGdTimeChars + 1) * static_cast<std::size_t>(n)) {
    iret = GD_READ_FAILED;
    return;
  }
  const std::vector<std::string> texts = time_texts(s, n);
  int ier = 0;
  st_lstc_(texts, n, sep, timstr, ier);
}

}  // namespace broma
