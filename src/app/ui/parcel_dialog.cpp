// The parcel dialog: its toggles and layer fields, and the levels typed
// into them.
#include "app/ui/parcel_dialog.h"

#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/ui/redraw.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"

namespace broma {

// Builds a dialog for choosing the thermodynamic parcel and turns its toggles and text fields into
// the program's shared parcel settings. The dialog is created on first popup and afterwards only
// hidden and shown, so its toggle state and typed text survive. Edits in a field only store a
// level; setting a toggle passes the stored level to define_parcel and redraws the graph. To apply
// a new depth, the user therefore types it before choosing the toggle.
Widget mu_text = nullptr;
Widget mml_text = nullptr;
Widget user_defined_text = nullptr;

namespace {

Widget parcel_panel = nullptr;

// The position is the parcel number minus one, and Toggle_Callback's layer table follows the same
// order, so the two must change together.
constexpr std::array<const char*, 5> kToggleNames = {"Current Surface", "Forecast Surface", "Most Unstable Parcel",
                                                     "Mean mixing layer", "User Defined level"};

// A field's text; empty when it has none.
std::string field_text(Widget w) {
  if (!w) return {};
  char* c = XmTextFieldGetString(w);
  std::string s = c ? c : "";
  // Motif hands over an allocated copy, which is released once the string holds its own; XtFree
  // accepts null.
  XtFree(c);
  return s;
}

void make_toggles(Widget box) {
  for (std::size_t i = 0; i < kToggleNames.size(); ++i) {
    Widget t = XtVaCreateManagedWidget(kToggleNames[i], xmToggleButtonWidgetClass, box, nullptr);
    // The index travels inside the pointer-sized client data and is cast back in Toggle_Callback.
    XtAddCallback(t, XmNvalueChangedCallback, Toggle_Callback, reinterpret_cast<XtPointer>(i));
  }
}

Widget make_field(Widget box, const char* text, XtCallbackProc setter) {
  Widget f = XtVaCreateManagedWidget("user_text", xmTextFieldWidgetClass, box, XmNvalue, text, nullptr);
  // Attached after the initial text is set, so creating the field stores no level.
  XtAddCallback(f, XmNvalueChangedCallback, setter, nullptr);
  return f;
}

// The row-column of two columns: the toggles fill the first, two empty
// separators and the three fields the second, each field beside the toggle
// it belongs to.
void make_parcel_box(Widget content) {
  Widget box = XtVaCreateWidget("Parcel", xmRowColumnWidgetClass, content, XmNtopAttachment, XmATTACH_POSITION,
                                XmNtopPosition, 2, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 2,
                                XmNorientation, XmVERTICAL, XmNnumColumns, 2, XmNpacking, XmPACK_COLUMN,
                                XmNradioBehavior, True, XmNradioAlwaysOne, True, XmNentryClass,
                                xmToggleButtonWidgetClass, nullptr);
  make_toggles(box);
  // Column packing needs these fillers: 5 toggles + 2 separators + 3 fields make 10 entries, five
  // per column, which puts the first field beside the third toggle.
  for (int i = 0; i < 2; ++i)
    XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, box, XmNseparatorType, XmNO_LINE, nullptr);
  mu_text = make_field(box, "400", set_mu_level);
  mml_text = make_field(box, "100", set_mml_level);
  user_defined_text = make_field(box, "850", set_user_level);
  XtManageChild(box);
  // Set with notification: the toggle's callback chooses its parcel once.
  if (current_parcel >= 1 && current_parcel <= static_cast<int>(kToggleNames.size())) {
    if (Widget t = XtNameToWidget(box, kToggleNames[static_cast<std::size_t>(current_parcel - 1)]))
      XmToggleButtonSetState(t, True, True);
  }
}

void make_dialog(Widget button) {
  XmString title = XmStringCreateLocalized(const_cast<char*>("Select Thermodynamic Parcel"));
  Arg a[1];
  XtSetArg(a[0], XmNdialogTitle, title);
  parcel_panel = XmCreateBulletinBoardDialog(button, const_cast<char*>("parcel_panel"), a, 1);
  XmStringFree(title);
  Widget pane = XtVaCreateWidget("parcel_pane", xmPanedWindowWidgetClass, parcel_panel, XmNsashWidth, 1,
                                 XmNsashHeight, 1, nullptr);
  Widget content = XtVaCreateWidget("content_form", xmFormWidgetClass, pane, nullptr);
  Widget form = XtVaCreateWidget("form", xmFormWidgetClass, pane, XmNfractionBase, 7, nullptr);
  // With a fraction base of 7, the button spans positions 2 to 5, the middle three sevenths of the
  // form.
  Widget cancel = XtVaCreateManagedWidget("CANCEL", xmPushButtonWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
                                          XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_POSITION,
                                          XmNleftPosition, 2, XmNrightAttachment, XmATTACH_POSITION,
                                          XmNrightPosition, 5, nullptr);
  XtAddCallback(cancel, XmNactivateCallback, parcel_cancel_cb, parcel_panel);
  make_parcel_box(content);
  XtManageChild(content);
  XtManageChild(form);
  XtManageChild(pane);
}

// The setters' common step.
void store_level(Widget w, float& value, float fallback) { value = level_from_text(field_text(w), value, fallback); }

}  // namespace

// Reads a leading number, so "850 hPa" gives 850. Text such as "abc", blanks alone, or a
// non-finite "inf" or "nan" keeps the current value; only truly empty text selects the fallback.
float level_from_text(std::string_view text, float value, float fallback) {
  if (text.empty()) return fallback;
  const std::string s(text);
  float v = 0.0f;
  if (std::sscanf(s.c_str(), "%f", &v) != 1 || !std::isfinite(v)) return value;
  return v;
}

void parcel_popup(Widget w, XtPointer, XtPointer) {
  if (!sounding_loaded() || !w) return;
  // Later calls reuse the dialog under the button that first opened it.
  if (!parcel_panel) make_dialog(w);
  XtManageChild(parcel_panel);
}

void Toggle_Callback(Widget w, XtPointer client, XtPointer call) {
  const auto* cbs = static_cast<const XmToggleButtonCallbackStruct*>(call);
  // The radio box unsets the old toggle first: only the one set chooses.
  if (cbs && !cbs->set) return;
  // The dialog is the toggle's fourth ancestor.
  Widget dialog = w;
  // The path up is row-column, content form, paned window, dialog, so another container level
  // would need a different count.
  for (int i = 0; i < 4 && dialog; ++i) dialog = XtParent(dialog);
  // While the dialog is still being built it is unmanaged, and the initial toggle's notification
  // skips this step.
  if (dialog && XtIsManaged(dialog)) XtUnmanageChild(dialog);
  const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(client));
  current_parcel = index + 1;
  // The two surface parcels have no layer and pass -1. Index 3, for example, makes parcel 4
  // current and passes mml_layer.
  const float layers[] = {-1.0f, -1.0f, mu_layer, mml_layer, user_level};
  define_parcel(static_cast<short>(index + 1), index >= 0 && index < 5 ? layers[index] : -1.0f);
  redraw_graph();
}

// Runs at each change of the text: typing 350 stores 3, 35 and then 350.
void set_mu_level(Widget w, XtPointer, XtPointer) { store_level(w, mu_layer, 300.0f); }
void set_mml_level(Widget w, XtPointer, XtPointer) { store_level(w, mml_layer, 100.0f); }
void set_user_level(Widget w, XtPointer, XtPointer) { store_level(w, user_level, 850.0f); }

void parcel_cancel_cb(Widget, XtPointer client, XtPointer) {
  if (Widget dialog = static_cast<Widget>(client)) XtUnmanageChild(dialog);
}

// Clears only the widget pointers, so the next popup builds a new dialog; the levels and current
// parcel stay as they are.
void reset_parcel_dialog_state() {
  parcel_panel = nullptr;
  mu_text = mml_text = user_defined_text = nullptr;
}

}  // namespace broma
