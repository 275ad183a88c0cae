#pragma once
// The layer functions' state: the level list of the call being evaluated
// and the counter of generated layer result names.
#include <array>
#include <string>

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

// The layer pre-pass: upper-cases the text and leaves one without "LYR_"
// unchanged (0); this build evaluates no layer function, so a text with
// one answers DG_NOT_AVAILABLE with errst "LYR_".
void dl_driv(std::string& lfunc, int& iret);

}  // namespace broma
