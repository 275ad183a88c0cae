#pragma once
// The hail panel of page one: the two ensembles of the hail model from the
// result block its caller filled, the hail analog search's best guess with
// the size ranges of the analog method, and the 0, -20 and -30 C levels on
// the skew-T. Also the older full-width hail page and the words of a
// hail-size code, which nothing calls.
#include <array>
#include <span>

namespace broma {

// Size of the hail result block page one hands to the panel.
inline constexpr int kHailBlockSize = 100;

// Block elements: 2 + k holds the model's value k. The panel reads
// elements 2 to 25 (one outside the block reads as 0) and writes element
// 15, the first ensemble's size estimate, when that ensemble had no
// convecting member and the block holds it.
void show_hail_new(std::span<float> block);

// Runs the hail model from the surface and the current parcel with the
// storm's shear term ebs (not at all when one of them is missing), leaves
// its 30 results in hvars and returns them as the panel's block.
std::array<float, kHailBlockSize> hail_model_block(float ebs, std::array<float, 30>& hvars);

// What the hail model gave for one state of its inputs.
struct HailModelRun {
  std::array<float, 30> hvars{};
  std::array<float, kHailBlockSize> block{};
};
// The model's result for the current sounding and parcel with shear term
// ebs: the kept one while nothing the ensemble reads has changed (the
// sounding's revision and record, its position and titles, the parcel, the
// storm motion, ebs), otherwise a new run, profile file written first. A
// reuse writes no work file. The result stays valid until the next call.
const HailModelRun& kept_hail_run(float ebs);
void show_hailpage(std::span<const float> block);
const char* hailwords(float code);

// Size class 0-7 of the analogs' mean size (bounds compared in double).
int sars_size_class(float mean_size);
// Colour of the best guess by the mean size and the number of matches.
short sars_guess_colour(float mean_size, float matches);
// Colour of an ensemble's rows: 2 from 1.95 in., 3 from 1 in. with a
// convecting member, otherwise the colour given.
short ensemble_colour(float size, float members, short colour);

}  // namespace broma
