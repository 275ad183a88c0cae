#pragma once
// Writes image files for tests (no test framework needed): McIDAS AREA
// files in either byte order with any navigation block, and GINI files
// behind a WMO heading. Every word or byte can be set before saving.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace broma::test {

// An AREA file: directory (64 words), navigation block (640) and
// calibration block (128), numbered from 1 as the format numbers them, then
// the image data at the offset of directory word 34. The words are held in
// machine order; save() writes them in the machine's or the other order
// (texts and the packed bytes of a "GMSX" block as they are). Data shorter
// than the directory says (lines x (prefix + elements x depth x bands), up
// to 16 MiB) are padded with zeros, unless cut is set.
struct AreaWriter {
  std::array<std::int32_t, 64> dir{};
  std::array<std::int32_t, 640> nav{};
  std::array<std::int32_t, 128> cal{};
  std::vector<unsigned char> data;
  bool cut = false;

  // A 1-band, 1-byte image of lines x elements at resolution 1, source
  // source, band map 1, dated 2005 day 123 at 12:00, data after the header.
  AreaWriter(int lines = 10, int elements = 20, int source = 70);

  std::int32_t& d(int n) { return dir[static_cast<std::size_t>(n - 1)]; }
  std::int32_t& n(int k) { return nav[static_cast<std::size_t>(k - 1)]; }
  void dir_text(int word, std::string_view four);
  void nav_text(int word, std::string_view four);

  // Writes the file; other_order writes every numeric word byte-reversed.
  void save(const std::string& path, bool other_order = false) const;
};

// Navigation blocks of every type (word 1 and the words its reader or
// module takes). Longitudes are east positive unless said; DDMMSS values
// are written as integers.
// Map-like blocks:
void ps_nav(AreaWriter& a, int pole_line, int pole_elem, int stdlat_ddmmss, int pixel_m,
            int clon_ddmmss, int radius_m, int lon_convention);
void merc_nav(AreaWriter& a, int equator_line, int ref_elem, int stdlat_ddmmss, int pixel_m,
              int clon_ddmmss, int radius_m, int lon_convention);
void lamb_nav(AreaWriter& a, int pole_line, int pole_elem, int std1_ddmmss, int std2_ddmmss,
              int pixel_m, int clon_ddmmss, int radius_m, int lon_convention);
void tanc_nav(AreaWriter& a, int pole_line_e4, int pole_elem_e4, int km_e4, int stdlat_e4,
              int clon_ddmmss, int lon_convention);
void rect_nav(AreaWriter& a, int ref_line, int lat_e4, int ref_elem, int lon_e4, int dlat,
              int dlon, int lon_convention, int dlat_exponent, int dlon_exponent);
// Satellite blocks: a GVAR imager with motion compensation off at
// reference longitude lon_deg (east positive); any other block of
// support/nav_blocks.h or support/gms_block.h put in as it is.
void gvar_nav(AreaWriter& a, double lon_deg);
void set_nav(AreaWriter& a, const std::vector<int>& block);

// A GINI file: a WMO heading of 21 or 25 bytes ending in a line feed, the
// 512-byte product definition block (offsets from its start) and nx x ny
// one-byte pixels.
struct GiniWriter {
  int heading = 21;
  std::array<unsigned char, 512> pdb{};
  std::vector<unsigned char> pixels;

  // Entity 12 (GOES-East: source 72), channel 4, 2005-05-03 12:34:56,
  // projection proj (1, 3 or 5) of nx x ny.
  GiniWriter(int proj = 5, int nx = 16, int ny = 12);

  void byte(int off, int v) { pdb[static_cast<std::size_t>(off)] = static_cast<unsigned char>(v); }
  void u16(int off, int v);
  // A signed 3-byte field (sign and magnitude).
  void s24(int off, int v);
  void save(const std::string& path) const;
};

// A file of raw pixels (npix-wide lines of depth bytes, top line first)
// described whole in the image record as a GINI image: values 0 to 255
// across the satellite bank. Returns path.
std::string raw_image(const std::string& path, int npix, const std::vector<unsigned char>& px, int depth = 1);

}  // namespace broma::test
