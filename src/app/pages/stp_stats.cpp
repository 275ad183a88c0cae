// The significant-tornado statistics panel: the STP climatology with the
// current value, and the probability tables of its six ingredients.
#include "app/pages/stp_stats.h"

#include <initializer_list>

#include "app/core/composites.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/state/display_state.h"
#include "common/strformat.h"

namespace broma {

namespace {

// One class of a table, from the highest down: a value above its bound
// (or at it, when inclusive) takes it; the last row takes the rest.
struct Band {
  // The bound is a double while the values arrive as floats. A float 0.01 is slightly below the
  // double 0.01, so it does not count as above kTrace.
  double bound;
  bool inclusive;
  SigtorProbability result;
};

// Takes the first band that matches, so each list must run from the highest bound down; with a
// lower bound first, the higher bands would never be reached. A missing value, being far below the
// bounds, ends in the last row.
SigtorProbability lookup(float value, std::initializer_list<Band> bands, SigtorProbability rest) {
  const double v = value;
  for (const Band& b : bands)
    if (b.inclusive ? v >= b.bound : v > b.bound) return b.result;
  return rest;
}

// Below this the ESRH, STP and STPC tables give nothing (a double bound).
constexpr double kTrace = 0.01;

const Whisker kClasses[] = {
    {"SIGTOR", 60, 50, 100, 75, 6.3f, 4.5f, 2.2f, 1.1f, 0.3f},
    {"WEAKTOR", 155, 150, 200, 175, 3.4f, 1.9f, 0.8f, 0.2f, 0.0f},
    {"NONTOR", 258, 250, 300, 275, 2.2f, 1.0f, 0.3f, 0.1f, 0.0f},
};

// Lifts the parcel that lplvals describes, so define_parcel must be called first. Callers use
// either the returned CAPE or the levels stored in the struct.
float lift_current(ParcelResult& pcl) { return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt); }

// Every row works in its own slot position without a clip.
void row_start(int& X, int& Y) {
  X = slot_left(kPanelStpStats);
  Y = slot_top();
  clip_whole();
}

// The probability ends at X + 335 in its class colour, while the label starts at X + 208 in white.
void row(const char* label, SigtorProbability p, int X, int y) {
  set_font(font::kSmall);
  setcolor(p.colour);
  draw_right(strformat("%.2f", p.probability), X + 335, y);
  setcolor(colour::kWhite);
  draw_text(label, X + 208, y);
}

void plot(int X, int Y) {
  setcolor(colour::kWhite);
  set_font(font::kBold);
  draw_text("Significant Tornado Parameter (with CIN)", X + 40, Y + 1);
  // The grid and the box plots use stp_offset, as the current line does, so a change of scale
  // there moves all three together.
  draw_value_grid(X, Y, 0, 11, 1, stp_offset);
  draw_whiskers(X, Y, kClasses, 240, stp_offset);
}

}  // namespace

void stpc_line(int X, int Y, float stpc) {
  // A missing value has no place on the scale.
  if (!qc(stpc)) return;
  // Eleven is the top of the grid: 240 - 220 = 20 pixels below the panel's top.
  if (stpc > 11.0f) stpc = 11.0f;
  setcolor(stpc_line_colour(stpc));
  setlinestyle(1, 2);
  const int y = Y + stp_offset(stpc);
  draw_line(X, y, X + 350, y);
}

// Each unit is 20 pixels and zero lies at 240, so 4.5 gives 150.
int stp_offset(float v) { return static_cast<int>(240.0f - 20.0f * v); }

// The last test that passes wins. The steps sit 0.05 below 0.5, 2, 4 and 6, so 1.96, which rounds
// to 2.0 at one decimal, already takes colour 19.
short stpc_line_colour(float stpc) {
  const double v = stpc;
  short colour = 8;
  if (v >= 0.45) colour = 31;
  if (v >= 1.95) colour = 19;
  if (v >= 3.95) colour = 2;
  if (v >= 5.95) colour = 7;
  return colour;
}

// The probabilities do not rise steadily: 2500 gives 0.25 but 3500 gives 0.23. Below 50 the result
// is 0.00.
SigtorProbability prob_by_mlcape(float v) {
  return lookup(v,
                {{4500, true, {0.31f, 19}},
                 {3500, true, {0.23f, 19}},
                 {2500, true, {0.25f, 19}},
                 {1500, true, {0.14f, 31}},
                 {50, true, {0.08f, 18}}},
                {0.00f, 8});
}

// Here the bounds are exclusive and a low LCL is the favourable end. Exactly 1000 m is not above
// 1000, so it falls to the 750 band and gives 0.23.
SigtorProbability prob_by_mllcl(float v) {
  return lookup(v,
                {{2000, false, {0.00f, 8}},
                 {1750, false, {0.03f, 8}},
                 {1500, false, {0.07f, 18}},
                 {1250, false, {0.07f, 18}},
                 {1000, false, {0.17f, 31}},
                 {750, false, {0.23f, 19}},
                 {500, false, {0.18f, 31}}},
                {0.20f, 31});
}

// The top band gives less than the one below it: 450 yields 0.37 and 350 yields 0.42. The 0.01 row
// covers values above kTrace and under 50.
SigtorProbability prob_by_esrh(float v) {
  return lookup(v,
                {{450, true, {0.37f, 2}},
                 {350, true, {0.42f, 2}},
                 {250, true, {0.21f, 19}},
                 {150, true, {0.17f, 31}},
                 {100, true, {0.11f, 18}},
                 {50, true, {0.06f, 8}},
                 {kTrace, false, {0.01f, 8}}},
                {0.00f, 8});
}

// The bounds are in knots. As in the CAPE table the peak is not at the top: 60 gives 0.24 and 70
// gives 0.20.
SigtorProbability prob_by_ebs(float v) {
  return lookup(v,
                {{70, true, {0.20f, 19}},
                 {60, true, {0.24f, 31}},
                 {50, true, {0.19f, 31}},
                 {40, true, {0.12f, 31}},
                 {30, true, {0.10f, 18}},
                 {20, true, {0.06f, 8}}},
                {0.00f, 8});
}

SigtorProbability prob_by_stp(float v) {
  return lookup(v,
                {{8, true, {0.67f, 7}},
                 {6, true, {0.48f, 2}},
                 {4, true, {0.39f, 2}},
                 {2, true, {0.32f, 19}},
                 {1, true, {0.20f, 31}},
                 {0.5f, true, {0.12f, 18}},
                 {kTrace, false, {0.04f, 8}}},
                {0.00f, 8});
}

// Same bounds as prob_by_stp but its own probabilities and colours: 6 gives 0.53 in colour 7 here,
// against 0.48 in colour 2 there.
SigtorProbability prob_by_stpc(float v) {
  return lookup(v,
                {{8, true, {0.78f, 7}},
                 {6, true, {0.53f, 7}},
                 {4, true, {0.41f, 2}},
                 {2, true, {0.27f, 19}},
                 {1, true, {0.17f, 31}},
                 {0.5f, true, {0.11f, 18}},
                 {kTrace, false, {0.03f, 8}}},
                {0.00f, 8});
}

void show_stp_stats() {
  clip_whole();
  setlinestyle(1, 1);
  const int X = slot_left(kPanelStpStats), Y = slot_top();
  page_box(X, Y);
  setcolor(colour::kWhite);
  draw_line(X, Y + 250, X + 350, Y + 250);
  plot(X, Y);
  stpc_line(X, Y, sigtorn_cin(st_dir, st_spd));
  // Must come before the other rows, because it fills the box with the background and would wipe
  // out text already printed there. It also comes after the STPC line, which runs the full panel
  // width and would otherwise cross the box.
  prob_sigt_mlcape();
  prob_sigt_mllcl();
  // The call order is not the order on screen: this row prints at Y + 75, below the ESRH row at Y
  // + 65.
  prob_sigt_eshear();
  prob_sigt_esrh();
  prob_sigt_stp();
  prob_sigt_stpc();
}

void prob_sigt_mlcape() {
  int X, Y;
  row_start(X, Y);
  setlinestyle(1, 1);
  setcolor(colour::kBackground);
  fill_box(X + 200, Y + 20, X + 350, Y + 112);
  setcolor(colour::kWhite);
  outline_box(X + 200, Y + 20, X + 350, Y + 112);
  set_font(font::kSmall);
  draw_text("Prob F2+ Torn with a supercell", X + 205, Y + 21);
  draw_text("Sounding CLIMO = .14 sigtor", X + 205, Y + 31);
  draw_line(X + 200, Y + 43, X + 350, Y + 43);
  setlinestyle(2, 1);
  draw_line(X + 200, Y + 87, X + 350, Y + 87);
  // Each row that changes the parcel keeps and restores it itself, so the rows can also be called
  // singly.
  PanelParcel keep;
  define_parcel(4, 100.0f);
  ParcelResult pcl;
  const float mlcape = lift_current(pcl);
  keep.restore();
  row("based on CAPE: ", prob_by_mlcape(mlcape), X, Y + 45);
}

void prob_sigt_mllcl() {
  int X, Y;
  row_start(X, Y);
  PanelParcel keep;
  define_parcel(4, 100.0f);
  ParcelResult pcl;
  lift_current(pcl);
  keep.restore();
  // The LCL comes as a pressure in the lifted result, which stays valid after the restore, and is
  // looked up as a height above ground.
  row("based on LCL: ", prob_by_mllcl(hght_agl(pcl.lcl_pres)), X, Y + 55);
}

void prob_sigt_eshear() {
  int X, Y;
  row_start(X, Y);
  PanelParcel keep;
  define_parcel(3, 400.0f);
  ParcelResult pcl;
  lift_current(pcl);
  keep.restore();
  const float el = hght_agl(pcl.el_pres);
  float ebs = 0.0f;
  // Written as a negated test so that a missing EL, which is negative, also takes this branch and
  // uses the shear from the surface to 6 km.
  if (!(el >= 0.0f)) {
    ebs = shear_kt(pres_agl(0.0f), pres_agl(6000.0f));
  } else if (qc(hght_agl(p_bot))) {
    // Without an effective layer there is no shear to measure: 0 stands.
    const float bottom = hght_agl(p_bot);
    // The shear covers the lower half of the storm depth: a base at 500 m and an EL at 12500 m
    // give a top of 6500 m.
    const float top = static_cast<float>(bottom + 0.5 * (el - bottom));
    ebs = shear_kt(p_bot, pres_agl(top));
  }
  // A missing shear becomes 0, which the table turns into a probability of 0.00.
  if (ebs < -99.0f) ebs = 0.0f;
  row("based on EBS: ", prob_by_ebs(ebs), X, Y + 75);
}

void prob_sigt_esrh() {
  int X, Y;
  row_start(X, Y);
  float esrh = 0.0f;
  // Without an effective layer the helicity stays 0. That and a missing value both end in the
  // table's 0.00 row.
  if (p_bot > 0.0f) {
    float pos, neg;
    const float bottom = hght_agl(p_bot), top = hght_agl(p_top);
    esrh = qc(bottom) && qc(top) ? helicity(pos, neg, bottom, top, st_dir, st_spd) : RMISSD;
  }
  row("based on ESRH:", prob_by_esrh(esrh), X, Y + 65);
}

void prob_sigt_stp() {
  int X, Y;
  row_start(X, Y);
  row("based on STP: ", prob_by_stp(sigtorn(st_dir, st_spd)), X, Y + 89);
}

void prob_sigt_stpc() {
  int X, Y;
  row_start(X, Y);
  row("based on STPC: ", prob_by_stpc(sigtorn_cin(st_dir, st_spd)), X, Y + 99);
}

}  // namespace broma
