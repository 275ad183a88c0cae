/*
 * Shows help files in a Motif dialog that holds a sorted topic list and a read-only text.
 * RoqHelp_create reads the index into _helpInfo and builds the dialog without showing it. A topic
 * then arrives by number from a help button or by title from the list, is looked up in _helpInfo,
 * and its file passes through RoqHelp_popup to RoqHelp_loadFile before the dialog appears. Index
 * and widgets are globals, so they describe one help window, and RoqHelp_create must run before
 * the callbacks have something to show.
 */
#include "roqlib/help.h"

#include <Xm/BulletinB.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "common/strformat.h"
#include "roqlib/roq.h"
#include "roqlib/roq_detail.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/cst/cst.h"

namespace broma {

Hlp_str _helpInfo;
Widget _hlpW = nullptr;
Widget _hlptxtW = nullptr;
Widget _hlpList = nullptr;

namespace {

constexpr const char* kHelpFont = "-adobe-courier-bold-r-normal--17-120-*-*-m-*-*-*";

// The next physical line without its end, at most max characters of it
// kept; false at the end of the file.
bool next_line(std::FILE* fp, std::size_t max, std::string& line, bool& had_end) {
  line.clear();
  had_end = false;
  int c;
  bool any = false;
  while ((c = std::getc(fp)) != EOF) {
    // A lone newline counts too, so an empty line is still a line; the result is false only when
    // the file ends before a single character.
    any = true;
    if (c == '\n') {
      had_end = true;
      break;
    }
    // Characters beyond max are read and dropped, so the tail of a long line does not turn up as
    // the next one: of 100 characters with max 79, the last 21 are lost.
    if (line.size() < max) line.push_back(static_cast<char>(c));
  }
  return any;
}

// The result is a view into s, so the text behind s must outlive it.
std::string_view trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

struct Topic {
  int id = 0;
  std::string title, file;
};

// One index line as a topic; false (with a line on standard error) when its
// fields do not read.
bool parse_topic(std::string_view line, std::string_view index_file, Topic& t) {
  const std::size_t bar1 = line.find('|');
  // Without a first bar the second counts as not found too, so testing bar2 alone covers both
  // cases.
  const std::size_t bar2 = bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
  int ier = 0;
  const std::string_view number = line.substr(0, bar1);
  if (bar2 != std::string_view::npos) cst_numb(trim(number), t.id, ier);
  if (bar2 == std::string_view::npos || ier != 0) {
    std::fprintf(stderr, " Syntax error in file ID: help index %.*s, line \"%.*s\" skipped.\n",
                 static_cast<int>(index_file.size()), index_file.data(), static_cast<int>(line.size()),
                 line.data());
    return false;
  }
  t.title = trim(line.substr(bar1 + 1, bar2 - bar1 - 1));
  std::string_view rest = line.substr(bar2 + 1);
  // On a blank rest the search gives npos, and the limit to its size leaves an empty file name
  // instead of removing too much.
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  // The name ends at the first blank, tab or bar: "12 | Map colours | colours.hlp old" gives 12,
  // "Map colours" and "colours.hlp".
  t.file = rest.substr(0, rest.find_first_of(" |\t"));
  return true;
}

std::string xmstring_text(XmString s) {
  // The returned text belongs to the caller and is released with XtFree, which accepts null.
  char* text = static_cast<char*>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                                  XmOUTPUT_ALL));
  std::string out = text ? text : "";
  XtFree(text);
  return out;
}

int topic_with_id(int id) {
  for (int i = 0; i < _helpInfo.hlp_num; ++i)
    if (_helpInfo.fileid[static_cast<std::size_t>(i)] == id) return i;
  return -1;
}

// The match is exact, case included. When two topics share a title, the first in the index is
// found whichever list row was chosen.
int topic_with_title(std::string_view title) {
  for (int i = 0; i < _helpInfo.hlp_num; ++i)
    if (_helpInfo.title[static_cast<std::size_t>(i)] == title) return i;
  return -1;
}

// Orders without regard to case, and equal titles keep their index order. List positions therefore
// differ from positions in _helpInfo, which is why the list callback looks a topic up by its
// title.
std::vector<std::string> sorted_titles() {
  std::vector<std::string> titles(_helpInfo.title.begin(), _helpInfo.title.begin() + _helpInfo.hlp_num);
  std::stable_sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // The cast matters for accented letters: std::tolower is undefined for a negative char.
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
  return titles;
}

// Null when the font does not load; the widgets then keep their default font. A list that is
// returned must be freed by the caller.
XmFontList help_font(Widget w) {
  XmFontListEntry e = XmFontListEntryLoad(XtDisplay(w), const_cast<char*>(kHelpFont), XmFONT_IS_FONT,
                                          const_cast<char*>("TAG1"));
  if (!e) return nullptr;
  XmFontList list = XmFontListAppendEntry(nullptr, e);
  XmFontListEntryFree(&e);
  return list;
}

Widget make_topic_list(Widget rc, XmFontList font) {
  const std::vector<std::string> titles = sorted_titles();
  std::vector<XmString> items;
  for (const std::string& t : titles) items.push_back(XmStringCreateLocalized(const_cast<char*>(t.c_str())));
  // The five entries are used up when a font is given, so a further resource needs a larger array;
  // the same holds in make_help_text.
  Arg args[5];
  int n = 0;
  XtSetArg(args[n], XmNitems, items.data()); ++n;
  XtSetArg(args[n], XmNitemCount, static_cast<int>(items.size())); ++n;
  XtSetArg(args[n], XmNvisibleItemCount, 4); ++n;
  XtSetArg(args[n], XmNselectionPolicy, XmBROWSE_SELECT); ++n;
  if (font) {
    XtSetArg(args[n], XmNfontList, font); ++n;
  }
  Widget list = XmCreateScrolledList(rc, const_cast<char*>("HelpTopic"), args, n);
  // The list widget copies its items when it is created, so the strings can go.
  for (XmString s : items) XmStringFree(s);
  XtAddCallback(list, XmNbrowseSelectionCallback, RoqHelp_list_cb, nullptr);
  XtManageChild(list);
  return list;
}

Widget make_help_text(Widget rc, const char* name, int rows, int columns, XmFontList font) {
  Arg args[5];
  int n = 0;
  XtSetArg(args[n], XmNrows, static_cast<short>(rows)); ++n;
  XtSetArg(args[n], XmNcolumns, static_cast<short>(columns)); ++n;
  XtSetArg(args[n], XmNeditable, False); ++n;
  XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); ++n;
  if (font) {
    XtSetArg(args[n], XmNfontList, font); ++n;
  }
  Widget text = XmCreateScrolledText(rc, const_cast<char*>(name), args, n);
  XtManageChild(text);
  return text;
}

}  // namespace

Hlp_str read_help_index(std::FILE* fp, std::string_view index_file) {
  Hlp_str info;
  std::string line;
  bool had_end = false;
  // The count is tested before the read, so a full index stops at 50 topics. Comments, blank lines
  // and lines that do not parse use up no place.
  while (info.hlp_num < kHelpTopics && next_line(fp, kHelpIndexLine, line, had_end)) {
    if (line.starts_with("#") || trim(line).empty()) continue;
    Topic t;
    if (!parse_topic(line, index_file, t)) continue;
    const std::size_t i = static_cast<std::size_t>(info.hlp_num++);
    info.fileid[i] = t.id;
    info.title[i] = std::move(t.title);
    info.filename[i] = std::move(t.file);
  }
  return info;
}

void RoqHelp_readTbl(Widget parent, std::string_view index_file) {
  std::string dir, base;
  int ier = 0;
  cfl_path(index_file, dir, base, ier);
  CflFile fp = cfl_ropn(base, dir, ier);
  if (!fp) {
    RoqWarn_show(parent, strformat("ERROR opening help file '%.*s'.\nHelp button will not work.  See system "
                                   "administrator.",
                                   static_cast<int>(index_file.size()), index_file.data()));
    return;
  }
  _helpInfo = read_help_index(fp.get(), index_file);
}

Widget RoqHelp_create(Widget parent, const char* name, const char* text_name, std::string_view index_file, int rows,
                      int columns) {
  // Comes first because the topic list is built from _helpInfo. If the index does not open, the
  // dialog is still made from whatever _helpInfo already holds.
  RoqHelp_readTbl(parent, index_file);
  XmString title = XmStringCreateLocalized(const_cast<char*>("Help"));
  Arg args[3];
  int n = 0;
  XtSetArg(args[n], XmNallowOverlap, False); ++n;
  XtSetArg(args[n], XmNdialogTitle, title); ++n;
  XtSetArg(args[n], XmNnoResize, True); ++n;
  Widget dialog = XmCreateBulletinBoardDialog(parent, const_cast<char*>(name), args, n);
  XmStringFree(title);
  XmFontList font = help_font(dialog);
  Widget rc = XtVaCreateManagedWidget("rc", xmRowColumnWidgetClass, dialog, nullptr);
  _hlpList = make_topic_list(rc, font);
  _hlptxtW = make_help_text(rc, text_name, rows, columns, font);
  // Freed only now, as both widgets above are created with it.
  if (font) XmFontListFree(font);
  // The text's real size is needed to place the Close button: a text 600 wide and 300 high puts it
  // at x 290, y 460.
  Dimension tw = 0, th = 0;
  XtVaGetValues(_hlptxtW, XmNwidth, &tw, XmNheight, &th, nullptr);
  Widget close = XtVaCreateManagedWidget("Close", xmPushButtonWidgetClass, dialog, XmNx,
                                         static_cast<Position>(tw / 2 - 10), XmNy, static_cast<Position>(th + 160),
                                         nullptr);
  XtAddCallback(close, XmNactivateCallback, RoqClose_popupCb, dialog);
  _hlpW = dialog;
  return dialog;
}

void RoqHelp_helpBtnCb(Widget w, XtPointer client, XtPointer) {
  const int i = topic_with_id(static_cast<int>(reinterpret_cast<std::intptr_t>(client)));
  if (i < 0) {
    RoqWarn_show(w, "WARNING:  We told you help would not work!");
    return;
  }
  const std::size_t k = static_cast<std::size_t>(i);
  if (_hlpList) {
    XmString item = XmStringCreateLocalized(const_cast<char*>(_helpInfo.title[k].c_str()));
    // False keeps the selection from calling RoqHelp_list_cb, which would load the file a second
    // time.
    XmListSelectItem(_hlpList, item, False);
    XmListSetBottomItem(_hlpList, item);
    XmStringFree(item);
  }
  // XtManageChild does nothing for a child already managed, so an open dialog is taken down first
  // for RoqHelp_popup to bring it up again.
  if (_hlpW && XtIsManaged(_hlpW)) XtUnmanageChild(_hlpW);
  RoqHelp_popup(_helpInfo.filename[k]);
}

void RoqHelp_list_cb(Widget, XtPointer, XtPointer call) {
  const auto* cbs = static_cast<const XmListCallbackStruct*>(call);
  if (!cbs || !cbs->item) return;
  const int i = topic_with_title(xmstring_text(cbs->item));
  if (i >= 0) RoqHelp_popup(_helpInfo.filename[static_cast<std::size_t>(i)]);
}

int RoqHelp_popup(std::string_view file) {
  if (!_hlptxtW) return 0;
  // Loaded before the dialog is managed, so it comes up with the new text in place. It is shown
  // even when the file did not open, with the text empty.
  const int r = RoqHelp_loadFile(_hlptxtW, file);
  if (_hlpW) XtManageChild(_hlpW);
  return r;
}

int RoqHelp_loadFile(Widget text, std::string_view file) {
  std::string dir, base;
  int ier = 0;
  cfl_path(file, dir, base, ier);
  CflFile fp = cfl_ropn(base, dir, ier);
  if (!fp) {
    RoqWarn_show(text, strformat("ERROR opening help file '%.*s'.\nCannot display help text.  See system "
                                 "administrator.",
                                 static_cast<int>(file.size()), file.data()));
    // Clears the previous topic, which would otherwise stand under the newly selected title.
    XmTextSetString(text, const_cast<char*>(""));
    return 1;
  }
  std::string all, line;
  bool had_end = false;
  for (int n = 0; n < kHelpTextLines && next_line(fp.get(), kHelpTextLine, line, had_end); ++n) {
    all += line;
    // Added only where the file had one, so a last line without a newline stays that way. The text
    // can reach 2000 * 200 = 400,000 characters.
    if (had_end) all += '\n';
  }
  XmTextSetString(text, all.data());
  return 1;
}

namespace roq_detail {

// With the index empty and the widgets null, a help button just warns and RoqHelp_popup returns 0
// until RoqHelp_create runs again.
void reset_help_state() {
  _helpInfo = {};
  _hlpW = _hlptxtW = _hlpList = nullptr;
}

}  // namespace roq_detail

}  // namespace broma
