// Page two, the classic wind page: helicity and storm-relative winds, the mean
// winds and the bulk shears, each box right of the skew-T.
#include "app/pages/hodo_page.h"

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/pages/classic.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "common/missing.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Left edge shared by the three boxes of the page, so they move together when the skew-T changes
// width.
int column_x() { return skv.right + 20; }

// Title, then the box from 20 below it to bottom; rows in font 2, colour 31.
void frame(const char* title, int y0, int bottom) {
  // Leaves the fixed bold font and white set, and the rows drawn after it rely on that; a caller
  // that changes the colour for a heading has to set white again.
  const int x0 = column_x();
  classic_title(title, y0);
  classic_box(x0 + 2, y0 + 20, xwdth - 7, bottom);
  set_font(font::kFixedBold);
  setcolor(colour::kWhite);
}

// Bounds are heights, except that the LPL - LFC row passes -1 for both, which goes to helicity()
// unchanged.
struct Layer {
  const char* label;
  float lower, upper;  // m above ground
};

// helicity() returns the total and fills the positive and negative parts by reference, so it must
// run before any of the three columns is drawn.
void helicity_row(const Layer& l, int y) {
  const int x0 = column_x();
  float pos, neg;
  const float total = helicity(pos, neg, l.lower, l.upper, st_dir, st_spd);
  draw_text(l.label, x0 + 10, y);
  draw_right(qc2("", 0, pos), x0 + 155, y);
  draw_right(qc2("", 0, neg), x0 + 205, y);
  draw_right(qc2(m2s2(), 0, total), x0 + 325, y);
}

// The layer is given in heights, but sr_wind takes pressures, hence the pres_agl calls. A missing
// direction gives a single "M" and leaves the m/s column empty.
void sr_wind_row(const Layer& l, int y) {
  const int x0 = column_x();
  float u, v, dir, spd;
  sr_wind(u, v, dir, spd, pres_agl(l.lower), pres_agl(l.upper), st_dir, st_spd);
  draw_text(l.label, x0 + 10, y);
  if (qc(dir)) {
    draw_right(strformat("%.0f / %3.0f kt", dir, spd), x0 + 255, y);
    draw_right(strformat("(%.0f m/s)", kt_to_mps(spd)), x0 + 350, y);
  } else {
    draw_right("M", x0 + 255, y);
  }
}

}  // namespace

// Clearing has to come first, as it would wipe the boxes. These span y 130 to 360, 405 to 470 and
// 505 to 610, so they do not overlap and can be drawn in any order.
void show_hodopage2() {
  clear_paramarea();
  show_shear();
  show_meanwind();
  show_srdata();
}

void show_srdata() {
  const int x0 = column_x(), y0 = 110;
  frame("STORM  RELATIVE", y0, y0 + 250);
  // Character 176 is the degree sign in Latin-1, so the font has to use that single-byte set.
  classic_centred(strformat("%3.0f%c / %3.0f kt    ( %.0f m/s )", st_dir, 176, st_spd, kt_to_mps(st_spd)), y0 + 25);
  setcolor(colour::kYellow);
  classic_centred("------ SR HELICITY ------", y0 + 45);
  setcolor(colour::kWhite);
  draw_text("LAYER        POS   NEG        TOT", x0 + 10, y0 + 65);
  // Drawn only 2 below the column heads, so the underscores act as a rule under them.
  draw_text(std::string(40, '_'), x0 + 10, y0 + 67);
  const Layer helicity_layers[] = {{"Sfc - 1 km", 0, 1000}, {"Sfc - 3 km", 0, 3000}, {"LPL - LFC", -1, -1}};
  // Rows fall at y0 + 87, 107 and 127, and the next heading is fixed at y0 + 147; a fourth layer
  // would run into it.
  int y = y0 + 87;
  for (const Layer& l : helicity_layers) {
    helicity_row(l, y);
    y += 20;
  }
  setcolor(colour::kYellow);
  classic_centred("------ SR WINDS ------", y0 + 147);
  setcolor(colour::kWhite);
  draw_text("LAYER                VECTOR", x0 + 10, y0 + 167);
  draw_text(std::string(39, '_'), x0 + 10, y0 + 169);
  const Layer wind_layers[] = {{"Sfc - 2 km", 0, 2000}, {"4 - 6 km", 4000, 6000}, {"9 - 11 km", 9000, 11000}};
  y = y0 + 189;
  for (const Layer& l : wind_layers) {
    sr_wind_row(l, y);
    y += 20;
  }
}

void show_meanwind() {
  const int x0 = column_x(), y0 = 385;
  frame("MEAN  WIND", y0, y0 + 85);
  struct Row {
    const char* label;
    float bottom, top;  // mb; -1 the current parcel's LFC and EL
  };
  const Row rows[] = {
      {"BL - 6 km", -1.0f, pres_agl(6000.0f)}, {"LFC - EL", -1.0f, -1.0f}, {"850 - 200 mb", 850.0f, 200.0f}};
  int y = y0 + 25;
  for (const Row& r : rows) {
    float u, v, dir, spd;
    mean_wind(u, v, dir, spd, r.bottom, r.top);
    draw_text(r.label, x0 + 10, y);
    // The casts cut off the fraction, so 239.7 shows as 239. The m/s column is converted from the
    // uncut speed and rounded by its format, so the two can differ slightly.
    draw_right(qc(dir) && qc(spd) ? strformat("%d / %d kt", static_cast<int>(dir), static_cast<int>(spd)) : "M / M",
             x0 + 255, y);
    draw_right(strformat(" (%s)", qc2(" m/s", 0, kt_to_mps(spd))), x0 + 350, y);
    y += 20;
  }
}

void show_shear() {
  const int x0 = column_x(), y0 = 485;
  frame("ENVIRONMENTAL SHEAR", y0, y0 + 125);
  draw_text("LAYER         DELTA V        TOT SHR", x0 + 10, y0 + 25);
  draw_text(std::string(40, '_'), x0 + 10, y0 + 27);
  const float psfc = surface_pressure();
  struct Row {
    const char* label;
    float top;      // m above ground
    // The last column is the shear in m/s over this number: 12 m/s in the 2 km row gives 12 / 0.2
    // = 60.
    float divisor;  // of the shear in m/s
    bool low;       // from the 0-1 km mean wind instead of the surface wind
  };
  const Row rows[] = {{"Sfc - 1 km", 1000, 0.3f, false},
                      {"Sfc - 2 km", 2000, 0.2f, false},
                      {"Sfc - 6 km", 6000, 0.6f, false},
                      {"Low - 6 km", 6000, 1.2f, true}};
  int y = y0 + 44;
  for (const Row& r : rows) {
    // A missing surface pressure blanks every row, including the last one, which starts from the
    // mean wind and passes -1 instead of psfc.
    const float mag = qc(psfc) ? shear_kt(r.low ? -1.0f : psfc, pres_agl(r.top)) : RMISSD;
    const float mps = kt_to_mps(mag);
    draw_text(r.label, x0 + 10, y);
    draw_right(qc2(" kt", 0, mag), x0 + 175, y);
    draw_right(strformat("(%s)", qc2(" m/s", 0, mps)), x0 + 255, y);
    draw_right(qc2("", 2, qc(mps) ? mps / r.divisor : RMISSD), x0 + 325, y);
    y += 20;
  }
}

}  // namespace broma
