/*
 * Puts string_view, span and vector arguments over the grid library's file routines. The level
 * listing and both grid reads hand their arguments straight through, so limits and return codes
 * come from the library call. The time listing does more: it has the library write the times into
 * one semicolon-separated buffer, then cuts that buffer into separate strings.
 */
#include "diaglib/cgd/cgd.h"

#include <cstdio>
#include <new>

#include "common/field.h"
#include "gridlib/gd/gd.h"

namespace broma {

void cgd_glev(int iacss, std::string_view gdattm1, std::string_view gdattm2, int ivcord, int maxlev,
              std::span<int> levarr1, std::span<int> levarr2, int& nlev, int& iret) {
  gd_glevw_(iacss, gdattm1, gdattm2, ivcord, maxlev, levarr1, levarr2, nlev, iret);
}

void cgd_gtim(int iacss, int maxtim, std::vector<std::string>& timarr, int& ntimes, int& iret) {
  iret = 0;
  ntimes = 0;
  timarr.clear();
  if (maxtim < 1) return;
  std::string timstr;
  try {
    // Each time gets 21 characters, 20 of text and one for the separator, with one more at the
    // end: maxtim 2 gives 43.
    timstr.assign(static_cast<std::size_t>(maxtim) * 21 + 1, ' ');
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "cgd_gtim - timstr");
    return;
  }
  gd_gtimw_(iacss, static_cast<int>(timstr.size()), ";", timstr, iret);
  if (iret != 0) return;
  const std::string_view all = fsig(timstr);
  std::size_t at = 0;
  // A trailing separator leaves at equal to all.size(), which substr accepts and returns as an
  // empty piece; empty pieces are skipped and don't count towards maxtim.
  while (at <= all.size() && ntimes < maxtim) {
    const std::size_t semi = all.find(';', at);
    std::string_view one = all.substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at);
    one = fsig(one.substr(0, 20));
    if (!one.empty()) {
      timarr.emplace_back(one);
      ++ntimes;
    }
    if (semi == std::string_view::npos) break;
    at = semi + 1;
  }
}

void cgd_rdat(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2, int ivcord,
              std::string_view parm, std::span<float> grid, int& igx, int& igy, std::span<int> ighdr, int& iret) {
  gd_rdatw_(iacss, gdattm1, gdattm2, level1, level2, ivcord, parm, grid, igx, igy, ighdr, iret);
}

void cgd_rdat_range(int iacss, std::string_view gdattm1, std::string_view gdattm2, int level1, int level2,
                    int ivcord, std::string_view parm, std::int64_t first, std::span<float> grid, int& igx, int& igy,
                    std::span<int> ighdr, int& iret) {
  gd_rdat_range(iacss, gdattm1, gdattm2, level1, level2, ivcord, parm, first, grid, igx, igy, ighdr, iret);
}

}  // namespace broma
