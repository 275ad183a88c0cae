/*
 * Runs a small Xt application around a test and supplies the input files and read-backs the test
 * compares. Setup clears the library state, opens a display on the private server and realizes a
 * shell with a drawing area; teardown clears the state again and destroys the application context.
 * Cursors are compared as pixels read back from the server, so a reference glyph and a cursor set
 * by the library go through the same path. X errors go to one process-wide counter, and a count
 * that differs between setup and teardown fails the test.
 */
#include "roq_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/extensions/Xfixes.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <filesystem>

#include "common/strformat.h"
#include "roqlib/roq.h"
#include "device/device.h"
#include "plot/access/records.h"

namespace broma::test {

namespace {

// Never set back to zero; a test compares it with the value noted in its SetUp.
int errors_seen = 0;

// Returning is enough to carry on, as Xlib ignores the value. Its default handler would end the
// program.
int count_x_error(Display*, XErrorEvent*) {
  ++errors_seen;
  return 0;
}

}  // namespace

int x_errors() { return errors_seen; }

// Joins the segments in order: "a" with a separator followed by "b" gives "a\nb". A null string,
// or one that cannot be walked, gives empty text.
std::string xm_text(XmString s) {
  std::string out;
  XmStringContext ctx = nullptr;
  if (!s || !XmStringInitContext(&ctx, s)) return out;
  char* text = nullptr;
  XmStringCharSet tag = nullptr;
  XmStringDirection dir{};
  Boolean separator = False;
  while (XmStringGetNextSegment(ctx, &text, &tag, &dir, &separator)) {
    out += text ? text : "";
    if (separator) out += '\n';
    // The toolkit allocates text and tag anew for each segment, so both are freed inside the loop.
    XtFree(text);
    XtFree(tag);
  }
  XmStringFreeContext(ctx);
  return out;
}

// GoogleTest finds this by its name and argument type when a comparison fails. Pixels are stored
// row by row: with width 16, x 3 and y 2 the index is 35.
void PrintTo(const CursorImage& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " hot " << c.xhot << "," << c.yhot << "\n";
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      *os << strformat(" %08lx", c.argb[static_cast<std::size_t>(y * c.width + x)]);
    *os << "\n";
  }
}

void RoqTest::SetUp() {
  Xvfb& x = shared_xvfb(depth_);
  BROMA_REQUIRE_XVFB(x);
  reset_roq_state();
  reset_plot_state();
  reset_device_state();
  XtToolkitInitialize();
  app = XtCreateApplicationContext();
  int argc = 0;
  dpy = XtOpenDisplay(app, x.display().c_str(), "roq", "Roq", nullptr, 0, &argc, nullptr);
  ASSERT_NE(dpy, nullptr);
  // Installed only once the display is open, and the current count is noted right after, so errors
  // from earlier tests are not charged to this one.
  old_handler_ = XSetErrorHandler(count_x_error);
  x_errors_at_start = errors_seen;
  shell = XtVaAppCreateShell("roq", "Roq", applicationShellWidgetClass, dpy, XmNx, 0, XmNy, 0, nullptr);
  area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, shell, XmNwidth, 200, XmNheight, 150, nullptr);
  // Windows exist only after realization, and the cursor helpers need the window of area.
  XtRealizeWidget(shell);
  pump();
}

void RoqTest::TearDown() {
  reset_roq_state();
  reset_plot_state();
  reset_device_state();
  if (app) {
    // X errors arrive asynchronously. The round trip brings in those still on their way before the
    // count is compared.
    XSync(dpy, False);
    EXPECT_EQ(errors_seen, x_errors_at_start) << "X errors";
    XtDestroyApplicationContext(app);  // closes the display
  }
  // Put back last, so that errors raised while the display closes are still counted instead of
  // ending the program.
  XSetErrorHandler(old_handler_);
}

void RoqTest::write_table(const std::string& name, const std::string& text) const {
  td.write("tables/config/" + name, text);
}

// The first row sets the width, and the other rows must be at least as long. Each row is padded to
// whole bytes: a width of 10 takes two.
void RoqTest::write_xbm(const std::string& name, const std::vector<std::string>& rows, int hx, int hy) const {
  const std::size_t w = rows.empty() ? 0 : rows[0].size();
  std::string s = strformat("#define c_width %zu\n#define c_height %zu\n", w, rows.size());
  if (hx >= 0) s += strformat("#define c_x_hot %d\n#define c_y_hot %d\n", hx, hy);
  s += "static unsigned char c_bits[] = {\n";
  bool first = true;
  for (const std::string& r : rows) {
    for (std::size_t byte = 0; byte < (w + 7) / 8; ++byte) {
      // The leftmost pixel is the lowest bit, as X bitmaps require: "#.#....." gives 0x05.
      unsigned v = 0;
      for (std::size_t b = 0; b < 8 && byte * 8 + b < w; ++b)
        if (r[byte * 8 + b] == '#') v |= 1u << b;
      s += strformat("%s0x%02x", first ? "" : ", ", v);
      first = false;
    }
  }
  s += "};\n";
  td.write("icons/cursor/" + name, s);
}

void RoqTest::pump() const {
  XSync(dpy, False);
  // Handles X events only, leaving timers and other input alone. The limit of 1000 ends the loop
  // even if handling events keeps producing new ones.
  for (int i = 0; i < 1000 && (XtAppPending(app) & XtIMXEvent); ++i) XtAppProcessEvent(app, XtIMXEvent);
}

CursorImage RoqTest::shown() const {
  // The server shows the cursor of the window under the pointer, so the pointer has to be inside
  // area before the image is read.
  XWarpPointer(dpy, None, XtWindow(area), 0, 0, 0, 0, 20, 20);
  XSync(dpy, False);
  CursorImage c;
  if (XFixesCursorImage* im = XFixesGetCursorImage(dpy)) {
    c.width = im->width;
    c.height = im->height;
    c.xhot = im->xhot;
    c.yhot = im->yhot;
    // 32-bit ARGB values, sign-extended into the longs by the library.
    for (std::size_t i = 0; i < static_cast<std::size_t>(im->width) * im->height; ++i)
      c.argb.push_back(im->pixels[i] & 0xffffffffUL);
    XFree(im);
  }
  return c;
}

// Sets the glyph on area just long enough to read it back, then removes and frees it. The
// background colour stays zero, which is black.
CursorImage RoqTest::glyph_image(unsigned glyph, const char* colour) const {
  XColor fg{}, bg{};
  XParseColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), colour, &fg);
  fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
  const Cursor c = XCreateFontCursor(dpy, glyph);
  XRecolorCursor(dpy, c, &fg, &bg);
  XDefineCursor(dpy, XtWindow(area), c);
  const CursorImage im = shown();
  XUndefineCursor(dpy, XtWindow(area));
  XFreeCursor(dpy, c);
  return im;
}

// Depth-first, starting with w itself and taking popups before children, so the first match wins
// where names repeat.
Widget RoqTest::find(Widget w, const char* name) {
  if (!w) return nullptr;
  if (std::string(XtName(w)) == name) return w;
  // Gadgets have no core part, so the popup list may be read only for real widgets.
  if (XtIsWidget(w))
    for (Cardinal i = 0; i < w->core.num_popups; ++i)
    if (Widget f = find(w->core.popup_list[i], name)) return f;
  if (XtIsComposite(w)) {
    WidgetList kids = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &kids, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i)
      if (Widget f = find(kids[i], name)) return f;
  }
  return nullptr;
}

}  // namespace broma::test
