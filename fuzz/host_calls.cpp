// The host entry points: an install (of the rows as given, or of up to
// 32,767 rows made from a few numbers, which no input of 4096 bytes could
// hold), then the getters, the parcel and the diagnostics a host calls.
//
// Byte 0: bit 0 the static installer, bit 1 made rows, bit 2 pressures
// falling by a ratio instead of a step. Made rows: a count (two bytes),
// then start and step of pressure, height, temperature and dew point
// (eight floats), then pattern rows of seven floats whose wind (and, where
// it is given, vertical motion) the made rows take in turn. Then a parcel
// type and value and a pressure and height to look up.
//
// An install that would keep more than 400 rows is not made: the level
// searches lift a parcel from every level through the levels above, which
// under the sanitizers costs seconds on a few thousand levels and shows no
// input anew. Rows cut at the pressure floor do not count. The searches
// run across the work pool on any length here, and once more in turn on a
// fresh state of the sounding: the layers and parcels must be the same to
// the bit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/parcel_detail.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/input/host.h"
#include "app/pages/watch_type.h"
#include "app/render/slinky.h"
#include "common/missing.h"
#include "common/parallel.h"
#include "support/fuzz_support.h"

using namespace broma;

namespace {

float real(fuzz::Input& in) {
  std::uint8_t b[4];
  for (auto& x : b) x = in.byte();
  float f;
  std::memcpy(&f, b, sizeof f);
  return f;
}

// What a routine may answer: a finite value or -9999.
bool answered(float v) { return v == RMISSD || std::isfinite(v); }

std::vector<float> given_rows(fuzz::Input& in) {
  std::vector<float> rows;
  while (in.rest().size() >= 4) rows.push_back(real(in));
  rows.resize(rows.size() / kHostRowValues * kHostRowValues);
  return rows;
}

std::vector<float> made_rows(fuzz::Input& in, bool ratio) {
  const int count = in.number(1, 32767);
  float start[4], step[4];
  for (int k = 0; k < 4; ++k) {
    start[k] = real(in);
    step[k] = real(in);
  }
  std::vector<float> pattern = given_rows(in);
  if (pattern.empty()) pattern = {-0.2f, 1000, 100, 20, 15, 250, 30};
  const std::size_t patterns = pattern.size() / kHostRowValues;
  std::vector<float> rows(static_cast<std::size_t>(count) * kHostRowValues);
  float p = start[0];
  for (int i = 0; i < count; ++i) {
    float* r = &rows[static_cast<std::size_t>(i) * kHostRowValues];
    std::memcpy(r, &pattern[static_cast<std::size_t>(i) % patterns * kHostRowValues], kHostRowValues * sizeof(float));
    r[1] = p;
    p = ratio ? p * step[0] : p + step[0];
    for (int k = 1; k < 4; ++k) r[k + 1] = start[k] + static_cast<float>(i) * step[k];
  }
  return rows;
}

constexpr int kMostRows = 400;

// The rows an install keeps: up to the first below the pressure floor.
int kept_rows(const std::vector<float>& rows) {
  int n = 0;
  for (std::size_t i = 1; i < rows.size(); i += kHostRowValues, ++n)
    if (rows[i] != RMISSD && !(rows[i] >= kPressureFloor)) break;
  return n;
}

// The effective layer and the strongest uncapped parcels at two CIN limits.
std::vector<float> searches() {
  std::vector<float> out(8);
  get_effectLayertopBotPres(&out[0], &out[1]);
  ::uncapped_cape(&out[2], &out[3], 100);
  ::uncapped_cape(&out[4], &out[5], -50);
  out[6] = p_bot;
  out[7] = p_top;
  return out;
}

bool same(const std::vector<float>& a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_bits(a[i], b[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t how = in.byte();
  const short type = static_cast<short>(in.number(-1, 7));
  const float value = real(in), pres = real(in), hght = real(in);
  static const int threaded_always = parcel_detail::set_threaded_search_levels(0);
  (void)threaded_always;
  set_serial_work(false);
  reset_host_state();
  reset_core_state();
  reset_parcel_state();
  reset_techniques_state();

  const std::vector<float> rows = how & 2 ? made_rows(in, how & 4) : given_rows(in);
  const int count = static_cast<int>(rows.size() / kHostRowValues);
  // The static record keeps 150 rows whatever it is given.
  if (!(how & 1) && kept_rows(rows) > kMostRows) return 0;
  const int installed = how & 1 ? populateSndgDataStatic(rows.data(), count, 1) : populateSndgData(rows.data(), count, 1);
  FUZZ_PROMISE(installed == 0 || installed == 1);
  FUZZ_PROMISE(installed == 0 || (numlvl >= 1 && numlvl <= count && (!(how & 1) || numlvl <= kStaticLevels)));
  if (installed == 0) FUZZ_PROMISE(getGlobalSounding() == nullptr);

  float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
  get_storm(&a, &b);
  FUZZ_PROMISE(answered(a) && answered(b));
  const std::vector<float> threaded = searches();
  for (float v : threaded) FUZZ_PROMISE(answered(v) || v == -999.0f);
  set_serial_work(true);
  sndg_changed();
  FUZZ_PROMISE(same(searches(), threaded));
  set_serial_work(false);
  get_effectLayertopBotPres(&a, &b);
  FUZZ_PROMISE(answered(a) && answered(b));
  get_surface(&a, &b, &c);
  get_surfaceWind(&a, &b);
  ::define_parcel(type, value);
  HostLplValues lpl{};
  get_lpvaluesData(&lpl);
  FUZZ_PROMISE(std::memchr(lpl.desc, '\0', sizeof lpl.desc) != nullptr);
  FUZZ_PROMISE(answered(molk_ship()));
  molk_bulk_rich2(&a);
  FUZZ_PROMISE(answered(::uncapped_cape(&a, &b, 100)));
  FUZZ_PROMISE(answered(a) && answered(b));
  for (float (*at)(float) : {itemp, idwpt, ihght, iwndu, iwndv, iomeg, iwdir, iwspd, ivtmp}) at(pres);
  ipres(hght);
  aglT(0, in.number(-100, 20000));
  low_inv(&a, &b);
  mix_height(&a, &b, &c, &d, &e, &f, &g, static_cast<short>(how >> 3 & 1));
  molk_criticalAngel();
  HostCloudLayers clouds{};
  draw_Clouds(&clouds);
  FUZZ_PROMISE(clouds.n1 >= 0 && clouds.n1 <= 20 && clouds.n2 >= 0 && clouds.n2 <= 20);
  molk_ww_type();
  std::vector<float> path(kSlinkySlots);
  molk_visual1(path.data(), -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return 0;
}
