#pragma once
// The PostScript driver: all drawing of the device "PS" into one file,
// opened on first use with the prolog of the driver's operators. Device
// units are 1/32 point. Texts are terminated (views), with the explicit
// lengths the device layer passes.
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/device.h"
#include "driver/active/gn/text_state.h"
#include "zavlib/cfl/cfl.h"

namespace broma {

struct PsColourBank {
  int ncolr = 0;
  std::array<int, 256> krgun{}, kggun{}, kbgun{};
};

struct PsState {
  std::string filnam;   // the output file, kept whole
  CflFile flun;         // the open output file
  int opnfil = 0;       // 1 while the file is open
  int psplot = 0;       // 1 once anything was drawn since the file opened
  unsigned nnpage = 0;  // current page
  int iawdth = 0;       // line width last written (0 none)
  int irwdth = 0;       // line width requested
  std::vector<std::string> fontus;  // fonts used in the file, in order of first use
  int resetc = 0;  // 1: the current colour must be written before the next drawing
  int mcolr = 0;   // current colour number
  int nncolr = 0;  // device colours: 20 or 32
  std::string tblnam;  // graphics colour table of the device
  float xsize = 0, ysize = 0;  // paper in inches, orientation applied
  int landscape = 0;
  std::string pprnam;  // "/Letter", "/Tabloid", "/Roll1" or "/Roll2"
  std::array<PsColourBank, 4> clrbank{};  // image colour banks
  bool finished = false;      // filnam's file was closed: a new name must come first
  bool write_failed = false;  // a write to the open file failed
};

extern PsState psstate;

// The PostScript names of the shared text state.
inline int& irfont = txfont_req;
inline int& isfont = txfont_set;
inline float& txsizr = txsize_req;
inline float& txsizs = txsize_set;

// Statuses.
inline constexpr int PS_NEW_FILE = -65;  // a file name was given
inline constexpr int PS_NO_FILE = -66;   // no file, it cannot be created, or a write failed
inline constexpr int PS_BAD_COLOR = -1;
inline constexpr int PS_UNKNOWN_NAME = -2;

// ---- Device and output file ---------------------------------------------

// Starts the device: paper from the request (inches), bounds and colour
// count; a non-empty name (lenf characters of fname) gives -65.
void pinita(int iunit, std::string_view fname, int lenf, int itype, float xsz, float ysz,
            int& ileft, int& ibot, int& iright, int& itop, int& numclr, int& iret);

// A different non-empty name closes the current file and starts a new one.
void psdatt(int iunit, std::string_view fname, int lenf, int itype, float xsz, float ysz,
            int& ileft, int& ibot, int& iright, int& itop, int& numclr, int& iret);

void psopen(int& iret);
void pclear(int& iret);
void pclosp(int& iret);
void pendd(int ieop, int& iret);

// ---- Lines, fills, circles and styles -----------------------------------

void pline(int np, std::span<const int> ix, std::span<const int> iy, int& iret);
void pfill(int np, std::span<const int> ix, std::span<const int> iy, int& iret);
void pcirc(float xcen, float ycen, float xrad, float yrad, int& iret);
void pdots(int ix, int iy, int ilwid, int& iret);
void psltyp(int iltyp, std::span<const std::array<int, kPatternLen>> lpat, int lpscal, int& iret);
void pslwid(int ilwid, int& iret);
void psfill(float szfil, int iftyp, int& iret);

// ---- Text -----------------------------------------------------------------

void pstext(int itxfn, float sztext, int ijust, float& txsize, int& iret);
// Whole string or nothing, in the fonts re-encoded to ISO Latin-1.
void ptext(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat,
           int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop, int& iret);
// In the plain fonts, cut at the right clip edge.
void ptextc(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat,
            int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop, int& iret);
void pfontn(int ifont, std::string& name);

// ---- Colours ----------------------------------------------------------------

void pscolr(int icbnk, int icolr, int& iret);
void pscrgb(int type, int icolr, int ired, int igreen, int iblue, int& iret);
void pscnam(int cindex, std::string_view cname, int len, int& iret);
void pscint(int& iret);
void pqcomp(int index, std::string& clrnam, int& red, int& green, int& blue, std::string& xname,
            int& clen, int& xlen, int& iret);
void pupdclr(int itype);
void pcvtclr();

// ---- Images and fax products -----------------------------------------------

// Draws the image part of the current image record (read first unless its
// file and size are the cached ones) into the plot area xispace0 ..
// xispace1, yispace0 .. yispace1 at one sample a point, its aspect kept,
// anchored at the area's lower left, through the colours of its bank (1
// to 3, loaded from "imgbank.tbl" while empty). A fax product (never
// cached) goes to prtfax. iret 0; -52 no memory or no sample; -60 empty
// image part or area; -61 no reader for the type; -62 the bank has no
// colours; -66 the file; -77 empty pixel range; the reader's status. A
// failure writes nothing.
void psatim(std::string_view imgnam, int xispace0, int yispace0, int xispace1, int yispace1,
            int& iret);

// The xsz x ysz bit plane in imgData as an imagemask scaled to paper of
// prtx x prty inches, turned when its shape is the paper's other way.
// iret 0, -66 the write failed.
void prtfax(std::FILE* flun, int xsz, int ysz, float prtx, float prty, int& iret);

// ---- State ----------------------------------------------------------------

// Test seam: when set, sees every piece of output before it is written; a
// non-zero answer makes that write fail.
extern int (*ps_write_hook)(std::string_view text);

// Closes an open file without its trailer and empties the state (for tests).
void reset_ps_state();

}  // namespace broma
