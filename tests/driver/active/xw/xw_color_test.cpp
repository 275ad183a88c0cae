/*
 * Checks how the X driver gets, stores and reports its colours on TrueColor and 8-bit screens.
 * Pixel values live in banks, which come from properties another client sets on the root window or
 * are set up by the driver itself; a table holds the components and names of the graphics colours.
 * The usual order is xginit, xgbank, xcaloc and xscint, after which the table, the pixels of bank
 * 0 and the server's own answer must agree. This state is global, so the loops over depths reset
 * it on each pass.
 */
#include "xw_fixture.h"

#include <string>
#include <vector>

namespace broma::test {
namespace {

// Components run from 0 to 255; the server's 16-bit values are brought down to this range before
// they are compared.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Lets a failed comparison print the components instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A second client that publishes (and withdraws) the shared-bank
// properties on the root window.
class Publisher {
 public:
  // XOpenDisplay gives null when it cannot connect, which the destructor allows for; put() needs
  // an open display.
  explicit Publisher(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
  ~Publisher() {
    if (!d_) return;
    // Properties on the root window can outlive the client that set them, and the servers are
    // shared between tests, so a flag left behind could send a later test down the shared-bank
    // road.
    for (const char* p : {"ROQ_SHARED_COLOR_FLAG", "ROQ_SHARE_COLOR_DATA"}) {
      // True asks for an existing atom only, so a property that was never published is skipped.
      const Atom a = XInternAtom(d_, p, True);
      if (a != None) XDeleteProperty(d_, DefaultRootWindow(d_), a);
    }
    XCloseDisplay(d_);
  }
  // The object owns its connection; a copy would close it a second time.
  Publisher(const Publisher&) = delete;
  Publisher& operator=(const Publisher&) = delete;

  // Stores the data under the name, with a type atom called after it plus _TYPE. Format 8 hands
  // the server plain bytes, so words keep the byte order that words() gave them on any machine.
  void put(const char* name, const std::vector<unsigned char>& bytes) {
    const Atom a = XInternAtom(d_, name, False);
    const Atom t = XInternAtom(d_, (std::string(name) + "_TYPE").c_str(), False);
    XChangeProperty(d_, DefaultRootWindow(d_), a, t, 8, PropModeReplace, bytes.data(),
                    static_cast<int>(bytes.size()));
    // Waits until the server has handled the change, so that the driver, on another connection,
    // sees it from its next request on.
    XSync(d_, False);
  }
  void flag() { put("ROQ_SHARED_COLOR_FLAG", {1}); }
  Display* display() const { return d_; }

 private:
  Display* d_;
};

// Values of four bytes, most significant first.
std::vector<unsigned char> words(const std::vector<unsigned long>& v) {
  // For example 0x00ff00 becomes the bytes 00, 00, ff, 00.
  std::vector<unsigned char> out;
  for (unsigned long x : v)
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(x >> s));
  return out;
}

// A shared block as the publisher writes it for that depth: a byte each on
// 8 bits, a word each above.
std::vector<unsigned char> block(int depth, const std::vector<unsigned long>& v) {
  // The values 1, 2, 7, 9 take 4 bytes at depth 8 and 16 bytes at depth 24.
  if (depth > 8) return words(v);
  std::vector<unsigned char> out;
  for (unsigned long x : v) out.push_back(static_cast<unsigned char>(x));
  return out;
}

class XwColours : public XwTest {
 protected:
  // Asks the server what the pixel looks like now, whatever the driver's table says, and keeps the
  // high byte of each 16-bit component.
  Rgb shown(unsigned long pixel) {
    XColor c{};
    c.pixel = pixel;
    XQueryColor(zavdisplay, zavmap, &c);
    return {c.red >> 8, c.green >> 8, c.blue >> 8};
  }
  // The driver's own record of the colour; comparing it with shown() tells whether table and
  // screen agree.
  Rgb table(int i) {
    int r = 0, g = 0, b = 0, iret = 0;
    cqcomp(i, nullptr, r, g, b, nullptr, iret);
    return {r, g, b};
  }
  unsigned long bank0(int i) { return ColorBanks.colrs[0][static_cast<std::size_t>(i)]; }
  // Reads the foreground pixel from the window's graphics context, which is the colour the next
  // drawing would use.
  unsigned long foreground(const Window_str& w) {
    XGCValues v{};
    XGetGCValues(zavdisplay, w.gc, GCForeground, &v);
    return v.foreground;
  }
};

// The main window's road: after these calls bank 0 shows the shipped
// graphics colours.
TEST_F(XwColours, MainWindowStartOnBothScreens) {
  for (int depth : {24, 8}) {
    SCOPED_TRACE(depth);
    BROMA_REQUIRE_XVFB(shared_xvfb(depth));
    reset_xw_state();
    reset_gn_state();
    XtShell app(shared_xvfb(depth).display());
    int iret = 9;
    xginit(app.widget(), iret);
    ASSERT_EQ(iret, 0);
    xgbank(zavdisplay, iret);
    EXPECT_EQ(iret, 0);
    // The value is 2 when the driver set up its own banks, 1 when it took shared ones and 0 while
    // there are none.
    EXPECT_EQ(GColorIsInitialized, 2);
    EXPECT_EQ(ColorBanks.banks, (std::vector<int>{33, 95, 20, 2}));
    xcaloc(0, iret);
    ASSERT_EQ(iret, 0);
    xscint(iret);
    ASSERT_EQ(iret, 0);
    ASSERT_EQ(nzavC, 33);
    EXPECT_EQ(table(2), (Rgb{255, 0, 0}));
    EXPECT_EQ(table(3), (Rgb{0, 255, 0}));
    EXPECT_EQ(table(32), (Rgb{192, 192, 192}));
    for (int i = 0; i < 33; ++i) EXPECT_EQ(shown(bank0(i)), table(i)) << i;
    if (depth == 8) {
      // Sorting a copy brings equal pixels together for std::unique and leaves the bank in colour
      // order. Two colours on one cell would change together when either is stored.
      std::vector<unsigned long> px(ColorBanks.colrs[0]);
      std::sort(px.begin(), px.end());
      EXPECT_EQ(std::unique(px.begin(), px.end()), px.end()) << "one cell per colour";
    }
    // Allocation rules of the other banks.
    xcaloc(4, iret);
    EXPECT_EQ(iret, XW_BAD_BANK);
    xcaloc(-1, iret);
    EXPECT_EQ(iret, XW_BAD_BANK);
    xcaloc(1, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_TRUE(allocflag[1]);
    EXPECT_EQ(x_errors, 0);
  }
}

// TrueColor pixels are worked out from the visual, not asked for: they must
// be the pixels the server itself allocates, at 8 bits a channel and at
// the 5-6-5 of a 16-bit screen.
TEST_F(XwColours, TrueColourPixelsAreTheServersOwn) {
  struct Case {
    int r, g, b;
  };
  // Several values lie next to multiples of 8, the step of a five-bit channel, such as 7, 8, 31,
  // 127 and 128, where a difference in rounding would show.
  const std::vector<Case> colours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {1, 2, 3},
                                     {127, 128, 129}, {7, 8, 31}, {254, 3, 250}};
  for (int depth : {24, 16}) {
    SCOPED_TRACE(depth);
    BROMA_REQUIRE_XVFB(shared_xvfb(depth));
    reset_xw_state();
    reset_gn_state();
    ASSERT_TRUE(start(depth));
    ASSERT_EQ(zavvis->c_class, TrueColor);
    // Has the server allocate the colour and returns its pixel, the reference for the value the
    // driver works out.
    const auto servers = [&](unsigned short r, unsigned short g, unsigned short b) {
      XColor c{};
      c.red = r;
      c.green = g;
      c.blue = b;
      c.flags = DoRed | DoGreen | DoBlue;
      EXPECT_TRUE(XAllocColor(zavdisplay, zavmap, &c));
      return c.pixel;
    };
    for (int i = 0; i < 33; ++i) {
      const Rgb t = table(i);
      EXPECT_EQ(bank0(i), servers(static_cast<unsigned short>(t.r << 8), static_cast<unsigned short>(t.g << 8),
                                  static_cast<unsigned short>(t.b << 8)))
          << i;
    }
    for (const Case& c : colours) {
      // xscrgb takes the components by reference and can write them back, so it gets copies and
      // the case stays as the reference.
      int r = c.r, g = c.g, b = c.b, iret = 9;
      xscrgb(0, 5, r, g, b, iret);
      ASSERT_EQ(iret, 0);
      EXPECT_EQ(bank0(5), servers(static_cast<unsigned short>(c.r << 8), static_cast<unsigned short>(c.g << 8),
                                  static_cast<unsigned short>(c.b << 8)))
          << c.r << "," << c.g << "," << c.b;
    }
    // Named colours are stored with the low byte full.
    int iret = 9;
    xscnam(0, 6, "SlateBlue1", 10, iret);
    EXPECT_EQ(bank0(6), servers(131 << 8 | 255, 111 << 8 | 255, 255 << 8 | 255));
    EXPECT_EQ(x_errors, 0);
  }
}

// The cells of an 8-bit screen come back from a server holding what their
// last owner stored; each must get its colour again at the start.
TEST_F(XwColours, EightBitCellsAreStoredAtTheStart) {
  BROMA_REQUIRE_XVFB(shared_xvfb(8));
  reset_xw_state();
  reset_gn_state();
  XtShell app(shared_xvfb(8).display());
  int iret = 9;
  xginit(app.widget(), iret);
  ASSERT_EQ(iret, 0);
  xgbank(zavdisplay, iret);
  xcaloc(0, iret);
  ASSERT_EQ(iret, 0);
  std::vector<XColor> stale(ColorBanks.colrs[0].size());
  for (std::size_t i = 0; i < stale.size(); ++i) {
    stale[i].pixel = ColorBanks.colrs[0][i];
    // Gives the cells of bank 0 one dark grey, 3 in each component. This has to come after xcaloc,
    // which supplies the pixels, and before xscint, which must overwrite them all.
    stale[i].red = stale[i].green = stale[i].blue = 0x0300;
    stale[i].flags = DoRed | DoGreen | DoBlue;
  }
  XStoreColors(zavdisplay, zavmap, stale.data(), static_cast<int>(stale.size()));
  xscint(iret);
  ASSERT_EQ(iret, 0);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(shown(bank0(i)), table(i)) << i;
  EXPECT_EQ(x_errors, 0);
}

TEST_F(XwColours, ShippedColourNamesAreKnownToTheServer) {
  BROMA_START_XW(24);
  // Guards against an empty map, with which the loop below would pass without checking anything.
  ASSERT_GT(zavCmap.count, 100);
  for (int i = 0; i < zavCmap.count; ++i) {
    const ZavCmapEntry& e = zavCmap.color[static_cast<std::size_t>(i)];
    XColor exact{}, screen{};
    ASSERT_TRUE(XLookupColor(zavdisplay, zavmap, e.xname.c_str(), &exact, &screen)) << e.xname.str();
    // The exact colour is compared, since the screen colour is what the visual can show and may be
    // rounded.
    EXPECT_EQ((Rgb{exact.red >> 8, exact.green >> 8, exact.blue >> 8}), (Rgb{e.red, e.green, e.blue}))
        << e.xname.str();
  }
}

TEST_F(XwColours, SharedBanks) {
  struct Case {
    const char* what;
    int depth;
    // The block holds the number of banks, then a count for each bank, then the pixels bank after
    // bank. In the first case below, 2 banks of 3 and 1 colours are followed by 3 + 1 = 4 pixels.
    std::vector<unsigned char> data;
    // A block whose length does not match its own counts is refused as a whole; for example, three
    // banks with just two counts give no banks at all.
    bool taken;
    std::vector<int> banks;
    std::vector<unsigned long> pixels;  // bank after bank
  };
  const std::vector<Case> cases = {
      {"bytes on 8 bits", 8, {2, 3, 1, 10, 11, 12, 13}, true, {3, 1}, {10, 11, 12, 13}},
      {"words on 24 bits", 24, words({2, 2, 0, 0x00ff00, 0xff0000}), true, {2, 0}, {0x00ff00, 0xff0000}},
      {"a pixel short", 8, {2, 3, 1, 10, 11, 12}, false, {}, {}},
      {"a count short", 24, words({3, 1, 1}), false, {}, {}},
      {"a word cut", 24, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0}, false, {}, {}},
      {"bank 0 beyond the graphics table", 8,
       [] {
         // One bank of 34 pixels, one more than the 33 graphics colours, with all its data
         // present, so that the size alone is the reason for refusal.
         std::vector<unsigned char> v = {1, 34};
         for (int i = 0; i < 34; ++i) v.push_back(static_cast<unsigned char>(i));
         return v;
       }(),
       false, {}, {}},
      {"empty block", 8, {}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BROMA_REQUIRE_XVFB(shared_xvfb(c.depth));
    reset_xw_state();
    Publisher pub(shared_xvfb(c.depth).display());
    pub.flag();
    pub.put("ROQ_SHARE_COLOR_DATA", c.data);
    // Opened after the block is in place, as xgbank reads the properties through this connection.
    Display* d = XOpenDisplay(shared_xvfb(c.depth).display().c_str());
    int iret = 9;
    xgbank(d, iret);
    // A refused block is not an error: the status stays 0 and GColorIsInitialized tells the two
    // outcomes apart.
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(GColorIsInitialized, c.taken ? 1 : 0);
    if (c.taken) {
      EXPECT_EQ(ColorBanks.banks, c.banks);
      std::vector<unsigned long> all;
      for (const auto& b : ColorBanks.colrs) all.insert(all.end(), b.begin(), b.end());
      EXPECT_EQ(all, c.pixels);
      // xcaloc takes no display argument and works on the global one. It is set for these calls
      // and cleared again before the connection is closed, so that no closed display stays behind.
      zavdisplay = d;
      xcaloc(0, iret);
      EXPECT_EQ(iret, 0);
      EXPECT_TRUE(allocflag[0]);
      // Both accepted blocks hold two banks, so 2 is the first number out of range.
      xcaloc(2, iret);
      EXPECT_EQ(iret, XW_BAD_BANK);
      zavdisplay = nullptr;
    }
    XCloseDisplay(d);
  }
}

TEST_F(XwColours, FlagWithoutDataLeavesTheBanksForALaterTry) {
  for (int depth : {24, 8}) {
    SCOPED_TRACE(depth);
    BROMA_REQUIRE_XVFB(shared_xvfb(depth));
    reset_xw_state();
    reset_gn_state();
    Publisher pub(shared_xvfb(depth).display());
    pub.flag();
    XtShell app(shared_xvfb(depth).display());
    int iret = 9;
    xginit(app.widget(), iret);
    xgbank(zavdisplay, iret);
    EXPECT_EQ(iret, 0);
    // With the flag up but no block yet, the driver does not fall back on banks of its own, which
    // would show as 2.
    EXPECT_EQ(GColorIsInitialized, 0);
    // One bank of two colours with the pixels 7 and 9; the xcaloc that follows looks for the block
    // again and takes it.
    pub.put("ROQ_SHARE_COLOR_DATA", block(depth, {1, 2, 7, 9}));
    xcaloc(0, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(GColorIsInitialized, 1);
    EXPECT_EQ(ColorBanks.colrs[0], (std::vector<unsigned long>{7, 9}));
    xendd(iret);
  }
}

TEST_F(XwColours, SharedBank0SetsTheGraphicsColoursAndTheContrastColour) {
  for (int depth : {24, 8}) {
    SCOPED_TRACE(depth);
    BROMA_REQUIRE_XVFB(shared_xvfb(depth));
    reset_xw_state();
    reset_gn_state();
    Publisher pub(shared_xvfb(depth).display());
    // The publisher's pixel for a colour: the colour itself on TrueColor,
    // an entry it allocates in the default map on PseudoColor.
    auto pixel = [&](unsigned long rgb) -> unsigned long {
      if (depth == 24) return rgb;
      Display* d = pub.display();
      XColor c{};
      // Multiplying by 257 spreads a byte over 16 bits: 0xff becomes 0xffff and 0x12 becomes
      // 0x1212.
      c.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
      c.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
      c.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
      XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
      return c.pixel;
    };
    pub.flag();
    // Black, white, white.
    pub.put("ROQ_SHARE_COLOR_DATA", block(depth, {1, 3, pixel(0x000000), pixel(0xffffff), pixel(0xffffff)}));
    XtShell app(shared_xvfb(depth).display());
    int iret = 9;
    xginit(app.widget(), iret);
    xcaloc(0, iret);
    ASSERT_EQ(GColorIsInitialized, 1);
    xscint(iret);
    EXPECT_EQ(iret, 0);  // the last colour, white, is in the map
    EXPECT_EQ(nzavC, 3);
    EXPECT_EQ(table(1), (Rgb{255, 255, 255}));
    EXPECT_EQ(zavColrs[1].name.str(), "WHITE");
    int ixor = 0;
    xw_gxor(ixor, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(ixor, 1);  // ties go to the lowest number

    // The strictly greatest contrast wins; the last colour is one of its own.
    pub.put("ROQ_SHARE_COLOR_DATA",
            block(depth, {1, 4, pixel(0x000000), pixel(0x0000ff), pixel(0x808080), pixel(0x123456)}));
    // The block on the root window has been replaced, and the reset makes the driver read it
    // instead of keeping the three colours it has.
    reset_xw_state();
    reset_gn_state();
    xginit(app.widget(), iret);
    xcaloc(0, iret);
    xscint(iret);
    // The status reports that 0x123456 is not in the colour map, yet the colour is stored, as the
    // next check shows.
    EXPECT_EQ(iret, CLR_NOT_FOUND);
    EXPECT_EQ(table(3), (Rgb{0x12, 0x34, 0x56}));
    xw_gxor(ixor, iret);
    // Against the black background the grey of colour 2 beats the blue of colour 1, although blue
    // has one channel at full strength.
    EXPECT_EQ(ixor, 2);
    xendd(iret);
  }
}

TEST_F(XwColours, StoringColours) {
  for (int depth : {24, 8}) {
    SCOPED_TRACE(depth);
    BROMA_REQUIRE_XVFB(shared_xvfb(depth));
    reset_xw_state();
    reset_gn_state();
    ASSERT_TRUE(start(depth));
    int iret = 9;
    // Colour 101 is the background, colour 0.
    int r = 10, g = 20, b = 30;
    xscrgb(0, 101, r, g, b, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(table(0), (Rgb{10, 20, 30}));
    EXPECT_EQ(shown(bank0(0)), (Rgb{10, 20, 30}));
    r = g = b = 1;
    // Graphics colours run from 0 to 32, so 33 is the first one past the end.
    xscrgb(0, 33, r, g, b, iret);
    EXPECT_EQ(iret, XW_BAD_COLOR);
    // 300 is above the largest component, 255.
    xscrgb(0, 5, r = 300, g, b, iret);
    EXPECT_EQ(iret, XW_BAD_COLOR);
    xscrgb(7, 5, r, g, b, iret);
    EXPECT_EQ(iret, XW_BAD_BANK);
    // A map reference takes the map's components and writes them back.
    r = g = b = -1;
    xscrgb(0, 2, r, g, b, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{255, 0, 0}));
    // A bank set up but not allocated: nothing stored, no error.
    r = g = b = 9;
    xscrgb(2, 3, r, g, b, iret);
    EXPECT_EQ(iret, 0);

    // Names: found in the map, known only to the server, known nowhere.
    xscnam(0, 5, "gold and more", 4, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(shown(bank0(5)), (Rgb{255, 215, 0}));
    xscnam(0, 6, "SlateBlue1", 10, iret);
    // Here the status is a notice and not a refusal: name, components and cell all take the
    // server's colour.
    EXPECT_EQ(iret, CLR_NOT_FOUND);
    EXPECT_EQ(zavColrs[6].name.str(), "SlateBlue1");
    EXPECT_EQ(table(6), (Rgb{131, 111, 255}));
    EXPECT_EQ(shown(bank0(6)), (Rgb{131, 111, 255}));
    // The server's "red1" has the components of the map's RED: the table
    // makes colour 7 that entry, and the cell shows it too.
    xscnam(0, 7, "red1", 4, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(zavColrs[7].name.str(), "RED");
    EXPECT_EQ(shown(bank0(7)), (Rgb{255, 0, 0}));
    // Name, components and cell are noted beforehand, because an unknown name has to leave all
    // three alone.
    const Rgb before = table(8);
    const std::string name8 = zavColrs[8].name.str();
    xscnam(0, 8, "no such colour", 14, iret);
    EXPECT_EQ(iret, XW_UNKNOWN_NAME);
    EXPECT_EQ(zavColrs[8].name.str(), name8);
    EXPECT_EQ(table(8), before);
    EXPECT_EQ(shown(bank0(8)), before);
    xscnam(1, 8, "red", 3, iret);
    EXPECT_EQ(iret, XW_BAD_BANK);
    xscnam(0, 40, "red", 3, iret);
    EXPECT_EQ(iret, XW_BAD_COLOR);
    EXPECT_EQ(x_errors, 0);
  }
}

TEST_F(XwColours, ForegroundFollowsTheColourNumber) {
  for (int depth : {24, 8}) {
    SCOPED_TRACE(depth);
    reset_xw_state();
    reset_gn_state();
    BROMA_START_XW(depth);
    int iret = 9;
    xscolr(0, 0, iret);
    EXPECT_EQ(iret, 0);
    // Colour 0 sets the foreground to the background's pixel, while the colour number kept is 1.
    EXPECT_EQ(ifrcol, 1);
    EXPECT_EQ(foreground(slot(0)), bank0(0));
    xscolr(0, 5, iret);
    EXPECT_EQ(ifrcol, 5);
    EXPECT_EQ(foreground(slot(0)), bank0(5));
    xscolr(0, 33, iret);  // ignored
    xscolr(0, -1, iret);
    // Bank 9 does not exist, so this call too leaves both the colour number and the context as
    // they were.
    xscolr(9, 1, iret);
    EXPECT_EQ(ifrcol, 5);
    EXPECT_EQ(foreground(slot(0)), bank0(5));
    int ix = 0, iy = 0;
    xselwin("second", 6, 0.2f, 0.2f, ix, iy, iret);
    // A window opened later starts with the colour in force, without another xscolr.
    EXPECT_EQ(foreground(slot(1)), bank0(5));
    // Storing the current foreground's colour updates the context.
    int r = 1, g = 2, b = 3;
    xscrgb(0, 5, r, g, b, iret);
    // On TrueColor a new colour means a new pixel, so the context has to be given it; on 8 bits
    // the pixel stays and its cell changes.
    EXPECT_EQ(foreground(slot(1)), bank0(5));
    EXPECT_EQ(shown(foreground(slot(1))), (Rgb{1, 2, 3}));
    xendd(iret);
  }
}

TEST_F(XwColours, QueriesAndRefresh) {
  BROMA_START_XW(8);
  std::string name, xname;
  int r = 0, g = 0, b = 0, clen = 0, xlen = 0, iret = 9;
  // 101 stands for the background here too, so the answer describes colour 0.
  xqcomp(101, name, r, g, b, xname, clen, xlen, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(name, "Black");
  EXPECT_EQ(xname, "black");
  EXPECT_EQ(clen, 5);
  EXPECT_EQ(xlen, 5);
  // The components start at 7, so zeros afterwards show that a bad number clears the results and
  // does not leave old values in them.
  xqcomp(40, name, r = 7, g = 7, b = 7, xname, clen, xlen, iret);
  EXPECT_EQ(iret, CLR_BAD_NUMBER);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{0, 0, 0}));
  EXPECT_EQ(clen + xlen, 0);

  int n = 0;
  std::vector<unsigned long> px;
  xqclrs(0, n, px, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(n, 33);
  EXPECT_EQ(px, ColorBanks.colrs[0]);
  xqclrs(4, n, px, iret);
  EXPECT_EQ(iret, XW_BAD_BANK);

  // Another hand changed cell 4: the table follows the cells.
  XColor c{};
  // Stores into the cell directly, past the driver, which works because the cells of an 8-bit
  // screen can be written.
  c.pixel = bank0(4);
  c.red = 0x0100;
  c.green = 0x0200;
  c.blue = 0x0300;
  c.flags = DoRed | DoGreen | DoBlue;
  XStoreColor(zavdisplay, zavmap, &c);
  xupdclr();
  EXPECT_EQ(table(4), (Rgb{1, 2, 3}));
  // The components no longer come from an entry of the colour map, and an index of -1 says so.
  EXPECT_EQ(zavColrs[4].index, -1);

  // Without banks, the query reports a bad bank, while the two calls that store colours report
  // that there are no banks.
  reset_xw_state();
  xqclrs(0, n, px, iret);
  EXPECT_EQ(iret, XW_BAD_BANK);
  r = g = b = 0;
  xscrgb(0, 1, r, g, b, iret);
  EXPECT_EQ(iret, XW_NO_BANKS);
  xscnam(0, 1, "red", 3, iret);
  EXPECT_EQ(iret, XW_NO_BANKS);
  // Starting from the cleared state, xinitd sets up the banks itself and allocates 0, 1 and 2;
  // bank 3 is left unallocated.
  xinitd(0, 0, iret);
  EXPECT_TRUE(allocflag[0] && allocflag[1] && allocflag[2]);
  EXPECT_FALSE(allocflag[3]);
}

}  // namespace
}  // namespace broma::test
