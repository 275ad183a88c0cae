// The skew-T's background families and the limits of the screen's and the
// printed page's, drawn through the pen each picture gives.
#include "app/render/skewt_background.h"

#include "app/render/draw.h"
#include "app/render/skewt.h"

namespace broma {

using F = BackgroundFamily;

// The 0 C isotherm comes after the other isotherms because a later family paints over an earlier
// one. The second value, adiabat_bottom, is not passed on by skewt_background: the pen's
// dry_adiabat gets only theta and must bring its own bottom.
const BackgroundLimits kScreenBackground{
    1045.0f, 1050.0f, 1050.0f, 100.0f,
    {F::kIsotherms, F::kZeroIsotherm, F::kDryAdiabats, F::kMixingRatios, F::kIsobars, F::kIsobarTicks}};
const BackgroundLimits kPrintBackground{1050.0f, 1050.0f, 1000.0f, 150.0f,
                                        {F::kIsobars, F::kIsobarTicks, F::kIsotherms, F::kDryAdiabats}};

namespace {

void family(const BackgroundLimits& l, const BackgroundPen& pen, F f) {
  switch (f) {
    case F::kIsobars:
      for (float p : {1000.0f, 850.0f, 700.0f, 500.0f, 300.0f, 200.0f, 100.0f}) pen.isobar(0, p);
      break;
    case F::kIsobarTicks:
      // Both ends are included, so the screen's 100 to 1050 mb gives 20 ticks and the page's 150
      // to 1000 mb gives 18.
      for (int p = static_cast<int>(l.tick_top); p <= static_cast<int>(l.tick_bottom); p += 50)
        pen.isobar(1, static_cast<float>(p));
      break;
    case F::kIsotherms:
      for (int t = -160; t <= 50; t += 10) pen.isotherm(static_cast<float>(t), l.isotherm_bottom);
      break;
    case F::kZeroIsotherm: pen.isotherm(0.0f, l.isotherm_bottom); break;
    case F::kDryAdiabats:
      for (int th = -70; th <= 350; th += 20) pen.dry_adiabat(static_cast<float>(th));
      break;
    case F::kMixingRatios:
      for (int w = 1; w <= 29; w += 4) pen.mixing_ratio(static_cast<float>(w), l.isotherm_bottom);
      break;
  }
}

}  // namespace

// Each family used in the order needs its pen function set, since calling an empty std::function
// throws; start is needed for all of them.
void skewt_background(const BackgroundLimits& limits, const BackgroundPen& pen) {
  for (F f : limits.order) {
    pen.start(f);
    family(limits, pen, f);
  }
}

// Steps down from bottom cut to whole mb, so 100 mb is reached only from a multiple of 50: 1050
// gives 20 points, while 1045 would stop at 145. A bottom under 100 gives no point.
void dry_adiabat_points(float theta, float bottom, const std::function<void(float t, float p)>& point) {
  for (int p = static_cast<int>(bottom); p >= 100; p -= 50) {
    const auto fp = static_cast<float>(p);
    point(static_cast<float>(dry_adiabat_temp(theta, fp)), fp);
  }
}

namespace {

// x needs the pressure as well as the temperature because the isotherms are skewed.
Pixel at(const SkewTLayout& lay, float t, float p) { return {temp_to_pix(lay, t, p), pres_to_pix(lay, p)}; }

short s16(int v) { return static_cast<short>(v); }

void segment(Pixel a, Pixel b) {
  moveto(a.x, a.y);
  lineto(b.x, b.y);
}

}  // namespace

void isobar_line(const SkewTLayout& lay, float p, int tick) {
  const short y = pres_to_pix(lay, p);
  if (tick == 0) {
    segment({lay.left, y}, {lay.right, y});
    return;
  }
  segment({lay.left, y}, {s16(lay.left + tick), y});
  segment({lay.right, y}, {s16(lay.right - tick), y});
}

void isotherm_line(const SkewTLayout& lay, float t, float bottom) { segment(at(lay, t, bottom), at(lay, t, 100.0f)); }

void dry_adiabat_line(const SkewTLayout& lay, float theta, float bottom) {
  LinePath path;
  dry_adiabat_points(theta, bottom, [&](float t, float p) {
    const Pixel q = at(lay, t, p);
    path.to(q.x, q.y);
  });
}

}  // namespace broma
