#pragma once
// The parameter area under the diagrams, the page dispatch, the classic
// parcel box, and what every panel of page one shares: its box, its slot
// and the colour of a value by thresholds.
#include <initializer_list>

namespace broma {

void clear_paramarea();
void show_page(short n);
void show_parcel();

// Offsets of page one's four boxes from skv.left; they start at
// skv.bottom + 20 and are 350 x 250 pixels.
inline constexpr int kParcelBoxOffset = 4;
inline constexpr int kKinematicBoxOffset = 358;
inline constexpr int kLeftSlotOffset = 712;
inline constexpr int kRightSlotOffset = 1066;

// A page-one box: filled in colour 0, outlined in colour 31.
void page_box(int x, int y);

// One colour threshold: a value passing the test takes the colour.
struct Threshold {
  enum class Test { kBelow, kAtLeast, kAbove };
  Test test;
  float bound;
  short colour;
};
// The default colour, overridden by each passing test in order.
short threshold_colour(float value, short colour, std::initializer_list<Threshold> tests);

}  // namespace broma
