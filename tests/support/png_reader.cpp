/*
 * Decodes a PNG into RGB rows using zlib, and can first make that PNG from a PostScript page by
 * running ghostscript. read_png walks the chunks, takes the size from IHDR, joins the IDAT data,
 * inflates it and lets unfilter turn the filtered rows into pixels. A malformed chunk, an
 * unsupported format or a failed inflation gives an image of width 0.
 */
#include "support/png_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/test_util.h"

namespace broma::test {

namespace {

// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more would
// reach the sign bit of an int.
unsigned be32(const unsigned char* p) {
  return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | p[3];
}

int paeth(int a, int b, int c) {
  // With a = 10, b = 20, c = 12 the estimate is 18, at distances 8, 2 and 6, so b is chosen. Ties
  // go to a, then b, the order PNG encoders rely on.
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the row filters in place of the inflated stream.
bool unfilter(const std::vector<unsigned char>& raw, RgbImage& im) {
  const std::size_t stride = static_cast<std::size_t>(im.width) * 3;
  if (raw.size() < (stride + 1) * static_cast<std::size_t>(im.height)) return false;
  im.rgb.assign(stride * static_cast<std::size_t>(im.height), 0);
  for (int y = 0; y < im.height; ++y) {
    const unsigned char* in = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    unsigned char* out = im.rgb.data() + static_cast<std::size_t>(y) * stride;
    const unsigned char* up = y > 0 ? out - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // Predictors are taken from restored bytes, not from the filtered input. Left means three
      // bytes back, the same colour of the previous pixel; neighbours outside the image count as
      // 0.
      const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
      int v = in[1 + i];
      switch (in[0]) {
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += paeth(a, b, c); break;
        default: break;
      }
      // The sum wraps modulo 256: 200 + 100 is stored as 44.
      out[i] = static_cast<unsigned char>(v);
    }
  }
  return true;
}

}  // namespace

unsigned long RgbImage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return ~0ul;
  const unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(x)) * 3;
  return (static_cast<unsigned long>(p[0]) << 16) | (static_cast<unsigned long>(p[1]) << 8) | p[2];
}

RgbImage read_png(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> f{std::istreambuf_iterator<char>(in), {}};
  RgbImage im;
  if (f.size() < 8) return im;
  std::vector<unsigned char> idat;
  for (std::size_t pos = 8; pos + 12 <= f.size();) {
    const unsigned len = be32(&f[pos]);
    if (pos + 12 + len > f.size()) return {};
    const std::string type(reinterpret_cast<const char*>(&f[pos + 4]), 4);
    const unsigned char* d = &f[pos + 8];
    if (type == "IHDR") {
      if (len < 13 || d[8] != 8 || d[9] != 2 || d[12] != 0) return {};
      im.width = static_cast<int>(be32(d));
      im.height = static_cast<int>(be32(d + 4));
    } else if (type == "IDAT") {
      // One zlib stream may be split across IDAT chunks at any byte, so the pieces are joined
      // before inflating.
      idat.insert(idat.end(), d, d + len);
    }
    pos += 12 + len;
  }
  // Each row has one filter byte before its pixels. Without an IHDR the height is 0 and the buffer
  // stays empty, which is rejected below.
  std::vector<unsigned char> raw((static_cast<std::size_t>(im.width) * 3 + 1) * static_cast<std::size_t>(im.height));
  uLongf n = raw.size();
  if (raw.empty() || uncompress(raw.data(), &n, idat.data(), idat.size()) != Z_OK || !unfilter(raw, im)) return {};
  return im;
}

RgbImage render_ps(const std::string& ps, const std::string& png) {
  std::string said;
  if (run_command({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72",
                   "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + png, ps},
                  &said, true) != 0)
    return {};
  return read_png(png);
}

}  // namespace broma::test
