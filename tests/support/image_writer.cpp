/*
 * Turns in-memory image descriptions into files. AreaWriter starts from a usable directory, the
 * *_nav functions overwrite words of its navigation block, and save() joins the three blocks,
 * reverses the numeric words if asked, and appends the pixels. GiniWriter does the same with a
 * heading, a product block and pixels. Both end in write_bytes, which throws on failure, while
 * raw_image writes bare pixels and fills the global imgdef to describe them.
 */
#include "support/image_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "zavlib/in/imgdef.h"

namespace broma::test {
namespace {

// Keeps the characters in memory order, so the integer's value depends on the machine but its
// bytes in the file do not. Short texts are padded with blanks.
std::int32_t text_word(std::string_view four) {
  std::array<char, 4> t{' ', ' ', ' ', ' '};
  std::copy_n(four.data(), std::min<std::size_t>(four.size(), 4), t.data());
  std::int32_t w = 0;
  std::memcpy(&w, t.data(), 4);
  return w;
}

// Works on the unsigned value so that the right shifts bring in zeros: 0x01020304 becomes
// 0x04030201.
std::int32_t reversed(std::int32_t w) {
  auto u = static_cast<std::uint32_t>(w);
  u = (u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24);
  return static_cast<std::int32_t>(u);
}

void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

AreaWriter::AreaWriter(int lines, int elements, int source) {
  d(2) = 4;
  d(3) = source;
  d(4) = 105123;
  d(5) = 120000;
  d(6) = 1;
  d(7) = 1;
  d(9) = lines;
  d(10) = elements;
  d(11) = 1;
  d(12) = 1;
  d(13) = 1;
  d(14) = 1;
  d(19) = 1;
  // Data offset in bytes: 64 + 640 + 128 = 832 words of 4 bytes.
  d(34) = 3328;
  dir_text(52, "GVAR");
  dir_text(53, "RAW");
  nav_text(1, "PS");
  // Negative sizes give an empty image instead of a huge allocation.
  data.assign(static_cast<std::size_t>(std::max(0, lines) * std::max(0, elements)), 7);
}

void AreaWriter::dir_text(int word, std::string_view four) { d(word) = text_word(four); }
void AreaWriter::nav_text(int word, std::string_view four) { n(word) = text_word(four); }

void AreaWriter::save(const std::string& path, bool other_order) const {
  std::array<std::int32_t, 832> w{};
  std::copy(dir.begin(), dir.end(), w.begin());
  // The navigation block follows the 64 directory words, and calibration starts at 64 + 640 = 704.
  std::copy(nav.begin(), nav.end(), w.begin() + 64);
  std::copy(cal.begin(), cal.end(), w.begin() + 704);
  if (other_order) {
    auto flip = [&](int first, int last) {
      for (int k = first; k <= last; ++k) w[static_cast<std::size_t>(k - 1)] = reversed(w[static_cast<std::size_t>(k - 1)]);
    };
    // Ranges of directory words, counted from 1 with both ends included. The gaps, such as words
    // 52 and 53 set by dir_text, keep their bytes.
    constexpr std::array<std::array<int, 2>, 4> kNumbers{{{1, 24}, {33, 51}, {54, 56}, {58, 64}}};
    for (const auto& r : kNumbers) flip(r[0], r[1]);
    // Starts at the block's second word, since the first is the type text. The tests read nav and
    // dir, not w, so they see unreversed values.
    if (nav[0] != text_word("GMSX")) flip(64 + 2, 64 + 640);
    if (dir[62] != 0) flip(704 + 2, 704 + 128);
  }
  std::vector<unsigned char> bytes(sizeof w);
  std::memcpy(bytes.data(), w.data(), sizeof w);
  // An offset beyond the header leaves a zero-filled gap; a smaller one writes the header alone,
  // without pixels.
  const auto offset = static_cast<std::size_t>(std::max(dir[33], 0));
  if (bytes.size() < offset) bytes.resize(offset, 0);
  if (offset >= sizeof w) {
    bytes.resize(offset);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Bytes per line, in 64 bits so that large directory values do not overflow int. The default
    // image gives 20 * 1 * 1 + 0 = 20, and so a claim of 10 * 20 = 200 bytes.
    const std::int64_t line = std::int64_t{dir[9]} * dir[10] * dir[13] + dir[14];
    const std::int64_t claim = std::int64_t{dir[8]} * line;
    // The 16 MiB limit lets a test claim an enormous image without the file being padded to that
    // size.
    if (!cut && dir[8] > 0 && line > 0 && claim <= (std::int64_t{16} << 20) &&
        static_cast<std::int64_t>(data.size()) < claim) {
      bytes.resize(offset + static_cast<std::size_t>(claim), 0);
    }
  }
  write_bytes(path, bytes);
}

void ps_nav(AreaWriter& a, int pole_line, int pole_elem, int stdlat_ddmmss, int pixel_m,
            int clon_ddmmss, int radius_m, int lon_convention) {
  a.nav_text(1, "PS");
  a.n(2) = pole_line;
  a.n(3) = pole_elem;
  a.n(4) = stdlat_ddmmss;
  a.n(5) = pixel_m;
  a.n(6) = clon_ddmmss;
  a.n(7) = radius_m;
  a.n(10) = lon_convention;
}

void merc_nav(AreaWriter& a, int equator_line, int ref_elem, int stdlat_ddmmss, int pixel_m,
              int clon_ddmmss, int radius_m, int lon_convention) {
  // Both types share one word layout, so only the name has to be replaced afterwards.
  ps_nav(a, equator_line, ref_elem, stdlat_ddmmss, pixel_m, clon_ddmmss, radius_m, lon_convention);
  a.nav_text(1, "MERC");
}

void lamb_nav(AreaWriter& a, int pole_line, int pole_elem, int std1_ddmmss, int std2_ddmmss,
              int pixel_m, int clon_ddmmss, int radius_m, int lon_convention) {
  a.nav_text(1, "LAMB");
  a.n(2) = pole_line;
  a.n(3) = pole_elem;
  a.n(4) = std1_ddmmss;
  a.n(5) = std2_ddmmss;
  a.n(6) = pixel_m;
  a.n(7) = clon_ddmmss;
  a.n(8) = radius_m;
  a.n(10) = lon_convention;
}

void tanc_nav(AreaWriter& a, int pole_line_e4, int pole_elem_e4, int km_e4, int stdlat_e4,
              int clon_ddmmss, int lon_convention) {
  a.nav_text(1, "TANC");
  a.n(2) = pole_line_e4;
  a.n(3) = pole_elem_e4;
  a.n(4) = km_e4;
  a.n(5) = stdlat_e4;
  a.n(6) = clon_ddmmss;
  a.n(10) = lon_convention;
}

void rect_nav(AreaWriter& a, int ref_line, int lat_e4, int ref_elem, int lon_e4, int dlat,
              int dlon, int lon_convention, int dlat_exponent, int dlon_exponent) {
  a.nav_text(1, "RECT");
  a.n(2) = ref_line;
  a.n(3) = lat_e4;
  a.n(4) = ref_elem;
  a.n(5) = lon_e4;
  a.n(6) = dlat;
  a.n(7) = dlon;
  a.n(11) = lon_convention;
  a.n(14) = dlat_exponent;
  a.n(15) = dlon_exponent;
}

void gvar_nav(AreaWriter& a, double lon_deg) {
  a.nav = {};
  a.nav_text(1, "GVAR");
  a.n(3) = 128;  // image motion compensation off: the reference orbit as it stands
  // Radians times 10^7: -75 degrees is stored as -13089969.
  a.n(6) = static_cast<std::int32_t>(std::lround(lon_deg * 3.14159265358979 / 180.0 * 1e7));
  // Date and time are copied from the directory now, so set d(4) and d(5) before calling this.
  a.n(368) = a.d(4);
  a.n(369) = a.d(5) * 1000;
  a.n(370) = 1;
}

void set_nav(AreaWriter& a, const std::vector<int>& block) {
  a.nav = {};
  // A longer block is cut at 640 words; a shorter one leaves the rest zero.
  std::copy_n(block.begin(), std::min(block.size(), a.nav.size()), a.nav.begin());
}

GiniWriter::GiniWriter(int proj, int nx, int ny) {
  byte(1, 12);
  byte(3, 4);
  byte(8, 5);
  byte(9, 5);
  byte(10, 3);
  byte(11, 12);
  byte(12, 34);
  byte(13, 56);
  byte(15, proj);
  u16(16, nx);
  u16(18, ny);
  pixels.assign(static_cast<std::size_t>(std::max(0, nx) * std::max(0, ny)), 9);
}

void GiniWriter::u16(int off, int v) {
  // High byte first, whatever the machine's order.
  byte(off, (v >> 8) & 0xff);
  byte(off + 1, v & 0xff);
}

void GiniWriter::s24(int off, int v) {
  // The top bit carries the sign, leaving 23 bits of magnitude: -5 is written as 0x80, 0x00, 0x05.
  const int m = std::abs(v);
  byte(off, ((m >> 16) & 0x7f) | (v < 0 ? 0x80 : 0));
  byte(off + 1, (m >> 8) & 0xff);
  byte(off + 2, m & 0xff);
}

void GiniWriter::save(const std::string& path) const {
  std::string head = heading == 25 ? "TIGE01 KNES 031234 ABCD" : "TIGE01 KNES 031234";
  // Padded to one byte less than the heading length, so that the line feed is its last byte: 18
  // characters grow to 20 for a heading of 21.
  head.resize(static_cast<std::size_t>(heading - 1), ' ');
  head += '\n';
  std::vector<unsigned char> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), pdb.begin(), pdb.end());
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  write_bytes(path, bytes);
}

std::string raw_image(const std::string& path, int npix, const std::vector<unsigned char>& px, int depth) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(px.data()),
                                              static_cast<std::streamsize>(px.size()));
  ImgDef& d = imgdef;
  d.imftyp = 2;
  d.imnpix = npix;
  d.imdpth = depth;
  // npix and depth must not be zero. A partial last line is not counted, though imldat still
  // includes its bytes.
  d.imnlin = static_cast<int>(px.size()) / npix / depth;
  d.imdoff = 0;
  d.imldat = static_cast<int>(px.size());
  d.imleft = d.imtop = 1;
  d.imrght = d.imnpix;
  d.imbot = d.imnlin;
  d.immnpx = 0;
  d.immxpx = 255;
  d.imbank = 1;
  d.rmxysc = 1;
  return path;
}

}  // namespace broma::test
