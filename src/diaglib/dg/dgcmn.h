#pragma once
// The grid diagnostics engine's records: one process-wide instance of each,
// named after the record. Every package of the engine and every operator
// reads and writes their fields directly; dg_intl_ puts them back to the
// values given here.
#include <array>
#include <vector>

#include "common/export.h"
#include "common/fixed_text.h"
#include "common/missing.h"
#include "diaglib/dg/dg_slot_memory.h"

namespace broma {

inline constexpr int kDgMaxGrids = 80;    // slots of the grid store
inline constexpr int kDgStackSize = 50;   // entries of the operand stack
inline constexpr int kDgTableSize = 50;   // entries of the token table
inline constexpr int kDgMaxFiles = 3;     // grid-file entries
inline constexpr int kDgMaxTimes = 1000;  // pairs of the time list
inline constexpr int kDgNavWords = 256;
inline constexpr int kDgHeaderWords = 128;
inline constexpr int kDgLandSeaWords = 8136;
inline constexpr int kDgErrLen = 60;      // characters of errst
// The most points an internal grid may have: every slot holds this many.
inline constexpr int kDgMaxGridPoints = 1000000;

// One slot's array. `grid` is null and `size` 0 while the slot has none.
// The store keeps a released array's memory in `spare` for the next claim
// of the same size; only dg_fall_ (and dg_intl_) give it back.
struct grid_t {
  float* grid = nullptr;
  int size = 0;
  DgSlotMemory spare;
};

struct DgGrid {
  std::array<grid_t, kDgMaxGrids> dgg{};
  int idglst = 0;
  std::array<FixedText<21>, kDgMaxGrids> dttimd1{};
  std::array<FixedText<21>, kDgMaxGrids> dttimd2{};
  std::array<int, kDgMaxGrids> leveld1{};
  std::array<int, kDgMaxGrids> leveld2{};
  std::array<int, kDgMaxGrids> ivcrdd{};
  std::array<FixedText<14>, kDgMaxGrids> gparmd{};
  std::array<int, kDgMaxGrids> ifiled{};
  std::array<int, kDgMaxGrids> iusesv{};
  std::array<int, kDgMaxGrids> savflg{};
  std::array<int, kDgMaxGrids> iensmb{};
  int maxdgg = 0;
  int isubid = 0;
};

struct DgStck {
  int itop = -1;
  std::array<FixedText<13>, kDgStackSize> stack{};
  std::array<int, kDgStackSize> istack{};
  std::array<int, kDgStackSize> icpntr{};
};

struct DgTabl {
  std::array<FixedText<17>, kDgTableSize> ctabl{};
  int ltabl = -1;
  std::array<FixedText<25>, kDgTableSize> clevel{};
  std::array<FixedText<5>, kDgTableSize> cvcord{};
  std::array<FixedText<49>, kDgTableSize> cgdttm{};
  std::array<int, kDgTableSize> icflnm{};
  std::array<int, kDgTableSize> nfargs{};
};

struct DgInpt {
  FixedText<21> ddttim1;
  FixedText<21> ddttim2;
  int ldlevl1 = 0;
  int ldlevl2 = 0;
  int lvcord = 0;
  FixedText<41> ingdtm;
  FixedText<129> inglev;
  FixedText<5> invcrd;
};

struct DgFile {
  int dgset = 0;
  int idlun = 0;
  std::array<int, kDgMaxFiles> idflnm{};
  std::array<FixedText<73>, kDgMaxFiles> gdcur{};
  std::array<int, kDgMaxFiles> tmpflg{};
  std::array<FixedText<102>, kDgMaxFiles> templt{};
  std::array<FixedText<21>, kDgMaxFiles> tdattm{};
  std::array<float, kDgNavWords> snav{};
  int kxd = 0;
  int kyd = 0;
  int kxyd = 0;
  int idglat = 0;
  int idglon = 0;
  FixedText<5> cprj;
  std::array<int, kDgHeaderWords> ighdr{};
  float anglr1 = RMISSD;
  float anglr2 = RMISSD;
  float anglr3 = RMISSD;
  float concon = RMISSD;
  std::array<FixedText<21>, kDgMaxFiles> tfirst{};
  std::array<FixedText<21>, kDgMaxFiles> tlast{};
  int addcol = 0;
};

struct NFile {
  std::array<FixedText<102>, kDgMaxFiles> ntmplt{};
  std::array<FixedText<102>, kDgMaxFiles> gflpth{};
  std::array<FixedText<102>, kDgMaxFiles> crtfnm{};
  std::array<FixedText<21>, kDgMaxFiles> aftrbr{};
  std::array<FixedText<102>, kDgMaxFiles> crtgdt1{};
  std::array<FixedText<102>, kDgMaxFiles> crtgdt2{};
  std::array<int, kDgMaxFiles> mbrnum{};
  std::array<int, kDgMaxFiles> outflg{};
  std::array<FixedText<21>, kDgMaxTimes> dtmlst1{};
  std::array<FixedText<21>, kDgMaxTimes> dtmlst2{};
  int ntmlst = 0;
  int itmlst = 0;
  int irefnv = 0;
  int nucode = 0;
};

struct DgSubg {
  std::array<float, kDgNavWords> refnav{};
  int gwrapg = 0;
  int dgsubg = 0;
  int ishift = 0;
  int jsgxmn = 0;
  int jsgxmx = 0;
  int jsgymn = 0;
  int jsgymx = 0;
  int jsgxsk = 0;
  int jsgysk = 0;
};

struct DgArea {
  int kgxmin = 0;
  int kgxmax = 0;
  int kgymin = 0;
  int kgymax = 0;
  int kextnd = 0;
  int jgxmin = 0;
  int jgxmax = 0;
  int jgymin = 0;
  int jgymax = 0;
  int ksub1 = 0;
  int ksub2 = 0;
};

struct HIntrp {
  std::array<float, kDgNavWords> tfrnav{};
  int igrxig = 0;
  int igryig = 0;
  int isnrot = 0;
  int icsrot = 0;
  int wndrot = 0;
  int adcltg = 0;
  int gwrptg = 0;
  int didint = 0;
};

struct MapScl {
  int ixmscl = 0;
  int iymscl = 0;
  int ixmsdy = 0;
  int iymsdx = 0;
  float gddx = RMISSD;
  float gddy = RMISSD;
};

struct DgRtwd {
  int irtcos = 0;
  int irtsin = 0;
};

struct DgLndc {
  std::array<int, kDgLandSeaWords> ls{};
  int lndsea = 0;
};

// Laid out as a C host declares them: plain floats, no other member.
struct DgOrig {
  float orglat = RMISSD;
  float orglon = RMISSD;
  float orgxpt = RMISSD;
  float orgypt = RMISSD;
};

struct DgOvec {
  float ornang = RMISSD;
};

struct DgErr {
  FixedText<kDgErrLen + 1> errst;
};

struct DgStrm {
  float rot = RMISSD;
  float sinclt = RMISSD;
  float cosclt = RMISSD;
  float clon = RMISSD;
};

extern DgGrid _dggrid;
extern DgStck _dgstck;
extern DgTabl _dgtabl;
extern DgInpt _dginpt;
extern DgFile _dgfile;
extern NFile _nfile;
extern DgSubg _dgsubg;
extern DgArea _dgarea;
extern HIntrp _hintrp;
extern MapScl _mapscl;
extern DgRtwd _dgrtwd;
extern DgLndc _dglndc;
// The cross-section records a host writes by their C names.
extern "C" BROMA_EXPORT DgOrig _dgorig;
extern "C" BROMA_EXPORT DgOvec _dgovec;
extern DgErr _dgerr;
extern DgStrm _dgstrm;

// Set once "landsea.tbl" has been read into _dglndc.ls; dg_intl_ keeps it
// with the table.
extern bool dg_landsea_read;

}  // namespace broma
