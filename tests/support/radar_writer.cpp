/*
 * Builds radar and satellite test files in memory and writes them out. Product messages start as
 * numbered halfwords in a RadarMessage, become bytes in the chosen order, and can then be wrapped
 * by the zlib or bzip2 forms or put behind an envelope with joined. NOWrad headers are built from
 * tagged segments instead, and netCDF images go straight through the library. Compression and
 * plain file errors throw, while NetcdfWriter::save reports failure by its result.
 */
#include "support/radar_writer.h"

#include <bzlib.h>
#include <netcdf.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace broma::test {

// Stores the high half at k and the low half at k + 1, so k may be at most 79. For example, -97250
// is 0xFFFE841E and is kept as 0xFFFE and 0x841E. Recording k lets bytes() find the field again
// when it writes little-endian output.
void RadarMessage::w(int k, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  h(k, static_cast<int>(u >> 16));
  h(k + 1, static_cast<int>(u & 0xffff));
  words.insert(k);
}

std::vector<unsigned char> RadarMessage::bytes(bool little) const {
  std::vector<unsigned char> b(2 * half.size());
  auto put = [&](std::size_t at, int v) {
    const auto hi = static_cast<unsigned char>((v >> 8) & 0xff), lo = static_cast<unsigned char>(v & 0xff);
    b[at] = little ? lo : hi;
    b[at + 1] = little ? hi : lo;
  };
  for (std::size_t k = 0; k < half.size(); ++k) put(2 * k, half[k]);
  if (little) {
    // A 32-bit field of a little-endian file is one little-endian word.
    for (const int k : words) {
      // The two halves change places as well as their bytes: 35500 (0x8AAC) at halfword 11 becomes
      // AC 8A 00 00 from byte 20 on.
      const auto at = static_cast<std::size_t>(2 * (k - 1));
      put(at, half[static_cast<std::size_t>(k)]);
      put(at + 2, half[static_cast<std::size_t>(k - 1)]);
    }
  }
  // The tail is copied unchanged in both byte orders, so its content must already be in the order
  // wanted.
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

void RadarMessage::save(const std::string& path, bool little) const { save_bytes(path, bytes(little)); }

namespace {

void thresholds(RadarMessage& m) {
  for (std::size_t j = 0; j < kReflectivityThresholds.size(); ++j) {
    m.h(31 + static_cast<int>(j), kReflectivityThresholds[j]);
  }
}

}  // namespace

RadarMessage nids_message(int code, bool raster) {
  RadarMessage m;
  m.h(1, code);
  m.h(7, 300);
  m.h(10, -1);
  m.w(11, 35500);
  m.w(13, -97250);
  m.h(16, code);
  m.h(17, 2);
  m.h(21, 12919);
  m.w(22, 43200);
  m.h(30, 5);
  thresholds(m);
  // The offset counts halfwords from the start of the message: 60 halfwords are 120 bytes, the
  // same place where bzip_product cuts.
  m.w(55, 60);
  m.w(67, 1000);
  if (raster) {
    m.h(69, 0xBA0F);
    m.h(70, 0x8000);
    m.h(71, 0x00C0);
    m.h(74, 2);
    m.h(76, 1);
    m.h(78, 464);
  } else {
    // The high-resolution products carry digital radials.
    const bool digital = code == 94 || code == 99 || code == 134 || code == 135;
    m.h(69, digital ? 16 : 0xAF1F);
    m.h(71, 230);
  }
  return m;
}

RadarMessage mosaic_message(int source, int columns, int rows) {
  RadarMessage m;
  m.h(1, 30);
  m.h(2, 12919);
  m.w(3, 43200);
  m.w(5, 5000);
  m.h(7, source);
  m.h(10, -1);
  m.h(16, 30);
  thresholds(m);
  m.h(53, columns);
  m.h(78, rows);
  return m;
}

std::string wmo_envelope(int nline, std::string_view heading) {
  const std::string lines = std::string(heading) + "\r\r\nN0RTLX\r\r\n";
  // Any nline other than 4 gives the two-line form.
  return nline == 4 ? "\x01\r\r\n123 \r\r\n" + lines : lines;
}

std::vector<unsigned char> zlib_product(const std::vector<unsigned char>& message, int ccb,
                                        std::size_t chunk) {
  // The block takes 2 * ccb bytes and its first two hold the count, so ccb must be at least 1. The
  // mask keeps the count to 14 bits and leaves the top two bits clear.
  std::vector<unsigned char> plain(static_cast<std::size_t>(2 * ccb), 0);
  plain[0] = static_cast<unsigned char>((ccb >> 8) & 0x3f);
  plain[1] = static_cast<unsigned char>(ccb & 0xff);
  const std::string lines = "SDUS54 KOUN 171200\nN0RTLX\n";
  plain.insert(plain.end(), lines.begin(), lines.end());
  plain.insert(plain.end(), message.begin(), message.end());
  if (chunk == 0) chunk = plain.size();
  std::vector<unsigned char> out;
  // Each piece becomes a complete zlib stream of its own, so a reader must inflate them one after
  // another. With ccb 3 and a message without a tail, the input is 6 + 26 + 160 = 192 bytes, and a
  // chunk of 100 gives pieces of 100 and 92.
  for (std::size_t at = 0; at < plain.size(); at += chunk) {
    const std::size_t n = std::min(chunk, plain.size() - at);
    // compressBound gives the worst-case size; compress then sets len to the bytes really used,
    // and only those are appended.
    uLongf len = compressBound(static_cast<uLong>(n));
    std::vector<unsigned char> z(len);
    if (compress(z.data(), &len, plain.data() + at, static_cast<uLong>(n)) != Z_OK) {
      throw std::runtime_error("compress");
    }
    out.insert(out.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(len));
  }
  return out;
}

std::vector<unsigned char> bzip_product(const RadarMessage& m, bool compress) {
  RadarMessage with = m;
  // The method must be set before the bytes are made, since halfword 51 lies inside the first 120
  // bytes, which stay uncompressed. The work is done on a copy because m is const.
  with.h(51, compress ? 1 : 0);
  std::vector<unsigned char> b = with.bytes();
  std::vector<unsigned char> out(b.begin(), b.begin() + 120);
  std::vector<unsigned char> rest(b.begin() + 120, b.end());
  if (!compress) {
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
  }
  // bzip2 asks for room of the input size plus one percent plus 600 bytes, as data that does not
  // compress grows a little.
  auto len = static_cast<unsigned int>(rest.size() + rest.size() / 100 + 600);
  std::vector<char> z(len);
  if (BZ2_bzBuffToBuffCompress(z.data(), &len, reinterpret_cast<char*>(rest.data()),
                               static_cast<unsigned int>(rest.size()), 9, 0, 0) != BZ_OK) {
    throw std::runtime_error("bzip2");
  }
  out.insert(out.end(), z.begin(), z.begin() + len);
  return out;
}

void save_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this one test covers opening as well as
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<unsigned char> joined(std::string_view head, const std::vector<unsigned char>& rest) {
  std::vector<unsigned char> b(head.begin(), head.end());
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

std::vector<unsigned char> NowradWriter::bytes() const {
  std::vector<unsigned char> b;
  // A segment is 00 F0, the tag and the data, with no length field, so data that holds 00 F0
  // itself would look like the start of another segment.
  for (const auto& [tag, data] : segments) {
    b.push_back(0x00);
    b.push_back(0xF0);
    b.push_back(static_cast<unsigned char>(tag));
    b.insert(b.end(), data.begin(), data.end());
  }
  // Padding only lengthens: the five segments of nowrad_lambert take 152 bytes and get 148 zeros.
  if (b.size() < 300) b.resize(300, 0);
  return b;
}

NowradWriter nowrad_lambert() {
  NowradWriter w;
  std::string label = "USRAD NOWrad national mosaic 18:30 12-Jan-05";
  label.resize(80, ' ');
  w.add(0x09, "NOWRAD").add(0x03, label).add(0x0A, "480 640");
  // The three nonzero numbers are 30, 45 and -95 degrees in radians.
  w.add(0x0B, "L 0.5235988 0.7853982 0.0 -1.6580628 0 0 0 0");
  w.add(0x0C, "");
  return w;
}

bool NetcdfWriter::save(const std::string& path) const {
  int nc = 0;
  if (nc_create(path.c_str(), NC_CLOBBER, &nc) != NC_NOERR) return false;
  int dims[2] = {0, 0};
  int image = 0, vtime = 0;
  // Dimensions, variables and attributes have to be defined before nc_enddef, and data is written
  // after it. Once a step fails, ok stays false and the later ones are skipped.
  bool ok = nc_def_dim(nc, "lines", static_cast<std::size_t>(lines), &dims[0]) == NC_NOERR &&
            nc_def_dim(nc, "elems", static_cast<std::size_t>(elements), &dims[1]) == NC_NOERR &&
            nc_def_var(nc, "image", NC_BYTE, 2, dims, &image) == NC_NOERR;
  if (ok && with_time) ok = nc_def_var(nc, "validTime", NC_DOUBLE, 0, nullptr, &vtime) == NC_NOERR;
  if (ok && channel) ok = nc_put_att_text(nc, NC_GLOBAL, "channel", channel->size(), channel->data()) == NC_NOERR;
  if (ok && proj) ok = nc_put_att_int(nc, NC_GLOBAL, "projIndex", NC_INT, 1, &*proj) == NC_NOERR;
  const std::array<std::pair<const char*, std::optional<float>>, 6> reals{
      {{"centralLat", clat}, {"centralLon", clon}, {"xMin", xmin}, {"xMax", xmax}, {"yMin", ymin}, {"yMax", ymax}}};
  for (const auto& [name, v] : reals) {
    if (ok && v) ok = nc_put_att_float(nc, NC_GLOBAL, name, NC_FLOAT, 1, &*v) == NC_NOERR;
  }
  if (ok) ok = nc_enddef(nc) == NC_NOERR;
  if (ok && with_time) ok = nc_put_var_double(nc, vtime, &time) == NC_NOERR;
  if (ok) {
    std::vector<signed char> px(static_cast<std::size_t>(lines * elements), 5);
    ok = nc_put_var_schar(nc, image, px.data()) == NC_NOERR;
  }
  // nc_close comes first in the condition so that the file is closed even when an earlier step has
  // failed.
  return nc_close(nc) == NC_NOERR && ok;
}

}  // namespace broma::test
