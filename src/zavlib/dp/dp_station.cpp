/*
 * Keeps a table of station packings, each a list of parameters laid end to end as bit fields, and
 * turns packed words back into floats. A packing is registered first, which fills one row of dpcmn
 * and marks it used in zavbdta.iflgdp; the number handed back selects that row when unpacking.
 * Releasing a packing clears only the mark, and the row is overwritten when the number is given
 * out again.
 */
#include <cmath>
#include <cstdint>

#include "common/missing.h"
#include "zavlib/dp/dp.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

DpCmn dpcmn;

namespace {

// 10 to the power n in single precision by repeated squaring (of 0.1 for a
// negative n), as the packed values were scaled when written.
float power_of_ten(int n) {
  float base = n < 0 ? 0.1f : 10.0f;
  // Widened before the sign change, so the lowest int has a positive counterpart.
  std::int64_t e = n < 0 ? -static_cast<std::int64_t>(n) : n;
  float result = 1.0f;
  while (e > 0) {
    // For n = 5 (binary 101) the result takes 10, skips 100, then takes 10000, giving 100000.
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return result;
}

int free_packing() {
  for (int i = 0; i < kDpMaxPackings; ++i)
    if (zavbdta.iflgdp[i] == 0) return i + 1;
  return 0;
}

// Every value the terms can unpack to is a finite float other than all 0:
// a scale or an offset beyond that would fill the reports with infinities.
bool representable(int logscl, int iofset, int nbits) {
  // The unpacked values grow evenly with the field, so testing both ends covers those between. The
  // top field is 2^nbits - 2, as all ones means missing.
  const double scale = power_of_ten(logscl);
  const double top = static_cast<double>((std::uint32_t{1} << nbits) - 2u);
  const auto finite = [](double v) { return std::isfinite(static_cast<float>(v)); };
  return scale > 0.0 && std::isfinite(scale) && finite(iofset * scale) && finite((iofset + top) * scale);
}

bool counts_ok(int ndata, std::span<const int> logscl, std::span<const int> iofset,
               std::span<const int> nbits) {
  const auto n = static_cast<std::size_t>(ndata);
  return ndata >= 1 && ndata <= kDpMaxParms && logscl.size() >= n && iofset.size() >= n &&
         nbits.size() >= n;
}

}  // namespace

void dp_setp_(int ndata, std::span<const int> logscl, std::span<const int> iofset,
              std::span<const int> nbits, int& ipkno, int& nwords, int& iret) {
  ipkno = 0;
  iret = 0;
  // A full table is reported before the arguments are looked at.
  const int num = free_packing();
  if (num == 0) {
    iret = DP_NONE_FREE;
    return;
  }
  if (!counts_ok(ndata, logscl, iofset, nbits)) {
    iret = DP_BAD_COUNT;
    return;
  }
  // All parameters are checked before the first is stored, so a refused call leaves the row as it
  // was.
  for (int i = 0; i < ndata; ++i) {
    if (nbits[i] < 1 || nbits[i] > 31) {
      iret = DP_BAD_BITS;
      return;
    }
    if (!representable(logscl[i], iofset[i], nbits[i])) {
      iret = DP_BAD_RESOLUTION;
      return;
    }
  }
  const int k = num - 1;
  int t = 0;  // bits of the parameters before this one
  for (int i = 0; i < ndata; ++i) {
    dpcmn.koffst[k][i] = iofset[i];
    dpcmn.nbitsc[k][i] = nbits[i];
    dpcmn.scalec[k][i] = power_of_ten(logscl[i]);
    dpcmn.imissc[k][i] = (std::uint32_t{1} << nbits[i]) - 1u;
    // Word and bit are stored counting from 1. With widths 20 and 20 the second field has t = 20,
    // so word 1, bit 21, and the packing takes (40 - 1) / 32 + 1 = 2 words.
    dpcmn.iswrdc[k][i] = t / 32 + 1;
    dpcmn.isbitc[k][i] = t % 32 + 1;
    t += nbits[i];
  }
  dpcmn.ndatac[k] = ndata;
  dpcmn.nwordc[k] = (t - 1) / 32 + 1;
  zavbdta.iflgdp[k] = 1;
  nwords = dpcmn.nwordc[k];
  ipkno = num;
}

void dp_unpk_(int ipkno, std::span<const int> ibitst, std::span<float> data, int& iret) {
  iret = 0;
  if (ipkno < 1 || ipkno > kDpMaxPackings || zavbdta.iflgdp[ipkno - 1] == 0) {
    iret = DP_BAD_PACKING;
    return;
  }
  const int k = ipkno - 1;
  const int n = dpcmn.ndatac[k];
  if (ibitst.size() < static_cast<std::size_t>(dpcmn.nwordc[k]) ||
      data.size() < static_cast<std::size_t>(n)) {
    iret = DP_BAD_PACKING;
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int sw = dpcmn.iswrdc[k][i] - 1;
    const int sb = dpcmn.isbitc[k][i];
    const int nb = dpcmn.nbitsc[k][i];
    const std::uint32_t mask = dpcmn.imissc[k][i];
    // Fields start at the low end of a word, unlike the grid fields, which start at the high end.
    std::uint32_t field = (static_cast<std::uint32_t>(ibitst[sw]) >> (sb - 1)) & mask;
    // A field starting at bit 21 with 20 bits has 12 in this word; the other 8 come from the next
    // word, shifted up by 33 - 21 = 12.
    if (sb + nb - 1 > 32)
      field |= (static_cast<std::uint32_t>(ibitst[sw + 1]) << (33 - sb)) & mask;
    if (field == mask) {
      data[i] = RMISSD;
    } else {
      // Summed in 64 bits, since a 31-bit field plus a large offset can pass the int range.
      const std::int64_t v = static_cast<std::int64_t>(field) + dpcmn.koffst[k][i];
      data[i] = finite_or_missing(static_cast<float>(v) * dpcmn.scalec[k][i]);
    }
  }
}

void dp_endp_(int ipkno, int& iret) {
  if (ipkno < 1 || ipkno > kDpMaxPackings) {
    iret = DP_BAD_PACKING;
    return;
  }
  zavbdta.iflgdp[ipkno - 1] = 0;
}

void reset_dp_state() {
  zavbdta.iflgdp.fill(0);
  dpcmn = DpCmn{};
}

}  // namespace broma
