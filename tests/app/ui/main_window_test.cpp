// The main window on the private server, at 24 and 8 bits: its widgets,
// hints, status line, menus, dialogs, the rubber band's context and the
// GIF image of the display.
#include <gtest/gtest.h>
// Before Xlib, whose Status macro it would meet.
#include "app/render/spooler.h"
#include "ui_fixture.h"
// Xlib after gtest.
#include <X11/Xutil.h>
#include <Xm/FileSB.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/ui/control_panel.h"
#include "app/state/display_state.h"
#include "app/ui/gif_capture.h"
#include "app/ui/main_window.h"
#include "app/ui/pointer.h"
#include "app/ui/textwin.h"
#include "common/workdir.h"
#include "support/soundings.h"
#include "driver/active/xw/xw.h"

namespace broma {
namespace {

using test::MainWindowTest;

// Drives the real main window on an X server and checks it from outside: widgets are found by
// name, callbacks are called as a click would call them, and results are read back from the
// server, the status line or files. The fixture creates the window before each test, with the
// screen depth as the test parameter. Colours run through many of the tests: pixels[] holds the
// server's pixel values by colour number, and their meaning differs between 24 and 8 bits.
// identify() reads an image's size with an outside program, so the GIF writer is not checked by
// its own code.
std::string identify(const std::string& path) {
  std::string out;
  const std::string cmd = "/usr/bin/identify -format '%w %h' '" + path + "'";
  // If the program cannot be run or prints nothing, the result stays empty and the comparison with
  // the expected size fails.
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, p)) out = buf;
    pclose(p);
  }
  return out;
}

TEST_P(MainWindowTest, WidgetsByName) {
  ASSERT_NE(toplevel, nullptr);
  EXPECT_STREQ(XtName(toplevel), "broma");
  for (const char* name :
       {"graphic_form", "menubar", "file_menu", "load_pullright", "status_form", "input_form", "button_form",
        "canvas", "Parcel", "Interpolate", "Swap", "Reset", "Overlay: off", "View Data", "SARS", "HAIL",
        "SHIP Stats", "STP Stats", "EBS Stats", "WINTER", "FIRE", "sfc_label", "modifybox", "bndry_motion", "BMJ",
        "KF", "LEFT inset", "sfctime_label", "sform", "status", "status_text"})
    EXPECT_NE(find(name), nullptr) << name;
  // Finding the widget by name must lead to the same one that the global variable holds.
  EXPECT_EQ(find("canvas"), draw_reg);
  EXPECT_EQ(find("sform"), status);
  EXPECT_EQ(label_of(find("status_text")), "Foo!");
  EXPECT_EQ(label_of(find("Overlay: off")), "Overlay: off");
  EXPECT_EQ(label_of(find("sfc_label")), "Surface conditions ");
  EXPECT_EQ(label_of(find("bndry_motion")), "Boundary motion");
  EXPECT_EQ(GetTopShell(draw_reg), toplevel);
  // Two fields are named "modifybox": the one kept is the boundary field.
  EXPECT_NE(modifybox, nullptr);
  // The kept field lies in the right half of the window, which tells it apart from the other field
  // of that name.
  Dimension right_edge = 0;
  XtVaGetValues(modifybox, XmNx, &right_edge, nullptr);
  EXPECT_GT(right_edge, kShellWidth / 2);
}

// The shell window's size on the server.
std::pair<unsigned, unsigned> shell_size() {
  // XGetGeometry fills all of these, but only the width and height are of use here.
  Window r = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  XGetGeometry(XtDisplay(toplevel), XtWindow(toplevel), &r, &x, &y, &w, &h, &border, &depth);
  return {w, h};
}

TEST_P(MainWindowTest, ShellHintsAndDrawingArea) {
  Display* dpy = XtDisplay(toplevel);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(dpy, XtWindow(toplevel), &hints, &supplied));
  // No base size: the toolkit would add every geometry request to it.
  EXPECT_FALSE(supplied & PBaseSize && (hints.base_width || hints.base_height));
  // The minimum size counts only if its flag is set; without the flag the two fields checked below
  // would mean nothing.
  ASSERT_TRUE(supplied & PMinSize);
  EXPECT_EQ(shell_size(), std::make_pair(1230u, 1018u));
  EXPECT_EQ(hints.min_width, 880);
  EXPECT_EQ(hints.min_height, 800);
  Dimension w = 0, h = 0;
  XtVaGetValues(draw_reg, XmNwidth, &w, XmNheight, &h, nullptr);
  EXPECT_EQ(w, 1230);
  EXPECT_EQ(xwdth, 1230);
  EXPECT_EQ(xhght, h);
  EXPECT_EQ(xdpth, GetParam());
  // The diagram boxes already match the width of 1230, so the first layout has been done by the
  // time the window is up.
  EXPECT_EQ(skv.right, 620);
  EXPECT_EQ(hov.left, 780);
}

TEST_P(MainWindowTest, AGeometryRequestGivesThatSize) {
  struct Case {
    const char* geometry;
    unsigned w, h;
  };
  // One request is larger than the default 1230x1018 and one smaller, though still above the
  // minimum of 880x800. The second also gives a position, which must not affect the size.
  for (const Case& c : {Case{"1480x1150", 1480, 1150}, Case{"900x820+10+20", 900, 820}}) {
    SCOPED_TRACE(c.geometry);
    // The fixture has already opened a window at the default size; it has to go before X_Init()
    // can build another.
    test::reset_ui_world();
    char name[] = "broma", option[] = "-geometry";
    // The argument list needs writable characters, so the constant text is copied into a string
    // that lives through the call.
    std::string value = c.geometry;
    char* argv[] = {name, option, value.data(), nullptr};
    test::capture_stdout([&] { X_Init(3, argv); });
    // The size is read from the server, so the pending window events have to be handled first.
    settle();
    EXPECT_EQ(shell_size(), std::make_pair(c.w, c.h));
    EXPECT_EQ(xwdth, static_cast<int>(c.w));
  }
}

TEST_P(MainWindowTest, DrawingColoursComeFromTheDriversFirstBank) {
  // The loop below reads the first bank, so the test has to stop here if there is none.
  ASSERT_GE(ColorBanks.colrs.size(), 1u);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(pixels[static_cast<std::size_t>(i)], ColorBanks.colrs[0][static_cast<std::size_t>(i)]) << i;
  // Colours 2 and 3 are pure red and green on the screen.
  Display* dpy = XtDisplay(toplevel);
  // Only the pixel values are filled in; the query adds the red, green and blue that the colour
  // map holds for them.
  XColor c[2] = {};
  c[0].pixel = pixels[2];
  c[1].pixel = pixels[3];
  XQueryColors(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), c, 2);
  // X gives 16 bits for each colour part; the shift keeps the upper eight, so 0xffff becomes 255.
  EXPECT_EQ((std::vector<int>{c[0].red >> 8, c[0].green >> 8, c[0].blue >> 8}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{c[1].red >> 8, c[1].green >> 8, c[1].blue >> 8}), (std::vector<int>{0, 255, 0}));
}

TEST_P(MainWindowTest, RubberBandContextIsExclusiveOr) {
  ASSERT_NE(rbdata.gc, nullptr);
  XGCValues v{};
  ASSERT_TRUE(XGetGCValues(XtDisplay(toplevel), rbdata.gc, GCFunction | GCForeground | GCBackground, &v));
  EXPECT_EQ(v.function, GXxor);
  // With exclusive or, drawing this value over the background pixels[0] gives pixels[1], and
  // drawing it a second time gives pixels[0] back. That is how a band is removed without a redraw.
  EXPECT_EQ(v.foreground, pixels[1] ^ pixels[0]);
  EXPECT_EQ(v.background, pixels[0]);
  EXPECT_EQ(rbdata.end_case, 2);
  EXPECT_EQ(rbdata.level, 0);
}

TEST_P(MainWindowTest, ViewDataOpensTheTextView) {
  XtCallCallbacks(find("View Data"), XmNactivateCallback, nullptr);
  ASSERT_NE(textdialog, nullptr);
  EXPECT_EQ(XtParent(textdialog), toplevel);
}

TEST_P(MainWindowTest, HelpOpensTheAboutBox) {
  Widget help = XtNameToWidget(find("menubar"), "button_2");
  ASSERT_NE(help, nullptr);
  Widget menu_help = nullptr;
  // The menu bar treats the widget named in this resource as its help entry, so it must be the
  // same button.
  XtVaGetValues(find("menubar"), XmNmenuHelpWidget, &menu_help, nullptr);
  EXPECT_EQ(menu_help, help);
  XtCallCallbacks(help, XmNactivateCallback, nullptr);
  Widget about = find("aboutBox");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(XtIsManaged(about));
  EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(about, XmDIALOG_CANCEL_BUTTON)));
  // Shown again, it is the same box.
  about_cb(nullptr, nullptr, nullptr);
  EXPECT_EQ(find("aboutBox"), about);
  EXPECT_TRUE(XtIsManaged(about));
}

TEST_P(MainWindowTest, ExitEndsTheProcessWithStatusZero) {
  // The exit happens in a child process, so the test program itself goes on. The menu entry's
  // number, here 3, travels in the pointer argument.
  EXPECT_EXIT(file_cb(nullptr, reinterpret_cast<XtPointer>(std::intptr_t{3}), nullptr), ::testing::ExitedWithCode(0),
              "");
}

TEST_P(MainWindowTest, PrintOnlyWithASounding) {
  set_work_dir(td.path());
  // The command true succeeds and prints nothing, so the print path runs to its end without a
  // printer.
  set_spooler_command("true");
  const auto print = [] { file_cb(nullptr, reinterpret_cast<XtPointer>(std::intptr_t{1}), nullptr); };
  // With no sounding loaded, the call must neither write the plot file nor touch the status line.
  print();
  EXPECT_FALSE(std::filesystem::exists(td.file("bromahpgl.plt")));
  EXPECT_EQ(label_of(find("status_text")), "Foo!");
  auto s = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"));
  test::capture_stdout(print);
  EXPECT_TRUE(std::filesystem::exists(td.file("bromahpgl.plt")));
  EXPECT_EQ(label_of(find("status_text")), "Sounding sent to the printer.");
  // The command and the working directory are global, so both are emptied again for the tests that
  // follow.
  set_spooler_command("");
  set_work_dir("");
}

TEST_P(MainWindowTest, GifDialogWithoutAFileName) {
  save_giffile(nullptr, nullptr, nullptr);
  Widget dialog = find("giffile");
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char* value;  // null: no value at all
  };
  // A path that ends in a slash, an empty name and a missing value must all end in the same error
  // box.
  for (const Case& c : std::vector<Case>{{"dir/"}, {""}, {nullptr}}) {
    XmFileSelectionBoxCallbackStruct cbs{};
    cbs.reason = XmCR_OK;
    cbs.value = c.value ? XmStringCreateLocalized(const_cast<char*>(c.value)) : nullptr;
    get_giffile(dialog, nullptr, &cbs);
    // The string was made here and is not the callback's to free; the third case has none.
    if (cbs.value) XmStringFree(cbs.value);
    Widget error = XtNameToWidget(dialog, "*error");
    ASSERT_NE(error, nullptr) << (c.value ? c.value : "(none)");
    XmString m = nullptr;
    XtVaGetValues(error, XmNmessageString, &m, nullptr);
    // Turns the compound string into plain text, which the caller has to free, as it does the
    // string copy returned by XtVaGetValues.
    char* text = static_cast<char*>(XmStringUnparse(m, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    EXPECT_STREQ(text, "No file specified!");
    XtFree(text);
    XmStringFree(m);
    // OK takes the box away again.
    XtCallCallbacks(error, XmNokCallback, nullptr);
    // A destroyed widget may go away only once events are dispatched, so the queue is emptied
    // before the box is looked up again.
    XSync(XtDisplay(toplevel), False);
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    EXPECT_EQ(XtNameToWidget(dialog, "*error"), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(td.file("dir")));
}

TEST_P(MainWindowTest, GifImageOfTheDrawingArea) {
  const std::string path = td.file("display.gif");
  ASSERT_EQ(save_gif(path), SAVE_GIF_WRITTEN);
  Dimension w = 0, h = 0;
  XtVaGetValues(draw_reg, XmNwidth, &w, XmNheight, &h, nullptr);
  EXPECT_EQ(identify(path), std::to_string(w) + " " + std::to_string(h));
  // A directory that does not exist must come back as a status and not end the program.
  EXPECT_EQ(save_gif(td.file("no/such/dir/x.gif")), SAVE_GIF_NOT_WRITTEN);
  gif_output();  // into the working directory
  EXPECT_EQ(identify(td.file("virdel.gif")), std::to_string(w) + " " + std::to_string(h));
}

TEST_P(MainWindowTest, CapturedColourTable) {
  XlibCanvas* c = main_canvas();
  ASSERT_NE(c, nullptr);
  Display* dpy = c->display();
  // At 8 bits a pixel value is the number of a colour map cell, and that cell can be rewritten.
  // The test does so to see whether the capture reads the map itself.
  if (GetParam() == 8) {
    // A read-write cell set to half intensities.
    XColor half{};
    half.pixel = pixels[5];
    half.red = 0x8000;
    half.green = 0x80ff;
    half.blue = 0x7fff;
    half.flags = DoRed | DoGreen | DoBlue;
    XStoreColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &half);
  }
  setcolor(2);
  // A clip region left by earlier drawing could cut the rectangle off, so it is widened to the
  // whole pixmap first.
  clip_whole();
  rectangle(1, 10, 10, 20, 20);
  CapturedImage image;
  // The 33 drawing colours go in first and in order, which makes the index equal to the colour
  // number at 24 bits.
  const std::vector<unsigned long> known(pixels.begin(), pixels.begin() + 33);
  ASSERT_TRUE(capture_drawable(dpy, c->pixmap(), xwdth, xhght, known, image));
  EXPECT_EQ(image.width, xwdth);
  EXPECT_EQ(image.index.size(), static_cast<std::size_t>(xwdth) * static_cast<std::size_t>(xhght));
  // Samples the point (15, 15), inside the rectangle from 10 to 20. The image is stored row by
  // row, so at a width of 1230 this is entry 15 * 1230 + 15 = 18465.
  const unsigned char red = image.index[15u * static_cast<std::size_t>(xwdth) + 15u];
  EXPECT_EQ((std::vector<int>{image.red[red], image.green[red], image.blue[red]}), (std::vector<int>{255, 0, 0}));
  if (GetParam() == 8) {
    EXPECT_EQ(red, pixels[2]);  // the bytes are the pixel values
    const std::size_t p = pixels[5];
    // The upper byte is taken without rounding: 0x80ff gives 0x80 and 0x7fff gives 0x7f, where
    // rounding would give 0x81 and 0x80.
    EXPECT_EQ((std::vector<int>{image.red[p], image.green[p], image.blue[p]}), (std::vector<int>{0x80, 0x80, 0x7f}));
  } else {
    EXPECT_EQ(red, 2);  // the index is the colour number
  }
}

TEST_P(MainWindowTest, EntryFieldAndSurfaceTimeLabel) {
  XmTextFieldSetString(modifybox, const_cast<char*>("270/20"));
  resetuserinput();
  char* text = XmTextFieldGetString(modifybox);
  EXPECT_STREQ(text, "");
  XtFree(text);
  setsfctimelabel("1800");
  // The label puts a space before the time, and an empty time leaves just that space.
  EXPECT_EQ(label_of(sfctimelabel), " 1800");
  setsfctimelabel("");
  EXPECT_EQ(label_of(sfctimelabel), " ");
}

TEST_P(MainWindowTest, StatusLineAndExpose) {
  set_status_text(status, "Successfully loaded  OUN ");
  EXPECT_EQ(label_of(find("status_text")), "Successfully loaded  OUN ");
  set_status_text(find("canvas"), "nothing");  // no label under it
  EXPECT_EQ(label_of(find("status_text")), "Successfully loaded  OUN ");
  // An expose copies the whole pixmap to the window.
  setcolor(3);
  clip_whole();
  // Covers the pixmap in one colour, so that a single pixel is enough to show whether the copy
  // reached the far corner.
  rectangle(1, 0, 0, static_cast<short>(xwdth), static_cast<short>(xhght));
  expose_overlays(draw_reg, nullptr, nullptr);
  XSync(XtDisplay(toplevel), False);
  // Reads one pixel at the bottom right, the last place a copy of too small an area would reach.
  // The XSync before it makes sure the server has carried out the copy.
  XImage* im = XGetImage(XtDisplay(toplevel), XtWindow(draw_reg), xwdth - 1, xhght - 1, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(im, nullptr);
  EXPECT_EQ(XGetPixel(im, 0, 0), pixels[3]);
  XDestroyImage(im);
}

// Each test runs at both depths, 24 bits with direct colours and 8 bits with a colour map;
// GetParam() gives the depth.
INSTANTIATE_TEST_SUITE_P(Depths, MainWindowTest, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int>& i) { return "Depth" + std::to_string(i.param); });

}  // namespace
}  // namespace broma
