#include "app/core/winds.h"

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"

namespace broma {

namespace {

constexpr float kMissing = -9999.0f;

// i_wndu and i_wndv of one pressure.
bool wind_components(const PressureWinds& winds, float p, float& u, float& v) {
  float wdir, wspd;
  winds.at(p, wdir, wspd);
  u = ucomp(wdir, wspd);
  v = vcomp(wdir, wspd);
  return qc(u) && qc(v);
}

}  // namespace

void mean_wind(float& u, float& v, float& wdir, float& wspd, float bottom, float top) {
  u = v = wdir = wspd = kMissing;
  if (!globalsndg || !sndg || !parcel_defined()) return;
  if (bottom == -1.0f || top == -1.0f) {
    ParcelResult pcl;
    parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
    if (bottom == -1.0f) bottom = qc(pcl.lfc_pres) ? pcl.lfc_pres : 850.0f;
    if (top == -1.0f) top = qc(pcl.el_pres) ? pcl.el_pres : 200.0f;
  }

  const PressureWinds winds;
  double su = 0.0, sv = 0.0, sw = 0.0;
  const float step = (bottom - top) / 20.0f;
  if (!(step >= 1.0f)) {
    float ub, vb, ut, vt;
    if (!wind_components(winds, bottom, ub, vb) || !wind_components(winds, top, ut, vt)) return;
    su = static_cast<double>(ub) * bottom + static_cast<double>(ut) * top;
    sv = static_cast<double>(vb) * bottom + static_cast<double>(vt) * top;
    sw = static_cast<double>(bottom) + top;
  } else {
    for (float p = bottom; p >= top; p -= step) {
      float up, vp;
      if (!wind_components(winds, p, up, vp)) return;
      su += static_cast<double>(up) * p;
      sv += static_cast<double>(vp) * p;
      sw += p;
    }
  }
  if (sw == 0.0) return;
  u = static_cast<float>(su / sw);
  v = static_cast<float>(sv / sw);
  if (qc(u) && qc(v)) {
    wdir = angle(u, v);
    wspd = speed(u, v);
  }
}

}  // namespace broma
