// The resize: the diagram boxes from the drawing area's width, a new
// pixmap, and the drawing around the current sounding, on the recorder.
#include <gtest/gtest.h>
// Xlib after gtest.
#include "app/ui/main_window.h"
#include "app/ui/pointer.h"

#include <string>
#include <vector>

#include "app/ui/startup.h"
#include "support/render_world.h"

namespace broma {
namespace {

// Calls layout_display() with a window size and reads the results from the shared globals (skv,
// hov, xwdth, xhght, pagenum, lplvals) and from rec, which holds the drawing calls. Tests plant a
// page, parcel or panel mode first, so that a change shows. The order matters where a sounding is
// loaded: options and the current parcel are set before layout_display(), which draws with them.
// TearDown clears the startup options, or -winter would reach later tests.
class Layout : public test::RenderTest {
 protected:
  void TearDown() override {
    reset_startup_state();
    test::RenderTest::TearDown();
  }
};

TEST_F(Layout, BoxesFollowTheWidth) {
  struct Case {
    unsigned short width;
    short sk[4], ho[4];
  };
  // At 1230 the left box is a square of 590 (620 - 30 and 615 - 25). The odd width 1231 gives the
  // same boxes, although xwdth keeps 1231.
  for (const Case& c : std::vector<Case>{{1230, {30, 25, 620, 615}, {780, 25, 1220, 495}},
                                         {1231, {30, 25, 620, 615}, {780, 25, 1220, 495}},
                                         {880, {30, 25, 445, 440}, {605, 25, 870, 320}}}) {
    layout_display(c.width, 900);
    EXPECT_EQ((std::vector<short>{skv.left, skv.top, skv.right, skv.bottom}),
              std::vector<short>(c.sk, c.sk + 4))
        << c.width;
    EXPECT_EQ((std::vector<short>{hov.left, hov.top, hov.right, hov.bottom}),
              std::vector<short>(c.ho, c.ho + 4))
        << c.width;
    EXPECT_EQ(xwdth, c.width);
    EXPECT_EQ(xhght, 900);
  }
}

TEST_F(Layout, WithoutASoundingNothingReachesTheWindow) {
  // Any page but the first would do: the layout must go back to page 1.
  pagenum = 4;
  layout_display(1230, 900);
  EXPECT_EQ(pagenum, 1);
  EXPECT_EQ(rec->count(DrawCall::Kind::kResize), 1);
  EXPECT_EQ(rec->find_text("PARCEL"), nullptr);
  // The first call after the new pixmap fills it whole in colour 0.
  const auto first = std::find_if(rec->calls.begin(), rec->calls.end(),
                                  [](const DrawCall& c) { return c.kind == DrawCall::Kind::kFillRectangle; });
  ASSERT_NE(first, rec->calls.end());
  EXPECT_EQ(first->gc.foreground, 0u);
  EXPECT_EQ((std::vector<int>{first->x1, first->y1, first->x2, first->y2}), (std::vector<int>{0, 0, 1230, 900}));
}

TEST_F(Layout, WithASoundingThePageIsDrawnAndCopied) {
  real("OUN_2011052212");
  current_parcel = 4;
  layout_display(1230, 1018);
  EXPECT_EQ(lplvals.type, 4);
  EXPECT_EQ(lplvals.value, mml_layer);
  EXPECT_NE(rec->find_text("PARCEL"), nullptr);  // page one
}

TEST_F(Layout, WinterOptionShowsTheWinterSlotFromTheFirstDrawing) {
  std::vector<std::string> args = {"broma", "-winter"};
  std::vector<char*> argv = {args[0].data(), args[1].data()};
  // argv points into the strings of args, so args has to outlive this call.
  test::capture_stdout([&] { read_command_line(2, argv.data()); });
  real("OUN_2011052212");
  test::capture_stdout([] { layout_display(1230, 1018); });
  EXPECT_NE(rec->find_text("DENDRITIC GROWTH ZONE"), nullptr);
  EXPECT_EQ(rec->find_text("SARS - Sounding Analog System"), nullptr);
}

TEST_F(Layout, SlotSwitchesOfTheLeftPanel) {
  struct Case {
    short before, after_option, after_change;
  };
  // option_cb turns 1 into 2 and the other modes into 1; change_mode turns 1 into 0 and the others
  // into 1.
  for (const Case& c : std::vector<Case>{{1, 2, 0}, {2, 1, 1}, {7, 1, 1}}) {
    display_mode_left = c.before;
    pagenum = 3;
    option_cb(nullptr, nullptr, nullptr);
    EXPECT_EQ(display_mode_left, c.after_option) << c.before;
    EXPECT_EQ(pagenum, 1);
    // Set again, since option_cb has just changed it.
    display_mode_left = c.before;
    change_mode(nullptr);
    EXPECT_EQ(display_mode_left, c.after_change) << c.before;
  }
}

}  // namespace
}  // namespace broma
