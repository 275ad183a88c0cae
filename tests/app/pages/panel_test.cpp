/*
 * Common support for the panel tests. SetUp installs hooks that keep the inputs of the hail and
 * supercell searches, and the record builders turn such inputs into case records that fall into a
 * chosen tier. write_list puts the records into a file below a heading line. The remaining helpers
 * query the recorded draw calls by text, position or colour.
 */
#include "app/pages/panel_test.h"

#include <gtest/gtest.h>

#include "app/core/sounding.h"
#include "app/render/draw.h"
#include "common/strformat.h"

namespace broma::test {

void expect_colours(const std::vector<ColourCase>& cases) {
  for (const ColourCase& c : cases) EXPECT_EQ(c.colour(c.value), c.expect) << c.name;
}

// These are static because the hooks capture nothing and so cannot reach a fixture object. Their
// values survive from test to test, which is why SetUp clears them.
HailSearchInputs PanelTest::hail_in;
SupercellSearchInputs PanelTest::supercell_in;
int PanelTest::hail_searches = 0;
int PanelTest::supercell_searches = 0;

void PanelTest::SetUp() {
  RenderTest::SetUp();
  hail_in = {};
  supercell_in = {};
  hail_searches = supercell_searches = 0;
  hail_search_hook = [](const HailSearchInputs& in) {
    // Only the inputs of the latest search are kept; the counter tells how many there were.
    hail_in = in;
    ++hail_searches;
  };
  supercell_search_hook = [](const SupercellSearchInputs& in) {
    supercell_in = in;
    ++supercell_searches;
  };
}

// Sets sounding, storm motion and effective layer but defines no parcel, so a test that needs a
// certain one must do that itself.
void PanelTest::convective() {
  current(veering_profile());
  st_dir = 240.0f;
  st_spd = 30.0f;
  p_bot = 1000.0f;
  p_top = 800.0f;
}

// A text shorter than the prefix simply does not match. The pointers lead into rec->calls and
// become invalid when it is cleared or grows.
std::vector<const DrawCall*> PanelTest::texts_with(std::string_view prefix) const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : rec->calls)
    if (c.kind == DrawCall::Kind::kText && std::string_view(c.text).substr(0, prefix.size()) == prefix)
      out.push_back(&c);
  return out;
}

const DrawCall* PanelTest::text(std::string_view exact) const {
  for (const DrawCall& c : rec->calls)
    if (c.kind == DrawCall::Kind::kText && c.text == exact) return &c;
  return nullptr;
}

// y1 is the baseline, so a text at y1 = 112 in a font of ascent 12 has its top at 100.
int PanelTest::top(const DrawCall& c) { return c.y1 - font_attrib[static_cast<std::size_t>(c.gc.font)].ascent; }

int PanelTest::right_end(const DrawCall& c) { return c.x1 + canvas_backend()->text_width(c.gc.font, c.text); }

std::vector<const DrawCall*> PanelTest::texts_at_top(int y) const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : rec->calls)
    if (c.kind == DrawCall::Kind::kText && top(c) == y) out.push_back(&c);
  return out;
}

int PanelTest::lines_in(int colour) const { return static_cast<int>(calls(DrawCall::Kind::kLine, colour).size()); }

namespace {

std::string join(const std::string& name, std::initializer_list<float> values) {
  std::string s = name;
  // Nine significant digits let a float be read back unchanged, so a record does not drift across
  // a tier limit by rounding.
  for (float v : values) s += strformat(" %.9g", static_cast<double>(v));
  return s;
}

}  // namespace

std::string hail_record(const std::string& name, float size, const HailSearchInputs& in, Tier tier) {
  // The lapse rate decides the tier: within 0.4 C/km close, 1.5 intermediate, 2 broad.
  const float lr = in.lr + (tier == Tier::kIntermediate ? 1.0f : tier == Tier::kBroad ? 1.8f : 0.0f);
  return join(name, {357, size, in.mucape, in.mumr, in.t500, -20, lr, 7, in.shr3, in.shr6, in.shr9, in.srh, 1, 0});
}

std::string supercell_record(const std::string& name, int category, const SupercellSearchInputs& in, Tier tier) {
  // The LCL 100 m off is close but not a match; the lapse rate 0.9 off a match but not close.
  const float lcl = in.mllcl + (tier == Tier::kCloseOnly ? 100.0f : 0.0f);
  const float lr = in.lr + (tier == Tier::kBroad ? 0.9f : 0.0f);
  std::string s = name + strformat(" %d", category);
  // The empty name makes join return just the values, each with a leading blank, so they follow
  // the category directly.
  return s + join("", {12, in.mlcape, -20, lcl, in.srh1, in.shr6, 1, in.t500, 240, lr, in.shr3, in.shr9, in.srh3});
}

std::string write_list(const TempDir& dir, const std::string& name, const std::vector<std::string>& records) {
  std::string s = "DATE/RAOB and the values of the cases\n";
  for (const std::string& r : records) s += r + "\n";
  return dir.write(name, s);
}

}  // namespace broma::test
