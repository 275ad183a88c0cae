// NIDS products: plain and zlib-compressed run-length radials and rasters,
// and the painting of one radial as a wedge of the square image.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "driver/active/gn/pixel_detail.h"
#include "driver/active/gn/pixels.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"

namespace broma {
namespace {

using namespace gn_detail;

constexpr std::size_t kInflateSlack = 128;
constexpr std::size_t kInflateRetry = 5000;
constexpr std::size_t kZlibMostRatio = 1032;

// The decompression buffer of crnexz, kept between products.
std::vector<unsigned char> nexz_buffer;

bool data_size_ok(int n) { return n >= 1 && n <= kNidsMaxData; }

// The rows use byte pairs only on the 1 km mosaics.
bool byte_pair_rows() { return std::trunc(imgdef.rmxres) == 1 && imgdef.imtype <= 199; }

// Radials or rows of the product whose count is at h.pos.
int paint_product(Halves& h, int count, bool pairs, RunRules rules) {
  if (imgdef.imrdfl == 1) return paint_run_radials(h, count, rules);
  h.pos += 2;  // packing descriptor
  return paint_run_rows(h, count, pairs);
}

// ---- crnexz's inflation ----

// The decompression buffer cleared when it holds need bytes, else made
// anew at that size; false when the memory cannot be had.
bool prepare_buffer(std::size_t need) {
  if (nexz_buffer.size() >= need) {
    std::fill(nexz_buffer.begin(), nexz_buffer.end(), 0);
    return true;
  }
  std::vector<unsigned char>().swap(nexz_buffer);
  return sized(nexz_buffer, need);
}

// One stream from in into out[made, out.size()); Z_STREAM_END or the
// failing status, with the bytes used and made, and whether the room ran
// out.
int inflate_stream(std::span<const unsigned char> in, std::vector<unsigned char>& out, std::size_t made,
                   std::size_t& used, std::size_t& produced, bool& full) {
  z_stream z{};
  if (const int st = inflateInit(&z); st != Z_OK) std::printf("%s error: %d\n", "inflateInit", st);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT32_MAX));
  z.next_out = out.data() + made;
  z.avail_out = static_cast<uInt>(out.size() - made);
  int st = Z_OK;
  while (st == Z_OK) st = inflate(&z, Z_NO_FLUSH);
  used = z.total_in;
  produced = z.total_out;
  full = z.avail_out == 0;
  if (const int end = inflateEnd(&z); end != Z_OK) std::printf("%s error: %d\n", "inflateEnd", end);
  return st;
}

// A stream that did not end: cut or corrupt (nothing more room could
// mend), or longer than its room; the status, after the diagnostic.
int stream_failure(const char* what, int st, bool full) {
  if (st != 0) std::printf("%s error: %d\n", what, st);
  if (st == Z_MEM_ERROR) return CR_NO_MEMORY;
  return full ? CR_STREAM_TOO_LONG : CR_NO_FILE;
}

// The streams from prefix on, an uncompressed tail taken over as it is;
// the bytes made, or the status.
int inflate_product(std::span<const unsigned char> file, std::size_t prefix, std::size_t& made) {
  std::vector<unsigned char>& out = nexz_buffer;
  made = 0;
  const std::size_t limit = file.size() > prefix + 4 ? file.size() - prefix - 4 : 0;
  std::size_t used = 0;
  while (used < limit) {
    const std::span<const unsigned char> in = file.subspan(prefix + used);
    if (in.size() < 2 || !im_zlib_header(in[0], in[1])) {
      const std::size_t n = std::min(in.size(), out.size() - made);
      std::copy_n(in.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(made));
      made += n;
      return CR_OK;
    }
    std::size_t in_bytes = 0, out_bytes = 0;
    bool full = false;
    int st = inflate_stream(in, out, made, in_bytes, out_bytes, full);
    if (st != Z_STREAM_END && !full) return stream_failure("inflate", st, full);
    if (st != Z_STREAM_END) {
      try {
        out.resize(out.size() + kInflateRetry, 0);
      } catch (const std::bad_alloc&) {
        return CR_NO_MEMORY;
      }
      st = inflate_stream(in, out, made, in_bytes, out_bytes, full);
      if (st != Z_STREAM_END) return stream_failure("large inflate", st, full);
    }
    used += in_bytes;
    made += out_bytes;
  }
  return CR_OK;
}

// Past the control block and two lines of the inflated data: the message.
bool message_start(std::span<const unsigned char> b, std::size_t& at) {
  if (b.size() < 2) return false;
  at = 2 * static_cast<std::size_t>(big_half(b, 0) & 0x3FFF);
  for (int line = 0; line < 2; ++line) {
    if (at >= b.size()) return false;
    const auto* nl = static_cast<const unsigned char*>(std::memchr(b.data() + at, '\n', b.size() - at));
    if (nl == nullptr) return false;
    at = static_cast<std::size_t>(nl - b.data()) + 1;
  }
  return true;
}

// ---- crastr ----

// The painting of one wedge: the gate walk along rows (vertical wedges) or
// columns (horizontal ones).
struct Wedge {
  std::span<const unsigned char> radial;
  int last_gate = 0;  // gates are held to 0 .. last_gate
  int size = 0;

  // Lines [first, last) of the wedge; across line n the pixels lo .. hi,
  // their gates g + k q; per line g += p, lo += t1, hi += t2. vertical:
  // the lines are rows and the pixels columns. Pixel (c, r), r counted
  // from the bottom, is byte (size - r - 1) * size + c.
  void sweep(bool vertical, double first, double last, double g, double lo, double hi, double p, double q,
             double t1, double t2) const {
    const int l0 = static_cast<int>(std::max(std::trunc(first), -1.0));
    const int l1 = static_cast<int>(std::min(std::trunc(last), static_cast<double>(size) + 1));
    const auto n_size = static_cast<std::size_t>(size);
    // Held apart from the records: a byte written could otherwise be any
    // of their fields.
    unsigned char* const px = imgData.data();
    const std::size_t total = imgData.size();
    const unsigned char* const bins = radial.data();
    const double far = last_gate;
    // The bin of gate value g: its whole part, held to 0 .. last_gate.
    const auto gate = [bins, far](double g) {
      if (!(g >= 1)) return bins[0];
      if (g >= far) return bins[static_cast<std::size_t>(far)];
      return bins[static_cast<std::size_t>(g)];
    };
    // An imgData smaller than the square takes only the pixels it holds.
    const bool whole = total / n_size >= n_size;
    for (int n = l0; n < l1; ++n, g += p, lo += t1, hi += t2) {
      if (n < 0 || n >= size) continue;
      const double from = std::trunc(lo), to = std::trunc(hi);
      const double a = std::max(from, 0.0), b = std::min(to, static_cast<double>(size - 1));
      // Along a row the pixels are adjacent; along a column size apart.
      const std::size_t line = vertical ? (n_size - static_cast<std::size_t>(n) - 1) * n_size
                                        : static_cast<std::size_t>(n);
      if (!(a <= b)) continue;
      // The pixels a .. b as whole numbers: each m is the same double.
      for (int i = static_cast<int>(a), last_i = static_cast<int>(b); i <= last_i; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const std::size_t at = vertical ? line + u : (n_size - u - 1) * n_size + line;
        if (whole || at < total) px[at] = gate(g + (static_cast<double>(i) - from) * q);
      }
    }
  }
};

}  // namespace

void crastr(std::span<const unsigned char> radial, int num_radial, int size, float start, float delta,
            int& iret) {
  iret = CR_OK;
  if (radial.empty() || size < 1) return;
  const Wedge wedge{radial, std::clamp(num_radial + 1, 0, static_cast<int>(radial.size()) - 1), size};
  const double h = 0.5 * size;
  double az = start + 0.5 * static_cast<double>(delta), w1 = start, w2 = static_cast<double>(start) + delta;
  if (az >= 360) az -= 360;
  if (w2 >= 360) w2 -= 360;
  const bool vertical = az <= 45 || (az >= 135 && az <= 225) || az >= 315;
  const bool swapped = (vertical && az > 90 && az < 270) || (!vertical && az < 180);
  if (swapped) std::swap(w1, w2);
  constexpr double kRad = 0.0174532925;
  const double s1 = std::sin(w1 * kRad), c1 = std::cos(w1 * kRad);
  const double s2 = std::sin(w2 * kRad), c2 = std::cos(w2 * kRad);
  const double far_gate = num_radial - 0.00001;
  if (vertical) {
    const double t1 = s1 / c1, t2 = s2 / c2, p = s2 > s1 ? 1 / c1 : 1 / c2, q = std::sin(az * kRad);
    if (!std::isfinite(t1) || !std::isfinite(t2) || !std::isfinite(p)) return;
    const double y0 = az < 180 ? h + h * c2 : h + h * c1;
    double g = swapped ? far_gate : 0;
    const double left = swapped ? (y0 - h) * t1 + h : h, right = swapped ? (y0 - h) * t2 + h : h;
    if (az < 180) g -= (right - left + 1) * q;
    wedge.sweep(true, swapped ? y0 : h, swapped ? h : y0, g, left, right, p, q, t1, t2);
  } else {
    const double t1 = c1 / s1, t2 = c2 / s2, q = std::cos(az * kRad), p = c2 > c1 ? 1 / s1 : 1 / s2;
    if (!std::isfinite(t1) || !std::isfinite(t2) || !std::isfinite(p)) return;
    const double x0 = az > 90 && az < 270 ? h + h * s1 : h + h * s2;
    double g = swapped ? 0 : far_gate;
    const double bottom = swapped ? h : (x0 - h) * t1 + h, top = swapped ? h : (x0 - h) * t2 + h;
    if (az < 90 || az > 270) g -= (top - bottom + 1) * q;
    wedge.sweep(false, swapped ? h : x0, swapped ? x0 : h, g, bottom, top, p, q, t1, t2);
  }
}

void crnids(std::string_view imgnam, int& iret) {
  const ImgDef& d = imgdef;
  ImageFile f;
  if (!data_size_ok(d.imldat) || !open_image(imgnam, "", f) || !seek_to(f, d.imdoff)) {
    iret = CR_NO_FILE;
    return;
  }
  // The raw buffer is never grown for bytes the file cannot give.
  const std::size_t want = bytes_after(f, std::int64_t{d.imdoff} + 2, d.imldat);
  if (!hold_raw(want)) {
    iret = CR_NO_MEMORY;
    return;
  }
  std::array<unsigned char, 2> count_bytes{};
  if (read_into(f, count_bytes) != count_bytes.size()) {
    iret = CR_NO_FILE;
    return;
  }
  const std::size_t got = read_into(f, std::span(rawData).first(want));
  Halves c{count_bytes, 0, d.imbswp == 1};
  int count = 0;
  c.take(count);
  Halves h{std::span<const unsigned char>(rawData).first(got), 0, d.imbswp == 1};
  iret = paint_product(h, count, byte_pair_rows(), RunRules{});
}

void crnexz(std::string_view imgnam, int& iret) {
  const ImgDef& d = imgdef;
  if (!data_size_ok(d.imldat) || d.imdoff < 0 || d.imdoff > kNidsMaxData) {
    iret = CR_NO_FILE;
    return;
  }
  std::vector<unsigned char> file;
  if (!read_whole(imgnam, file) || d.imprsz < 0 || static_cast<std::size_t>(d.imprsz) > file.size()) {
    iret = CR_NO_FILE;
    return;
  }
  // The header's size, but never more than the file can inflate to: zlib
  // makes at most 1032 bytes of one.
  const std::size_t header_size = static_cast<std::size_t>(d.imldat) + static_cast<std::size_t>(d.imdoff);
  const std::size_t inflatable = kZlibMostRatio * (file.size() - static_cast<std::size_t>(d.imprsz));
  if (!prepare_buffer(std::min(header_size, inflatable) + kInflateSlack)) {
    iret = CR_NO_MEMORY;
    return;
  }
  std::size_t made = 0;
  iret = inflate_product(file, static_cast<std::size_t>(d.imprsz), made);
  if (iret != CR_OK) return;
  const std::span<const unsigned char> out = std::span<const unsigned char>(nexz_buffer).first(made);
  std::size_t msg = 0;
  if (!message_start(out, msg) || out.size() - msg < static_cast<std::size_t>(d.imdoff) + 2) {
    iret = CR_NO_FILE;
    return;
  }
  const std::size_t at = msg + static_cast<std::size_t>(d.imdoff);
  const int count = big_half(out, at);
  Halves h{out, at + 2, d.imbswp == 1};
  iret = paint_product(h, count, false, RunRules{true, true});
}

namespace gn_detail {
void reset_nexz_buffer() { std::vector<unsigned char>().swap(nexz_buffer); }
}  // namespace gn_detail

}  // namespace broma
