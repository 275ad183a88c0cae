// The help window: the index as read, the dialog, topics by number and by
// list pick, the text loader, and the warnings.
#include "roq_fixture.h"
// Xlib after gtest.
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>

#include <cstdint>

#include "roqlib/help.h"
#include "roqlib/roq.h"
#include "roqlib/wroq.h"

namespace broma {
namespace {

using test::RoqTest;

std::string text_of(Widget text) {
  char* s = XmTextGetString(text);
  std::string out = s ? s : "";
  XtFree(s);
  return out;
}

// The message of the warning box under parent; empty when there is none.
std::string warning_under(Widget parent) {
  Widget box = RoqTest::find(parent, "Warning");
  if (!box) return "";
  XmString m = nullptr;
  XtVaGetValues(box, XmNmessageString, &m, nullptr);
  std::string out = test::xm_text(m);
  XmStringFree(m);
  return out;
}

std::vector<std::string> list_items(Widget list) {
  XmStringTable items = nullptr;
  int n = 0;
  // Unlike the message string, the items stay the list's own, so they are read and not freed.
  XtVaGetValues(list, XmNitems, &items, XmNitemCount, &n, nullptr);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(test::xm_text(items[i]));
  return out;
}

std::vector<std::string> selected(Widget list) {
  XmStringTable items = nullptr;
  int n = 0;
  XtVaGetValues(list, XmNselectedItems, &items, XmNselectedItemCount, &n, nullptr);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(test::xm_text(items[i]));
  return out;
}

// The number travels in the pointer itself, not behind it; the step through intptr_t widens it to
// pointer size first.
XtPointer topic(int n) { return reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(n)); }

// index writes a topic list and texts the files to go with it. The tests pass the index to
// RoqHelp_create or RoqHelp_readTbl and then look at the globals: _helpInfo for the topics, and
// _hlpW, _hlptxtW and _hlpList for the widgets.
class HelpTest : public RoqTest {
 protected:
  // Five lines make topics, among them uneven spaces, words after the file name and a closing bar.
  // The comment and the blank line are passed over, x2 is not a number, 1 appears twice, and
  // missing.txt is never written.
  std::string index() const {
    return td.write("help/index",
                    "# topics\n"
                    "  3 | zebra crossing   | " + td.file("help/zebra.txt") + "\n"
                    "1|Apple|" + td.file("help/apple.txt") + " trailing words\n"
                    "x2 | Not a topic | nowhere.txt\n"
                    "7 | banana |" + td.file("help/banana.txt") + "|\n"
                    "\n"
                    "1 | Apple again | " + td.file("help/other.txt") + "\n"
                    "9 | Gone | " + td.file("help/missing.txt") + "\n");
  }
  void texts() const {
    td.write("help/zebra.txt", "Stripes.\nBlack and white.\n");
    td.write("help/apple.txt", "An apple a day.\n");
    td.write("help/banana.txt", "Yellow");
    td.write("help/other.txt", "Never shown.\n");
  }
};

TEST_F(HelpTest, IndexAsRead) {
  const std::string path = index();
  std::string err = test::capture_stderr([&] { RoqHelp_readTbl(area, path); });
  EXPECT_NE(err.find("x2 | Not a topic | nowhere.txt"), std::string::npos) << err;
  ASSERT_EQ(_helpInfo.hlp_num, 5);
  struct Topic {
    int id;
    const char* title;
    std::string file;
  };
  // Topics stay in file order and repeated numbers are kept. The file name ends at the first blank
  // or bar, so "apple.txt trailing words" gives apple.txt.
  const Topic want[] = {{3, "zebra crossing", td.file("help/zebra.txt")},
                        {1, "Apple", td.file("help/apple.txt")},
                        {7, "banana", td.file("help/banana.txt")},
                        {1, "Apple again", td.file("help/other.txt")},
                        {9, "Gone", td.file("help/missing.txt")}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(_helpInfo.fileid[i], want[i].id) << i;
    EXPECT_EQ(_helpInfo.title[i], want[i].title) << i;
    EXPECT_EQ(_helpInfo.filename[i], want[i].file) << i;
  }
}

TEST_F(HelpTest, AtMostFiftyTopicsOfSeventyNineCharacters) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += std::to_string(i) + " | topic " + std::to_string(i) + " | t.txt\n";
  text += "61 | " + std::string(70, 'w') + " | cut.txt\n";
  const std::string path = td.write("long_index", text);
  RoqHelp_readTbl(area, path);
  // More than sixty topics are written and 50 are kept. The numbers start at 1, so slot 49 holds
  // topic 50.
  EXPECT_EQ(_helpInfo.hlp_num, 50);
  EXPECT_EQ(_helpInfo.fileid[49], 50);
  // A line keeps 79 characters: the file name of this one is cut short.
  const std::string cut = "1 | " + std::string(70, 'w') + " | abcdefghij\n";
  RoqHelp_readTbl(area, td.write("cut_index", cut));
  ASSERT_EQ(_helpInfo.hlp_num, 1);
  // The number and its bar take 4 characters, the title 70 and the next bar 3, together 77, which
  // leaves 2 of the 79 for the name.
  EXPECT_EQ(_helpInfo.filename[0], "ab");
}

TEST_F(HelpTest, AMissingIndexWarnsAndKeepsTheIndex) {
  RoqHelp_readTbl(area, index());
  RoqHelp_readTbl(area, td.file("help/nosuch"));
  // The five topics of the first reading survive: a file that cannot be opened replaces nothing.
  EXPECT_EQ(_helpInfo.hlp_num, 5);
  EXPECT_EQ(warning_under(area), "ERROR opening help file '" + td.file("help/nosuch") +
                                     "'.\nHelp button will not work.  See system administrator.");
}

TEST_F(HelpTest, DialogListsTheTitlesSortedWithoutCase) {
  Widget dialog = RoqHelp_create(area, "help_dialog", "help_text", index(), 10, 40);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog, _hlpW);
  EXPECT_STREQ(XtName(dialog), "help_dialog");
  EXPECT_STREQ(XtName(_hlptxtW), "help_text");
  EXPECT_STREQ(XtName(_hlpList), "HelpTopic");
  // Case is ignored: a plain byte order would put Gone before banana.
  EXPECT_EQ(list_items(_hlpList), (std::vector<std::string>{"Apple", "Apple again", "banana", "Gone", "zebra crossing"}));
  short rows = 0, columns = 0;
  Boolean editable = True;
  XtVaGetValues(_hlptxtW, XmNrows, &rows, XmNcolumns, &columns, XmNeditable, &editable, nullptr);
  EXPECT_EQ(rows, 10);
  EXPECT_EQ(columns, 40);
  EXPECT_FALSE(editable);
  // Close puts the dialog away.
  Widget close = find(dialog, "Close");
  ASSERT_NE(close, nullptr);
  XtManageChild(dialog);
  XtCallCallbacks(close, XmNactivateCallback, nullptr);
  EXPECT_FALSE(XtIsManaged(dialog));
}

TEST_F(HelpTest, ATopicByNumberShowsItsFile) {
  texts();
  RoqHelp_create(area, "help_dialog", "help_text", index(), 10, 40);
  wroq_RoqHelp_helpBtnCb(area, topic(3), nullptr);
  EXPECT_TRUE(XtIsManaged(_hlpW));
  EXPECT_EQ(text_of(_hlptxtW), "Stripes.\nBlack and white.\n");
  // Showing a topic by number also moves the list's selection to its title.
  EXPECT_EQ(selected(_hlpList), std::vector<std::string>{"zebra crossing"});
  // The first topic of a number; a file without a last line end.
  RoqHelp_helpBtnCb(area, topic(1), nullptr);
  EXPECT_EQ(text_of(_hlptxtW), "An apple a day.\n");
  RoqHelp_helpBtnCb(area, topic(7), nullptr);
  EXPECT_EQ(text_of(_hlptxtW), "Yellow");
  EXPECT_EQ(selected(_hlpList), std::vector<std::string>{"banana"});
  EXPECT_EQ(warning_under(area), "");
}

TEST_F(HelpTest, AMissingTopicOrFileWarns) {
  texts();
  RoqHelp_create(area, "help_dialog", "help_text", index(), 10, 40);
  RoqHelp_helpBtnCb(area, topic(42), nullptr);
  EXPECT_EQ(warning_under(area), "WARNING:  We told you help would not work!");
  // Topic 3 fills the text first, so that the empty text after topic 9 shows that the old one was
  // cleared.
  RoqHelp_helpBtnCb(area, topic(3), nullptr);
  RoqHelp_helpBtnCb(area, topic(9), nullptr);
  EXPECT_EQ(text_of(_hlptxtW), "");
  // This box hangs under the text widget, while the one for an unknown number hangs under the
  // widget passed to the callback.
  EXPECT_EQ(warning_under(_hlptxtW), "ERROR opening help file '" + td.file("help/missing.txt") +
                                         "'.\nCannot display help text.  See system administrator.");
}

TEST_F(HelpTest, AListPickShowsTheFirstTopicOfThatTitle) {
  texts();
  RoqHelp_create(area, "help_dialog", "help_text", index(), 10, 40);
  XmString item = XmStringCreateLocalized(const_cast<char*>("Apple"));
  // Zeroed apart from the reason and the item, so the handler has to work from the item's text,
  // without a position in the list. The whole title must match, as "Apple again" is there too.
  XmListCallbackStruct cbs{};
  cbs.reason = XmCR_BROWSE_SELECT;
  cbs.item = item;
  XtCallCallbacks(_hlpList, XmNbrowseSelectionCallback, &cbs);
  XmStringFree(item);
  EXPECT_EQ(text_of(_hlptxtW), "An apple a day.\n");
  EXPECT_TRUE(XtIsManaged(_hlpW));
}

TEST_F(HelpTest, TheLoaderKeepsTwoThousandLinesOf199Characters) {
  Widget text = XmCreateText(area, const_cast<char*>("t"), nullptr, 0);
  std::string body;
  for (int i = 0; i < 2100; ++i) body += (i == 5 ? std::string(250, 'x') : std::to_string(i)) + "\n";
  const std::string path = td.write("help/long.txt", body);
  EXPECT_EQ(RoqHelp_loadFile(text, path), 1);
  const std::string got = text_of(text);
  EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 2000);
  // The rest of the long line is dropped, not carried into a new line: 6 follows directly.
  EXPECT_NE(got.find("\n" + std::string(199, 'x') + "\n6\n"), std::string::npos);
  EXPECT_TRUE(got.ends_with("\n1999\n"));
  // An empty file is no failure: it loads with 1 and wipes the text of the one before.
  EXPECT_EQ(RoqHelp_loadFile(text, td.write("help/empty.txt", "")), 1);
  EXPECT_EQ(text_of(text), "");
}

TEST_F(HelpTest, PopupWithoutAHelpTextDoesNothing) {
  texts();
  // No RoqHelp_create has run in this test, so there is no text widget to load into, and 0 comes
  // back although the file exists.
  EXPECT_EQ(RoqHelp_popup(td.file("help/zebra.txt")), 0);
}

}  // namespace
}  // namespace broma
