// Reading the current image behind the cache key, and the nearest-neighbour
// scaling and colour mapping both drivers draw images with.
#include "driver/active/gn/image_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "common/missing.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/im/calibration.h"
#include "zavlib/im/image_kinds.h"
#include "zavlib/in/imgdef.h"

namespace broma {

namespace {

std::size_t image_size(const ImgDef& d) {
  // A negative dimension counts as 0, giving an empty image and not a huge size after the cast.
  auto pos = [](int v) { return static_cast<std::size_t>(std::max(v, 0)); };
  return pos(d.imnpix) * pos(d.imnlin) * pos(d.imdpth);
}

// imgData holds size zero bytes: the buffer is reused when large enough.
bool prepare_buffer(std::size_t size) {
  try {
    if (imgData.size() >= size) {
      // Only the first size bytes are cleared; a larger buffer keeps older content behind them.
      std::fill_n(imgData.begin(), size, 0);
    } else {
      // The old memory is released before the new is requested, so the two are not held together.
      // If the request fails, imgData is left empty.
      std::vector<unsigned char>().swap(imgData);
      imgData.assign(size, 0);
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Blanks at the end of a blank-padded field do not count.
bool field_is(const std::string& f, std::string_view v) {
  std::string_view s = f;
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s == v;
}

int nint(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void read_image_pixels(std::string_view imgnam, std::string_view dev, bool cache, int& iret) {
  iret = 0;
  const std::size_t size = image_size(imgdef);
  // By name alone a file identified again with other dimensions would be
  // indexed through the old buffer.
  if (cache && !lastimg.name.empty() && imgnam == lastimg.name && size == lastimg.size &&
      imgData.size() >= size)
    return;
  // The key is cleared before the buffer is touched, so no failure below can leave a name standing
  // for half-read pixels.
  lastimg.name.clear();
  lastimg.size = 0;
  const ImageKind* kind = image_kind(imgdef.imftyp);
  // A header may claim far more than its file holds: no buffer for that.
  if (kind != nullptr) {
    const std::int64_t most = kind->fills(imgnam);
    // A negative most sets no limit.
    if (most >= 0 && size > static_cast<std::uint64_t>(most)) {
      iret = IMG_PAST_FILE;
      return;
    }
  }
  if (!prepare_buffer(size)) {
    iret = IMG_NO_MEMORY;
    return;
  }
  // Tested only after the buffer is prepared, so an image type without a reader leaves size zero
  // bytes in imgData and not the previous picture.
  if (kind == nullptr) {
    iret = IMG_NO_READER;
    return;
  }
  kind->read_pixels(imgnam, dev, iret);
  if (iret != 0) return;
  // The fax reader shortens imnlin to the lines it decoded; a reader that
  // grew the image would leave it indexing past the buffer.
  if (imgData.size() < image_size(imgdef)) {
    iret = IMG_NO_MEMORY;
    return;
  }
  if (!cache) return;
  lastimg.name = std::string(imgnam);
  // Computed again because the reader may have changed imnlin; the key has to match the size a
  // later call works out from imgdef.
  lastimg.size = image_size(imgdef);
}

std::vector<BankColour> image_bank_colours(int bank) {
  std::vector<BankColour> out;
  int ier = 0;
  CflFile fp = cfl_tbop("imgbank.tbl", "colors", ier);
  if (!fp) return out;
  std::string line;
  for (;;) {
    cfl_trln(fp.get(), 256, line, ier);
    if (ier == CFL_EOF || ier < 0) break;
    if (ier != 0) continue;
    int v[5] = {};
    char extra = 0;
    // The final %c catches anything after the fifth number: "3 17 255 0 0" converts 5 items and is
    // kept, while the same line followed by a letter converts 6 and is skipped.
    if (std::sscanf(line.c_str(), "%d %d %d %d %d %c", &v[0], &v[1], &v[2], &v[3], &v[4], &extra) != 5)
      continue;
    if (v[0] != bank || std::any_of(v + 1, v + 5, [](int x) { return x < 0 || x > 255; })) continue;
    out.push_back({v[1], v[2], v[3], v[4]});
  }
  return out;
}

// Compares height over width of the part with that of the area. A part 200 wide and 100 high has r
// = 0.5: an area of 400 x 400 loses 400 - 200 = 200 of its height, and one 400 wide and 100 high
// loses 200 of its width. Part and area must not be empty, since their sizes are divisors.
ImageFit fit_image(int width, int height) {
  const ImgDef& d = imgdef;
  double r = static_cast<double>(d.imbot - d.imtop + 1) / (d.imrght - d.imleft + 1);
  // A zero, negative or tiny rmxysc is ignored, which keeps the division meaningful.
  if (std::fabs(d.rmxysc - 1.0) >= 1e-6 && d.rmxysc > 1e-4) r /= d.rmxysc;
  if (static_cast<double>(height) / width > r) return {true, static_cast<double>(height - std::max(1, static_cast<int>(width * r)))};
  return {false, static_cast<double>(width - std::max(1, static_cast<int>(height / r)))};
}

std::vector<int> image_map(int nout, int first, int extent, int limit) {
  std::vector<int> map(static_cast<std::size_t>(std::max(nout, 0)));
  // The step places the first and last outputs on the part's first and last pixels. For extent 10
  // and nout 4 it is 3, giving offsets 0, 3, 6 and 9; for extent 2 and nout 4 it is 1/3, and the
  // rounding below gives 0, 0, 1, 1.
  const double step = nout > 1 ? static_cast<double>(extent - 1) / (nout - 1) : 0.0;
  for (std::size_t i = 0; i < map.size(); ++i) {
    const long c = static_cast<long>(0.5 + static_cast<double>(i) * step) + first - 1;
    map[i] = c < 0 || c >= limit ? -1 : static_cast<int>(c);
  }
  return map;
}

ImageScan::ImageScan(int W, int H, int ncolors) : ncolors_(std::max(ncolors, 1)) {
  const ImgDef& d = imgdef;
  cols = image_map(W, d.imleft, d.imrght - d.imleft + 1, d.imnpix);
  rows = image_map(H, d.imtop, d.imbot - d.imtop + 1, d.imnlin);
  gvar_raw_ = field_is(d.cmstyp, "GVAR") && field_is(d.cmcalb, "RAW");
  // immxpx and immnpx must differ, as their difference is the divisor.
  ratio_ = static_cast<double>(ncolors_ - 1) / (static_cast<double>(d.immxpx) - d.immnpx);
  // The 0.5 folded into the offset makes the later truncation round to nearest. With immnpx 10,
  // immxpx 210 and 101 colours, ratio_ is 0.5 and offset_ 4.5, so value 61 gives 30.5 - 4.5 = 26.
  offset_ = d.immnpx * ratio_ - 0.5;
  // Deeper images get no table, and index() computes each value with the same ratio and offset.
  // Raw GVAR does get one, because row_values() first brings its values into 0 .. 255.
  if (!gvar_raw_ && d.imdpth >= 2) return;
  range_ = gvar_raw_ ? 256 : 1 << (8 * std::max(d.imdpth, 0));
  table.resize(static_cast<std::size_t>(range_));
  for (int a = 0; a < range_; ++a) {
    int i = 0;
    if (a < d.immnpx)
      i = 0;
    else if (a > d.immxpx)
      i = ncolors_ - 1;
    else if (gvar_raw_)
      i = static_cast<int>(static_cast<double>((ncolors_ - 1) * a) / range_ - offset_);
    else
      i = static_cast<int>(a * ratio_ - offset_);
    table[static_cast<std::size_t>(a)] = std::clamp(i, 0, ncolors_ - 1);
  }
}

int ImageScan::index(unsigned v) const {
  // A value beyond the table takes its last entry.
  if (!table.empty()) return table[std::min<std::size_t>(v, table.size() - 1)];
  const ImgDef& d = imgdef;
  // Widened to a signed type so that the comparisons with the int limits are not made unsigned,
  // where a negative immnpx would become huge.
  const long long lv = v;
  if (lv <= d.immnpx) return 0;
  if (lv >= d.immxpx) return ncolors_ - 1;
  return std::clamp(static_cast<int>(static_cast<double>(lv) * ratio_ - offset_), 0, ncolors_ - 1);
}

// The caller must skip rows whose map entry is -1, as the entry is used here as an index without a
// test. pix needs room for cols.size() values.
void ImageScan::row_values(int j, std::span<unsigned> pix) {
  const ImgDef& d = imgdef;
  const std::size_t depth = static_cast<std::size_t>(std::max(d.imdpth, 1));
  const unsigned char* line =
      imgData.data() + static_cast<std::size_t>(rows[static_cast<std::size_t>(j)]) *
                           static_cast<std::size_t>(d.imnpix) * depth;
  for (std::size_t c = 0; c < cols.size(); ++c) {
    unsigned v = 0;
    if (cols[c] >= 0) {
      const unsigned char* p = line + static_cast<std::size_t>(cols[c]) * depth;
      // Bytes are joined with the most significant first: 01 2C gives 300.
      for (std::size_t k = 0; k < depth; ++k) v = (v << 8) | p[k];
    }
    pix[c] = gvar_raw_ ? v >> 5 : v;
  }
  if (!gvar_raw_) return;
  const int n = static_cast<int>(cols.size());
  // The work arrays are members, so their memory is reused from row to row.
  tmpk_.resize(cols.size());
  fpix_.resize(cols.size());
  int ier1 = 0, ier2 = 0;
  im_gvtota(n, pix, tmpk_, ier1);
  // The second conversion needs the first one's output and is skipped if that failed. ier2 then
  // stays 0, which is why both statuses are tested below.
  if (ier1 == 0) im_ttob(n, tmpk_, fpix_, ier2);
  // Used only when the conversion failed: with limits 0 and 1023, a count of 500 becomes 500 * 256
  // / 1023, rounded to 125.
  const double scale = range_ / (static_cast<double>(d.immxpx) - d.immnpx);
  for (std::size_t c = 0; c < cols.size(); ++c) {
    int v = 0;
    if (ier1 != 0 || ier2 != 0)
      v = nint(pix[c] * scale);
    else
      v = ermiss(fpix_[c]) ? 0 : nint(fpix_[c]);
    // A failed conversion scales past the table.
    pix[c] = static_cast<unsigned>(std::clamp(v, 0, range_ - 1));
  }
}

}  // namespace broma
