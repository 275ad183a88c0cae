// Package start, the window device, and PROJ and GAREA turned into a map,
// graph or image.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/graph/graph.h"
#include "plot/map/map.h"
#include "zavlib/gg/gg.h"
#include "zavlib/gg/gg_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"

namespace broma {

using gg_detail::message;

namespace {

// Starts the plotting package, opens an "XWP" window, and turns a projection text and an area text
// into a graph, an image navigation or a map. gg_maps splits PROJ at "|", has gg_proj parse the
// first part, and branches on the resulting name: graph names go to gg_sgrf, "SAT" and "RAD" to
// the image steps, other names to the map steps. The image and map steps share one status
// variable, which gg_maps turns into iret at the end unless a step has already given up with its
// own code. Margins and map definitions are queried first and set again only when they differ.
constexpr std::size_t kProjLen = 72;
constexpr std::size_t kPartLen = 80;
constexpr std::size_t kFieldLen = 20;
constexpr std::size_t kNameLen = 4;
constexpr std::size_t kAreaProjLen = 30;

using Margins = std::array<float, 4>;
using Angles = std::array<float, 3>;
using Corners = std::array<float, 4>;  // lower-left lat, lon, upper-right lat, lon

// The parsed projection part.
struct Projection {
  std::string name = field("", kNameLen);
  Angles angle{};
  Margins margin{};
  bool angles = false;

  // Overwrites the name, angles, margins and flag together, so a second call leaves nothing of the
  // first. The local ier can be dropped because gg_proj reports 0 in it.
  void parse(std::string_view text) {
    int ier = 0;
    gg_proj(text, name, angle, margin, angles, ier);
  }
};

std::string upper(std::string_view text) {
  std::string u(text.size(), ' ');
  int ier = 0;
  st_lcuc_(text, u, ier);
  return u;
}

bool graph_name(std::string_view n) {
  return fequal(n, "LIN") || fequal(n, "LOG") || fequal(n, "KAP") || fequal(n, "POL");
}

bool image_name(std::string_view n) { return fequal(n, "SAT") || fequal(n, "RAD"); }

// The name alone picks the default, so a projection text without a margin part still yields
// margins: "LIN" gives 6, 4, 4, 1 and "MER" gives 0, 3, 0, 0.
Margins default_margins(std::string_view name) {
  if (graph_name(name)) return {6, 4, 4, 1};
  return {0, 3, 0, 0};
}

// The comparison is exact; a tiny rounding difference merely causes one more call of the setter.
bool same(const Margins& a, const Margins& b) { return a == b; }

// The graph margins as parsed, set only when they differ.
void graph_margins(const Margins& want) {
  Margins cur{};
  int ier = 0;
  gqgmgn(cur[0], cur[1], cur[2], cur[3], ier);
  if (!same(cur, want)) gsgmgn(want[0], want[1], want[2], want[3], ier);
}

// The map margins likewise; status is the setter's when it runs.
void map_margins(const Margins& want, int& status) {
  Margins cur{};
  int ier = 0;
  gqmmgn(cur[0], cur[1], cur[2], cur[3], ier);
  if (!same(cur, want)) gsmmgn(want[0], want[1], want[2], want[3], status);
}

// The image flag from the second part of PROJ.
int display_flag(std::string_view second) {
  // Case is folded before the test, so "nd" gives 2 like "ND". Any other text gives 0, the same
  // value image_setup uses for a blank part.
  const std::string f = upper(field(second, kNameLen));
  if (fequal(f, "D")) return 1;
  if (fequal(f, "ND")) return 2;
  return 0;
}

// A simple map, unless the same one is defined already.
void simple_map(const Projection& p, const Corners& c, int& status) {
  std::string name = field("", kNameLen);
  Corners cur{};
  int ier = 0;
  gqmmap(name, cur[0], cur[1], cur[2], cur[3], ier);
  // The current values count only if the query succeeded; otherwise the map is set anew. Returning
  // here leaves status as the earlier steps left it.
  if (ier == 0 && fequal(name, p.name) && cur == c) return;
  gsmmap(p.name, c[0], c[1], c[2], c[3], status);
}

// A general projection, unless the same one is defined already.
void general_map(const Projection& p, const Corners& c, int& status) {
  std::string name = field("", kNameLen);
  Angles a{};
  Corners cur{};
  int ier = 0;
  gqmprj(name, a[0], a[1], a[2], cur[0], cur[1], cur[2], cur[3], ier);
  // The three angles must match too, since the same name and corners with another angle is a
  // different map.
  if (ier == 0 && fequal(name, p.name) && a == p.angle && cur == c) return;
  gsmprj(p.name, p.angle[0], p.angle[1], p.angle[2], c[0], c[1], c[2], c[3], status);
}

// Steps for "SAT" and "RAD"; false when the image gave up (iret set).
bool image_setup(const Projection& p, std::string_view second, std::string_view garea,
                 std::string_view imgfil, int& idrpfl, int& status, int& iret) {
  map_margins(p.margin, status);
  idrpfl = fsig(second).empty() ? 0 : display_flag(second);
  const std::string_view file = fsig(imgfil);
  int ier = 0;
  im_simg(p.name, imgfil, ier);
  // A positive status is a warning: the image is kept.
  if (ier != 0) message("IM", ier, file);
  if (ier < 0) {
    iret = GG_NO_IMAGE;
    return false;
  }
  // The image must be accepted before its subarea is chosen. Unlike im_simg above, a positive
  // status here is a failure as well.
  im_isub(garea, ier);
  if (ier != 0) {
    message("IM", ier, file);
    iret = GG_BAD_AREA;
    return false;
  }
  return true;
}

// Steps for a map projection; false when the area is not valid (iret set).
bool map_setup(Projection& p, std::string_view garea, int& status, int& iret) {
  Corners corners{};
  std::array<float, 2> centre{};
  std::string area_proj = field("", kAreaProjLen);
  int ier = 0;
  lc_gare(garea, corners, area_proj, centre, ier);
  // Leaving here keeps the current margins and map definition, because both are set further down.
  if (ier != 0) {
    iret = GG_BAD_AREA;
    message("GG", GG_BAD_AREA, fsig(garea));
    return false;
  }
  // With "DEF" or a blank name the projection text that came with the area takes over. The new
  // parse also replaces margins and angles given in PROJ, so it has to come before the margins are
  // set.
  if (fequal(p.name, "DEF") || fsig(p.name).empty()) p.parse(area_proj);
  map_margins(p.margin, status);
  // The flag is true only if a part with three numbers was read: "STR/90;-105;0" takes the general
  // form, plain "STR" the simple one.
  if (p.angles) {
    general_map(p, corners, status);
  } else {
    simple_map(p, corners, status);
  }
  return true;
}

}  // namespace

void gg_init(int mode, int& iret) {
  iret = 0;
  int istat = 0, ier = 0;
  ginitp(mode, istat, ier);
  if (ier != 0) {
    message("VUDERE", ier);
    iret = GG_INIT_FAILED;
  }
}

void gg_motf(std::string_view window, int& iret) {
  iret = 0;
  int iunit = 2, ier = 0;
  gsdeva("XWP", iunit, window, IMISSD, RMISSD, RMISSD, ier);
  if (ier != 0) {
    message("VUDERE", ier);
    iret = GG_WINDOW_FAILED;
  }
}

void gg_maps(std::string_view proj, std::string_view garea, std::string_view imgfil, int& idrpfl,
             int& iret) {
  iret = 0;
  // Graphs and maps leave this 2 in place; image_setup replaces it with 0, 1 or 2.
  idrpfl = 2;
  std::vector<std::string> part = fields(2, kPartLen);
  int num = 0, ier = 0;
  // "SAT|D" gives the parts "SAT" and "D". The second part is used by the image branch alone.
  st_clst_(field(proj, kProjLen), "|", " ", 2, part, num, ier);
  Projection p;
  p.parse(part[0]);

  if (graph_name(p.name)) {
    gsmode(kPlotModeGraph, ier);
    graph_margins(p.margin);
    gg_sgrf(p.name, garea, iret);
    return;
  }

  int status = 0;
  gsmode(kPlotModeMap, status);
  imgdef.imbank = 0;
  const bool done = image_name(p.name)
                        ? image_setup(p, part[1], garea, imgfil, idrpfl, status, iret)
                        : map_setup(p, garea, status, iret);
  // The step that failed has already set iret and sent its message, so status must not replace
  // them.
  if (!done) return;
  if (status != 0) {
    iret = GG_PROJ_REFUSED;
    message("VUDERE", status);
  }
}

void gg_proj(std::string_view proj, std::span<char> cprj, std::span<float> angle,
             std::span<float> zmarg, bool& angflg, int& iret) {
  iret = 0;
  std::vector<std::string> f = fields(4, kFieldLen);
  int num = 0, ier = 0;
  // Up to four parts: the name, then up to three options, which may stand in any order because
  // their content tells them apart.
  st_clst_(upper(field(proj, kProjLen)), "/", " ", 4, f, num, ier);
  const std::string name = field(std::string_view(f[0]).substr(0, kNameLen), kNameLen);
  fassign(cprj, name);
  Margins margin = default_margins(name);
  Angles angles{};
  angflg = false;
  // Starts at 1 to pass over the name; the limit of 4 keeps the index inside f whatever count
  // comes back.
  for (int i = 1; i < std::min(num, 4); ++i) {
    const std::string& text = f[static_cast<std::size_t>(i)];
    if (fsig(text).empty()) continue;
    if (fequal(text, "NM")) {
      margin = {0, 0, 0, 0};
      continue;
    }
    std::array<float, 4> v{};
    int n = 0;
    st_rlst_(text, ";", RMISSD, 4, v, n, ier);
    // A part that can't be read as numbers is skipped without an error, so the defaults or an
    // earlier part stay in force.
    if (ier != 0) continue;
    // The count decides the meaning: in "STR/90;-105;0/1;2;3;4" the three numbers become the
    // angles and the four the margins. A count of one or two changes nothing, and a later part of
    // the same kind wins.
    if (n == 3) {
      std::copy_n(v.begin(), 3, angles.begin());
      angflg = true;
    } else if (n == 4) {
      margin = v;
    }
  }
  // Copies no more than the caller's span holds, so a shorter span receives just the leading
  // values.
  std::copy_n(angles.begin(), std::min(angle.size(), angles.size()), angle.begin());
  std::copy_n(margin.begin(), std::min(zmarg.size(), margin.size()), zmarg.begin());
}

void gg_sgrf(std::string_view proj, std::string_view garea, int& iret) {
  iret = 0;
  const std::string name = upper(field(proj, kNameLen));
  int ixtyp = 1, iytyp = 0;
  if (fequal(name, "LIN")) {
    iytyp = 1;
  } else if (fequal(name, "LOG")) {
    iytyp = 2;
  } else if (fequal(name, "KAP")) {
    iytyp = 3;
  } else if (fequal(name, "POL")) {
    ixtyp = iytyp = 5;
  } else {
    iret = GG_PROJ_REFUSED;
    message("GG", iret, fsig(name));
    return;
  }
  std::array<float, 5> v{};
  int num = 0, ier = 0;
  st_rlst_(garea, ";", 0.0f, 5, v, num, ier);
  // The fifth number of the area goes first: "0;10;0;5;1.5" passes 1.5, then 0, 10, 0, 5. Numbers
  // lacking in the text are passed as 0.
  gsgraf(ixtyp, iytyp, v[4], v[0], v[1], v[2], v[3], ier);
  if (ier != 0) {
    message("VUDERE", ier);
    iret = GG_GRAPH_REFUSED;
  }
}

}  // namespace broma
