#include "app/pages/classic.h"

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

int classic_centre_x(std::string_view text) { return (skv.right + 20 + xwdth) / 2 - getgtextextent(text) / 2; }

void classic_title(std::string_view title, int y) {
  setcolor(3);
  set_font(1);
  setlinestyle(1, 1);
  outgtext(title, classic_centre_x(title), y);
}

void classic_centred(std::string_view text, int y) { outgtext(text, classic_centre_x(text), y); }

void classic_section(std::string_view title, int y) {
  set_font(2);
  setcolor(5);
  classic_centred(title, y);
}

void classic_box(int x1, int y1, int x2, int y2) {
  setcolor(0);
  rectangle(1, static_cast<short>(x1), static_cast<short>(y1), static_cast<short>(x2), static_cast<short>(y2));
  setcolor(7);
  rectangle(0, static_cast<short>(x1), static_cast<short>(y1), static_cast<short>(x2), static_cast<short>(y2));
}

void text_at(std::string_view text, int x, int y) { outgtext(text, x, y); }
void value_at(std::string_view text, int x, int y) { disp_param(text, static_cast<short>(x), static_cast<short>(y)); }

float surface_pres() {
  const int s = sfc();
  return s >= 0 ? sndg_value(s, getParmIndex("PRES")) : RMISSD;
}

float pres_at_agl(float h) { return qc(h) ? i_pres(msl(h)) : RMISSD; }
float agl_of(float p) { return qc(p) ? agl(i_hght(p, 0)) : RMISSD; }
float agl_ft_of(float p) { return mtof(agl_of(p)); }
float missing_diff(float a, float b) { return qc(a) && qc(b) ? a - b : RMISSD; }

std::string level_text(float p) {
  std::string s = qc2(" mb", 0, p);
  s += " / ";
  s += qc2(" ft", 0, agl_ft_of(p));
  return s;
}

std::string m2s2() { return strformat(" m%c/s%c", kSquared, kSquared); }

}  // namespace broma
