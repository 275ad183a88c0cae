// The parameter area under the diagrams and the page dispatch, with the
// classic parcel box, the panel box and the threshold colours every panel
// uses.
#include "app/pages/paramarea.h"

#include <cstdio>

#include "app/pages/hodo_page.h"
#include "app/pages/main_page.h"
#include "app/pages/page1.h"
#include "app/pages/precip_page.h"
#include "app/pages/storm_page.h"
#include "app/pages/winter.h"
#include "app/render/annotations.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/state/display_state.h"

namespace broma {

void clear_paramarea() {
  clip_whole();
  setlinestyle(1, 2);
  setcolor(colour::kDodgerBlue4);
  const short bottom = static_cast<short>(xhght - 10);
  rectangle(1, skv.left, static_cast<short>(skv.bottom + 15), hov.right, bottom);
  setcolor(colour::kForeground);
  rectangle(0, skv.left, static_cast<short>(skv.bottom + 15), hov.right, bottom);
}

void show_page(short n) {
  switch (n) {
    case 1: show_skewtpage1(); break;
    case 2: show_hodopage2(); break;
    case 3: show_stormpage3(); break;
    case 4: show_precippage4(); break;
    case 5: show_winterpage5(); break;
    case 6: show_mainpage(); break;
    default: std::fprintf(stderr, "Unknown page view request: (page=%d)\n", n); break;
  }
}

void show_parcel() {
  setcolor(colour::kWhite);
  setlinestyle(4, 1);
  trace_dcape();
  // The classic box's rows lie right of the skew-T, above this clip: they
  // never show, so they are not drawn.
  setcliprgn(skv.left, static_cast<short>(skv.bottom + 5), hov.right, static_cast<short>(xhght - 10));
}

void page_box(int x, int y) {
  setcolor(colour::kBackground);
  rectangle(1, static_cast<short>(x), static_cast<short>(y), static_cast<short>(x + 350), static_cast<short>(y + 250));
  setcolor(colour::kWhite);
  setlinestyle(1, 1);
  rectangle(0, static_cast<short>(x), static_cast<short>(y), static_cast<short>(x + 350), static_cast<short>(y + 250));
}

short threshold_colour(float value, short colour, std::initializer_list<Threshold> tests) {
  for (const Threshold& t : tests) {
    const bool pass = t.test == Threshold::Test::kBelow     ? value < t.bound
                      : t.test == Threshold::Test::kAtLeast ? value >= t.bound
                                                            : value > t.bound;
    if (pass) colour = t.colour;
  }
  return colour;
}

}  // namespace broma
