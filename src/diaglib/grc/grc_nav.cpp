/*
 * Hands navigation requests to the grid library and adapts only what differs between the two
 * interfaces: integer flags here against bool there, and a projection name read through a work
 * buffer. Nothing is kept between calls, and iret is passed straight to the library.
 */
#include "diaglib/grc/grc_nav.h"

#include "common/field.h"
#include "gridlib/gr/gr.h"
#include "gridlib/gr/gr_nav.h"

namespace broma {

void grc_acol(int kxin, int kyin, std::span<float> grid, int& kxout, int& kyout, int& iret) {
  gr_acol_(kxin, kyin, grid, kxout, kyout, iret);
}

void grc_cnav(std::span<const float> rnvblk, std::span<const float> gsnvbk, int navsz, int& gsflag,
              int& iret) {
  // Starts false so that gsflag comes out 0 if the comparison leaves it unset.
  bool same = false;
  gr_cnav_(rnvblk, gsnvbk, navsz, same, iret);
  gsflag = same ? 1 : 0;
}

void grc_dorg(int kxin, int kyin, int ishft, std::span<float> grid, int& iret) {
  gr_dorg_(kxin, kyin, ishft, grid, iret);
}

void grc_ltln(int kx, int ky, std::span<float> rlat, std::span<float> rlon, int& iret) {
  gr_ltln_(kx, ky, rlat, rlon, iret);
}

void grc_mnav(std::string_view proj, int kx, int ky, float rlat1, float rlon1, float rlat2, float rlon2,
              float angl1, float angl2, float angl3, int angflg, std::span<float> rnvblk, int& iret) {
  // Any nonzero angflg counts as true, so 2 acts like 1.
  gr_mnav_(proj, kx, ky, rlat1, rlon1, rlat2, rlon2, angl1, angl2, angl3, angflg != 0, rnvblk, iret);
}

void grc_rnav(std::span<const float> rnvblk, std::string& proj, int& kx, int& ky, int& iret) {
  // The library gets five blanks to write over, but only the first four characters reach fsig and
  // the caller.
  std::string work(5, ' ');
  gr_rnav_(rnvblk, work, kx, ky, iret);
  proj = fsig(std::string_view(work).substr(0, 4));
}

void grc_setr(int kxin, int kyin, int& ishft, int& iret) { gr_setr_(kxin, kyin, ishft, iret); }

void grc_snav(int navsz, std::span<const float> rnvblk, int& iret) { gr_snav_(navsz, rnvblk, iret); }

}  // namespace broma
