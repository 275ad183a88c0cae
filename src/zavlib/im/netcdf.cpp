// netCDF satellite images: the header of the file's contract, the channel
// table and the image's map.
#include <array>
#include <climits>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>

#include "common/field.h"
#include "common/fmath.h"
#include "common/netcdf_file.h"
#include "plot/map/map.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/st/st.h"

namespace broma {
namespace {

using namespace im_detail;

// Cuts both the channel attribute and the lines of the channel table.
constexpr std::size_t kChannelLen = 80;
constexpr std::size_t kNameLen = 159;

// An open netCDF file with the header's look-ups.
class NcFile : public NcReadFile {
 public:
  using NcReadFile::NcReadFile;

  // The length of a dimension by its number; nothing when it is zero or does not fit an int.
  std::optional<int> dimension(int dim) const {
    std::size_t n = 0;
    if (nc().inq_dimlen(id(), dim, &n) != NC_NOERR || n < 1 || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
  }
  std::optional<float> real(const char* name) const {
    float v = 0;
    std::size_t len = 0;
    // The read below stores every element of the attribute, so anything but a single value must be
    // refused before it reaches v.
    if (nc().inq_attlen(id(), NC_GLOBAL, name, &len) != NC_NOERR || len != 1) return std::nullopt;
    if (nc().get_att_float(id(), NC_GLOBAL, name, &v) != NC_NOERR || !std::isfinite(v)) return std::nullopt;
    return v;
  }
  std::optional<int> integer(const char* name) const {
    int v = 0;
    std::size_t len = 0;
    if (nc().inq_attlen(id(), NC_GLOBAL, name, &len) != NC_NOERR || len != 1) return std::nullopt;
    if (nc().get_att_int(id(), NC_GLOBAL, name, &v) != NC_NOERR) return std::nullopt;
    return v;
  }
  // A text attribute by its length, cut at cut characters.
  std::optional<std::string> text(const char* name, std::size_t cut) const {
    std::size_t len = 0;
    nc_type type = NC_NAT;
    // Only character attributes pass. Their text need not end in a null, so the length is asked
    // for first and the string is then cut at the first null, if there is one.
    if (nc().inq_atttype(id(), NC_GLOBAL, name, &type) != NC_NOERR || type != NC_CHAR) return std::nullopt;
    if (nc().inq_attlen(id(), NC_GLOBAL, name, &len) != NC_NOERR) return std::nullopt;
    std::string t(len, '\0');
    if (len > 0 && nc().get_att_text(id(), NC_GLOBAL, name, t.data()) != NC_NOERR) return std::nullopt;
    t = t.substr(0, t.find('\0'));
    if (t.size() > cut) t.resize(cut);
    return t;
  }
};

// Date and time of whole seconds since 1970; false for no number.
bool utc(double seconds, int& idate, int& itime) {
  // The bound keeps the cast to time_t within range.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13) return false;
  // Rounds down before 1970 too: -0.5 becomes -1, the last second of 1969.
  const auto t = static_cast<std::time_t>(std::floor(seconds));
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 > 9999 || tm.tm_year + 1900 < 1) return false;
  // 90061 seconds give 19700102 and 10101, that is 01:01:01.
  idate = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
  itime = tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
  return true;
}

// Turns the two corners from projection coordinates into latitude and longitude. Any iproj but 1
// is taken as Lambert, which relies on im_rcdf letting only 1 and 3 through.
ImageMap image_map(const NcHeader& h) {
  ImageMap m;
  std::array<float, 2> x{h.xmin, h.xmax}, y{h.ymin, h.ymax}, lat{}, lon{};
  if (h.iproj == 1) {
    m = ImageMap{"STR"};
    m.a1 = h.clat;
    m.a2 = h.clon;
    for (std::size_t k = 0; k < 2; ++k) {
      // Coordinates are in units of the equator's distance from the pole: a distance of 1 gives 90
      // - 2 * 45 = 0 degrees, and 0 gives 90.
      lat[k] = kRtd * (kHalfPi - 2 * fatan(fsqrt(x[k] * x[k] + y[k] * y[k])));
      lon[k] = normal_lon(kRtd * fatan2(x[k], -y[k]) + h.clon);
    }
  } else {
    const float s = h.clat > 0 ? 1.0f : -1.0f;
    m = ImageMap{s > 0 ? "LCC" : "SCC"};
    m.a1 = m.a3 = h.clat;
    m.a2 = h.clon;
    // psi is the colatitude of the tangent parallel and its cosine the cone constant: a central
    // latitude of 25 gives c of about 0.42.
    const float psi = kHalfPi - std::fabs(h.clat) * kDtr;
    const float c = fcos(psi);
    const float r = 6371200.0f / c;
    for (std::size_t k = 0; k < 2; ++k) {
      const float xr = x[k] * r, yr = y[k] * r;
      // r cancels out of the quotient, so a distance of 1 is again the equator; s mirrors the
      // result for the southern cone.
      lat[k] = (kHalfPi - 2 * fatan(fpow(fsqrt(xr * xr + yr * yr) / r, 1 / c))) * s * kRtd;
      // Dividing by c opens the angle on the flat cone back into a difference of longitude.
      lon[k] = normal_lon(fatan2(xr, -s * yr) * (1 / c) * kRtd + h.clon);
    }
  }
  m.lat1 = lat[0], m.lon1 = lon[0], m.lat2 = lat[1], m.lon2 = lon[1];
  return m;
}

}  // namespace

// Looks up the image type of a channel name. Without a table itype is left as it was; with a table
// but no match it becomes 2, and iret still reports the failure.
void im_chtb(std::string_view chanl, int& itype, int& iret) {
  int lun = 0, ier = 0;
  fl_tbop_("channel.tbl", "sat", lun, ier);
  if (ier != 0) {
    iret = IM_NO_CHANNEL_TABLE;
    return;
  }
  const std::string_view want = fsig(chanl);
  std::string line;
  iret = IM_CHANNEL_NOT_FOUND;
  for (;;) {
    fl_rlin_(lun, line, ier);
    if (ier != 0) break;
    if (line.size() > kChannelLen) line.resize(kChannelLen);
    if (line.starts_with('!')) continue;
    const std::string name = field(line, 60);
    int v = 0;
    // The number starts at column 62. A shorter line has none, and taking the substring from it
    // could throw.
    if (line.size() < 62) continue;
    st_numb_(field(std::string_view(line).substr(61, 3), 3), v, ier);
    // A matching name with an unreadable number does not end the search; a later line may still
    // serve.
    if (ier != 0 || fsig(name) != want) continue;
    itype = v;
    iret = 0;
    break;
  }
  // Every way out of the loop comes through here, so the table is closed whether or not the
  // channel was found.
  int ignore = 0;
  fl_clos_(lun, ignore);
  if (iret != 0) {
    itype = 2;
    er_wmsg_("IM", IM_CHANNEL_NOT_FOUND, " ", ignore);
  }
}

// Leaves h untouched until every value has been read and checked. A failed channel look-up comes
// after that, so h is then filled although iret is not 0.
void im_rcdf(std::string_view imgfil, NcHeader& h, int& iret) {
  iret = IM_HEADER_UNREADABLE;
  const NcFile nc{std::string(imgfil)};
  if (!nc.open()) return;
  const auto ky = nc.dimension(0), kx = nc.dimension(1);
  // Keeps the pixel count that im_ncdf computes within an int: 50000 by 50000 is refused, as
  // INT_MAX / 50000 is 42949.
  if (!kx || !ky || *ky > INT_MAX / *kx) return;
  double seconds = 0;
  const std::array<std::size_t, 1> at{0};
  if (nc.nc().get_var1_double(nc.id(), 1, at.data(), &seconds) != NC_NOERR) return;
  int idate = 0, itime = 0;
  if (!utc(seconds, idate, itime)) return;
  const auto channel = nc.text("channel", kChannelLen);
  const auto proj = nc.integer("projIndex");
  const auto clat = nc.real("centralLat"), clon = nc.real("centralLon");
  const auto xmin = nc.real("xMin"), xmax = nc.real("xMax"), ymin = nc.real("yMin"), ymax = nc.real("yMax");
  if (!channel || !proj || !clat || !clon || !xmin || !xmax || !ymin || !ymax) return;
  // Only polar stereographic and Lambert images: anything else is no header.
  if (*proj != 1 && *proj != 3) return;
  h.kx = *kx, h.ky = *ky, h.idate = idate, h.itime = itime, h.iproj = *proj;
  h.clat = *clat, h.clon = *clon, h.xmin = *xmin, h.xmax = *xmax, h.ymin = *ymin, h.ymax = *ymax;
  // A central longitude of -75 gives 70, one of -135 gives 72.
  h.isorc = h.clon > -100 ? 70 : 72;
  im_chtb(*channel, h.itype, iret);
}

void im_ncdf(std::string_view imgfil, int& iret) {
  const std::string_view name = fsig(imgfil);
  NcHeader h;
  im_rcdf(name.substr(0, std::min(name.size(), kNameLen)), h, iret);
  if (iret != 0) {
    // Folds the channel table's statuses into the one for an unreadable header, so an unknown
    // channel fails the whole image.
    iret = IM_HEADER_UNREADABLE;
    return;
  }
  ImgDef& d = imgdef;
  d.imnpix = h.kx, d.imnlin = h.ky, d.imsorc = h.isorc, d.imtype = h.itype;
  d.imdate = h.idate, d.imtime = h.itime;
  d.imldat = d.imnpix * d.imnlin;
  d.rmxysc = 1;
  d.imdpth = 1;
  d.imradf = 0;
  d.imleft = d.imtop = 1;
  d.imrght = d.imnpix;
  d.imbot = d.imnlin;
  const ImageMap m = image_map(h);
  // Extreme corner values can overflow in the map arithmetic; they are stopped before they reach
  // gsmprj.
  for (const float v : {m.lat1, m.lon1, m.lat2, m.lon2}) {
    if (!std::isfinite(v)) {
      iret = IM_BAD_PROJECTION;
      return;
    }
  }
  int ier = 0;
  gsmprj(m.proj, m.a1, m.a2, m.a3, m.lat1, m.lon1, m.lat2, m.lon2, ier);
  iret = ier == 0 ? IM_OK : IM_BAD_PROJECTION;
}

}  // namespace broma
