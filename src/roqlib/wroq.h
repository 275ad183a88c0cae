#pragma once
// The helper library's second set of entry points, each forwarding to its
// routine with the same arguments and result. Include <gtest/gtest.h>
// before this header in tests.
#include <X11/Intrinsic.h>

#include <span>
#include <string_view>

#include "roqlib/menu.h"

namespace broma {

void wroq_RoqWarn_show(Widget parent, std::string_view message);
void wroq_RoqCursor_setCursor(Widget w, int ref);
void wroq_RoqClose_menuReset(Widget shell, XtCallbackProc func, XtPointer call);
Widget wroq_RoqMenuPulldownBuild(Widget parent, std::span<Widget> item_widgets, const char* title,
                                 KeySym mnemonic, std::span<const ROQmenuItem> items);
void wroq_RoqHelp_helpBtnCb(Widget w, XtPointer client, XtPointer call);
Widget wroq_RoqExit_create(Widget parent, std::string_view title, std::string_view message, XtCallbackProc ok_cb,
                           XtCallbackProc cancel_cb);
int wroq_RoqTrvxInit(Widget w, int mode, void (*init_func)(int status));
// Writes "wroq_RoqTrvxRgstr 1" and the name before the call and
// "wroq_RoqTrvxRgstr 2" after it to standard output.
void wroq_RoqTrvxRgstr(Widget w, std::string_view name, void (*rgstr_func)());
// The X driver's flush of the current window.
void wroq_xxflsh(int raise, int& iret);

}  // namespace broma
