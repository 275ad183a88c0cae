#pragma once
// The skew-T's background for every picture of it: the same families of
// lines, each picture with its own limits, order and way of drawing a line
// (the screen's pixels, the printed page's pen). The values are fixed:
// labelled isobars at 1000, 850, 700, 500, 300, 200 and 100 mb, edge ticks
// every 50 mb, isotherms every 10 C from -160 to 50 C, dry adiabats every
// 20 C from -70 to 350 C, mixing-ratio lines from 1 to 29 g/kg every 4.
#include <functional>
#include <vector>

#include "app/render/layout.h"

namespace broma {

enum class BackgroundFamily {
  kIsobars,       // labelled, across the box
  kIsobarTicks,   // at both edges
  kIsotherms,
  kZeroIsotherm,  // the 0 C isotherm once more, over the others
  kDryAdiabats,
  kMixingRatios,
};

struct BackgroundLimits {
  float isotherm_bottom;  // mb: isotherms run from here to 100 mb
  float adiabat_bottom;   // mb: dry adiabats run from here to 100 mb in 50 mb steps
  float tick_bottom;      // mb: the edge ticks run from here ...
  float tick_top;         // ... up to here
  std::vector<BackgroundFamily> order;  // the families drawn, in order
};

// The screen's isotherms end at 1045 mb, the printed page's at 1050 mb;
// only the screen has mixing-ratio lines and the 0 C isotherm again.
extern const BackgroundLimits kScreenBackground;
extern const BackgroundLimits kPrintBackground;

// What a picture draws each line with. start sets a family's style before
// its lines.
struct BackgroundPen {
  std::function<void(BackgroundFamily)> start;
  std::function<void(int kind, float p)> isobar;  // kind 0 labelled, 1 tick
  std::function<void(float t, float bottom)> isotherm;
  std::function<void(float theta)> dry_adiabat;
  std::function<void(float w, float bottom)> mixing_ratio;
};

void skewt_background(const BackgroundLimits& limits, const BackgroundPen& pen);

// The points (t C, p mb) of the dry adiabat theta from the bottom up to
// 100 mb every 50 mb.
void dry_adiabat_points(float theta, float bottom, const std::function<void(float t, float p)>& point);

// The background's lines on a diagram, in the style and clip in force.
// tick 0: the isobar across the box; otherwise a tick that long in from
// each edge.
void isobar_line(const SkewTLayout& lay, float p, int tick);
// From the bottom (mb) up to 100 mb.
void isotherm_line(const SkewTLayout& lay, float t, float bottom);
void dry_adiabat_line(const SkewTLayout& lay, float theta, float bottom);

}  // namespace broma
