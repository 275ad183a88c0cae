#pragma once
// The plotting package's process-wide records: the requested and the set
// attributes, the coordinate systems S to L, the plot mode, the map, graph
// and grid definitions, their rotation matrices and plane rotations, the
// satellite definition, the state saved per output window and the work
// arrays. Members keep the design's names and order; texts are blank-padded
// std::string fields of their declared length. The package's start-up, the
// update chain and the set-up routines fill them.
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

  bool operator==(const RotMatrix&) const = default;
};

// DEVREQ: the attributes requested by the application (ginit's defaults).
struct DevReq {
  int kcbank = 0;  // colour bank of the requested colour (not used)
  int kcolr = 1;
  int kltyp = 1, klthw = 1, klwid = 1, klwhw = 2;  // hardware flags: 1 software, 2 hardware
  int kmark = 1, kmkhw = 1;
  float rmksz = 1.0f;
  int ktxfn = 1, ktxhw = 1;
  float rtxsz = 1.0f;
  int ktxwid = 1, kbrdr = 111, krrotn = 1, kjust = 1;  // krrotn 2: relative to north
  float rwasz = 1.0f, rwbsz = 1.0f;
  int ktktyp = 1;
  float rticsz = 1.0f;
  int kbrwid = 1, kbrtyp = 1, karwid = 1, kartyp = 1, kmkwid = 1;
  float rskysz = 1.0f;
  int ksktyp = 1, kskwid = 1;
  float rwtrsz = 1.0f;
  int kwtwid = 1;
  float rptnsz = 1.0f;
  int kptwid = 1;
  float rpwtsz = 1.0f;
  int kpwwid = 1;
  float rctsz = 1.0f;
  int kctwid = 1;
  float rwahsz = 1.0f;
  float rcersz = 1.0f;
  int kcewid = 1;
  float rsprsz = 1.0f;
  int kspwid = 1;
  float rtursz = 1.0f;
  int ktuwid = 1;
  int kfcod = 425;
  float rpipsz = 1.0f;
  int kpipst = 1, kpipdr = 1;
  int ksltyp = 1, kslstr = 1, ksldir = 1;
  float rslsiz = 1.0f;
  int kslwid = 1;
  float rfilsz = 1.0f;
  int kfltyp = 1;
  int ksmtyp = 0, ketype = 1;  // smoothing type 0: none
  float rdens = 0.0f, rtensn = 0.0f;
  float rszdsh = 1.0f;
  float rwdasz = 1.0f, rdahsz = 1.0f;
  int kdarwd = 1, kdartp = 1;
  float rhshsz = 1.0f;
  int khwid = 1, klwidh = 1;
  int kcolr2 = 1;
  float rcsysz = 1.0f;
  int kcsywd = 1;
  float rrfilt = 0.0f;  // point reduction: 0 none, at most 1
};

// DEVSET: the attributes the device layer reports as set; all zero at the
// start.
struct DevSet {
  int lcolr = 0;
  int lltyp = 0, llthw = 0, llwid = 0, llwhw = 0;
  int lmark = 0, lmkhw = 0;
  float smksz = 0;
  int ltxfn = 0, ltxhw = 0;
  float stxsz = 0;
  int ltxwid = 0, lbrdr = 0, lrrotn = 0, ljust = 0;
  float swasz = 0, swbsz = 0;
  int lbrwid = 0, lbrtyp = 0, larwid = 0, lartyp = 0, lmkwid = 0;
  float sskysz = 0;
  int lsktyp = 0, lskwid = 0;
  float swtrsz = 0;
  int lwtwid = 0;
  float sptnsz = 0;
  int lptwid = 0;
  float spwtsz = 0;
  int lpwwid = 0;
  float sctsz = 0;
  int lctwid = 0;
  float swahsz = 0;
  float scersz = 0;
  int lcewid = 0;
  float ssprsz = 0;
  int lspwid = 0;
  float stursz = 0;
  int ltuwid = 0;
  int lfcod = 0;
  float spipsz = 0;
  int lpipst = 0, lpipdr = 0;
  int lsltyp = 0, lslstr = 0, lsldir = 0;
  float sslsiz = 0;
  int lslwid = 0;
  float sfilsz = 0;
  int lfltyp = 0;
  int lsmtyp = 0, letype = 0;
  float sdens = 0, stensn = 0;
  float sszdsh = 0;
  float swdasz = 0;
  int ldarwd = 0, ldartp = 0;
  float sdahsz = 0;
  float shshsz = 0;
  int lhwid = 0, llwidh = 0;
  int lcolr2 = 0;
  float scsysz = 0;
  int lcsywd = 0;
  float srfilt = 0;
};

// SXYDEF: the screen system S.
struct SxyDef {
  int ibndls = 0, ibndbs = 0, ibndrs = 0, ibndts = 0;
  float xbndls = 0, ybndbs = 0, xbndrs = 0, ybndts = 0;
};

// DXYDEF: the device system D.
struct DxyDef {
  int ixbndl = 0, iybndb = 0, ixbndr = 0, iybndt = 0;
  float xbndld = 0, ybndbd = 0, xbndrd = 0, ybndtd = 0;
  int ixwld = 0, iywbd = 0, ixwrd = 0, iywtd = 0;  // device clip window
  int ixos = 0, iyos = 0;                          // offset of S from D
};

// NXYDEF: the normalised system N; D = andx1 * N + andx0.
struct NxyDef {
  float xbndln = 0, ybndbn = 0, xbndrn = 0, ybndtn = 0;
  float andx1 = 0, andx0 = 0, andy1 = 0, andy0 = 0;
  int ixwln = 0, iywbn = 0, ixwrn = 0, iywtn = 0;  // clip window 1: the device
};

// VXYDEF: the view as fractions of N and in N.
struct VxyDef {
  float xbndlf = 0, ybndbf = 0, xbndrf = 1, ybndtf = 1;
  float xbndlv = 0, ybndbv = 0, xbndrv = 0, ybndtv = 0;
  int ixwlv = 0, iywbv = 0, ixwrv = 0, iywtv = 0;  // clip window 2: the view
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

// LXYDEF: the linear plane L; P = alpx1 * L + alpx0.
struct LxyDef {
  float xmbndl = 0, ymbndb = 0, xmbndr = 0, ymbndt = 0;  // the map's extent
  float xgbndl = 0, ygbndb = 0, xgbndr = 0, ygbndt = 0;  // the graph's extent
  float xbndll = 0, ybndbl = 0, xbndrl = 0, ybndtl = 0;  // the extent in use
  float alpx1 = 0, alpx0 = 0, alpy1 = 0, alpy0 = 0;
  float ueps = 0, veps = 0;  // largest continuous step in the unrotated plane

  bool operator==(const LxyDef&) const = default;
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

  bool operator==(const MxyDef&) const = default;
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

  bool operator==(const GxyDef&) const = default;
};

// MTXDEF: rotations from true latitude/longitude to the map frame W and to
// the grid frame Q. Identity until a set-up writes them, so a stray rotation
// never collapses the points.
struct MtxDef {
  RotMatrix am2w;
  RotMatrix gm2q;

  bool operator==(const MtxDef&) const = default;
};

// ROTMGL: rotation of the map's and the grid's linear plane.
struct RotMgl {
  bool rotaml = false, rotagl = false;
  float rcosml = 1.0f, rsinml = 0.0f;
  float rcosgl = 1.0f, rsingl = 0.0f;

  bool operator==(const RotMgl&) const = default;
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

// DEVWIN: the plot state saved for each of the output windows 1 to 5.
inline constexpr int kPlotWindows = 5;

struct DevWinEntry {
  std::string winnam = field("", 72);  // not used
  int nmode = 0;                       // 1 map, 2 graph
  std::string wcproj = field("", 4);   // projection name, "SAT " for an image
  std::array<float, 3> uangle{};
  std::string wsatfl = field("", 256);  // satellite image file
  float ulatll = 0, ulonll = 0, ulatur = 0, ulonur = 0;
  std::array<float, 4> umarg{};  // left, bottom, right, top
  float uszm = 0, uszg = 0;
  int nxtyp = 0, nytyp = 0;
  float uyxrat = 0;
  float uxl = 0, uyb = 0, uxr = 0, uyt = 0;
  int nixlef = 0, niytop = 0, nixrit = 0, niybot = 0;
  std::array<int, 64> narea{};
  std::array<int, 640> nnav{};
};

struct DevWin {
  int ncurwn = 0;  // current window, 1-based; 0 when the device has none
  std::array<DevWinEntry, kPlotWindows> w;
};

// The saved state of the current window; null when ncurwn names none of the
// five (the PostScript device, or before any device), so nothing is kept.
DevWinEntry* current_window_state();

// GTBUFF: the package's scratch arrays; nothing in them survives a call.
inline constexpr int kGtBuffSize = 80000;

struct GtBuff {
  std::array<float, kGtBuffSize> gx{}, gy{}, gspd{}, gdir{};
  std::array<float, kGtBuffSize> gvis{};  // flags or floats
  std::array<float, kGtBuffSize> fy{};
};

extern DevReq devreq;
extern DevSet devset;
extern SxyDef sxydef;
extern DxyDef dxydef;
extern NxyDef nxydef;
extern VxyDef vxydef;
extern LxyDef lxydef;
extern PxyDef pxydef;
extern MxyDef mxydef;
extern GxyDef gxydef;
extern MtxDef mtxdef;
extern RotMgl rotmgl;
extern SatDef satdef;
extern DevWin devwin;
extern GtBuff gtbuff;

// The plotting mode in force (pxydef.igmode).
inline bool map_mode() { return pxydef.igmode == kPlotModeMap; }
inline bool graph_mode() { return pxydef.igmode == kPlotModeGraph; }

// Puts every record above back to its initial values (the scratch arrays
// need none).
void reset_plot_state();

}  // namespace broma
