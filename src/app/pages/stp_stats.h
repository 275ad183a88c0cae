#pragma once
// The significant-tornado statistics panel: the current effective-layer
// STP with CIN against box-and-whisker plots of three classes of cases,
// and a box of the conditional probability of a significant tornado with a
// supercell, looked up from six ingredients one row each.
namespace broma {

void show_stp_stats();
// The rows, in the order the panel draws them; the first also draws the box.
void prob_sigt_mlcape();
void prob_sigt_mllcl();
void prob_sigt_eshear();
void prob_sigt_esrh();
void prob_sigt_stp();
void prob_sigt_stpc();

// A looked-up probability and the colour it is printed in.
struct SigtorProbability {
  float probability;
  short colour;
  bool operator==(const SigtorProbability&) const = default;
};
SigtorProbability prob_by_mlcape(float mlcape);
SigtorProbability prob_by_mllcl(float mllcl);
SigtorProbability prob_by_esrh(float esrh);
SigtorProbability prob_by_ebs(float ebs);
SigtorProbability prob_by_stp(float stp);
SigtorProbability prob_by_stpc(float stpc);
// The current-value line (at most 11; none for a missing value).
void stpc_line(int X, int Y, float stpc);
// Its colour.
short stpc_line_colour(float stpc);
// Vertical position of an STP value below the panel's top.
int stp_offset(float v);

}  // namespace broma
