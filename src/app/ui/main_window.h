#pragma once
// The main window: the application shell with its menu bar, drawing area,
// action buttons, entry row and status bar; the drawing state every
// picture uses (pixel table, backing pixmap, fonts, the rubber band's
// context); the status line, error dialogs, the File and Help menus and
// the GIF image of the display.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Intrinsic.h>

#include <string>
#include <string_view>

#include "app/render/xlib_canvas.h"

namespace broma {

extern XtAppContext app;
extern Widget toplevel;      // application shell, class "Broma95"
extern Widget draw_reg;      // the drawing area "canvas"
extern Widget status;        // the status bar "sform"
extern Widget modifybox;     // the boundary-motion entry field
extern Widget sfctimelabel;  // the surface-observation time label
extern Widget load_broma;    // the archive file dialog, once created

// Window sizes: the shell's size without a geometry request where it fits
// the usable area, and its minimum.
inline constexpr int kShellWidth = 1230;
inline constexpr int kShellHeight = 1018;
inline constexpr int kShellMinWidth = 880;
inline constexpr int kShellMinHeight = 800;

// The part of the screen a window may take: the window manager's work area
// of the current desktop (_NET_WORKAREA), else the whole screen.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};
ScreenArea usable_area(Display* d);
// The preferred size where the room holds it, else the room, never below
// the minimum.
int fitted_size(int preferred, int minimum, int room);

// Results of save_gif.
inline constexpr int SAVE_GIF_CAPTURE_FAILED = 0;
inline constexpr int SAVE_GIF_NOT_WRITTEN = 1;
inline constexpr int SAVE_GIF_WRITTEN = 256;

// The backing pixmap and its graphics context belong to the Xlib back end
// of the drawing area; null before X_Init made it.
XlibCanvas* main_canvas();

// Builds the window and the drawing state, lays out and draws once, and
// runs the automatic mode when it was asked for (then never returns).
// Missing fonts end the process with status 1.
void X_Init(int argc, char** argv);

// An exclusive-or context of the toolkit for the widget: foreground pixel
// of colour 1 XOR that of colour 0, background colour 0, solid lines. The
// colour name is not used.
GC xs_create_xor_gc(Widget w, const char* colour);

// "sform" with the sunken frame "status" and its label "status_text".
Widget make_status_bar(Widget parent);
// Sets the label "status_text" under bar; nothing without one.
void set_status_text(Widget bar, std::string_view text);
// A library status in words for the status line: its text in the group's
// message file, without the "[GROUP n]" head; empty when the file has none.
std::string status_words(std::string_view group, int status);

// A modal error box "error" under parent with only OK, which destroys it.
void errordialog(Widget parent, std::string_view message);
// Pops the dialog's shell down and destroys the dialog.
void dialog_delete(Widget dialog);
// The nearest window-manager shell at or above w; null when none.
Widget GetTopShell(Widget w);

// Menus: File (item 1 Print, 2 GIF Image, 3 Exit), Load (0 Current Data,
// 1 VIRDEL Archives), Help.
void file_cb(Widget w, XtPointer item, XtPointer call);
void load_cb(Widget w, XtPointer item, XtPointer call);
void about_cb(Widget w, XtPointer client, XtPointer call);

// The GIF file dialog and its OK.
void save_giffile(Widget w, XtPointer client, XtPointer call);
void get_giffile(Widget w, XtPointer client, XtPointer call);

// Captures the backing pixmap and writes it as a GIF image:
// SAVE_GIF_CAPTURE_FAILED, SAVE_GIF_NOT_WRITTEN (the file cannot be
// opened or written) or SAVE_GIF_WRITTEN.
int save_gif(std::string_view path);

// The data chooser's toggles "Keep visible on load" and "Lock station".
void set_chooser_visibleCb(Widget w, XtPointer client, XtPointer call);
void set_singlestn_modeCb(Widget w, XtPointer client, XtPointer call);

// Operations no widget calls: the display to "virdel.gif", the help file
// into a text widget, the left slot's winter/analog switch (item 0) and
// the convection/winter switch of a button's label.
void gif_output();
void show_about_info(Widget text);
void option_cb(Widget w, XtPointer item, XtPointer call);
void change_mode(Widget button);

// Destroys the window, its dialogs and the toolkit's application context
// and drops the drawing back end (for tests; the program never does).
void reset_main_window_state();

}  // namespace broma
