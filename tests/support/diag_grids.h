#pragma once
// The grid diagnostics engine set up for operator tests over a small grid
// file of the tests' writer: a navigation, the fields the expressions read
// (values, or functions of column, row, latitude and longitude, at their
// times and levels), the internal grid on the whole file grid, and one
// diagnostic call giving grid, header, status and error text.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/grid_writer.h"
#include "support/plot_world.h"
#include "support/test_util.h"

namespace broma::test {

inline constexpr std::string_view kDiagTime = "230101/0000";

// The engine, the grid and DM layers, the file handles and the messages
// put back, the library started and the engine's start-up run.
void reset_diag_engine();

// Point (i, j) of the internal grid, from 1, and where it lies.
struct DiagPoint {
  int i = 0, j = 0;
  float lat = 0, lon = 0;
};
using DiagFieldFn = std::function<float(const DiagPoint&)>;

// What dg_grid_ handed out, without the blank padding.
struct DiagResult {
  int iret = 0;
  std::string errst;
  std::vector<float> grid;
  int igx = 0, igy = 0;
  std::string time1, time2;
  int level1 = 0, level2 = 0, ivcord = 0;
  std::string parm;
  std::string out;  // what the call wrote on standard output
  float at(int i, int j) const { return grid.at(static_cast<std::size_t>((j - 1) * igx + i - 1)); }
};

// Where a field sits: its time, level and vertical coordinate (1 PRES).
struct DiagAt {
  int level = 500;
  std::string time = std::string(kDiagTime);
  int vcord = 1;
};

class DiagTest : public PlotTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The internal grid and its navigation; a 4 x 3 CED grid until a test
  // sets another (before its first field).
  void navigation(const GridNav& nav);
  // One value everywhere, or kx * ky values row after row.
  void field(std::string_view parm, std::vector<float> values, const DiagAt& at = {});
  void field(std::string_view parm, const DiagFieldFn& fn, const DiagAt& at = {});
  // Sets the fields up now rather than at the next evaluation, so that
  // state the set-up resets (the cross-section records) can follow it.
  void ready() {
    if (changed_) serve_fields();
  }
  // The fields as an ensemble entry of n alike member files from the next
  // evaluation on (0 or 1: one plain file).
  void members(int n) {
    members_ = n;
    changed_ = true;
  }
  // Operators compute over elements ksub1..ksub2 only (from the next
  // evaluation on).
  void subset(int ksub1, int ksub2) { subset_ = {ksub1, ksub2}; }
  // No subset is set from the next evaluation on (the range stays what
  // the engine has).
  void whole_subset() { subset_.reset(); }
  // The display subarea, columns x0..x1 and rows y0..y1 (from the next
  // evaluation on).
  void display_area(int x0, int x1, int y0, int y1) { display_ = std::array<int, 4>{x0, x1, y0, y1}; }

  DiagResult eval(std::string_view expr, std::string_view glevel = "500", std::string_view gdattm = kDiagTime,
                  std::string_view gvcord = "PRES");

  const std::vector<DiagPoint>& points() const { return points_; }
  int kx() const { return nav_.kx; }
  int ky() const { return nav_.ky; }

 private:
  struct Field {
    std::string parm;
    DiagAt at;
    std::vector<float> values;
  };
  void serve_fields();

  GridNav nav_;
  std::vector<DiagPoint> points_;
  std::map<std::string, Field> fields_;
  bool changed_ = true;
  int members_ = 0;
  int files_ = 0;
  std::optional<std::pair<int, int>> subset_;
  std::optional<std::array<int, 4>> display_;
  TempDir dir_;
};

}  // namespace broma::test
