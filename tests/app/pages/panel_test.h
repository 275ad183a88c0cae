#pragma once
// What the slot-panel tests share: a render world with a convective
// profile and a storm motion, lookups of drawn texts by their top-left
// corner, and analog lists written from the inputs the panels' searches took.
#include <string>
#include <string_view>
#include <vector>

#include "app/pages/analog_search.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma::test {

class PanelTest : public RenderTest {
 protected:
  void SetUp() override;
  // The veering profile with a surface-based effective layer, 240/30 kt.
  void convective();

  std::vector<const DrawCall*> texts_with(std::string_view prefix) const;
  const DrawCall* text(std::string_view exact) const;
  static int top(const DrawCall& c);
  static int right_end(const DrawCall& c);
  // Text calls whose top lies at y.
  std::vector<const DrawCall*> texts_at_top(int y) const;
  int lines_in(int colour) const;

  // The inputs the last searches took.
  static HailSearchInputs hail_in;
  static SupercellSearchInputs supercell_in;
  static int hail_searches, supercell_searches;

  TempDir lists;
};

// One row of a colour-threshold table: the lookup, the value, the colour.
struct ColourCase {
  const char* name;
  short (*colour)(float);
  float value;
  short expect;
};
void expect_colours(const std::vector<ColourCase>& cases);

// Which search tiers a record passes: close records count in every tier.
enum class Tier { kClose, kIntermediate, kBroad, kCloseOnly };
std::string hail_record(const std::string& name, float size, const HailSearchInputs& in, Tier tier);
std::string supercell_record(const std::string& name, int category, const SupercellSearchInputs& in, Tier tier);
// A list file of the records under a header line; returns its path.
std::string write_list(const TempDir& dir, const std::string& name, const std::vector<std::string>& records);

}  // namespace broma::test
