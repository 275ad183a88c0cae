/*
 * Splits a time or level text at its first colon and converts each half on its own, so a bad half
 * sets iret but does not stop the other. Times are completed by ctg_full against the file's first
 * and last times, and the latest answer is kept in one entry shared by all callers. Levels go
 * through st_numb_ and nothing is remembered between calls.
 */
#include "diaglib/grc/grc.h"

#include <algorithm>

#include "common/chars.h"
#include "gridlib/gr/gr.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"

namespace broma {
namespace {

// One part completed, cut to 20 characters without trailing blanks.
bool complete(std::string_view part, std::string_view firstm, std::string_view lasttm, std::string& out) {
  int ier = 0;
  std::string full;
  ctg_full(part, firstm, lasttm, full, ier);
  if (ier != 0) return false;
  // Cutting comes before trimming, so blanks that the cut leaves at the end go too.
  full.resize(std::min<std::size_t>(full.size(), 20));
  while (!full.empty() && full.back() == ' ') full.pop_back();
  out = full;
  return true;
}

// The last resolution: every operand of an expression usually carries the
// same time text against the same file times.
struct Resolved {
  std::string gdattm, firstm, lasttm, gdtim1, gdtim2;
  int iret = 0;
  bool valid = false;
  bool same(std::string_view t, std::string_view f, std::string_view l) const {
    return valid && gdattm == t && firstm == f && lasttm == l;
  }
};
Resolved last_resolved;

}  // namespace

void grc_gtim(std::string_view gdattm, std::string_view firstm, std::string_view lasttm, std::string& gdtim1,
              std::string& gdtim2, int& iret) {
  // A repeat hands back the stored iret as well, so a text that failed fails again without being
  // parsed.
  if (last_resolved.same(gdattm, firstm, lasttm)) {
    gdtim1 = last_resolved.gdtim1;
    gdtim2 = last_resolved.gdtim2;
    iret = last_resolved.iret;
    return;
  }
  iret = 0;
  gdtim1.clear();
  gdtim2.clear();
  const std::size_t colon = gdattm.find(':');
  // Without a colon, substr takes the whole text. A half that fails leaves its result empty, as
  // cleared above.
  if (!complete(gdattm.substr(0, colon), firstm, lasttm, gdtim1)) iret = GRC_BAD_TIME;
  if (colon != std::string_view::npos && !complete(gdattm.substr(colon + 1), firstm, lasttm, gdtim2))
    iret = GRC_BAD_TIME;
  last_resolved = {std::string(gdattm), std::string(firstm), std::string(lasttm), gdtim1, gdtim2, iret, true};
}

void grc_levl(std::string_view glevel, int& level1, int& level2, int& iret) {
  iret = 0;
  const std::string text = to_upper(glevel.substr(0, 24));
  const std::size_t colon = text.find(':');
  const std::string_view all(text);
  const std::string_view first = all.substr(0, colon);
  int ier = 0;
  st_numb_(first, level1, ier);
  // ":500" gives -1 and 500 with GRC_BAD_LEVEL.
  if (first.empty() || ier != 0) {
    level1 = -1;
    iret = GRC_BAD_LEVEL;
  }
  level2 = -1;
  if (colon == std::string_view::npos) return;
  const std::string_view second = all.substr(colon + 1);
  // "850:" counts as the single level 850, with no error.
  if (second.empty()) return;
  st_numb_(second, level2, ier);
  if (ier != 0) {
    level2 = -1;
    iret = GRC_BAD_LEVEL;
  }
}

void grc_stat(std::span<const float> z, int kx, int ky, int imin, int jmin, int imax, int jmax, float& rmin,
              float& rmax, float& ravg, float& rdev, int& iret) {
  gr_stat_(z, kx, ky, imin, jmin, imax, jmax, rmin, rmax, ravg, rdev, iret);
}

}  // namespace broma
