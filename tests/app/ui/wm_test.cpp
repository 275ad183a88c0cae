// The main window on screens of their own, with the tests' small window
// manager (title bar, border, a panel outside the work area) or without
// one: the size it starts at, and what closing a window through the
// window manager does, to the dialogs and to the program.
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/core/sounding.h"
#include "app/input/datatype.h"
#include "app/render/draw.h"
#include "app/state/display_state.h"
#include "app/ui/chooser.h"
#include "app/ui/control_panel.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/parcel_dialog.h"
#include "app/ui/textwin.h"
#include "support/soundings.h"
#include "support/window_manager.h"

namespace broma {
namespace {

struct Screen {
  int width, height;
  bool wm;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
};

// The window's place on the root, border included.
Rect on_root(Display* d, Window w) {
  Window root = 0, child = 0;
  int x = 0, y = 0, rx = 0, ry = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth);
  XTranslateCoordinates(d, w, root, 0, 0, &rx, &ry, &child);
  const int b = static_cast<int>(border);
  return {rx - b, ry - b, static_cast<int>(width) + 2 * b, static_cast<int>(height) + 2 * b};
}

// The root's child that holds w: the window manager's frame, or w itself.
Window frame_of(Display* d, Window w) {
  for (;;) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return w;
    if (kids) XFree(kids);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

bool viewable(Widget shell) {
  if (!shell || !XtIsRealized(shell)) return false;
  XWindowAttributes a;
  return XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) && a.map_state == IsViewable;
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// A test whose closes ended the process would look passed to the runner.
bool closing = false;
void no_exit_while_closing() {
  if (closing) _exit(71);
}

class OwnServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::atexit(no_exit_while_closing); }

  // A server of that size, the window manager when asked, then the main
  // window with the extra arguments.
  void start(const Screen& s, const std::vector<std::string>& args = {}) {
    stop();
    server_ = std::make_unique<test::Xvfb>(24, test::default_font_path(), s.width, s.height);
    ASSERT_TRUE(server_->ok());
    if (s.wm) {
      wm_ = std::make_unique<test::WindowManager>();
      ASSERT_TRUE(wm_->ok());
    }
    test::reset_ui_world();
    XSetErrorHandler(ignore_x_errors);
    std::vector<std::string> a = {"broma"};
    a.insert(a.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& x : a) argv.push_back(x.data());
    argv.push_back(nullptr);
    X_Init(static_cast<int>(a.size()), argv.data());
    settle();
  }
  void stop() {
    test::reset_ui_world();
    wm_.reset();
    server_.reset();
  }
  void TearDown() override { stop(); }

  // Events until the window has been quiet for a while.
  void settle() const {
    if (!toplevel) return;
    for (int quiet = 0, round = 0; quiet < 15 && round < 500; ++round) {
      XSync(XtDisplay(toplevel), False);
      bool any = false;
      while (XtAppPending(app)) {
        XtAppProcessEvent(app, XtIMAll);
        any = true;
      }
      quiet = any ? 0 : quiet + 1;
      usleep(10000);
    }
  }

  // A press and release of button 1 in the widget's middle, through the server.
  void click(Widget w) const {
    ASSERT_NE(w, nullptr);
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display(), XtWindow(w), DefaultRootWindow(display()), width / 2, height / 2, &x, &y, &child);
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    settle();
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    settle();
  }

  Widget find(const char* name) const { return XtNameToWidget(toplevel, (std::string("*") + name).c_str()); }
  Display* display() const { return XtDisplay(toplevel); }
  std::pair<int, int> shell_size() const {
    const Rect r = on_root(display(), XtWindow(toplevel));
    return {r.w, r.h};
  }
  // The area the window manager leaves for windows.
  Rect usable(const Screen& s) const { return {0, 0, s.width, s.height - (s.wm ? wm_->options().panel : 0)}; }

  // Closes the shell as a window manager's close button does.
  void close(Widget shell) const {
    if (wm_)
      test::ask_wm_to_close(display(), XtWindow(shell));
    else
      test::send_delete_window(display(), XtWindow(shell));
    settle();
  }

  test::ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
  test::ScopedEnv nts{"ZAVNTS", std::string(BROMA_SOURCE_DIR) + "/data/nts"};
  test::ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  test::TempDir td;
  test::ScopedEnv maps{"ZAVMAPS", td.path()};
  test::ScopedCwd cwd{td.path()};
  std::unique_ptr<test::Xvfb> server_;
  std::unique_ptr<test::WindowManager> wm_;
};

// The default size where it fits; else the usable area, frame and all, so
// that the status line at the bottom is in sight; never below 880 x 800.
TEST_F(OwnServer, TheWindowStartsAtASizeThatFits) {
  struct Case {
    const char* what;
    Screen screen;
    int w, h;
  };
  const std::vector<Case> cases = {
      {"the default where it fits", {1280, 1024, false}, 1230, 1018},
      {"a shorter screen", {1280, 900, false}, 1230, 900},
      {"a smaller screen", {1100, 850, false}, 1100, 850},
      {"never below the minimum", {1024, 700, false}, 1024, 800},
      {"a title bar and a panel", {1280, 1024, true}, 1230, 1024 - 40 - 24 - 2},
      {"a title bar, a panel and a narrow screen", {1000, 900, true}, 1000 - 2, 900 - 40 - 24 - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.screen);
    ASSERT_NE(toplevel, nullptr);
    EXPECT_EQ(shell_size(), std::make_pair(c.w, c.h));
    if (c.h == kShellMinHeight && c.screen.height < kShellMinHeight) continue;
    const Rect area = usable(c.screen);
    const Rect frame = on_root(display(), frame_of(display(), XtWindow(toplevel)));
    EXPECT_GE(frame.x, area.x);
    EXPECT_GE(frame.y, area.y);
    EXPECT_LE(frame.right(), area.right());
    EXPECT_LE(frame.bottom(), area.bottom());
    const Rect line = on_root(display(), XtWindow(find("status_text")));
    EXPECT_GT(line.h, 0);
    EXPECT_LE(line.bottom(), area.bottom());
    // The drawing follows the window.
    Dimension dw = 0;
    XtVaGetValues(draw_reg, XmNwidth, &dw, nullptr);
    EXPECT_EQ(xwdth, dw);
  }
}

TEST_F(OwnServer, AGeometryRequestIsTakenAsGiven) {
  start({1280, 900, false}, {"-geometry", "1230x1018"});
  EXPECT_EQ(shell_size(), std::make_pair(1230, 1018));
}

// Every dialog that the window manager closes goes, and only it: the
// program, the main window and the other dialogs stay, and the dialog
// shows again when asked for.
class Closing : public OwnServer, public ::testing::WithParamInterface<bool> {};

struct Dialog {
  const char* name;
  std::function<void()> open;
  std::function<Widget()> shell;
};

Widget shell_of(Widget w) { return w ? XtParent(w) : nullptr; }

TEST_P(Closing, AClosedDialogGoesAloneAndComesBack) {
  td.write("virdelconf", "Observed|" + td.file("none.snd") + "|VIRDEL_OBS|\n");
  ASSERT_EQ(test::capture_stderr([] { readconfigfile(); }), "");
  start({1280, 1024, GetParam()});
  ASSERT_NE(toplevel, nullptr);
  const std::unique_ptr<Sounding> sounding = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"));
  ASSERT_NE(sounding, nullptr);
  Widget parcel_button = find("Parcel");
  const auto pointer = [](std::intptr_t i) { return reinterpret_cast<XtPointer>(i); };
  const std::vector<Dialog> dialogs = {
      {"data chooser", [] { showdatachooser(0); }, [] { return shell_of(chooser_dialog); }},
      {"archive file", [&] { load_cb(toplevel, pointer(1), nullptr); }, [] { return shell_of(load_broma); }},
      {"GIF file", [] { save_giffile(toplevel, nullptr, nullptr); }, [this] { return shell_of(find("giffile")); }},
      {"about box", [] { about_cb(toplevel, nullptr, nullptr); }, [this] { return shell_of(find("aboutBox")); }},
      {"parcel", [=] { parcel_popup(parcel_button, nullptr, nullptr); },
       [this] { return shell_of(find("parcel_panel")); }},
      {"data file", [] { load_datafile(nullptr, nullptr, nullptr); }, [] { return shell_of(load_dialog); }},
      {"text view", [] { view_textwin(nullptr, nullptr, nullptr); }, [this] { return find("text_win"); }},
      {"text view's save", [this] { text_save(find("text_win"), nullptr, nullptr); },
       [this] { return shell_of(XtNameToWidget(find("text_win"), "*textfile")); }},
      {"CSV message", [this] { text_cvf(find("text_win"), nullptr, nullptr); },
       [this] { return shell_of(find("message")); }},
      {"error message", [] { errordialog(toplevel, "Something failed"); }, [this] { return shell_of(find("error")); }},
  };
  for (const Dialog& d : dialogs) {
    d.open();
    settle();
    ASSERT_TRUE(viewable(d.shell())) << d.name;
  }
  closing = true;
  for (std::size_t i = 0; i < dialogs.size(); ++i) {
    const Dialog& d = dialogs[i];
    SCOPED_TRACE(d.name);
    close(d.shell());
    EXPECT_FALSE(viewable(d.shell()));
    EXPECT_TRUE(viewable(toplevel));
    for (std::size_t j = i + 1; j < dialogs.size(); ++j) EXPECT_TRUE(viewable(dialogs[j].shell())) << dialogs[j].name;
    d.open();
    settle();
    EXPECT_TRUE(viewable(d.shell())) << "shown again";
    // Out of the way of the next closes.
    close(d.shell());
  }
  closing = false;
  // No dialog's hold on the pointer outlives it: the main window's buttons
  // answer again.
  const short overlay = overlay_previous;
  click(find("Overlay: off"));
  EXPECT_NE(overlay_previous, overlay);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, Closing, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Managed" : "Bare"; });

// The program as the user runs it: the window manager's close of the main
// window ends it as File, Exit does, and a kill takes its work directory.
class Program : public ::testing::TestWithParam<bool> {
 protected:
  std::vector<std::string> env() const {
    const std::string root = BROMA_SOURCE_DIR;
    return {"ZAVTBL=" + root + "/data/tables", "ZAVERR=" + root + "/data/messages", "ZAVNTS=" + root + "/data/nts",
            "TMPDIR=" + tmp.path()};
  }
  // The program in its window; 0 when it did not show one.
  Window start() {
    td.write("virdelconf", "Observed|" + td.file("none.snd") + "|VIRDEL_OBS|\n");
    pid = test::start_program({"-nb"}, td.path(), env());
    return pid > 0 ? test::wait_for_main_window(dpy) : 0;
  }
  // The work directories in TMPDIR.
  std::vector<std::string> work_dirs() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path())) out.push_back(e.path().filename());
    return out;
  }
  void TearDown() override {
    if (dpy) XCloseDisplay(dpy);
  }

  test::TempDir td, tmp;
  test::Xvfb server{24, test::default_font_path(), 1280, 1024};
  std::unique_ptr<test::WindowManager> wm = GetParam() ? std::make_unique<test::WindowManager>() : nullptr;
  Display* dpy = server.ok() ? XOpenDisplay(nullptr) : nullptr;
  pid_t pid = -1;
};

TEST_P(Program, ClosingTheMainWindowEndsTheProgramAsExitDoes) {
  ASSERT_NE(dpy, nullptr);
  const Window main = start();
  ASSERT_NE(main, 0u);
  ASSERT_EQ(work_dirs().size(), 1u);
  if (wm)
    test::ask_wm_to_close(dpy, main);
  else
    test::send_delete_window(dpy, main);
  const test::ProgramRun run = test::finish_program(pid, td.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.signal, 0);
  EXPECT_TRUE(work_dirs().empty());
  EXPECT_EQ(run.err.find("X Error"), std::string::npos) << run.err;
}

TEST_P(Program, AKillTakesTheWorkDirectoryAndTheNextStartTheLeftOvers) {
  ASSERT_NE(dpy, nullptr);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    ASSERT_NE(start(), 0u);
    const std::vector<std::string> made = work_dirs();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("broma-" + std::to_string(pid) + "-", 0), 0u);
    kill(pid, sig);
    const test::ProgramRun run = test::finish_program(pid, td.path());
    EXPECT_EQ(run.signal, sig);
    EXPECT_TRUE(work_dirs().empty());
  }
  // A process killed beyond handling (SIGKILL) leaves its directory; the
  // next start removes it and makes its own.
  ASSERT_NE(start(), 0u);
  const std::vector<std::string> left = work_dirs();
  kill(pid, SIGKILL);
  test::finish_program(pid, td.path());
  ASSERT_EQ(work_dirs(), left);
  ASSERT_NE(start(), 0u);
  const std::vector<std::string> now = work_dirs();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now, left);
  kill(pid, SIGTERM);
  test::finish_program(pid, td.path());
}

INSTANTIATE_TEST_SUITE_P(WindowManager, Program, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Managed" : "Bare"; });

}  // namespace
}  // namespace broma
