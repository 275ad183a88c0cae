// The land/sea mask of the internal grid from the half-degree bit table.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/chars.h"
#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/er/er.h"

namespace broma {

namespace {

constexpr std::string_view kTable = "landsea.tbl";
constexpr int kLineChars = 81;  // 80 characters and the terminator
constexpr int kWordsPerLine = 6;
constexpr int kRows = 361, kColumns = 721;

void file_message(int status) {
  int ier = 0;
  er_wmsg_("FL", status, kTable, ier);
}

// Takes one to eight hex digits of either case, without sign or prefix. Eight digits fill all 32
// bits, so a word from 80000000 up comes out as a negative int; btest reads it back through
// unsigned. A refused word leaves out unchanged.
bool hex_word(std::string_view w, int& out) {
  if (w.empty() || w.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : w) {
    const int d = is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  out = static_cast<int>(v);
  return true;
}

// The six words of one data line; false for anything else.
bool data_line(std::string_view line, std::span<int> six) {
  const std::vector<std::string_view> w = words(line, " \t");
  if (w.size() != six.size()) return false;
  for (std::size_t i = 0; i < w.size(); ++i)
    if (!hex_word(w[i], six[i])) return false;
  return true;
}

// Reads the whole table into t; the "FL" status of the first fault.
int read_table(std::FILE* fp, std::array<int, kDgLandSeaWords>& t) {
  std::string line;
  // The word count of the table must be a multiple of six, or the last subspan would reach past
  // its end.
  for (std::size_t filled = 0; filled < t.size(); filled += kWordsPerLine) {
    int ier = 0;
    cfl_trln(fp, kLineChars, line, ier);
    if (ier == CFL_EOF) return CFL_READ_ERROR;
    // A line cut at the length limit is still parsed and passes if six words came through.
    if (ier != 0 && ier != CFL_LINE_CUT) return ier;
    if (!data_line(line, std::span<int>(t).subspan(filled, kWordsPerLine))) return CFL_READ_ERROR;
  }
  return 0;
}

// The table's bit of a point: row of the latitude, column of the west
// longitude (Greenwich is column 720); -1 when the point has no place.
long bit_index(float lat, float lon) {
  const double la = lat * dg_detail::kRadToDeg, lo = lon * dg_detail::kRadToDeg;
  if (!(std::fabs(la) < 180.0) || !std::isfinite(lo)) return -1;
  // Turns east longitude into west longitude above 0 and up to 360. At 45 north, 90 west, w is 90,
  // the row is 270 and the column 180, giving bit 270 * 721 + 180 = 194850, which is bit 2 of word
  // 6089.
  double w = std::fmod(360.0 - lo, 360.0);
  if (w < 0.0) w += 360.0;
  if (w < 1.0e-6) w = 360.0;
  const long r = std::lround(2.0 * (90.0 + la));
  const long c = std::lround(2.0 * w);
  if (r < 0 || r >= kRows || c < 0 || c >= kColumns) return -1;
  return r * kColumns + c;
}

// Coordinates and table must both be ready before the loop, and the spans are taken only after
// dg_ltln has run, since it provides the slots of latitude and longitude. A point with missing
// coordinates or no place in the table becomes RMISSD, the others 0 or 1.
int fill_mask() {
  int ier = 0;
  dg_ltln(ier);
  if (ier != 0) return ier;
  dg_lncr(ier);
  if (ier != 0) return ier;
  const std::span<const float> lat = dg_detail::slot_span(_dgfile.idglat);
  const std::span<const float> lon = dg_detail::slot_span(_dgfile.idglon);
  const std::span<float> mask = dg_detail::slot_span(_dglndc.lndsea);
  for (std::size_t k = 0; k < mask.size(); ++k) {
    const long bit = ermiss(lat[k]) || ermiss(lon[k]) ? -1 : bit_index(lat[k], lon[k]);
    mask[k] = bit < 0 ? RMISSD : static_cast<float>(btest(_dglndc.ls[static_cast<std::size_t>(bit / 32)],
                                                          static_cast<int>(bit % 32)));
  }
  return 0;
}

}  // namespace

// Bit 0 is the lowest. The shift is done unsigned so that a negative word brings in no sign bits,
// and a position outside 0 to 31 gives 0 because such a shift is undefined.
int btest(int i, int j) {
  if (j < 0 || j > 31) return 0;
  return static_cast<int>((static_cast<std::uint32_t>(i) >> j) & 1u);
}

void dg_lncr(int& iret) {
  iret = 0;
  if (dg_landsea_read) return;
  int ier = 0;
  const CflFile fp = cfl_tbop(kTable, "grid", ier);
  if (ier == 0) {
    // The table is read into a local copy and stored only when complete, so a bad file leaves the
    // record as it was. The flag then stays unset and the next call tries the file again.
    std::array<int, kDgLandSeaWords> t{};
    ier = read_table(fp.get(), t);
    if (ier == 0) {
      _dglndc.ls = t;
      dg_landsea_read = true;
      return;
    }
  }
  file_message(ier);
  iret = DG_NO_LANDSEA;
}

void dg_lncx(int& iret) {
  int computed = 0;
  dg_cndg("LND_SEA_MASK", _dglndc.lndsea, computed, iret);
  if (iret != 0 || computed == 1) return;
  iret = fill_mask();
  // Without the release, a later request could take the unfinished mask for a computed one.
  if (iret != 0) dg_detail::forget_cached(_dglndc.lndsea);
}

}  // namespace broma
