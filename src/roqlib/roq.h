#pragma once
// Motif conveniences shared by the family's programs: the display they run
// on, the warning and quit boxes, and the window manager's close request.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros break
// it.
#include <X11/Intrinsic.h>

#include <string_view>

namespace broma {

extern Display* ROQdisplay;
extern Colormap ROQcmap;  // default colormap of the default screen
extern XtAppContext ROQapp;
extern bool ROQisInitialized;

// Takes the display, colormap and application context of a realized widget.
void RoqInitialize(Widget w);

// A full-application-modal warning "Warning" under parent with only OK,
// which destroys it; the message may hold newlines. Returns at once.
void RoqWarn_show(Widget parent, std::string_view message);
void RoqWarn_ok_cb(Widget w, XtPointer client, XtPointer call);

// A system-modal question box "Quit" under parent; OK calls ok_cb, Cancel
// calls cancel_cb when given. Managed and returned.
Widget RoqExit_create(Widget parent, std::string_view title, std::string_view message,
                      XtCallbackProc ok_cb, XtCallbackProc cancel_cb);

// The window manager's close request on shell calls func with call as its
// client data; the toolkit itself then does nothing.
void RoqClose_menuReset(Widget shell, XtCallbackProc func, XtPointer call);
// Takes the close function out of the shell's window-manager menu.
void RoqClose_menuRmEntry(Widget shell);
// Unmanages the widget given as client data.
void RoqClose_popupCb(Widget w, XtPointer client, XtPointer call);

// Forgets the display, the cursors, the tables and the help window without
// touching the server (their connection may be gone). For tests.
void reset_roq_state();

}  // namespace broma
