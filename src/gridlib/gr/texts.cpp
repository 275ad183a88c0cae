/*
 * Turns grid-time, level and point texts into completed times, integers and positions. Times and
 * levels are split at the first colon and each half is judged on its own, so a bad half does not
 * stop the other. A point comes either as grid indices or as a place on the earth; the current
 * grid projection supplies the other pair, and the result is checked against the grid's edges.
 */
#include <array>
#include <cmath>
#include <string>

#include "common/chars.h"
#include "common/field.h"
#include "gridlib/gr/gr.h"
#include "gridlib/gr/gr_detail.h"
#include "plot/grid/grid.h"
#include "plot/transform/gtrans.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"

namespace broma {

using gr_detail::vudere;

namespace {

constexpr std::size_t kLevelChars = 24;
constexpr float kSnap = 0.005f;

// One part of a grid-time text completed into out (blank when refused).
bool complete_time(std::string_view part, std::string_view firstm, std::string_view lasttm,
                   std::span<char> out) {
  int ier = 0;
  tg_full_(part, firstm, lasttm, out, ier);
  if (ier != 0) fassign(out, "");
  return ier == 0;
}

// A level number, or -1 and false.
bool level_number(std::string_view text, int& level) {
  int ier = 0;
  st_numb_(text, level, ier);
  if (ier != 0) level = -1;
  return ier == 0;
}

// With edge 1, 0.997 becomes 1, while 0.99 stays and later fails the range check.
float snapped(float v, float edge) { return std::fabs(v - edge) < kSnap ? edge : v; }

// On the "M" side x is the latitude and y the longitude.
bool convert(std::string_view from, std::string_view to, float x, float y, float& ox, float& oy) {
  std::array<float, 1> xi{x}, yi{y}, xo{}, yo{};
  int ier = 0;
  gtrans(from, to, 1, xi, yi, xo, yo, ier);
  ox = xo[0];
  oy = yo[0];
  if (ier != 0) vudere(ier);
  return ier == 0;
}

// "@i;j" or "@i/j": the grid indices; false without a separator.
bool grid_indices(std::string_view rest, float& rgx, float& rgy) {
  // A semicolon wins when both separators occur. The values start at 0, below the first column and
  // row, so an index left at 0 is refused by gr_ploc_.
  const bool semi = rest.find(';') != std::string_view::npos;
  if (!semi && rest.find('/') == std::string_view::npos) return false;
  std::array<float, 2> v{};
  int num = 0, ier = 0;
  st_rlst_(rest, semi ? ";" : "/", 0.0f, 2, v, num, ier);
  rgx = v[0];
  rgy = v[1];
  return true;
}

}  // namespace

void gr_gtim_(std::string_view gdattm, std::string_view firstm, std::string_view lasttm,
              std::span<char> gdtim1, std::span<char> gdtim2, int& iret) {
  fassign(gdtim1, "");
  fassign(gdtim2, "");
  iret = 0;
  const std::size_t colon = gdattm.find(':');
  // Without a colon, substr takes the whole text as the first part.
  if (!complete_time(gdattm.substr(0, colon), firstm, lasttm, gdtim1)) iret = GR_BAD_TIME;
  if (colon == std::string_view::npos) return;
  if (!complete_time(gdattm.substr(colon + 1), firstm, lasttm, gdtim2)) iret = GR_BAD_TIME;
}

void gr_levl_(std::string_view glevel, int& level1, int& level2, int& iret) {
  iret = 0;
  const std::string text = to_upper(glevel.substr(0, kLevelChars));
  const std::size_t colon = text.find(':');
  // A view into text, which must therefore outlive both halves.
  const std::string_view all(text);
  if (!level_number(all.substr(0, colon), level1)) iret = GR_BAD_LEVEL;
  level2 = -1;
  if (colon == std::string::npos) return;
  const std::string_view second = all.substr(colon + 1);
  // A blank second half counts as absent and is no error: "500:" reads like "500", with level2 -1.
  if (fsig(second).empty()) return;
  if (!level_number(second, level2)) iret = GR_BAD_LEVEL;
}

void gr_ploc_(std::string_view gpoint, float& rgx, float& rgy, float& rlat, float& rlon, int& iret) {
  rgx = rgy = 0.0f;
  iret = 0;
  std::string name(8, ' ');
  float a1 = 0, a2 = 0, a3 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  int kx = 0, ky = 0, ier = 0;
  gqgprj(name, a1, a2, a3, kx, ky, c1, c2, c3, c4, ier);
  if (ier != 0) {
    vudere(ier);
    iret = GR_NO_GRID_PROJ;
    return;
  }
  // Leading blanks are skipped only to detect the "@"; lc_floc_ gets the text as given.
  const std::size_t first = gpoint.find_first_not_of(' ');
  const std::string_view text = first == std::string_view::npos ? std::string_view() : gpoint.substr(first);
  if (!text.empty() && text[0] == '@') {
    if (!grid_indices(text.substr(1), rgx, rgy) || !convert("G", "M", rgx, rgy, rlat, rlon)) {
      iret = GR_BAD_POINT;
      return;
    }
  } else {
    lc_floc_(gpoint, rlat, rlon, ier);
    if (ier != 0 || !convert("M", "G", rlat, rlon, rgx, rgy)) {
      iret = GR_BAD_POINT;
      return;
    }
  }
  // Snapping follows the conversion, so rlat and rlon still belong to the unsnapped position. With
  // kx 73, 73.003 becomes 73 and passes the check below.
  rgx = snapped(snapped(rgx, 1.0f), static_cast<float>(kx));
  rgy = snapped(snapped(rgy, 1.0f), static_cast<float>(ky));
  // The negated form refuses NaN as well. The outputs keep the computed position even when it is
  // off the grid.
  if (!(rgx >= 1.0f && rgy >= 1.0f && rgx <= static_cast<float>(kx) && rgy <= static_cast<float>(ky)))
    iret = GR_BAD_POINT;
}

}  // namespace broma
