// Writes small grid files with the tests' grid writer into a directory:
// one per map projection and packing, little- and big-endian, each a few
// records long, and each navigation block alone as raw reals (nav-*.blk,
// 13 words); the fuzz targets' seeds. Usage: mkgrdfile OUTDIR
#include <cstdio>
#include <string>
#include <vector>

#include "support/grid_writer.h"

namespace {

using namespace broma::test;

GridRecord grid(const char* time, int level, const char* parm, int packing) {
  GridRecord g;
  g.time1 = time;
  g.level1 = level;
  g.parm = parm;
  g.kx = 3;
  g.ky = 3;
  g.values = ramp(3, 3, static_cast<float>(level) / 10.0f);
  g.values[4] = -9999.0f;
  g.packing = packing;
  g.ref = 0.0f;
  g.scale = 0.5f;
  g.nbits = 12;
  // Packing 2 gets an ordinary value in the centre cell in place of -9999.
  if (packing == 2) g.values[4] = 1.0f;
  return g;
}

GridFileDesc file(int machine, GridNav nav, int packing) {
  GridFileDesc f;
  f.machine = machine;
  // nav is a copy, so this leaves the caller's block alone; main passes its own to nav_block
  // later.
  nav.words = 13;
  f.nav = nav;
  f.anl = std::vector<float>{1.0f, 2.0f};
  f.hdrlen = 3;
  f.grids = {grid("991231/1200", 500, "TMPC", packing), grid("000101/0000F006", 850, "HGHT", packing),
             grid("000101/0000", 1000, "RELH", packing)};
  // Gives the middle grid a second time and level, so each file has both single and paired
  // records.
  f.grids[1].time2 = "000101/0600";
  f.grids[1].level2 = 500;
  for (GridRecord& g : f.grids) g.header = {7};
  return f;
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first file that cannot be written; files written before
// that stay.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: mkgrdfile OUTDIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // The order sets the packing, which goes up by one per projection: ced 0, mer 1, str 2, lcc 3.
  const struct {
    const char* name;
    GridNav nav;
  } navs[] = {{"ced", ced_nav(3, 3, 30, -100, 32, -98)},
              {"mer", mer_nav(3, 3, -10, 100, 10, 120)},
              {"str", str_nav(3, 3, 40, -110, 45, -90, -100)},
              {"lcc", lcc_nav(3, 3, 25, -120, 45, -70, 25, -95, 25)}};
  int packing = 0;
  for (const auto& n : navs) {
    for (int machine : {11, 3}) {
      // The first file, for instance, is ced-p0-le.grd.
      const std::string path = dir + "/" + n.name + "-p" + std::to_string(packing) + (machine == 11 ? "-le" : "-be") + ".grd";
      if (!grid_file(file(machine, n.nav, packing)).save(path)) {
        std::fprintf(stderr, "mkgrdfile: cannot write %s\n", path.c_str());
        return 1;
      }
    }
    ++packing;
    const std::vector<float> blk = nav_block(n.nav);
    const std::string bpath = dir + "/nav-" + n.name + ".blk";
    std::FILE* f = std::fopen(bpath.c_str(), "wb");
    // Reads 13 floats from blk, so nav_block must return at least that many. A failed open and a
    // short write end in the same message.
    const bool written = f != nullptr && std::fwrite(blk.data(), sizeof(float), 13, f) == 13;
    if (f != nullptr) std::fclose(f);
    if (!written) {
      std::fprintf(stderr, "mkgrdfile: cannot write %s\n", bpath.c_str());
      return 1;
    }
  }
  return 0;
}
