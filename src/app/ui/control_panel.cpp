#include "app/ui/control_panel.h"

#include <Xm/Label.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <string>

#include "app/ui/main_window.h"
#include "app/ui/pending.h"
#include "app/ui/textwin.h"

namespace broma {

#define BROMA_PENDING_ACTION(name) \
  void name(Widget, XtPointer, XtPointer) { ui_pending(#name); }

BROMA_PENDING_ACTION(parcel_popup)
BROMA_PENDING_ACTION(interp_data)
BROMA_PENDING_ACTION(swap_sounding)
BROMA_PENDING_ACTION(reset_graphic)
BROMA_PENDING_ACTION(option_graphic)
BROMA_PENDING_ACTION(sars_process)
BROMA_PENDING_ACTION(hail_process)
BROMA_PENDING_ACTION(ship_process)
BROMA_PENDING_ACTION(stp_process)
BROMA_PENDING_ACTION(ebs_process)
BROMA_PENDING_ACTION(winter_process)
BROMA_PENDING_ACTION(fire_process)
BROMA_PENDING_ACTION(bmj_process)
BROMA_PENDING_ACTION(kf_process)
BROMA_PENDING_ACTION(inset_toggle_process)
BROMA_PENDING_ACTION(processuserdata)
BROMA_PENDING_ACTION(processuserdatabndry)

#undef BROMA_PENDING_ACTION

void view_textwin(Widget, XtPointer, XtPointer) { showtextwin(toplevel); }

void resetuserinput() {
  if (modifybox) XmTextFieldSetString(modifybox, const_cast<char*>(""));
}

void setsfctimelabel(std::string_view text) {
  if (!sfctimelabel) return;
  const std::string shown = " " + std::string(text);
  XmString s = XmStringCreateLocalized(const_cast<char*>(shown.c_str()));
  XtVaSetValues(sfctimelabel, XmNlabelString, s, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  XmStringFree(s);
}

}  // namespace broma
