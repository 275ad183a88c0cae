// Windows, frames, start and end of the X driver.
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/chars.h"
#include "common/missing.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/xw/xw.h"
#include "driver/active/xw/xw_detail.h"

namespace broma {

// Either adopted from a widget by xginit or opened by xinita; own_display tells which, and so
// whether the driver may close it.
Display* zavdisplay = nullptr;
Colormap zavmap = 0;
Visual* zavvis = nullptr;
Window root = 0;
std::array<Window_str, kXwWindows> zavwindow;
// Must stay within 0 to kXwWindows - 1, because current() indexes the table with it unchecked.
// Code that searches for a slot tests for -1 before storing the result here.
int current_window = 0;
std::array<float, 5> dwell{};

namespace xw_detail {

constexpr int kCursorShape = 132;  // top-left arrow of the cursor font

bool own_display = false;

Window_str& current() { return zavwindow[static_cast<std::size_t>(current_window)]; }

// The name doubles as the in-use mark: clearing it frees the slot, and setting it claims the slot.
bool in_use(const Window_str& w) { return !w.name.empty(); }

// Each loop remembers its own current frame, so the lookup goes through the loop first. The result
// is 0 when that frame has no pixmap.
Pixmap current_frame(const Window_str& w) {
  const int loop = w.curr_loop;
  const int frame = w.curpxm[static_cast<std::size_t>(loop)];
  return w.pxms[static_cast<std::size_t>(loop)][static_cast<std::size_t>(frame)];
}

void red_arrow_cursor(Window win) {
  const Cursor c = XCreateFontCursor(zavdisplay, kCursorShape);
  XColor red{};
  red.red = 0xffff;
  red.flags = DoRed | DoGreen | DoBlue;
  // Foreground and background get the same red, so the whole arrow comes out in one colour without
  // an outline.
  XRecolorCursor(zavdisplay, c, &red, &red);
  XDefineCursor(zavdisplay, win, c);
  // The server keeps the cursor alive as long as a window uses it, so the id can be given up at
  // once.
  XFreeCursor(zavdisplay, c);
}

// The set values differ from the requested ones, 0 against 1, so a comparison of the two shows
// font and size as still to be applied.
void reset_text() {
  txfont_req = 1;
  txfont_set = 0;
  txsize_req = 1.0f;
  txsize_set = 0.0f;
}

}  // namespace xw_detail

using namespace xw_detail;

namespace {


// Forgets the pixmap ids without freeing anything on the server. Where the frames are still alive,
// free_frames has to run first, as release_window sees to.
void clear_frames(Window_str& w) {
  for (auto& loop : w.pxms) loop.fill(0);
  w.curpxm.fill(0);
}

// Frees every frame pixmap of the window (the server's copies).
void free_frames(Window_str& w) {
  if (!zavdisplay) return;
  for (auto& loop : w.pxms)
    for (Pixmap& p : loop)
      if (p != 0) {
        XFreePixmap(zavdisplay, p);
        p = 0;
      }
}

// Releases what the driver owns of a window: its frames always, the window
// and its context only when the driver made them.
void release_window(Window_str& w) {
  free_frames(w);
  // A window registered through xmotifw has own false, so its window and context stay with the
  // program that passed them in.
  if (w.own && zavdisplay) {
    if (w.gc) XFreeGC(zavdisplay, w.gc);
    if (w.window) XDestroyWindow(zavdisplay, w.window);
    w.gc = nullptr;
    w.window = 0;
  }
}

void empty_table() {
  current_window = 0;
  for (Window_str& w : zavwindow) {
    w.name = "";
    w.npxms = 0;
    w.curr_loop = 0;
    clear_frames(w);
  }
}

// Closes the connection the driver opened itself; the server then drops
// everything made on it. The contexts' client side must go first.
void close_own_display() {
  if (zavdisplay && own_display) {
    // Fonts, band and contexts are released while the connection is still open, since freeing them
    // needs it.
    clear_font_cache(true);
    release_band();
    for (Window_str& w : zavwindow)
      if (w.own && w.gc) {
        XFreeGC(zavdisplay, w.gc);
        w.gc = nullptr;
      }
    XCloseDisplay(zavdisplay);
  }
  // A display taken from a widget is left both open and in place; calling this again does nothing
  // more.
  if (own_display) zavdisplay = nullptr;
  own_display = false;
}

void take_screen() {
  const int s = DefaultScreen(zavdisplay);
  zavmap = DefaultColormap(zavdisplay, s);
  zavvis = DefaultVisual(zavdisplay, s);
  root = RootWindow(zavdisplay, s);
  // The flags belong to the previous display's colormap, so none of them may carry over to the new
  // one.
  std::fill(allocflag.begin(), allocflag.end(), false);
}

// An empty name would match the first unused slot. For this reason xselwin and xslwin ask for a
// length of at least 1 before they search.
int find_slot(std::string_view name) {
  for (int i = 0; i < kXwWindows; ++i)
    if (zavwindow[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

int free_slot() {
  for (int i = 0; i < kXwWindows; ++i)
    if (!in_use(zavwindow[static_cast<std::size_t>(i)])) return i;
  return -1;
}

// One window size from a request against the screen size.
int window_extent(float req, int screen) {
  // On a screen 1000 pixels wide, 0.5 gives 500, 640 gives 640, 2000 is cut to 1000 and 50 is
  // raised to 100. Exactly 1.0 counts as a fraction and gives the full 1000; zero and negative
  // requests end at 100.
  int n = 0;
  if (ermiss(req))
    n = static_cast<int>(0.7f * static_cast<float>(screen));
  else if (req > 0.0f && req <= 1.0f)
    n = static_cast<int>(req * static_cast<float>(screen));
  else
    n = std::clamp(static_cast<int>(req), 100, std::max(screen, 100));
  return std::max(n, 100);
}

// Frame size, origins and copied area of the current loop follow the window.
void fit_loop(Window_str& w) {
  winloop_t& l = w.loop[static_cast<std::size_t>(w.curr_loop)];
  l = winloop_t{w.width, w.height, 0, 0, 0, 0};
  w.area_w = w.width;
  w.area_h = w.height;
  w.win_x = 0;
  w.win_y = 0;
}

void set_wm_properties(Window win, const std::string& name) {
  XSizeHints size{};
  // Marks position and size as chosen by the user, so that window managers tend to honour the
  // placement from xopenw instead of choosing their own.
  size.flags = USPosition | USSize;
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XClassHint cls{};
  // Xlib takes plain char pointers here but only reads the strings while it sets the property, so
  // the cast does not let the name change.
  cls.res_name = const_cast<char*>(name.c_str());
  cls.res_class = const_cast<char*>(name.c_str());
  XStoreName(zavdisplay, win, name.c_str());
  XSetIconName(zavdisplay, win, name.c_str());
  XSetWMNormalHints(zavdisplay, win, &size);
  XSetWMHints(zavdisplay, win, &hints);
  XSetClassHint(zavdisplay, win, &cls);
}

// Besides the size it refreshes root and the window's depth. The size goes to the caller's
// variables, which lets xclear compare it with the stored one before replacing it.
void read_geometry(Window_str& w, int& width, int& height) {
  Window r = 0;
  int x = 0, y = 0;
  unsigned int ww = 0, hh = 0, bw = 0, depth = 0;
  XGetGeometry(zavdisplay, w.window, &r, &x, &y, &ww, &hh, &bw, &depth);
  root = r;
  width = static_cast<int>(ww);
  height = static_cast<int>(hh);
  w.depth = static_cast<int>(depth);
}

// Takes size and depth from the table entry, so these must be filled in first. The minimum of 1 is
// there because X refuses a pixmap with a zero side.
Pixmap new_frame(const Window_str& w) {
  return XCreatePixmap(zavdisplay, root, static_cast<unsigned>(std::max(w.width, 1)),
                       static_cast<unsigned>(std::max(w.height, 1)),
                       static_cast<unsigned>(w.depth));
}

// Gives the frame size of the current loop, which is kept apart from the size of the window
// itself.
void report_sizes(const Window_str& w, int& ixsize, int& iysize) {
  const winloop_t& l = w.loop[static_cast<std::size_t>(w.curr_loop)];
  ixsize = l.pxm_wdth;
  iysize = l.pxm_hght;
}

}  // namespace

void xginit(Widget wid, int& iret) {
  iret = 0;
  Display* d = wid ? XtDisplay(wid) : nullptr;
  if (!d) {
    iret = XW_NO_DISPLAY;
    return;
  }
  // The old connection is dealt with before zavdisplay is replaced, because close_own_display
  // works on that pointer.
  if (d != zavdisplay) {
    // Fonts and frames of another connection mean nothing on this one.
    if (own_display) close_own_display();
    clear_font_cache(false);
  }
  zavdisplay = d;
  own_display = false;
  take_screen();
}

void xinita(std::string_view dev, int lend, int iunit, std::string_view filnam, int lenf,
            int itype, float xsize, float ysize, int& ixsize, int& iysize, int& isxsiz,
            int& isysiz, int& ncurwn, int& iret) {
  iret = 0;
  kctype = itype;
  kunit = iunit;
  const std::string_view previous = first_chars(dev, lend);
  reset_text();
  ibkcol = 0;
  ifrcol = 1;
  int ier = 0;
  xdwtbl(ier);
  // Unit 1 starts on a fresh connection unless the device before was already XWP; in the other
  // cases the present display and its windows are kept.
  if (iunit == 1 && previous != "XWP") {
    close_own_display();
    empty_table();
    // Cleared before xcaloc so that nothing treats the colours of the previous connection as still
    // set.
    GColorIsInitialized = 0;
    zavdisplay = XOpenDisplay(nullptr);
    if (!zavdisplay) {
      iret = XW_NO_DISPLAY;
      return;
    }
    own_display = true;
    take_screen();
    // The graphics colours must exist before xselwin, since opening a window clears its first
    // frame with the background colour.
    xcaloc(0, iret);
    if (iret != 0) return;
    xscint(ier);
  }
  if (!zavdisplay) {
    iret = XW_NO_DISPLAY;
    return;
  }
  // A nonzero iret need not mean failure here: XW_NEW_WINDOW and XW_OTHER_WINDOW report which
  // window is now current.
  xselwin(filnam, lenf, xsize, ysize, ixsize, iysize, iret);
  ncurwn = current_window;
  isxsiz = current().width;
  isysiz = current().height;
  txszx = 9.1f;
  txszy = 11.7f;
}

void xmotifw(Window win_id, const char* win_name, GC win_gc, int width, int height, int depth,
             int& iret) {
  const std::string_view name = win_name ? std::string_view(win_name) : "TIRVEX";
  if (name.size() > static_cast<std::size_t>(kXwNameLen)) {
    iret = XW_BAD_NAME;
    return;
  }
  iret = 0;
  // Names identify windows in xselwin and xslwin, so a second window of the same name could not be
  // reached.
  if (find_slot(name) >= 0) {
    iret = XW_DUPLICATE;
    return;
  }
  const int slot = free_slot();
  if (slot < 0) {
    iret = XW_NO_SLOT;
    return;
  }
  current_window = slot;
  Window_str& w = current();
  w.name = name;
  w.window = win_id;
  w.gc = win_gc;
  // Keeps release_window and close_own_display from destroying the caller's window and context;
  // just the frame made below belongs to the driver.
  w.own = false;
  w.width = width;
  w.height = height;
  w.depth = depth;
  w.npxms = 1;
  clear_frames(w);
  // All loops start with the given size, whereas fit_loop sets the current loop alone.
  for (winloop_t& l : w.loop) l = winloop_t{width, height, 0, 0, 0, 0};
  w.win_x = w.win_y = 0;
  w.area_w = width;
  w.area_h = height;
  // Without a display the window is still registered, but with no frame; xclrpxm then has nothing
  // to fill.
  if (zavdisplay) w.pxms[static_cast<std::size_t>(w.curr_loop)][0] = new_frame(w);
  xclrpxm(0, iret);
}

void xopenw(std::string_view win_name, int win_index, float xsize, float ysize, int& ixsize,
            int& iysize, int& iret) {
  iret = 0;
  if (win_index < 0 || win_index >= kXwWindows || !zavdisplay) return;
  current_window = win_index;
  Window_str& w = current();
  w.name = win_name;
  const int s = DefaultScreen(zavdisplay);
  const int sw = DisplayWidth(zavdisplay, s);
  const int sh = DisplayHeight(zavdisplay, s);
  const int width = window_extent(xsize, sw);
  const int height = window_extent(ysize, sh);
  // Windows step down and to the left from the top right corner. On a screen 1000 wide, a window
  // of 500 lands at 480, 0 for index 0 and at 450, 30 for index 1.
  const int x = std::max(sw - width - 30 * win_index - 20, 0);
  const int y = 30 * win_index;
  w.window = XCreateSimpleWindow(zavdisplay, root, x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 5, WhitePixel(zavdisplay, s),
                                 BlackPixel(zavdisplay, s));
  w.own = true;
  set_wm_properties(w.window, w.name.str());
  XSetWindowAttributes attr{};
  // On a resize the server keeps the old contents centred instead of discarding them.
  attr.bit_gravity = CenterGravity;
  XChangeWindowAttributes(zavdisplay, w.window, CWBitGravity, &attr);
  // Reads back what the server really made; the frame below depends on this size and depth.
  read_geometry(w, w.width, w.height);

  XGCValues v{};
  // Otherwise each copy from a frame to the window could queue an exposure or no-exposure event.
  v.graphics_exposures = False;
  v.background = BlackPixel(zavdisplay, s);
  v.fill_rule = EvenOddRule;
  w.gc = XCreateGC(zavdisplay, w.window, GCGraphicsExposures | GCBackground | GCFillRule, &v);

  clear_frames(w);
  w.pxms[static_cast<std::size_t>(w.curr_loop)][0] = new_frame(w);
  w.npxms = 1;
  fit_loop(w);
  ixsize = w.width;
  iysize = w.height;
  xclrpxm(0, iret);

  // The window is not mapped here; it first appears when xxflsh runs.
  XSelectInput(zavdisplay, w.window, ExposureMask);
  red_arrow_cursor(w.window);
}

// On success iret tells what happened: 0 for the window already current, XW_OTHER_WINDOW after a
// switch to a known one, XW_NEW_WINDOW after opening one. The last replaces whatever xopenw
// returned.
void xselwin(std::string_view win_name, int len, float xsize, float ysize, int& ixsize,
             int& iysize, int& iret) {
  if (len < 1 || len > kXwNameLen) {
    iret = XW_BAD_NAME;
    return;
  }
  const std::string_view name = first_chars(win_name, len);
  const int found = find_slot(name);
  if (found >= 0) {
    report_sizes(zavwindow[static_cast<std::size_t>(found)], ixsize, iysize);
    if (found == current_window) {
      iret = 0;
      return;
    }
    current_window = found;
    iret = XW_OTHER_WINDOW;
  } else {
    const int slot = free_slot();
    if (slot < 0) {
      iret = XW_NO_SLOT;
      return;
    }
    if (!zavdisplay) {
      iret = XW_NO_DISPLAY;
      return;
    }
    xopenw(name, slot, xsize, ysize, ixsize, iysize, iret);
    current_window = slot;
    iret = XW_NEW_WINDOW;
  }
  int ier = 0;
  // Every window draws through its own context, so the foreground colour is set again after the
  // current window changes.
  xscolr(0, ifrcol, ier);
}

// With len 0 it leaves the selection alone and hands back the current name in winnam; with a
// positive len, winnam is the name to select. Unlike xselwin it does not open a window for an
// unknown name.
void xslwin(std::string& winnam, int len, int& ixsize, int& iysize, int& isxsiz, int& isysiz,
            int& ixo, int& iyo, int& ncurwn, int& iret) {
  if (len < 0 || len > kXwNameLen) {
    iret = XW_BAD_NAME;
    return;
  }
  int slot = current_window;
  iret = 0;
  if (len > 0) {
    slot = find_slot(first_chars(winnam, len));
    if (slot < 0) {
      iret = XW_BAD_NAME;
      return;
    }
    if (slot != current_window) iret = XW_OTHER_WINDOW;
    current_window = slot;
  }
  const Window_str& w = current();
  if (len == 0) winnam = w.name.str();
  report_sizes(w, ixsize, iysize);
  isxsiz = w.width;
  isysiz = w.height;
  const winloop_t& l = w.loop[static_cast<std::size_t>(w.curr_loop)];
  ixo = l.xoffset;
  iyo = l.yoffset;
  ncurwn = current_window;
}

void xsdatt(int iunit, std::string_view filnam, int lenf, int itype, float xsize, float ysize,
            int& ixsize, int& iysize, int& isxsiz, int& isysiz, int& ixoff, int& iyoff,
            int& ncurwn, int& iret) {
  kctype = itype;
  kunit = iunit;
  xselwin(filnam, lenf, xsize, ysize, ixsize, iysize, iret);
  // Read after xselwin, which may have changed the current window.
  const Window_str& w = current();
  ncurwn = current_window;
  isxsiz = w.width;
  isysiz = w.height;
  const winloop_t& l = w.loop[static_cast<std::size_t>(w.curr_loop)];
  ixoff = l.xoffset;
  iyoff = l.yoffset;
}

void xclear(int& idwdth, int& idhght, int& iswdth, int& ishght, int& iret) {
  iret = 0;
  Window_str& w = current();
  const std::size_t loop = static_cast<std::size_t>(w.curr_loop);
  const int frame = w.curpxm[loop];
  // A resize by the user is picked up only while frame 0 is current, so a loop that is being
  // filled keeps frames of one size.
  if (frame == 0 && in_use(w) && w.window && zavdisplay) {
    int width = 0, height = 0;
    read_geometry(w, width, height);
    if (width != w.width || height != w.height) {
      // The changed size is signalled through iret, so that the caller can take the new sizes from
      // the output arguments.
      iret = XW_OTHER_WINDOW;
      w.width = width;
      w.height = height;
      fit_loop(w);
      // All frames of the loop have the old size, so all go; one new pixmap takes their place in
      // slot 0.
      for (Pixmap& p : w.pxms[loop])
        if (p != 0) {
          XFreePixmap(zavdisplay, p);
          XSync(zavdisplay, False);
          p = 0;
        }
      w.pxms[loop][static_cast<std::size_t>(frame)] = new_frame(w);
      w.npxms = 1;
    }
  }
  // The clearing gets its own status, since xclrpxm sets its result to 0 and would wipe out the
  // resize signal.
  int ier = 0;
  xclrpxm(frame, ier);
  report_sizes(w, idwdth, idhght);
  iswdth = w.width;
  ishght = w.height;
}

void xclrpxm(int ipxm, int& iret) {
  iret = 0;
  int ier = 0;
  // The context's colour is borrowed for the fill: background first, then the foreground is put
  // back below. That happens even when the frame is skipped, so later drawing finds its usual
  // colour.
  xscolr(0, ibkcol, ier);
  Window_str& w = current();
  if (ipxm >= 0 && ipxm < kXwFrames && zavdisplay && w.gc) {
    const std::size_t loop = static_cast<std::size_t>(w.curr_loop);
    const Pixmap p = w.pxms[loop][static_cast<std::size_t>(ipxm)];
    const winloop_t& l = w.loop[loop];
    if (p != 0)
      XFillRectangle(zavdisplay, p, w.gc, 0, 0, static_cast<unsigned>(std::max(l.pxm_wdth, 0)),
                     static_cast<unsigned>(std::max(l.pxm_hght, 0)));
  }
  xscolr(0, ifrcol, ier);
}

void xclosp(int& ixsize, int& iysize, int& ncurwn, int& iret) {
  const auto used = std::count_if(zavwindow.begin(), zavwindow.end(), in_use);
  // At least one window has to remain, because current_window must go on pointing at a usable
  // entry.
  if (used <= 1) {
    iret = XW_LAST_WINDOW;
    return;
  }
  iret = 0;
  Window_str& w = current();
  if (in_use(w)) {
    // The pixmaps are freed before their ids are cleared, and the name goes last to open the slot
    // for reuse.
    release_window(w);
    clear_frames(w);
    w.name = "";
    w.npxms = 0;
  }
  current_window = 0;
  // The used slot with the lowest index becomes current; the check at the top leaves at least one
  // to be found.
  for (int i = 0; i < kXwWindows; ++i)
    if (in_use(zavwindow[static_cast<std::size_t>(i)])) {
      current_window = i;
      break;
    }
  ixsize = current().width;
  iysize = current().height;
  ncurwn = current_window;
}

void xendd(int& iret) {
  iret = 0;
  if (!zavdisplay) return;
  for (Window_str& w : zavwindow)
    if (in_use(w)) release_window(w);
  // On a borrowed display nothing is closed afterwards, so the queued release requests are sent
  // out here.
  XFlush(zavdisplay);
  close_own_display();
}

void xxflsh(int raise, int& iret) {
  iret = 0;
  const Window_str& w = current();
  if (!zavdisplay || !in_use(w) || !w.window) return;
  // Mapping comes before the copy, because output to an unmapped window is lost. A nonzero raise
  // also brings the window to the front.
  if (raise != 0)
    XMapRaised(zavdisplay, w.window);
  else
    XMapWindow(zavdisplay, w.window);
  int ier = 0;
  xpxm2win(w.curpxm[static_cast<std::size_t>(w.curr_loop)], current_window, ier);
}

void xpxm2win(int src, int dest, int& iret) {
  iret = 0;
  // For both arguments -1 means the current one: the current window as target, or the frame
  // already selected.
  if (dest == -1) dest = current_window;
  if (dest < 0 || dest >= kXwWindows) {
    iret = XW_BAD_DEST;
    return;
  }
  if (src != -1) {
    xscpxm(src, iret);
    if (iret != 0) return;
  }
  const Window_str& w = zavwindow[static_cast<std::size_t>(dest)];
  const Pixmap p = current_frame(w);
  if (!zavdisplay) return;
  if (p != 0 && w.window != 0 && w.gc) {
    const winloop_t& l = w.loop[static_cast<std::size_t>(w.curr_loop)];
    XCopyArea(zavdisplay, p, w.window, w.gc, l.pxm_x, l.pxm_y,
              static_cast<unsigned>(std::max(w.area_w, 0)),
              static_cast<unsigned>(std::max(w.area_h, 0)), w.win_x, w.win_y);
  }
  // Sends the copy at once; otherwise it could wait in Xlib's buffer until later requests.
  XFlush(zavdisplay);
}

void xscpxm(int ipxm, int& iret) {
  iret = 0;
  if (ipxm < 0 || ipxm >= kXwFrames) {
    iret = XW_BAD_FRAME;
    return;
  }
  // Stores the index without asking whether that frame has a pixmap; xpxm2win skips the copy when
  // it has none.
  Window_str& w = current();
  w.curpxm[static_cast<std::size_t>(w.curr_loop)] = ipxm;
}

// Looks below the working directory first and then below the directory in ZAVTBL. When neither
// file opens, built-in times are set and XW_NO_DWELL is returned, which xinita does not treat as
// an error.
void xdwtbl(int& iret) {
  iret = 0;
  const std::string rel = "loop/dwell.tbl";
  std::ifstream in(rel);
  if (!in) {
    if (const char* tbl = std::getenv("ZAVTBL")) in.open(std::string(tbl) + "/" + rel);
  }
  if (!in) {
    dwell = {2.0f, 1.0f, 0.5f, 0.1f, 0.05f};
    iret = XW_NO_DWELL;
    return;
  }
  // Values that do not read keep what they held.
  for (float& d : dwell) {
    float v = 0;
    // The failed read is caught before the value is stored: a file with three numbers changes the
    // first three entries and leaves the other two.
    if (!(in >> v)) break;
    d = v;
  }
}

void xinitd(int /*a*/, int /*b*/, int& iret) {
  iret = 0;
  reset_text();
  for (std::size_t b = 0; b < 3; ++b) allocflag[b] = true;
  ibkcol = 0;
  ifrcol = 1;
}

void reset_xw_state() {
  reset_draw_state();
  reset_cursor_state();
  // Must run before the pointer and the table are wiped, since it needs the connection and the
  // contexts in the table. A borrowed display is merely forgotten by the next line.
  close_own_display();
  zavdisplay = nullptr;
  zavmap = 0;
  zavvis = nullptr;
  root = 0;
  for (Window_str& w : zavwindow) w = Window_str{};
  current_window = 0;
  dwell.fill(0.0f);
  xw_detail::reset_colour_state();
}

}  // namespace broma
