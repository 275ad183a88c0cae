/*
 * Draws markers, tick marks and circles at real device positions. Each entry chooses between the
 * driver and the software routines; the VG device takes markers and circles directly, before a
 * clip window is selected here. Otherwise the window is made current first, because the tests and
 * drawing that follow depend on it.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "device/attribute/attribute.h"
#include "device/device.h"
#include "device/device_detail.h"
#include "device/draw/draw.h"
#include "device/plot/plot.h"
#include "device/window/window.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

using device_detail::nint;
using device_detail::SolidLine;

namespace {

int count(int np, std::span<const float> x, std::span<const float> y) {
  // Never negative and never beyond either span, so the callers can take subspans without further
  // checks.
  return std::max(0, std::min({np, static_cast<int>(x.size()), static_cast<int>(y.size())}));
}

}  // namespace

void dmark(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret) {
  iret = 0;
  const int n = count(np, x, y);
  const auto pts = static_cast<std::size_t>(n);
  if (device_detail::on_vg()) {
    hmark(n, x.first(pts), y.first(pts), iret);
    return;
  }
  SolidLine line(devact.mmkwid);
  int ier = 0;
  dsclip(iwndw, ier);
  const float size = devact.tmksz * devchr.bscalm;
  // The negated test also stops a NaN size.
  if (!(size > 0)) return;
  if (device_detail::on_utf_or_rbk()) {
    const float code = static_cast<float>(devact.mmark);
    const int zero = 0;
    // The symbol call is made with one point at a time, each span holding a single element.
    for (std::size_t i = 0; i < pts; ++i) {
      hsymb(9, 1, std::span(&code, 1), x.subspan(i, 1), y.subspan(i, 1), std::span(&zero, 1),
            std::span(&zero, 1), iret);
    }
    return;
  }
  if (devact.mmkhw == kHardware) {
    hmark(n, x.first(pts), y.first(pts), ier);
    return;
  }
  for (std::size_t i = 0; i < pts; ++i) imark(nint(x[i]), nint(y[i]), devact.mmark, size, ier);
}

void dticmk(int iwndw, int itick, float size, int np, std::span<const float> x,
            std::span<const float> y, int& iret) {
  iret = 0;
  const int n = count(np, x, y);
  SolidLine line(1);
  int ier = 0;
  dsclip(iwndw, ier);
  const float tick = size * 2.0f * devchr.bscalm;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    iticmk(nint(x[k]), nint(y[k]), itick, tick, ier);
  }
}

void dcircl(int iwndw, float x, float y, float xrad, float yrad, int np, int& iret) {
  iret = 0;
  if (device_detail::on_vg()) {
    hcirc(x, y, xrad, yrad, iret);
    return;
  }
  int ier = 0;
  dsclip(iwndw, ier);
  // The radius is the distance from the centre to the given point on the circle.
  const float r = static_cast<float>(std::sqrt(double((x - xrad) * (x - xrad) + (y - yrad) * (y - yrad))));
  const DvWndw& w = dvwndw;
  // Multiplying by ispanx and ispany makes the same tests work on an axis that runs backwards.
  // With ispany -1, y 100, ictop 0 and r 30, the top test is -100 + 30 = -70, so the circle is
  // inside.
  const bool within = float(w.ispanx) * (x - float(w.icleft)) - r >= 0 &&
                      float(w.ispanx) * (x - float(w.icrght)) + r <= 0 &&
                      float(w.ispany) * (y - float(w.icbot)) - r >= 0 &&
                      float(w.ispany) * (y - float(w.ictop)) + r <= 0;
  if (within && devchr.ncirhw == 2) {
    hcirc(x, y, xrad, yrad, iret);
    return;
  }
  icirc(nint(x), nint(y), r, np, iret);
}

}  // namespace broma
