// Before Xlib, whose Status macro would meet SpoolResult::Status.
#include "app/render/spooler.h"
#include "app/ui/textwin.h"

#include <X11/Shell.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/MessageB.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "app/core/sounding.h"
#include "app/input/text_lines.h"
#include "app/input/text_sounding.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "common/stdio_file.h"
#include "common/strformat.h"
#include "common/trace.h"
#include "roqlib/roq.h"

namespace broma {

// Builds the current sounding's values as one bounded text and shows it in a Motif window that is
// created once and then only hidden and shown again. createtextsounding fills a Table with a
// heading and the levels; showtextwin puts that text into the scrolled area, and save_text writes
// the same table to a file. Printing takes the text back out of the widget, so edits count there,
// while the Save and CSV buttons go through write_file2 and do not read the area. The two shell
// pointers are the shared state: a null one makes the next use build its widget.
Widget textdialog = nullptr;
Widget savetextdialog = nullptr;

namespace {

// ---- The table ----------------------------------------------------------------

// The table text under construction, never beyond its bytes.
class Table {
 public:
  // Adds piece when it, a closing line end and the terminating zero fit.
  bool add(std::string_view piece) {
    // The 2 keeps room for a line end and the terminating zero: a piece may bring the text to
    // 51198 bytes at most, the line end makes 51199, the zero 51200. Once one piece is refused,
    // full_ stays set and later shorter pieces are refused too, so the table ends at a clean cut
    // without gaps.
    if (full_ || text_.size() + piece.size() + 2 > kTextTableBytes) {
      full_ = true;
      return false;
    }
    text_ += piece;
    return true;
  }
  // Appends without a check, relying on the byte the last successful add left free; call it once
  // per line.
  void end_line() { text_ += '\n'; }
  bool full() const { return full_; }
  // Moves the text out, so the table is spent afterwards.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
  bool full_ = false;
};

int column_count() {
  // The smaller of the two counts keeps the index into names in range: 5 parameters with 3 names
  // give 3 columns. A negative count becomes 0.
  const int n = std::min<int>(globalsndg->nparms, static_cast<int>(globalsndg->names.size()));
  return std::max(n, 0);
}

// The names right-aligned over their values: 9 wide first, then 10 each.
void add_heading(Table& t, int ncol) {
  // Values are printed as 9 characters and a blank, so they end at columns 9, 19, 29; a 9 wide
  // name followed by 10 wide ones ends at the same columns. A name longer than its width shifts
  // the rest of the heading to the right.
  for (int c = 0; c < ncol && !t.full(); ++c)
    t.add(strformat(c == 0 ? "%9s" : "%10s", globalsndg->names[static_cast<std::size_t>(c)].c_str()));
  t.end_line();
}

// One level; false when the table is full (its line ended all the same).
bool add_level(Table& t, int level, int ncol) {
  // Tells a cut inside the line from a cut at its start. If the third value does not fit, the line
  // keeps two values and gets its line end; if the first does not fit, nothing is added.
  bool any = false;
  for (int c = 0; c < ncol; ++c) {
    if (!t.add(strformat("%9.2f ", sndg_value(level, c)))) {
      // The line before is ended already; a cut before any value adds none.
      if (any) t.end_line();
      return false;
    }
    any = true;
  }
  t.end_line();
  return true;
}

// ---- Widgets ------------------------------------------------------------------

Widget text_area() { return textdialog ? XtNameToWidget(textdialog, "*text_w") : nullptr; }

// Ties all four sides to the parent form, so the widget grows and shrinks with it.
void attach_all(Widget w) {
  XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
}

Widget make_text(Widget pane) {
  Widget form = XtVaCreateManagedWidget("text_form1", xmFormWidgetClass, pane, nullptr);
  Arg a[4];
  XtSetArg(a[0], XmNrows, 20);
  XtSetArg(a[1], XmNcolumns, 70);
  // Starts read-only, in step with the toggle being off and Apply being greyed; text_toggled
  // changes both together.
  XtSetArg(a[2], XmNeditable, False);
  XtSetArg(a[3], XmNeditMode, XmMULTI_LINE_EDIT);
  Widget text = XmCreateScrolledText(form, const_cast<char*>("text_w"), a, 4);
  // The scrolled window around the text is the form's child, so the attachments belong on the
  // parent and not on the text itself.
  attach_all(XtParent(text));
  XtManageChild(text);
  return text;
}

// Carries the text area in userData because the callback's client data is already taken by the
// Apply button.
Widget make_toggle(Widget pane, Widget text) {
  Widget form = XtVaCreateManagedWidget("text_form2", xmFormWidgetClass, pane, nullptr);
  return XtVaCreateManagedWidget("Editable", xmToggleButtonWidgetClass, form, XmNuserData, text,
                                 XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                                 XmNbottomAttachment, XmATTACH_FORM, nullptr);
}

struct Button {
  const char* name;
  XtCallbackProc action;
};

// The order here is the order on screen, and make_buttons finds Apply by its index 1, so moving it
// means changing that test. With nine divisions and a start at position 1, at most eight buttons
// fit.
constexpr std::array<Button, 7> kButtons = {{{"OK", text_ok},
                                             {"Apply", text_apply},
                                             {"Cancel", text_cancel},
                                             {"Reset", text_reset},
                                             {"Save", text_save},
                                             {"Print", text_print},
                                             {"CSV", text_cvf}}};

// The buttons side by side at positions 1-2, 2-3, ... 7-8 of nine; returns
// Apply.
Widget make_buttons(Widget pane) {
  Widget form = XtVaCreateManagedWidget("text_form3", xmFormWidgetClass, pane, XmNfractionBase, 9, nullptr);
  Widget apply = nullptr;
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const int left = static_cast<int>(i) + 1;
    Widget b = XtVaCreateManagedWidget(kButtons[i].name, xmPushButtonWidgetClass, form, XmNtopAttachment,
                                       XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                       XmATTACH_POSITION, XmNleftPosition, left, XmNrightAttachment,
                                       XmATTACH_POSITION, XmNrightPosition, left + 1, nullptr);
    XtAddCallback(b, XmNactivateCallback, kButtons[i].action, nullptr);
    if (i == 1) apply = b;
  }
  XtSetSensitive(apply, False);
  return apply;
}

// The order matters: the toggle needs the text area, and its callback needs Apply, so it is added
// after the buttons are made. The shell stays off the screen until showtextwin pops it up.
void build_window(Widget parent) {
  textdialog = XtCreatePopupShell("text_win", topLevelShellWidgetClass, parent, nullptr, 0);
  Widget pane =
      XtVaCreateManagedWidget("text_pane", xmPanedWindowWidgetClass, textdialog, XmNsashWidth, 1, XmNsashHeight, 1,
                              nullptr);
  Widget text = make_text(pane);
  Widget toggle = make_toggle(pane, text);
  Widget apply = make_buttons(pane);
  XtAddCallback(toggle, XmNvalueChangedCallback, text_toggled, apply);
  // The window manager's close hides the window, as OK does.
  RoqClose_menuReset(textdialog, text_ok, nullptr);
}

// None for a null string or when the conversion yields nothing; an empty text is still a value.
// The characters are copied before Motif's buffer is freed.
std::optional<std::string> xm_string_text(XmString s) {
  if (!s) return std::nullopt;
  char* c = static_cast<char*>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  if (!c) return std::nullopt;
  std::string out(c);
  XtFree(c);
  return out;
}

void unmanage_child(Widget box, unsigned char which) {
  if (Widget c = XmMessageBoxGetChild(box, which)) XtUnmanageChild(c);
}

// Unmanaging keeps the dialog alive, so after Cancel the next Save shows the same one.
void hide_cb(Widget w, XtPointer, XtPointer) { XtUnmanageChild(w); }

void delete_cb(Widget w, XtPointer, XtPointer) { dialog_delete(w); }

}  // namespace

std::optional<std::string> createtextsounding() {
  if (!globalsndg || !sndg || numlvl <= 0) return std::nullopt;
  const int ncol = column_count();
  Table t;
  add_heading(t, ncol);
  // A heading that already filled the table skips the levels; otherwise the first level that is
  // cut ends the loop.
  for (int level = 0; level < numlvl && !t.full(); ++level)
    if (!add_level(t, level, ncol)) break;
  return t.take();
}

void set_textareatext(std::string_view text) {
  // The temporary string supplies the terminating zero that a string_view need not have, and lives
  // until the call returns.
  if (Widget w = text_area()) XmTextSetString(w, std::string(text).data());
}

// The parent matters only at the first call. The table is built anew each time, which replaces
// edits left from an earlier showing.
void showtextwin(Widget parent) {
  if (!textdialog) build_window(parent);
  set_textareatext(createtextsounding().value_or(""));
  XtPopup(textdialog, XtGrabNone);
}

void text_ok(Widget w, XtPointer, XtPointer) {
  if (Widget shell = GetTopShell(w)) XtPopdown(shell);
}

void text_cancel(Widget w, XtPointer client, XtPointer call) { text_ok(w, client, call); }

void text_apply(Widget, XtPointer, XtPointer) {}

void text_reset(Widget, XtPointer, XtPointer) {}

// Switches Apply and the editing of the text area to the toggle's new state.
void text_toggled(Widget w, XtPointer client, XtPointer) {
  const bool on = XmToggleButtonGetState(w);
  XtSetSensitive(static_cast<Widget>(client), on);
  Widget text = nullptr;
  XtVaGetValues(w, XmNuserData, &text, nullptr);
  if (text) XmTextSetEditable(text, on);
}

void text_print(Widget w, XtPointer, XtPointer) {
  Widget area = text_area();
  if (!area) return;
  char* shown = XmTextGetString(area);
  // Copied so that Motif's buffer can be freed at once, before the early return; XtFree accepts
  // null.
  const std::string text = shown ? shown : "";
  XtFree(shown);
  if (text.empty()) return;
  const SpoolResult r = spool_text(text);
  if (r.status != SpoolResult::kDone) errordialog(w, "Unable to print the text: " + r.message + ".");
}

void text_save(Widget w, XtPointer, XtPointer) {
  // Created on first use and again after get_textfile has cleared the pointer.
  if (!savetextdialog) {
    savetextdialog = XmCreateFileSelectionDialog(GetTopShell(w), const_cast<char*>("textfile"), nullptr, 0);
    if (Widget help = XmFileSelectionBoxGetChild(savetextdialog, XmDIALOG_HELP_BUTTON)) XtUnmanageChild(help);
    XtAddCallback(savetextdialog, XmNokCallback, get_textfile, nullptr);
    XtAddCallback(savetextdialog, XmNcancelCallback, hide_cb, nullptr);
  }
  XmString name = XmStringCreateLocalized(raobsavefilename.data());
  // Set at each Save, so a name left in the dialog from a cancelled one is replaced by the current
  // default.
  XtVaSetValues(savetextdialog, XmNdirSpec, name, nullptr);
  XmStringFree(name);
  trace_printf("Setting Default Output File Name = %s\n", raobsavefilename.c_str());
  XtManageChild(savetextdialog);
  XtPopup(XtParent(savetextdialog), XtGrabNone);
}

void get_textfile(Widget w, XtPointer, XtPointer call) {
  const auto* cbs = static_cast<const XmFileSelectionBoxCallbackStruct*>(call);
  const std::optional<std::string> name = cbs ? xm_string_text(cbs->value) : std::nullopt;
  // An unreadable name leaves the dialog open for another try; the empty or directory name tested
  // further down is reported after the dialog has gone.
  if (!name) {
    errordialog(w, "No file specified!");
    return;
  }
  XtPopdown(XtParent(w));
  XtUnmanageChild(w);
  if (w == savetextdialog) savetextdialog = nullptr;
  // A trailing slash names a directory, as in "out/", and leaves no file to write.
  if (name->empty() || name->back() == '/') {
    errordialog(w, "No file specified!");
    return;
  }
  if (write_file2(*name) != 0) errordialog(w, "Unable to properly write text file.");
}

void text_cvf(Widget w, XtPointer, XtPointer) {
  // The user's file: the work directory goes with the program.
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  // The full path lets the closing message say where the file went: in "/data" it is
  // "/data/VIRDEL.TXT". If the directory cannot be found out, the bare name still refers to it.
  const std::string path = ec ? std::string(kReportFile) : (cwd / kReportFile).string();
  if (write_file2(path) != 0) {
    errordialog(w, "Unable to properly write text file.");
    return;
  }
  SimpleMsgBox(w, "VIRDEL text output file was written to " + path);
}

void SimpleMsgBox(Widget parent, std::string_view message) {
  // Without a parent the box hangs under the application shell; when that is null too, no box
  // appears.
  if (!parent) parent = toplevel;
  if (!parent) return;
  XmString m = XmStringCreateLocalized(std::string(message).data());
  Arg a[1];
  XtSetArg(a[0], XmNmessageString, m);
  Widget box = XmCreateInformationDialog(parent, const_cast<char*>("message"), a, 1);
  XmStringFree(m);
  unmanage_child(box, XmDIALOG_CANCEL_BUTTON);
  unmanage_child(box, XmDIALOG_HELP_BUTTON);
  // Dismissed by OK or by the window manager, the box goes.
  XtAddCallback(box, XmNokCallback, delete_cb, nullptr);
  XtVaSetValues(XtParent(box), XmNtitle, "VIRDEL", XmNdeleteResponse, XmDESTROY, nullptr);
  XtManageChild(box);
  // Managing the box sizes the shell to it: the width comes after.
  XtVaSetValues(XtParent(box), XmNwidth, 1600, nullptr);
  XtPopup(XtParent(box), XtGrabNone);
}

// Without a current sounding the file is created empty and the result is still 0.
int save_text(const std::string& path) {
  StdioFile f = create_user_file(path);
  if (!f) return SAVE_TEXT_NOT_WRITTEN;
  const std::string table = createtextsounding().value_or("");
  const bool written = std::fwrite(table.data(), 1, table.size(), f.get()) == table.size();
  // The close stands first so that it runs even after a short write. Its result counts because
  // buffered bytes may reach the disk only then, and a full disk can show up as late as that.
  return std::fclose(f.release()) == 0 && written ? 0 : SAVE_TEXT_NOT_WRITTEN;
}

void set_textfile(Widget, XtPointer, XtPointer) { trace_write("Popup set_textfile!!!!\n"); }

void reset_textwin_state() {
  textdialog = nullptr;
  savetextdialog = nullptr;
}

}  // namespace broma
