// The titles, boxes and level texts the classic pages share.
#include "app/pages/classic.h"

#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/pages/panel_draw.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/strformat.h"

namespace broma {

// Places and draws the shared titles, boxes and texts; centring measures the text in the current
// font, so the font must be set first. With skv.right 600, xwdth 1000 and a text 100 wide, the
// text starts at 810 - 50 = 760.
int classic_centre_x(std::string_view text) { return (skv.right + 20 + xwdth) / 2 - getgtextextent(text) / 2; }

void classic_title(std::string_view title, int y) {
  setcolor(colour::kGreen);
  set_font(font::kTitle);
  setlinestyle(1, 1);
  outgtext(title, classic_centre_x(title), y);
}

void classic_centred(std::string_view text, int y) { outgtext(text, classic_centre_x(text), y); }

void classic_section(std::string_view title, int y) {
  set_font(font::kFixedBold);
  setcolor(colour::kYellow);
  classic_centred(title, y);
}

void classic_box(int x1, int y1, int x2, int y2) {
  setcolor(colour::kBackground);
  // Filled before it is outlined, since the fill would otherwise paint over the border.
  fill_box(x1, y1, x2, y2);
  setcolor(colour::kMagenta);
  outline_box(x1, y1, x2, y2);
}

std::string level_text(float p) {
  std::string s = qc2(" mb", 0, p);
  s += " / ";
  s += qc2(" ft", 0, mtof(hght_agl(p)));
  return s;
}

std::string m2s2() { return strformat(" m%c/s%c", kSquared, kSquared); }

}  // namespace broma
