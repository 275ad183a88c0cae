// Cloud layers and cloud amounts from the temperature and moisture profile.
#include <cmath>

#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/host.h"

static_assert(sizeof(HostCloudLayers) == 102 * 4, "the host's record has 102 four-byte slots");

namespace broma {

namespace {

constexpr int kMaxLayers = 20;
constexpr float kMoistDepression = 4.5f;  // C: a layer top needs air this close to saturation
// Columns by position: the order a host sounding is installed in.
constexpr int kP = 0, kZ = 1, kT = 2, kTd = 3;

// One level as the two methods read it; usable only with all four values.
struct CloudLevel {
  float p, z, t, td;
  bool usable;
  float dd() const { return t - td; }
};

CloudLevel cloud_level(int i) {
  CloudLevel l{sndg_value(i, kP), sndg_value(i, kZ), sndg_value(i, kT), sndg_value(i, kTd), false};
  l.usable = l.t > -900.0f && l.td > -900.0f && l.z > -900.0f && l.p > -900.0f;
  return l;
}

bool usable_position(int i) { return cloud_level(i - 1).usable && cloud_level(i).usable && cloud_level(i + 1).usable; }

// Relative humidity (%) of a level; missing when it cannot be formed.
float relative_humidity(const CloudLevel& l) {
  const float ws = mixratio(l.p, l.t), w = mixratio(l.p, l.td);
  if (!qc(ws) || !qc(w) || ws <= 0.0f) return RMISSD;
  return 100.0f * w / ws;
}

float curvature(float a, float b, float c, float h) { return (a - 2.0f * b + c) / (h * h); }

// Sums of the levels gathered into an open layer.
struct Gather {
  bool open = false;
  float base = 0.0f;
  float tsum = 0.0f, ddsum = 0.0f;
  int count = 0;
};

void curvature_layers(HostCloudLayers& out) {
  Gather g;
  const int n = sndg_levels();
  for (int i = 1; i < n - 2; ++i) {
    if (!usable_position(i)) continue;
    const CloudLevel a = cloud_level(i - 1), b = cloud_level(i), c = cloud_level(i + 1);
    const float rha = relative_humidity(a), rhb = relative_humidity(b), rhc = relative_humidity(c);
    if (!qc(rha) || !qc(rhb) || !qc(rhc)) continue;
    float h = c.z - a.z;
    if (h == 0.0f) h = 1.0f;
    const float ct = curvature(a.t, b.t, c.t, h);
    const float crh = curvature(rha, rhb, rhc, h);
    const bool cloudy = ct >= 0.0f && crh <= 0.0f;
    if (cloudy && !g.open) {
      g.open = true;
      g.base = b.p;
    } else if (!cloudy && g.open) {
      const int amount = g.count > 0 ? getCloudAmount(g.tsum / g.count, g.ddsum / g.count) : 4;
      if (amount != 4 && out.n1 < kMaxLayers) {
        out.base1[out.n1] = g.base;
        out.top1[out.n1] = b.p;
        out.amount1[out.n1] = amount;
        ++out.n1;
      }
      g = Gather{};
    }
    if (cloudy && g.open) {
      g.tsum += b.t;
      g.ddsum += b.dd();
      ++g.count;
    }
  }
}

// Dew-point-depression curvature at position i (levels i-1, i, i+1).
float depression_curvature(int i) {
  const CloudLevel a = cloud_level(i - 1), b = cloud_level(i), c = cloud_level(i + 1);
  float h = (c.z - a.z) / 2.0f;
  if (h == 0.0f) h = 1.0f;
  return curvature(a.dd(), b.dd(), c.dd(), h);
}

// From a layer top at position i, down to where the moist, concave part
// ends; returns that position (a usable one), or 0 when the descent found
// no concave position before the bottom.
int layer_bottom(int i) {
  int j = i - 1;
  while (j >= 1 && !(usable_position(j) && depression_curvature(j) < 0.0f)) --j;
  if (j < 1) return 0;
  int last = j;
  float cdd = depression_curvature(j), dd = cloud_level(j).dd();
  while (cdd < 0.0f && dd < kMoistDepression && j > 1) {
    --j;
    if (!usable_position(j)) continue;  // keeps the values before it
    last = j;
    cdd = depression_curvature(j);
    dd = cloud_level(j).dd();
  }
  return last;
}

void depression_layers(HostCloudLayers& out) {
  for (int i = sndg_levels() - 2; i >= 1; --i) {
    if (!usable_position(i)) continue;
    if (!(depression_curvature(i) > 0.0f && cloud_level(i).dd() < kMoistDepression)) continue;
    const float top = cloud_level(i).p;
    const int j = layer_bottom(i);
    if (j == 0) return;
    const CloudLevel a = cloud_level(j - 1);
    float plcl, tlcl;
    drylift(plcl, tlcl, a.p, a.t, a.td);
    const float base = !qc(plcl) || top > plcl ? a.p : plcl;
    if (out.n2 < kMaxLayers) {
      out.base2[out.n2] = base;
      out.top2[out.n2] = top;
      ++out.n2;
    }
    i = j;  // the loop steps one level below where the layer ended
  }
}

}  // namespace

}  // namespace broma

extern "C" {

float F1(float t) {
  if (!broma::qc(t)) return broma::RMISSD;
  return t >= -10.0f ? 1.0f : 7.0f - 0.1f * (70.0f + t);
}

float F2(float t) {
  if (!broma::qc(t)) return broma::RMISSD;
  if (t >= 0.0f) return 2.0f;
  return t >= -10.0f ? 2.5f - 0.025f * (10.0f + t) : 10.0f - 0.125f * (70.0f + t);
}

float F3(float t) {
  if (!broma::qc(t)) return broma::RMISSD;
  if (t >= 0.0f) return 3.0f;
  return t >= -10.0f ? 4.0f - 0.1f * (10.0f + t) : 10.0f - 0.15f * (50.0f + t);
}

int getCloudAmount(float t, float dd) {
  if (!broma::qc(t) || !broma::qc(dd)) return 4;
  if (dd < F1(t)) return 1;
  if (dd < F2(t)) return 2;
  if (dd < F3(t)) return 3;
  return 4;
}

void draw_Clouds(struct HostCloudLayers* out) {
  if (!out) return;
  *out = HostCloudLayers{};
  broma::curvature_layers(*out);
  broma::depression_layers(*out);
}

}  // extern "C"
