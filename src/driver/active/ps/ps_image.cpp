// Images as hexadecimal colour images at one sample a point, anchored at
// the plot area's lower left, and fax products as an imagemask on the
// paper.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "driver/active/gn/colors.h"
#include "driver/active/gn/image_scan.h"
#include "driver/active/ps/ps.h"
#include "driver/active/ps/ps_detail.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/in/imgdef.h"

namespace broma {

using namespace ps_detail;

namespace {

// The plot unit is 1/32 point, so a sample covers 1/72 inch.
constexpr int kUnitsPerSample = 32;  // one sample a point
// Samples outside the image get this index and are painted in the bank's entry 255, so the bank's
// component arrays must reach that far.
constexpr unsigned char kBackground = 255;

// Both ends are included, so a width is x1 - x0 + 1.
struct Extent {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The image part inside the plot area with its aspect kept.
Extent fit(int xs0, int ys0, int xs1, int ys1) {
  // The surplus diff is taken half from each end of the side that is too long. With y from 0 to
  // 999 and a diff of 200, y runs from 100 to 899, which is 800 units.
  const ImageFit f = fit_image(xs1 - xs0 + 1, ys1 - ys0 + 1);
  Extent e{xs0, xs1, ys0, ys1};
  if (f.cut_height) {
    e.y0 = nint(ys0 + f.diff / 2);
    e.y1 = nint(ys1 - f.diff / 2);
  } else {
    e.x0 = nint(xs0 + f.diff / 2);
    e.x1 = nint(xs1 - f.diff / 2);
  }
  return e;
}

// The image's bank, loaded from the table while it has no colours; null
// when it still has none.
const PsColourBank* image_bank(int b) {
  // Other bank numbers give null, which psatim reports as IMG_EMPTY_BANK.
  if (b < 1 || b > 3) return nullptr;
  PsColourBank& bank = psstate.clrbank[static_cast<std::size_t>(b)];
  // A bank that has colours is used as it is. One that stays empty after loading is tried again at
  // the next image.
  if (bank.ncolr == 0) {
    for (const BankColour& c : image_bank_colours(b)) {
      const std::size_t i = static_cast<std::size_t>(c.index);
      bank.krgun[i] = c.red;
      bank.kggun[i] = c.green;
      bank.kbgun[i] = c.blue;
      // The count is the highest index plus one, not the number of entries: indices 0 and 5 alone
      // give 6.
      bank.ncolr = std::max(bank.ncolr, c.index + 1);
    }
  }
  return bank.ncolr > 0 ? &bank : nullptr;
}

// Colour index of every sample, row by row.
std::vector<unsigned char> samples(ImageScan& scan) {
  const std::size_t W = scan.cols.size();
  std::vector<unsigned char> dpy(W * scan.rows.size(), 0);
  std::vector<unsigned> pix(W);
  for (std::size_t j = 0; j < scan.rows.size(); ++j) {
    unsigned char* o = dpy.data() + j * W;
    const int line = scan.rows[j];
    if (line < 0) {
      std::fill_n(o, W, kBackground);
    } else if (j > 0 && line == scan.rows[j - 1]) {
      std::copy_n(o - W, W, o);
    } else {
      scan.row_values(static_cast<int>(j), pix);
      for (std::size_t c = 0; c < W; ++c)
        o[c] = scan.cols[c] < 0 ? kBackground : static_cast<unsigned char>(scan.index(pix[c]));
    }
  }
  return dpy;
}

constexpr char kHex[] = "0123456789abcdef";

// High digit first: 200 is 12 * 16 + 8 and gives "c8". Only the low eight bits count.
void hex_byte(std::string& out, int v) {
  out.push_back(kHex[(v >> 4) & 15]);
  out.push_back(kHex[v & 15]);
}

// Builds the whole PostScript text in memory and writes nothing, so running out of memory leaves
// the file untouched.
std::string colour_image(int xs0, int ys0, int xwdth, int xhght, const std::vector<unsigned char>& dpy,
                         const PsColourBank& bank) {
  // The image fills a unit square, which is moved to the corner and scaled to the size in plot
  // units. The negative height in the matrix puts the first row at the top. Each read takes one
  // row of three bytes a sample: 10 samples need a 30-byte string, or 60 hex digits.
  std::string out = cfmt("gsave\n%% Set the scaling for the image.\n%d %d translate\n%d %d scale\n"
                         "%% Drop the image.\n/oneline { %6d string } def\n"
                         " %5d %5d 8 [ %5d 0 0 %6d 0 %5d ]\n"
                         " { currentfile oneline readhexstring pop }\n false 3 colorimage\n",
                         xs0, ys0, xwdth * kUnitsPerSample, xhght * kUnitsPerSample, xwdth * 3, xwdth,
                         xhght, xwdth, -xhght, xhght);
  out.reserve(out.size() + dpy.size() * 6 + static_cast<std::size_t>(xhght) + 16);
  for (std::size_t i = 0; i < dpy.size(); ++i) {
    const std::size_t k = dpy[i];
    hex_byte(out, bank.krgun[k]);
    hex_byte(out, bank.kggun[k]);
    hex_byte(out, bank.kbgun[k]);
    // One line a row. readhexstring skips the line ends, so they do not disturb the data.
    if ((i + 1) % static_cast<std::size_t>(xwdth) == 0) out.push_back('\n');
  }
  out += "grestore\n";
  return out;
}

// Text for the plot file goes through put, so that the hook and the failure record apply; other
// streams are written directly. iret is changed only on failure.
void write_to(std::FILE* flun, const std::string& text, int& iret) {
  if (flun == psstate.flun.get()) {
    if (!put(text)) iret = PS_NO_FILE;
    return;
  }
  int ier = 0;
  cfl_writ(flun, static_cast<int>(text.size()),
           std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), ier);
  if (ier != 0) iret = PS_NO_FILE;
}

void draw_fax(int& iret) {
  if (!begin_drawing(Mono::none, iret)) return;
  prtfax(psstate.flun.get(), imgdef.imnpix, imgdef.imnlin, psstate.xsize, psstate.ysize, iret);
}

}  // namespace

// Checks, reading and conversion all come before file_open, so an image that cannot be drawn does
// not open a file or mark the page as used.
void psatim(std::string_view imgnam, int xispace0, int yispace0, int xispace1, int yispace1,
            int& iret) {
  const ImgDef& d = imgdef;
  // The comparisons are strict: an image part or rectangle whose two edges are equal is refused.
  if (!(d.imbot > d.imtop && d.imrght > d.imleft && xispace1 > xispace0 && yispace1 > yispace0)) {
    iret = IMG_EMPTY_PART;
    return;
  }
  int ier = 0;
  csinit(ier);
  // Fax images are one bit a pixel and are painted as a mask, so they skip the pixel range and
  // colour bank checks below.
  const bool fax = d.imftyp == 7;
  read_image_pixels(imgnam, "PS", !fax, iret);
  if (iret != 0) return;
  if (fax) {
    draw_fax(iret);
    return;
  }
  if (d.immxpx == d.immnpx) {
    iret = IMG_EMPTY_RANGE;
    return;
  }
  const PsColourBank* bank = image_bank(d.imbank);
  if (!bank) {
    iret = IMG_EMPTY_BANK;
    return;
  }
  // Only the size of the fitted extent is used; the image is placed at xispace0, yispace0 and not
  // centred.
  const Extent e = fit(xispace0, yispace0, xispace1, yispace1);
  // 24192 units give 756 samples. Fewer than 16 units round to 0 samples, which is refused below
  // with IMG_NO_MEMORY.
  const int xwdth = nint((e.x1 - e.x0 + 1) / static_cast<double>(kUnitsPerSample));
  const int xhght = nint((e.y1 - e.y0 + 1) / static_cast<double>(kUnitsPerSample));
  if (xwdth < 1 || xhght < 1) {
    iret = IMG_NO_MEMORY;
    return;
  }
  std::string text;
  try {
    ImageScan scan(xwdth, xhght, bank->ncolr);
    text = colour_image(xispace0, yispace0, xwdth, xhght, samples(scan), *bank);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX calloc failure: %s\n", "imgDpy");
    iret = IMG_NO_MEMORY;
    return;
  }
  if (!file_open(iret)) return;
  // Tells pclear that there is now a page to eject.
  psstate.psplot = 1;
  if (!put(text)) iret = PS_NO_FILE;
}

// Fits xsz by ysz pixels on a sheet of prtx by prty inches, keeping the aspect, and turns the
// image when it and the sheet are not both wide or both high.
void prtfax(std::FILE* flun, int xsz, int ysz, float prtx, float prty, int& iret) {
  iret = 0;
  const bool upright = (ysz < xsz && prtx >= prty) || (ysz >= xsz && prty >= prtx);
  const float fx = static_cast<float>(xsz), fy = static_cast<float>(ysz);
  const float across = upright ? prtx : prty, along = upright ? prty : prtx;
  // Hundredths of an inch a pixel, the smaller of what the two directions allow. For 1700 by 2200
  // pixels on 8.5 by 11 inches both give 0.5.
  const float f = std::min(across * 100.0f / fx, along * 100.0f / fy);
  // The printed size less half an inch of margin; the factor 32 cancels the 0.03125 scale already
  // in force. The example above gives sx = 32 * 8 = 256 and sy = 32 * 10.5 = 336.
  const float sx = std::min(32.0f * (across - 0.5f), 32.0f * (fx * f / 100.0f - 0.5f));
  const float sy = std::min(32.0f * (along - 0.5f), 32.0f * (fy * f / 100.0f - 0.5f));
  const std::string scale =
      upright ? cfmt(" .25 inch .25 inch translate %6.2f inch %6.2f inch  scale\n", sx, sy)
              : cfmt(" %6.2f inch .25 inch translate 90 rotate %6.2f inch %6.2f inch scale\n", sy, sx, sy);
  // Eight pixels a byte: 1728 pixels make rows of 216 bytes.
  const int row = xsz / 8;
  // With "true", imagemask paints the 1 bits in the current colour and leaves the rest of the
  // paper alone.
  std::string out = "gsave\n% Set the scaling for the image.\n" + scale + "% Drop the image.\n" +
                    cfmt("/picstr %d string def \n", row) + "\n/imagefax \n   {\n" +
                    cfmt("%d %d true [%d 0 0 -%d 0 %d ]\n", xsz, ysz, xsz, ysz, ysz) +
                    "      { currentfile picstr readhexstring pop }\n       imagemask\n    } def \n"
                    "  imagefax\n";
  // Never past the bit plane the reader left.
  const std::size_t nbytes = std::min(imgData.size(), static_cast<std::size_t>(std::max(row, 0)) *
                                                          static_cast<std::size_t>(std::max(ysz, 0)));
  // Below 8 pixels of width row is 0. The max avoids dividing by it here, and nbytes is then 0, so
  // the loop and its remainder are not reached.
  out.reserve(out.size() + nbytes * 2 + nbytes / std::max(row, 1) + 16);
  for (std::size_t i = 0; i < nbytes; ++i) {
    hex_byte(out, imgData[i]);
    if (i % static_cast<std::size_t>(row) == 0) out.push_back('\n');
  }
  out += "\ngrestore\n";
  write_to(flun, out, iret);
}

}  // namespace broma
