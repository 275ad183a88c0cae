// Radar mosaic headers: the Level III message header of a mosaic, its
// domain's kilometre grid and the map of its corners.
#include <array>
#include <cstring>
#include <string>

#include "common/field.h"
#include "plot/map/map.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/im/mosaic_grid.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

using namespace im_detail;

enum class Grid { national, alaska, hawaii };

// One mosaic the reader knows. The source number of the message header picks the record; proj and
// a1 to a3 go to gsmprj as they stand, while grid, x0 and y0 serve only to place the two corners.
struct Domain {
  int source;
  int imsorc;
  std::string_view proj;
  float a1, a2, a3;
  Grid grid;
  double x0, y0;  // km from the grid's origin to the mosaic's centre
};

// The polar grids have their origin at the pole, so the Alaska and Hawaii centres lie thousands of
// km down the negative y axis.
constexpr std::array<Domain, 10> kDomains{{
    {10000, 8, "LCC", 33, -98, 45, Grid::national, 0, 0},
    {10001, 9, "LCC", 33, -98, 45, Grid::national, 1284.3016, 892.5908},
    {10002, 9, "LCC", 33, -98, 45, Grid::national, 1281.7928, -898.50006},
    {10003, 9, "LCC", 33, -98, 45, Grid::national, 0, 899.0132},
    {10004, 9, "LCC", 33, -98, 45, Grid::national, 0, -901.25055},
    {10005, 9, "LCC", 33, -98, 45, Grid::national, 0, 0},
    {10006, 9, "LCC", 33, -98, 45, Grid::national, -1284.3016, 892.5908},
    {10007, 9, "LCC", 33, -98, 45, Grid::national, -1281.7928, -898.50006},
    {10051, 6, "STR", 60, -155, 0, Grid::alaska, 153.98262, -2938.1633},
    {10052, 5, "STR", 90, -157.5, 0, Grid::hawaii, 0, -8201.576},
}};

// Null for a source outside the table, which im_unhd turns into IM_BAD_HEADER.
const Domain* domain_of(int source) {
  for (const Domain& d : kDomains) {
    if (d.source == source) return &d;
  }
  return nullptr;
}

// A point of the domain's kilometre grid in latitude and longitude.
void to_earth(const Domain& dom, double x, double y, float& lat, float& lon) {
  double phi = 0, lamda = 0;
  switch (dom.grid) {
    case Grid::national: lc_km_to_latlon(x, y, phi, lamda); break;
    case Grid::alaska: psn_km_to_latlon_alaska(x, y, phi, lamda); break;
    case Grid::hawaii: psn_km_to_latlon_hawaii(x, y, phi, lamda); break;
  }
  lat = static_cast<float>(phi);
  lon = static_cast<float>(lamda);
}

}  // namespace

// Fills imgdef as it goes, so a failure after the table look-up leaves the description partly set;
// callers must go by iret.
void im_unhd(std::string_view imgfil, int& iret) {
  std::array<unsigned char, kMosaicHeaderBytes> bytes{};
  {
    std::array<int, kMosaicHeaderBytes / 4> words{};
    if (!read_first_record(imgfil, words)) {
      iret = IM_HEADER_UNREADABLE;
      return;
    }
    std::memcpy(bytes.data(), words.data(), bytes.size());
  }
  // The byte order: a first halfword of 1..255 reads right as it is.
  RadarHeader h{bytes};
  // A type of 37 stored in the other byte order reads as 0x2500, or 9472, and so sets swapped.
  // This has to come before the other fields are read.
  h.swapped = h.half(1) < 1 || h.half(1) > 255;
  ImgDef& d = imgdef;
  d.imbswp = h.swapped ? 1 : 0;
  d.imtype = h.half(1);
  const int source = h.signed_half(7);
  std::string name, units, desc;
  int nlev = 0, ier = 0;
  float res = 0;
  tb_nids_(source, d.imtype, name, nlev, units, res, desc, ier);
  if (ier != 0) {
    int ignore = 0;
    er_wmsg_("TB", ier, " ", ignore);
    iret = IM_BAD_HEADER;
    return;
  }
  d.imradf = 1;
  d.imrdfl = 0;
  d.imndlv = nlev;
  d.imdoff = 154;
  d.imdpth = 1;
  fassign(d.cmbunt, units);
  d.cmcalb = field("RAW", 4);
  d.rmxres = d.rmyres = res;
  d.rmxysc = 1.0f;
  d.imdate = radar_date(h.half(2));
  d.imtime = radar_time(h.word(3));
  d.imldat = h.word(5);
  d.imnpix = h.half(53);
  d.imnlin = h.half(78);
  d.imleft = d.imtop = 1;
  d.imrght = d.imnpix;
  d.imbot = d.imnlin;
  // The failure status stands until the projection is set, so the early return below needs none of
  // its own.
  iret = IM_BAD_HEADER;
  const Domain* dom = domain_of(source);
  // The pixel counts are tested before they enter the corner arithmetic, and an unknown source has
  // no grid to place them on.
  if (dom == nullptr || d.imnpix < 1 || d.imnlin < 1 || d.imldat < 0 || nlev < 0) return;
  d.imsorc = dom->imsorc;
  const double nx = d.imnpix, ny = d.imnlin, rx = d.rmxres, ry = d.rmyres;
  ImageMap m{dom->proj};
  // Pixel n/2 falls on the mosaic's centre. With 4 pixels of 2 km the first lies at (1 - 2) * 2 =
  // -2 km and the last at (4 - 2) * 2 = 4 km, before x0 is added. The counts are doubles, so an
  // odd count keeps its half pixel.
  to_earth(*dom, (1 - nx / 2) * rx + dom->x0, (1 - ny / 2) * ry + dom->y0, m.lat1, m.lon1);
  to_earth(*dom, (nx - nx / 2) * rx + dom->x0, (ny - ny / 2) * ry + dom->y0, m.lat2, m.lon2);
  m.a1 = dom->a1;
  m.a2 = dom->a2;
  m.a3 = dom->a3;
  gsmprj(m.proj, m.a1, m.a2, m.a3, m.lat1, m.lon1, m.lat2, m.lon2, ier);
  iret = ier == 0 ? IM_OK : IM_BAD_PROJECTION;
  // The labels are set even when the projection failed; iret already holds that status.
  threshold_labels(h, nlev);
}

}  // namespace broma
