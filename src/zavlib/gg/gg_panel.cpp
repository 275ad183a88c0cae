// PANEL views and their outline, and titles in the margins.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "plot/access/records.h"
#include "plot/attribute/attribute.h"
#include "plot/bounds/bounds.h"
#include "plot/color/color.h"
#include "plot/coord/chain.h"
#include "plot/graph/graph.h"
#include "plot/map/map.h"
#include "plot/plot/plot.h"
#include "zavlib/gg/gg.h"
#include "zavlib/gg/gg_detail.h"
#include "zavlib/in/user_input.h"
#include "zavlib/st/st.h"

namespace broma {

using gg_detail::message;

namespace {

constexpr std::size_t kPartLen = 48;
constexpr int kCentred = 2;

struct View {
  float xl, yb, xr, yt;
};

// The named views, tested in this order.
struct NamedView {
  int number;             // -1: none
  std::string_view name;  // compared over its own length
  View view;
};

// Order matters, because names match as prefixes: "LL" and "LR" must come before "L", which would
// otherwise take both. Longer words work too, so "LEFT" finds "L" and "TOP" finds "T". The halves
// and quarters leave a gap of 0.02 between neighbours.
constexpr std::array<NamedView, 9> kQuarters{{
    {1, "UL", {0, 0.51f, 0.49f, 1}},
    {2, "UR", {0.51f, 0.51f, 1, 1}},
    {3, "LL", {0, 0, 0.49f, 0.49f}},
    {4, "LR", {0.51f, 0, 1, 0.49f}},
    {5, "L", {0, 0, 0.49f, 1}},
    {6, "R", {0.51f, 0, 1, 1}},
    {7, "T", {0, 0.51f, 1, 1}},
    {8, "B", {0, 0, 1, 0.49f}},
    {0, "A", {0, 0, 1, 1}},
}};

// Thirds, quarters and ninths: names that count only as the whole view.
constexpr std::array<NamedView, 23> kStrips{{
    {-1, "H31", {0, 0.677f, 1, 1}},
    {-1, "H32", {0, 0.338f, 1, 0.662f}},
    {-1, "H33", {0, 0, 1, 0.323f}},
    {-1, "V31", {0, 0, 0.323f, 1}},
    {-1, "V32", {0.338f, 0, 0.662f, 1}},
    {-1, "V33", {0.677f, 0, 1, 1}},
    {-1, "H41", {0, 0.76f, 1, 1}},
    {-1, "H42", {0, 0.51f, 1, 0.74f}},
    {-1, "H43", {0, 0.26f, 1, 0.49f}},
    {-1, "H44", {0, 0, 1, 0.24f}},
    {-1, "V41", {0, 0, 0.24f, 1}},
    {-1, "V42", {0.26f, 0, 0.49f, 1}},
    {-1, "V43", {0.51f, 0, 0.74f, 1}},
    {-1, "V44", {0.76f, 0, 1, 1}},
    {-1, "M1", {0, 0.677f, 0.323f, 1}},
    {-1, "M2", {0.338f, 0.677f, 0.662f, 1}},
    {-1, "M3", {0.677f, 0.677f, 1, 1}},
    {-1, "M4", {0, 0.338f, 0.323f, 0.662f}},
    {-1, "M5", {0.338f, 0.338f, 0.662f, 0.662f}},
    {-1, "M6", {0.677f, 0.338f, 1, 0.662f}},
    {-1, "M7", {0, 0, 0.323f, 0.323f}},
    {-1, "M8", {0.338f, 0, 0.662f, 0.323f}},
    {-1, "M9", {0.677f, 0, 1, 0.323f}},
}};

std::string upper(std::string_view text) {
  std::string u(text.size(), ' ');
  int ier = 0;
  st_lcuc_(text, u, ier);
  return u;
}

// PANEL split at its first "/".
struct PanelParts {
  std::string view = field("", kPartLen);
  std::string outline = field("", kPartLen);
};

// "UL/5/1/2/N" gives the view "UL" and the outline "5/1/2/N". Each part is cut or padded to 48
// characters.
PanelParts split_panel(std::string_view panel) {
  PanelParts p;
  const std::size_t slash = panel.find('/');
  if (slash == std::string_view::npos) {
    fassign(p.view, panel);
  } else {
    fassign(p.view, panel.substr(0, slash));
    fassign(p.outline, panel.substr(slash + 1));
  }
  return p;
}

bool starts_with(std::string_view text, std::string_view name) {
  // substr stops at the end of text, so a text shorter than name simply compares unequal.
  return text.substr(0, name.size()) == name;
}

// The view a PANEL view part names, if any.
std::optional<View> find_view(std::string_view part) {
  const std::string text = upper(part);
  std::array<float, 4> v{};
  int num = 0, ier = 0;
  st_rlst_(text, ";", RMISSD, 4, v, num, ier);
  // Explicit corners need exactly four good numbers, as in "0.1;0.2;0.8;0.9"; their order and
  // range are left to gsview.
  if (num == 4 && ier == 0) return View{v[0], v[1], v[2], v[3]};
  const bool single = num == 1;
  // A single item may be a number or a word, and only one that parsed is compared with the table
  // numbers: 5 gives the left half, 0 the whole area, and 1.5 matches nothing.
  const bool number = single && ier == 0;
  const std::string_view word = fsig(text);
  for (const NamedView& n : kQuarters)
    if ((number && v[0] == static_cast<float>(n.number)) || starts_with(word, n.name))
      return n.view;
  // Strip names need a single item and an exact match. Their number -1 is not looked at here, so
  // entering -1 does not select one.
  if (!single) return std::nullopt;
  for (const NamedView& n : kStrips)
    if (word == n.name) return n.view;
  return std::nullopt;
}

// The region letter after the third "/" of the outline part; "V" when
// there is none.
std::string outline_region(std::string_view outline) {
  // In "5/1/2/N" the slashes stand at 0-based positions 1, 3 and 5, which leaves pos at 6, the
  // "N". Both "5/1/2" and "5/1/2/" end in "V".
  const std::string_view text = fsig(outline);
  std::size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    pos = text.find('/', pos);
    if (pos == std::string_view::npos) return "V";
    ++pos;
  }
  if (pos >= text.size()) return "V";
  return std::string(1, text[pos]);
}

int number_or_missing(std::string_view text) {
  int v = 0, ier = 0;
  st_numb_(text, v, ier);
  return ier == 0 ? v : IMISSD;
}

}  // namespace

void gg_panl(std::string_view panel, int& iret) {
  iret = 0;
  const PanelParts parts = split_panel(panel);
  // Neither a refused nor an unrecognised view returns early: the outline below is still tried,
  // around whatever view is then in force.
  if (const std::optional<View> v = find_view(parts.view)) {
    int ier = 0;
    gsview(v->xl, v->yb, v->xr, v->yt, ier);
    if (ier != 0) iret = GG_VIEW_REFUSED;
  } else {
    iret = GG_BAD_PANEL;
  }

  std::vector<std::string> f = fields(3, kPartLen);
  int num = 0, ier = 0;
  st_clst_(parts.outline, "/", " ", 3, f, num, ier);
  std::array<int, 1> colour{};
  in_colr(f[0], 1, colour, ier);
  // With no outline colour the status of the view is the final one.
  if (colour[0] <= 0) return;
  // The box reports into its own variable because gg_box starts by zeroing its iret, which would
  // wipe out the view's status.
  int status = 0;
  gg_box(outline_region(parts.outline), colour[0], number_or_missing(f[1]),
         number_or_missing(f[2]), status);
  // An unrecognised view stays reported even when its outline is drawn.
  if (status != 0 || iret == 0) iret = status;
}

void gg_box(std::string_view region, int icolor, int ilntyp, int ilnwid, int& iret) {
  iret = 0;
  // Only the first character counts, in either case. An empty region gives an empty letter, which
  // fails the test below.
  const std::string letter = upper(region.substr(0, 1));
  if (letter != "D" && letter != "N" && letter != "V" && letter != "P") {
    iret = GG_BAD_REGION;
    return;
  }
  // Tested after the letter, so a bad region is reported even when colour 0 would draw nothing.
  if (icolor <= 0) return;
  float xl = 0, yb = 0, xr = 0, yt = 0;
  int ier = 0;
  gqbnd(letter, xl, yb, xr, yt, ier);
  if (ier != 0) {
    message("VUDERE", ier);
    iret = GG_BAD_REGION;
    return;
  }
  // The fifth point repeats the first to close the rectangle.
  const std::array<float, 5> x{xl, xr, xr, xl, xl};
  const std::array<float, 5> y{yb, yb, yt, yt, yb};
  // Must precede the gsline call, and lives until gline has drawn; the new colour remains set
  // afterwards.
  const gg_detail::SavedLine saved;
  gscolr(icolor, ier);
  gsline(ilntyp, 0, ilnwid == 0 ? 1 : ilnwid, 0, ier);
  // The corners were queried in the coordinates of this letter, so the line has to be drawn in the
  // same ones.
  gline(letter, 5, x, y, ier);
}

void gg_wstr(std::string_view string, int line, int& iret) {
  iret = 0;
  // A blank title succeeds in any mode, since this comes before the mode check.
  if (fsig(string).empty()) return;
  float xl = 0, yb = 0, xr = 0, yt = 0;
  float pl = 0, pb = 0, pr = 0, pt = 0;
  int ier = 0;
  // The "V" bounds supply the horizontal centre, the "P" bounds the edge from which the margin
  // lines are counted.
  gqbnd("V", xl, yb, xr, yt, ier);
  gqbnd("P", pl, pb, pr, pt, ier);
  float ml = 0, mb = 0, mr = 0, mt = 0;
  if (pxydef.igmode == kPlotModeMap) {
    gqmmgn(ml, mb, mr, mt, ier);
  } else if (pxydef.igmode == kPlotModeGraph) {
    gqgmgn(ml, mb, mr, mt, ier);
  } else {
    iret = GG_NO_MODE;
    return;
  }
  const auto lf = static_cast<float>(line);
  float y = pb;
  float offset = 0;
  if (line > 0) {
    y = pt;
    offset = 2.0f * (mt - lf) + 1.0f;
  } else if (line == 0) {
    offset = 1.0f - 2.0f * mb;
  } else {
    offset = 1.0f - 2.0f * (lf + mb + 1.0f);
  }
  const int iyoff = static_cast<int>(std::trunc(offset));

  int font = 0, hw = 0, width = 0, border = 0, rotation = 0, just = 0;
  float size = 0;
  // Read before centring is set, so that the caller's justification can be put back after the
  // text.
  gqtext(font, hw, size, width, border, rotation, just, ier);
  gstext(0, 0, 0.0f, 0, 0, 0, kCentred, ier);
  gtextc("V", (xl + xr) / 2.0f, y, string, 0.0f, 0, iyoff, ier);
  gstext(0, 0, 0.0f, 0, 0, 0, just, ier);
}

}  // namespace broma
