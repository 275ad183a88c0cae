#pragma once
// Process-wide blocks of the hail models. Each member overwrites them.
#include <array>

namespace broma {

using TfiTable = std::array<std::array<float, 7>, 100>;
using CloudTable = std::array<std::array<float, 10>, 100>;

// The cloud model's sounding on 25-mb levels and its cloud profile.
struct Data {
  // Per level: 1 pressure (mb), 2 zero, 3 temperature (K), 4 dew point (K),
  // 5 height (m above sea level); 6 and 7 unused.
  TfiTable tfi{};
  // Per row: 1 pressure (mb), 2 cloud-base marker (base height in the base
  // row, else 0), 3 environment temperature (C), 4 environment dew point (C),
  // 5 cloud temperature (C), 6 cloud saturation mixing ratio (g/kg),
  // 7 updraft (m/s), 8 height (m), 9 cloud water (g/kg); 10 unused.
  CloudTable wolkdta{};
};
extern Data data;

// The stone model's row pressures (mb) and row count, for interp_.
struct Aaa {
  std::array<float, 100> pa{};
  int itel = 0;
};
extern Aaa aaa;

// Clears both blocks.
void reset_hail_state();

}  // namespace broma
