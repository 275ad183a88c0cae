// Colour banks: layout, allocation and storing colours.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/chars.h"
#include "driver/active/gn/colors.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xw/xw_detail.h"

namespace broma {

// Keeps the colour banks and their pixels, and carries colours between the graphics colour table
// and the X server. xcaloc has xgbank set up a layout when there is none, either the one shared
// through root window properties or the driver's own, and then marks its bank as allocated. After
// that xscint fills bank 0, xscrgb and xscnam change single colours, and xscolr puts a pixel into
// the current window's context. At depth 8 a pixel is a writable cell that stays the same while
// its colour changes; at other depths a new colour can bring a new pixel.
colrbank_t ColorBanks;
// 0 while there is no layout, 1 when it came from the shared properties, 2 when it is the driver's
// own.
int GColorIsInitialized = 0;
// One flag per bank, set by xcaloc. While bank 0's flag is clear, xscrgb and xscnam change the
// graphics table but send nothing to the server.
std::vector<bool> allocflag(kXwBanks, false);
// The bank 0 colour that both 0 and 101 stand for in a request.
int ibkcol = 0;
// The last foreground xscolr accepted for bank 0; refresh_foreground compares against it.
int ifrcol = 1;

namespace xw_detail {

void reset_colour_state() {
  ColorBanks = colrbank_t{};
  GColorIsInitialized = 0;
  // Counted up rather than cleared, so that pixels kept from before the reset are not taken for
  // those of the next layout.
  ++bank_layouts;
  allocflag.assign(kXwBanks, false);
  ibkcol = 0;
  ifrcol = 1;
}

// Without a display the depth is 0, which sends xcaloc to its default case and XW_NO_CELLS.
int screen_depth() { return zavdisplay ? DefaultDepth(zavdisplay, DefaultScreen(zavdisplay)) : 0; }

}  // namespace xw_detail

using namespace xw_detail;

namespace {

constexpr int kOwnLayout[kXwBanks] = {33, 95, 20, 2};
constexpr int kMaxCells = 256;   // read/write cells of one bank
constexpr int kContrastColours = 34;

// Every pixel starts at 0; real values come from decode_shared, xcaloc or store_colour.
void set_layout(std::vector<int> banks) {
  ColorBanks.nbank = static_cast<int>(banks.size());
  ColorBanks.colrs.assign(banks.size(), {});
  for (std::size_t b = 0; b < banks.size(); ++b)
    ColorBanks.colrs[b].assign(static_cast<std::size_t>(banks[b]), 0);
  ColorBanks.banks = std::move(banks);
  // The flags only grow here. A layout of fewer banks leaves the extra flags in place, and flags
  // already set stay set.
  if (allocflag.size() < ColorBanks.banks.size()) allocflag.resize(ColorBanks.banks.size(), false);
}

// The published layout: counts and pixels of S bytes, most significant
// first. False when the block is shorter than its counts need, or bank 0
// holds more colours than the graphics colour table.
bool decode_shared(std::span<const unsigned char> block, int size) {
  // Nothing is changed until all checks have passed, so a refused block leaves the old layout
  // whole. With size 4, two banks of 3 and 1 colours need 12 bytes of counts and 16 of pixels, 28
  // in all.
  std::size_t at = 0;
  auto next = [&](unsigned long& v) {
    if (block.size() - at < static_cast<std::size_t>(size)) return false;
    v = 0;
    for (int k = 0; k < size; ++k) v = (v << 8) | block[at++];
    return true;
  };
  unsigned long nbank = 0;
  // A count above the block's own length cannot be met; refusing it here bounds the loop and keeps
  // the casts to int in range.
  if (!next(nbank) || nbank > block.size()) return false;
  std::vector<int> banks;
  std::size_t pixels = 0;
  for (unsigned long b = 0; b < nbank; ++b) {
    unsigned long n = 0;
    if (!next(n) || n > block.size()) return false;
    banks.push_back(static_cast<int>(n));
    pixels += n;
  }
  if (pixels * static_cast<std::size_t>(size) > block.size() - at) return false;
  if (!banks.empty() && banks[0] > kGraphColors) return false;
  set_layout(banks);
  // The results of next can be ignored, as the length check above covers every pixel read here.
  for (std::size_t b = 0; b < banks.size(); ++b)
    for (unsigned long& p : ColorBanks.colrs[b]) next(p);
  return true;
}

bool is_background(int n) { return n == 0 || n == 101; }

// 0 for a bank outside the layout, so a range check against it fails for any colour number.
int bank_size(int bank) {
  return bank >= 0 && bank < ColorBanks.nbank ? ColorBanks.banks[static_cast<std::size_t>(bank)] : 0;
}

// No range check: callers must have tested both bank and n.
unsigned long& pixel(int bank, int n) {
  return ColorBanks.colrs[static_cast<std::size_t>(bank)][static_cast<std::size_t>(n)];
}

// While set, cell stores gather here and go to the server as one request.
std::vector<XColor>* pending_stores = nullptr;

// A channel of a TrueColor pixel of 8 bits a channel: the high byte of the
// 16-bit component at the mask's place, the pixel the server allocates.
unsigned long channel(unsigned short value, unsigned long mask) {
  // For value 0x80ff and mask 0xff00 the high byte 0x80 moves up 8 bits and gives 0x8000.
  return (static_cast<unsigned long>(value >> 8) << std::countr_zero(mask)) & mask;
}

// Only for 8 bits a channel: narrower channels the server rounds in its
// own way, so those colours are still asked for.
bool computed_pixels() {
  if (!zavvis || zavvis->c_class != TrueColor || zavmap != DefaultColormap(zavdisplay, DefaultScreen(zavdisplay)))
    return false;
  for (unsigned long m : {zavvis->red_mask, zavvis->green_mask, zavvis->blue_mask})
    if (std::popcount(m) != 8 || (m >> std::countr_zero(m)) != 0xff) return false;
  return true;
}

// Stores the colour into the colour's cell (8 bits) or allocates a
// read-only colour for it; a TrueColor pixel is computed, not asked for.
void store_colour(int bank, int n, XColor xc) {
  xc.flags = DoRed | DoGreen | DoBlue;
  if (screen_depth() == 8) {
    // The cell number comes from xcaloc and is not changed; only the colour behind it is, so what
    // is already drawn changes too.
    xc.pixel = pixel(bank, n);
    if (pending_stores)
      pending_stores->push_back(xc);
    else
      XStoreColor(zavdisplay, zavmap, &xc);
  } else if (computed_pixels()) {
    pixel(bank, n) = channel(xc.red, zavvis->red_mask) | channel(xc.green, zavvis->green_mask) |
                     channel(xc.blue, zavvis->blue_mask);
  } else if (XAllocColor(zavdisplay, zavmap, &xc)) {
    pixel(bank, n) = xc.pixel;
  } else {
    // The pixel keeps its former value, and the failure shows only in this message, not in a
    // return code.
    std::fputs("xscrgb:  Error calling XAllocColor!\n", stdout);
    std::fflush(stdout);
  }
}

// Widens 8-bit components to X's 16 bits. With low 0, 255 becomes 65280; with low 255 it becomes
// 65535.
XColor shifted(int r, int g, int b, unsigned short low) {
  XColor xc{};
  xc.red = static_cast<unsigned short>((r << 8) | low);
  xc.green = static_cast<unsigned short>((g << 8) | low);
  xc.blue = static_cast<unsigned short>((b << 8) | low);
  return xc;
}

void query(std::vector<XColor>& cells) {
  if (!cells.empty())
    XQueryColors(zavdisplay, zavmap, cells.data(), static_cast<int>(cells.size()));
}

// Returns fewer cells than asked when bank 0 is smaller, and none when there is no layout. Callers
// go by the size of the result.
std::vector<XColor> bank0_cells(std::size_t count) {
  std::vector<XColor> cells(std::min(count, ColorBanks.colrs.empty() ? 0 : ColorBanks.colrs[0].size()));
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i].pixel = ColorBanks.colrs[0][i];
  query(cells);
  return cells;
}

// The displayed components of a graphics colour (the map's for a reference).
void shown_components(const ZavColor& c, int& r, int& g, int& b) {
  if (c.index >= 0) {
    const ZavCmapEntry& e = zavCmap.color[static_cast<std::size_t>(c.index)];
    r = e.red;
    g = e.green;
    b = e.blue;
  } else {
    r = c.red;
    g = c.green;
    b = c.blue;
  }
}

void refresh_foreground(int n) {
  // The context holds a pixel, not a colour number, so when the current foreground gets a new
  // pixel it has to be set again.
  if (n == ifrcol) {
    int ier = 0;
    xscolr(0, n, ier);
  }
}

// The colour number of bank 0 that a request names; -1 when none.
int bank0_number(int jcolr) {
  // With 33 colours in bank 0, 32 is accepted and 33 gives -1, while 101 gives ibkcol although it
  // lies past the end.
  if (is_background(jcolr)) return ibkcol;
  return jcolr >= 1 && jcolr < bank_size(0) ? jcolr : -1;
}

}  // namespace

int xgsdat(Display* dpy, const char* block_name, std::span<unsigned char> data, int& nbyte) {
  // nbyte goes in as the room available and comes back as the bytes copied; it stays 0 on every
  // failure.
  const int capacity = std::min<int>(nbyte, static_cast<int>(data.size()));
  nbyte = 0;
  if (!dpy) return XW_NO_PROPERTY;
  // Both atoms in one round trip.
  std::string names[2] = {block_name, std::string(block_name) + "_TYPE"};
  char* list[2] = {names[0].data(), names[1].data()};
  Atom atoms[2] = {None, None};
  // True asks for existing atoms only, so looking for a property nobody has published does not
  // create its name.
  XInternAtoms(dpy, list, 2, True, atoms);
  const Atom prop = atoms[0];
  const Atom type = atoms[1];
  if (prop == None || type == None) return XW_NO_PROPERTY;
  Atom actual = None;
  int format = 0;
  unsigned long nitems = 0;
  unsigned long after = 0;
  unsigned char* got = nullptr;
  // The length argument counts units of 32 bits, so more than capacity bytes may arrive; the copy
  // is cut to capacity below. A property of another type yields no items, which ends as success
  // with nbyte 0.
  if (XGetWindowProperty(dpy, RootWindow(dpy, DefaultScreen(dpy)), prop, 0, capacity, False, type,
                         &actual, &format, &nitems, &after, &got) != Success)
    return XW_NO_PROPERTY;
  // Items of 32 bits come as longs in memory.
  const std::size_t item = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
  const std::size_t n = std::min(nitems * item, static_cast<std::size_t>(std::max(capacity, 0)));
  if (got) {
    std::copy_n(got, n, data.begin());
    XFree(got);
  }
  nbyte = static_cast<int>(n);
  return 0;
}

void xgbank(Display* dpy, int& iret) {
  iret = 0;
  if (!dpy) return;
  // The shared block holds one byte per value on a screen of depth 8 and four on others.
  const int size = DefaultDepth(dpy, DefaultScreen(dpy)) == 8 ? 1 : 4;
  unsigned char flag = 0;
  int nbyte = 1;
  const int st = xgsdat(dpy, "ROQ_SHARED_COLOR_FLAG", std::span(&flag, 1), nbyte);
  int ier = 0;
  if (st != 0 || flag != 1) {
    // The braces hold two pointers, which selects the vector's range constructor: banks of 33, 95,
    // 20 and 2 colours.
    set_layout({kOwnLayout, kOwnLayout + kXwBanks});
    GColorIsInitialized = 2;
    ++bank_layouts;
    cctabl(nullptr, ier);
    return;
  }
  std::vector<unsigned char> block(kXwSharedBlock);
  nbyte = kXwSharedBlock;
  // Returning here leaves GColorIsInitialized and the layout as they were, and iret at 0.
  if (xgsdat(dpy, "ROQ_SHARE_COLOR_DATA", block, nbyte) != 0) return;
  block.resize(static_cast<std::size_t>(nbyte));
  // A block that does not hold what it announces is refused like a missing one.
  if (!decode_shared(block, size)) return;
  GColorIsInitialized = 1;
  ++bank_layouts;
  cctabl(nullptr, ier);
}

int xgrwc(Display* dpy, Colormap cmap, std::span<unsigned long> pxls, int ncolors) {
  ncolors = std::min({ncolors, static_cast<int>(pxls.size()), kMaxCells});
  if (ncolors <= 0) return 0;
  if (!XAllocColorCells(dpy, cmap, False, nullptr, 0, pxls.data(), static_cast<unsigned>(ncolors)))
    return XW_NO_CELLS;
  return 0;
}

void xcaloc(int cbank, int& iret) {
  iret = 0;
  // If the shared block could not be used, the state is still 0 and the next call tries again.
  if (GColorIsInitialized == 0) xgbank(zavdisplay, iret);
  iret = 0;
  if (cbank < 0 || cbank >= ColorBanks.nbank) {
    iret = XW_BAD_BANK;
    return;
  }
  const std::size_t b = static_cast<std::size_t>(cbank);
  // Shared pixels arrived with the layout, so there are no cells to ask for.
  if (GColorIsInitialized == 1) {
    allocflag[b] = true;
    return;
  }
  if (ColorBanks.banks[b] == 0) {
    iret = XW_EMPTY_BANK;
    return;
  }
  switch (screen_depth()) {
    case 8: {
      std::vector<unsigned long> cells(static_cast<std::size_t>(std::min(ColorBanks.banks[b], kMaxCells)));
      if (xgrwc(zavdisplay, zavmap, cells, static_cast<int>(cells.size())) != 0) {
        iret = XW_NO_CELLS;
        return;
      }
      // A bank larger than kMaxCells gets cells for its first 256 colours only.
      std::copy(cells.begin(), cells.end(), ColorBanks.colrs[b].begin());
      allocflag[b] = true;
      return;
    }
    // No cells at these depths; store_colour finds each pixel when its colour is set.
    case 16:
    case 24:
    case 32:
      allocflag[b] = true;
      return;
    default:
      iret = XW_NO_CELLS;
  }
}

void xscint(int& iret) {
  iret = 0;
  if (GColorIsInitialized == 1) {
    // The shared colours are already on the server, so here they are read back into the graphics
    // table and not stored.
    nzavC = std::min(bank_size(0), kGraphColors);
    const std::vector<XColor> cells = bank0_cells(static_cast<std::size_t>(nzavC));
    for (std::size_t i = 0; i < cells.size(); ++i)
      cscrgb(static_cast<int>(i), cells[i].red >> 8, cells[i].green >> 8, cells[i].blue >> 8, iret);
    return;
  }
  csctbl(nullptr, iret);
  if (iret < 0) return;
  const int n = std::min(bank_size(0), nzavC);
  std::vector<XColor> stores;
  // At depth 8 the colours xscrgb sets gather here and go out in one request. The pointer refers
  // to a local vector and must be null again before returning, which is why the loop breaks on an
  // error instead of returning.
  pending_stores = &stores;
  for (int i = 0; i < n; ++i) {
    const ZavColor& c = zavColrs[static_cast<std::size_t>(i)];
    // Copies, because xscrgb writes the displayed components back through its references.
    int r = c.red, g = c.green, b = c.blue;
    xscrgb(0, i, r, g, b, iret);
    if (iret != 0) break;
  }
  pending_stores = nullptr;
  if (!stores.empty()) XStoreColors(zavdisplay, zavmap, stores.data(), static_cast<int>(stores.size()));
}

void xscolr(int cbank, int jcolr, int& iret) {
  iret = 0;
  const Window_str& w = current();
  if (!in_use(w)) return;
  int n = -1;
  if (cbank == 0) {
    if (is_background(jcolr)) {
      n = ibkcol;
    } else if (jcolr >= 1 && jcolr < bank_size(0)) {
      // Remembered before the check for a display and context below, so the choice stands even if
      // nothing is sent.
      ifrcol = jcolr;
      n = jcolr;
    }
  } else if (cbank >= 1 && cbank <= 3 && jcolr >= 0 && jcolr < bank_size(cbank)) {
    n = jcolr;
  }
  // n may come from ibkcol, so it is checked against the bank size here too; an empty bank 0 ends
  // here.
  if (n < 0 || n >= bank_size(cbank) || !zavdisplay || !w.gc) return;
  XSetForeground(zavdisplay, w.gc, pixel(cbank, n));
}

void xscrgb(int cbank, int jcolr, int& ired, int& igreen, int& iblue, int& iret) {
  iret = 0;
  if (GColorIsInitialized == 0) {
    iret = XW_NO_BANKS;
    return;
  }
  if (cbank < 0 || cbank >= ColorBanks.nbank) {
    iret = XW_BAD_BANK;
    return;
  }
  int n = jcolr;
  if (cbank == 0) {
    n = bank0_number(jcolr);
    if (n < 0) {
      iret = XW_BAD_COLOR;
      return;
    }
    int st = 0;
    cscrgb(n, ired, igreen, iblue, st);
    if (st < 0) {
      iret = XW_BAD_COLOR;
      return;
    }
    // Three components of -1 ask for the colour as it is displayed, and the caller gets those
    // values back.
    if (st == 0 && ired == -1 && igreen == -1 && iblue == -1)
      shown_components(zavColrs[static_cast<std::size_t>(n)], ired, igreen, iblue);
  } else if (n < 0 || n >= bank_size(cbank)) {
    // Outside bank 0 a colour number out of range is passed over with iret 0.
    return;
  }
  if (!allocflag[static_cast<std::size_t>(cbank)] || !zavdisplay) return;
  store_colour(cbank, n, shifted(ired, igreen, iblue, 0));
  if (cbank == 0) refresh_foreground(n);
}

void xscnam(int cbank, int cindex, std::string_view cname, int len, int& iret) {
  iret = 0;
  if (GColorIsInitialized == 0) {
    iret = XW_NO_BANKS;
    return;
  }
  if (cbank != 0) {
    iret = XW_BAD_BANK;
    return;
  }
  const int n = bank0_number(cindex);
  if (n < 0) {
    iret = XW_BAD_COLOR;
    return;
  }
  const std::string name(first_chars(cname, len));
  ZavColor& c = zavColrs[static_cast<std::size_t>(n)];
  // Kept because cscnam may change the entry before it is known whether X can resolve the name.
  const ZavColor remembered = c;
  int st = 0;
  cscnam(n, name, st);
  if (st == CLR_BAD_NUMBER) {
    iret = XW_BAD_COLOR;
    return;
  }
  // The table does not know the name and the entry has no components, so the server's colour names
  // are tried next.
  if (st == CLR_NOT_FOUND && c.red == -1 && c.green == -1 && c.blue == -1) {
    XColor exact{}, screen{};
    if (zavdisplay && XLookupColor(zavdisplay, zavmap, name.c_str(), &exact, &screen)) {
      cscrgb(n, exact.red >> 8, exact.green >> 8, exact.blue >> 8, iret);
      if (iret < 0) return;
      // An own colour keeps the name asked for; a colour whose components
      // are a map entry's becomes that entry, and X shows it too.
      if (iret == CLR_NOT_FOUND) c.name = name;
    } else {
      // The former colour is put back and, as the code runs on, stored again below, while iret
      // reports the unknown name.
      c = remembered;
      iret = XW_UNKNOWN_NAME;
    }
  }
  int r = 0, g = 0, b = 0;
  shown_components(c, r, g, b);
  // An entry with a negative component has no colour that could be shifted and stored.
  if (r < 0 || g < 0 || b < 0 || !allocflag[0] || !zavdisplay) return;
  store_colour(0, n, shifted(r, g, b, 255));
  refresh_foreground(n);
}

void xqcomp(int index, std::string& clrnam, int& red, int& green, int& blue, std::string& xname,
            int& clen, int& xlen, int& iret) {
  cqcomp_lengths(index, clrnam, red, green, blue, xname, clen, xlen, iret);
}

void xqclrs(int cbank, int& ncolors, std::vector<unsigned long>& colors, int& iret) {
  iret = 0;
  if (cbank < 0 || cbank >= ColorBanks.nbank) {
    iret = XW_BAD_BANK;
    return;
  }
  if (GColorIsInitialized == 0) {
    iret = XW_NO_BANKS;
    return;
  }
  ncolors = bank_size(0);
  colors = ColorBanks.colrs[0];
}

void xupdclr() {
  int n = 0;
  std::vector<unsigned long> pixels;
  int iret = 0;
  // Serves as the test that a layout exists; the pixels themselves are read again by bank0_cells.
  xqclrs(0, n, pixels, iret);
  if (iret != 0 || !zavdisplay) return;
  const std::vector<XColor> cells = bank0_cells(static_cast<std::size_t>(std::min(n, kGraphColors)));
  for (std::size_t i = 0; i < cells.size(); ++i)
    cscrgb(static_cast<int>(i), cells[i].red >> 8, cells[i].green >> 8, cells[i].blue >> 8, iret);
}

void xinitclr() {
  int ier = 0;
  cctabl(nullptr, ier);
}

// Picks the bank 0 colour farthest from colour 0, by the sum of the three component distances;
// xgtpnt draws its band in it. Against black, 65280 in all three components scores 195840 and
// beats pure red with 65280. The answer stays 1 without a display or when no colour differs.
void xw_gxor(int& ixor, int& iret) {
  iret = 0;
  ixor = 1;
  if (!zavdisplay) return;
  const std::vector<XColor> cells = bank0_cells(static_cast<std::size_t>(std::min(bank_size(0), kContrastColours)));
  long best = 0;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    const long d = std::labs(long{cells[i].red} - cells[0].red) +
                   std::labs(long{cells[i].green} - cells[0].green) +
                   std::labs(long{cells[i].blue} - cells[0].blue);
    // Strictly greater, so among equals the lowest number wins.
    if (d > best) {
      best = d;
      ixor = static_cast<int>(i);
    }
  }
}

}  // namespace broma
