// NEXRAD Level III product headers: the image description and the radar's
// navigation from the first 156 bytes of a product message.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/field.h"
#include "common/fmath.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "plot/access/startup.h"
#include "plot/graph/graph.h"
#include "plot/satellite/satellite.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/im/longitude.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

using namespace im_detail;

constexpr int kRadialPacket = 0xAF1F;
constexpr int kDigitalRadials = 16;

bool high_resolution(int code) { return code == 94 || code == 99 || code == 134 || code == 135; }

bool cross_section(int code) {
  return code == 50 || code == 51 || code == 52 || code == 85 || code == 86;
}

// The header words as bytes.
std::array<unsigned char, kNidsHeaderBytes> bytes_of(std::span<const int> ihdr) {
  std::array<unsigned char, kNidsHeaderBytes> b{};
  std::memcpy(b.data(), ihdr.data(), std::min(b.size(), ihdr.size_bytes()));
  return b;
}

// Where the packet data lie: the byte of the count after the symbology
// block's header and the packet's own bytes, and the layer's data length;
// false when they do not fit 32 bits or the layer is too short.
bool data_place(const RadarHeader& h, int before_count, int layer_header) {
  const std::int64_t offset = h.word(55), layer = h.word(67);
  const std::int64_t doff = 2 * offset + before_count, ldat = layer - layer_header;
  if (offset < 0 || doff > INT_MAX || ldat < 0) return false;
  imgdef.imdoff = static_cast<int>(doff);
  imgdef.imldat = static_cast<int>(ldat);
  return true;
}

// Radial products: bins from halfword 71, two pixels a bin.
bool radials(const RadarHeader& h, int max_bins) {
  const int bins = h.half(71);
  if (bins < 1 || bins > max_bins) return false;
  ImgDef& d = imgdef;
  d.imnpix = d.imnlin = 2 * bins;
  d.imrdfl = 1;
  return data_place(h, 28, 14);
}

// The cross section's end points (azimuth, range) in tenths.
std::array<float, 4> section_ends(const RadarHeader& h) {
  return {static_cast<float>(h.half(47)) / 10, static_cast<float>(h.half(48)) / 10,
          static_cast<float>(h.half(49)) / 10, static_cast<float>(h.half(50)) / 10};
}

// Raster products: rows from halfword 78; a cross section is as wide as
// its end points are apart.
bool raster(const RadarHeader& h, int product) {
  const int rows = h.half(78);
  if (rows < 1 || rows > 464) return false;
  ImgDef& d = imgdef;
  d.imnlin = rows;
  if (cross_section(product)) {
    const std::array<float, 4> e = section_ends(h);
    std::array<float, 1> angle{0.017453292f * std::fabs(e[0] - e[2])};
    int ier = 0;
    prnlnr(1, angle, ier);
    const float dist = fsqrt(e[1] * e[1] + e[3] * e[3] - 2 * e[1] * e[3] * fcos(angle[0]));
    d.imnpix = static_cast<int>(0.5f + dist / 0.54f);
    if (d.imnpix < 1 || h.half(76) == 0) return false;
    d.rmxysc = static_cast<float>(h.half(74)) / static_cast<float>(h.half(76));
  } else {
    d.imnpix = rows;
  }
  d.imrdfl = 0;
  return data_place(h, 34, 20);
}

// The product in the radar product table: levels and units, or -4 after a
// "TB" message.
int product_entry(const RadarHeader& h, float& res) {
  ImgDef& d = imgdef;
  d.imsorc = 7;
  d.imdpth = 1;
  d.imtype = h.half(16);
  std::string name, units, desc;
  int nlev = 0, ier = 0;
  tb_nids_(h.signed_half(7), d.imtype, name, nlev, units, res, desc, ier);
  if (ier != 0) {
    int ignore = 0;
    er_wmsg_("TB", ier, " ", ignore);
    return IM_BAD_HEADER;
  }
  d.cmcalb = field("RAW", 4);
  d.imdate = radar_date(h.half(21));
  d.imtime = radar_time(h.word(22));
  d.imndlv = nlev;
  fassign(d.cmbunt, units);
  return nlev < 0 || nlev > static_cast<int>(kImLevels) ? IM_BAD_HEADER : IM_OK;
}

// DDDMMSS of v degrees, seconds rounded, the sign last.
int dddmmss(float v) {
  const auto k = static_cast<std::int64_t>(100000.0f * std::fabs(v));
  const std::int64_t g = k / 100000;
  const std::int64_t s = ((k % 100000) * 3600 + 50000) / 100000;
  const std::int64_t packed = (g + s / 3600) * 10000 + ((s % 3600) / 60) * 100 + s % 60;
  const int r = static_cast<int>(std::min<std::int64_t>(packed, INT_MAX));
  return v < 0 ? -r : r;
}

// The radar-centred grid as a "RADR" block, and the satellite set-up.
int navigate(std::string_view imgfil, const RadarHeader& h, float res) {
  ImgDef& d = imgdef;
  d.imleft = d.imtop = 1;
  d.imrght = d.imnpix;
  d.imbot = d.imnlin;
  AreaFl& a = areafl;
  a.iadir[5] = a.iadir[6] = a.iadir[11] = a.iadir[12] = 1;
  std::memcpy(&a.ianav[0], "RADR", 4);
  a.ianav[1] = d.imnlin / 2;
  a.ianav[2] = d.imnpix / 2;
  a.ianav[3] = dddmmss(static_cast<float>(h.word(11)) / 1000);
  a.ianav[4] = dddmmss(-static_cast<float>(h.word(13)) / 1000);
  a.ianav[5] = static_cast<int>(std::clamp(1000.0f * res, -2e9f, 2e9f));
  a.ianav[6] = 0;
  a.ianav[7] = 0;
  int ier = 0;
  gsatmg(imgfil, a.iadir, a.ianav, d.imleft, d.imtop, d.imrght, d.imbot, ier);
  return ier == 0 ? IM_OK : IM_BAD_PROJECTION;
}

// A cross section is drawn as a graph: its end points become the four
// labels after the levels.
int section_graph(const RadarHeader& h) {
  ImgDef& d = imgdef;
  d.imleft = d.imtop = 1;
  d.imrght = d.imnpix;
  d.imbot = d.imnlin;
  int ier = 0;
  gsmode(2, ier);
  gsgmgn(0, 4, 0, 1, ier);
  const std::array<float, 4> e = section_ends(h);
  for (std::size_t k = 0; k < e.size(); ++k) {
    fassign(d.cmblev[static_cast<std::size_t>(d.imndlv) + k],
            strformat("%d", static_cast<int>(0.5f + e[k])));
  }
  return IM_OK;
}

// The 16 velocity labels of product 99 outside clear-air mode.
constexpr std::array<std::string_view, 16> kCbar64{"ND",  "-64", "-50", "-36", "-26", "-20",
                                                   "-10", "-1",  "0",   "+10", "+20", "+26",
                                                   "+36", "+50", "+64", "RF"};

void high_resolution_labels(const RadarHeader& h, int product, int mode) {
  std::array<int, 16> level{};
  level[0] = h.half(31);
  for (int i = 2; i <= 16; ++i) {
    int v = 4 * i - 36;
    if (mode == 2) {
      if (product == 134 || product == 135) {
        v = i == 2 ? (product == 134 ? 1 : 0) : 5 * i - 10;
      } else {
        v = (i - 1) * h.signed_half(32);
      }
    }
    level[static_cast<std::size_t>(i - 1)] = v;
  }
  ImgDef& d = imgdef;
  const int n = std::min(d.imndlv, 16);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    std::string label;
    if (i == 1) {
      label = "ND";
    } else if (product == 99 && mode != 1) {
      label = kCbar64[k];
    } else {
      label = strformat(mode == 1 && level[k] > 0 ? "+%d" : "%d", level[k]);
    }
    fassign(d.cmblev[k], label);
  }
}

}  // namespace

void im_hrnidh(std::string_view imgfil, std::span<const int> ihdr, int& iret) {
  const auto bytes = bytes_of(ihdr);
  const RadarHeader h = RadarHeader::of(bytes);
  ImgDef& d = imgdef;
  iret = IM_BAD_HEADER;
  d.imbswp = h.swapped ? 1 : 0;
  d.immode = h.half(17);
  if (d.immode == 0) return;
  if (h.half(69) != kDigitalRadials || !radials(h, kHighResolutionBins)) return;
  float res = 0;
  iret = product_entry(h, res);
  if (iret != IM_OK) return;
  d.rmbelv = 0.1f * static_cast<float>(h.signed_half(30));
  high_resolution_labels(h, d.imtype, d.immode);
  iret = navigate(imgfil, h, res);
}

void im_nidh(std::string_view imgfil, std::span<const int> ihdr, int& iret) {
  const auto bytes = bytes_of(ihdr);
  const RadarHeader h = RadarHeader::of(bytes);
  ImgDef& d = imgdef;
  iret = IM_OK;
  d.rmxysc = 1;
  d.imradf = 1;
  d.imbswp = h.swapped ? 1 : 0;
  d.immode = h.half(17);
  const int product = h.half(16);
  if (high_resolution(product)) {
    im_hrnidh(imgfil, ihdr, iret);
    return;
  }
  const int packet = h.half(69);
  bool usable = false;
  if (packet == kRadialPacket) {
    usable = radials(h, 460);
  } else if ((packet == 0xBA0F || packet == 0xBA07) && h.half(70) == 0x8000 && h.half(71) == 0x00C0) {
    usable = raster(h, product);
  }
  iret = IM_BAD_HEADER;
  if (!usable) return;
  float res = 0;
  iret = product_entry(h, res);
  if (iret != IM_OK) return;
  d.rmbelv = product >= 16 && product <= 30 ? 0.1f * static_cast<float>(h.signed_half(30)) : RMISSD;
  threshold_labels(h, d.imndlv);
  if (cross_section(product)) {
    // The four end-point labels need their room behind the levels.
    iret = d.imndlv + 4 > static_cast<int>(kImLevels) ? IM_BAD_HEADER : section_graph(h);
    return;
  }
  iret = navigate(imgfil, h, res);
}

void im_nzhd(std::string_view imgfil, std::span<const unsigned char> barr, int ipdoff, int& iret) {
  if (barr.size() < kNidsHeaderBytes) {
    iret = IM_HEADER_UNREADABLE;
    return;
  }
  std::array<int, kNidsHeaderBytes / 4> words{};
  std::memcpy(words.data(), barr.data(), kNidsHeaderBytes);
  imgdef.imprsz = ipdoff;
  im_nidh(imgfil, words, iret);
}

void im_nihd(std::string_view imgfil, int& iret) {
  std::array<int, kNidsHeaderBytes / 4> words{};
  if (!read_first_record(imgfil, words)) {
    iret = IM_HEADER_UNREADABLE;
    return;
  }
  im_nidh(imgfil, words, iret);
}

}  // namespace broma
