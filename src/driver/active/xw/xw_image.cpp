// Image display: the current image scaled into the current frame through
// the pixels of its colour bank, in one image request.
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "driver/active/gn/colors.h"
#include "driver/active/gn/image_scan.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xw/xw_detail.h"
#include "zavlib/in/imgdef.h"

namespace broma {

using namespace xw_detail;

namespace {

// The driver owns the display buffer; the header only points at it and
// never frees it.
std::vector<unsigned char> display_buffer;
// Kept between calls and built again when the frame depth changes; put_into_frame and
// reset_image_state are where it is destroyed.
XImage* header = nullptr;
std::vector<bool> bank_filled;  // own image banks stored from the table
unsigned filled_layout = 0;     // the bank layout they were stored into

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int nint(double v) { return static_cast<int>(std::lround(v)); }

// Both ends are inclusive and y grows downwards, so y0 is the larger value: y0 = 94 and y1 = 5
// make a height of 90.
struct Placement {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // y0 bottom, y1 top
  int width() const { return x1 - x0 + 1; }
  int height() const { return y0 - y1 + 1; }
};

// The image part centred in the rectangle with its aspect kept; at least
// one pixel across either way.
Placement fit(int xs0, int ys0, int xs1, int ys1) {
  const ImageFit f = fit_image(xs1 - xs0 + 1, ys0 - ys1 + 1);
  Placement p{xs0, xs1, ys0, ys1};
  // The surplus is split evenly between the two sides. With ys0 = 99, ys1 = 0 and diff = 10 the
  // part runs from y1 = 5 to y0 = 94.
  if (f.cut_height) {
    p.y0 = nint(ys0 - f.diff / 2);
    p.y1 = nint(ys1 + f.diff / 2);
  } else {
    p.x0 = nint(xs0 + f.diff / 2);
    p.x1 = nint(xs1 - f.diff / 2);
  }
  // An extreme aspect could make the ends cross after rounding; this keeps width() and height() at
  // 1 or more, as the scan and the X image need.
  p.x1 = std::max(p.x1, p.x0);
  p.y0 = std::max(p.y0, p.y1);
  return p;
}

void report(const char* what) { std::fprintf(stderr, "TIRVEX calloc failure: %s\n", what); }

// Bank b holds usable pixels: allocated and, for a bank of the driver's
// own, stored from the table once. Bank 0 is the graphics colours as set.
void ready_bank(int b, int& iret) {
  iret = 0;
  // A new bank layout makes the stored flags worthless, so they are dropped and each bank is
  // stored again on its next use.
  if (filled_layout != bank_layouts) {
    bank_filled.clear();
    filled_layout = bank_layouts;
  }
  if (b == 0 && GColorIsInitialized != 0) return;
  if (b >= 0 && static_cast<std::size_t>(b) < bank_filled.size() && bank_filled[static_cast<std::size_t>(b)])
    return;
  // Allocation has to come first, because the xscrgb calls below store colours into the bank's
  // cells. Bank 0 stops here and gets no table colours.
  xcaloc(b, iret);
  if (iret != 0 || b == 0) return;
  if (GColorIsInitialized == 2) {
    const std::vector<BankColour> colours = image_bank_colours(b);
    if (colours.empty()) {
      iret = IMG_EMPTY_BANK;
      return;
    }
    for (const BankColour& c : colours) {
      int r = c.red, g = c.green, bl = c.blue, ier = 0;
      xscrgb(b, c.index, r, g, bl, ier);
    }
  }
  // Growing the vector leaves the new entries false, so with size 1 and b = 3, banks 1 and 2 still
  // count as not stored.
  if (bank_filled.size() <= static_cast<std::size_t>(b)) bank_filled.resize(static_cast<std::size_t>(b) + 1);
  bank_filled[static_cast<std::size_t>(b)] = true;
}

// The bank's pixels; empty when it has no colours.
std::span<const unsigned long> bank_pixels(int b) {
  // A negative b turns into a huge index here and so falls out at the range test below.
  const std::size_t i = static_cast<std::size_t>(b);
  if (i >= ColorBanks.colrs.size() || i >= ColorBanks.banks.size()) return {};
  // The smaller of the declared count and the stored pixels wins: a count of 200 over 128 pixels
  // gives 128, and a negative count gives none. The span is a view into ColorBanks, so take it
  // after ready_bank.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(ColorBanks.banks[i], 0)),
                                              ColorBanks.colrs[i].size());
  return std::span<const unsigned long>(ColorBanks.colrs[i]).first(n);
}

template <int B>
inline unsigned char* put_pixel(unsigned char* o, unsigned long p) {
  // Writes the highest byte first, to match the MSBFirst order set on the header. With B = 4 the
  // pixel 0x123456 becomes 00 12 34 56.
  for (int k = B - 1; k >= 0; --k) *o++ = static_cast<unsigned char>(p >> (8 * k));
  return o;
}

// One output row from the pixels of each sample (lut by value for tabled
// images of one byte, straight from the line).
template <int B>
void row_from_bytes(const unsigned char* line, std::span<const int> cols, std::span<const unsigned long> lut,
                    unsigned long bg, unsigned char* o) {
  // A negative column lies outside the image part and takes the background; the test must precede
  // the lookup, as c indexes the line.
  for (const int c : cols) o = put_pixel<B>(o, c < 0 ? bg : lut[line[c]]);
}

template <int B>
void row_from_values(const ImageScan& scan, std::span<const unsigned> pix, std::span<const unsigned long> bank,
                     unsigned long bg, unsigned char* o) {
  for (std::size_t c = 0; c < scan.cols.size(); ++c)
    o = put_pixel<B>(o, scan.cols[c] < 0 ? bg : bank[static_cast<std::size_t>(scan.index(pix[c]))]);
}

template <int B>
void render_rows(ImageScan& scan, std::span<const unsigned long> bank, unsigned long bg, unsigned char* out) {
  const std::size_t W = scan.cols.size(), stride = W * B;
  const bool bytes = imgdef.imdpth == 1 && !scan.gvar_raw();
  std::vector<unsigned long> lut;
  // Joins the two lookups, value to colour index and index to pixel, into one table, so a one-byte
  // sample costs a single lookup.
  if (scan.tabled())
    for (const int i : scan.table) lut.push_back(bank[static_cast<std::size_t>(i)]);
  std::vector<unsigned> pix(W);
  for (std::size_t j = 0; j < scan.rows.size(); ++j) {
    unsigned char* o = out + j * stride;
    const int line = scan.rows[j];
    if (line < 0) {
      // A negative row is wholly background. It is tested first, so no negative line reaches the
      // offset into imgData.
      for (std::size_t c = 0; c < W; ++c) o = put_pixel<B>(o, bg);
    } else if (j > 0 && line == scan.rows[j - 1]) {
      // When the image is enlarged, neighbouring output rows can share an image line; the finished
      // row just above is copied instead of being scaled again.
      std::copy_n(o - stride, stride, o);
    } else if (bytes) {
      row_from_bytes<B>(imgData.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(imgdef.imnpix),
                        scan.cols, lut, bg, o);
    } else {
      scan.row_values(static_cast<int>(j), pix);
      row_from_values<B>(scan, pix, bank, bg, o);
    }
  }
}

bool put_into_frame(Drawable frame, GC gc, int depth, int B, const Placement& p) {
  const int W = p.width(), H = p.height();
  if (header && header->depth != depth) {
    // XDestroyImage would also free the data, which belongs to display_buffer, so the pointer is
    // cleared first.
    header->data = nullptr;
    XDestroyImage(header);
    header = nullptr;
  }
  char* data = reinterpret_cast<char*>(display_buffer.data());
  if (!header) {
    header = XCreateImage(zavdisplay, DefaultVisual(zavdisplay, DefaultScreen(zavdisplay)),
                          static_cast<unsigned>(depth), ZPixmap, 0, data, static_cast<unsigned>(W),
                          static_cast<unsigned>(H), 8, B * W);
    if (!header) return false;
    header->byte_order = MSBFirst;
  } else {
    // The buffer may have moved when it grew and the size may differ, so all four fields are set
    // on each reuse. The pixel size can stay, since it follows from the unchanged depth.
    header->width = W;
    header->height = H;
    header->data = data;
    header->bytes_per_line = B * W;
  }
  XPutImage(zavdisplay, frame, gc, header, 0, 0, p.x0, p.y1, static_cast<unsigned>(W), static_cast<unsigned>(H));
  return true;
}

}  // namespace

namespace xw_detail {

unsigned bank_layouts = 0;

void render_image(ImageScan& scan, int B, std::span<const unsigned long> bank, unsigned long bg,
                  std::vector<unsigned char>& out) {
  const std::size_t need = scan.cols.size() * scan.rows.size() * static_cast<std::size_t>(B);
  // The buffer grows but does not shrink; bytes beyond need are left over from larger images and
  // are not sent.
  if (out.size() < need) out.resize(need);
  // Picks the pixel size at compile time for the inner loops. B must be 1, 2 or 4, because the
  // default branch writes four bytes per pixel while need is counted with B.
  switch (B) {
    case 1: render_rows<1>(scan, bank, bg, out.data()); break;
    case 2: render_rows<2>(scan, bank, bg, out.data()); break;
    default: render_rows<4>(scan, bank, bg, out.data()); break;
  }
}

void reset_image_state() {
  if (header) {
    header->data = nullptr;
    XDestroyImage(header);
    header = nullptr;
  }
  bank_filled.clear();
}

}  // namespace xw_detail

void xsatim(std::string_view imgnam, int xispace0, int yispace0, int xispace1, int yispace1,
            int& iret) {
  iret = 0;
  const ImgDef& d = imgdef;
  // The rectangle is given bottom first, so yispace0 must exceed yispace1. The comparisons are
  // strict, so a rectangle one pixel wide or high is refused too.
  if (!(d.imtop < d.imbot && d.imleft < d.imrght && xispace0 < xispace1 && yispace1 < yispace0)) {
    iret = IMG_EMPTY_PART;
    return;
  }
  Window_str& w = current();
  const Drawable frame = zavdisplay && in_use(w) && w.gc ? current_frame(w) : 0;
  if (!frame) {
    iret = XW_NO_DISPLAY;
    return;
  }
  int ier = 0;
  csinit(ier);
  read_image_pixels(imgnam, "XW", true, iret);
  if (iret != 0) return;
  // A range of zero width cannot be scaled to colours, so it is refused before any colours are
  // allocated.
  if (d.immxpx == d.immnpx) {
    iret = IMG_EMPTY_RANGE;
    return;
  }
  ready_bank(d.imbank, iret);
  if (iret != 0) return;
  const std::span<const unsigned long> bank = bank_pixels(d.imbank);
  if (bank.empty()) {
    iret = IMG_EMPTY_BANK;
    return;
  }
  const std::span<const unsigned long> graphics = bank_pixels(0);
  // Parts outside the image take the first pixel of bank 0, or pixel 0 when that bank is empty.
  const unsigned long bg = graphics.empty() ? 0 : graphics[0];
  const Placement p = fit(xispace0, yispace0, xispace1, yispace1);
  // A 24-bit frame uses four bytes per pixel, a 16-bit one two and an 8-bit one one; depths below
  // 8 still get one byte.
  const int B = w.depth / 8 == 3 ? 4 : std::max(w.depth / 8, 1);
  // Covers both the scan's own tables and the growth of display_buffer; nothing has been sent to
  // the frame at this point.
  try {
    ImageScan scan(p.width(), p.height(), static_cast<int>(bank.size()));
    render_image(scan, B, bank, bg, display_buffer);
  } catch (const std::bad_alloc&) {
    report("imgDpy");
    iret = IMG_NO_MEMORY;
    return;
  }
  if (!put_into_frame(frame, w.gc, w.depth, B, p)) iret = IMG_NO_MEMORY;
}

}  // namespace broma
