// The warning and quit boxes and the window manager's close request.
#include "roq_fixture.h"
// Xlib after gtest.
#include <Xm/MessageB.h>
#include <Xm/MwmUtil.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "roqlib/roq.h"
#include "roqlib/wroq.h"

namespace broma {
namespace {

using test::RoqTest;

// The record of the callbacks below, in the order they ran. Xt takes plain function pointers, so
// it lives outside the tests, and SetUp empties it before each one.
std::vector<std::string> reached;
void ok_pressed(Widget, XtPointer, XtPointer) { reached.emplace_back("ok"); }
void cancel_pressed(Widget, XtPointer, XtPointer) { reached.emplace_back("cancel"); }
void closing(Widget, XtPointer client, XtPointer) { reached.emplace_back(static_cast<const char*>(client)); }

std::string message_of(Widget box) {
  XmString m = nullptr;
  XtVaGetValues(box, XmNmessageString, &m, nullptr);
  std::string out = test::xm_text(m);
  // Motif hands out a copy of the message, which the caller must free once its text is taken.
  XmStringFree(m);
  return out;
}

// The box makes its buttons itself, so a hidden one still exists and is merely unmanaged.
bool child_managed(Widget box, unsigned char which) { return XtIsManaged(XmMessageBoxGetChild(box, which)); }

class DialogTest : public RoqTest {
 protected:
  void SetUp() override {
    RoqTest::SetUp();
    reached.clear();
  }
};

TEST_F(DialogTest, WarningShowsAndOkDestroysIt) {
  Widget form = XtVaCreateWidget("form", xmMessageBoxWidgetClass, area, nullptr);  // not managed yet
  wroq_RoqWarn_show(form, "first line\nsecond line");
  EXPECT_TRUE(XtIsManaged(form));
  Widget box = find(form, "Warning");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(XtIsManaged(box));
  EXPECT_EQ(message_of(box), "first line\nsecond line");
  // XtVaGetValues writes as many bytes as the resource has, so each variable must have the
  // resource's own type; an int here would be filled only in part.
  unsigned char type = 0, style = 0, align = 0;
  XtVaGetValues(box, XmNdialogType, &type, XmNdialogStyle, &style, XmNmessageAlignment, &align, nullptr);
  EXPECT_EQ(type, XmDIALOG_WARNING);
  EXPECT_EQ(style, XmDIALOG_FULL_APPLICATION_MODAL);
  EXPECT_EQ(align, XmALIGNMENT_CENTER);
  EXPECT_FALSE(child_managed(box, XmDIALOG_HELP_BUTTON));
  EXPECT_FALSE(child_managed(box, XmDIALOG_CANCEL_BUTTON));
  EXPECT_TRUE(child_managed(box, XmDIALOG_OK_BUTTON));
  // The callback destroys the box, so box must not be used after this; the lookup by name stands
  // in for it.
  XtCallCallbacks(box, XmNokCallback, nullptr);
  EXPECT_EQ(find(form, "Warning"), nullptr);
}

TEST_F(DialogTest, QuitBoxCallsItsCallbacks) {
  Widget box = wroq_RoqExit_create(area, "Leaving", "Really quit?\nAll is lost.", ok_pressed, cancel_pressed);
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(XtName(box), "Quit");
  EXPECT_TRUE(XtIsManaged(box));
  EXPECT_EQ(message_of(box), "Really quit?\nAll is lost.");
  unsigned char style = 0;
  Boolean no_resize = False;
  XtVaGetValues(box, XmNdialogStyle, &style, XmNnoResize, &no_resize, nullptr);
  EXPECT_EQ(style, XmDIALOG_SYSTEM_MODAL);
  EXPECT_TRUE(no_resize);
  char* title = nullptr;
  // The title belongs to the dialog shell around the box, hence the parent.
  XtVaGetValues(XtParent(box), XmNtitle, &title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Leaving");
  EXPECT_FALSE(child_managed(box, XmDIALOG_HELP_BUTTON));
  XtCallCallbacks(box, XmNokCallback, nullptr);
  XtCallCallbacks(box, XmNcancelCallback, nullptr);
  EXPECT_EQ(reached, (std::vector<std::string>{"ok", "cancel"}));
  // Without a cancel function the callback list must stay empty, not hold a null entry.
  Widget lone = RoqExit_create(area, "t", "m", ok_pressed, nullptr);
  EXPECT_EQ(XtHasCallbacks(lone, XmNcancelCallback), XtCallbackHasNone);
}

// A window manager's close request: WM_PROTOCOLS with WM_DELETE_WINDOW.
void send_delete(Display* dpy, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, whatever it has
  // selected. Sending does not dispatch it, so the caller must pump before looking for the result.
  XSendEvent(dpy, w, False, NoEventMask, &e);
}

TEST_F(DialogTest, TheCloseRequestReachesTheCallback) {
  using Reset = void (*)(Widget, XtCallbackProc, XtPointer);
  for (const auto& [name, reset] : {std::pair<const char*, Reset>{"plain", RoqClose_menuReset},
                                    std::pair<const char*, Reset>{"forwarded", wroq_RoqClose_menuReset}}) {
    SCOPED_TRACE(name);
    Widget top = XtVaAppCreateShell("top", "Roq", topLevelShellWidgetClass, dpy, XmNwidth, 50, XmNheight, 50,
                                    nullptr);
    reset(top, closing, const_cast<char*>(name));
    XtRealizeWidget(top);
    pump();
    unsigned char response = 0;
    XtVaGetValues(top, XmNdeleteResponse, &response, nullptr);
    // Motif must not destroy or unmap the shell by itself; what happens on close is left to the
    // callback.
    EXPECT_EQ(response, XmDO_NOTHING);
    reached.clear();
    send_delete(dpy, XtWindow(top));
    pump();
    // The name went in as client data and comes back through closing, so this shows that the
    // callback ran once and that its data arrived.
    EXPECT_EQ(reached, std::vector<std::string>{name});
    XtDestroyWidget(top);
  }
}

TEST_F(DialogTest, RemovingTheCloseEntryClearsItsBit) {
  // The bits are listed one by one, without MWM_FUNC_ALL, which would turn the others into
  // functions to take away.
  XtVaSetValues(shell, XmNmwmFunctions, MWM_FUNC_RESIZE | MWM_FUNC_MOVE | MWM_FUNC_CLOSE, nullptr);
  RoqClose_menuRmEntry(shell);
  int functions = 0;
  XtVaGetValues(shell, XmNmwmFunctions, &functions, nullptr);
  EXPECT_EQ(functions, MWM_FUNC_RESIZE | MWM_FUNC_MOVE);
}

TEST_F(DialogTest, PopupCallbackUnmanagesItsWidget) {
  Widget box = XmCreateMessageDialog(area, const_cast<char*>("m"), nullptr, 0);
  XtManageChild(box);
  // The widget to unmanage comes as client data; the first argument, area, is just the widget the
  // callback is called for.
  RoqClose_popupCb(area, box, nullptr);
  EXPECT_FALSE(XtIsManaged(box));
}

}  // namespace
}  // namespace broma
