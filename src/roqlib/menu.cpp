/*
 * Builds Motif pulldown menus from arrays of item descriptions. RoqMenuPulldownBuild makes the
 * pulldown and the cascade button that opens it, then one widget per item; an item with subitems
 * goes through build_item back into RoqMenuPulldownBuild with the new pulldown as its parent. The
 * caller gets the cascade button.
 */
#include "roqlib/menu.h"

#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

namespace broma {

namespace {

Widget build_item(Widget pulldown, const ROQmenuItem& item) {
  if (item.subitems)
    return RoqMenuPulldownBuild(pulldown, item.sub_buttons, item.label.c_str(), item.mnemonic, *item.subitems);
  return XtVaCreateManagedWidget(item.label.c_str(), item.class_, pulldown, nullptr);
}

void set_keys(Widget w, const ROQmenuItem& item) {
  if (item.mnemonic) XtVaSetValues(w, XmNmnemonic, item.mnemonic, nullptr);
  if (!item.accelerator.empty()) {
    XmString text = XmStringCreateLocalized(const_cast<char*>(item.accel_text.c_str()));
    XtVaSetValues(w, XmNaccelerator, item.accelerator.c_str(), XmNacceleratorText, text, nullptr);
    // The widget keeps its own copy of the text, so this one is released.
    XmStringFree(text);
  }
}

// The list a callback belongs on follows the item's class.
const char* callback_list(const ROQmenuItem& item) {
  // This list is called just before the submenu appears, so the callback can still prepare its
  // items.
  if (item.class_ == xmCascadeButtonGadgetClass && item.subitems) return XmNcascadingCallback;
  if (item.class_ == xmToggleButtonGadgetClass) return XmNvalueChangedCallback;
  return XmNactivateCallback;
}

}  // namespace

Widget RoqMenuPulldownBuild(Widget parent, std::span<Widget> item_widgets, const char* title, KeySym mnemonic,
                            std::span<const ROQmenuItem> items) {
  Widget pulldown = XmCreatePulldownMenu(parent, const_cast<char*>("RoqPulldown"), nullptr, 0);
  XmString label = XmStringCreateLocalized(const_cast<char*>(title));
  Widget cascade = XtVaCreateManagedWidget(title, xmCascadeButtonWidgetClass, parent, XmNlabelString, label,
                                           XmNsubMenuId, pulldown, XmNmnemonic, mnemonic, nullptr);
  XmStringFree(label);
  // An empty label ends the menu: "Open", "Save", "", "Quit" gives two items.
  for (std::size_t i = 0; i < items.size() && !items[i].label.empty(); ++i) {
    const ROQmenuItem& item = items[i];
    Widget w = build_item(pulldown, item);
    // item_widgets may be shorter than the menu; items past its end are still created, just not
    // handed back.
    if (i < item_widgets.size()) item_widgets[i] = w;
    set_keys(w, item);
    if (item.callback)
      XtAddCallback(w, callback_list(item), item.callback, reinterpret_cast<XtPointer>(item.which_widget));
  }
  return cascade;
}

}  // namespace broma
