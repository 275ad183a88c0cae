// NOWrad mosaics (run-length coded lines) and netCDF images (plain bytes).
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "common/missing.h"
#include "common/netcdf_file.h"
#include "driver/active/gn/pixel_detail.h"
#include "driver/active/gn/pixels.h"
#include "zavlib/in/imgdef.h"

namespace broma {
namespace {

using namespace gn_detail;

// The NOWrad code stream: lines of runs between control sequences.
class NowradCodes {
 public:
  // The bytes are viewed and not copied, so they must outlive this object.
  explicit NowradCodes(std::span<const unsigned char> b) : b_(b) {}

  // The stream must open with a line start, whose first three bytes are skipped without being
  // compared. After that both control sequences are tested before code(), because their leading
  // 0x00 would otherwise be painted as one pixel of colour 0. Each pass moves i_ forward or
  // returns, so the loop ends on any input.
  void decode() {
    if (!line_start()) return;
    while (i_ < b_.size()) {
      if (is_sequence(0x0C)) {
        if (!line_start()) return;
        continue;
      }
      if (is_sequence(0x02)) return;
      if (!code()) return;
    }
  }

 private:
  bool is_sequence(unsigned char tag) const {
    return b_.size() - i_ >= 3 && b_[i_] == 0x00 && b_[i_ + 1] == 0xF0 && b_[i_ + 2] == tag;
  }
  // Past the line start, the line number read; false when the data end.
  bool line_start() {
    i_ += 3;
    // The first test must come before the subtraction, which is unsigned and would wrap once i_
    // has passed the end.
    if (i_ > b_.size() || b_.size() - i_ < 2) return false;
    line_ = big_half(b_, i_);
    i_ += 2;
    element_ = 0;
    return true;
  }
  // One code; false when the data end inside it.
  bool code() {
    const unsigned char byte = b_[i_];
    // The high half of the byte chooses how the run length is coded and the low half is the
    // colour: 0x35 is 4 pixels of colour 5.
    const int k = byte >> 4, c = byte & 0x0F;
    std::int64_t run = 0;
    if (k <= 0xC) {
      run = k + 1;
      i_ += 1;
    } else if (k == 0xD) {
      if (b_.size() - i_ < 3) return false;
      // The stored length is one less than the run: D2 01 00 gives 256 + 1 = 257 pixels of colour
      // 2.
      run = big_half(b_, i_ + 1) + 1;
      i_ += 3;
    } else if (k == 0xE) {
      if (b_.size() - i_ < 2) return false;
      run = b_[i_ + 1] + 1;
      i_ += 2;
    } else {
      // A control code: two bytes when a 0x00 stands on both sides.
      const bool pair = c == 0 && i_ > 0 && b_[i_ - 1] == 0 && b_.size() - i_ >= 2 && b_[i_ + 1] == 0;
      // run stays 0 here, so paint() does nothing and element_ keeps its column.
      i_ += pair ? 2 : 1;
    }
    paint(run, static_cast<unsigned char>(c));
    // The column advances even when nothing was painted, so the rest of a dropped or overlong line
    // stays dropped.
    element_ += run;
    return true;
  }
  void paint(std::int64_t run, unsigned char colour) const {
    const ImgDef& d = imgdef;
    if (run <= 0 || line_ < 1 || line_ > d.imnlin || element_ >= d.imnpix) return;
    const std::int64_t base = std::int64_t{line_ - 1} * d.imnpix;
    // A run is cut at the line's end and does not carry into the next line: with imnpix 10, a run
    // of 4 from element 8 paints elements 8 and 9.
    const std::int64_t end = std::min<std::int64_t>(element_ + run, d.imnpix);
    for (std::int64_t e = element_; e < end; ++e) {
      const auto at = static_cast<std::size_t>(base + e);
      if (at < imgData.size()) imgData[at] = colour;
    }
  }

  std::span<const unsigned char> b_;
  std::size_t i_ = 0;
  int line_ = 0;
  std::int64_t element_ = 0;
};

// Variable 0 is a byte array of imnlin x imnpix.
bool image_variable(const NcReadFile& f) {
  const int nc = f.id();
  const ImgDef& d = imgdef;
  nc_type type = NC_NAT;
  int ndims = 0;
  if (f.nc().inq_vartype(nc, 0, &type) != NC_NOERR || (type != NC_BYTE && type != NC_UBYTE)) return false;
  if (f.nc().inq_varndims(nc, 0, &ndims) != NC_NOERR || ndims != 2) return false;
  std::array<int, 2> dims{};
  std::array<std::size_t, 2> len{};
  if (f.nc().inq_vardimid(nc, 0, dims.data()) != NC_NOERR) return false;
  for (std::size_t k = 0; k < 2; ++k) {
    if (f.nc().inq_dimlen(nc, dims[k], &len[k]) != NC_NOERR) return false;
  }
  // The signs are tested before the casts, which would turn a negative size into a huge one. The
  // last test matters to crncdf, whose read is given only a pointer into imgData and no room.
  return d.imnlin >= 1 && d.imnpix >= 1 && len[0] == static_cast<std::size_t>(d.imnlin) &&
         len[1] == static_cast<std::size_t>(d.imnpix) && len[0] * len[1] <= imgData.size();
}

}  // namespace

void crnowr(std::string_view imgnam, int& iret) {
  ImgDef& d = imgdef;
  iret = CR_OK;
  ImageFile f;
  if (!open_image(imgnam, "", f) || d.imdoff < 0 || d.imdoff > f.size) {
    iret = CR_NO_FILE;
    return;
  }
  // The length is stored in imgdef itself, so it stays set after this call. The offset was checked
  // above, so the difference is not negative.
  if (d.imldat == IMISSD) d.imldat = static_cast<int>(std::min<std::int64_t>(f.size - d.imdoff, INT_MAX));
  if (!seek_to(f, d.imdoff)) {
    iret = CR_NO_FILE;
    return;
  }
  const std::size_t want = bytes_after(f, d.imdoff, d.imldat);
  if (!hold_raw(want)) {
    iret = CR_NO_MEMORY;
    return;
  }
  const std::size_t got = read_into(f, std::span(rawData).first(want));
  // Only the bytes that arrived are decoded, not older content of rawData. Codes that end early
  // leave the lines painted so far, with iret still CR_OK.
  NowradCodes(std::span<const unsigned char>(rawData).first(got)).decode();
}

void crncdf(std::string_view imgnam, int& iret) {
  const ImgDef& d = imgdef;
  // Failure is set first, so each early return below reports it.
  iret = CR_NO_FILE;
  const NcReadFile nc{std::string(imgnam)};
  if (!nc.open() || !image_variable(nc)) return;
  const std::array<std::size_t, 2> start{0, 0};
  const std::array<std::size_t, 2> count{static_cast<std::size_t>(d.imnlin), static_cast<std::size_t>(d.imnpix)};
  if (nc.nc().get_vara_uchar(nc.id(), 0, start.data(), count.data(), imgData.data()) != NC_NOERR) return;
  iret = CR_OK;
}

}  // namespace broma
