/*
 * Passes each call on unchanged, most of them to the Roq routine of the same name and the flush
 * straight to the X driver. No state is kept here, and results and statuses come back as the
 * called routine set them. Window registration is also traced.
 */
#include "roqlib/wroq.h"

#include <cstdio>

#include "common/trace.h"
#include "driver/active/xw/xw.h"
#include "roqlib/cursor.h"
#include "roqlib/help.h"
#include "roqlib/roq.h"
#include "roqlib/trvx.h"

namespace broma {

void wroq_RoqWarn_show(Widget parent, std::string_view message) { RoqWarn_show(parent, message); }

void wroq_RoqCursor_setCursor(Widget w, int ref) { RoqCursor_setCursor(w, ref); }

void wroq_RoqClose_menuReset(Widget shell, XtCallbackProc func, XtPointer call) {
  RoqClose_menuReset(shell, func, call);
}

Widget wroq_RoqMenuPulldownBuild(Widget parent, std::span<Widget> item_widgets, const char* title,
                                 KeySym mnemonic, std::span<const ROQmenuItem> items) {
  return RoqMenuPulldownBuild(parent, item_widgets, title, mnemonic, items);
}

void wroq_RoqHelp_helpBtnCb(Widget w, XtPointer client, XtPointer call) { RoqHelp_helpBtnCb(w, client, call); }

Widget wroq_RoqExit_create(Widget parent, std::string_view title, std::string_view message, XtCallbackProc ok_cb,
                           XtCallbackProc cancel_cb) {
  return RoqExit_create(parent, title, message, ok_cb, cancel_cb);
}

int wroq_RoqTrvxInit(Widget w, int mode, void (*init_func)(int status)) { return RoqTrvxInit(w, mode, init_func); }

void wroq_RoqTrvxRgstr(Widget w, std::string_view name, void (*rgstr_func)()) {
  trace_write("wroq_RoqTrvxRgstr 1\n");
  // The view may lack a closing NUL, so its length is given as the precision, which printf takes
  // as an int.
  trace_printf("wroq_RoqTrvxRgstr: %.*s\n", static_cast<int>(name.size()), name.data());
  RoqTrvxRgstr(w, name, rgstr_func);
  // Also written when the widget has no window yet and nothing was registered.
  trace_write("wroq_RoqTrvxRgstr 2\n");
}

void wroq_xxflsh(int raise, int& iret) { xxflsh(raise, iret); }

}  // namespace broma
