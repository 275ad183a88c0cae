/*
 * Draws polylines of any length through fixed buffers. dline cuts the input into pieces that fit,
 * and each piece is reduced or copied, optionally smoothed, rounded to integers and handed to
 * iline. On the VG device the reduced points go straight to the driver, without smoothing or
 * window selection here. The buffers are shared by all calls, so a piece has to be finished before
 * the next one starts.
 */
#include <algorithm>
#include <array>

#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"
#include "device/plot/plot.h"
#include "device/window/window.h"
#include "driver/active/xwp/hentry.h"
#include "zavlib/cv/cv.h"

namespace broma {

using device_detail::head;
using device_detail::nint;

namespace {

// The reduced (or copied) input and the smoothed output; static so that
// drawing allocates nothing.
struct LineBuffers {
  std::array<float, kGBuffSize> x{}, y{};
  std::array<float, kGBuffSize> sx{}, sy{};
};

LineBuffers& buffers() {
  static LineBuffers b;
  return b;
}

// Points after reduction, copied into b.x, b.y.
int reduce(int n, std::span<const float> x, std::span<const float> y, LineBuffers& b) {
  if (devact.trfilt > 0) {
    int nout = 0, ier = 0;
    cv_rduc(n, x, y, devact.trfilt * devchr.bscalf, nout, b.x, b.y, ier);
    // The count is used to index the buffers, so it is held to their size.
    return std::clamp(nout, 0, kGBuffSize);
  }
  // dline passes at most kGBuffSize points, so the copy fits.
  std::copy_n(x.begin(), n, b.x.begin());
  std::copy_n(y.begin(), n, b.y.begin());
  return n;
}

// The smoothed points, or the given ones when the line is not smoothed or
// smoothing fails.
int smooth(int n, LineBuffers& b, std::span<const float>& ox, std::span<const float>& oy) {
  // The spans start on the unsmoothed points, so each early return below already has a valid
  // result.
  ox = std::span<const float>(b.x.data(), static_cast<std::size_t>(n));
  oy = std::span<const float>(b.y.data(), static_cast<std::size_t>(n));
  const DevAct& d = devact;
  // Two points or fewer have no curve to fit. The negated comparison also turns away a NaN
  // density.
  if (!(d.tdens > 0) || n <= 2 || (d.msmtyp != 1 && d.msmtyp != 2)) return n;
  int nout = 0, ier = 0;
  if (d.msmtyp == 1)
    dsplin(d.metype, n, ox, oy, d.tdens, devchr.crvscl, nout, b.sx, b.sy, ier);
  else
    cv_prmt(n, ox, oy, d.tdens, kCurvePoints, devchr.crvscl, 0, 0, nout, b.sx, b.sy, ier);
  if (ier != 0 || nout < 1 || nout > kGBuffSize) return n;
  ox = std::span<const float>(b.sx.data(), static_cast<std::size_t>(nout));
  oy = std::span<const float>(b.sy.data(), static_cast<std::size_t>(nout));
  return nout;
}

void draw_piece(int iwndw, int n, std::span<const float> x, std::span<const float> y) {
  LineBuffers& b = buffers();
  const int npt = reduce(n, x, y, b);
  int ier = 0;
  if (device_detail::on_vg()) {
    hrline(npt, head(b.x, npt), head(b.y, npt), ier);
    return;
  }
  dsclip(iwndw, ier);
  // Comes after dsclip, so a line of no width still makes the window current.
  if (devact.mlwid < 1) return;
  std::span<const float> sx, sy;
  const int m = smooth(npt, b, sx, sy);
  for (int i = 0; i < m; ++i) {
    const auto k = static_cast<std::size_t>(i);
    gbufft.mgx[k] = nint(sx[k]);
    gbufft.mgy[k] = nint(sy[k]);
  }
  iline(m, head(gbufft.mgx, m), head(gbufft.mgy, m), ier);
}

}  // namespace

void dline(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret) {
  iret = 0;
  // The shortest of the three lengths wins; a zero or negative np draws nothing.
  const int n = std::min({np, static_cast<int>(x.size()), static_cast<int>(y.size())});
  if (n < 1) return;
  // Steps one short of a full piece so that neighbours share a point and leave no gap. With pieces
  // of 80,000, a line of 80,001 points is drawn as 0 to 79,999 and then 79,999 to 80,000; a later
  // piece thus has at least two points.
  for (int start = 0;; start += kGBuffSize - 1) {
    const int len = std::min(n - start, kGBuffSize);
    const auto s = static_cast<std::size_t>(start);
    draw_piece(iwndw, len, x.subspan(s, static_cast<std::size_t>(len)),
               y.subspan(s, static_cast<std::size_t>(len)));
    if (start + len >= n) break;
  }
}

}  // namespace broma
