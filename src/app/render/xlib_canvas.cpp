// The Xlib back end: the backing pixmap, the one graphics context set from
// the primitives' state, the fonts, and the copy to the window.
#include "app/render/xlib_canvas.h"

#include <X11/Xutil.h>

#include <string>

namespace broma {

// Draws into an off-screen pixmap and copies it to the window on request. Each drawing call first
// passes its GcState to apply, which brings the one graphics context up to date by sending only
// what differs from the last state applied. Text alone can also go straight to the window. The
// pixmap, context and fonts belong to this object, so the display must stay open until it is
// destroyed.
XlibCanvas::XlibCanvas(Display* display, Window window, int width, int height, int depth)
    : display_(display), window_(window), depth_(depth) {
  // X refuses a pixmap with a zero side, so each side is at least 1.
  pixmap_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width > 0 ? width : 1),
                          static_cast<unsigned>(height > 0 ? height : 1), static_cast<unsigned>(depth_));
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  // Expose events of copies are not wanted: the window is always whole.
  XSetGraphicsExposures(display_, gc_, False);
}

XlibCanvas::~XlibCanvas() {
  for (XFontStruct*& f : fonts_)
    if (f) XFreeFont(display_, f);
  if (gc_) XFreeGC(display_, gc_);
  if (pixmap_) XFreePixmap(display_, pixmap_);
}

bool XlibCanvas::load_font(int slot, const std::string& name, FontMetrics& metrics) {
  if (slot < 1 || slot > 6) return false;
  XFontStruct*& f = fonts_[static_cast<std::size_t>(slot)];
  // The old font goes first, so a failed load leaves the slot empty and metrics unchanged.
  if (f) XFreeFont(display_, f);
  // The query form fails quietly where a plain load would raise an error.
  f = XLoadQueryFont(display_, name.c_str());
  if (!f) return false;
  metrics.ascent = f->ascent;
  metrics.descent = f->descent;
  return true;
}

int XlibCanvas::text_width(int slot, std::string_view text) {
  XFontStruct* f = font(slot);
  return f ? XTextWidth(f, text.data(), static_cast<int>(text.size())) : 0;
}

// first_ forces every setting out once, since applied_ says nothing yet about the new context.
// Changing these settings through gc() elsewhere would put applied_ out of step.
void XlibCanvas::apply(const GcState& s) {
  if (first_ || s.foreground != applied_.foreground) XSetForeground(display_, gc_, s.foreground);
  if (first_ || s.background != applied_.background) XSetBackground(display_, gc_, s.background);
  if ((first_ || s.font != applied_.font) && font(s.font)) XSetFont(display_, gc_, font(s.font)->fid);
  if (first_ || s.line_width != applied_.line_width || s.dashed != applied_.dashed)
    XSetLineAttributes(display_, gc_, static_cast<unsigned>(s.line_width), s.dashed ? LineOnOffDash : LineSolid,
                       CapButt, JoinRound);
  // d holds four lengths, of which X reads the first ndashes, so ndashes must be 1 to 4 and those
  // lengths not zero.
  if (first_ || s.dashes != applied_.dashes || s.ndashes != applied_.ndashes || s.dash_offset != applied_.dash_offset) {
    char d[4];
    for (int i = 0; i < 4; ++i) d[i] = static_cast<char>(s.dashes[static_cast<std::size_t>(i)]);
    XSetDashes(display_, gc_, s.dash_offset, d, s.ndashes);
  }
  if (first_ || s.clipped != applied_.clipped || s.clip != applied_.clip) {
    if (!s.clipped) {
      XSetClipMask(display_, gc_, None);
    } else {
      // XSetRegion copies the region into the context, so it can be destroyed at once.
      Region r = XCreateRegion();
      XRectangle rect{s.clip.x, s.clip.y, s.clip.w, s.clip.h};
      XUnionRectWithRegion(&rect, r, r);
      XSetRegion(display_, gc_, r);
      XDestroyRegion(r);
    }
  }
  applied_ = s;
  first_ = false;
}

void XlibCanvas::line(const GcState& gc, int x1, int y1, int x2, int y2) {
  apply(gc);
  XDrawLine(display_, pixmap_, gc_, x1, y1, x2, y2);
}

// X's outline reaches one pixel further than its fill: w = 10 fills 10 columns, but the outline
// spans 11.
void XlibCanvas::rectangle(const GcState& gc, bool fill, int x, int y, int w, int h) {
  apply(gc);
  if (fill)
    XFillRectangle(display_, pixmap_, gc_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
  else
    XDrawRectangle(display_, pixmap_, gc_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// X counts arc angles in 64ths of a degree, so 360 * 64 is the whole ellipse.
void XlibCanvas::ellipse(const GcState& gc, bool fill, int x, int y, int w, int h) {
  apply(gc);
  if (fill)
    XFillArc(display_, pixmap_, gc_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 360 * 64);
  else
    XDrawArc(display_, pixmap_, gc_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 360 * 64);
}

void XlibCanvas::text(const GcState& gc, Surface where, int x, int y, std::string_view t, bool image) {
  apply(gc);
  const Drawable d = where == Surface::kPixmap ? pixmap_ : window_;
  if (image)
    XDrawImageString(display_, d, gc_, x, y, t.data(), static_cast<int>(t.size()));
  else
    XDrawString(display_, d, gc_, x, y, t.data(), static_cast<int>(t.size()));
}

// The clip in gc limits the copy too. The flush sends the queued requests now instead of at a
// later Xlib call.
void XlibCanvas::copy_to_window(const GcState& gc, int w, int h) {
  apply(gc);
  XCopyArea(display_, pixmap_, window_, gc_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0);
  XFlush(display_);
}

// The new pixmap's contents are undefined, so the picture must be drawn again before the next
// copy. The depth is kept, so the context still fits; a handle taken earlier from pixmap() does
// not survive.
void XlibCanvas::resize(int w, int h) {
  if (pixmap_) XFreePixmap(display_, pixmap_);
  pixmap_ = XCreatePixmap(display_, window_, static_cast<unsigned>(w > 0 ? w : 1), static_cast<unsigned>(h > 0 ? h : 1),
                          static_cast<unsigned>(depth_));
}

}  // namespace broma
