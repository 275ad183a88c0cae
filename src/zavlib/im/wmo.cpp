// Radar products in a WMO envelope, zlib-compressed products and the
// bzip2-compressed high-resolution products: the first 156 bytes of the
// message, uncompressed, go to the Level III header reader.
#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/field.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"

namespace broma {
namespace {

constexpr std::size_t kInflated = 5000;       // the inflated start of a zlib product
constexpr std::size_t kZlibInputLimit = 284;

// The whole file, or nothing when it does not read whole.
std::optional<std::vector<unsigned char>> whole_file(std::string_view filnam) {
  const std::string name(fsig(filnam));
  std::int64_t size = 0;
  std::string found;
  int ier = 0;
  cfl_inqr(name, "", size, found, ier);
  if (ier != 0 || size <= 0 || size > INT_MAX) return std::nullopt;
  CflFile fp = cfl_ropn(name, "", ier);
  if (!fp) return std::nullopt;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  int nbin = 0;
  cfl_read(fp.get(), static_cast<int>(size), bytes, nbin, ier);
  if (nbin != size) return std::nullopt;
  return bytes;
}

int big_half(std::span<const unsigned char> b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// The offset just past nline "\r\n" line ends, the heading (two lines
// before the end) beginning with "SDUS"; nothing when the file ends first
// or the heading is wrong.
std::optional<std::size_t> past_envelope(std::span<const unsigned char> b, int nline) {
  std::size_t i = 0;
  int ends = 0;
  while (ends < nline) {
    const bool line_start = i == 0 || b[i - 1] == '\n';
    if (line_start && nline - ends == 2) {
      if (b.size() - i < 4 || std::memcmp(b.data() + i, "SDUS", 4) != 0) return std::nullopt;
    }
    if (i + 1 >= b.size()) return std::nullopt;
    if (b[i] == '\r' && b[i + 1] == '\n') {
      ++ends;
      i += 2;
    } else {
      ++i;
    }
  }
  return i;
}

// Streams inflated one after another into out while fewer than limit
// input bytes are used; false when one does not end within the room.
bool inflate_streams(std::span<const unsigned char> in, std::size_t limit,
                     std::vector<unsigned char>& out) {
  out.assign(kInflated, 0);
  std::size_t used = 0, made = 0;
  while (used < limit && used < in.size()) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) std::printf("%s error: %d\n", "inflateInit", Z_STREAM_ERROR);
    z.next_in = const_cast<Bytef*>(in.data() + used);
    z.avail_in = static_cast<uInt>(in.size() - used);
    z.next_out = out.data() + made;
    z.avail_out = static_cast<uInt>(out.size() - made);
    int st = Z_OK;
    while (st == Z_OK) st = inflate(&z, Z_NO_FLUSH);
    used += static_cast<std::size_t>(z.total_in);
    made += static_cast<std::size_t>(z.total_out);
    if (const int end = inflateEnd(&z); end != Z_OK) std::printf("%s error: %d\n", "inflateEnd", end);
    if (st != Z_STREAM_END) {
      if (st != 0) std::printf("%s error: %d\n", "large inflate", st);
      return false;
    }
  }
  out.resize(made);
  return true;
}

// Past n lines ending in "\n" from at; nothing when the data end first.
std::optional<std::size_t> past_lines(std::span<const unsigned char> b, std::size_t at, int n) {
  for (int k = 0; k < n; ++k) {
    const auto* nl = static_cast<const unsigned char*>(
        at < b.size() ? std::memchr(b.data() + at, '\n', b.size() - at) : nullptr);
    if (nl == nullptr) return std::nullopt;
    at = static_cast<std::size_t>(nl - b.data()) + 1;
  }
  return at;
}

// A zlib-compressed product: control block, heading and identifier lines,
// then the message. A message that is no zlib stream either has a code
// the readers do not take.
int zlib_product(std::string_view filnam, std::span<const unsigned char> file, std::size_t i,
                 int& itype, int& ioff) {
  if (!im_zlib_header(file[i], file[i + 1])) return IM_MESSAGE_NOT_TAKEN;
  const std::size_t avail = file.size() - i;
  const std::size_t limit = std::min(kZlibInputLimit, avail > 4 ? avail - 4 : 0);
  std::vector<unsigned char> out;
  if (!inflate_streams(file.subspan(i), limit, out) || out.size() < 2) return IM_BAD_COMPRESSION;
  const std::size_t ccb = 2 * static_cast<std::size_t>(big_half(out, 0) & 0x3FFF);
  if (ccb > out.size()) return IM_BAD_COMPRESSION;
  const auto msg = past_lines(out, ccb, 2);
  if (!msg) return IM_BAD_COMPRESSION;
  if (out.size() - *msg < kNidsHeaderBytes) return IM_HEADER_UNREADABLE;
  int iret = 0;
  im_nzhd(filnam, std::span(out).subspan(*msg), static_cast<int>(i), iret);
  if (iret == 0) itype = kImZlibNids, ioff = 0;
  return iret;
}

// The last symbology inflated: the compressed bytes, the room they were
// given, the status and what they gave.
struct Symbology {
  std::vector<unsigned char> data;
  std::size_t room = 0;
  int status = BZ_OK;
  std::vector<unsigned char> inflated;
  bool held = false;
};
Symbology last_symbology;

// The message's first 120 bytes, then the first bytes of its data
// decompressed (method 1) or as they are; to the header reader.
int high_resolution(std::string_view filnam, std::span<const unsigned char> msg) {
  if (msg.size() < kHighResolutionPrefix) return IM_HEADER_UNREADABLE;
  const std::span<const unsigned char> data = msg.subspan(kHighResolutionPrefix);
  std::span<const unsigned char> sym;
  if (big_half(msg, 100) == 1) {
    const int st = im_inflate_symbology(data, kHighResolutionRoom - kHighResolutionPrefix, sym);
    if (st != BZ_OK) {
      std::printf("BZ2_bzBuffToBuffDecompresr return error(%d)\n", st);
      return IM_BAD_COMPRESSION;
    }
  } else {
    sym = data.first(std::min(data.size(), kHighResolutionRoom - kHighResolutionPrefix));
  }
  if (kHighResolutionPrefix + sym.size() < kNidsHeaderBytes) return IM_HEADER_UNREADABLE;
  std::array<unsigned char, kNidsHeaderBytes> head{};
  std::copy_n(msg.begin(), kHighResolutionPrefix, head.begin());
  std::copy_n(sym.begin(), kNidsHeaderBytes - kHighResolutionPrefix, head.begin() + kHighResolutionPrefix);
  int iret = 0;
  im_nzhd(filnam, head, static_cast<int>(kHighResolutionPrefix), iret);
  return iret;
}

bool high_resolution_code(int code) { return code == 94 || code == 99 || code == 134 || code == 135; }

}  // namespace

bool im_zlib_header(unsigned char a, unsigned char b) { return (a & 0x0F) == 8 && (a * 256 + b) % 31 == 0; }

int im_inflate_symbology(std::span<const unsigned char> data, std::size_t room,
                         std::span<const unsigned char>& out) {
  Symbology& k = last_symbology;
  const bool same = k.held && std::equal(data.begin(), data.end(), k.data.begin(), k.data.end());
  // What fitted a larger room fits any room that holds it; a failure is
  // known again only for a room no larger.
  if (same && (k.status == BZ_OK || room <= k.room)) {
    const int st = k.status != BZ_OK ? k.status : k.inflated.size() <= room ? BZ_OK : BZ_OUTBUFF_FULL;
    out = st == BZ_OK ? std::span<const unsigned char>(k.inflated) : std::span<const unsigned char>();
    return st;
  }
  k = Symbology{};
  std::vector<unsigned char> made(std::min<std::size_t>(room, UINT_MAX));
  auto size = static_cast<unsigned int>(made.size());
  k.status = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(made.data()), &size,
                                        const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                                        static_cast<unsigned int>(std::min<std::size_t>(data.size(), UINT_MAX)),
                                        0, 0);
  if (k.status == BZ_OK) {
    made.resize(size);
    k.inflated = std::move(made);
  }
  k.data.assign(data.begin(), data.end());
  k.room = room;
  k.held = true;
  out = k.status == BZ_OK ? std::span<const unsigned char>(k.inflated) : std::span<const unsigned char>();
  return k.status;
}

void im_forget_symbology() { last_symbology = Symbology{}; }

void im_nexbzwmo(std::string_view filnam, std::span<const unsigned char> barr, int& itype,
                 int& ioff, int& iret) {
  iret = high_resolution(filnam, barr);
  if (iret == 0) itype = kImBzipNids, ioff = static_cast<int>(kHighResolutionPrefix);
}

void im_nexbz(std::string_view filnam, int& itype, int& ioff, int& iret) {
  iret = IM_READ_FAILED;
  const auto file = whole_file(filnam);
  if (!file) return;
  iret = high_resolution(filnam, *file);
  if (iret == 0) itype = kImBzipNids, ioff = 0;
}

void im_nexz(std::string_view filnam, int nline, int& itype, int& ioff, int& iret) {
  iret = IM_READ_FAILED;
  const auto file = whole_file(filnam);
  if (!file) return;
  const std::span<const unsigned char> b(*file);
  const auto start = past_envelope(b, nline);
  iret = IM_BAD_ENVELOPE;
  if (!start) return;
  iret = IM_HEADER_UNREADABLE;
  if (b.size() - *start < 32) return;
  const std::size_t i = *start;
  const int mc = big_half(b, i), pc = big_half(b, i + 30);
  if (mc != pc || mc < 16 || mc > 135) {
    iret = zlib_product(filnam, b, i, itype, ioff);
    return;
  }
  const std::span<const unsigned char> msg = b.subspan(i);
  if (high_resolution_code(mc)) {
    int off = 0;
    im_nexbzwmo(filnam, msg, itype, off, iret);
    if (iret == 0) ioff = off + static_cast<int>(i);
    return;
  }
  const int source = static_cast<std::int16_t>(big_half(b, i + 12));
  iret = IM_MESSAGE_NOT_TAKEN;
  if (source > 9999 || big_half(b, i + 18) != 0xFFFF) return;
  iret = IM_HEADER_UNREADABLE;
  if (msg.size() < kNidsHeaderBytes) return;
  im_nzhd(filnam, msg, static_cast<int>(i), iret);
  if (iret == 0) itype = kImNids, ioff = static_cast<int>(i);
}

}  // namespace broma
