// Polylines, fills, circles, dots, dash patterns and widths.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "driver/active/gn/colors.h"
#include "driver/active/ps/ps.h"
#include "driver/active/ps/ps_detail.h"
#include "driver/active/xwp/hentry.h"

namespace broma {

namespace ps_detail {

bool file_open(int& iret) {
  if (psstate.opnfil) return true;
  psopen(iret);
  return iret == 0;
}

bool begin_drawing(Mono rule, int& iret) {
  PsState& s = psstate;
  if (!file_open(iret)) return false;
  s.psplot = 1;
  if (kctype == 0) {
    // On a monochrome device a line may keep colour 0 or 1, circles and dots are forced to 1, and
    // fills, with rule none, keep their colour whatever it is.
    const bool other = rule == Mono::keep_background ? (s.mcolr != 0 && s.mcolr != 1)
                                                     : rule == Mono::only_colour_1 && s.mcolr != 1;
    if (other) {
      s.mcolr = 1;
      s.resetc = 1;
    }
  }
  if (s.resetc) {
    int ier = 0;
    // pscolr clears resetc once the colour is written. Its own status stays local, so a failed
    // colour lookup does not stop the drawing.
    pscolr(0, s.mcolr, ier);
  }
  return true;
}

}  // namespace ps_detail

using namespace ps_detail;

namespace {

constexpr std::size_t kLineBreak = 79;  // a polyline text line is written beyond this
constexpr std::size_t kFillBreak = 81;  // a fill text line is written at this
constexpr int kMaxWidth = 150;

// The points a caller's count may reach in both arrays.
std::size_t points(int np, std::span<const int> ix, std::span<const int> iy) {
  return static_cast<std::size_t>(std::clamp<long>(np, 0, static_cast<long>(std::min(ix.size(), iy.size()))));
}

void write_width() {
  PsState& s = psstate;
  if (s.irwdth == s.iawdth) return;
  put(cfmt(" %4d LW\n", s.irwdth));
  s.iawdth = s.irwdth;
}

// Components of the current colour, 0 to 1 (0 for a number outside the table).
void current_fraction(double f[3]) {
  int r = 0, g = 0, b = 0, ier = 0;
  cqcomp(psstate.mcolr, nullptr, r, g, b, nullptr, ier);
  f[0] = r / 255.0;
  f[1] = g / 255.0;
  f[2] = b / 255.0;
}

}  // namespace

void pline(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  const std::size_t n = points(np, ix, iy);
  if (n == 0) return;
  WriteCheck check(iret);
  if (!begin_drawing(Mono::keep_background, iret)) return;
  write_width();
  std::string line = cfmt(" %5d %5d M", ix[0], iy[0]);
  int lastx = ix[0], lasty = iy[0];
  bool drawn = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (ix[i] == lastx && iy[i] == lasty) continue;
    line += cfmt(" %5d %5d L", ix[i], iy[i]);
    lastx = ix[i];
    lasty = iy[i];
    drawn = true;
    // Each move or line takes 14 characters for coordinates of up to five digits, so the first
    // text line ends after five L, at 84. The path itself goes on across the line break.
    if (line.size() > kLineBreak) {
      put(line + "\n");
      line.clear();
    }
  }
  put(line + " stroke\n");
  // A line of no length stays visible as a dot.
  if (!drawn) pdots(ix[0], iy[0], psstate.irwdth, iret);
}

void pfill(int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
  iret = 0;
  WriteCheck check(iret);
  if (!begin_drawing(Mono::none, iret)) return;
  const std::size_t n = points(np, ix, iy);
  const bool pattern = kfillt >= 2;
  double f[3] = {0, 0, 0};
  if (pattern) {
    current_fraction(f);
    put(cfmt(" [/Pattern /DeviceRGB] setcolorspace\n %5.3f %5.3f %5.3f pattern%d setcolor\n", f[0],
             f[1], f[2], kfillt));
  }
  if (n > 0) {
    std::string line = cfmt("N %5d %5d M ", ix[0], iy[0]);
    int lastx = ix[0], lasty = iy[0];
    int added = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (ix[i] == lastx && iy[i] == lasty) continue;
      line += cfmt(" %5d %5d L", ix[i], iy[i]);
      lastx = ix[i];
      lasty = iy[i];
      ++added;
      if (line.size() >= kFillBreak) {
        put(line + "\n");
        line.clear();
      }
    }
    // Two points beyond the first are needed to enclose an area. A text line reaches its break
    // only after more than that, so a figure partly written always ends with FL.
    if (added >= 2) put(line + " FL\n");
  }
  // setcolorspace changed the colour space for what follows, so the plain colour is put back;
  // resetc is not set here and would not do it.
  if (pattern) put(cfmt(" %5.3f %5.3f %5.3f RGB\n", f[0], f[1], f[2]));
}

void pcirc(float xcen, float ycen, float xrad, float yrad, int& iret) {
  iret = 0;
  WriteCheck check(iret);
  if (!begin_drawing(Mono::only_colour_1, iret)) return;
  const double dx = static_cast<double>(xcen) - xrad;
  const double dy = static_cast<double>(ycen) - yrad;
  // xrad and yrad are a point on the circle, not radii: centre 100 100 and point 130 140 give
  // radius 50.
  put(cfmt(" N %5d %5d %5d 0 360 A stroke \n", nint(xcen), nint(ycen), nint(std::sqrt(dx * dx + dy * dy))));
}

void pdots(int ix, int iy, int ilwid, int& iret) {
  iret = 0;
  WriteCheck check(iret);
  if (!begin_drawing(Mono::only_colour_1, iret)) return;
  const int radius = ilwid == 1 ? 4 : ilwid / 2;
  put(cfmt(" N %5d %5d %4d 0 360 AF\n", ix, iy, radius));
}

void psltyp(int iltyp, std::span<const std::array<int, kPatternLen>> lpat, int lpscal, int& iret) {
  iret = 0;
  WriteCheck check(iret);
  PsState& s = psstate;
  if (!file_open(iret)) return;
  s.psplot = 1;
  // The units digit picks the pattern (of a negative type too).
  const int p = std::abs(iltyp % 10);
  if (p == 1 || static_cast<std::size_t>(p) >= lpat.size()) {
    put(" [] 0 setdash\n");
    return;
  }
  // The tens scale the pattern: type 3 gives factor 1, 13 gives 0.5, 23 gives 1 and 33 gives 2.
  float f = static_cast<float>(iltyp / 10 - 1);
  if (std::fabs(f) < 1e-6f) f = 0.5f;
  if (f < 0) f = 1.0f;
  std::vector<int> values;
  bool dot_seen = false;
  for (std::size_t k = 0; k < kPatternLen; ++k) {
    const float seg = static_cast<float>(lpat[static_cast<std::size_t>(p)][k]) * f;
    const int v = static_cast<int>(static_cast<float>(lpscal) * seg);
    if (v == 0) break;
    if (v > 0) {
      values.push_back(v);
      continue;
    }
    const int h = -v / 2;
    // A negative entry is a dot of 2 units amid a gap. setdash begins with a drawn length, so a
    // leading dot comes first, while after a dash half the gap must: 24 and -16 become 24 8 2 8.
    if (k == 0 || dot_seen) {
      values.insert(values.end(), {2, h});
    } else {
      values.insert(values.end(), {h, 2, h});
    }
    dot_seen = true;
  }
  std::string line = " [ ";
  for (int v : values) line += cfmt("%6d ", v);
  put(line + "] 0 setdash\n");
}

void pslwid(int ilwid, int& iret) {
  iret = 0;
  const int w = ilwid <= 1 ? 1 : std::min(ilwid, kMaxWidth);
  // Width 1 becomes 8 units, a quarter point, and the limit of 150 becomes 1152. Only the request
  // is stored; write_width puts it in the file when pline next draws.
  psstate.irwdth = nint(w * 7.68);
}

void psfill(float szfil, int iftyp, int& iret) {
  iret = 0;
  tsfill.tsfill = szfil;
  // A type of 0 becomes the solid fill 1; pfill reads the value at its next call.
  kfillt = std::clamp(iftyp, 1, 7);
}

}  // namespace broma
