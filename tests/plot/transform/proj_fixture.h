#pragma once
// Projections as uniform forward/inverse pairs for the transform tests.
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace broma::test {

// (np, in x, in y, out x, out y, iret)
using Step = std::function<void(int, std::span<const float>, std::span<const float>,
                                std::span<float>, std::span<float>, int&)>;

struct ProjCase {
  std::string name;
  Step fwd;
  Step inv;
  std::vector<std::pair<float, float>> pts;  // latitude, longitude in degrees
};

// Every projection and aspect with points near the poles, at the seam and
// (ORT) near the horizon.
std::vector<ProjCase> projection_cases();

// One point through a step.
std::pair<float, float> run1(const Step& s, float x, float y, int* iret = nullptr);

}  // namespace broma::test
