#pragma once
// Writes radar and netCDF image files for tests (no test framework
// needed): NEXRAD Level III and mosaic product headers in either byte
// order, WMO envelopes around plain, zlib-compressed and bzip2-compressed
// messages, NOWrad headers of tagged segments, and netCDF satellite images.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace broma::test {

// A product message: halfwords numbered from 1, 32-bit fields over two
// halfwords, then any bytes after the header.
struct RadarMessage {
  std::array<int, 80> half{};  // half[k - 1]
  std::set<int> words;         // first halfwords of the 32-bit fields
  std::vector<unsigned char> tail;

  void h(int k, int v) { half[static_cast<std::size_t>(k - 1)] = v & 0xffff; }
  void w(int k, std::int32_t v);
  // Header (80 halfwords) and tail, big-endian or in little-endian order.
  std::vector<unsigned char> bytes(bool little = false) const;
  void save(const std::string& path, bool little = false) const;
};

// A single-site product: code, source 300 at 35.5 N 97.25 W, mode 2,
// day 12919 (2005-05-17) at 43200 s, elevation 0.5, thresholds "ND" and
// 5..75 dBZ, symbology at halfword 60, a layer of 1000 bytes, and a radial
// packet of 230 bins (or, for raster, a raster packet of 464 rows).
RadarMessage nids_message(int code = 19, bool raster = false);
// A mosaic: code 30, source, day 12919 at 43200 s, length 5000, the same
// thresholds, columns x rows.
RadarMessage mosaic_message(int source = 10000, int columns = 400, int rows = 300);

// The 16 thresholds "ND", 5, 10, ... 75 of the two messages.
inline constexpr std::array<int, 16> kReflectivityThresholds{
    0x8002, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75};

// A WMO envelope of 4 lines (start of heading first) or 2 (the heading).
std::string wmo_envelope(int nline, std::string_view heading = "SDUS54 KOUN 171200");
// The zlib form of a message: control block of ccb halfwords, heading and
// identifier lines, the message; cut into streams of at most chunk bytes
// of input each (0: one stream).
std::vector<unsigned char> zlib_product(const std::vector<unsigned char>& message, int ccb = 3,
                                        std::size_t chunk = 0);
// The high-resolution form: the first 120 bytes, then the rest bzip2-
// compressed (method 1 in halfword 51) or as it is (method 0).
std::vector<unsigned char> bzip_product(const RadarMessage& m, bool compress = true);

void save_bytes(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> joined(std::string_view head, const std::vector<unsigned char>& rest);

// A NOWrad header: tagged segments in order, padded with zeros to at least
// 300 bytes.
struct NowradWriter {
  std::vector<std::pair<int, std::string>> segments;
  NowradWriter& add(int tag, std::string_view data) {
    segments.emplace_back(tag, std::string(data));
    return *this;
  }
  std::vector<unsigned char> bytes() const;
  void save(const std::string& path) const { save_bytes(path, bytes()); }
};
// A national mosaic of 480 lines x 640 elements on the NOWrad Lambert grid
// with the label of 12-Jan-05 18:30.
NowradWriter nowrad_lambert();

// A netCDF image: lines x elements bytes, its valid time and the
// attributes; an attribute left empty is not written.
struct NetcdfWriter {
  int lines = 20, elements = 30;
  double time = 1116331200;  // 2005-05-17 12:00:00
  bool with_time = true;
  std::optional<std::string> channel = std::string("Imager 11 micron IR");
  std::optional<int> proj = 1;
  std::optional<float> clat = 90, clon = -75;
  std::optional<float> xmin = -0.2f, xmax = 0.2f, ymin = -0.5f, ymax = -0.2f;
  // False when the library could not write the file.
  bool save(const std::string& path) const;
};

}  // namespace broma::test
