#pragma once
// The X driver: windows drawing into off-screen frames that reach the
// screen only when copied, and the colour banks that turn colour numbers
// into pixel values. Texts are terminated (views), with the explicit
// lengths the device layer passes. Include <gtest/gtest.h> before this
// header in tests: Xlib's macros break it.
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

// ---- Windows and frames -------------------------------------------------

inline constexpr int kXwWindows = 5;
inline constexpr int kXwLoops = 16;
inline constexpr int kXwFrames = 496;
inline constexpr int kXwNameLen = 73;

struct winloop_t {
  int pxm_wdth = 0, pxm_hght = 0;  // size of the loop's frames
  int pxm_x = 0, pxm_y = 0;        // origin of the copied area in a frame
  int xoffset = 0, yoffset = 0;    // frames against the window
};

struct Window_str {
  Window window = 0;
  FixedText<kXwNameLen + 1> name;  // empty: a free slot
  GC gc = nullptr;
  int width = 0, height = 0, depth = 0;
  int npxms = 0;
  std::array<int, kXwLoops> curpxm{};
  int win_x = 0, win_y = 0;
  int area_w = 0, area_h = 0;
  int curr_loop = 0;
  std::array<winloop_t, kXwLoops> loop{};
  std::array<std::array<Pixmap, kXwFrames>, kXwLoops> pxms{};  // 0: no pixmap
  bool own = false;  // the driver created the window and its context
};

extern Display* zavdisplay;
extern Colormap zavmap;
extern Visual* zavvis;
extern Window root;
extern std::array<Window_str, kXwWindows> zavwindow;
extern int current_window;
extern std::array<float, 5> dwell;  // frame dwell times of the loop speeds, s

// Statuses of the window routines.
inline constexpr int XW_BAD_FRAME = -1;
inline constexpr int XW_BAD_DEST = -2;
inline constexpr int XW_OTHER_WINDOW = -39;  // another window current, or resized
inline constexpr int XW_NO_SLOT = -45;
inline constexpr int XW_BAD_NAME = -47;
inline constexpr int XW_DUPLICATE = -51;
inline constexpr int XW_NEW_WINDOW = -65;
inline constexpr int XW_LAST_WINDOW = -67;
inline constexpr int XW_NO_DISPLAY = -83;
inline constexpr int XW_NO_DWELL = 2;

// Start through the device layer: dev (lend characters) is the device
// current before, filnam (lenf characters) the window name. Returns the
// frame size, the window size and the window number.
void xinita(std::string_view dev, int lend, int iunit, std::string_view filnam, int lenf,
            int itype, float xsize, float ysize, int& ixsize, int& iysize, int& isxsiz,
            int& isysiz, int& ncurwn, int& iret);

// Attaches the driver to the display of an application widget.
void xginit(Widget wid, int& iret);

// Registers an application window (name null: "TIRVEX") and gives it a
// frame.
void xmotifw(Window win_id, const char* win_name, GC win_gc, int width, int height, int depth,
             int& iret);

// Opens a top-level window in slot win_index (not mapped until flushed).
void xopenw(std::string_view win_name, int win_index, float xsize, float ysize, int& ixsize,
            int& iysize, int& iret);

// Selects the window of that name (len characters), or opens it.
void xselwin(std::string_view win_name, int len, float xsize, float ysize, int& ixsize,
             int& iysize, int& iret);

// Selects an existing window by name; with len 0 reports the current one
// (its name into winnam).
void xslwin(std::string& winnam, int len, int& ixsize, int& iysize, int& isxsiz, int& isysiz,
            int& ixo, int& iyo, int& ncurwn, int& iret);

void xsdatt(int iunit, std::string_view filnam, int lenf, int itype, float xsize, float ysize,
            int& ixsize, int& iysize, int& isxsiz, int& isysiz, int& ixoff, int& iyoff,
            int& ncurwn, int& iret);

// Clears the current frame, following a resize of the window.
void xclear(int& idwdth, int& idhght, int& iswdth, int& ishght, int& iret);

// Fills frame ipxm of the current loop with the background.
void xclrpxm(int ipxm, int& iret);

void xclosp(int& ixsize, int& iysize, int& ncurwn, int& iret);
void xendd(int& iret);

// Maps the current window (raised when raise is not 0) and copies its
// current frame to it.
void xxflsh(int raise, int& iret);
void xpxm2win(int src, int dest, int& iret);
void xscpxm(int ipxm, int& iret);

// Reads "loop/dwell.tbl" (working directory, then $ZAVTBL/).
void xdwtbl(int& iret);

void xinitd(int a, int b, int& iret);

// ---- Colour banks -------------------------------------------------------

inline constexpr int kXwBanks = 4;
inline constexpr int kXwGraphicBank = 33;  // colours of own bank 0
inline constexpr int kXwSharedBlock = 2048;

struct colrbank_t {
  int nbank = 0;
  std::vector<int> banks;                         // colours per bank
  std::vector<std::vector<unsigned long>> colrs;  // pixels per bank
};

extern colrbank_t ColorBanks;
extern int GColorIsInitialized;   // 0 not set up, 1 shared, 2 own
extern std::vector<bool> allocflag;  // per bank: pixels usable (at least four)
extern int ibkcol;  // background colour number (0)
extern int ifrcol;  // current foreground colour number

inline constexpr int XW_BAD_COLOR = -1;
inline constexpr int XW_UNKNOWN_NAME = -2;
inline constexpr int XW_NO_CELLS = -46;
inline constexpr int XW_NO_PROPERTY = -54;
inline constexpr int XW_BAD_BANK = -57;
inline constexpr int XW_EMPTY_BANK = -62;
inline constexpr int XW_NO_BANKS = -64;

// Bank layout: shared from the root-window properties, else own banks of
// 33, 95, 20 and 2 colours.
void xgbank(Display* dpy, int& iret);

// Reads root-window property block_name into data (capacity data.size());
// nbyte = bytes copied. 0, or -54 when it or its type is missing.
int xgsdat(Display* dpy, const char* block_name, std::span<unsigned char> data, int& nbyte);

void xcaloc(int cbank, int& iret);
int xgrwc(Display* dpy, Colormap cmap, std::span<unsigned long> pxls, int ncolors);
void xscint(int& iret);
void xscolr(int cbank, int jcolr, int& iret);

// Stores a colour by components 0..255; -1, -1, -1 takes the map colour of
// a bank-0 reference (and writes its components back).
void xscrgb(int cbank, int jcolr, int& ired, int& igreen, int& iblue, int& iret);

// Stores a bank-0 colour by name (the first len characters of cname).
void xscnam(int cbank, int cindex, std::string_view cname, int len, int& iret);

void xqcomp(int index, std::string& clrnam, int& red, int& green, int& blue, std::string& xname,
            int& clen, int& xlen, int& iret);
void xqclrs(int cbank, int& ncolors, std::vector<unsigned long>& colors, int& iret);
void xupdclr();
void xinitclr();
void xw_gxor(int& ixor, int& iret);

// ---- Drawing and text -----------------------------------------------------

inline constexpr int kXwFontCache = 10;

struct Font_str {
  FixedText<90> name;            // the name asked for
  Font id = 0;                   // the font loaded for it
  XFontStruct* info = nullptr;   // its metrics
};

extern unsigned int line_width;
extern int line_style, cap_style, join_style;
extern std::array<Font_str, kXwFontCache> loadfonts;
extern int nfont;

// Polyline in requests of at most 128 points, each after the first
// starting with the last point of the one before.
void xline(int npt, std::span<const int> ix, std::span<const int> iy, int& iret);
void xpoint(int ix, int iy, int& iret);
// Filled circle of diameter ilwid.
void xdot(int ix, int iy, int ilwid, int& iret);
void xfill(int npt, std::span<const int> ix, std::span<const int> iy, int& iret);
// Circle with centre (xcen, ycen) through (xrad, yrad).
void xcirc(float xcen, float ycen, float xrad, float yrad, int& iret);
void xslwid(int ilwid, int& iret);
void xsfill(float szfil, int iftyp, int& iret);
// Font, size and justification; txsize = the size chosen (14 pixels is 1).
void xstext(int itxfn, float txtsz, int ijust, float& txsize, int& iret);
void xrmfnt(int font_no);
// lenstr characters at (xr, yr), offsets in half character cells, inside
// the clip bounds; rotat is not used. xtextc moves text that would start
// left of the clip area into it.
void xtext(float xr, float yr, std::string_view strout, int lenstr, int ixoff, int iyoff,
           float rotat, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
           int& iret);
void xtextc(float xr, float yr, std::string_view strout, int lenstr, int ixoff, int iyoff,
            float rotat, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
            int& iret);

// Test seam: receives the points of every polyline request xline sends.
extern void (*xline_request_hook)(std::span<const XPoint> points);

// ---- Cursor input -----------------------------------------------------------

struct rubber_band_data {
  int start_x = 0, start_y = 0;  // the first point, window pixels
  int last_x = 0, last_y = 0;    // the last tracked pointer position
  GC gc = nullptr;               // the band's context; kept until the next request
};

extern rubber_band_data _rbdata;
extern XGCValues _values;  // exclusive-or function, foreground, background, width of the band
extern int _rubber_color;  // the bank-0 colour of the band

inline constexpr int XW_NO_BAND_COLOUR = -55;  // bank 0 has at most one colour

// Waits for the user's pointer on the current window: ityp 1 a point (the
// press of button 1), 2 a line, 3 a box as its lower-left and upper-right
// corners (y grows downward), 4 a box about its centre; points in window
// pixels, 1 for type 1 and 2 otherwise (never past the spans). Other types
// return at once with 0. -55, nothing changed, when bank 0 has at most one
// colour or there is no window to read. Only the window's own pointer
// events are taken; its cursor becomes the red arrow and its event
// selection is what it was. A single point is marked in the frame; a
// band's last figure is drawn there too.
void xgtpnt(int ityp, std::span<int> ix, std::span<int> iy, int& iret);

// The exclusive-or band on the window (type as xgtpnt's); used by xgtpnt.
void start_rubber_band(int type, int xx, int yy);
void track_rubber_band(int type, int xx, int yy);
void end_rubber_band(int type);

// Test seam: called when the request is ready for input (taken 0) and
// after each pointer event it has taken.
extern void (*xgtpnt_event_hook)(int taken);

// ---- Image display -----------------------------------------------------------

// Draws the image part of the current image record (read first unless its
// file and size are the cached ones) into the rectangle x xispace0 ..
// xispace1, y yispace1 (top) .. yispace0 of the current frame, centred with
// its aspect kept, through the colours of its bank. A bank of the driver's
// own is filled from "imgbank.tbl" before its first image. iret 0; -52 no
// memory; -60 empty image part or rectangle; -61 no reader for the type;
// -62 the bank has no colours; -77 empty pixel range; -83 no window; the
// reader's status.
void xsatim(std::string_view imgnam, int xispace0, int yispace0, int xispace1, int yispace1,
            int& iret);

// ---- State ----------------------------------------------------------------

// The driver back to its state at process start; closes a display the
// driver opened itself (for tests).
void reset_xw_state();

}  // namespace broma
