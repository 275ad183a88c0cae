// The hail panel: the hail model's ensembles (run again only when what they
// read has changed), the analog search's best guess with its size ranges,
// and the older full-width hail page.
#include "app/pages/hail_panel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/core/composites.h"
#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/hail/hail_driver.h"
#include "app/pages/analog_search.h"
#include "app/pages/panel_draw.h"
#include "app/pages/paramarea.h"
#include "app/state/parcel_restore.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/state/raob_title.h"
#include "app/state/display_state.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Centring width for the panel's texts. The rules run from X + 5 to X + 345, which leaves 5 on
// each side of it.
constexpr int kPanelWidth = 350;

// Lets callers hand over a short block: an index past its end reads as 0 instead of running off
// the span, so a count that is absent looks like no convecting members.
float element(std::span<const float> block, std::size_t i) { return i < block.size() ? block[i] : 0.0f; }

// One column of the range table: guess is the full sentence for the best guess, label the column
// head, and the other three are the printed rows. All are ready-made texts, and nothing is
// computed from them.
struct SizeClass {
  const char* guess;
  const char* label;
  const char* plus;
  const char* avg;
  const char* minus;
};

// Indexed by the result of sars_size_class. The seven bounds below separate these eight entries,
// so a class added here needs a bound there and a wider loop in range_table.
const std::array<SizeClass, 8> kClasses = {{
    {"Best guess from SARS = < 1 inch", "<1", "1.9", "1.5", "1.1"},
    {"Best guess from SARS = 1 - 1.5 inch", "1-1.5", "2.0", "1.5", "1.1"},
    {"Best guess from SARS = 1.75 inch", "1.75", "2.3", "1.8", "1.3"},
    {"Best guess from SARS = 2 inch", "2", "2.8", "2.3", "1.7"},
    {"Best guess from SARS = 2.5 inch", "2.5", "2.9", "2.5", "2.1"},
    {"Best guess from SARS = 2.75 inch", "2.75", "3.0", "2.5", "2.1"},
    {"Best guess from SARS = 3 - 4 inch", "3-4", "3.0", "2.6", "2.2"},
    {"Best guess from SARS = > 4 inch", ">4", "3.0", "2.7", "2.4"},
}};

// Upper bounds of classes 0-6.
constexpr std::array<double, 7> kClassBounds = {1.49, 1.68, 2.06, 2.39, 2.52, 2.56, 2.64};

// Reads the parcel from lplvals, so the define_parcel call before it decides which CAPE comes
// back.
float lift_current(ParcelResult& pcl) { return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt); }

// Uses the same lplvals as lift_current, so both describe one parcel as long as no define_parcel
// comes between them.
float parcel_mixratio() {
  return qc(lplvals.pres) && qc(lplvals.dwpt) ? mixratio(lplvals.pres, lplvals.dwpt) : RMISSD;
}

// One ensemble's counts line and sizes line.
void ensemble_rows(const char* name, float members, float t, float td, float category, std::span<const float> sizes,
                   float estimate, int x0, int y, int y_sizes) {
  // The counts line is always white; only the sizes line below takes the colour of the estimate.
  // The sizes span must hold at least five values, since it is indexed without a check.
  setcolor(colour::kWhite);
  draw_text(strformat("%s --> (%.0f convecting)    T/Td= %.0fF/%.0fF    Storm Cat: %.0f of 4", name, members,
                      ctof(t), ctof(td), category),
            x0, y);
  setcolor(ensemble_colour(estimate, members, 31));
  draw_text(strformat("Avg: %.1f in.     Max: %.1f in.     Min: %.1f in.     SIG =  %.0f     SVR =  %.0f      ",
                      sizes[0], sizes[1], sizes[2], sizes[3], sizes[4]),
            x0, y_sizes);
}

// The model section; returns the y of its closing rule.
int model_section(std::span<float> block, int X, int Y) {
  // A read-only view of the same memory as block, so the write to block[15] further down shows up
  // in later reads through b.
  const std::span<const float> b(block.data(), block.size());
  const int x0 = X + 5;
  // The two ensembles lie apart in the block. The first has its count at 18, sizes at 19 to 23,
  // estimate at 24 and category at 25; the second has them at 4, 5 to 9, 15 and 17. T and Td at 2
  // and 3 are shared.
  const float n1 = element(b, 18), h1 = element(b, 24), n2 = element(b, 4);
  std::array<float, 5> sizes1{}, sizes2{};
  for (std::size_t k = 0; k < 5; ++k) {
    sizes1[k] = element(b, 19 + k);
    sizes2[k] = element(b, 5 + k);
  }
  setcolor(colour::kYellow);
  set_font(font::kSmall);
  draw_centred("* * * HAILCAST HAIL MODEL - 4/21/10 * * *", X, kPanelWidth, Y + 5);
  ensemble_rows("Hailcast1", n1, element(b, 2), element(b, 3), element(b, 25), sizes1, h1, x0, Y + 20, Y + 35);
  ensemble_rows("Hailcast2", n2, element(b, 2), element(b, 3), element(b, 17), sizes2, element(b, 15), x0, Y + 55,
                Y + 69);
  // Without a convecting member the first ensemble's estimate means nothing.
  if (n2 == 0.0f && block.size() > 15) block[15] = 0.0f;
  // Read again after the possible zeroing, so the large Hailcast2 figure shows 0.0 when its count
  // is 0. The caller's block keeps that zero too.
  const float h2 = element(b, 15);
  setcolor(colour::kWhite);
  draw_line(x0, Y + 84, x0 + 340, Y + 84);
  set_font(font::kBold);
  // Only when both counts are 0 does the single message replace the two estimates; with one
  // ensemble convecting, both are still drawn.
  const bool none = n1 == 0.0f && n2 == 0.0f;
  if (none) {
    draw_centred("No Convecting Members", X, kPanelWidth, Y + 90);
  } else {
    const std::string s1 = strformat("Hailcast1--->   %.1f", h1);
    setcolor(ensemble_colour(h1, n1, 31));
    // Each text is centred on the panel first and then shifted, 80 to the left and 75 to the
    // right, so the pair stays balanced when the numbers change width.
    draw_text(s1, centred_x(s1, X, kPanelWidth) - 80, Y + 88);
    const std::string s2 = strformat("Hailcast2--->   %.1f", h2);
    setcolor(ensemble_colour(h2, n2, 31));
    draw_text(s2, centred_x(s2, X, kPanelWidth) + 75, Y + 88);
  }
  // The analog section is placed from this y, so the 2 extra pixels under the message move
  // everything below it as well.
  const int rule = Y + (none ? 108 : 106);
  setcolor(colour::kWhite);
  draw_line(x0, rule, x0 + 340, rule);
  return rule;
}

// Gathers what the analog search compares. The parcel is defined first because both the CAPE and
// the mixing ratio are taken from lplvals; it stays in place afterwards, and show_hail_new
// restores the earlier one.
HailSearchInputs hail_inputs() {
  HailSearchInputs in;
  define_parcel(3, 400.0f);
  ParcelResult pcl;
  in.mucape = lift_current(pcl);
  in.mumr = parcel_mixratio();
  hail_search_shears(in.shr3, in.shr6, in.shr9);
  in.t500 = i_temp(500.0f, 0);
  lapse_rate(in.lr, 700.0f, 500.0f);
  in.srh = analog_helicity(3000.0f);
  return in;
}

// Columns are 35 apart and the box starts 4 left of its label: class 3 has its label at x0 + 165
// and its box from x0 + 161 to x0 + 196. cls must be 0 to 7 for the box to land on a column.
void range_table(int cls, int x0, int X, int r) {
  setcolor(colour::kWhite);
  set_font(font::kSmall);
  draw_centred("SARS output ranges for reported sizes (white)", X, kPanelWidth, r + 7);
  for (int k = 0; k < 8; ++k) {
    setcolor(colour::kWhite);
    set_font(k == cls ? 6 : 4);
    draw_text(kClasses[static_cast<std::size_t>(k)].label, x0 + 60 + 35 * k, r + 25);
  }
  setcolor(colour::kCyan2);
  outline_box(x0 + 56 + 35 * cls, r + 20, x0 + 91 + 35 * cls, r + 85);
  set_font(font::kSmall);
  struct Row {
    const char* label;
    // A pointer to a member of SizeClass, so one loop can print the plus, avg and minus rows
    // without three copies of the drawing code.
    const char* SizeClass::*value;
    int dy;
  };
  const Row rows[] = {{"+1 STD", &SizeClass::plus, 40}, {"AVG", &SizeClass::avg, 55}, {"-1 STD", &SizeClass::minus, 70}};
  for (const Row& row : rows) {
    setcolor(colour::kWhite);
    draw_text(row.label, x0, r + row.dy);
    setcolor(colour::kCyan2);
    for (int k = 0; k < 8; ++k) draw_text(kClasses[static_cast<std::size_t>(k)].*row.value, x0 + 60 + 35 * k, r + row.dy);
  }
}

void analog_section(const AnalogSearchResult& found, int X, int rule) {
  const int x0 = X + 5, y = rule + 6;
  setcolor(colour::kYellow);
  set_font(font::kSmall);
  draw_centred("* * * SARS HAIL SIZE * * *", X, kPanelWidth, y);
  // The sentence needs at least one match, while the range table at the end needs only a value
  // above 0.
  const bool matched = found.intermediate >= 1.0f;
  const int cls = sars_size_class(found.mean_size);
  if (!matched) {
    setcolor(colour::kWhite);
    set_font(font::kBold);
    draw_centred("No Matches", X, kPanelWidth, y + 15);
  } else {
    setcolor(sars_guess_colour(found.mean_size, found.intermediate));
    set_font(font::kBold);
    draw_centred(kClasses[static_cast<std::size_t>(cls)].guess, X, kPanelWidth, y + 15);
    set_font(font::kSmall);
    draw_centred(strformat("AVG size = %.2f (based on %.0f matches)", found.mean_size, found.intermediate), X,
                 kPanelWidth, y + 33);
  }
  // The rule moves up by 18 when there is no average line: y + 33 instead of y + 51. The table
  // hangs from r, so it follows.
  const int r = y + (matched ? 51 : 33);
  setcolor(colour::kWhite);
  draw_line(x0, r, x0 + 340, r);
  if (found.intermediate > 0.0f) range_table(cls, x0, X, r);
}

// The fill comes first, since it would otherwise paint over the outline. Magenta is left as the
// current colour, so callers set their own before drawing text.
void framed(int x1, int y1, int x2, int y2) {
  setcolor(colour::kBackground);
  fill_box(x1, y1, x2, y2);
  setcolor(colour::kMagenta);
  outline_box(x1, y1, x2, y2);
}

void hail_page_model(std::span<const float> b, int xr) {
  framed(xr + 2, 145, xwdth - 7, 235);
  set_font(font::kFixed);
  setcolor(colour::kYellow);
  const int x = xr + 10;
  const float members = element(b, 4), size = element(b, 15);
  draw_text(strformat("Hail Model --> (%.0f convecting members)  T/Td= %.0fF/%.0fF", members, ctof(element(b, 2)),
                      ctof(element(b, 3))),
            x, 150);
  draw_text(strformat("Avg: %.1f in.   Max: %.1f in.   Storm Cat: %.0f of 4", element(b, 5), element(b, 6),
                      element(b, 17)),
            x, 170);
  // The tests run in rising order so that red overrides green; below both the text stays yellow.
  // Red does not ask for members, and the colour also carries over to the last line of the box.
  if (size >= 0.95f && members >= 1.0f) setcolor(colour::kGreen);
  if (size >= 1.95f) setcolor(colour::kRed);
  draw_text(strformat("Members >= 2 in.:  %d      Members >= 0.75 in.: %.0f", static_cast<int>(element(b, 8)),
                      element(b, 9)),
            x, 190);
  set_font(font::kFixedBold);
  draw_text(members == 0.0f ? std::string("No Convecting Members") : strformat("Bias Corrected Size: %.1f", size), x,
            215);
}

void hail_page_environment(int xr) {
  setcolor(colour::kYellow);
  set_font(font::kTitle);
  draw_text("Environmental", xr + 5, 250);
  draw_text("Parameters", xr + 5, 270);
  framed(xr + 2, 290, xr + 175, 470);
  // Everything below that depends on a parcel uses this one, including parcel_mixratio in the
  // table, so it has to precede the lift.
  define_parcel(3, mu_layer);
  ParcelResult pcl;
  const float cape = lift_current(pcl);
  float lr = RMISSD, fzl = RMISSD;
  lapse_rate(lr, 700.0f, 500.0f);
  temp_lvl(fzl, 0.0f);
  const float shear = shear_kt(surface_pressure(), pres_agl(6000.0f));
  // The table shows the shear in knots, but the combined CAPE and shear value needs m/s: 20 m/s
  // with 3000 J/kg gives 20 * 3000 / 6000 = 10.
  const float mps = kt_to_mps(shear);
  const float t500 = i_temp(500.0f, 0);
  const float tdsfc = sndg_value(sfc(), getParmIndex("DWPT"));
  const ValueRow rows[] = {
      {"MUCAPE:", cape, " j/kg", 0},
      {"700-500 LR:", lr, " C/km", 1},
      {"0-6km Shear:", shear, " kt", 0},
      {"MU MixRatio:", parcel_mixratio(), " g/kg", 1},
      {"FRZ LVL:", mtof(hght_agl(fzl)), " ft", 0},
      {"Supercell:", scp(st_dir, st_spd), "", 1},
      {"CapeShear/6km:", qc(mps) && qc(cape) ? mps * cape / 6000.0f : RMISSD, "", 1},
      {"500mb Temp:", t500, " C", 1},
      {"H5T-SfcTd:", difference(t500, tdsfc), " C", 1},
  };
  set_font(font::kFixed);
  setcolor(colour::kForeground);
  draw_value_rows(rows, xr + 10, xr + 168, 305, 15);
}

}  // namespace

// Counts how many bounds the size exceeds: 2.0 passes 1.49 and 1.68 but not 2.06, so it is class
// 2. Anything above 2.64 ends at 7, and a negative or NaN size gives 0.
int sars_size_class(float mean_size) {
  // Widened to double because the bounds are doubles, which matters on a bound: the float nearest
  // 2.39 is slightly above the double 2.39, so it falls in class 4 and not in class 3.
  const double s = mean_size;
  int cls = 0;
  while (cls < static_cast<int>(kClassBounds.size()) && s > kClassBounds[static_cast<std::size_t>(cls)]) ++cls;
  return cls;
}

// Fewer than two matches keep the neutral 31 whatever the size. With two or more, 1.8 gives 3 and
// 2.06 or above gives 2.
short sars_guess_colour(float mean_size, float matches) {
  const double s = mean_size;
  if (matches < 2.0f || s <= 1.49) return 31;
  return s < 2.06 ? 3 : 2;
}

// The larger limit is tested first and ignores the member count; the 1 in. limit needs a
// convecting member. So 1.2 in. with 0 members keeps the given colour.
short ensemble_colour(float size, float members, short colour) {
  if (size >= 1.95f) return 2;
  if (size >= 1.0f && members >= 1.0f) return 3;
  return colour;
}

std::array<float, kHailBlockSize> hail_model_block(float ebs, std::array<float, 30>& hvars) {
  // Cleared first, so when the model is not run the caller gets zeros and not the results of an
  // earlier run.
  hvars.fill(0.0f);
  const int s = sfc();
  float to = sndg_value(s, getParmIndex("TEMP"));
  float tdo = sndg_value(s, getParmIndex("DWPT"));
  const float mixr = qc(lplvals.pres) && qc(lplvals.dwpt) ? mixratio(lplvals.pres, lplvals.dwpt) : RMISSD;
  // The model is given no missing value: without them it is not run.
  if (qc(to) && qc(tdo) && qc(mixr)) hailcast1_(to, tdo, ebs, hvars, mixr);
  std::array<float, kHailBlockSize> block{};
  block[0] = 1.0f;
  // Shifts the 30 values to elements 2 to 31: value 13 becomes element 15, which the panel reads
  // as the Hailcast2 estimate. The rest of the block stays 0, apart from element 0.
  for (std::size_t i = 0; i < hvars.size(); ++i) block[2 + i] = hvars[i];
  return block;
}

namespace {

// Everything the profile file and the ensemble read, compared bit for bit.
struct HailInputs {
  // Together with the two pointers and the level count this stands for the sounding's contents,
  // which are not compared themselves.
  std::uint64_t revision = 0;
  const Sounding* record = nullptr;
  const SndgRows* rows = nullptr;
  int levels = 0;
  std::array<float, 9> values{};
  std::string titles;

  static HailInputs current(float ebs) {
    HailInputs k;
    k.revision = sndg_revision();
    k.record = globalsndg;
    k.rows = sndg;
    k.levels = sndg_levels();
    // Anything new that the model or the profile file reads must be added here, or kept_hail_run
    // will go on returning a result for the old value.
    k.values = {ebs,    lplvals.pres, lplvals.temp, lplvals.dwpt, st_dir, st_spd,
                globalsndg ? globalsndg->lat : RMISSD, globalsndg ? globalsndg->lon : RMISSD,
                static_cast<float>(lplvals.type)};
    // The zero byte keeps the two titles apart: "AB" with "C" and "A" with "BC" would otherwise
    // join to the same string.
    k.titles.append(raobtitle.view()).append(1, '\0').append(raob_type.view());
    return k;
  }
  bool operator==(const HailInputs& o) const {
    if (revision != o.revision || record != o.record || rows != o.rows || levels != o.levels || titles != o.titles)
      return false;
    // Plain float equality would make a NaN differ from itself, and such a sounding would run the
    // model again on every call.
    for (std::size_t i = 0; i < values.size(); ++i)
      if (!same_bits(values[i], o.values[i])) return false;
    return true;
  }
};

}  // namespace

// Holds one result only, so going back to an earlier sounding runs the model again. The reference
// points at that single static object, whose contents the next call may replace.
const HailModelRun& kept_hail_run(float ebs) {
  static std::optional<HailInputs> kept_for;
  static HailModelRun kept;
  HailInputs now = HailInputs::current(ebs);
  if (kept_for && *kept_for == now) return kept;
  write_hail_file("HAIL");
  kept.block = hail_model_block(ebs, kept.hvars);
  kept_for = std::move(now);
  return kept;
}

// The model section comes first because it returns the y from which the analog section is laid
// out. hail_inputs then redefines the parcel for the search, which is why it is kept at the top
// and restored at the end.
void show_hail_new(std::span<float> block) {
  PanelParcel keep;
  temperature_level_marks();
  clip_whole();
  setlinestyle(1, 1);
  const int X = slot_left(kPanelHail), Y = slot_top();
  page_box(X, Y);
  const int rule = model_section(block, X, Y);
  const AnalogSearchResult found = run_hail_search(hail_inputs());
  analog_section(found, X, rule);
  keep.restore();
}

// The code is compared exactly, so only whole values from 1 to 5 have words; 0 or 2.5 gives
// "Unknown code!".
const char* hailwords(float code) {
  if (code == 1.0f) return "No Hail Produced";
  if (code == 2.0f) return "Dime - quarter most likely, isold golfball";
  if (code == 3.0f) return "A few golfballs possible";
  if (code == 4.0f) return "Tennis/baseballs possible";
  if (code == 5.0f) return "Baseballs or larger!";
  return "Unknown code!";
}

// The area is cleared before anything is drawn. The environment box defines its own parcel, so the
// current one is kept first and restored last.
void show_hailpage(std::span<const float> b) {
  PanelParcel keep(RestoreForm::kSecond);
  const int xr = skv.right + 20;
  clear_paramarea();
  setcolor(colour::kYellow);
  set_font(font::kTitle);
  setlinestyle(1, 1);
  const char* title = "* * * HAILCAST HAIL MODEL - 4/21/10 * * *";
  // Half the text width is taken from the midpoint between xr and the right edge, which centres
  // the title over the column.
  draw_text(title, (xr + xwdth) / 2 - getgtextextent(title) / 2, 125);
  hail_page_model(b, xr);
  hail_page_environment(xr);
  keep.restore();
}

}  // namespace broma
