#pragma once
// The records the device layer shares with the drivers and the plotting
// package: device characteristics, active attributes, clip windows and dash
// state, the point buffers and the last fill-pattern size. One instance of
// each, process-wide.
#include <array>
#include <span>
#include <string_view>

#include "common/field.h"

namespace broma {

// A 12-character blank-padded device name.
inline constexpr std::size_t kDevNameLen = 12;
using DevName = std::array<char, kDevNameLen>;

inline DevName blank_devname() {
  DevName n;
  n.fill(' ');
  return n;
}

inline std::string_view devname_view(const DevName& n) { return std::string_view(n.data(), n.size()); }

// Table sizes of the device characteristics.
inline constexpr int kLineTypes = 10;      // software dash patterns
inline constexpr int kPatternLen = 8;      // values per dash pattern
inline constexpr int kSplpatEntries = 50;  // entries of "splpat.tbl"
inline constexpr int kSplpatRowLen = 20;   // values per row of a "splpat.tbl" entry
inline constexpr int kComboSymbols = 50;   // entries of "combo.tbl"
inline constexpr int kComboNameLen = 4;

using SplpatRow = std::array<int, kSplpatRowLen>;
using ComboName = std::array<char, kComboNameLen>;

struct DevChr {
  int nncolr = 0;  // drawing colours
  int nnfrm = 0;
  int ndtyp = 0;
  int nlthw = 0;  // 1: the driver draws line types
  int ntxhw = 0;  // 1: the driver draws text
  int nwdhw = 0;  // 1: the driver draws line widths
  int nmkhw = 0;  // 1: the driver draws markers
  int ileft = 0, ibot = 0, iright = 0, itop = 0;
  int isxoff = 0, isyoff = 0;
  int iswdth = 0, ishght = 0;
  float aspect = 0;
  float bscalc = 0;  // device units per character unit at size 1
  float bscala = 0;
  float bscalb = 0;
  float bscalm = 0;
  float bscalw = 0;
  float bscald = 0;
  float bscalh = 0;
  float crvscl = 0;
  bool colcmp = false;  // colour components may be changed
  bool filflg = false;
  bool evtflg = false;  // the device accepts cursor input
  DevName ddev = blank_devname();
  std::array<std::array<int, kPatternLen>, kLineTypes> lpat{};
  int lpscal = 0;
  int niunit = 0;
  float bscalp = 0, bscalt = 0;
  DevName curdev = blank_devname();
  float bscall = 0;
  float bscals = 0;
  float bscali = 0;
  std::array<int, kSplpatEntries> isptyp{};
  std::array<SplpatRow, kSplpatEntries> isppat{};
  std::array<SplpatRow, kSplpatEntries> ispatt{};
  std::array<SplpatRow, kSplpatEntries> ispclr{};
  float txsize = 0;
  std::array<int, kComboSymbols> isycod{};
  std::array<std::array<float, 2>, kComboSymbols> rcmbsy{};
  std::array<std::array<ComboName, 2>, kComboSymbols> ccsym = blank_combo_names();
  int ncirhw = 0;  // 2: the driver draws circles
  float bscalf = 0;

  static std::array<std::array<ComboName, 2>, kComboSymbols> blank_combo_names() {
    std::array<std::array<ComboName, 2>, kComboSymbols> a;
    for (auto& pair : a)
      for (auto& n : pair) n.fill(' ');
    return a;
  }
};

// Hardware-flag members hold 1 for software and 2 for hardware.
struct DevAct {
  int mcolr = 0;  // 0: no colour sent since the colours were initialised
  int mltyp = 0, mlthw = 0, mlwid = 0, mlwhw = 0;
  int mmark = 0, mmkhw = 0;
  float tmksz = 0;
  int mtxfn = 0, mtxhw = 0;
  float ttxsz = 0;
  int mtxwid = 0, mbrdr = 0, mrrotn = 0, mjust = 0;
  float twasz = 0, twbsz = 0;
  int mbrwid = 0, mbrtyp = 0, marwid = 0, martyp = 0;
  int mmkwid = 0;
  float tskysz = 0;
  int msktyp = 0, mskwid = 0;
  float twtrsz = 0;
  int mwtwid = 0;
  float tptnsz = 0;
  int mptwid = 0;
  float tpwtsz = 0;
  int mpwwid = 0;
  float tctsz = 0;
  int mctwid = 0;
  float twahsz = 0;
  float tcersz = 0;
  int mcewid = 0;
  float tsprsz = 0;
  int mspwid = 0;
  float ttursz = 0;
  int mtuwid = 0;
  int mfcod = 0;
  float tpipsz = 0;
  int mpipst = 0, mpipdr = 0;
  int msltyp = 0, mslstr = 0, msldir = 0;
  float tslsiz = 0;
  int mslwid = 0;
  float tfilsz = 0;
  int mfltyp = 0;
  int msmtyp = 0, metype = 0;
  float tdens = 0, ttensn = 0, tszdsh = 0;
  float twdasz = 0;
  int mdarwd = 0, mdartp = 0;
  float tdahsz = 0;
  float thshsz = 0;
  int mhwid = 0, mlwidh = 0;
  int mcolr2 = 0;
  int mcsywd = 0;
  float tcsysz = 0;
  float trfilt = 0;  // 0: point reduction off
};

struct DvWndw {
  int icleft = 0, icbot = 0, icrght = 0, ictop = 0;  // the current clip window
  int ispanx = 0, ispany = 0;  // +1 when the axis grows from left/bottom to right/top
  std::array<int, 3> iwleft{}, iwbot{}, iwrght{}, iwtop{};  // device, view, plot region
  std::array<float, kPatternLen> actpat{};
  int nseg = 0;
  int mseg = 0;
  float rmlen = 0;
  bool lnflg = false;
  bool dtflg = false;
};

// Scratch point buffers of the drawing routines; they bound a polyline.
inline constexpr int kGBuffSize = 80000;

struct GBuffT {
  std::array<int, kGBuffSize> igx{}, igy{};
  std::array<int, kGBuffSize> jgx{}, jgy{};
  std::array<int, kGBuffSize> kgx{}, kgy{};
  std::array<float, kGBuffSize> rgx{}, rgy{};
  std::array<int, kGBuffSize> mgx{}, mgy{};
};

struct TsFill {
  float tsfill = 0;  // fill-pattern size last given to a driver
};

extern DevChr devchr;
extern DevAct devact;
extern DvWndw dvwndw;
extern GBuffT gbufft;
extern TsFill tsfill;

// The five records back to their state at process start.
void reset_device_state();

}  // namespace broma
