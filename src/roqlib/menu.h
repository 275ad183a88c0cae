#pragma once
// Pulldown menus built from an item table. Include <gtest/gtest.h> before
// this header in tests.
#include <X11/Intrinsic.h>

#include <span>
#include <string>
#include <vector>

namespace broma {

// One item; a table ends at its first item without a label (or at its end).
struct ROQmenuItem {
  std::string label;            // label and widget name
  WidgetClass class_ = nullptr;  // class of the item widget
  KeySym mnemonic = 0;          // 0: none
  std::string accelerator;      // translation; empty: none
  std::string accel_text;       // what the item shows for it
  XtCallbackProc callback = nullptr;
  long which_widget = 0;        // the callback's client data
  const std::vector<ROQmenuItem>* subitems = nullptr;  // a cascading submenu
  std::span<Widget> sub_buttons;                       // where its item widgets go
};

// A managed cascade button named and labelled title in parent, with a
// pulldown "RoqPulldown" of the items; item i's widget goes to
// item_widgets[i] while there is room. Returns the cascade button.
Widget RoqMenuPulldownBuild(Widget parent, std::span<Widget> item_widgets, const char* title, KeySym mnemonic,
                            std::span<const ROQmenuItem> items);

}  // namespace broma
