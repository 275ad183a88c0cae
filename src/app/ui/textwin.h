#pragma once
// The text view window (View Data): the current sounding as a table of
// text in a scrolled area, printed through the print spooler, saved as a
// text report under a chosen name or written to "VIRDEL.TXT" in the work
// directory. The main window opens it with showtextwin(toplevel); a new
// sounding refreshes it with set_textareatext(createtextsounding()).
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <optional>
#include <string>
#include <string_view>

namespace broma {

extern Widget textdialog;      // the window's shell; null until first opened
extern Widget savetextdialog;  // Save's file dialog, until a name is accepted

// Bytes the table may take, its terminating zero included.
inline constexpr std::size_t kTextTableBytes = 51200;
// The fixed report file of CSV, in the current directory.
inline constexpr const char* kReportFile = "VIRDEL.TXT";

// Builds the window under parent at the first call; then shows the table
// of the current sounding (empty without one) and pops the window up.
void showtextwin(Widget parent);

// The table of the current sounding: a heading of the column names, then
// each level's values "%9.2f " and a line end; cut after the last value
// that fits into kTextTableBytes. None without a current sounding.
std::optional<std::string> createtextsounding();

// Replaces the text of the window's area; nothing before the window was
// first opened.
void set_textareatext(std::string_view text);

// The buttons and the toggle.
void text_ok(Widget w, XtPointer client, XtPointer call);      // pops the window down
void text_cancel(Widget w, XtPointer client, XtPointer call);  // as OK
void text_apply(Widget w, XtPointer client, XtPointer call);   // nothing
void text_reset(Widget w, XtPointer client, XtPointer call);   // nothing
// Client data: the Apply button; the text area is the toggle's userData.
void text_toggled(Widget w, XtPointer client, XtPointer call);
// Prints the text as shown (edits included); a failure is reported.
void text_print(Widget w, XtPointer client, XtPointer call);
// Offers the file dialog, preset with raobsavefilename.
void text_save(Widget w, XtPointer client, XtPointer call);
// OK of the file dialog: the report of the current sounding to the name.
void get_textfile(Widget w, XtPointer client, XtPointer call);
// The report of the current sounding to kReportFile, and a box saying so.
void text_cvf(Widget w, XtPointer client, XtPointer call);

// An information box "message" titled "VIRDEL" under parent (null: the
// application shell), destroyed when dismissed.
void SimpleMsgBox(Widget parent, std::string_view message);

// Status of save_text when the file cannot be written.
inline constexpr int SAVE_TEXT_NOT_WRITTEN = 1;

// Writes the table to path: 0, or SAVE_TEXT_NOT_WRITTEN.
int save_text(const std::string& path);

// Writes "Popup set_textfile!!!!" to standard output.
void set_textfile(Widget w, XtPointer client, XtPointer call);

// Forgets the window and its dialog (their widgets go with the
// application's).
void reset_textwin_state();

}  // namespace broma
