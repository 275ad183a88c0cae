/*
 * Supports the image header readers with checked file access, a common map set-up, and decoding of
 * radar headers in either byte order. RadarHeader::of settles the byte order once from the first
 * halfword, and the accessors then apply it to each value they fetch. threshold_labels reads its
 * words through that view and stores the decoded texts in the shared record imgdef, whose image
 * size set_image_map also uses, so the size must be set before the map.
 */
#include "zavlib/im/im_detail.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "gridlib/gr/gr_nav.h"
#include "plot/access/status.h"
#include "plot/map/map.h"
#include "zavlib/im/longitude.h"
#include "common/field.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/ti/ti.h"

namespace broma::im_detail {

namespace {

// The signs of a threshold value, each put in front in this order (bits
// 0x0800 and 0x0100 read "->").
constexpr std::array<std::pair<int, std::string_view>, 4> kSigns{
    {{0x0800, ">"}, {0x0400, "<"}, {0x0200, "+"}, {0x0100, "-"}}};

}  // namespace

bool read_first_record(std::string_view file, std::span<int> words) {
  const int n = static_cast<int>(words.size());
  int lun = 0, ier = 0;
  fl_dopn_(std::string(fsig(file)), n, false, lun, ier);
  if (ier != 0) return false;
  fl_read_(lun, 1, n, words, ier);
  // The close gets its own status variable so that it cannot hide a failed read; the file is
  // closed in both cases.
  int ignore = 0;
  fl_clos_(lun, ignore);
  return ier == 0;
}

std::int64_t file_bytes(std::string_view file, std::string_view defdir) {
  std::int64_t size = 0;
  std::string found;
  int ier = 0;
  cfl_inqr(fsig(file), defdir, size, found, ier);
  return ier == 0 ? size : -1;
}

bool holds(std::string_view file, std::int64_t offset, std::int64_t length) {
  const std::int64_t size = file_bytes(file);
  // Subtracting from size avoids overflow in offset + length. With size 100 and offset 90, length
  // 10 fits and 11 does not; an offset past the end leaves a negative remainder, which fails.
  return offset >= 0 && length >= 0 && size >= 0 && length <= size - offset;
}

float normal_lon(float lon) {
  std::array<float, 1> v{lon};
  int ier = 0;
  prnlon(1, v, ier);
  return v[0];
}

int set_image_map(const ImageMap& m, std::span<float> rnvblk) {
  int ier = 0;
  for (const float v : {m.lat1, m.lon1, m.lat2, m.lon2, m.a1, m.a2, m.a3}) {
    if (!std::isfinite(v)) return PLOT_BAD_CORNERS;
  }
  gr_mnav_(m.proj, imgdef.imnpix, imgdef.imnlin, m.lat1, m.lon1, m.lat2, m.lon2, m.a1, m.a2, m.a3,
           true, rnvblk, ier);
  // The argument order differs from gr_mnav_: here the angles come before the corners.
  gsmprj(m.proj, m.a1, m.a2, m.a3, m.lat1, m.lon1, m.lat2, m.lon2, ier);
  return ier;
}

RadarHeader RadarHeader::of(std::span<const unsigned char> bytes) {
  RadarHeader h{bytes};
  std::uint16_t first = 0;
  std::memcpy(&first, bytes.data(), 2);
  // A first halfword of 94 read in the wrong order is 0x5E00, or 24064, hence above 255. At least
  // two bytes must be present, and the view does not own them.
  h.swapped = first > 255;
  return h;
}

int RadarHeader::half(int k) const {
  const auto at = static_cast<std::size_t>(2 * (k - 1));
  std::uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  if (swapped) v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
  return v;
}

int RadarHeader::signed_half(int k) const { return static_cast<std::int16_t>(half(k)); }

int RadarHeader::word(int k) const {
  // A 32-bit field may start at any halfword, so memcpy avoids an unaligned read. The caller must
  // keep k within the bytes, as nothing checks it.
  const auto at = static_cast<std::size_t>(2 * (k - 1));
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  if (swapped) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
  return static_cast<int>(v);
}

bool threshold_label(int word, std::string& label) {
  const int v = word & 0xff;
  if (word & 0x8000) {
    constexpr std::array<std::string_view, 4> kCodes{"BLANK", "TH", "ND", "RF"};
    // On a refused code the label keeps its previous text.
    if (v > 3) return false;
    label = kCodes[static_cast<std::size_t>(v)];
    return true;
  }
  if (word & 0x2000) {
    label = strformat("%.1f", 0.05f * static_cast<float>(v));
  } else if (word & 0x1000) {
    label = strformat("%.1f", 0.1f * static_cast<float>(v));
  } else {
    label = strformat("%d", v);
  }
  // Each sign goes before those already placed: 0x1519 has value 25, giving "2.5", then "<2.5",
  // then "-<2.5".
  for (const auto& [bit, sign] : kSigns) {
    if (word & bit) label.insert(0, sign);
  }
  if (label.size() > 8) label.resize(8);
  return true;
}

void threshold_labels(const RadarHeader& h, int nlev) {
  ImgDef& d = imgdef;
  const int n = std::min(nlev, 16);
  std::string label;
  for (int j = 1; j <= n; ++j) {
    if (threshold_label(h.half(30 + j), label)) {
      fassign(d.cmblev[static_cast<std::size_t>(j - 1)], label);
    }
  }
}

int radar_date(int day) {
  const int n = static_cast<int>((static_cast<float>(day) - 1 + 0.5f) / 365.25f);
  const int year = 1970 + n;
  // The added quarter counts each leap day once its year is over. Day 1097 gives n = 3 and 1097 -
  // 1096 = 1, which is 1 January 1973.
  const int doy = day - static_cast<int>(0.25f + static_cast<float>(n) * 365.25f);
  std::array<int, 3> ymd{};
  int ier = 0;
  ti_jtoi_(year, doy, ymd, ier);
  if (ier != 0) return 0;
  return ymd[0] * 10000 + ymd[1] * 100 + ymd[2];
}

int radar_time(int t) {
  // Seconds that make no HHMMSS within 32 bits are no time.
  if (t < 0 || t / 3600 > INT_MAX / 10000 - 1) return IMISSD;
  // 45296 seconds give 12, 34 and 56, so 123456.
  return (t / 3600) * 10000 + ((t / 60) % 60) * 100 + t % 60;
}

}  // namespace broma::im_detail
