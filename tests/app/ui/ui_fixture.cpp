/*
 * Drives the program's user interface in two ways. Inside the test process it builds the window
 * with X_Init, feeds it input through XTest, and dispatches the resulting events itself, since no
 * main loop runs here. As a child process it spawns the real program with its output sent to two
 * files in the run's directory, and reads them back once the child has ended. X errors add to one
 * counter shared by the whole process, so a test compares it with the value noted at its own
 * start.
 */
#include "ui_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/input/analog_lists.h"
#include "app/input/datatype.h"
#include "app/input/history.h"
#include "app/input/model_sounding.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/pointer.h"
#include "app/state/raob_title.h"
#include "app/ui/schemes.h"
#include "app/ui/startup.h"
#include "app/ui/station_map.h"
#include "app/ui/textwin.h"
#include "device/device.h"
#include "diaglib/dg/dg.h"
#include "driver/active/gn/colors.h"
#include "driver/active/gn/text_state.h"
#include "driver/active/xw/xw.h"
#include "gridlib/gd/gd.h"
#include "plot/access/records.h"
#include "prmcnvlib/pc/pc.h"
#include "roqlib/roq.h"
#include "sflib/sf.h"
#include "snlib/sn.h"
#include "support/render_world.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

extern char** environ;

namespace broma::test {

namespace {

int errors_seen = 0;

// Xlib's default handler prints the error and exits, which would end the whole test run; returning
// lets it go on. Xlib ignores the value returned.
int count_x_error(Display*, XErrorEvent*) {
  ++errors_seen;
  return 0;
}

}  // namespace

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int x_errors() { return errors_seen; }

// The window and its drawings keep state in globals that outlive a test, so this runs both before
// X_Init and after the test body. A module that gains such state needs its reset added here.
void reset_ui_world() {
  reset_main_window_state();
  reset_render_world();
  reset_datatype_state();
  reset_analog_lists_state();
  reset_startup_state();
  reset_loading_state();
  reset_station_map_state();
  reset_dg_state();
  reset_gd_state();
  reset_plot_state();
  reset_device_state();
  reset_roq_state();
  reset_pointer_state();
  reset_control_panel_state();
  reset_schemes_state();
  reset_textwin_state();
  reset_xw_state();
  reset_gn_state();
  reset_text_state();
  reset_sn_state();
  reset_sf_state();
  reset_pc_state();
  reset_dm_state();
  reset_dp_state();
  reset_db_state();
  reset_er_state();
  reset_fl_state();
}

void MainWindowTest::SetUp() {
  Xvfb& x = shared_xvfb(GetParam());
  if (!x.ok()) GTEST_SKIP() << "Xvfb could not be started";
  reset_ui_world();
  // Installed before X_Init so that errors raised while the window is being built count too.
  old_handler_ = XSetErrorHandler(count_x_error);
  x_errors_at_start = errors_seen;
  char name[] = "broma";
  char* argv[] = {name, nullptr};
  X_Init(1, argv);
}

void MainWindowTest::TearDown() {
  // Requests are buffered and their errors arrive later; the round trip brings in those still
  // outstanding before the count is compared.
  if (toplevel) XSync(XtDisplay(toplevel), False);
  EXPECT_EQ(errors_seen, x_errors_at_start) << "X errors during the test";
  reset_ui_world();
  // Put back last, so an X error during the reset above is still only counted.
  XSetErrorHandler(old_handler_);
}

Widget MainWindowTest::find(const char* name) const {
  return toplevel ? XtNameToWidget(toplevel, (std::string("*") + name).c_str()) : nullptr;
}

std::string MainWindowTest::label_of(Widget w) {
  if (!w) return "<no widget>";
  XmString s = nullptr;
  XtVaGetValues(w, XmNlabelString, &s, nullptr);
  if (!s) return "";
  // Both the compound string and the text made from it are ours to free.
  char* c = static_cast<char*>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = c ? c : "";
  XtFree(c);
  XmStringFree(s);
  return out;
}

// The sync makes the server finish earlier requests, so the events they cause are queued before
// the loop drains them. Whatever the handlers print is captured and dropped.
void MainWindowTest::settle() const {
  if (!toplevel) return;
  XSync(XtDisplay(toplevel), False);
  capture_stdout([] {
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
  });
}

void MainWindowTest::pointer_to(Widget w, int x, int y) const {
  if (!w || !XtWindowOfObject(w)) return;
  Display* dpy = XtDisplayOfObject(w);
  Dimension width = 0, height = 0;
  Position gx = 0, gy = 0;  // a gadget lies in its parent's window
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  if (!XtIsWidget(w)) XtVaGetValues(w, XmNx, &gx, XmNy, &gy, nullptr);
  // Each negative coordinate is replaced on its own. A gadget at x 40 and 100 wide gives 40 + 50 =
  // 90 in its parent's window, which is then translated to root coordinates for XTest.
  if (x < 0) x = width / 2;
  if (y < 0) y = height / 2;
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(dpy, XtWindowOfObject(w), DefaultRootWindow(dpy), gx + x, gy + y, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
  settle();
}

void MainWindowTest::click(Widget w, int x, int y) const {
  if (!w) return;
  pointer_to(w, x, y);
  XTestFakeButtonEvent(XtDisplayOfObject(w), 1, True, CurrentTime);
  XTestFakeButtonEvent(XtDisplayOfObject(w), 1, False, CurrentTime);
  settle();
}

void MainWindowTest::type(std::string_view keys) const {
  if (!toplevel) return;
  Display* dpy = XtDisplay(toplevel);
  for (const char c : keys) {
    // Printable Latin-1 characters have keysyms equal to their codes. The unsigned cast keeps
    // bytes above 127 from turning negative.
    const KeySym sym = c == '\r' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code == 0) continue;
    // Level 0 is the key without Shift. For 'A' it holds 'a', which differs, so Shift is held
    // around the key.
    const bool shift = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
    const KeyCode shift_code = XKeysymToKeycode(dpy, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(dpy, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy, shift_code, False, CurrentTime);
    settle();
  }
}

ProgramRun run_program(const std::vector<std::string>& args, const std::string& dir,
                       const std::vector<std::string>& env) {
  return finish_program(start_program(args, dir, env), dir);
}

pid_t start_program(const std::vector<std::string>& args, const std::string& dir,
                    const std::vector<std::string>& env) {
  const std::string out = dir + "/.program.out", err = dir + "/.program.err";
  std::vector<std::string> a = {BROMA_PROGRAM};
  a.insert(a.end(), args.begin(), args.end());
  // These pointers reach into the strings of a, which must not change or go away before the spawn.
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> e;
  for (char** p = environ; *p; ++p) e.emplace_back(*p);
  e.insert(e.begin(), env.begin(), env.end());  // the first of a name is the one read
  std::vector<char*> envp;
  for (std::string& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in order. The output files are opened first, so a relative dir is resolved
  // only once, from the caller's directory.
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

ProgramRun finish_program(pid_t pid, const std::string& dir, int timeout_s) {
  ProgramRun run;
  // A pid of -1 must not go further: waitpid would take any child, and kill would signal every
  // process it may.
  if (pid <= 0) return run;
  int st = 0;
  pid_t got = 0;
  // Polls every 10 ms, 100 times a second: a timeout of 60 gives 6000 rounds. got stays 0 only
  // while the child still runs.
  for (int waited = 0; (got = waitpid(pid, &st, WNOHANG)) == 0 && waited < timeout_s * 100; ++waited) usleep(10000);
  if (got == 0) {
    kill(pid, SIGKILL);
    // Blocks until the killed child is reaped; the result then normally shows SIGKILL and status
    // -1.
    got = waitpid(pid, &st, 0);
  }
  if (got == pid && WIFEXITED(st)) run.status = WEXITSTATUS(st);
  if (got == pid && WIFSIGNALED(st)) run.signal = WTERMSIG(st);
  run.out = slurp(dir + "/.program.out");
  run.err = slurp(dir + "/.program.err");
  return run;
}

namespace {

std::string window_name(Display* d, Window w) {
  char* name = nullptr;
  std::string s;
  if (XFetchName(d, w, &name) && name) s = name;
  if (name) XFree(name);
  return s;
}

// The program's shell below w: its title starts with "BROMA:".
Window find_main_window(Display* d, Window w) {
  if (window_name(d, w).rfind("BROMA:", 0) == 0) {
    XWindowAttributes a;
    // A window with the right title that is not yet viewable doesn't count, so the caller keeps
    // polling until it is shown.
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  // Depth first, stopping at the first match. The search must go below the root's children because
  // a window manager may put the shell inside a frame.
  for (unsigned i = 0; i < n && !found; ++i) found = find_main_window(d, kids[i]);
  if (kids) XFree(kids);
  return found;
}

}  // namespace

Window wait_for_main_window(Display* d, int timeout_s) {
  // One search every 50 ms, 20 a second, so 60 seconds make 1200 tries; the time the searches take
  // comes on top.
  for (int waited = 0; waited < timeout_s * 20; ++waited) {
    if (const Window w = find_main_window(d, DefaultRootWindow(d))) return w;
    usleep(50000);
  }
  return 0;
}

}  // namespace broma::test
