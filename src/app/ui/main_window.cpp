// The main window built widget by widget, the library start-up with the
// drawing colours and the backing pixmap, the status line and dialogs, the
// File and Help menus, and the GIF save of the display.
#include "app/ui/main_window.h"

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <Xm/CascadeB.h>
#include <Xm/DrawingA.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/core/sounding.h"
#include "app/input/datatype.h"
#include "app/input/text_lines.h"
#include "app/pages/paramarea.h"
#include "app/render/draw.h"
#include "app/render/gif.h"
#include "app/render/hodo.h"
#include "app/render/hpgl_page.h"
#include "app/render/skewt.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"
#include "app/ui/gif_capture.h"
#include "app/ui/loading.h"
#include "app/ui/parcel_dialog.h"
#include "app/ui/pointer.h"
#include "app/ui/schemes.h"
#include "app/ui/surface_entry.h"
#include "app/ui/startup.h"
#include "app/ui/xm_text.h"
#include "common/field.h"
#include "common/stdio_file.h"
#include "driver/active/xw/xw.h"
#include "roqlib/help.h"
#include "zavlib/er/er.h"
#include "zavlib/gg/gg.h"
#include "zavlib/in/in.h"

namespace broma {

// Builds the program's single main window and serves what hangs on it: menus, button rows, entry
// fields, status line, dialogs and the GIF image of the display. X_Init drives the start in a
// fixed order: shell, menus, colours, work area, realization, then the handlers, backing pixmap
// and fonts that need a live window. The widgets made on the way are kept in the globals below,
// which the callbacks and other modules read, so a null there means not built yet or already torn
// down. The save path runs from save_giffile through get_giffile to save_gif, which reads the
// backing pixmap and not the screen. reset_main_window_state undoes it all, in an order that
// matters as much as the building.
XtAppContext app = nullptr;
Widget toplevel = nullptr;
Widget draw_reg = nullptr;
Widget status = nullptr;
Widget modifybox = nullptr;
Widget sfctimelabel = nullptr;
Widget load_broma = nullptr;

namespace {

// Borrowed pointer: the canvas itself is handed to set_canvas_backend in make_backing_pixmap, so
// it must not be deleted here and is cleared once the draw state has been reset.
XlibCanvas* canvas_ptr = nullptr;
// Created on first use and then kept hidden between uses, like about_box and load_broma, so a null
// means it has not been opened yet.
Widget gif_dialog = nullptr;
Widget about_box = nullptr;

// ---- Motif helpers ----------------------------------------------------------

void unmanage_child(Widget box, unsigned char which) {
  if (Widget c = XmMessageBoxGetChild(box, which)) XtUnmanageChild(c);
}

// Hides without destroying, for the file dialogs that are built once and shown again; delete_cb is
// the counterpart for error boxes, which are built anew for each message.
void hide_cb(Widget w, XtPointer, XtPointer) { XtUnmanageChild(w); }

void delete_cb(Widget w, XtPointer, XtPointer) { dialog_delete(w); }

// A 0 leaves that side as it was. The callers pass 0 for sides already tied to a neighbouring
// widget at creation, so that this call does not disturb them. Each side is counted into n only
// when it is set, so XtSetValues sees no unfilled entry of the array.
void attach(Widget w, unsigned char top, unsigned char bottom, unsigned char left, unsigned char right) {
  Arg a[4];
  Cardinal n = 0;
  if (top) XtSetArg(a[n], XmNtopAttachment, top), ++n;
  if (bottom) XtSetArg(a[n], XmNbottomAttachment, bottom), ++n;
  if (left) XtSetArg(a[n], XmNleftAttachment, left), ++n;
  if (right) XtSetArg(a[n], XmNrightAttachment, right), ++n;
  XtSetValues(w, a, n);
}

// ---- The widget tree --------------------------------------------------------

constexpr const char* kTitle = "BROMA: advanced sounding analysis and display (Ver. Jul 17 2012)";

// ---- The window's size on the screen ----------------------------------------

// A CARDINAL list property; empty when the window has none.
std::vector<long> cardinals(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  // True asks only for an atom that already exists: when no client has ever named the property the
  // answer is None and the list stays empty, without creating the atom on the server.
  const Atom prop = XInternAtom(d, name, True);
  if (prop == None || XGetWindowProperty(d, w, prop, 0, 64, False, XA_CARDINAL, &type, &format, &n, &after,
                                         &data) != Success)
    return out;
  // Xlib hands out format 32 items as an array of long, also where long has 64 bits, so the data
  // is read as long and not as a 32-bit type. Another type or format counts as no property.
  if (data && type == XA_CARDINAL && format == 32) {
    const auto* v = reinterpret_cast<const long*>(data);
    out.assign(v, v + n);
  }
  // The buffer belongs to Xlib's allocator and is freed even when its contents were refused above.
  if (data) XFree(data);
  return out;
}

}  // namespace

// The screen without the desktop's panels where the window manager publishes it, else the whole
// screen. The work area property holds four numbers (x, y, width, height) for each desktop, one
// desktop after the other.
ScreenArea usable_area(Display* d) {
  const int s = DefaultScreen(d);
  ScreenArea a{0, 0, DisplayWidth(d, s), DisplayHeight(d, s)};
  const std::vector<long> work = cardinals(d, RootWindow(d, s), "_NET_WORKAREA");
  const std::vector<long> desk = cardinals(d, RootWindow(d, s), "_NET_CURRENT_DESKTOP");
  // Index of the current desktop's first number: desktop 2 starts at 8 and uses 8 to 11. A missing
  // or negative desktop number means desktop 0. The next test rejects a list too short for that
  // desktop and an area without width or height.
  const std::size_t i = desk.empty() || desk[0] < 0 ? 0 : static_cast<std::size_t>(desk[0]) * 4;
  if (i + 4 <= work.size() && work[i + 2] > 0 && work[i + 3] > 0)
    a = {static_cast<int>(work[i]), static_cast<int>(work[i + 1]), static_cast<int>(work[i + 2]),
         static_cast<int>(work[i + 3])};
  return a;
}

// The minimum wins over the room: preferred 1000, minimum 600 and room 800 give 800, but room 500
// gives 600. std::clamp would not do, since it requires the lower bound not to exceed the upper.
int fitted_size(int preferred, int minimum, int room) { return std::max(minimum, std::min(preferred, room)); }

namespace {

// Set at the first mapping, so that a window the user has since resized is not fitted again when
// it is mapped anew, as after being iconified.
bool fitted_on_screen = false;

// The user's "-geometry" is the user's size: nothing is fitted then.
bool geometry_asked(Widget shell) {
  // The toolkit keeps ownership of this string, so it is only looked at. An empty string counts as
  // no request.
  char* geometry = nullptr;
  XtVaGetValues(shell, XmNgeometry, &geometry, nullptr);
  return geometry && *geometry;
}

// What the window manager puts around the shell: its frame extents, or the
// difference between the shell and the root's child that holds it.
struct Frame {
  // In root coordinates, as the frame is a child of the root window; this makes it comparable with
  // the corner of a ScreenArea.
  int x = 0, y = 0;  // the frame's outer corner
  int left = 0, right = 0, top = 0, bottom = 0;
};

// Climbs from the shell's window to the ancestor directly under the root and measures the shell
// inside it. Without a reparenting window manager the climb ends at once and the shell is its own
// frame, with margins of just its border. width and height are the shell's own size.
Frame frame_of(Display* d, Window w, int width, int height) {
  Frame f;
  Window frame = w, root = 0, parent = 0, *kids = nullptr;
  unsigned nkids = 0;
  while (XQueryTree(d, frame, &root, &parent, &kids, &nkids)) {
    // The child list is allocated anew on each step and only the parent is of interest, so it is
    // freed before the loop can end.
    if (kids) XFree(kids);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  int fx = 0, fy = 0;
  unsigned fw = 0, fh = 0, border = 0, depth = 0;
  XGetGeometry(d, frame, &root, &fx, &fy, &fw, &fh, &border, &depth);
  Window child = 0;
  int left = 0, top = 0;
  // Gives the shell's corner relative to the inside of the frame, its border not counted, which is
  // why the border width is added for the left and top margins.
  XTranslateCoordinates(d, w, frame, 0, 0, &left, &top, &child);
  const int bw = static_cast<int>(border);
  f.x = fx;
  f.y = fy;
  f.left = left + bw;
  f.top = top + bw;
  // What remains of the frame beyond the shell, the far border included. A frame 810 wide without
  // border, with the shell 5 from its left and 800 wide, leaves 810 + 0 - 5 - 800 = 5.
  f.right = static_cast<int>(fw) + bw - left - width;
  f.bottom = static_cast<int>(fh) + bw - top - height;
  const std::vector<long> ext = cardinals(d, w, "_NET_FRAME_EXTENTS");
  // When the window manager states the extents they replace the measured margins; the property's
  // order is left, right, top, bottom. The corner x, y still comes from the window tree.
  if (ext.size() == 4) {
    f.left = static_cast<int>(ext[0]);
    f.right = static_cast<int>(ext[1]);
    f.top = static_cast<int>(ext[2]);
    f.bottom = static_cast<int>(ext[3]);
  }
  return f;
}

// Once the window manager has framed the shell: a frame that runs past the
// usable area makes the shell smaller (not below its minimum) and puts the
// frame at the area's corner, so that the status line stays in sight.
void fit_framed_shell(Widget shell, XtPointer, XEvent* e, Boolean*) {
  // StructureNotifyMask also brings moves, resizes and unmappings; only a mapping tells that the
  // frame is in place. The flag is raised before the size is changed below, so later events find
  // the work done.
  if (fitted_on_screen || e->type != MapNotify) return;
  fitted_on_screen = true;
  Display* d = XtDisplay(shell);
  // XtVaGetValues writes through the addresses with the resource's own size, so these have to be
  // Dimension and not int.
  Dimension w = 0, h = 0;
  XtVaGetValues(shell, XmNwidth, &w, XmNheight, &h, nullptr);
  const Frame f = frame_of(d, XtWindow(shell), w, h);
  const ScreenArea a = usable_area(d);
  // The room for the shell is the area less the frame: an area 1024 wide with margins of 5 and 5
  // leaves 1014, so a shell of 1100 becomes 1014 while one of 900 stays as it is.
  const int nw = fitted_size(w, kShellMinWidth, a.width - f.left - f.right);
  const int nh = fitted_size(h, kShellMinHeight, a.height - f.top - f.bottom);
  if (nw != w || nh != h)
    XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(nw), XmNheight, static_cast<Dimension>(nh), nullptr);
  // Tested with the new size, so a shell that was only too large but now fits where it stands is
  // not moved. One held at its minimum in a smaller area still runs past and goes to the corner.
  const bool past = f.x < a.x || f.y < a.y || f.x + f.left + nw + f.right > a.x + a.width ||
                    f.y + f.top + nh + f.bottom > a.y + a.height;
  if (past) XtVaSetValues(shell, XmNx, static_cast<Position>(a.x), XmNy, static_cast<Position>(a.y), nullptr);
}

Widget make_shell(int argc, char** argv) {
  // The toolkit takes its own options out of the list. A base size of 0:
  // the toolkit adds a "-geometry" request to the base size (to the minimum
  // size when no base is given).
  int xargc = argc;
  // Also fills the global app, the context that reset_main_window_state destroys later. The
  // toolkit needs an argument count it can change, hence the copy in xargc.
  Widget shell = XtVaOpenApplication(&app, "Broma95", nullptr, 0, &xargc, argv, nullptr, applicationShellWidgetClass,
                                     XmNbaseWidth, 0, XmNbaseHeight, 0, XmNwidth, kShellWidth, XmNheight,
                                     kShellHeight, XmNminWidth, kShellMinWidth, XmNminHeight, kShellMinHeight,
                                     XmNtitle, kTitle, nullptr);
  // Returning here also leaves out the map handler below, so neither the first size nor the framed
  // one overrides the user's.
  if (geometry_asked(shell)) return shell;
  // The default size only where it fits; the frame is known once mapped.
  const ScreenArea a = usable_area(XtDisplay(shell));
  XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(fitted_size(kShellWidth, kShellMinWidth, a.width)),
                XmNheight, static_cast<Dimension>(fitted_size(kShellHeight, kShellMinHeight, a.height)), nullptr);
  XtAddEventHandler(shell, StructureNotifyMask, False, fit_framed_shell, nullptr);
  return shell;
}

Widget make_menus(Widget form) {
  XmText file("File"), none(""), help("Help");
  // The buttons get the names button_0, button_1 and so on in the order listed; the lookup of the
  // help button below depends on it being the third.
  Widget menubar = XmVaCreateSimpleMenuBar(
      form, const_cast<char*>("menubar"), XmVaCASCADEBUTTON, static_cast<XmString>(file), static_cast<KeySym>('F'),
      XmVaCASCADEBUTTON, static_cast<XmString>(none), static_cast<KeySym>('O'), XmVaCASCADEBUTTON,
      static_cast<XmString>(help), static_cast<KeySym>('H'), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
      XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XmText load("Load"), print("Print"), gif("GIF Image"), quit("Exit");
  // The simple-menu call passes each entry's position to file_cb as client data: Load is 0, Print
  // 1, GIF Image 2 and Exit 3. Reordering or inserting entries must be matched in that switch. The
  // two nulls after each push button are its accelerator and accelerator text, and the last null
  // ends the list.
  Widget file_menu = XmVaCreateSimplePulldownMenu(
      menubar, const_cast<char*>("file_menu"), 0, file_cb, XmVaCASCADEBUTTON, static_cast<XmString>(load),
      static_cast<KeySym>('L'), XmVaPUSHBUTTON, static_cast<XmString>(print), static_cast<KeySym>('P'), nullptr,
      nullptr, XmVaPUSHBUTTON, static_cast<XmString>(gif), static_cast<KeySym>('G'), nullptr, nullptr,
      XmVaPUSHBUTTON, static_cast<XmString>(quit), static_cast<KeySym>('x'), nullptr, nullptr, nullptr);
  XmText current("Current Data"), archives("VIRDEL Archives");
  // The 0 is the position of the entry in file_menu that opens this menu, Load. Its own entries
  // reach load_cb as 0 for current data and 1 for the archives.
  XmVaCreateSimplePulldownMenu(file_menu, const_cast<char*>("load_pullright"), 0, load_cb, XmVaPUSHBUTTON,
                               static_cast<XmString>(current), static_cast<KeySym>('C'), nullptr, nullptr,
                               XmVaPUSHBUTTON, static_cast<XmString>(archives), static_cast<KeySym>('A'), nullptr,
                               nullptr, nullptr);
  // Help has no pulldown, so its button acts directly through an activate callback. Naming it as
  // the help widget lets Motif set it apart from the other buttons of the bar.
  if (Widget help_button = XtNameToWidget(menubar, "button_2")) {
    XtVaSetValues(menubar, XmNmenuHelpWidget, help_button, nullptr);
    XtAddCallback(help_button, XmNactivateCallback, about_cb, nullptr);
  }
  XtManageChild(menubar);
  return menubar;
}

// Library start-up and the drawing colours: bank 0 of the X driver, its
// colours set before its pixels are copied (a TrueColor bank has no
// pixels until then, and 8-bit cells no colours).
void start_library_and_colours(Widget form) {
  int iret = 0;
  in_bdta_(iret);
  gg_init(1, iret);
  xginit(form, iret);
  xgbank(zavdisplay, iret);
  xcaloc(0, iret);
  xscint(iret);
  pixels.fill(0);
  if (ColorBanks.nbank > 0 && !ColorBanks.colrs.empty() && !ColorBanks.banks.empty()) {
    const std::vector<unsigned long>& bank = ColorBanks.colrs[0];
    // The copy stops at the shortest of the bank's stored pixels, the pixels array and the bank's
    // stated colour count; entries beyond it keep the 0 from the fill above. This must come before
    // make_work_area and init_rubber_band, which read pixels[0] and pixels[1].
    const std::size_t n = std::min({bank.size(), pixels.size(), static_cast<std::size_t>(ColorBanks.banks[0])});
    std::copy_n(bank.begin(), n, pixels.begin());
  }
}

struct ButtonAction {
  const char* name;
  XtCallbackProc action;
};

// The order here is the order on the screen from left to right. The length is tied to
// button_form's fraction base of 26, two units for each of the 13 buttons, so a change in the
// number of entries has to change both.
const std::array<ButtonAction, 13> kButtons = {{
    {"Parcel", parcel_popup},
    {"Interpolate", interp_data},
    {"Swap", swap_sounding},
    {"Reset", reset_graphic},
    {"Overlay: off", option_graphic},
    {"View Data", view_textwin},
    {"SARS", sars_process},
    {"HAIL", hail_process},
    {"SHIP Stats", ship_process},
    {"STP Stats", stp_process},
    {"EBS Stats", ebs_process},
    {"WINTER", winter_process},
    {"FIRE", fire_process},
}};

void make_buttons(Widget button_form) {
  for (std::size_t k = 0; k < kButtons.size(); ++k) {
    // Position in 26ths of the form's width: the fourth button, k = 3, runs from 6 to 8. The first
    // is attached to the form's edge instead, where its left position has no effect.
    const int left = static_cast<int>(2 * k);
    Widget b = XtVaCreateManagedWidget(
        kButtons[k].name, xmPushButtonWidgetClass, button_form, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
        XmATTACH_POSITION, XmNbottomPosition, 20, XmNleftAttachment, k == 0 ? XmATTACH_FORM : XmATTACH_POSITION,
        XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, left + 2, nullptr);
    XtAddCallback(b, XmNactivateCallback, kButtons[k].action, nullptr);
  }
}

// left and right count in the fraction base of the form, which is 20 for the input row: 5 and 6
// place a button from 25 to 30 percent of its width.
Widget position_button(Widget form, const char* name, int left, int right, XtCallbackProc action) {
  Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, form, XmNleftAttachment, XmATTACH_POSITION,
                                     XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                                     right, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                     nullptr);
  XtAddCallback(b, XmNactivateCallback, action, nullptr);
  return b;
}

// The frame keys belong to the drawing area: it takes the keyboard back
// after Return in a field and whenever the pointer comes onto it.
void focus_drawing() {
  if (draw_reg) XmProcessTraversal(draw_reg, XmTRAVERSE_CURRENT);
}
void focus_drawing_cb(Widget, XtPointer, XtPointer) { focus_drawing(); }
void focus_drawing_on_enter(Widget, XtPointer, XEvent*, Boolean*) { focus_drawing(); }

void make_input_row(Widget input_form) {
  XmText sfc_text("Surface conditions "), bndry_text("Boundary motion"), empty("");
  Widget sfc_label = XtVaCreateManagedWidget("sfc_label", xmLabelWidgetClass, input_form, XmNlabelString,
                                             static_cast<XmString>(sfc_text), XmNleftAttachment, XmATTACH_FORM,
                                             XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                             nullptr);
  // Shares its widget name with the boundary field further down, so a resource setting for that
  // name reaches both. Only the boundary field is kept in the global modifybox; this one is known
  // just to its callbacks.
  Widget surface = XtVaCreateManagedWidget("modifybox", xmTextFieldWidgetClass, input_form, XmNleftAttachment,
                                           XmATTACH_WIDGET, XmNleftWidget, sfc_label, XmNcolumns, 12, nullptr);
  XtAddCallback(surface, XmNactivateCallback, processuserdata, nullptr);
  XtAddCallback(surface, XmNactivateCallback, focus_drawing_cb, nullptr);
  Widget bndry = XtVaCreateManagedWidget("bndry_motion", xmLabelWidgetClass, input_form, XmNlabelString,
                                         static_cast<XmString>(bndry_text), XmNrightAttachment, XmATTACH_FORM,
                                         XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                         nullptr);
  modifybox = XtVaCreateManagedWidget("modifybox", xmTextFieldWidgetClass, input_form, XmNrightAttachment,
                                      XmATTACH_WIDGET, XmNrightWidget, bndry, XmNcolumns, 6, nullptr);
  XtAddCallback(modifybox, XmNactivateCallback, processuserdatabndry, nullptr);
  XtAddCallback(modifybox, XmNactivateCallback, focus_drawing_cb, nullptr);
  position_button(input_form, "BMJ", 5, 6, bmj_process);
  Widget kf = position_button(input_form, "KF", 6, 7, kf_process);
  Widget inset = position_button(input_form, "LEFT inset", 15, 17, inset_toggle_process);
  // Between "KF" and "LEFT inset", so "Boundary motion" stays readable.
  sfctimelabel = XtVaCreateManagedWidget(
      "sfctime_label", xmLabelWidgetClass, input_form, XmNlabelString, static_cast<XmString>(empty), XmNalignment,
      XmALIGNMENT_BEGINNING, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, kf, XmNrightAttachment,
      XmATTACH_WIDGET, XmNrightWidget, inset, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
      nullptr);
}

// Stacks the rows from the bottom up, each attached to the one below it: status line, entry row,
// buttons. The drawing area takes whatever is left under the menu bar, so it is the part that
// grows and shrinks with the window.
void make_work_area(Widget graphic_form, Widget menubar) {
  Widget status_form = XtVaCreateManagedWidget("status_form", xmFormWidgetClass, graphic_form, nullptr);
  attach(status_form, 0, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM);
  Widget input_form = XtVaCreateManagedWidget("input_form", xmFormWidgetClass, graphic_form, XmNfractionBase, 20,
                                              XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, status_form,
                                              nullptr);
  attach(input_form, 0, 0, XmATTACH_FORM, XmATTACH_FORM);
  Widget button_form = XtVaCreateManagedWidget("button_form", xmFormWidgetClass, graphic_form, XmNfractionBase, 26,
                                               XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, input_form,
                                               nullptr);
  attach(button_form, 0, 0, XmATTACH_FORM, XmATTACH_FORM);
  draw_reg = XtVaCreateManagedWidget("canvas", xmDrawingAreaWidgetClass, graphic_form, XmNtopAttachment,
                                     XmATTACH_WIDGET, XmNtopWidget, menubar, XmNbottomAttachment, XmATTACH_WIDGET,
                                     XmNbottomWidget, button_form, XmNbackground, pixels[0], nullptr);
  attach(draw_reg, 0, 0, XmATTACH_FORM, XmATTACH_FORM);
  make_buttons(button_form);
  make_input_row(input_form);
  status = make_status_bar(status_form);
  attach(status, 0, 0, XmATTACH_FORM, XmATTACH_FORM);
  set_status_text(status, "Foo!");
}

// Has to follow XtRealizeWidget: the button grab names the drawing area's window as the one that
// confines the pointer, and before that the window does not exist.
void register_handlers() {
  XtAddCallback(draw_reg, XmNexposeCallback, expose_overlays, nullptr);
  XtAddCallback(draw_reg, XmNresizeCallback, resize_callback, nullptr);
  XtAddEventHandler(draw_reg, ButtonPressMask, False, position_cursor, nullptr);
  XtAddEventHandler(draw_reg, Button1MotionMask, False, update_pointer, nullptr);
  XtAddEventHandler(draw_reg, ButtonReleaseMask, False, redraw_sounding, nullptr);
  XtAddEventHandler(draw_reg, PointerMotionMask, False, pointer_update, nullptr);
  XtAddEventHandler(draw_reg, KeyPressMask, False, keyboard_press, nullptr);
  XtAddEventHandler(draw_reg, EnterWindowMask, False, focus_drawing_on_enter, nullptr);
  // A drag keeps the pointer and its events in the drawing area.
  XtGrabButton(draw_reg, AnyButton, AnyModifier, True, ButtonPressMask | ButtonReleaseMask | Button1MotionMask,
               GrabModeAsync, GrabModeAsync, XtWindow(draw_reg), None);
}

// The backing pixmap, as large and deep as the drawing area's window,
// filled with the context's foreground.
void make_backing_pixmap() {
  Display* dpy = XtDisplay(draw_reg);
  root = RootWindow(dpy, DefaultScreen(dpy));
  Window r = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  // Size and depth are taken from the live window and not from the requested resources, since the
  // layout decides the size, and X copies areas only between drawables of equal depth.
  XGetGeometry(dpy, XtWindow(draw_reg), &r, &x, &y, &w, &h, &border, &depth);
  auto backend = std::make_unique<XlibCanvas>(dpy, XtWindow(draw_reg), static_cast<int>(w), static_cast<int>(h),
                                              static_cast<int>(depth));
  // The plain pointer is taken before the move, after which backend is empty.
  canvas_ptr = backend.get();
  set_canvas_backend(std::move(backend), static_cast<int>(w), static_cast<int>(h), static_cast<int>(depth));
  canvas_backend()->rectangle(gc_state(), true, 0, 0, static_cast<int>(w), static_cast<int>(h));
}

void init_rubber_band() {
  rbdata = RubberBand{};
  rbdata.gc = xs_create_xor_gc(draw_reg, "white");
}

// The drawing area's window size now.
bool window_size(int& w, int& h) {
  // On false w and h are left untouched; save_gif relies on this and keeps its zeros.
  if (!draw_reg || !XtIsRealized(draw_reg)) return false;
  Window r = 0;
  int x = 0, y = 0;
  unsigned ww = 0, hh = 0, border = 0, depth = 0;
  XGetGeometry(XtDisplay(draw_reg), XtWindow(draw_reg), &r, &x, &y, &ww, &hh, &border, &depth);
  w = static_cast<int>(ww);
  h = static_cast<int>(hh);
  return true;
}

// The window manager's close of the main window is File, Exit.
void close_main_window(Widget, XtPointer, XtPointer) { program_exit(0); }

void take_wm_close(Widget shell) {
  // Keeps Motif from destroying the shell by itself on a close request; the protocol callback
  // added below then decides what happens.
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  const Atom del = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
  XmAddWMProtocolCallback(shell, del, close_main_window, nullptr);
}

// d is the box inside the dialog; its parent is the dialog shell Motif created around it, and that
// shell is what gets popped up. dialog_delete takes it down through the same parent.
void popup_dialog(Widget d, XtGrabKind grab) {
  XtManageChild(d);
  XtPopup(XtParent(d), grab);
}

}  // namespace

// Null until X_Init has made the backing pixmap and again after the reset, so callers have to test
// it.
XlibCanvas* main_canvas() { return canvas_ptr; }

// The order is binding. Colours come before the work area, whose background is pixels[0];
// realization comes before the handlers and the pixmap, which use the window; the fonts and the
// xor context come before the first call of resize_callback. Autoloading is last, when there is a
// complete window to draw into.
void X_Init(int argc, char** argv) {
  toplevel = make_shell(argc, argv);
  take_wm_close(toplevel);
  XmText title(kTitle);
  Widget graphic_form = XtVaCreateWidget("graphic_form", xmFormWidgetClass, toplevel, XmNfractionBase, 28,
                                         XmNdialogTitle, static_cast<XmString>(title), nullptr);
  Widget menubar = make_menus(graphic_form);
  start_library_and_colours(graphic_form);
  make_work_area(graphic_form, menubar);
  XtManageChild(graphic_form);
  XtRealizeWidget(toplevel);
  register_handlers();
  make_backing_pixmap();
  init_rubber_band();
  if (init_fonts() != DRAW_OK) {
    std::fputs("Error: Could not initialize all requested fonts.\n", stderr);
    std::fputs("Check fonts for problems\n", stderr);
    program_exit(1);
  }
  resize_callback(draw_reg, nullptr, nullptr);
  if (auto_mode == 1) autoload();
}

// The foreground is the xor of the two pixels, so a line over the background shows as pixels[1]
// and drawing it again restores the background. With pixels 5 and 3 the foreground is 6: 5 xor 6
// is 3, and 3 xor 6 is 5. The colour name is not used. XtGetGC gives out shared contexts, so the
// result must not be altered and goes back through XtReleaseGC.
GC xs_create_xor_gc(Widget w, const char*) {
  XGCValues v{};
  v.function = GXxor;
  v.foreground = pixels[1] ^ pixels[0];
  v.background = pixels[0];
  v.line_style = LineSolid;
  return XtGetGC(w, GCFunction | GCForeground | GCBackground | GCLineStyle, &v);
}

// Returns the outer form and not the label: callers attach the form and pass it to
// set_status_text, which finds the label inside by its name, so that name has to agree in both
// places.
Widget make_status_bar(Widget parent) {
  Widget sform = XtVaCreateManagedWidget("sform", xmFormWidgetClass, parent, XmNleftAttachment, XmATTACH_FORM,
                                         XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget frame = XtVaCreateManagedWidget("status", xmFrameWidgetClass, sform, XmNshadowType, XmSHADOW_IN,
                                         XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                         XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtVaCreateManagedWidget("status_text", xmLabelWidgetClass, frame, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  return sform;
}

void set_status_text(Widget bar, std::string_view text) {
  if (!bar) return;
  // The asterisk matches at any depth, which is needed because the frame lies between the form and
  // the label.
  Widget label = XtNameToWidget(bar, "*status_text");
  if (!label) return;
  XmText s(text);
  XtVaSetValues(label, XmNlabelString, static_cast<XmString>(s), XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
}

// Takes the words out of a message shaped like "[XX -3]  Some text", giving "Some text". The
// result is empty for an empty group, a failed lookup or a line without the bracket, so callers
// can append it only when there is something to say.
std::string status_words(std::string_view group, int status) {
  if (group.empty()) return "";
  std::string line(128, ' ');
  int iret = 0;
  er_mmsg_(group, status, " ", false, line, iret);
  if (iret != 0) return "";
  const std::string_view text = fsig(line);
  // Marks the end of the bracketed head. Skipping its two characters leaves the blanks before the
  // words, which the loop below removes.
  const std::size_t head = text.find("] ");
  if (head == std::string_view::npos) return "";
  std::string_view words = fsig(text.substr(head + 2));
  while (!words.empty() && words.front() == ' ') words.remove_prefix(1);
  return std::string(words);
}

// Builds a new box for each message and returns at once, without waiting for the answer. Without a
// parent nothing is shown.
void errordialog(Widget parent, std::string_view message) {
  if (!parent) return;
  XmText m(message);
  Arg a[2];
  XtSetArg(a[0], XmNmessageString, static_cast<XmString>(m));
  XtSetArg(a[1], XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL);
  Widget d = XmCreateErrorDialog(parent, const_cast<char*>("error"), a, 2);
  unmanage_child(d, XmDIALOG_CANCEL_BUTTON);
  unmanage_child(d, XmDIALOG_HELP_BUTTON);
  // The callback receives the message box itself as its widget, which is what dialog_delete
  // expects.
  XtAddCallback(d, XmNokCallback, delete_cb, nullptr);
  // Closed by the window manager it goes as OK makes it go: a box merely
  // hidden would keep its hold on the pointer and the next one would stack
  // behind it.
  XtVaSetValues(XtParent(d), XmNdeleteResponse, XmDESTROY, nullptr);
  popup_dialog(d, XtGrabExclusive);
}

void dialog_delete(Widget dialog) {
  if (!dialog) return;
  // Popping down first releases the grab taken when the box was popped up, before the widget goes
  // away.
  XtPopdown(XtParent(dialog));
  XtDestroyWidget(dialog);
}

Widget GetTopShell(Widget w) {
  while (w && !XtIsWMShell(w)) w = XtParent(w);
  // The nearest window-manager shell at or above w, which for a widget in a dialog is the dialog's
  // shell and not the main window; null when there is none.
  return w;
}

void file_cb(Widget w, XtPointer item, XtPointer) {
  switch (reinterpret_cast<std::intptr_t>(item)) {
    case 1:
      // Without levels there is nothing to print and the entry does nothing, leaving the status
      // line as it was.
      if (numlvl > 0) {
        const HpglPrint printed = print_sounding_hpgl();
        if (!printed.message.empty()) set_status_text(status, printed.message);
      }
      break;
    case 2:
      save_giffile(w, nullptr, nullptr);
      break;
    case 3:
      program_exit(0);
    default:
      break;
  }
}

void load_cb(Widget, XtPointer item, XtPointer) {
  switch (reinterpret_cast<std::intptr_t>(item)) {
    case 0: {
      // The archive dialog is hidden first, so that the two ways of loading are not offered at the
      // same time.
      if (load_broma && XtIsManaged(load_broma)) XtUnmanageChild(load_broma);
      // -1 when the chooser has been built before; on its first opening the current data type's
      // index, or 0 when none has been chosen.
      int index = 0;
      if (chooser_dialog)
        index = -1;
      else if (curdatatype_ptr)
        index = curdatatype_ptr->typeindex;
      showdatachooser(index);
      break;
    }
    case 1:
      // Built once, so the callbacks are added only once: repeating this on each opening would
      // load the file several times at one OK. Two callbacks share OK, one loading and one hiding
      // the dialog.
      if (!load_broma) {
        load_broma = XmCreateFileSelectionDialog(toplevel, const_cast<char*>("archivefile"), nullptr, 0);
        XtAddCallback(load_broma, XmNokCallback, broma_load, nullptr);
        XtAddCallback(load_broma, XmNokCallback, hide_cb, nullptr);
        XtAddCallback(load_broma, XmNcancelCallback, hide_cb, nullptr);
      }
      XtManageChild(load_broma);
      break;
    default:
      break;
  }
}

void about_cb(Widget, XtPointer, XtPointer) {
  if (!about_box) {
    const std::string text =
        "------------------------------------- VIRDEL ---------------------------------------\n "
        "An interactive sounding analysis program for the MORLIX workstation\n\n\n"
        "Version: Jul 17 2012\n\n\n"
        "Written/Designed by:\n"
        "    the developers of the sounding analysis program\n"
        "    for forecasters who read upper-air soundings\n"
        "    skew-T/log-p, hodograph and parameter pages\n"
        "    observed, model and archived soundings\n"
        "    display, GIF image and hardcopy\n";
    XmText t(text), title("About VIRDEL");
    Arg a[2];
    XtSetArg(a[0], XmNmessageString, static_cast<XmString>(t));
    XtSetArg(a[1], XmNdialogTitle, static_cast<XmString>(title));
    about_box = XmCreateMessageDialog(toplevel, const_cast<char*>("aboutBox"), a, 2);
    unmanage_child(about_box, XmDIALOG_CANCEL_BUTTON);
    unmanage_child(about_box, XmDIALOG_HELP_BUTTON);
  }
  // Managing a box that is already managed has no effect, so one left open is taken down first and
  // then pops up again.
  if (XtIsManaged(about_box)) XtUnmanageChild(about_box);
  XtManageChild(about_box);
}

void save_giffile(Widget, XtPointer, XtPointer) {
  if (!gif_dialog) {
    gif_dialog = XmCreateFileSelectionDialog(toplevel, const_cast<char*>("giffile"), nullptr, 0);
    if (Widget help = XmFileSelectionBoxGetChild(gif_dialog, XmDIALOG_HELP_BUTTON)) XtUnmanageChild(help);
    XtAddCallback(gif_dialog, XmNokCallback, get_giffile, nullptr);
    XtAddCallback(gif_dialog, XmNcancelCallback, hide_cb, nullptr);
  }
  popup_dialog(gif_dialog, XtGrabNone);
}

void get_giffile(Widget w, XtPointer, XtPointer call) {
  const auto* cbs = static_cast<const XmFileSelectionBoxCallbackStruct*>(call);
  const std::optional<std::string> name = cbs ? text_of(cbs->value) : std::nullopt;
  if (!name) {
    errordialog(w, "No file specified!");
    return;
  }
  XtPopdown(XtParent(w));
  // A trailing slash means that only a directory was chosen.
  if (name->empty() || name->back() == '/') {
    errordialog(w, "No file specified!");
    return;
  }
  if (save_gif(*name) != SAVE_GIF_WRITTEN) errordialog(w, "Unable to properly write GIF image.");
}

// Captures first and creates the file only afterwards, so a failed capture leaves an existing file
// of that name alone. Without a canvas the sizes stay 0 and the display null, which
// capture_drawable answers with false.
int save_gif(std::string_view path) {
  int w = 0, h = 0;
  XlibCanvas* c = main_canvas();
  if (c && window_size(w, h)) {
    xwdth = w;
    xhght = h;
  }
  // A window larger than the pixmap (a resize not yet answered) is read
  // only as far as the pixmap goes: beyond it the server refuses the image.
  Window r = 0;
  int x = 0, y = 0;
  unsigned pw = 0, ph = 0, border = 0, depth = 0;
  if (c) XGetGeometry(c->display(), c->pixmap(), &r, &x, &y, &pw, &ph, &border, &depth);
  CapturedImage image;
  // The drawing colours go in first, in order, so on a deep display each keeps its colour number
  // as its index in the GIF. Colours met only while reading the pixels follow after them.
  const std::span<const unsigned long> known(pixels.data(), static_cast<std::size_t>(kXwGraphicBank));
  if (!capture_drawable(c ? c->display() : nullptr, c ? c->pixmap() : 0, std::min(w, static_cast<int>(pw)),
                        std::min(h, static_cast<int>(ph)), known, image))
    return SAVE_GIF_CAPTURE_FAILED;
  StdioFile fp = create_user_file(std::string(path));
  if (!fp) return SAVE_GIF_NOT_WRITTEN;
  const int st = WriteGIF(fp.get(), image.index, image.width, image.height, image.red, image.green, image.blue,
                          PixelIndexer::kEntries, kGifFullColour);
  // A file that could not be written whole is no image.
  if (std::fclose(fp.release()) != 0 || st != GIF_OK) return SAVE_GIF_NOT_WRITTEN;
  return SAVE_GIF_WRITTEN;
}

// The flag is read by load_sounding, which hides the chooser after a load attempt when it is 0.
// Without call data it keeps its value.
void set_chooser_visibleCb(Widget, XtPointer, XtPointer call) {
  if (const auto* t = static_cast<const XmToggleButtonCallbackStruct*>(call)) set_chooser_visible = t->set ? 1 : 0;
}

void set_singlestn_modeCb(Widget, XtPointer, XtPointer call) {
  if (const auto* t = static_cast<const XmToggleButtonCallbackStruct*>(call)) set_singlestn_mode = t->set ? 1 : 0;
}

void gif_output() { save_gif("virdel.gif"); }

void show_about_info(Widget text) { RoqHelp_loadFile(text, "virdel.hlp"); }

void option_cb(Widget, XtPointer item, XtPointer) {
  if (reinterpret_cast<std::intptr_t>(item) != 0) return;
  // Switches the left panel between winter and analogs; a panel that is neither also goes to
  // winter. The page is set back to 1 and everything drawn anew before the single copy to the
  // display.
  display_mode_left = display_mode_left == kPanelWinter ? kPanelAnalogs : kPanelWinter;
  pagenum = 1;
  clear_paramarea();
  draw_skewt();
  draw_hodo();
  show_page(pagenum);
  copytodisplay();
}

void change_mode(Widget button) {
  const bool winter = display_mode_left == kPanelWinter;
  display_mode_left = winter ? 0 : kPanelWinter;
  if (button) {
    // The label names the mode the next press brings, not the one now shown: leaving winter puts
    // "Winter" on the button. Without a button the mode changes all the same.
    XmText label(winter ? "Winter" : "Convection");
    XtVaSetValues(button, XmNlabelString, static_cast<XmString>(label), nullptr);
  }
  pagenum = 1;
  clear_paramarea();
  draw_skewt();
  show_page(pagenum);
  copytodisplay();
}

void reset_main_window_state() {
  // What lives on the display goes while it is still open.
  reset_draw_state();
  canvas_ptr = nullptr;
  // Needs the widget, whose display the context belongs to, so it has to come before the
  // application context is destroyed.
  if (rbdata.gc && draw_reg) XtReleaseGC(draw_reg, rbdata.gc);
  reset_xw_state();
  if (app) XtDestroyApplicationContext(app);  // destroys the widgets, closes the display
  app = nullptr;
  // Destroying the context has destroyed these widgets, so the pointers are cleared to keep the
  // null tests across the program truthful and to have the dialogs built anew in a later window.
  toplevel = draw_reg = status = modifybox = sfctimelabel = load_broma = nullptr;
  gif_dialog = about_box = nullptr;
  // Lets the next main window be fitted to the screen at its first mapping again.
  fitted_on_screen = false;
  rbdata = RubberBand{};
  reset_parcel_dialog_state();
}

}  // namespace broma
