#pragma once
// The X driver tests: the private server, a fresh driver and colour-table
// state, the shipped tables, X errors recorded instead of ending the
// program, and a few pixel helpers.
#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/Xlib.h>

#include <string>

#include "driver/active/gn/colors.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/xw/xw.h"
#include "support/test_util.h"
#include "support/xvfb.h"

namespace broma::test {

inline int x_errors = 0;
inline int last_x_error = 0;

inline int record_x_error(Display*, XErrorEvent* e) {
  ++x_errors;
  last_x_error = e->error_code;
  return 0;
}

// An Xt application shell on the test server: the widget of xginit.
class XtShell {
 public:
  explicit XtShell(const std::string& display) {
    XtToolkitInitialize();
    app_ = XtCreateApplicationContext();
    int argc = 0;
    dpy_ = XtOpenDisplay(app_, display.c_str(), "broma", "Broma", nullptr, 0, &argc, nullptr);
    if (dpy_) shell_ = XtAppCreateShell("broma", "Broma", applicationShellWidgetClass, dpy_, nullptr, 0);
  }
  ~XtShell() {
    if (shell_) XtDestroyWidget(shell_);
    XtDestroyApplicationContext(app_);  // closes the display
  }
  XtShell(const XtShell&) = delete;
  XtShell& operator=(const XtShell&) = delete;
  Widget widget() const { return shell_; }
  Display* display() const { return dpy_; }

 private:
  XtAppContext app_ = nullptr;
  Display* dpy_ = nullptr;
  Widget shell_ = nullptr;
};

class XwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_xw_state();
    reset_gn_state();
    reset_text_state();
    x_errors = 0;
    last_x_error = 0;
    old_handler_ = XSetErrorHandler(record_x_error);
  }
  void TearDown() override {
    reset_xw_state();
    reset_gn_state();
    reset_text_state();
    XSetErrorHandler(old_handler_);
  }

  // Starts the driver on its own connection to the server of that depth
  // with a first window.
  bool start(int depth, const char* name = "first", float xs = 0.5f, float ys = 0.5f) {
    Xvfb& x = shared_xvfb(depth);
    if (!x.ok()) return false;
    return start_here(name, xs, ys);
  }

  // The same on the server DISPLAY names now.
  bool start_here(const char* name = "first", float xs = 0.5f, float ys = 0.5f) {
    int ix = 0, iy = 0, sx = 0, sy = 0, n = 0, iret = 0;
    xinita("", 0, 1, name, static_cast<int>(std::string(name).size()), 2, xs, ys, ix, iy, sx, sy, n,
           iret);
    return iret == XW_NEW_WINDOW;
  }

  unsigned long pixel_at(Drawable d, int x, int y) {
    XImage* im = XGetImage(zavdisplay, d, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!im) return ~0ul;
    const unsigned long p = XGetPixel(im, 0, 0);
    XDestroyImage(im);
    return p;
  }

  // Whether a window or pixmap still exists on the server (the error a
  // missing one provokes is not counted).
  bool exists(Display* d, Drawable id) {
    XSync(d, False);
    const int before = x_errors;
    Window r = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, bw = 0, dp = 0;
    XGetGeometry(d, id, &r, &x, &y, &w, &h, &bw, &dp);
    XSync(d, False);
    const bool found = x_errors == before;
    x_errors = before;
    return found;
  }

  // The same, seen from another client while the server may still be
  // dropping a closed connection's resources.
  bool gone_soon(Display* d, Drawable id) {
    for (int i = 0; i < 200; ++i)
      if (!exists(d, id)) return true;
    return false;
  }

  Window_str& slot(int i) { return zavwindow[static_cast<std::size_t>(i)]; }

  ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  TempDir td;
  ScopedCwd cwd{td.path()};

 private:
  XErrorHandler old_handler_ = nullptr;
};

#define BROMA_START_XW(depth)                                              \
  do {                                                                     \
    BROMA_REQUIRE_XVFB(::broma::test::shared_xvfb(depth));                 \
    ASSERT_TRUE(start(depth)) << "driver start on the " << depth << "-bit server"; \
  } while (0)

}  // namespace broma::test
