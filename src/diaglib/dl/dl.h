#pragma once
// The layer functions' state: the level list of the call being evaluated
// and the counter of generated layer result names.
#include <array>

namespace broma {

inline constexpr int kDlMaxLevels = 500;

struct LyrDiag {
  std::array<int, kDlMaxLevels> lyrlvs1{};
  std::array<int, kDlMaxLevels> lyrlvs2{};
  int lyrnid = 0;
};

extern LyrDiag _lyrdiag;

// Clears both level lists and the name counter. iret 0.
void dl_init(int& iret);

}  // namespace broma
