// MAP outlines for each file of "$MAPFIL", and LATLON lines or axes.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/attribute/attribute.h"
#include "plot/color/color.h"
#include "plot/graph/axes.h"
#include "plot/graph/graph.h"
#include "plot/map/latlon.h"
#include "plot/map/outline.h"
#include "plot/transform/projections.h"
#include "zavlib/fl/fl.h"
#include "zavlib/gg/gg.h"
#include "zavlib/gg/gg_detail.h"
#include "zavlib/in/user_input.h"
#include "zavlib/ip/ip.h"
#include "zavlib/st/st.h"

namespace broma {

using gg_detail::message;

namespace {

constexpr int kMaxFiles = 20;
constexpr std::size_t kMapfilLen = 128;
constexpr std::size_t kNameLen = 72;
constexpr std::size_t kEntryLen = 72;
constexpr std::size_t kLatlonField = 28;
constexpr float kReduction = 0.05f;
constexpr int kMaxAxisValues = 64;
constexpr float kRoot2 = 1.4142135f;

// The alias table's columns: alias 1-12, description 14-37, file 39-110.
constexpr std::size_t kAliasLen = 12;
constexpr std::size_t kFileColumn = 38;
constexpr std::size_t kFileLen = 72;

// A numbered table handle, closed when dropped.
class TableHandle {
 public:
  // A failed open leaves lun 0, which alias_file tests and the destructor skips. After a good one
  // the table stands at its first data line, because fl_tbop_ has already passed the comments and
  // blank lines.
  TableHandle(std::string_view table, std::string_view type) {
    int ier = 0;
    fl_tbop_(table, type, lun_, ier);
    if (ier != 0) lun_ = 0;
  }
  ~TableHandle() {
    if (lun_ > 0) {
      int ier = 0;
      fl_clos_(lun_, ier);
    }
  }
  TableHandle(const TableHandle&) = delete;
  TableHandle& operator=(const TableHandle&) = delete;
  int lun() const { return lun_; }

 private:
  int lun_ = 0;
};

std::string lower(std::string_view text) {
  std::string l(text.size(), ' ');
  int ier = 0;
  st_uclc_(text, l, ier);
  return l;
}

// The file an alias of "mapfil.tbl" names (blank when its line has none);
// nothing when no alias matches.
std::optional<std::string> alias_file(std::string_view name) {
  const std::string want = lower(field(name, kNameLen));
  const TableHandle table("mapfil.tbl", "config");
  if (table.lun() <= 0) return std::nullopt;
  std::string line;
  int ier = 0;
  // The first matching line wins. Any nonzero status ends the loop, so a read error counts as "no
  // alias" just as the end of the table does.
  for (fl_rlin_(table.lun(), line, ier); ier == 0; fl_rlin_(table.lun(), line, ier)) {
    if (!fequal(field(line, kAliasLen), want)) continue;
    // A line of 38 characters or fewer stops before the file column. The empty string differs from
    // nullopt: gg_dmap then selects no file, whereas nullopt makes it use the name as given.
    if (line.size() <= kFileColumn) return std::string();
    return std::string(fsig(std::string_view(line).substr(kFileColumn, kFileLen)));
  }
  return std::nullopt;
}

int first_integer(std::string_view text, int dflt) {
  std::array<int, 1> v{dflt};
  int num = 0, ier = 0;
  st_ilst_(text, ";", dflt, 1, v, num, ier);
  return v[0];
}

int number_or_missing(std::string_view text) {
  int v = 0, ier = 0;
  st_numb_(text, v, ier);
  return ier == 0 ? v : IMISSD;
}

int first_colour(std::string_view text) {
  std::array<int, 1> c{};
  int ier = 0;
  in_colr(text, 1, c, ier);
  return c[0];
}

// Values from lo toward hi in steps of del, as many as the span holds but
// at most 64.
std::vector<float> axis_values(float lo, float hi, float del) {
  // Both ends count when the step fits: 0 to 360 by 90 gives trunc(4 + 1) = 5 values. Otherwise
  // the last value falls short of hi: 10 to 0 by 3 gives 10, 7, 4, 1.
  const float count = std::trunc(std::fabs((hi - lo) / del) + 1.0f);
  // The limit is applied as a float, before the cast, because a zero del makes count infinite and
  // that cannot be converted to int. With lo equal to hi as well, count is NaN, the comparison
  // fails and one value is left.
  const int n = count >= 1.0f ? static_cast<int>(std::min(count, static_cast<float>(kMaxAxisValues))) : 1;
  // The direction comes from lo and hi alone; the sign of del is ignored.
  const float step = lo > hi ? -std::fabs(del) : std::fabs(del);
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = lo + static_cast<float>(i) * step;
  return v;
}

void graph_axes(std::span<const int> ifreq, std::span<const float> dlltln) {
  int xt = 0, yt = 0, ier = 0;
  float ratio = 0, xl = 0, yb = 0, xr = 0, ytop = 0;
  gqgraf(xt, yt, ratio, xl, yb, xr, ytop, ier);
  if (ier != 0) {
    message("VUDERE", ier);
    return;
  }
  const bool polar = xt == kAxisPolar && yt == kAxisPolar;
  // The full circle is stored as the square around it.
  if (polar && xl == xr && std::lround(yb) == 225 && std::lround(ytop) == 45) {
    // The stored corner is the radius times the square root of 2, so xl = xr = 141.42 becomes
    // radii 0 to 100, with angles 0 to 360. Set xr before xl is cleared, since it is computed from
    // xl.
    xr = xl / kRoot2;
    xl = 0.0f;
    yb = 0.0f;
    ytop = 360.0f;
  }
  std::vector<float> xs = axis_values(xl, xr, dlltln[0]);
  std::vector<float> ys = axis_values(yb, ytop, dlltln[1]);
  int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  gdaxis(1, yb, true, ifreq[0], ifreq[0], ifreq[0], 0, nx, xs, ier);
  message("VUDERE", ier);
  // The second axis stands at the left edge of an ordinary graph, but at the outer radius of a
  // polar one. It is drawn even if the first axis failed, and each failure gets its own message.
  gdaxis(2, polar ? xr : xl, true, ifreq[1], ifreq[1], ifreq[1], 0, ny, ys, ier);
  message("VUDERE", ier);
}

}  // namespace

void gg_map(std::string_view map, int& iret) {
  iret = 0;
  std::string mapfil(kMapfilLen, ' ');
  int ier = 0;
  ip_mfil_(mapfil, ier);
  std::vector<std::string> names = fields(kMaxFiles, kNameLen);
  int nfile = 0;
  st_clst_(mapfil, "+", " ", kMaxFiles, names, nfile, ier);
  // Keeps the loop within the 20 names, and runs it once even when the list comes back empty.
  nfile = std::clamp(nfile, 1, kMaxFiles);

  std::vector<std::string> entries = fields(static_cast<std::size_t>(nfile), kEntryLen);
  int nentry = 0;
  st_clst_(map, "+", " ", nfile, entries, nentry, ier);
  for (std::size_t i = 0; i < static_cast<std::size_t>(nfile); ++i) {
    // Files and MAP entries pair up by position, and a file without an entry takes the previous
    // one. Going upward lets a single entry carry on: with three files and MAP "5/1/2", all three
    // are drawn in colour 5.
    if (i > 0 && fsig(entries[i]).empty()) entries[i] = entries[i - 1];
    std::vector<std::string> f = fields(4, kEntryLen);
    int num = 0;
    st_clst_(entries[i], "/", "1", 4, f, num, ier);
    const int colour = first_colour(f[0]);
    const int type = first_integer(f[1], 0);
    const int width = first_integer(f[2], 0);
    // Only a leading Y or y turns reduction on; neither a blank nor the default "1" does.
    const int filter = f[3][0] == 'Y' || f[3][0] == 'y' ? 1 : 0;
    gg_dmap(names[i], colour, type, width, filter, iret);
  }
}

void gg_dmap(std::string_view mapfil, int mapcol, int maptyp, int mapwid, int mapflt, int& iret) {
  iret = 0;
  const std::string file = alias_file(mapfil).value_or(std::string(mapfil));
  int ier = 0;
  if (!fsig(file).empty()) {
    // A refused file is reported, but the drawing below still goes ahead and iret is not changed
    // by it.
    gsmfil(file, ier);
    if (ier != 0) message("VUDERE", ier, fsig(file));
  }
  if (mapflt == 1) gsrduc(kReduction, ier);
  // Colour 0 skips only the drawing; the outline file has been selected by then.
  if (mapcol > 0) {
    // The inner block ends the life of saved, so type, width and smoothing are back before the
    // reduction is reset. The colour stays as set here.
    const gg_detail::SavedLine saved;
    gg_detail::set_plain_line(maptyp, mapwid);
    gscolr(mapcol, ier);
    gdrmap(ier);
    if (ier != 0) {
      message("VUDERE", ier);
      iret = GG_OUTLINE_FAILED;
      message("GG", iret);
    }
  }
  // Reduction is a setting of the package, so it has to go back to 0 on the undrawn path too, or
  // later outlines would be reduced.
  if (mapflt == 1) gsrduc(0.0f, ier);
}

void gg_ltln(std::string_view latlon, int& iret) {
  iret = 0;
  std::vector<std::string> f = fields(7, kLatlonField);
  int num = 0, ier = 0;
  st_clst_(latlon, "/", " ", 7, f, num, ier);
  const int colour = first_colour(f[0]);
  // Without a colour nothing is drawn, and that is a success with iret 0.
  if (colour < 1) return;
  const int type = number_or_missing(f[1]);
  const int width = number_or_missing(f[2]);

  std::array<int, 2> freq{1, 1};
  int nfreq = 0;
  st_ilst_(f[3], ";", 1, 2, freq, nfreq, ier);
  // One frequency serves both directions, so "2" gives 2 and 2. The spacing is not copied this
  // way: a lone "15" gives 15 and 10.
  if (nfreq == 1) freq[1] = freq[0];
  std::array<float, 2> spacing{10.0f, 10.0f};
  st_rlst_(f[4], ";", 10.0f, 2, spacing, num, ier);
  // Spacings under 0.1, zero and negative ones included, become 1 rather than 0.1. This also keeps
  // a zero step from reaching axis_values by this route.
  for (float& s : spacing)
    if (s < 0.1f) s = 1.0f;
  std::array<float, 2> where{RMISSD, RMISSD};
  st_rlst_(f[5], ";", RMISSD, 2, where, num, ier);
  const int format = number_or_missing(f[6]);
  // gg_dltn writes iret only on failure, so the 0 set at the top is what reports success.
  gg_dltn(colour, type, width, freq, spacing, where, format, iret);
}

void gg_dltn(int lincol, int lintyp, int linwid, std::span<const int> ifreq,
             std::span<const float> dlltln, std::span<const float> aloc, int ifrmat, int& iret) {
  // Callers may pass short or empty spans; the gaps are filled here, so the code below can index
  // two elements freely.
  const std::array<int, 2> freq{!ifreq.empty() ? ifreq[0] : 1, ifreq.size() > 1 ? ifreq[1] : 1};
  const std::array<float, 2> spacing{!dlltln.empty() ? dlltln[0] : 10.0f,
                                     dlltln.size() > 1 ? dlltln[1] : 10.0f};
  const std::array<float, 2> where{!aloc.empty() ? aloc[0] : RMISSD,
                                   aloc.size() > 1 ? aloc[1] : RMISSD};
  const gg_detail::SavedLine saved;
  gg_detail::set_plain_line(lintyp, linwid);
  int ier = 0;
  gscolr(lincol, ier);
  if (pxydef.igmode == kPlotModeMap) {
    gdrgrd(spacing[0], spacing[1], freq, where[0], where[1], ifrmat, ier);
    if (ier != 0) {
      message("VUDERE", ier);
      iret = GG_LATLON_FAILED;
      message("GG", iret);
    }
  } else if (pxydef.igmode == kPlotModeGraph) {
    // Label positions and format apply to maps only and are not passed on for a graph.
    graph_axes(freq, spacing);
  } else {
    message("VUDERE", PLOT_INVALID_MODE, "invalid mode");
  }
}

}  // namespace broma
