// Pulldown menus from item tables: names, nesting, where each item's
// callback goes and where the item widgets are stored.
#include "roq_fixture.h"
// Xlib after gtest.
#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleBG.h>

#include <array>

#include "roqlib/menu.h"
#include "roqlib/wroq.h"

namespace broma {
namespace {

using test::RoqTest;

// Client values in the order the callbacks ran. It is a global because an Xt callback is a plain
// function with no access to the fixture; SetUp empties it for each test.
std::vector<long> calls;
// The number travels in the client pointer itself, so nothing is allocated or dereferenced: a
// client of 3 arrives as the pointer value 3 and is cast back.
void note(Widget, XtPointer client, XtPointer) { calls.push_back(reinterpret_cast<long>(client)); }

class MenuTest : public RoqTest {
 protected:
  // A fatal assertion in the base SetUp returns only from that function, so this one still runs
  // on. The check on area keeps a menu bar from being created without a parent.
  void SetUp() override {
    RoqTest::SetUp();
    calls.clear();
    if (area) bar = XmCreateMenuBar(area, const_cast<char*>("bar"), nullptr, 0);
  }
  // Asks the cascade button for its attached menu pane. The result stays null when no pane is
  // attached.
  static Widget submenu(Widget cascade) {
    Widget sub = nullptr;
    XtVaGetValues(cascade, XmNsubMenuId, &sub, nullptr);
    return sub;
  }
  // Counts direct children only. A nested pulldown hangs in a popup shell, so its buttons do not
  // add to the count of the pane above it.
  static Cardinal children(Widget w) {
    Cardinal n = 0;
    XtVaGetValues(w, XmNnumChildren, &n, nullptr);
    return n;
  }
  Widget bar = nullptr;
};

// An item with a callback reporting client, or none when client is 0.
ROQmenuItem item(const char* label, WidgetClass cls = nullptr, long client = 0) {
  // With client 0 the callback and its value keep the struct's defaults, so 0 cannot be used as a
  // value to report.
  ROQmenuItem i;
  i.label = label;
  i.class_ = cls;
  if (client) {
    i.callback = note;
    i.which_widget = client;
  }
  return i;
}

TEST_F(MenuTest, AnEmptyFirstItemGivesAnEmptyPulldown) {
  // The empty label ends the table, so the valid item behind it must not be built.
  const std::vector<ROQmenuItem> items = {item(""), item("Never", xmPushButtonWidgetClass)};
  // The empty second argument offers no places for storing item widgets.
  Widget cascade = RoqMenuPulldownBuild(bar, {}, "File", 'F', items);
  EXPECT_STREQ(XtName(cascade), "File");
  EXPECT_TRUE(XtIsManaged(cascade));
  EXPECT_EQ(XtClass(cascade), xmCascadeButtonWidgetClass);
  KeySym m = 0;
  XtVaGetValues(cascade, XmNmnemonic, &m, nullptr);
  EXPECT_EQ(m, static_cast<KeySym>('F'));
  // Fatal, because the next checks use the pane.
  ASSERT_NE(submenu(cascade), nullptr);
  EXPECT_STREQ(XtName(submenu(cascade)), "RoqPulldown");
  EXPECT_EQ(children(submenu(cascade)), 0u);
}

TEST_F(MenuTest, EachClassGetsItsCallbackList) {
  // Two places for three sub-items: the third must still be built but not stored.
  std::array<Widget, 2> nested{};
  const std::vector<ROQmenuItem> sub = {item("Deep", xmPushButtonGadgetClass, 9),
                                        item("Deeper", xmToggleButtonGadgetClass, 10),
                                        item("Not stored", xmPushButtonGadgetClass)};
  // The empty label stands at index 5, so five buttons are expected and the entry behind it is
  // dropped.
  std::vector<ROQmenuItem> items = {item("Open", xmPushButtonGadgetClass, 1),
                                    item("Keep", xmToggleButtonGadgetClass, 2),
                                    item("Lone", xmCascadeButtonGadgetClass, 3),
                                    item("More", xmCascadeButtonGadgetClass, 4),
                                    item("Quiet", xmPushButtonWidgetClass),
                                    item(""),
                                    item("After the end", xmPushButtonGadgetClass)};
  items[0].mnemonic = 'O';
  items[0].accelerator = "Ctrl<Key>o";
  items[0].accel_text = "Ctrl+O";
  // Only this item gets a nested table. That separates it from "Lone", which asks for the same
  // class but has no submenu.
  items[3].subitems = &sub;
  items[3].sub_buttons = nested;
  std::array<Widget, 3> stored{};  // fewer places than items: the rest are not stored
  Widget cascade = wroq_RoqMenuPulldownBuild(bar, stored, "Edit", 0, items);
  Widget pulldown = submenu(cascade);
  EXPECT_EQ(children(pulldown), 5u);
  struct Case {
    const char* name;
    const char* list;
    long client;
  };
  // Each item is paired with the callback list its value should be on. "Lone" and "More" differ
  // only in having sub-items, which moves the callback from the activate list to the cascading
  // list.
  const Case cases[] = {{"Open", XmNactivateCallback, 1},
                        {"Keep", XmNvalueChangedCallback, 2},
                        {"Lone", XmNactivateCallback, 3},
                        {"More", XmNcascadingCallback, 4},
                        {"Deep", XmNactivateCallback, 9},
                        {"Deeper", XmNvalueChangedCallback, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Widget w = find(bar, c.name);
    ASSERT_NE(w, nullptr);
    // Emptied for each item, so the vector must hold exactly one value afterwards, for example {2}
    // for "Keep". A callback added twice would show as {2, 2}.
    calls.clear();
    // Runs the list directly, with no pointer events and without posting the menu.
    XtCallCallbacks(w, c.list, nullptr);
    EXPECT_EQ(calls, std::vector<long>{c.client});
  }
  // The toggle has no activate list; the others have nothing on the lists
  // that are not theirs.
  EXPECT_EQ(XtHasCallbacks(find(bar, "Keep"), XmNactivateCallback), XtCallbackNoList);
  // HasNone means that the widget has such a list but it is empty, unlike the NoList expected for
  // the toggle.
  EXPECT_EQ(XtHasCallbacks(find(bar, "Lone"), XmNcascadingCallback), XtCallbackHasNone);
  EXPECT_EQ(XtHasCallbacks(find(bar, "More"), XmNactivateCallback), XtCallbackHasNone);
  EXPECT_EQ(XtHasCallbacks(find(bar, "Quiet"), XmNactivateCallback), XtCallbackHasNone);
  EXPECT_EQ(find(bar, "After the end"), nullptr);

  EXPECT_EQ(stored[0], find(bar, "Open"));
  EXPECT_EQ(stored[1], find(bar, "Keep"));
  EXPECT_EQ(stored[2], find(bar, "Lone"));
  Widget more = find(bar, "More");
  // The table asked for the gadget class, but an item with sub-items comes out as a cascade button
  // widget.
  EXPECT_EQ(XtClass(more), xmCascadeButtonWidgetClass);
  EXPECT_EQ(nested[0], find(bar, "Deep"));
  EXPECT_EQ(nested[1], find(bar, "Deeper"));
  // All three sub-items exist although only two were stored.
  EXPECT_EQ(children(submenu(more)), 3u);

  Widget open = find(bar, "Open");
  KeySym m = 0;
  char* accel = nullptr;
  XtVaGetValues(open, XmNmnemonic, &m, XmNaccelerator, &accel, nullptr);
  EXPECT_EQ(m, static_cast<KeySym>('O'));
  ASSERT_NE(accel, nullptr);
  EXPECT_STREQ(accel, "Ctrl<Key>o");
}

}  // namespace
}  // namespace broma
