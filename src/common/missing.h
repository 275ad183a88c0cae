#pragma once
#include <cmath>

namespace broma {

inline constexpr float RMISSD = -9999.0f;
inline constexpr int IMISSD = -9999;

// The library's test for a missing real (the analysis core uses qc instead).
inline bool ermiss(float x) { return std::fabs(x - RMISSD) < 0.1f; }

}  // namespace broma
