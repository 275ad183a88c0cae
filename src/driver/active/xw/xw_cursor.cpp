// Cursor input on the current window: a cross-hair cursor and an
// exclusive-or rubber band while the user gives a point, a line or a box.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "driver/active/xw/xw.h"
#include "driver/active/xw/xw_detail.h"

namespace broma {

rubber_band_data _rbdata;
XGCValues _values{};
int _rubber_color = 1;
void (*xgtpnt_event_hook)(int taken) = nullptr;

using namespace xw_detail;

namespace {

// 16 x 16, two bytes a row, least significant bit leftmost.
constexpr unsigned char kCrossBits[32] = {
    0x00, 0x00, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01, 0xff, 0x7f,
    0xff, 0x7f, 0xff, 0x7f, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01, 0xc0, 0x01};
constexpr unsigned char kCrossMaskBits[32] = {
    0x00, 0x00, 0xf0, 0x07, 0xf0, 0x07, 0xf0, 0x07, 0xf0, 0x07, 0xff, 0x7f, 0xff, 0x7f, 0xff, 0x7f,
    0xff, 0x7f, 0xff, 0x7f, 0xff, 0x7f, 0xff, 0x7f, 0xf0, 0x07, 0xf0, 0x07, 0xf0, 0x07, 0xf0, 0x07};
constexpr int kCursorSize = 16;
constexpr int kHotX = 7, kHotY = 8;
constexpr int kBandWidth = 3;
constexpr int kMarkHalf = 4;  // the X mark of a single point
constexpr long kRequestMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr int kListFactor = 3;  // the point list against the points needed

unsigned long bank0_pixel(int n) {
  if (ColorBanks.colrs.empty() || n < 0) return 0;
  const std::vector<unsigned long>& bank = ColorBanks.colrs[0];
  return static_cast<std::size_t>(n) < bank.size() ? bank[static_cast<std::size_t>(n)] : 0;
}

int bank0_size() { return ColorBanks.banks.empty() ? 0 : ColorBanks.banks[0]; }

// Everything the band draws on: the window, or the current frame shifted
// by the loop's offsets.
struct Surface {
  Drawable d = 0;
  int dx = 0, dy = 0;
};

Surface on_window() { return Surface{current().window, 0, 0}; }

Surface on_frame() {
  const Window_str& w = current();
  const winloop_t& l = w.loop[static_cast<std::size_t>(w.curr_loop)];
  return Surface{current_frame(w), l.xoffset, l.yoffset};
}

// The band's figure for its start and last position.
void draw_figure(int type, const Surface& s) {
  if (!s.d || !_rbdata.gc) return;
  const int x0 = _rbdata.start_x, y0 = _rbdata.start_y;
  const int x1 = _rbdata.last_x, y1 = _rbdata.last_y;
  switch (type) {
    case 1:
    case 2:
      XDrawLine(zavdisplay, s.d, _rbdata.gc, x0 + s.dx, y0 + s.dy, x1 + s.dx, y1 + s.dy);
      break;
    case 3:
      XDrawRectangle(zavdisplay, s.d, _rbdata.gc, std::min(x0, x1) + s.dx, std::min(y0, y1) + s.dy,
                     static_cast<unsigned>(std::abs(x1 - x0)),
                     static_cast<unsigned>(std::abs(y1 - y0)));
      break;
    case 4: {
      const int hx = std::abs(x1 - x0), hy = std::abs(y1 - y0);
      XDrawRectangle(zavdisplay, s.d, _rbdata.gc, x0 - hx + s.dx, y0 - hy + s.dy,
                     static_cast<unsigned>(2 * hx), static_cast<unsigned>(2 * hy));
      break;
    }
    default:
      break;
  }
}

// Function copy in the band colour: what stays in the frame.
void solid_band_colour() {
  XGCValues v{};
  v.function = GXcopy;
  v.foreground = bank0_pixel(_rubber_color);
  XChangeGC(zavdisplay, _rbdata.gc, GCFunction | GCForeground, &v);
}

// Exclusive-or of the band colour against the background, width 3, on the
// window; the previous request's context goes first.
void prepare_band(const Window_str& w) {
  _values = XGCValues{};
  _values.function = GXxor;
  _values.foreground = bank0_pixel(_rubber_color) ^ bank0_pixel(0);
  _values.background = 0;
  _values.line_width = kBandWidth;
  _values.line_style = LineSolid;
  release_band();
  _rbdata.gc = XCreateGC(zavdisplay, w.window,
                         GCFunction | GCForeground | GCBackground | GCLineWidth, &_values);
}

void cross_hair_cursor(Window win) {
  const auto bits = [&](const unsigned char* b) {
    return XCreatePixmapFromBitmapData(zavdisplay, win,
                                       const_cast<char*>(reinterpret_cast<const char*>(b)),
                                       kCursorSize, kCursorSize, 1, 0, 1);
  };
  const Pixmap shape = bits(kCrossBits);
  const Pixmap mask = bits(kCrossMaskBits);
  XColor white{}, black{};
  white.red = white.green = white.blue = 65535;
  white.flags = black.flags = DoRed | DoGreen | DoBlue;
  const Cursor c = XCreatePixmapCursor(zavdisplay, shape, mask, &white, &black, kHotX, kHotY);
  XDefineCursor(zavdisplay, win, c);
  XFreeCursor(zavdisplay, c);
  XFreePixmap(zavdisplay, shape);
  XFreePixmap(zavdisplay, mask);
}

// Only this window's pointer events are taken; everything else stays
// queued for the application.
Bool own_pointer_event(Display* dpy, XEvent* ev, XPointer arg) {
  const Window win = *reinterpret_cast<Window*>(arg);
  const int t = ev->type;
  return (t == ButtonPress || t == ButtonRelease || t == MotionNotify) && ev->xany.display == dpy &&
         ev->xany.window == win;
}

struct Point {
  int x = 0, y = 0;
};

// The points given so far; beyond the list the last point is overwritten.
struct Request {
  int type = 0;
  int needed = 0;
  std::vector<Point> pts;
  int n = 0;

  Point& slot() { return pts[static_cast<std::size_t>(std::min(n, static_cast<int>(pts.size()) - 1))]; }
  void count() { n = std::min(n + 1, static_cast<int>(pts.size())); }

  void take(const XEvent& ev) {
    switch (ev.type) {
      case ButtonPress:
        if (ev.xbutton.button != Button1) return;
        slot() = Point{ev.xbutton.x, ev.xbutton.y};
        if (n == 0) {
          start_rubber_band(type, ev.xbutton.x, ev.xbutton.y);
          count();
        }
        return;
      case MotionNotify:
        if (n > 0) track_rubber_band(type, ev.xmotion.x, ev.xmotion.y);
        return;
      case ButtonRelease:
        if (ev.xbutton.button != Button1) return;
        slot() = Point{ev.xbutton.x, ev.xbutton.y};
        end_rubber_band(type);
        count();
        return;
      default:
        return;
    }
  }
};

void give_results(const Request& r, std::span<int> ix, std::span<int> iy) {
  const Point p = r.pts[static_cast<std::size_t>(std::max(r.n - 2, 0))];
  const Point q = r.pts[static_cast<std::size_t>(std::max(r.n - 1, 0))];
  int x[2] = {q.x, 0}, y[2] = {q.y, 0};
  switch (r.type) {
    case 2:
      x[0] = p.x, y[0] = p.y, x[1] = q.x, y[1] = q.y;
      break;
    case 3:  // lower left and upper right where y grows downward
      x[0] = std::min(p.x, q.x), y[0] = std::max(p.y, q.y);
      x[1] = std::max(p.x, q.x), y[1] = std::min(p.y, q.y);
      break;
    case 4: {
      const int dx = std::abs(q.x - p.x), dy = std::abs(q.y - p.y);
      x[0] = p.x - dx, y[0] = p.y + dy, x[1] = p.x + dx, y[1] = p.y - dy;
      break;
    }
    default:
      break;
  }
  const std::size_t n = static_cast<std::size_t>(r.needed);
  std::copy_n(x, std::min(n, ix.size()), ix.begin());
  std::copy_n(y, std::min(n, iy.size()), iy.begin());
}

void mark_point(int x, int y) {
  solid_band_colour();
  const Surface s = on_frame();
  if (!s.d) return;
  const int cx = x + s.dx, cy = y + s.dy;
  XDrawLine(zavdisplay, s.d, _rbdata.gc, cx - kMarkHalf, cy - kMarkHalf, cx + kMarkHalf,
            cy + kMarkHalf);
  XDrawLine(zavdisplay, s.d, _rbdata.gc, cx - kMarkHalf, cy + kMarkHalf, cx + kMarkHalf,
            cy - kMarkHalf);
}

// The red arrow again, the window's own event selection, and an enter
// event so the application takes up the pointer where it is.
void restore_window(Window win, long mask) {
  red_arrow_cursor(win);
  XSelectInput(zavdisplay, win, mask);
  XEvent ev{};
  ev.xcrossing.type = EnterNotify;
  ev.xcrossing.display = zavdisplay;
  ev.xcrossing.window = win;
  ev.xcrossing.root = root;
  ev.xcrossing.mode = NotifyNormal;
  ev.xcrossing.detail = NotifyAncestor;
  ev.xcrossing.same_screen = True;
  XSendEvent(zavdisplay, win, True, EnterWindowMask, &ev);
  XFlush(zavdisplay);
}

}  // namespace

namespace xw_detail {

void release_band() {
  if (_rbdata.gc && zavdisplay) XFreeGC(zavdisplay, _rbdata.gc);
  _rbdata.gc = nullptr;
}

void reset_cursor_state() {
  release_band();
  _rbdata = rubber_band_data{};
  _values = XGCValues{};
  _rubber_color = 1;
  xgtpnt_event_hook = nullptr;
}

}  // namespace xw_detail

void start_rubber_band(int type, int xx, int yy) {
  _rbdata.start_x = _rbdata.last_x = xx;
  _rbdata.start_y = _rbdata.last_y = yy;
  const Surface s = on_window();
  if (!s.d || !_rbdata.gc) return;
  if (type == 1 || type == 2)
    XDrawLine(zavdisplay, s.d, _rbdata.gc, xx, yy, xx, yy);
  else if (type == 3 || type == 4)
    XDrawRectangle(zavdisplay, s.d, _rbdata.gc, xx, yy, 0, 0);
}

void track_rubber_band(int type, int xx, int yy) {
  if (!_rbdata.gc) return;
  const Surface s = on_window();
  draw_figure(type, s);  // exclusive-or: the old figure goes
  _rbdata.last_x = xx;
  _rbdata.last_y = yy;
  // Dashed while the band lies along an axis through the start.
  XGCValues v = _values;
  v.line_style = (xx == _rbdata.start_x || yy == _rbdata.start_y) ? LineOnOffDash : LineSolid;
  XChangeGC(zavdisplay, _rbdata.gc, GCFunction | GCForeground | GCBackground | GCLineStyle, &v);
  draw_figure(type, s);
}

void end_rubber_band(int type) {
  if (!_rbdata.gc) return;
  solid_band_colour();
  draw_figure(type, on_frame());
}

void xgtpnt(int ityp, std::span<int> ix, std::span<int> iy, int& iret) {
  iret = 0;
  if (ityp < 1 || ityp > 4) return;
  const Window_str& w = current();
  if (bank0_size() <= 1 || !zavdisplay || !in_use(w) || !w.window) {
    iret = XW_NO_BAND_COLOUR;
    return;
  }
  Window win = w.window;
  int ier = 0;
  xw_gxor(_rubber_color, ier);
  prepare_band(w);
  cross_hair_cursor(win);
  XWindowAttributes before{};
  XGetWindowAttributes(zavdisplay, win, &before);
  XSelectInput(zavdisplay, win, kRequestMask);

  Request r;
  r.type = ityp;
  r.needed = ityp == 1 ? 1 : 2;
  r.pts.assign(static_cast<std::size_t>(kListFactor * r.needed), Point{});
  int taken = 0;
  if (xgtpnt_event_hook) xgtpnt_event_hook(taken);
  // What was queued before the request counts too.
  XEvent ev{};
  for (int q = XEventsQueued(zavdisplay, QueuedAfterReading); taken < q &&
       XCheckIfEvent(zavdisplay, &ev, own_pointer_event, reinterpret_cast<XPointer>(&win));) {
    r.take(ev);
    if (xgtpnt_event_hook) xgtpnt_event_hook(++taken);
  }
  while (r.n < r.needed) {
    XIfEvent(zavdisplay, &ev, own_pointer_event, reinterpret_cast<XPointer>(&win));
    r.take(ev);
    if (xgtpnt_event_hook) xgtpnt_event_hook(++taken);
  }

  give_results(r, ix, iy);
  if (ityp == 1) {
    const Point& p = r.pts[static_cast<std::size_t>(r.n - 1)];
    mark_point(p.x, p.y);
  }
  restore_window(win, before.your_event_mask);
}

}  // namespace broma
