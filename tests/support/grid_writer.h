#pragma once
// Grid files for tests and tools, on top of the DM writer: file type 3, one
// row key and the ten grid column keys, a column header per grid from its
// identifier, the part "GRID" (type 5) holding [kx][ky][grid header][data
// area] in packing 0 to 3, and the file headers "NAVB" and "ANLB".
#include <optional>
#include <string>
#include <vector>

#include "support/dm_writer.h"

namespace broma::test {

// A navigation block as the file stores it (word 2 the name's characters).
struct GridNav {
  float type = 2.0f;
  std::string proj = "CED";
  int kx = 0, ky = 0;
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
  float a1 = 0, a2 = 0, a3 = 0;
  int words = 256;  // words stored (at least 13)
};

// Blocks with explicit angles on the four map projections.
GridNav ced_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2);
GridNav mer_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2);
GridNav str_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2, float clon);
GridNav lcc_nav(int kx, int ky, float lat1, float lon1, float lat2, float lon2, float std1, float clon,
                float std2);

// The block as 256 reals in memory (word 2 holding the characters' bits).
std::vector<float> nav_block(const GridNav& nav);
std::vector<DmWord> nav_words(const GridNav& nav);

struct GridRecord {
  std::string time1 = "240101/0000", time2;  // grid-time texts; time2 blank
  int level1 = 500, level2 = -1, vcord = 1;
  std::string parm = "TMPC";
  int kx = 2, ky = 2;
  std::vector<int> header;     // grid-header words after kx and ky
  std::vector<float> values;   // kx * ky, row after row
  int packing = 0;             // 0 reals, 1 to 3 packed
  int nbits = 16;
  float ref = 0.0f;            // packings 1 and 2: the reference value
  float scale = 1.0f;
  float difmin = -1000.0f;     // packing 3
  bool misflg = true;          // packings 1 and 3
};

struct GridFileDesc {
  int machine = 11;
  GridNav nav;
  bool with_nav = true;
  std::optional<std::vector<float>> anl;  // none: no "ANLB"
  int hdrlen = 2;                         // GRID part header words
  int spare_columns = 0;                  // empty column slots after the grids
  std::vector<GridRecord> grids;
};

// The column header of a grid identifier (the ten key values).
std::vector<DmWord> grid_keys(const GridRecord& g);

DmFileDesc grid_file_desc(const GridFileDesc& f);
DmImage grid_file(const GridFileDesc& f);

// A grid of kx by ky values v(i, j) = base + i + 100 j (from 1).
std::vector<float> ramp(int kx, int ky, float base = 0.0f);

}  // namespace broma::test
