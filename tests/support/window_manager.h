#pragma once
// A small reparenting window manager for the window tests, run in a child
// process on its own connection to the server DISPLAY names. Every window
// that asks to be mapped gets a frame with a title bar and a border, its
// extents in _NET_FRAME_EXTENTS; the root says _NET_SUPPORTED,
// _NET_SUPPORTING_WM_CHECK and _NET_WORKAREA (the screen less a panel
// strip at the bottom). Like many simple managers it places a window where
// it asks to be and takes sizes as asked, without fitting them to the
// screen. A _NET_CLOSE_WINDOW message on the root closes a window as a
// title bar's close button does: WM_DELETE_WINDOW when the window takes it,
// else the window's client is killed.
#include <X11/Xlib.h>
#include <sys/types.h>

namespace broma::test {

class WindowManager {
 public:
  struct Options {
    int title = 24;   // title bar height, pixels
    int border = 1;   // frame border on every side
    int panel = 40;   // strip at the bottom of the screen outside the work area
  };

  // Starts on the display DISPLAY names and waits until it manages the
  // root (at most 10 s); ok() tells whether it does.
  explicit WindowManager(Options options);
  WindowManager() : WindowManager(Options{}) {}
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool ok() const { return running_; }
  const Options& options() const { return options_; }

 private:
  Options options_;
  pid_t pid_ = -1;
  pid_t owner_ = -1;
  bool running_ = false;
};

// Asks the window manager on d to close the top-level window w, as its
// close button does (_NET_CLOSE_WINDOW to the root).
void ask_wm_to_close(Display* d, Window w);
// What a window manager sends a window that takes WM_DELETE_WINDOW.
void send_delete_window(Display* d, Window w);

}  // namespace broma::test
