/*
 * Reads, compares and installs navigation blocks, and gives the earth coordinates of the current
 * grid projection. Fields are mostly fetched through word, which yields 0 past the end, so a short
 * block can be decoded first and refused afterwards. Installing sets the package's mode before the
 * projection. A refusal by the package is reported through vudere and then becomes the routine's
 * own status.
 */
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gr/gr.h"
#include "gridlib/gr/gr_detail.h"
#include "plot/access/startup.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "plot/transform/gtrans.h"
#include "zavlib/st/st.h"

namespace broma {

using gr_detail::name_of;
using gr_detail::vudere;
using gr_detail::word;
using gr_detail::word_int;

namespace {

constexpr std::size_t kComparedWords = 13;
constexpr float kNavTolerance = 0.005f;

// Graph projection names and their axis types (x, y).
struct GraphAxes {
  std::string_view name;
  int xtype, ytype;
};
constexpr GraphAxes kGraphAxes[] = {{"LIN", 1, 1}, {"LOG", 1, 2}, {"KAP", 1, 3}, {"POL", 5, 5}};

const GraphAxes* graph_axes(std::string_view name) {
  for (const GraphAxes& g : kGraphAxes)
    if (fequal(fsig(name), g.name)) return &g;
  return nullptr;
}

// One plotting-package call of the installation: its failure reported.
bool plot_ok(int status, int& iret) {
  // iret is written only on failure, so callers clear it beforehand and may ignore the result
  // after their last call.
  if (status == 0) return true;
  vudere(status);
  iret = GR_PLOT_FAILED;
  return false;
}

bool map_mode(int& iret) {
  int ier = 0;
  gsmode(1, ier);
  return plot_ok(ier, iret);
}

}  // namespace

void gr_rnav_(std::span<const float> rnvblk, std::span<char> proj, int& kx, int& ky, int& iret) {
  iret = 0;
  kx = word_int(word(rnvblk, 5));
  ky = word_int(word(rnvblk, 6));
  int bits = 0;
  const float w2 = word(rnvblk, 2);
  std::memcpy(&bits, &w2, 4);
  std::array<std::string, 1> name{std::string(4, ' ')};
  int ier = 0;
  st_itoc_(std::span<const int>(&bits, 1), 1, name, ier);
  fassign(proj, name[0]);
  // Tested last, so proj, kx and ky are filled even when the block is refused.
  if (ier != 0 || rnvblk.size() < 6 || kx < 3 || ky < 3) iret = GR_BAD_NAV;
}

void gr_cnav_(std::span<const float> rnvblk, std::span<const float> gsnvbk, int /*navsz*/,
              bool& gsflag, int& iret) {
  iret = 0;
  gsflag = rnvblk.size() >= kComparedWords && gsnvbk.size() >= kComparedWords;
  // The size test above keeps the direct indexing in range, and the loop ends at the first
  // difference. A NaN in a numeric word counts as different, even against itself.
  for (std::size_t w = 1; gsflag && w <= kComparedWords; ++w) {
    if (w == 2)
      gsflag = name_of(rnvblk[1]) == name_of(gsnvbk[1]);
    else
      gsflag = std::fabs(rnvblk[w - 1] - gsnvbk[w - 1]) <= kNavTolerance;
  }
}

void gr_snav_(int navsz, std::span<const float> rnvblk, int& iret) {
  iret = 0;
  // The smaller of the stated and the real length decides, so a large navsz cannot make a short
  // block pass.
  const std::size_t n = navsz < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(navsz), rnvblk.size());
  const float type = word(rnvblk, 1);
  const std::string name = name_of(word(rnvblk, 2));
  const int kx = word_int(word(rnvblk, 5)), ky = word_int(word(rnvblk, 6));
  const float c1 = word(rnvblk, 7), c2 = word(rnvblk, 8), c3 = word(rnvblk, 9), c4 = word(rnvblk, 10);
  int ier = 0;
  if (type == 1.0f && n >= 10) {
    // The mode stays set if the projection is then refused; nothing here puts the earlier one
    // back.
    if (!map_mode(iret)) return;
    gsgmap(name, kx, ky, c1, c2, c3, c4, ier);
    plot_ok(ier, iret);
  } else if (type == 2.0f && n >= 13) {
    if (!map_mode(iret)) return;
    gsgprj(name, word(rnvblk, 11), word(rnvblk, 12), word(rnvblk, 13), kx, ky, c1, c2, c3, c4, ier);
    plot_ok(ier, iret);
  } else if (type == 3.0f && n >= 10) {
    const GraphAxes* axes = graph_axes(name);
    if (!axes) {
      iret = GR_BAD_NAV;
      return;
    }
    gsmode(2, ier);
    if (!plot_ok(ier, iret)) return;
    gsggrf(axes->xtype, axes->ytype, kx, ky, c1, c2, c3, c4, ier);
    plot_ok(ier, iret);
  } else {
    // A type 2 block of 10 to 12 words also ends here; it is not installed without its angles.
    iret = GR_BAD_NAV;
  }
}

void gr_ltln_(int kx, int ky, std::span<float> rlat, std::span<float> rlon, int& iret) {
  iret = 0;
  const std::int64_t n = gr_detail::points(kx, ky);
  if (n < 0 || rlat.size() < static_cast<std::size_t>(n) || rlon.size() < static_cast<std::size_t>(n)) {
    iret = GR_BAD_SHAPE;
    return;
  }
  // k follows the storage order, columns fastest: with kx 3, point (2, 2) lands at index 4. The
  // indices overwrite the caller's arrays before the conversion, so a failure does not leave the
  // old contents in place.
  std::size_t k = 0;
  for (int j = 1; j <= ky; ++j)
    for (int i = 1; i <= kx; ++i, ++k) {
      rlat[k] = static_cast<float>(i);
      rlon[k] = static_cast<float>(j);
    }
  int ier = 0;
  gtrans("G", "M", static_cast<int>(n), rlat, rlon, rlat, rlon, ier);
  if (ier != 0) {
    vudere(ier);
    iret = GR_BAD_NAV;
  }
}

}  // namespace broma
