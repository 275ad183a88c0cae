/*
 * Builds grid files in memory as descriptions for the DM writer. A GridFileDesc goes through
 * grid_file_desc, which turns each grid into a column header and a data record and the navigation
 * and analysis blocks into file headers; grid_file then hands the result to dm_build. The
 * navigation helpers fill a GridNav, which is laid out either as plain reals (nav_block) or as
 * typed words (nav_words), both from the same thirteen leading values.
 */
#include "support/grid_writer.h"

#include <array>
#include <cstring>

#include "zavlib/tg/tg.h"

namespace broma::test {

namespace {

GridNav map_nav(std::string proj, int kx, int ky, float lat1, float lon1, float lat2, float lon2) {
  GridNav n;
  n.proj = std::move(proj);
  n.kx = kx;
  n.ky = ky;
  n.lat1 = lat1;
  n.lon1 = lon1;
  n.lat2 = lat2;
  n.lon2 = lon2;
  return n;
}

// Word 2 is only a zero placeholder here: both callers put the projection name in its place.
std::array<float, 13> first_words(const GridNav& n) {
  return {n.type, 0.0f, 1.0f, 1.0f, static_cast<float>(n.kx), static_cast<float>(n.ky), n.lat1, n.lon1,
          n.lat2, n.lon2, n.a1, n.a2, n.a3};
}

std::string name4(const std::string& s) {
  std::string t = s.substr(0, 4);
  t.resize(4, ' ');
  return t;
}

// Grid time text to its two file words.
std::array<int, 2> file_time(const std::string& text) {
  // The text becomes three integers first, and these are then packed into the two words.
  std::array<int, 3> t{};
  std::array<int, 2> f{};
  int ier = 0;
  tg_ctoi_(text, t, ier);
  tg_itof_(t, f, ier);
  return f;
}

std::vector<DmWord> data_area(const GridRecord& g) {
  const int n = static_cast<int>(g.values.size());
  switch (g.packing) {
    case 1:
      return dm_grid_data(1, g.nbits, g.misflg, n, g.ref, g.scale,
                          dm_pack_grid1(g.values, g.nbits, g.ref, g.scale, g.misflg));
    case 2:
      return dm_grid_data(2, 16, false, n, g.ref, g.scale, dm_pack_grid2(g.values, g.ref, g.scale));
    case 3: {
      float p1 = 0;
      // The packer sets p1, which dm_grid_data needs, so it runs as its own statement: inside one
      // argument list the order of evaluation would not be fixed.
      const std::vector<int> packed = dm_pack_grid3(g.values, g.kx, g.nbits, g.difmin, g.scale, g.misflg, p1);
      return dm_grid_data(3, g.nbits, g.misflg, n, p1, g.scale, packed, g.kx, g.difmin);
    }
    default:
      return dm_grid_data0(g.values);
  }
}

}  // namespace

GridNav ced_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2) {
  return map_nav("CED", kx, ky, lat1, lon1, lat2, lon2);
}

GridNav mer_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2) {
  return map_nav("MER", kx, ky, lat1, lon1, lat2, lon2);
}

GridNav str_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2, float clon) {
  GridNav n = map_nav("STR", kx, ky, lat1, lon1, lat2, lon2);
  // The first angle is fixed at 90; only the central longitude varies.
  n.a1 = 90.0f;
  n.a2 = clon;
  return n;
}

GridNav lcc_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2, float std1, float clon,
                float std2) {
  GridNav n = map_nav("LCC", kx, ky, lat1, lon1, lat2, lon2);
  n.a1 = std1;
  n.a2 = clon;
  n.a3 = std2;
  return n;
}

std::vector<float> nav_block(const GridNav& nav) {
  std::vector<float> b(256, 0.0f);
  const std::array<float, 13> w = first_words(nav);
  std::copy(w.begin(), w.end(), b.begin());
  const std::string name = name4(nav.proj);
  // Copies the four characters as bits; assigning them as a number would convert them.
  std::memcpy(&b[1], name.data(), 4);
  return b;
}

std::vector<DmWord> nav_words(const GridNav& nav) {
  std::vector<DmWord> out;
  const std::array<float, 13> w = first_words(nav);
  for (std::size_t i = 0; i < w.size(); ++i) out.push_back(i == 1 ? dm_text(name4(nav.proj)) : dm_real(w[i]));
  // Pads with zeros up to nav.words; a count below 13 still gives 13 words.
  for (int i = 13; i < nav.words; ++i) out.push_back(dm_real(0.0f));
  return out;
}

std::vector<DmWord> grid_keys(const GridRecord& g) {
  const std::array<int, 2> t1 = file_time(g.time1), t2 = file_time(g.time2);
  // Cut or padded to 12 characters, then split in three: "TMPC" gives "TMPC" and two blank words.
  std::string parm = g.parm.substr(0, 12);
  parm.resize(12, ' ');
  return {t1[0], t1[1], t2[0], t2[1], g.level1, g.level2, g.vcord,
          dm_text(parm.substr(0, 4)), dm_text(parm.substr(4, 4)), dm_text(parm.substr(8, 4))};
}

DmFileDesc grid_file_desc(const GridFileDesc& f) {
  DmFileDesc d;
  d.machine = f.machine;
  d.ftype = 3;
  d.row_keys = {"GROW"};
  d.col_keys = {"GDT1", "GTM1", "GDT2", "GTM2", "GLV1", "GLV2", "GVCD", "GPM1", "GPM2", "GPM3"};
  d.rows = {{0, {1}}};
  d.parts = {{"GRID", f.hdrlen, 5, {"GRID"}, {}, {}, {}}};
  if (f.with_nav) {
    const std::vector<DmWord> nav = nav_words(f.nav);
    d.fhdrs.push_back({"NAVB", static_cast<int>(nav.size()), 1, nav, {}});
  }
  if (f.anl) {
    std::vector<DmWord> anl;
    for (float v : *f.anl) anl.push_back(dm_real(v));
    d.fhdrs.push_back({"ANLB", static_cast<int>(anl.size()), 1, anl, {}});
  }
  int col = 0;
  for (const GridRecord& g : f.grids) {
    d.cols.push_back({0, grid_keys(g)});
    DmRecordDesc r;
    r.row = 1;
    // Columns are numbered from 1 in the order of f.grids, matching the column header pushed just
    // above.
    r.col = ++col;
    r.part = 1;
    r.header = {g.kx, g.ky};
    for (int h : g.header) r.header.push_back(h);
    r.data = data_area(g);
    d.records.push_back(std::move(r));
  }
  // Spare columns come last, so the column numbers already given to the records stay valid.
  for (int k = 0; k < f.spare_columns; ++k) d.cols.push_back({-9999, {}});
  return d;
}

DmImage grid_file(const GridFileDesc& f) { return dm_build(grid_file_desc(f)); }

std::vector<float> ramp(int kx, int ky, float base) {
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(kx) * static_cast<std::size_t>(ky));
  // The column index runs fastest: a 2 by 2 grid with base 0 gives 101, 102, 201, 202.
  for (int j = 1; j <= ky; ++j)
    for (int i = 1; i <= kx; ++i) v.push_back(base + static_cast<float>(i) + 100.0f * static_cast<float>(j));
  return v;
}

}  // namespace broma::test
