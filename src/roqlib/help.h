#pragma once
// A help window: a topic list read from an index file and a read-only text
// that shows the topic's file. Index lines are "number | title | file";
// lines beginning with "#" are comments. Include <gtest/gtest.h> before
// this header in tests.
#include <X11/Intrinsic.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int kHelpTopics = 50;
inline constexpr std::size_t kHelpIndexLine = 79;  // characters of an index line read
inline constexpr int kHelpTextLines = 2000;
inline constexpr std::size_t kHelpTextLine = 199;

struct Hlp_str {
  int hlp_num = 0;
  std::array<int, kHelpTopics> fileid{};
  std::array<std::string, kHelpTopics> filename;
  std::array<std::string, kHelpTopics> title;
};

extern Hlp_str _helpInfo;
extern Widget _hlpW;      // the help dialog
extern Widget _hlptxtW;   // its text
extern Widget _hlpList;   // its topic list

// Reads the index; when it does not open, a warning under parent and the
// index stays as it was.
void RoqHelp_readTbl(Widget parent, std::string_view index_file);

// The index of an open file; a line whose topic number is not a number is
// skipped with a line on standard error.
Hlp_str read_help_index(std::FILE* fp, std::string_view index_file);

// The help dialog named name under parent, with the topic list and the text
// named text_name of rows x columns; returns it.
Widget RoqHelp_create(Widget parent, const char* name, const char* text_name, std::string_view index_file, int rows,
                      int columns);

// Client data: the topic number (an integer in the pointer).
void RoqHelp_helpBtnCb(Widget w, XtPointer client, XtPointer call);
void RoqHelp_list_cb(Widget w, XtPointer client, XtPointer call);

// Loads the file into the help text and shows the dialog; 0 without a help
// text, else what the loader returns.
int RoqHelp_popup(std::string_view file);

// Replaces the text widget's text by the file (at most 2000 lines of 199
// characters); a file that does not open gives a warning and an empty text.
// Returns 1.
int RoqHelp_loadFile(Widget text, std::string_view file);

}  // namespace broma
