/*
 * Plays pointer input into the X server over a second connection, so the driver gets it as
 * ordinary events. Positions are first translated from the driver's current window to the root
 * over the driver's own connection, then faked over dpy_. DuringRequest fills a file-wide callback
 * slot that lets a test act while xgtpnt waits.
 */
#include "support/xpointer.h"

#include <X11/extensions/XTest.h>

#include <utility>

#include "driver/active/xw/xw.h"

namespace broma::test {

namespace {

std::function<void(int)> during;

void run_during(int taken) {
  if (during) during(taken);
}

Window current_win() { return zavwindow[static_cast<std::size_t>(current_window)].window; }

}  // namespace

XPointer::XPointer() : dpy_(zavdisplay ? XOpenDisplay(DisplayString(zavdisplay)) : nullptr) {}

XPointer::~XPointer() {
  if (dpy_) XCloseDisplay(dpy_);
}

XPointer& XPointer::move(int x, int y) {
  Window child = 0;
  int rx = 0, ry = 0;
  XTranslateCoordinates(zavdisplay, current_win(), root, x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, 0);
  XFlush(dpy_);
  return *this;
}

XPointer& XPointer::press(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), True, 0);
  XFlush(dpy_);
  return *this;
}

XPointer& XPointer::release(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), False, 0);
  XFlush(dpy_);
  return *this;
}

void XPointer::sync() { XSync(dpy_, False); }

DuringRequest::DuringRequest(std::function<void(int)> f) {
  // There is a single slot: a second live DuringRequest would replace this callback, and the first
  // one destroyed would clear it for both.
  during = std::move(f);
  xgtpnt_event_hook = run_during;
}

DuringRequest::~DuringRequest() {
  during = nullptr;
  xgtpnt_event_hook = nullptr;
}

DuringRequest DuringRequest::at_start(std::function<void()> f) {
  return DuringRequest([f = std::move(f)](int taken) {
    if (taken == 0) f();
  });
}

}  // namespace broma::test
