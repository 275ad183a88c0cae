/*
 * Converts data in raw byte buffers: word byte order, short big-endian integers and VAX floats.
 * The word routines clip their count through word_count to what both spans hold, while the integer
 * routines have field_inside check the field before they touch the buffer. No state is kept
 * between calls.
 */
#include "zavlib/mv/mv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace broma {

namespace {

// Words that both buffers hold, at most n.
std::size_t word_count(int n, std::size_t in_bytes, std::size_t out_bytes) {
  // A negative n must be caught before the cast, which would turn it into a huge count. Bytes left
  // over after the last whole word are ignored.
  if (n <= 0) return 0;
  return std::min({static_cast<std::size_t>(n), in_bytes / 4, out_bytes / 4});
}

// Applies a byte permutation to each word; each word is copied first so the
// buffers may overlap exactly.
int permute(int n, std::span<const std::byte> in, std::span<std::byte> out,
            const std::array<int, 4>& from) {
  const std::size_t nw = word_count(n, in.size(), out.size());
  for (std::size_t w = 0; w < nw; ++w) {
    std::array<std::byte, 4> b;
    std::copy_n(in.data() + 4 * w, 4, b.data());
    for (std::size_t k = 0; k < 4; ++k) out[4 * w + k] = b[static_cast<std::size_t>(from[k])];
  }
  return 0;
}

bool field_inside(std::size_t size, int istart, int nbytes) {
  if (nbytes < 1 || nbytes > 4 || istart < 0) return false;
  return static_cast<std::size_t>(istart) + static_cast<std::size_t>(nbytes) <= size;
}

}  // namespace

// The whole-word reversal of the DM readers' long runs: in place (the
// usual call) the bytes of each word are exchanged through one pointer,
// a loop the compiler vectorises.
int mv_swp4_(int n, std::span<const std::byte> valin, std::span<std::byte> valout) {
  if (static_cast<const void*>(valin.data()) != static_cast<void*>(valout.data()))
    return permute(n, valin, valout, {3, 2, 1, 0});
  const std::size_t nw = word_count(n, valin.size(), valout.size());
  std::byte* p = valout.data();
  for (std::size_t w = 0; w < nw; ++w, p += 4) {
    const std::byte b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    p[0] = b3;
    p[1] = b2;
    p[2] = b1;
    p[3] = b0;
  }
  return 0;
}

int mv_swp2_(int n, std::span<const std::byte> valin, std::span<std::byte> valout) {
  return permute(n, valin, valout, {1, 0, 3, 2});
}

int mv_sw42_(int n, std::span<const std::byte> valin, std::span<std::byte> valout) {
  return permute(n, valin, valout, {2, 3, 0, 1});
}

void mv_btoi_(std::span<const std::byte> barray, int istart, int nbytes, bool negflg, int& ivalue,
              int& iret) {
  ivalue = 0;
  if (!field_inside(barray.size(), istart, nbytes)) {
    iret = MV_OUTSIDE;
    return;
  }
  iret = 0;
  const std::size_t p = static_cast<std::size_t>(istart);
  // Sign bit of the field: 0x80 for one byte, 0x8000 for two. The bytes 80 05 give -5 with negflg
  // and 32773 without.
  const std::uint32_t top = 0x80u << (8 * (nbytes - 1));
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(nbytes); ++k)
    v = (v << 8) | std::to_integer<std::uint32_t>(barray[p + k]);
  if (negflg && (v & top) != 0) {
    // The magnitude is at most 31 bits, so its negation always fits.
    ivalue = -static_cast<int>(v & ~top);
  } else {
    ivalue = static_cast<int>(v);  // four bytes wrap as two's complement
  }
}

void mv_itob_(int ivalue, int istart, int nbytes, std::span<std::byte> barray, int& iret) {
  if (!field_inside(barray.size(), istart, nbytes)) {
    iret = MV_OUTSIDE;
    return;
  }
  iret = 0;
  const std::size_t p = static_cast<std::size_t>(istart);
  const auto u = static_cast<std::uint32_t>(ivalue);
  // Negating as unsigned keeps the most negative int well defined. High bytes that do not fit the
  // field are dropped: 300 in one byte is stored as 44.
  std::uint32_t mag = ivalue < 0 ? 0u - u : u;
  for (int k = nbytes - 1; k >= 0; --k) {
    barray[p + static_cast<std::size_t>(k)] = static_cast<std::byte>(mag & 0xFFu);
    mag >>= 8;
  }
  // The result is sign and magnitude, to be read back with negflg set: -5 in two bytes is first 00
  // 05, then 80 05.
  if (ivalue < 0) barray[p] |= std::byte{0x80};
}

int mv_ve32_(int n, std::span<const std::byte> valin, std::span<std::byte> valout) {
  const std::size_t nw = word_count(n, valin.size(), valout.size());
  for (std::size_t w = 0; w < nw; ++w) {
    std::array<std::uint8_t, 4> b;
    for (std::size_t k = 0; k < 4; ++k) b[k] = std::to_integer<std::uint8_t>(valin[4 * w + k]);
    std::byte* out = valout.data() + 4 * w;
    const unsigned sign = b[1] & 0x80u;
    const int e = ((b[1] & 0x7F) << 1) | (b[0] >> 7);
    std::array<std::uint8_t, 4> r{};
    if (e == 0) {
      const bool frac_zero = (b[0] & 0x7F) == 0 && b[2] == 0 && b[3] == 0;
      // Exponent 0 is accepted only with every other bit clear, which gives 0.0. Otherwise the
      // loop ends: w is the number of words already handled, and the output from there on is not
      // written.
      if (sign != 0 || !frac_zero) {
        std::fputs("Illegal Floating point value in real conversion\n", stderr);
        return static_cast<int>(w);
      }
    } else if (e - 2 <= 0) {
      // Exponents 1 and 2 would drop to 0 or below in IEEE form; the word becomes 0.0 and the
      // conversion goes on.
      std::fputs("Floating point underflow in real conversion\n", stderr);
    } else {
      // VAX F has bias 128 and a mantissa of the form 0.1f, IEEE has 127 and 1.f, so the exponent
      // drops by 2. The bytes 80 40 00 00 (1.0) have e = 129, giving ie = 127 and the output 3F 80
      // 00 00.
      const unsigned ie = static_cast<unsigned>(e - 2);
      r[0] = static_cast<std::uint8_t>(sign | (ie >> 1));
      r[1] = static_cast<std::uint8_t>(((ie & 1u) << 7) | (b[0] & 0x7Fu));
      r[2] = b[3];
      r[3] = b[2];
    }
    for (std::size_t k = 0; k < 4; ++k) out[k] = static_cast<std::byte>(r[k]);
  }
  return static_cast<int>(nw);
}

}  // namespace broma
