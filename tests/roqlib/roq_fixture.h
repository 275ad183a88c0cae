#pragma once
// The helper library's tests: a Motif shell with a realized drawing area on
// the private server, the cursor tables and bitmaps in a private directory
// (the table root and $MORLIX), X errors counted instead of ending the
// program.
#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/test_util.h"
#include "support/xvfb.h"

namespace broma::test {

// What the pointer shows: the cursor image XFixes reads back.
struct CursorImage {
  int width = 0, height = 0, xhot = 0, yhot = 0;
  std::vector<unsigned long> argb;
  bool operator==(const CursorImage&) const = default;
};
void PrintTo(const CursorImage& c, std::ostream* os);

class RoqTest : public ::testing::Test {
 public:
  // The descendant of w of that name (popups included); null when none.
  static Widget find(Widget w, const char* name);

 protected:
  explicit RoqTest(int depth = 24) : depth_(depth) {}
  void SetUp() override;
  void TearDown() override;

  // Writes a cursor table of type "config" under the table root.
  void write_table(const std::string& name, const std::string& text) const;
  // Writes an X bitmap file of width x height from rows of '#' and '.' into
  // the cursor directory; the hot spot only when hx is not negative.
  void write_xbm(const std::string& name, const std::vector<std::string>& rows, int hx = -1, int hy = -1) const;

  // Handles the X events that have come in.
  void pump() const;
  // The cursor shown with the pointer inside the drawing area.
  CursorImage shown() const;
  // What a cursor-font glyph in that colour on black looks like there.
  CursorImage glyph_image(unsigned glyph, const char* colour) const;

  int depth_;
  TempDir td;
  ScopedCwd cwd{td.path()};
  ScopedEnv tables{"ZAVTBL", td.path() + "/tables"};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  ScopedEnv morlix{"MORLIX", td.path()};
  // Cursor themes replace the font glyphs by images that take no colour.
  ScopedEnv core_cursors{"XCURSOR_CORE", "1"};
  XtAppContext app = nullptr;
  Display* dpy = nullptr;
  Widget shell = nullptr;
  Widget area = nullptr;
  int x_errors_at_start = 0;

 private:
  XErrorHandler old_handler_ = nullptr;
};

// The text of a compound string, its separators as newlines.
std::string xm_text(XmString s);

// X errors seen since the test program started.
int x_errors();

}  // namespace broma::test
