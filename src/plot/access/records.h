#pragma once
// The plotting package's process-wide records: the plot mode, the map, graph
// and grid definitions, their rotation matrices and plane rotations, and the
// satellite definition. Members keep the design's names and order; texts are
// blank-padded std::string fields of their declared length. The package's
// start-up and the set-up routines fill them; the transforms only read them.
// The package's other records belong here too.
#include <array>
#include <string>

#include "common/field.h"

namespace broma {

inline constexpr int kPlotModeNone = 0;
inline constexpr int kPlotModeMap = 1;
inline constexpr int kPlotModeGraph = 2;

// A 3 x 3 rotation of reals, element (row, column) with 1-based indices,
// stored column by column.
struct RotMatrix {
  std::array<float, 9> v{1, 0, 0, 0, 1, 0, 0, 0, 1};  // identity

  float& at(int row, int col) { return v[static_cast<std::size_t>((col - 1) * 3 + row - 1)]; }
  float at(int row, int col) const { return v[static_cast<std::size_t>((col - 1) * 3 + row - 1)]; }
  static RotMatrix identity() { return RotMatrix{}; }
};

// PXYDEF: the plot system P and the plot mode.
struct PxyDef {
  int igmode = kPlotModeNone;  // 0 none, 1 map, 2 graph
  float xlgmgn = 0, ybgmgn = 0, xrgmgn = 0, ytgmgn = 0;  // graph margins
  float cszg = 1.0f;                                      // graph margin character size
  float xlmmgn = 0, ybmmgn = 0, xrmmgn = 0, ytmmgn = 0;  // map margins
  float cszm = 1.0f;                                      // map margin character size
  float xbndlp = 0, ybndbp = 0, xbndrp = 0, ybndtp = 0;  // plot area in N
  int ixwlp = 0, iywbp = 0, ixwrp = 0, iywtp = 0;        // clip window 3
};

// MXYDEF: the map and graph definition.
struct MxyDef {
  bool mset = false;  // a map is defined
  int mtype = 0;      // 0 none, 1 simple map, 2 general projection, 3 satellite
  std::string prjnam = field("", 4);
  int mclass = 0;  // 1 cylindrical, 2 azimuthal, 3 conic, 4 transverse, 6 satellite
  int mproj = 0;   // projection within its class
  int msppj = 0;   // aspect: 1 north pole, 2 south pole
  float angle1 = 0, angle2 = 0, angle3 = 0;  // degrees; angle2 the central longitude
  float anglr1 = 0, anglr2 = 0, anglr3 = 0;  // the same in radians
  float clats = 0, clonw = 0, clatn = 0, clone = 0;  // corners as requested
  float blats = 0, blonw = 0, blatn = 0, blone = 0;  // latitude/longitude bounds
  float concon = 0;  // cone constant
  float sclmcd = 0;  // latitude scale of MCD
  float azmsav = 0;
  std::string mpfil = field("hipowo.cia", 80);   // current map-outline file
  std::string cmpfil = field("hipowo.cia", 80);  // default map-outline file
  bool gset = false;  // a graph is defined
  int jxtyp = 0, jytyp = 0;  // axis types: 1 linear, 2 log, 3 kappa, 4 skew, 5 polar
  float yxgraf = 0;          // height-to-width ratio (skew factor), 0 none
  float xlmg = 0, ybmg = 0, xrmg = 0, ytmg = 0;      // graph bounds in data units
  float amlx1 = 0, amlx0 = 0, amly1 = 0, amly0 = 0;  // graph axis coefficients
  bool mrvrxy = false;  // plane axes exchanged
  int mtmtyp = 0;       // 0 none, 1 unrotated, 2 rotated, 3 rotated and recentred
};

// GXYDEF: the grid definition.
struct GxyDef {
  bool mgset = false;  // a grid on a map projection is defined
  int mgtype = 0;      // 0 none, 1 simple grid, 2 general grid projection
  std::string gpjnam = field("", 4);
  int mgclas = 0, mgproj = 0, mgsppj = 0;  // class, projection, aspect
  float gangl1 = 0, gangl2 = 0, gangl3 = 0;  // degrees
  float gangr1 = 0, gangr2 = 0, gangr3 = 0;  // radians; gangr2 the central longitude
  float gclats = 0, gclonw = 0, gclatn = 0, gclone = 0;  // grid corners
  float gconcn = 0;  // cone constant
  float gscmcd = 0;  // latitude scale of MCD
  float gazsav = 0;
  float gpxlm = 0, gpybm = 0, gpxrm = 0, gpytm = 0;  // grid-point bounds (map mode)
  float aglx1 = 0, aglx0 = 0, agly1 = 0, agly0 = 0;  // grid point to plane (map mode)
  bool ggset = false;  // a grid in graph mode is defined
  int jgxtyp = 0, jgytyp = 0;  // axis types of a graph grid
  float gxlmg = 0, gybmg = 0, gxrmg = 0, gytmg = 0;
  float gxx1 = 0, gxx0 = 0, gyy1 = 0, gyy0 = 0;      // grid point to plane (graph mode)
  float gglx1 = 0, gglx0 = 0, ggly1 = 0, ggly0 = 0;  // axis coefficients of a graph grid
  float gpxl = 0, gpyb = 0, gpxr = 0, gpyt = 0;      // grid-point bounds (graph mode)
  float gxbndl = 0, gybndb = 0, gxbndr = 0, gybndt = 0;  // plane extent of the grid
  bool grvrxy = false;  // plane axes exchanged
  int jtmtyp = 0;       // rotation type, as mtmtyp
};

// MTXDEF: rotations from true latitude/longitude to the map frame W and to
// the grid frame Q. Identity until a set-up writes them, so a stray rotation
// never collapses the points.
struct MtxDef {
  RotMatrix am2w;
  RotMatrix gm2q;
};

// ROTMGL: rotation of the map's and the grid's linear plane.
struct RotMgl {
  bool rotaml = false, rotagl = false;
  float rcosml = 1.0f, rsinml = 0.0f;
  float rcosgl = 1.0f, rsingl = 0.0f;
};

// SATDEF: the satellite definition read by the navigation dispatch.
struct SatDef {
  std::string kmgnam = field("", 256);  // image file name
  std::string nvtypa = field("", 8);    // "MC" + navigation type, blank-padded
  float timea = 0, gammaa = 0, gdota = 0, cldhta = 0;
  float aoxscl = 0, aoxoff = 0, aoyscl = 0, aoyoff = 0;
  float xibndl = 0;     // left element bound: fixed point of the rescaling
  float xiscal = 1.0f;  // line resolution / element resolution
};

extern PxyDef pxydef;
extern MxyDef mxydef;
extern GxyDef gxydef;
extern MtxDef mtxdef;
extern RotMgl rotmgl;
extern SatDef satdef;

// Puts every record above back to its initial values.
void reset_plot_state();

}  // namespace broma
