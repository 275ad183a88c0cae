#pragma once
// The blocks of the hail models, one set per thread: each member of an
// ensemble overwrites its thread's set. Also where a member's files lie.
#include <array>
#include <string>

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
extern thread_local Data data;

// The stone model's row pressures (mb) and row count, for interp_.
struct Aaa {
  std::array<float, 100> pa{};
  int itel = 0;
};
extern thread_local Aaa aaa;

// Clears both blocks of the calling thread.
void reset_hail_state();

// The files of the member the calling thread runs: the profile it reads and
// the cloud file it writes and the stone model reads. Empty: the work
// directory's files of the run code.
struct MemberFiles {
  std::string profile;
  std::string cloud;
};
extern thread_local MemberFiles member_files;

}  // namespace broma
