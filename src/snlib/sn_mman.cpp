#include <algorithm>

#include "common/missing.h"
#include "snlib/sn.h"

namespace broma {

namespace {

constexpr int kMan = 6;   // PRES TEMP DWPT DRCT SPED HGHT
constexpr int kWind = 3;  // PRES DRCT SPED

// Level l (from 1) of a table of n values a level.
float& at(std::span<float> t, int n, int l, int k) { return t[static_cast<std::size_t>(l - 1) * n + k]; }
float at(std::span<const float> t, int n, int l, int k) { return t[static_cast<std::size_t>(l - 1) * n + k]; }

}  // namespace

void sn_mman_(bool above, int jlev, std::span<const float> datpp, int npp,
              std::span<const float> dattt, int ntt, std::span<float> datman, int& nlev, int& iret) {
  iret = 0;
  const int room = static_cast<int>(std::min<std::size_t>(kSnMaxLevels, datman.size() / kMan));
  npp = std::clamp(npp, 0, static_cast<int>(datpp.size() / kWind));
  ntt = std::clamp(ntt, 0, static_cast<int>(dattt.size() / kMan));
  jlev = std::max(jlev, 1);

  // The mandatory levels from jlev on.
  nlev = std::min(jlev - 1, room);
  for (int l = 1; l <= ntt && nlev < room; ++l) {
    ++nlev;
    for (int k = 0; k < kMan; ++k) at(datman, kMan, nlev, k) = at(dattt, kMan, l, k);
  }
  if (npp < 1) return;
  if (!above && ntt < 1 && room >= 1) {
    // A placeholder surface.
    for (int k = 0; k < kMan; ++k) at(datman, kMan, 1, k) = RMISSD;
    nlev = 1;
  }

  // Winds into the mandatory levels of the same pressure; one between two
  // mandatory levels is dropped. The surface never takes a wind.
  int iman = above ? jlev : 2;
  int iwind = 1;
  while (iman <= nlev && iwind <= npp) {
    const float pm = at(datman, kMan, iman, 0);
    const float pw = at(datpp, kWind, iwind, 0);
    if (pw == pm) {
      if (ermiss(at(datman, kMan, iman, 3))) {
        at(datman, kMan, iman, 3) = at(datpp, kWind, iwind, 1);
        at(datman, kMan, iman, 4) = at(datpp, kWind, iwind, 2);
      }
      ++iman;
      ++iwind;
    } else if (pw > pm) {
      ++iwind;
    } else {
      ++iman;
    }
  }

  // The winds above the last mandatory level.
  for (; iwind <= npp && nlev < room; ++iwind) {
    ++nlev;
    const float row[kMan] = {at(datpp, kWind, iwind, 0), RMISSD, RMISSD, at(datpp, kWind, iwind, 1),
                             at(datpp, kWind, iwind, 2), RMISSD};
    for (int k = 0; k < kMan; ++k) at(datman, kMan, nlev, k) = row[k];
  }
}

}  // namespace broma
