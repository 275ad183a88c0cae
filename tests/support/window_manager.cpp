/*
 * Runs a small X11 window manager in a forked child and lets the parent wait for it and stop it.
 * The child builds a Manager, which takes over the root's map and configure requests, publishes
 * its properties and then handles events until it is killed. Its map from client to frame decides
 * how later requests and notices are treated. The parent shares no memory with it after the fork
 * and learns that it is ready from a property on the root.
 */
#include "support/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace broma::test {

namespace {

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// A client can destroy its window while a request about it is under way. Xlib's default handler
// would end the process on the resulting error.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The manager's loop; runs in the child until it is killed.
class Manager {
 public:
  Manager(Display* d, const WindowManager::Options& o) : d_(d), o_(o), root_(DefaultRootWindow(d)) {}

  bool start() {
    XSetErrorHandler(ignore_errors);
    // Redirect makes the server hand this client the map and configure requests for children of
    // the root instead of carrying them out; notify adds word of windows unmapped or destroyed,
    // and both masks let messages sent to the root arrive here.
    XSelectInput(d_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
    // The server has handled the selection before anything is announced, so whoever sees the
    // properties finds requests already redirected.
    XSync(d_, False);
    announce();
    XFlush(d_);
    return true;
  }

  [[noreturn]] void run() {
    for (;;) {
      XEvent e;
      XNextEvent(d_, &e);
      switch (e.type) {
        case MapRequest:
          map(e.xmaprequest.window);
          break;
        case ConfigureRequest:
          configure(e.xconfigurerequest);
          break;
        case UnmapNotify:
          // The frame is hidden but stays in the map, so mapping the client again reuses it.
          // Notices about the frames themselves find no entry and are ignored.
          if (auto it = frames_.find(e.xunmap.window); it != frames_.end()) XUnmapWindow(d_, it->second);
          break;
        case DestroyNotify:
          if (auto it = frames_.find(e.xdestroywindow.window); it != frames_.end()) {
            XDestroyWindow(d_, it->second);
            frames_.erase(it);
          }
          break;
        case ClientMessage:
          if (e.xclient.message_type == atom(d_, "_NET_CLOSE_WINDOW")) close(e.xclient.window);
          if (e.xclient.message_type == atom(d_, "_NET_REQUEST_FRAME_EXTENTS")) set_extents(e.xclient.window);
          break;
        default:
          break;
      }
      XFlush(d_);
    }
  }

 private:
  int top() const { return o_.title + o_.border; }
  int side() const { return o_.border; }

  // Xlib takes format 32 data as an array of long, even where long has 64 bits, hence the element
  // type.
  void cardinals(Window w, const char* name, std::vector<long> v) {
    XChangeProperty(d_, w, atom(d_, name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(v.data()), static_cast<int>(v.size()));
  }

  void announce() {
    const int s = DefaultScreen(d_);
    // A one-pixel window placed off the screen. It carries the same property as the root, pointing
    // at itself, which is how clients tell a live manager from a leftover property.
    check_ = XCreateSimpleWindow(d_, root_, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(d_, check_, atom(d_, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check_), 1);
    std::vector<Atom> supported = {atom(d_, "_NET_SUPPORTED"),      atom(d_, "_NET_SUPPORTING_WM_CHECK"),
                                   atom(d_, "_NET_WORKAREA"),       atom(d_, "_NET_CURRENT_DESKTOP"),
                                   atom(d_, "_NET_FRAME_EXTENTS"),  atom(d_, "_NET_REQUEST_FRAME_EXTENTS"),
                                   atom(d_, "_NET_CLOSE_WINDOW")};
    XChangeProperty(d_, root_, atom(d_, "_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported.data()), static_cast<int>(supported.size()));
    cardinals(root_, "_NET_CURRENT_DESKTOP", {0});
    // On a 1280 by 1024 screen with the default panel of 40 the area is 0, 0, 1280, 984.
    cardinals(root_, "_NET_WORKAREA", {0, 0, DisplayWidth(d_, s), DisplayHeight(d_, s) - o_.panel});
    // Last: the tests wait for this one.
    XChangeProperty(d_, root_, atom(d_, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check_), 1);
  }

  // The order is left, right, top, bottom; the default options give 1, 1, 25, 1.
  void set_extents(Window w) { cardinals(w, "_NET_FRAME_EXTENTS", {side(), side(), top(), side()}); }

  // The client learns where it stands in root coordinates.
  void tell_position(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d_, w, &a)) return;
    Window child = 0;
    int x = 0, y = 0;
    // Inside a frame the window's own x and y are relative to that frame, so its origin is
    // translated to the root and sent in a synthetic ConfigureNotify.
    XTranslateCoordinates(d_, w, root_, 0, 0, &x, &y, &child);
    XEvent ce{};
    ce.xconfigure.type = ConfigureNotify;
    ce.xconfigure.event = w;
    ce.xconfigure.window = w;
    ce.xconfigure.x = x;
    ce.xconfigure.y = y;
    ce.xconfigure.width = a.width;
    ce.xconfigure.height = a.height;
    ce.xconfigure.border_width = 0;
    XSendEvent(d_, w, False, StructureNotifyMask, &ce);
  }

  // The first request builds the frame; later ones find it in frames_ and only map both windows
  // again. A window already gone by then is skipped.
  void map(Window w) {
    auto it = frames_.find(w);
    if (it == frames_.end()) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d_, w, &a)) return;
      // With the default options a 300 by 200 client gets a frame of 302 by 226: 1 on each side,
      // 25 above and 1 below.
      const Window frame = XCreateSimpleWindow(d_, root_, a.x, a.y, static_cast<unsigned>(a.width + 2 * side()),
                                               static_cast<unsigned>(a.height + top() + side()), 0, 0,
                                               0x4060a0);
      // Once reparented, the client is a child of the frame and no longer of the root, so its
      // later requests and notices arrive only through this selection.
      XSelectInput(d_, frame, SubstructureRedirectMask | SubstructureNotifyMask);
      // The save set makes the server return the client to the root when the manager's connection
      // ends; otherwise it would be destroyed along with the frame.
      XAddToSaveSet(d_, w);
      // The frame's size is worked out without a client border, so the border has to be zero.
      XSetWindowBorderWidth(d_, w, 0);
      XReparentWindow(d_, w, frame, side(), top());
      set_extents(w);
      it = frames_.emplace(w, frame).first;
    }
    XMapWindow(d_, it->second);
    XMapWindow(d_, w);
    tell_position(w);
  }

  void configure(const XConfigureRequestEvent& r) {
    auto it = frames_.find(r.window);
    XWindowChanges c{};
    // A window without a frame gets just what it asked for; value_mask tells the server which of
    // the copied fields count.
    if (it == frames_.end()) {
      c.x = r.x;
      c.y = r.y;
      c.width = r.width;
      c.height = r.height;
      c.border_width = r.border_width;
      c.sibling = r.above;
      c.stack_mode = r.detail;
      XConfigureWindow(d_, r.window, static_cast<unsigned>(r.value_mask), &c);
      return;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(d_, r.window, &a)) return;
    // Values absent from the mask keep their present state. If a framed 300 by 200 client asks
    // only for width 400, it becomes 400 by 200 and its frame 402 by 226 in the same place.
    const int w = (r.value_mask & CWWidth) ? r.width : a.width;
    const int h = (r.value_mask & CWHeight) ? r.height : a.height;
    XWindowAttributes fa;
    XGetWindowAttributes(d_, it->second, &fa);
    // The requested position is the frame's corner (north-west gravity).
    const int x = (r.value_mask & CWX) ? r.x : fa.x;
    const int y = (r.value_mask & CWY) ? r.y : fa.y;
    XMoveResizeWindow(d_, it->second, x, y, static_cast<unsigned>(w + 2 * side()),
                      static_cast<unsigned>(h + top() + side()));
    XResizeWindow(d_, r.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(d_, False);
    tell_position(r.window);
  }

  bool takes_delete(Window w) {
    Atom* protocols = nullptr;
    int n = 0;
    bool takes = false;
    // The call returns zero when the window has no such property, and then there is no list to
    // free.
    if (XGetWMProtocols(d_, w, &protocols, &n)) {
      for (int i = 0; i < n; ++i) takes = takes || protocols[i] == atom(d_, "WM_DELETE_WINDOW");
      XFree(protocols);
    }
    return takes;
  }

  // XKillClient closes the client's whole connection, so its other windows normally go too; it is
  // used only when the window does not take the delete message.
  void close(Window w) {
    if (takes_delete(w))
      send_delete_window(d_, w);
    else
      XKillClient(d_, w);
  }

  Display* d_;
  WindowManager::Options o_;
  Window root_;
  Window check_ = 0;
  std::map<Window, Window> frames_;  // client -> frame
};

// A missing property also returns Success, with no items, so the count is tested as well. It must
// be gone from the root before a new manager starts, or this answers true too early.
bool wm_ready(Display* d) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const bool got = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                      &after, &data) == Success &&
                   n == 1;
  if (data) XFree(data);
  return got;
}

}  // namespace

WindowManager::WindowManager(Options options) : options_(options) {
  // Taken before the fork, so that the destructor can tell the process that made the object from a
  // later fork holding a copy.
  owner_ = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The child needs its own connection, since an Xlib connection cannot be shared across a fork.
    // It leaves through _exit, which skips the exit handlers and stdio buffers inherited from the
    // parent.
    Display* d = XOpenDisplay(nullptr);
    if (!d) _exit(1);
    Manager m(d, options_);
    if (!m.start()) _exit(1);
    m.run();
  }
  if (pid_ < 0) return;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  // Up to 200 tries, 50 ms apart. If the child could not open the display the tries run out and
  // running_ stays false.
  for (int waited = 0; waited < 200 && !running_; ++waited) {
    running_ = wm_ready(d);
    if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(d);
}

WindowManager::~WindowManager() {
  if (pid_ <= 0 || getpid() != owner_) return;
  // SIGKILL gives the child no chance to tidy up, and root properties outlive the connection that
  // set them, so they are deleted here once the child has been reaped.
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  // The next manager starts on a root without this one's words.
  if (Display* d = XOpenDisplay(nullptr)) {
    for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA", "_NET_SUPPORTED", "_NET_CURRENT_DESKTOP"})
      XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, name, False));
    XCloseDisplay(d);
  }
}

void ask_wm_to_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // a pager or a test
  // Sent to the root with the two substructure masks, the event reaches the client that selected
  // them there, the manager; the window to close travels in the event's window field.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

void send_delete_window(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created w, whatever
  // events it has selected.
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

}  // namespace broma::test
