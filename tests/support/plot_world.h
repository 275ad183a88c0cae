#pragma once
// Plotting-package tests: every plotting, device and driver-seam record put
// back, a device no driver answers to started through gsdeva, and maps and
// graphs written straight into the records.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/hrecorder.h"
#include "support/test_util.h"

namespace broma::test {

void reset_plot_world();

// A fixture with the shipped tables and messages and every record put back
// before and after each test.
class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_plot_world(); }
  void TearDown() override { reset_plot_world(); }
  ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

// The same, with the X, PostScript, colour and text driver states put back
// too, for tests that start a real driver.
class PlotDriverTest : public PlotTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// ginit, then the named device (no driver) with the X or PostScript
// driver's characteristics and these bounds, selected with gsdeva; its
// status.
int start_plot_device(std::string_view name, DeviceTable table, int ileft, int ibot, int iright,
                      int itop);

// Maps in map mode, unrotated, their plane extent and bounds set and the
// plot system rebuilt: the whole globe on a CED map centred at clon; a
// north polar stereographic map centred at clon out to latitude edge; a
// Lambert conic with standard latitudes 30 and 60 centred at clon between
// the corners (lat1, lon1) and (lat2, lon2).
void ced_map(float clon);
void north_str_map(float clon, float edge);
void lcc_map(float clon, float lat1, float lon1, float lat2, float lon2);

// Graphs in graph mode from x1 to x2 and y1 to y2: linear on both axes, or
// logarithmic in y; ratio the height-to-width ratio.
void linear_graph(float x1, float y1, float x2, float y2, float ratio);
void log_y_graph(float x1, float y1, float x2, float y2, float ratio);

}  // namespace broma::test
