/*
 * Keeps the display, its default colormap and the application context in globals, and builds Motif
 * warning and quit boxes and shell close handling. The box and close routines work from the
 * widgets passed to them and do not read the globals, so they do not depend on RoqInitialize.
 * Message texts go through one conversion whose compound string the caller frees.
 */
#include "roqlib/roq.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <charconv>
#include <string>

#include "roqlib/roq_detail.h"

namespace broma {

Display* ROQdisplay = nullptr;
Colormap ROQcmap = 0;
XtAppContext ROQapp = nullptr;
bool ROQisInitialized = false;

namespace {

// The window manager's close function in the shell's function bits.
constexpr int kMwmFuncClose = 0x20;

void unmanage_child(Widget box, unsigned char which) {
  if (Widget child = XmMessageBoxGetChild(box, which)) XtUnmanageChild(child);
}

}  // namespace

namespace roq_detail {

// Use value only on true: "12x" returns false but has already stored 12, while a number too large
// for int leaves value as it was. The plus sign is dropped by hand because from_chars does not
// accept one.
bool whole_number(std::string_view s, int& value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

XmString lines_to_xmstring(std::string_view text) {
  // The view need not end in a NUL, so Motif gets a terminated copy.
  std::string t(text);
  return XmStringCreateLtoR(t.data(), const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
}

}  // namespace roq_detail

// The colormap and application context are both derived from ROQdisplay, so it must be set first.
void RoqInitialize(Widget w) {
  ROQdisplay = XtDisplay(w);
  ROQcmap = DefaultColormap(ROQdisplay, DefaultScreen(ROQdisplay));
  ROQapp = XtDisplayToApplicationContext(ROQdisplay);
  ROQisInitialized = true;
}

void RoqWarn_ok_cb(Widget w, XtPointer, XtPointer) { XtDestroyWidget(w); }

void RoqWarn_show(Widget parent, std::string_view message) {
  XmString msg = roq_detail::lines_to_xmstring(message);
  XmString title = XmStringCreateLocalized(const_cast<char*>("Warning"));
  Arg args[5];
  int n = 0;
  XtSetArg(args[n], XmNdialogType, XmDIALOG_WARNING); ++n;
  XtSetArg(args[n], XmNmessageString, msg); ++n;
  XtSetArg(args[n], XmNmessageAlignment, XmALIGNMENT_CENTER); ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); ++n;
  XtSetArg(args[n], XmNdialogTitle, title); ++n;
  Widget box = XmCreateWarningDialog(parent, const_cast<char*>("Warning"), args, n);
  // The box holds its own copies of the compound strings once created, so ours are freed here.
  XmStringFree(msg);
  XmStringFree(title);
  XtAddCallback(box, XmNokCallback, RoqWarn_ok_cb, nullptr);
  unmanage_child(box, XmDIALOG_HELP_BUTTON);
  unmanage_child(box, XmDIALOG_CANCEL_BUTTON);
  // A shell has no parent to manage it.
  if (!XtIsShell(parent) && !XtIsManaged(parent)) XtManageChild(parent);
  XtManageChild(box);
  // Draws the box now, even if the caller stays busy before returning to the event loop.
  XmUpdateDisplay(parent);
}

Widget RoqExit_create(Widget parent, std::string_view title, std::string_view message,
                      XtCallbackProc ok_cb, XtCallbackProc cancel_cb) {
  XmString msg = roq_detail::lines_to_xmstring(message);
  const std::string t(title);
  XmString xtitle = XmStringCreateLocalized(const_cast<char*>(t.c_str()));
  Arg args[4];
  int n = 0;
  XtSetArg(args[n], XmNmessageString, msg); ++n;
  XtSetArg(args[n], XmNdialogTitle, xtitle); ++n;
  XtSetArg(args[n], XmNnoResize, True); ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_SYSTEM_MODAL); ++n;
  Widget box = XmCreateQuestionDialog(parent, const_cast<char*>("Quit"), args, n);
  XmStringFree(msg);
  XmStringFree(xtitle);
  // Neither button destroys the box here; by Motif's default they only unmanage it, so the caller
  // still owns it.
  if (ok_cb) XtAddCallback(box, XmNokCallback, ok_cb, nullptr);
  if (cancel_cb) XtAddCallback(box, XmNcancelCallback, cancel_cb, nullptr);
  unmanage_child(box, XmDIALOG_HELP_BUTTON);
  XtManageChild(box);
  return box;
}

void RoqClose_menuReset(Widget shell, XtCallbackProc func, XtPointer call) {
  // Without this the shell's default response to a close request, destroying it, would still
  // follow func.
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  Display* d = XtDisplay(shell);
  const Atom protocols = XmInternAtom(d, const_cast<char*>("WM_PROTOCOLS"), False);
  const Atom del = XmInternAtom(d, const_cast<char*>("WM_DELETE_WINDOW"), False);
  XmAddProtocolCallback(shell, protocols, del, func, call);
}

void RoqClose_menuRmEntry(Widget shell) {
  int functions = 0;
  XtVaGetValues(shell, XmNmwmFunctions, &functions, nullptr);
  XtVaSetValues(shell, XmNmwmFunctions, functions & ~kMwmFuncClose, nullptr);
}

void RoqClose_popupCb(Widget, XtPointer client, XtPointer) {
  if (client) XtUnmanageChild(static_cast<Widget>(client));
}

void reset_roq_state() {
  // Only the variables are cleared, with no Xlib call, because the connection may be closed
  // already.
  ROQdisplay = nullptr;
  ROQcmap = 0;
  ROQapp = nullptr;
  ROQisInitialized = false;
  roq_detail::reset_cursor_state();
  roq_detail::reset_help_state();
}

}  // namespace broma
