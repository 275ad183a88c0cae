// The records of the image kinds: the tests on a file's first bytes, the
// header readers and the pixel readers, one record a kind.
#include "zavlib/im/image_kinds.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "driver/active/gn/pixels.h"
#include "gridlib/gr/gr_nav.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"

namespace broma {

int LeadBytes::word(int k) const {
  std::int32_t w = 0;
  std::memcpy(&w, b.data() + 4 * (k - 1), 4);
  return w;
}

int LeadBytes::half(int k, bool exchanged) const {
  std::array<unsigned char, 2> h{b[2 * k - 2], b[2 * k - 1]};
  if (exchanged) std::swap(h[0], h[1]);
  std::int16_t v = 0;
  std::memcpy(&v, h.data(), 2);
  return v;
}

namespace {

int reversed(int w) {
  const auto u = static_cast<std::uint32_t>(w);
  return static_cast<int>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24));
}

bool high_resolution(int code) { return code == 94 || code == 99 || code == 134 || code == 135; }

// ---- The tests on the first bytes ----

bool is_area(const LeadBytes& l) { return l.word(1) == 0 && (l.word(2) == 4 || reversed(l.word(2)) == 4); }

bool is_gini(const LeadBytes& l) { return l.b[0] == 84 && (l.b[20] == 10 || l.b[24] == 10); }

// The product header of the Level III products (sources below 10000) and
// of the mosaics (above 9999), on one view of the halfwords.
bool is_level3(const LeadBytes& l, bool x) {
  const int code = l.half(1, x);
  return code == l.half(16, x) && code >= 16 && code <= 135 && l.half(10, x) == -1 &&
         l.half(7, x) < 10000;
}
bool is_mosaic(const LeadBytes& l, bool x) {
  const int code = l.half(1, x);
  return code == l.half(16, x) && code >= 5 && code <= 999 && l.half(10, x) == -1 &&
         l.half(7, x) > 9999;
}
bool is_single_site(const LeadBytes& l) { return is_level3(l, false) || is_level3(l, true); }

// The Level III test holds on the halfwords as they are, or else on the
// exchanged ones, and that view's product code is a high-resolution one.
bool is_high_resolution(const LeadBytes& l) {
  for (const bool x : {false, true}) {
    if (is_level3(l, x)) return high_resolution(l.half(16, x));
  }
  return false;
}
bool is_radar(const LeadBytes& l) { return is_single_site(l) || is_mosaic(l, false) || is_mosaic(l, true); }

bool is_nowrad(const LeadBytes& l) { return l.b[0] == 0 && l.b[1] == 240 && l.b[2] == 9; }

bool is_netcdf(const LeadBytes& l) {
  return (l.b[0] == 'C' && l.b[1] == 'D' && l.b[2] == 'F' && l.b[3] == 1) ||
         (l.b[0] == 'D' && l.b[1] == 'C' && l.b[2] == 1 && l.b[3] == 'F');
}

// The start-of-heading line, or the heading itself.
bool starts_with_soh(const LeadBytes& l) { return l.b[0] == 1 && l.b[1] == 13 && l.b[2] == 13 && l.b[3] == 10; }
bool is_framed(const LeadBytes& l) { return starts_with_soh(l) || std::memcmp(l.b.data(), "SDUS", 4) == 0; }

// ---- The header readers ----

int area_header(std::string_view file, const LeadBytes&) {
  std::array<float, kGridNavWords> nav{};
  int iret = 0;
  im_ar2gm(file, nav, iret);
  return iret;
}

int gini_header(std::string_view file, const LeadBytes&) {
  std::array<unsigned char, kGiniHeaderBytes> hdr{};
  std::array<float, kGridNavWords> nav{};
  int iret = 0;
  im_gi2gm(file, hdr, nav, iret);
  return iret;
}

int high_resolution_header(std::string_view file, const LeadBytes&) {
  int itype = 0, ioff = 0, iret = 0;
  im_nexbz(file, itype, ioff, iret);
  return iret;
}

int radar_header(std::string_view file, const LeadBytes& l) {
  int iret = 0;
  if (is_single_site(l)) {
    im_nihd(file, iret);
  } else {
    im_unhd(file, iret);
  }
  return iret;
}

int nowrad_header(std::string_view file, const LeadBytes&) {
  int iret = 0;
  im_nohd(file, iret);
  return iret;
}

int netcdf_header(std::string_view file, const LeadBytes&) {
  int iret = 0;
  im_ncdf(file, iret);
  return iret;
}

// The envelope's reader reports the kind of the message inside; for the
// plain and high-resolution messages the envelope's length moves the data
// offset.
int framed_header(std::string_view file, const LeadBytes& l) {
  int itype = 0, ioff = 0, iret = 0;
  im_nexz(file, starts_with_soh(l) ? 4 : 2, itype, ioff, iret);
  if (iret != 0) return iret;
  imgdef.imftyp = itype;
  if (itype == kImNids || itype == kImBzipNids) imgdef.imdoff += ioff;
  return iret;
}

// ---- What a file can fill ----

constexpr std::int64_t kAll = std::int64_t{1} << 62;

// The bytes from offset to the end: none before the file's start count.
std::int64_t after(std::int64_t size, std::int64_t offset) {
  return std::max<std::int64_t>(size - std::max<std::int64_t>(offset, 0), 0);
}

std::int64_t square(std::int64_t side) { return side > (std::int64_t{1} << 31) ? kAll : side * side; }

// Runs from data bytes: radials paint out from the radar, each run byte
// at most 15 bins and a bin a pixel each way, and no product has more
// than 460 bins; raster rows begin with a halfword each and are padded to
// the image's width.
std::int64_t run_fill(std::int64_t data) {
  const ImgDef& d = imgdef;
  if (d.imrdfl == 1) return square(2 * std::min<std::int64_t>(15 * std::min(data, kAll >> 8), 460));
  return data / 2 * std::max(d.imnpix, 0);
}

// One byte a pixel after the data offset.
std::int64_t byte_fill(std::string_view f) {
  const std::int64_t size = im_detail::file_bytes(f);
  return size < 0 ? -1 : after(size, imgdef.imdoff);
}

std::int64_t netcdf_fill(std::string_view f) { return im_detail::file_bytes(f); }

std::int64_t radar_fill(std::string_view f) {
  const std::int64_t size = im_detail::file_bytes(f);
  return size < 0 ? -1 : run_fill(after(size, imgdef.imdoff));
}

// zlib makes at most 1032 bytes of one.
std::int64_t zlib_fill(std::string_view f) {
  const std::int64_t size = im_detail::file_bytes(f);
  return size < 0 ? -1 : run_fill(1032 * std::min(after(size, imgdef.imprsz), kAll >> 12));
}

// Inflated, a few bytes can give every bin of the 1838 of a digital
// radial.
std::int64_t high_resolution_fill(std::string_view f) {
  return im_detail::file_bytes(f) < 0 ? -1 : square(2 * kHighResolutionBins);
}

// A three-byte code paints 65536 pixels; a line begins with five bytes.
std::int64_t nowrad_fill(std::string_view f) {
  const std::int64_t size = im_detail::file_bytes(f);
  if (size < 0) return -1;
  const std::int64_t data = std::min(after(size, imgdef.imdoff), kAll >> 20);
  return std::min(65536 * data / 3 + 1, (data / 5 + 1) * std::max(imgdef.imnpix, 0));
}

// A line of the plane ends with one 6-bit group.
std::int64_t fax_fill(std::string_view f) {
  const char* dir = std::getenv("FAX_TEMP");
  const std::int64_t size = im_detail::file_bytes(f, dir != nullptr ? dir : "");
  if (size < 0) return -1;
  const std::int64_t plane = std::min<std::int64_t>(size, std::max(imgdef.imldat, 0));
  return (4 * plane / 3 + 1) * std::max(imgdef.imnpix, 0);
}

// ---- The records ----

// The order is the order the tests were defined in, and it decides:
// the tests overlap. A little-endian product of code 84 with a line feed
// at byte 20 passes the GINI test, so GINI comes before the radar
// products; the Level III test gives the high-resolution kind for its
// product codes, so that record comes before the other radar products;
// the first bytes of a NOWrad file can pass the mosaic test on exchanged
// halfwords, and the mosaic wins; a netCDF file whose header fails goes
// on to the envelope tests; the envelopes come last, and fax products,
// which no first bytes announce, after them.
constexpr std::array<ImageKind, 8> kKinds{{
    {kImArea, "McIDAS AREA", is_area, area_header, false,
     [](std::string_view f, std::string_view, int& iret) { crarea(f, iret); }, byte_fill},
    {kImGini, "GINI", is_gini, gini_header, false,
     [](std::string_view f, std::string_view, int& iret) { crgini(f, iret); }, byte_fill},
    {kImBzipNids, "high-resolution radar product", is_high_resolution, high_resolution_header, false,
     [](std::string_view f, std::string_view, int& iret) { crnexbz(f, iret); }, high_resolution_fill},
    {kImNids, "radar product or mosaic", is_radar, radar_header, false,
     [](std::string_view f, std::string_view, int& iret) { crnids(f, iret); }, radar_fill},
    {kImNowrad, "NOWrad mosaic", is_nowrad, nowrad_header, false,
     [](std::string_view f, std::string_view, int& iret) { crnowr(f, iret); }, nowrad_fill},
    {kImNetcdf, "netCDF image", is_netcdf, netcdf_header, true,
     [](std::string_view f, std::string_view, int& iret) { crncdf(f, iret); }, netcdf_fill},
    // zlib-compressed products arrive only in an envelope.
    {kImZlibNids, "radar product in a WMO envelope", is_framed, framed_header, false,
     [](std::string_view f, std::string_view, int& iret) { crnexz(f, iret); }, zlib_fill},
    {kImFax, "fax product", nullptr, nullptr, false,
     [](std::string_view f, std::string_view dev, int& iret) { crnfax(dev, f, iret); }, fax_fill},
}};

constexpr bool every_kind_once() {
  if (kKinds.size() != kImKinds.size()) return false;
  for (const int kind : kImKinds) {
    int n = 0;
    for (const ImageKind& k : kKinds) n += k.imftyp == kind ? 1 : 0;
    if (n != 1) return false;
  }
  for (const ImageKind& k : kKinds) {
    if (k.read_pixels == nullptr || k.fills == nullptr) return false;
    if ((k.recognises == nullptr) != (k.read_header == nullptr)) return false;
  }
  return true;
}
static_assert(every_kind_once(), "each kind of image file has one record with its readers");

}  // namespace

std::span<const ImageKind> image_kinds() { return kKinds; }

const ImageKind* image_kind(int imftyp) {
  for (const ImageKind& k : kKinds) {
    if (k.imftyp == imftyp) return &k;
  }
  return nullptr;
}

}  // namespace broma
