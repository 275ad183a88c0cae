#pragma once
// Drawing tests on the recorder over a raster of the display's size, with
// every piece of state the diagrams and pages read put back before and
// after (RenderTest), and the sounding fixtures they share.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/input/analog_lists.h"
#include "app/input/history.h"
#include "app/pages/analog_search.h"
#include "app/pages/analogs.h"
#include "app/pages/fire.h"
#include "app/pages/hail_panel.h"
#include "app/pages/hodo_page.h"
#include "app/pages/main_page.h"
#include "app/pages/precip_page.h"
#include "app/pages/ship_stats.h"
#include "app/pages/stp_stats.h"
#include "app/pages/storm_page.h"
#include "app/pages/watch_type.h"
#include "app/pages/winter.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/raster_canvas.h"
#include "app/render/recording_canvas.h"
#include "app/render/side_graphs.h"
#include "app/render/slinky.h"
#include "app/state/display_state.h"
#include "app/state/raob_title.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma::test {

inline void reset_render_world() {
  reset_history_state();
  reset_core_state();
  reset_parcel_state();
  reset_techniques_state();
  reset_layout_state();
  reset_display_state();
  reset_raob_title_state();
  reset_side_graphs_state();
  reset_analog_search_state();
  reset_analog_lists_state();
  reset_watch_type_state();
  reset_draw_state();
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_render_world();
    // The layout of a drawing area as wide as the pixmap.
    layout_panels(1230);
    rec = &install_recording_canvas(1230, 1018);
  }
  void TearDown() override { reset_render_world(); }

  // Installs a sounding and keeps it in the history as the newest entry.
  Sounding* current(const std::vector<std::vector<float>>& rows, std::string_view cols = kObservedColumns) {
    auto s = install_sounding(cols, rows);
    Sounding* p = s.get();
    history_add(&hist, std::move(s));
    return p;
  }
  Sounding* real(const char* name) {
    auto s = load_sounding_text(data_path(std::string("soundings/") + name + ".txt"));
    Sounding* p = s.get();
    history_add(&hist, std::move(s));
    return p;
  }
  // Calls of a kind in one colour.
  std::vector<DrawCall> calls(DrawCall::Kind kind, int colour) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : rec->calls)
      if (c.kind == kind && static_cast<int>(c.gc.foreground) == colour) out.push_back(c);
    return out;
  }
  std::vector<std::string> texts_in(int colour) const {
    std::vector<std::string> out;
    for (const DrawCall& c : calls(DrawCall::Kind::kText, colour)) out.push_back(c.text);
    return out;
  }
  RecordingCanvas* rec = nullptr;
};

}  // namespace broma::test
