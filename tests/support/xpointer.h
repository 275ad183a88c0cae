#pragma once
// The user's pointer played with XTest on a connection of its own, in the
// X driver's current window's pixels. Every step is sent at once; sync()
// waits until the server has taken them. Include <gtest/gtest.h> before
// this header: Xlib's macros break it.
#include <X11/Xlib.h>

#include <functional>

namespace broma::test {

class XPointer {
 public:
  // On the server of the driver's display; ok() false without one.
  XPointer();
  ~XPointer();
  XPointer(const XPointer&) = delete;
  XPointer& operator=(const XPointer&) = delete;
  bool ok() const { return dpy_ != nullptr; }

  XPointer& move(int x, int y);
  XPointer& press(int button = 1);
  XPointer& release(int button = 1);
  XPointer& click(int x, int y, int button = 1) { return move(x, y).press(button).release(button); }
  XPointer& drag(int x0, int y0, int x1, int y1) { return move(x0, y0).press().move(x1, y1).release(); }
  void sync();

 private:
  Display* dpy_;
};

// What a test does while xgtpnt waits: the hook is called when the request
// is ready (taken 0) and after each event it has taken. While it lives it
// is xgtpnt_event_hook.
class DuringRequest {
 public:
  explicit DuringRequest(std::function<void(int taken)> f);
  ~DuringRequest();
  DuringRequest(const DuringRequest&) = delete;
  DuringRequest& operator=(const DuringRequest&) = delete;
  // Input given once the request is ready.
  static DuringRequest at_start(std::function<void()> f);
};

}  // namespace broma::test
