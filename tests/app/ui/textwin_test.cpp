// The text view: the table of the current sounding, the window and its
// toggle, Save with its file dialog, Print through a stand-in spooler, CSV
// into the current directory and the information box.
#include <gtest/gtest.h>
// Before Xlib, whose Status macro it would meet.
#include "app/render/spooler.h"
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/FileSB.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/sounding.h"
#include "app/input/text_sounding.h"
#include "app/ui/control_panel.h"
#include "app/ui/loading.h"
#include "app/ui/main_window.h"
#include "app/ui/textwin.h"
#include "common/workdir.h"
#include "support/soundings.h"

namespace broma {
namespace {

using test::MainWindowTest;

// Follows the text view from the table string to what leaves the program. createtextsounding is
// checked by itself first; after that the window's buttons are pressed, mostly through their
// callbacks, and the files, spooler input and message boxes they produce are compared. Save and
// CSV write the report of the current sounding, whereas Print sends what the text area holds, so
// tests edit the area to tell the two apart. The window and its file dialog are kept in the
// globals textdialog and savetextdialog, and files go into the test's own directory td.
constexpr std::string_view kSeven = "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG";

// A file that cannot be opened reads as an empty string. Tests for absence therefore ask the file
// system instead of relying on this result.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only text closed by a line end counts as a line: "a\nb" gives just "a". Empty lines are kept, so
// a doubled line end would show up in the counts.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

// A missing box gives "<no box>", so a comparison fails with readable text instead of crashing.
// Motif hands out a copy of the message string, and both it and the converted text are freed here.
std::string message_of(Widget box) {
  if (!box) return "<no box>";
  XmString m = nullptr;
  XtVaGetValues(box, XmNmessageString, &m, nullptr);
  char* t = static_cast<char*>(XmStringUnparse(m, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = t ? t : "";
  XtFree(t);
  XmStringFree(m);
  return out;
}

// ---- The table ----------------------------------------------------------------

class TextTable : public ::testing::Test {
 protected:
  void SetUp() override { reset_core_state(); }
  void TearDown() override { reset_core_state(); }
};

TEST_F(TextTable, SevenColumnsLineUpUnderTheirNames) {
  auto rec = test::install_sounding(kSeven, {{1000.0f, 111.0f, 25.5f, 20.25f, 180.0f, 15.0f, -9999.0f},
                                             {850.0f, 1500.0f, 15.0f, -9999.0f, 225.0f, 30.0f, 0.5f}});
  const std::optional<std::string> t = createtextsounding();
  ASSERT_TRUE(t);
  const std::vector<std::string> lines = lines_of(*t);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "     PRES      HGHT      TEMP      DWPT      DRCT      SPED      OMEG");
  const std::vector<std::string> names = {"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED", "OMEG"};
  // A value takes nine characters and a blank, so column i ends at offset 8 + 10 * i. The last
  // letter of each name must stand there, above the last decimal: PRES ends at 8, HGHT at 18.
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(lines[0].rfind(names[i]) + 3, 8 + 10 * i) << names[i];
  EXPECT_EQ(lines[1], "  1000.00    111.00     25.50     20.25    180.00     15.00  -9999.00 ");
  EXPECT_EQ(lines[2], "   850.00   1500.00     15.00  -9999.00    225.00     30.00      0.50 ");
  // Seven values of ten characters each, the trailing blank included. Missing values are printed
  // as -9999.00 and keep their column.
  EXPECT_EQ(lines[1].size(), 70u);
  EXPECT_EQ(t->back(), '\n');
}

TEST_F(TextTable, NoSoundingNoText) {
  EXPECT_FALSE(createtextsounding());
  auto rec = test::install_sounding(kSeven, {{1000.0f}});
  // The sounding stays installed but has no levels, which must count as no text, just like having
  // no sounding.
  numlvl = 0;
  EXPECT_FALSE(createtextsounding());
}

TEST_F(TextTable, ALongSoundingIsCutAfterTheLastValueThatFits) {
  struct Case {
    std::string_view columns;
    std::size_t last_line_values;  // values on the cut line
  };
  // Three columns are cut inside a line; one and seven at a line's start,
  // which adds no empty line.
  for (const Case& c : {Case{kSeven, 7}, Case{"PRES", 1}, Case{"PRES;HGHT;TEMP", 1}}) {
    SCOPED_TRACE(c.columns);
    const std::size_t ncol = static_cast<std::size_t>(std::count(c.columns.begin(), c.columns.end(), ';') + 1);
    // Every value prints as "500.00" padded to ten bytes, so even the single column asks for more
    // than 60000 bytes.
    std::vector<std::vector<float>> rows(6000, std::vector<float>(ncol, 500.0f));
    auto rec = test::install_sounding(c.columns, rows);
    const std::string t = createtextsounding().value();
    // Strictly less, because the terminating zero has to fit into the same number of bytes.
    EXPECT_LT(t.size(), kTextTableBytes);
    // One more value, its blank, a line end and the zero would not fit.
    EXPECT_GT(t.size() - 1 + 10 + 2, kTextTableBytes);
    ASSERT_EQ(t.back(), '\n');
    EXPECT_NE(t.substr(t.size() - 2), "\n\n");
    const std::vector<std::string> lines = lines_of(t);
    // Starts after the header, which has no trailing blank and is one character shorter than a
    // full row. The last line is left out as well, since it may be cut.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) ASSERT_EQ(lines[i].size(), 10 * ncol) << i;
    EXPECT_EQ(lines.back().size(), 10 * c.last_line_values);
    EXPECT_TRUE(lines.size() > 2 && lines[lines.size() - 2].size() == 10 * ncol);
  }
}

// ---- The window ---------------------------------------------------------------

class TextView : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (IsSkipped()) return;
    // Files of the program's working directory go to td, and the name set next is the one that the
    // Save dialog offers as its default.
    set_work_dir(td.path());
    raobsavefilename = "11052212.OUN";
  }
  // Spooler command and working directory are process-wide, so they go back to their defaults. The
  // sounding is released before the base fixture takes the window down.
  void TearDown() override {
    set_spooler_command("");
    set_work_dir("");
    rec.reset();
    MainWindowTest::TearDown();
  }
  void install() { rec = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt")); }
  // The leading "*" finds the widget at any depth below the shell. Before the window has been
  // opened the result is null.
  Widget part(const char* name) const { return textdialog ? XtNameToWidget(textdialog, (std::string("*") + name).c_str()) : nullptr; }
  std::string shown() const {
    char* t = XmTextGetString(part("text_w"));
    std::string out = t ? t : "";
    XtFree(t);
    return out;
  }
  // Asks the X server whether the shell is mapped. The XSync makes it handle pending map and unmap
  // requests first; without it the answer could describe the state before the last button press.
  static bool popped_up(Widget shell) {
    XSync(XtDisplay(shell), False);
    XWindowAttributes wa{};
    return XtWindow(shell) && XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &wa) &&
           wa.map_state != IsUnmapped;
  }
  // Runs the callbacks directly, without pointer events. Insensitive buttons react too, which is
  // how Apply can be pressed while editing is off.
  void press(const char* button) const { XtCallCallbacks(part(button), XmNactivateCallback, nullptr); }
  // What write_file2 gives for the current sounding.
  std::string report() const {
    // The reference for Save and CSV. It comes from write_file2 at the time of the call, so the
    // same sounding must still be current.
    const std::string path = td.file("reference.txt");
    write_file2(path);
    return slurp(path);
  }
  // A stand-in spooler: a shell script of body.
  std::string spooler(const std::string& name, const std::string& body) const {
    const std::string path = td.write(name, "#!/bin/sh\n" + body + "\n");
    // The script has to be executable to be started as a command.
    chmod(path.c_str(), 0700);
    return path;
  }
  // The choice of a name in the file dialog (null: no name at all).
  void choose(const char* value) const {
    // Fills in what Motif would pass for OK and calls the handler directly. The name string is
    // made and freed here, and a null value stands for a callback that carries no name.
    XmFileSelectionBoxCallbackStruct cbs{};
    cbs.reason = XmCR_OK;
    cbs.value = value ? XmStringCreateLocalized(const_cast<char*>(value)) : nullptr;
    get_textfile(savetextdialog, nullptr, &cbs);
    if (cbs.value) XmStringFree(cbs.value);
  }
  std::unique_ptr<Sounding> rec;
};

TEST_P(TextView, OpensWithTheTableAndTheWidgetsByName) {
  // Setting the text without a window must be harmless and must not create one.
  set_textareatext("before the window exists");
  EXPECT_EQ(textdialog, nullptr);
  install();
  XtCallCallbacks(find("View Data"), XmNactivateCallback, nullptr);
  ASSERT_NE(textdialog, nullptr);
  EXPECT_STREQ(XtName(textdialog), "text_win");
  EXPECT_TRUE(XtIsSubclass(textdialog, topLevelShellWidgetClass));
  EXPECT_TRUE(popped_up(textdialog));
  for (const char* name : {"text_pane", "text_form1", "text_w", "text_form2", "Editable", "text_form3", "OK",
                           "Apply", "Cancel", "Reset", "Save", "Print", "CSV"})
    EXPECT_NE(part(name), nullptr) << name;
  EXPECT_EQ(shown(), createtextsounding().value());
  // These variables need the exact types of the resources, because XtVaGetValues writes through
  // untyped pointers and an int for a short would be filled wrongly.
  short rows = 0, columns = 0;
  Boolean editable = True;
  XtVaGetValues(part("text_w"), XmNrows, &rows, XmNcolumns, &columns, XmNeditable, &editable, nullptr);
  EXPECT_EQ(rows, 20);
  EXPECT_EQ(columns, 70);
  EXPECT_FALSE(editable);
  EXPECT_FALSE(XtIsSensitive(part("Apply")));
  int base = 0;
  XtVaGetValues(part("text_form3"), XmNfractionBase, &base, nullptr);
  // Seven buttons on nine parts leave one part free at each side: OK spans 1 to 2 and CSV 7 to 8.
  EXPECT_EQ(base, 9);
  int position = 1;
  for (const char* name : {"OK", "Apply", "Cancel", "Reset", "Save", "Print", "CSV"}) {
    int left = 0, right = 0;
    XtVaGetValues(part(name), XmNleftPosition, &left, XmNrightPosition, &right, nullptr);
    EXPECT_EQ(left, position) << name;
    EXPECT_EQ(right, position + 1) << name;
    ++position;
  }
  // A new sounding reaches the open window; OK and Cancel hide it.
  rec = test::install_sounding(kSeven, {{1000.0f, 10.0f}});
  // The text area is updated by this call, not by installing the sounding. One level gives a
  // header and one row, hence two lines.
  set_textareatext(createtextsounding().value());
  EXPECT_EQ(lines_of(shown()).size(), 2u);
  for (const char* button : {"OK", "Cancel"}) {
    // Each button hides the window, so it is shown again first; otherwise Cancel would be tested
    // on a window that OK had already hidden.
    XtPopup(textdialog, XtGrabNone);
    press(button);
    EXPECT_FALSE(popped_up(textdialog)) << button;
  }
  // Nothing is expected of these two except that they return without harm.
  press("Apply");
  press("Reset");
}

TEST_P(TextView, WithoutASoundingTheAreaIsEmptyAndPrintDoesNothing) {
  spooler("lp", "echo ran > " + td.file("printed"));
  set_spooler_command(td.file("lp"));
  showtextwin(toplevel);
  EXPECT_EQ(shown(), "");
  press("Print");
  EXPECT_FALSE(std::filesystem::exists(td.file("printed")));
}

TEST_P(TextView, EditableSurvivesReopeningAndTheWindowManagerOnlyHides) {
  install();
  showtextwin(toplevel);
  Widget toggle = part("Editable");
  // The last argument makes Motif call the toggle's callbacks, and those switch the text area and
  // Apply. Setting the state without it would change only the button's look.
  XmToggleButtonSetState(toggle, True, True);
  EXPECT_TRUE(XtIsSensitive(part("Apply")));
  EXPECT_TRUE(XmTextGetEditable(part("text_w")));
  XmTextSetString(part("text_w"), const_cast<char*>("changed"));
  // The window manager's close request hides the window like OK.
  Display* dpy = XtDisplay(textdialog);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = XtWindow(textdialog);
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  // Sends the message a window manager sends when its close button is used. Xt's default answer
  // would destroy the shell, so the window has to handle it itself.
  XSendEvent(dpy, XtWindow(textdialog), False, NoEventMask, &e);
  XSync(dpy, False);
  // Handles X events only, so timers do not run here. The limit of 1000 keeps a steady stream of
  // events from hanging the test.
  for (int i = 0; i < 1000 && (XtAppPending(app) & XtIMXEvent); ++i) XtAppProcessEvent(app, XtIMXEvent);
  EXPECT_FALSE(popped_up(textdialog));
  Widget first = textdialog;
  showtextwin(toplevel);
  EXPECT_EQ(textdialog, first);
  EXPECT_TRUE(popped_up(textdialog));
  // Reopening fills the area from the sounding again, so "changed" is gone, while the Editable
  // setting of the same widgets survives.
  EXPECT_EQ(shown(), createtextsounding().value());
  EXPECT_TRUE(XmTextGetEditable(part("text_w")));
  XmToggleButtonSetState(toggle, False, True);
  EXPECT_FALSE(XtIsSensitive(part("Apply")));
  EXPECT_FALSE(XmTextGetEditable(part("text_w")));
}

TEST_P(TextView, SaveReusesItsDialogUntilANameIsAccepted) {
  test::ScopedTrace tracing;  // the test reads trace lines
  install();
  showtextwin(toplevel);
  std::string out = test::capture_stdout([&] { press("Save"); });
  EXPECT_EQ(out, "Setting Default Output File Name = 11052212.OUN\n");
  Widget first = savetextdialog;
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(XtName(first), "textfile");
  EXPECT_FALSE(XtIsManaged(XmFileSelectionBoxGetChild(first, XmDIALOG_HELP_BUTTON)));
  XmString spec = nullptr;
  XtVaGetValues(first, XmNdirSpec, &spec, nullptr);
  char* s = static_cast<char*>(XmStringUnparse(spec, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  EXPECT_STREQ(s, "11052212.OUN");
  XtFree(s);
  XmStringFree(spec);
  test::capture_stdout([&] { press("Save"); });
  // As long as no name has been accepted, a second Save shows the same dialog and does not build
  // another.
  EXPECT_EQ(savetextdialog, first);
  // No name at all: refused, the dialog stays.
  choose(nullptr);
  EXPECT_EQ(message_of(XtNameToWidget(first, "*error")), "No file specified!");
  EXPECT_EQ(savetextdialog, first);
  // A directory: accepted as a choice, refused as a name.
  dialog_delete(XtNameToWidget(first, "*error"));
  ASSERT_EQ(XtNameToWidget(first, "*error"), nullptr);
  choose("dir/");
  EXPECT_EQ(message_of(XtNameToWidget(first, "*error")), "No file specified!");
  // Once any name is taken, even an unusable one, the global is cleared and the old dialog hidden.
  // The next Save therefore has to create a new one.
  EXPECT_EQ(savetextdialog, nullptr);
  EXPECT_FALSE(XtIsManaged(first));
  test::capture_stdout([&] { press("Save"); });
  ASSERT_NE(savetextdialog, nullptr);
  EXPECT_NE(savetextdialog, first);
  // The report is the sounding's, whatever the text area shows.
  XmTextSetString(part("text_w"), const_cast<char*>("edited"));
  const std::string path = td.file("saved.txt");
  // Kept aside because accepting the name clears savetextdialog, while error boxes are still
  // looked up below the old dialog.
  Widget second = savetextdialog;
  choose(path.c_str());
  EXPECT_EQ(slurp(path), report());
  EXPECT_EQ(XtNameToWidget(second, "*error"), nullptr);
  test::capture_stdout([&] { press("Save"); });
  Widget third = savetextdialog;
  test::capture_stdout([&] { choose(td.file("no/such/dir/x.txt").c_str()); });
  EXPECT_EQ(message_of(XtNameToWidget(third, "*error")), "Unable to properly write text file.");
}

TEST_P(TextView, PrintSendsTheEditedText) {
  install();
  spooler("lp", "cat > " + td.file("printed"));
  set_spooler_command(td.file("lp"));
  showtextwin(toplevel);
  XmToggleButtonSetState(part("Editable"), True, True);
  XmTextSetString(part("text_w"), const_cast<char*>("an edited table\n"));
  press("Print");
  // The file is read straight after the press, so Print may return only once the spooler has
  // finished.
  EXPECT_EQ(slurp(td.file("printed")), "an edited table\n");
  EXPECT_EQ(XtNameToWidget(part("Print"), "*error"), nullptr);
  // CSV still writes the sounding.
  press("CSV");
  EXPECT_EQ(slurp(td.file(kReportFile)), report());
}

TEST_P(TextView, AFailedPrintIsReportedAndTheProgramLivesOn) {
  install();
  showtextwin(toplevel);
  struct Case {
    const char* name;
    std::string body;  // empty: no such program
    const char* says;
  };
  const Case cases[] = {{"fails", "cat > /dev/null; exit 1", "exited with status 1"},
                        {"deaf", "exit 0", "ended before it had read the text"},
                        {"half", "head -c 10 > /dev/null", "ended before it had read the text"},
                        {"absent", "", "could not be started"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.body.empty()) spooler(c.name, c.body);
    set_spooler_command(td.file(c.name));
    press("Print");
    Widget error = XtNameToWidget(part("Print"), "*error");
    const std::string m = message_of(error);
    EXPECT_NE(m.find(c.says), std::string::npos) << m;
    EXPECT_NE(m.find(td.file(c.name)), std::string::npos) << m;
    // Without this the next case could find the box of the previous one and read its message.
    if (error) dialog_delete(error);
  }
}

TEST_P(TextView, CsvWritesIntoTheCurrentDirectoryAndSaysWhere) {
  install();
  std::filesystem::create_directory(td.file("work"));
  set_work_dir(td.file("work"));
  showtextwin(toplevel);
  press("CSV");
  const std::string path = td.file(kReportFile);
  EXPECT_EQ(slurp(path), report());
  // The working directory was set to "work" on purpose, apart from the current one. The report
  // belongs in the current directory, where the user can find it, so "work" must stay without it.
  EXPECT_FALSE(std::filesystem::exists(work_path(kReportFile)));
  Widget box = XtNameToWidget(part("CSV"), "*message");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(message_of(box), "VIRDEL text output file was written to " + path);
  char* title = nullptr;
  Dimension width = 0;
  XtVaGetValues(XtParent(box), XmNtitle, &title, XmNwidth, &width, nullptr);
  EXPECT_STREQ(title, "VIRDEL");
  EXPECT_EQ(width, 1600);
  EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)));
  EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
  // Dismissed, the box is gone; the next message gets a new one.
  XtCallCallbacks(box, XmNokCallback, nullptr);
  // The box is destroyed on OK, not merely hidden, so lookups by name cannot return an old
  // message.
  EXPECT_EQ(XtNameToWidget(part("CSV"), "*message"), nullptr);
  // A link at the report's name is not followed: said so instead.
  const std::string elsewhere = td.file("elsewhere.txt");
  // The earlier report has to go first, since a link cannot be created under a name that exists.
  std::filesystem::remove(td.file(kReportFile));
  std::filesystem::create_symlink(elsewhere, td.file(kReportFile));
  test::capture_stdout([&] { press("CSV"); });
  // Writing through the link would have created its target. The failed write must also bring up
  // the error box and not the success message.
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  EXPECT_EQ(XtNameToWidget(part("CSV"), "*message"), nullptr);
  EXPECT_EQ(message_of(XtNameToWidget(part("CSV"), "*error")), "Unable to properly write text file.");
}

TEST_P(TextView, TheCsvExportOutlivesExit) {
  // The child runs the test anew: it finds the parent's directory by name.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* given = std::getenv("BROMA_TEST_EXIT_DIR");
  const std::string dir = given ? given : td.path();
  test::ScopedEnv pass_on("BROMA_TEST_EXIT_DIR", dir);
  install();
  EXPECT_EXIT(
      {
        test::ScopedCwd in(dir);
        set_work_dir("");  // the private one, which goes at exit
        showtextwin(toplevel);
        settle();
        click(part("CSV"));
        file_cb(nullptr, reinterpret_cast<XtPointer>(std::intptr_t{3}), nullptr);
      },
      ::testing::ExitedWithCode(0), "");
  // Reached by the parent only, after the child has ended. The parent installed the same sounding,
  // so its report is what the child should have written.
  EXPECT_EQ(slurp(dir + "/" + kReportFile), report());
}

TEST_P(TextView, MessageBoxWithoutAParentGoesUnderTheShell) {
  SimpleMsgBox(nullptr, "one");
  SimpleMsgBox(nullptr, "two");
  int boxes = 0;
  // Walks the shell's popup list, since a box without a parent can be found only there. Both must
  // be present: the second message does not replace the first.
  for (Cardinal i = 0; i < toplevel->core.num_popups; ++i)
    if (XtNameToWidget(toplevel->core.popup_list[i], "message")) ++boxes;
  EXPECT_EQ(boxes, 2);
}

TEST_P(TextView, SaveTextWritesTheTable) {
  test::ScopedTrace tracing;  // the test reads trace lines
  const std::string empty = td.file("empty.txt");
  // Having no sounding is not an error for save_text: it returns 0 and no text is written. Only a
  // file that cannot be written gives SAVE_TEXT_NOT_WRITTEN.
  EXPECT_EQ(save_text(empty), 0);
  EXPECT_EQ(slurp(empty), "");
  install();
  EXPECT_EQ(save_text(td.file("table.txt")), 0);
  EXPECT_EQ(slurp(td.file("table.txt")), createtextsounding().value());
  EXPECT_EQ(save_text(td.file("no/such/dir/t.txt")), SAVE_TEXT_NOT_WRITTEN);
  EXPECT_EQ(test::capture_stdout([] { set_textfile(nullptr, nullptr, nullptr); }), "Popup set_textfile!!!!\n");
}

INSTANTIATE_TEST_SUITE_P(Depths, TextView, ::testing::Values(24),
                         [](const ::testing::TestParamInfo<int>& i) { return "depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
