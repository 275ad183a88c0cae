/*
 * Draws a synthetic veering sounding onto a recording canvas, then checks the recorded calls to
 * see what was drawn, in which order, and what state was left behind. The tests share one pattern:
 * install the sounding, set the mode globals, run a redraw function, then search the call list by
 * text, fill or copy. Order is proved by feeding the index one search finds into the next as its
 * starting point. The list grows until it is cleared, so tests that draw repeatedly clear it
 * before each pass.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "app/core/parcel.h"
#include "app/ui/redraw.h"
#include "app/render/side_graphs.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class Redraw : public test::RenderTest {
 protected:
  // Index of the first call at or after from that matches; -1 when none.
  int first(const std::function<bool(const DrawCall&)>& match, int from = 0) const {
    // The clamp lets a failed search's -1 be passed on as a start: the next search then begins at
    // 0 instead of indexing out of range.
    for (int i = std::max(from, 0); i < static_cast<int>(rec->calls.size()); ++i)
      if (match(rec->calls[static_cast<std::size_t>(i)])) return i;
    return -1;
  }
  int first_text(std::string_view piece, int from = 0) const {
    // Calls that carry no text can't match, since a non-empty piece is never found in an empty
    // string.
    return first([&](const DrawCall& c) { return c.text.find(piece) != std::string::npos; }, from);
  }
  int first_fill(int colour, int x, int y, int from = 0) const {
    return first(
        [&](const DrawCall& c) {
          // Only colour and corner are compared, so a caller that cares about the size must check
          // x2 and y2 itself.
          return c.kind == DrawCall::Kind::kFillRectangle && static_cast<int>(c.gc.foreground) == colour &&
                 c.x1 == x && c.y1 == y;
        },
        from);
  }
  int first_copy(int from = 0) const {
    return first([](const DrawCall& c) { return c.kind == DrawCall::Kind::kCopy; }, from);
  }
};

TEST_F(Redraw, SkewtParcelHodographThenPageOne) {
  current(test::veering_profile());
  st_dir = 250.0f;
  st_spd = 30.0f;
  define_parcel(1, 0.0f);
  test::capture_stdout([] { redraw_graph(); });
  // Each search starts at the previous hit, so a step drawn too early is passed over and the
  // comparisons below fail.
  const int cleared = first_fill(0, hov.left, hov.top);
  const int skewt = first_fill(0, 1, 1);
  const int skewt_copy = first_copy(skewt);
  // The parcel's virtual-temperature path: dashed, width 2, colour 31.
  const int parcel = first(
      [](const DrawCall& c) {
        return c.kind == DrawCall::Kind::kLine && c.gc.foreground == 31 && c.gc.line_width == 2 && c.gc.dashed;
      },
      skewt_copy);
  const int hodo = first_text("NORMAL", parcel);
  const int area = first_fill(24, skv.left, skv.bottom + 15, hodo);
  const int page = first_text("CAPE", area);
  EXPECT_EQ(cleared, 0);
  EXPECT_EQ(rec->calls[0].x2, 250);
  EXPECT_EQ(rec->calls[0].y2, skv.top + 350 - hov.top);
  EXPECT_GT(skewt, cleared);
  EXPECT_GT(skewt_copy, skewt);
  EXPECT_GT(parcel, skewt_copy);
  EXPECT_GT(hodo, parcel);
  EXPECT_GT(area, hodo);
  EXPECT_GT(page, area);
  EXPECT_GT(first_text("Storm Slinky", page), page);
  EXPECT_GT(first_text("Theta-E vs", page), page);
  EXPECT_GT(first_text("SR Winds (kt)", page), page);
  EXPECT_EQ(rec->calls.back().kind, DrawCall::Kind::kCopy);
  // The redraw must also leave the font and the wide clip in place for whatever draws next.
  EXPECT_EQ(gc_state().font, 2);
  EXPECT_EQ(gc_state().clip.w, static_cast<unsigned>(xwdth + 4));
}

TEST_F(Redraw, SwitchModesPicksThePageByView) {
  struct Case {
    const char* name;
    short view, left, right;
    short page, mode;
  };
  // A winter panel in either slot turns page 1 into 5, but only for view 1: the hodograph row has
  // one too and still expects page 2.
  const Case cases[] = {
      {"skew-T", 1, kPanelAnalogs, kPanelStpStats, 1, 0},
      {"skew-T with a winter slot on the left", 1, kPanelWinter, kPanelStpStats, 5, 0},
      {"skew-T with a winter slot on the right", 1, kPanelHail, kPanelWinter, 5, 0},
      {"hodograph", 0, kPanelWinter, kPanelStpStats, 2, 1},
      {"hodograph by any other view", 7, kPanelAnalogs, kPanelStpStats, 2, 1},
  };
  current(test::veering_profile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    display_mode_left = c.left;
    display_mode_right = c.right;
    rec->calls.clear();
    short got = -1;
    test::capture_stdout([&] { got = switch_modes(c.view); });
    EXPECT_EQ(got, c.mode);
    EXPECT_EQ(drawing_mode, c.mode);
    EXPECT_EQ(pagenum, c.page);
    ASSERT_FALSE(rec->calls.empty());
    EXPECT_EQ(rec->calls[0].kind, DrawCall::Kind::kRectangle);
    EXPECT_EQ(rec->calls[0].x2, skv.right + 10 - 1);
    EXPECT_EQ(rec->calls.back().kind, DrawCall::Kind::kCopy);
    // Only the chosen diagram is drawn.
    EXPECT_EQ(first_fill(0, 1, 1) >= 0, c.mode == 0);
    // Both sides are booleans, so this demands the label in mode 1 and its absence in mode 0.
    EXPECT_EQ(first_text("NORMAL") >= 0, c.mode == 1);
  }
}

TEST_F(Redraw, InsetOptionsCycleAndRedraw) {
  current(test::veering_profile());
  auto cycle = [&](short which) {
    rec->calls.clear();
    test::capture_stdout([&] { inset_options(which); });
    EXPECT_EQ(rec->calls.back().kind, DrawCall::Kind::kCopy);
  };
  cycle(0);
  EXPECT_EQ(sk_mode, 1);
  // The skew-T draws the theta-e graph as its inset, before page one's.
  EXPECT_LT(first_text("Theta-E vs"), first_text("CAPE"));
  cycle(0);
  EXPECT_EQ(sk_mode, 0);
  // With the inset off, the first theta-e title is page one's own, which comes after CAPE.
  EXPECT_GT(first_text("Theta-E vs"), first_text("CAPE"));
  // The fourth step wraps from 3 back to 0.
  for (short want : {1, 2, 3, 0}) {
    cycle(1);
    EXPECT_EQ(ho_mode, want);
  }
}

TEST_F(Redraw, HodographInsetDrawsItsGraphAndCopiesItsSquare) {
  current(test::veering_profile());
  st_dir = 250.0f;
  st_spd = 30.0f;
  define_parcel(1, 0.0f);
  set_font(4);
  struct Case {
    short mode;
    const char* title;
  };
  const Case cases[] = {{0, nullptr}, {1, "Storm Slinky"}, {2, "SR Wind"}, {3, "SR Winds (kt)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ho_mode = c.mode;
    rec->calls.clear();
    draw_hoinset();
    // Mode 0 has no title to look for, so only its copy is checked.
    if (c.title) {
      EXPECT_GE(first_text(c.title), 0);
    }
    ASSERT_FALSE(rec->calls.empty());
    // The inset's square, within the clip its graph left.
    const DrawCall& copy = rec->calls.back();
    EXPECT_EQ(copy.kind, DrawCall::Kind::kCopy);
    EXPECT_TRUE(copy.gc.clipped);
    // The clip may be smaller than the 150-pixel square at the hodograph's top right corner, but
    // must not reach outside it.
    EXPECT_GE(copy.gc.clip.x, hov.right - 150);
    EXPECT_GE(copy.gc.clip.y, hov.top);
    EXPECT_LE(copy.gc.clip.x + copy.gc.clip.w, hov.right);
    EXPECT_LE(copy.gc.clip.y + copy.gc.clip.h, hov.top + 150);
    EXPECT_EQ(gc_state().clip.w, static_cast<unsigned>(xwdth + 4));
  }
}

}  // namespace
}  // namespace broma
