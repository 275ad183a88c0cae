// The pixel readers' files and buffers, and the run-length radials and
// rows that the NIDS readers share.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/strformat.h"
#include "driver/active/gn/pixel_detail.h"
#include "driver/active/gn/pixels.h"
#include "zavlib/er/er.h"
#include "zavlib/in/imgdef.h"

namespace broma::gn_detail {

bool open_image(std::string_view name, std::string_view defdir, ImageFile& f) {
  int ier = 0;
  f.fp = cfl_ropn(name, defdir, ier);
  if (!f.fp) return false;
  if (::fseeko(f.fp.get(), 0, SEEK_END) != 0) return false;
  f.size = ::ftello(f.fp.get());
  return f.size >= 0 && ::fseeko(f.fp.get(), 0, SEEK_SET) == 0;
}

bool seek_to(ImageFile& f, std::int64_t offset) {
  int ier = 0;
  cfl_seek(f.fp.get(), offset, 0, ier);
  return ier == 0;
}

std::size_t read_into(ImageFile& f, std::span<unsigned char> out) {
  std::size_t got = 0;
  // cfl_read takes an int count.
  while (got < out.size()) {
    const std::size_t n = std::min<std::size_t>(out.size() - got, INT_MAX);
    int nbin = 0, ier = 0;
    cfl_read(f.fp.get(), static_cast<int>(n), out.subspan(got, n), nbin, ier);
    got += static_cast<std::size_t>(nbin);
    // A short read is tried again from where it stopped, but an error or an empty read ends the
    // loop, which could otherwise spin at the end of the file.
    if (ier != 0 || nbin == 0) break;
  }
  return got;
}

std::size_t bytes_after(const ImageFile& f, std::int64_t offset, std::int64_t want) {
  // Testing offset first keeps the subtraction below positive: size 1000, offset 900 and want 300
  // give 100.
  if (want <= 0 || offset < 0 || offset >= f.size) return 0;
  return static_cast<std::size_t>(std::min(want, f.size - offset));
}

bool read_whole(std::string_view name, std::vector<unsigned char>& bytes) {
  ImageFile f;
  if (!open_image(name, "", f) || f.size <= 0 || !sized(bytes, static_cast<std::size_t>(f.size))) {
    return false;
  }
  return read_into(f, bytes) == bytes.size();
}

bool sized(std::vector<unsigned char>& v, std::size_t n) {
  try {
    v.assign(n, 0);
  } catch (const std::bad_alloc&) {
    std::vector<unsigned char>().swap(v);
    return false;
  } catch (const std::length_error&) {
    std::vector<unsigned char>().swap(v);
    return false;
  }
  return true;
}

bool hold_raw(std::size_t n) {
  // A buffer that is already large enough is kept with its old bytes; only a new one starts as
  // zeros.
  if (!rawData.empty() && last_rawsize >= n && rawData.size() >= n) return true;
  if (n > UINT_MAX) return false;
  // The old buffer goes before the new one is requested, so both never take memory together, and a
  // failed request leaves size 0 on record.
  std::vector<unsigned char>().swap(rawData);
  last_rawsize = 0;
  if (!sized(rawData, n)) return false;
  last_rawsize = static_cast<unsigned int>(n);
  return true;
}

bool Halves::take(int& v) {
  if (!have(2)) return false;
  const int hi = b[pos], lo = b[pos + 1];
  // In memory order, then swapped when the file's order differs.
  const std::uint16_t native = static_cast<std::uint16_t>(std::endian::native == std::endian::big
                                                              ? (hi << 8) | lo
                                                              : (lo << 8) | hi);
  // Bytes 12 34 hex read as 3412 on a little-endian machine, and swap turns that into 1234; the
  // result is 0 to 65535, never negative.
  const std::uint16_t value = swap ? static_cast<std::uint16_t>((native >> 8) | (native << 8)) : native;
  v = value;
  pos += 2;
  return true;
}

namespace {

// One radial's run bytes into radial; false when a run passes the buffer
// and such runs fail.
bool expand_radial(std::span<const unsigned char> runs, std::vector<unsigned char>& radial,
                   int& filled, bool drop_overflow) {
  const auto cap = static_cast<int>(radial.size());
  filled = 0;
  for (const unsigned char byte : runs) {
    const int run = byte >> 4;
    if (filled + run > cap) {
      if (!drop_overflow) return false;
    }
    // filled never passes cap, so n cannot be negative. With room for 10 bins, 8 filled and a run
    // of 5, two bins are written and later runs add nothing.
    const int n = std::min(run, cap - filled);
    // The high four bits are the run and the low four the level: 53 hex gives five bins of 3. Bins
    // past filled keep what an earlier radial left.
    std::fill_n(radial.begin() + filled, n, static_cast<unsigned char>(byte & 0x0F));
    filled += n;
  }
  return true;
}

void bad_radial(int run, int length) {
  int ier = 0;
  er_wmsg_("NEXZ", 1, strformat("bad radial [%d %d]", run, length), ier);
}

}  // namespace

int paint_run_radials(Halves& h, int count, RunRules rules) {
  // The radar sits at the centre, so a radial needs half the image width: 460 pixels give 230
  // bins, plus two spare ones.
  const int bins = std::max(imgdef.imnpix, 0) / 2;
  std::vector<unsigned char> radial;
  if (!sized(radial, static_cast<std::size_t>(bins) + 2)) return CR_NO_MEMORY;
  for (int k = 0; k < count; ++k) {
    int halves = 0, start = 0, width = 0;
    if (!h.take(halves) || !h.take(start) || !h.take(width)) return CR_OK;
    // The header counts 16-bit halves, so 50 means 100 run bytes.
    const std::size_t length = 2 * static_cast<std::size_t>(halves);
    if (!h.have(length)) {
      if (rules.report_cut) bad_radial(static_cast<int>(h.b.size() - h.pos), static_cast<int>(length));
      return CR_OK;
    }
    int filled = 0;
    if (!expand_radial(h.b.subspan(h.pos, length), radial, filled, rules.drop_overflow)) {
      return CR_RUN_PAST_IMAGE;
    }
    h.pos += length;
    int ier = 0;
    // Angles are stored in tenths of a degree: 1805 becomes 180.5.
    crastr(radial, filled, imgdef.imnpix, static_cast<float>(start) / 10, static_cast<float>(width) / 10,
           ier);
  }
  return CR_OK;
}

int paint_run_rows(Halves& h, int count, bool pairs) {
  const ImgDef& d = imgdef;
  // A negative width would become a huge size_t in the cast below.
  if (d.imnpix < 1) return CR_OK;
  const auto width = static_cast<std::size_t>(d.imnpix);
  for (int row = 0; row < count && row < d.imnlin; ++row) {
    int nbytes = 0;
    if (!h.take(nbytes)) return CR_OK;
    const std::size_t units = pairs ? static_cast<std::size_t>(nbytes / 2) : static_cast<std::size_t>(nbytes);
    const std::size_t step = pairs ? 2 : 1;
    if (!h.have(units * step)) return CR_OK;
    const std::size_t base = static_cast<std::size_t>(row) * width;
    std::size_t e = 0;
    for (std::size_t u = 0; u < units; ++u, h.pos += step) {
      const unsigned char b0 = h.b[h.pos];
      // As a pair, 0A 05 hex is ten pixels of colour 5; packed in one byte, A5 hex is the same
      // run.
      const std::size_t run = pairs ? b0 : static_cast<std::size_t>(b0 >> 4);
      const auto colour = static_cast<unsigned char>(pairs ? h.b[h.pos + 1] : (b0 & 0x0F));
      if (e + run > width) return CR_RUN_PAST_IMAGE;
      for (std::size_t i = 0; i < run && base + e + i < imgData.size(); ++i) imgData[base + e + i] = colour;
      e += run;
    }
    // A row whose runs end early is filled up with 0, so old pixels do not show through.
    for (; e < width && base + e < imgData.size(); ++e) imgData[base + e] = 0;
  }
  return CR_OK;
}

}  // namespace broma::gn_detail
