// AREA and GINI pixels: the data block read whole, AREA line prefixes
// stripped and one band picked, multi-byte pixels high byte first.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "driver/active/gn/pixel_detail.h"
#include "driver/active/gn/pixels.h"
#include "zavlib/in/imgdef.h"

namespace broma {
namespace {

using namespace gn_detail;

// The level-map byte that names the band shown.
constexpr unsigned char kShownBand = 8;

// Bytes of the data block, those the file did not hold reading as 0.
struct Block {
  std::span<const unsigned char> b;
  unsigned char at(std::int64_t i) const {
    return i >= 0 && static_cast<std::uint64_t>(i) < b.size() ? b[static_cast<std::size_t>(i)] : 0;
  }
  void copy(std::int64_t from, std::span<unsigned char> out) const {
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = at(from + static_cast<std::int64_t>(k));
  }
};

// Where line ii's pixels begin past its prefix, and the band offset.
std::int64_t pixel_start(const Block& raw, std::int64_t line_start, std::int64_t& band) {
  const ImgDef& d = imgdef;
  std::int64_t p = line_start;
  band = 0;
  if (d.imprsz == 0) return p;
  if (d.imvald != 0) p += 4;
  p += std::int64_t{d.imdcsz} + d.imclsz;
  if (d.imnchl == 1) return p + d.imlvsz;
  for (std::int64_t kk = 0; kk < d.imlvsz; ++kk) {
    if (p >= static_cast<std::int64_t>(raw.b.size())) return p + (d.imlvsz - kk);
    if (raw.at(p) == kShownBand) {
      band = kk;
      return p + (d.imlvsz - kk);
    }
    ++p;
  }
  return p;
}

void strip_prefixes(const Block& raw) {
  const ImgDef& d = imgdef;
  const std::int64_t out_line = std::int64_t{d.imnpix} * d.imdpth;
  const std::int64_t in_line = out_line * d.imnchl + d.imprsz;
  if (out_line <= 0) return;
  const auto total = static_cast<std::int64_t>(imgData.size());
  for (std::int64_t ii = 0; ii < d.imnlin && ii * out_line < total; ++ii) {
    std::int64_t band = 0;
    const std::int64_t p = pixel_start(raw, ii * in_line, band);
    const std::int64_t n = std::min(out_line, total - ii * out_line);
    raw.copy(p + band, std::span(imgData).subspan(static_cast<std::size_t>(ii * out_line),
                                                  static_cast<std::size_t>(n)));
  }
}

// The machine's byte order, tested when the program runs.
bool host_little_endian() {
  const std::uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

}  // namespace

void crarea_pixel(std::span<unsigned char> dptr) {
  const ImgDef& d = imgdef;
  if (d.imdpth <= 1) return;
  const bool reverse = host_little_endian() ? d.imbswp == 0 : d.imbswp == 1;
  if (!reverse) return;
  const auto depth = static_cast<std::size_t>(d.imdpth);
  const std::int64_t pixels = std::int64_t{std::max(d.imnpix, 0)} * std::max(d.imnlin, 0);
  const std::size_t n = std::min(static_cast<std::size_t>(pixels), dptr.size() / depth);
  for (std::size_t k = 0; k < n; ++k) std::reverse(dptr.begin() + k * depth, dptr.begin() + (k + 1) * depth);
}

void crarea(std::string_view imgnam, int& iret) {
  const ImgDef& d = imgdef;
  if (d.imdpth < 1) {
    iret = CR_BAD_DEPTH;
    return;
  }
  ImageFile f;
  if (!open_image(imgnam, "", f) || !seek_to(f, d.imdoff)) {
    iret = CR_NO_FILE;
    return;
  }
  iret = CR_OK;
  // The file can give no more than it holds after the offset: the raw
  // buffer is never grown for bytes that cannot come.
  const std::size_t want = bytes_after(f, d.imdoff, d.imldat);
  if (d.imprsz == 0 && d.imnchl == 1) {
    const std::span<unsigned char> out(imgData);
    const std::size_t got = read_into(f, out.first(std::min(want, out.size())));
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), 0);
  } else {
    if (!hold_raw(want)) {
      iret = CR_NO_MEMORY;
      return;
    }
    const std::size_t got = read_into(f, std::span(rawData).first(want));
    strip_prefixes(Block{std::span<const unsigned char>(rawData).first(got)});
  }
  crarea_pixel(imgData);
}

void crgini(std::string_view imgnam, int& iret) {
  const ImgDef& d = imgdef;
  iret = CR_OK;
  ImageFile f;
  if (!open_image(imgnam, "", f) || !seek_to(f, d.imdoff)) {
    iret = CR_NO_FILE;
    return;
  }
  const std::size_t n = std::min(bytes_after(f, d.imdoff, d.imldat), imgData.size());
  read_into(f, std::span(imgData).first(n));
}

}  // namespace broma
