// Fax products: 1440-byte records, a product's header and cut table, and
// its plane of 6-bit run-length groups decoded to a bit plane.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/strformat.h"
#include "driver/active/gn/pixel_detail.h"
#include "driver/active/gn/pixels.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/st/st.h"

namespace broma {
namespace {

using namespace gn_detail;

constexpr int kHeaderChars = 45;
constexpr int kPlaneStart = 48;       // the groups begin this far into the start record
constexpr int kPlaneSlack = 2160;     // bytes behind the plane's lines
constexpr int kNoLimitLines = 7199;   // lines decoded without a limit: more ends the product
constexpr int kCutEntries = 16;       // the cut table's place in its record
constexpr int kCutEntry = 15;

bool record_begins(std::span<const unsigned char> plane, int peof, int at,
                   std::initializer_list<unsigned char> head) {
  if (at < 0 || static_cast<std::size_t>(peof) > plane.size() || peof - at < static_cast<int>(head.size())) {
    return false;
  }
  return std::equal(head.begin(), head.end(), plane.begin() + at);
}

int peof_of(std::span<const unsigned char> plane, int peof) {
  return std::clamp(peof, 0, static_cast<int>(std::min<std::size_t>(plane.size(), INT32_MAX)));
}

char header_char(unsigned char v) {
  if (v >= 1 && v <= 26) return static_cast<char>(v + 64);
  if (v >= 27 && v <= 36) return static_cast<char>(v + 21);
  return ' ';
}

// The decoder's state: the pending run, the place in the line and the
// lines done.
struct PlaneWalk {
  int ixsz;
  std::span<unsigned char> bits;
  std::int64_t done = 0;  // bits of complete lines
  std::int64_t pos = 0;   // bit in the current line
  int lines = 0;
  int colour = -1;        // of the pending run, -1 none
  std::int64_t run = 0;   // its length in units of 4 pixels
  std::int64_t weight = 1;

  void flush() {
    if (colour >= 0) {
      pg_setbits(bits, done + pos, static_cast<int>(std::min<std::int64_t>(4 * run, INT32_MAX)), colour);
      pos += 4 * run;
    }
    colour = -1;
  }
  // A digit; false when the run grows past the line.
  bool digit(int c, int value) {
    if (c != colour) {
      flush();
      colour = c;
      run = value;
      weight = 16;
    } else {
      run += value * weight;
      weight = std::min<std::int64_t>(weight * 16, std::int64_t{1} << 40);
    }
    return run <= ixsz;
  }
  void literal(int value) {
    flush();
    pg_setbits(bits, done + pos, value, 2);
    pos += 4;
  }
  void line_end() {
    flush();
    done += ixsz;
    pos = 0;
    ++lines;
  }
};

}  // namespace

void pg_find_start(std::span<const unsigned char> plane, int peof, int& start_at) {
  peof = peof_of(plane, peof);
  start_at = std::max(start_at, 0);
  while (start_at < peof && !record_begins(plane, peof, start_at, {0xFF, 0xFF, 0xFF})) start_at += kFaxRecord;
}

void pg_find_stop(std::span<const unsigned char> plane, int peof, int start_at, int& stop_at) {
  peof = peof_of(plane, peof);
  stop_at = std::max(start_at, 0) + kFaxRecord;
  while (stop_at < peof && !record_begins(plane, peof, stop_at, {0xFF, 0xFF})) stop_at += kFaxRecord;
}

void pg_rdhdr(std::span<const unsigned char> plane, int start_at, FixedText<46>& text) {
  std::string t(kHeaderChars, ' ');
  for (int k = 0; k < kHeaderChars; ++k) {
    const std::int64_t at = std::int64_t{start_at} + 3 + k;
    if (at >= 0 && static_cast<std::uint64_t>(at) < plane.size()) {
      t[static_cast<std::size_t>(k)] = header_char(plane[static_cast<std::size_t>(at)]);
    }
  }
  text = t;
}

void pg_read_cuts(std::string_view subset, std::span<const unsigned char> plane, int start_pack, int plane_sz,
                  std::span<ConvertRec> crec, int& numcuts, int& match_cut, int& iret) {
  plane_sz = peof_of(plane, plane_sz);
  match_cut = -1;
  iret = CR_OK;
  int rec = std::max(start_pack, 0) + kFaxRecord;
  while (rec < plane_sz && !record_begins(plane, plane_sz, rec, {0xFF, 0xFF, 0xFD})) rec += kFaxRecord;
  const int room = std::clamp(numcuts, 0, std::min(kFaxCuts, static_cast<int>(crec.size())));
  numcuts = 0;
  if (rec >= plane_sz) {
    iret = CR_NO_CUT_RECORD;
    return;
  }
  int want = 0, ier = 0;
  st_numb_(subset, want, ier);
  for (int e = 0; e < room; ++e) {
    const int at = rec + kCutEntries + kCutEntry * e;
    if (plane_sz - at < kCutEntry) break;
    const auto u = static_cast<std::size_t>(at);
    const int sub = big_half(plane, u), origin = big_half(plane, u + 2);
    if (sub == 0 && origin == 0) break;
    ConvertRec& c = crec[static_cast<std::size_t>(e)];
    c.psubset = strformat("%d", sub);
    c.origy = origin;
    c.ysize = big_half(plane, u + 6);
    c.xsize = 8 * plane[u + 10];
    if (sub == want && match_cut < 0) match_cut = e;
    ++numcuts;
  }
}

void pg_getsix(std::span<const unsigned char> outl, int sixnum, unsigned char& ch, int& iret) {
  iret = CR_OK;
  ch = 0;
  const std::int64_t bit = std::int64_t{kPlaneStart} * 8 + std::int64_t{6} * sixnum;
  const auto byte = static_cast<std::size_t>(bit / 8);
  const int shift = static_cast<int>(bit % 8);
  if (sixnum < 0 || byte >= outl.size() || (shift > 2 && byte + 1 >= outl.size())) {
    iret = -1;
    return;
  }
  const unsigned int two = (static_cast<unsigned int>(outl[byte]) << 8) | (shift > 2 ? outl[byte + 1] : 0u);
  ch = static_cast<unsigned char>(((two << shift) >> 8) & 0xFC);
}

void pg_setbits(std::span<unsigned char> map, std::int64_t start, int run, int value) {
  const auto set = [&](std::int64_t k) {
    if (k < 0) return;
    const auto byte = static_cast<std::uint64_t>(k / 8);
    if (byte < map.size()) map[byte] = static_cast<unsigned char>(map[byte] | (0x80 >> (k % 8)));
  };
  if (value == 1) {
    const std::int64_t end = std::min<std::int64_t>(start + run, static_cast<std::int64_t>(map.size()) * 8);
    for (std::int64_t k = std::max<std::int64_t>(start, 0); k < end; ++k) set(k);
  } else if (value == 2) {
    for (int j = 0; j < 4; ++j) {
      if ((run & (8 >> j)) != 0) set(start + j);
    }
  }
}

std::int64_t pg_xplane(int ixsz, int& iysz, std::span<const unsigned char> outl, int start_at, int stop_at,
                       std::span<unsigned char> bits) {
  PlaneWalk w{ixsz, bits};
  const std::int64_t groups = 4 * (std::int64_t{stop_at} - start_at) / 3;
  const int limit = iysz;
  for (std::int64_t g = 0; g < groups && g <= INT32_MAX; ++g) {
    unsigned char ch = 0;
    int ier = 0;
    pg_getsix(outl, static_cast<int>(g), ch, ier);
    if (ier != 0) break;
    const int flag = ch >> 6, value = (ch >> 2) & 0x0F;
    if (flag <= 1) {
      if (!w.digit(flag, value)) break;
    } else if (flag == 2) {
      w.literal(value);
    } else if (value == 0) {
      w.line_end();
      // A product that reaches its line limit ends there.
      if ((limit > 0 && w.lines >= limit) || (limit <= 0 && w.lines > kNoLimitLines)) break;
    } else if (value == 3) {
      break;
    }
  }
  iysz = w.lines;
  return w.done;
}

void cvtmap(std::span<const unsigned char> bitmap, int xsize, int ysize, int samp_factor, int mirror, int flip,
            std::span<unsigned char> pixmap, int& iret) {
  if (samp_factor != 1 || mirror != 1 || flip != 1) {
    iret = CR_BAD_FACTOR;
    return;
  }
  iret = CR_OK;
  if (xsize < 1 || ysize < 1) return;
  const auto width = static_cast<std::size_t>(xsize);
  const std::size_t lines = std::min(static_cast<std::size_t>(ysize), pixmap.size() / width);
  for (std::size_t k = 0; k < lines * width; ++k) {
    const bool black = k / 8 < bitmap.size() && (bitmap[k / 8] & (0x80 >> (k % 8))) != 0;
    pixmap[k] = black ? 0 : 255;
  }
}

void crnfax(std::string_view dev, std::string_view imgnam, int& iret) {
  ImgDef& d = imgdef;
  iret = CR_OK;
  if (d.imnpix < 8 || d.imnpix % 8 != 0 || d.imnlin < 1 || d.imldat < 1) {
    iret = CR_NO_FAX_PRODUCT;
    return;
  }
  const char* dir = std::getenv("FAX_TEMP");
  ImageFile f;
  if (!open_image(imgnam, dir != nullptr ? dir : "", f)) {
    iret = CR_FAX_NOT_OPENED;
    return;
  }
  const std::size_t want = bytes_after(f, 0, d.imldat);
  if (!hold_raw(want)) {
    iret = CR_NO_MEMORY;
    return;
  }
  const auto got = static_cast<int>(read_into(f, std::span(rawData).first(want)));
  const std::span<const unsigned char> plane = std::span<const unsigned char>(rawData).first(static_cast<std::size_t>(got));
  int start = 0;
  for (;; start += kFaxRecord) {
    pg_find_start(plane, got, start);
    if (start >= got) {
      iret = CR_NO_FAX_PRODUCT;
      return;
    }
    FixedText<46> text;
    pg_rdhdr(plane, start, text);
    std::array<ConvertRec, kFaxCuts> cuts{};
    int numcuts = kFaxCuts, match = -1, ier = 0;
    pg_read_cuts(std::string_view(text.c_str()).substr(1, 4), plane, start, got, cuts, numcuts, match, ier);
    if (ier != 0) {
      iret = CR_NO_FAX_PRODUCT;
      return;
    }
    if (match >= 0) break;
  }
  int stop = 0;
  pg_find_stop(plane, got, start, stop);
  // The lines the pixel buffer can take bound the plane.
  const bool ps = dev.substr(0, 2) == "PS";
  const std::size_t line_bytes = static_cast<std::size_t>(d.imnpix) / 8;
  const std::size_t fit = imgData.size() / (ps ? line_bytes : static_cast<std::size_t>(d.imnpix));
  int lines = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(d.imnlin), fit));
  if (lines < 1) {
    iret = CR_NO_FAX_PRODUCT;
    return;
  }
  std::vector<unsigned char> bits;
  if (!sized(bits, line_bytes * static_cast<std::size_t>(lines) + kPlaneSlack)) {
    iret = CR_NO_MEMORY;
    return;
  }
  pg_xplane(d.imnpix, lines, plane.subspan(static_cast<std::size_t>(start)), start, std::min(stop, got), bits);
  d.imnlin = lines;
  if (ps) {
    const std::size_t n = std::min(line_bytes * static_cast<std::size_t>(lines), imgData.size());
    std::copy_n(bits.begin(), n, imgData.begin());
    return;
  }
  int ier = 0;
  cvtmap(bits, d.imnpix, d.imnlin, 1, 1, 1, imgData, ier);
}

}  // namespace broma
