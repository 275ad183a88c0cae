// The output file: opening with the prolog, page breaks, the trailer.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <string>
#include <string_view>

#include <locale.h>

#include "common/chars.h"
#include "common/strformat.h"
#include "driver/active/ps/ps.h"
#include "driver/active/ps/ps_detail.h"

namespace broma {

// State shared by the PostScript driver's routines. A file goes through psdatt (name and paper),
// psopen (prolog), drawing, pclear between pages and pclosp; opnfil, psplot and finished record
// how far it has come.
PsState psstate;
// When set, it sees each text before put writes it. A result other than 0 makes put skip the write
// and count a failure, so a full disk can be imitated.
int (*ps_write_hook)(std::string_view text) = nullptr;

namespace ps_detail {

// put adds one for each failed write. Opening or closing a file does not reset it, unlike
// psstate.write_failed.
unsigned long failures = 0;

// PostScript numbers need a decimal point, but printf formatting follows the locale and could give
// "8,25". The C numeric locale is therefore set for this call and the former one put back. It is
// created once and kept; if that fails, the current locale is used.
std::string cfmt(const char* fmt, ...) {
  static const locale_t c_numbers = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  const locale_t previous = c_numbers ? uselocale(c_numbers) : nullptr;
  std::va_list ap;
  va_start(ap, fmt);
  std::string s = vstrformat(fmt, ap);
  va_end(ap);
  if (previous) uselocale(previous);
  return s;
}

// A failure is recorded twice: in the count, and in write_failed, which stays set until the file
// is closed so that pclosp can still report it. The result is true only when both hook and write
// gave 0.
bool put(std::string_view text) {
  int ier = 0;
  if (ps_write_hook)
    ier = ps_write_hook(text);
  if (ier == 0)
    cfl_writ(psstate.flun.get(), static_cast<int>(text.size()),
             std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), ier);
  if (ier == 0) return true;
  ++failures;
  psstate.write_failed = true;
  return false;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int nint(double v) { return static_cast<int>(std::lround(v)); }

namespace {

// A paper is taken when either side of the request reaches its limit, so one long side is enough.
// The limits are kept apart from the paper's real size, which is stored for landscape and swapped
// for portrait.
struct Paper {
  const char* name;
  float land_x, land_y;  // sizes at which the request takes this paper
  float port_x, port_y;
  float width, height;   // landscape, inches
  float margin;
};

// Tried top to bottom; the last takes everything.
constexpr Paper kPapers[] = {
    {"/Roll2", 33.0f, 21.0f, 21.0f, 33.0f, 42.5f, 32.5f, 0.0f},
    {"/Roll1", 18.0f, 12.0f, 12.0f, 18.0f, 32.5f, 20.5f, 0.0f},
    {"/Tabloid", 11.5f, 9.0f, 9.0f, 11.5f, 17.0f, 11.0f, 0.5f},
    {"/Letter", 0.0f, 0.0f, 0.0f, 0.0f, 11.0f, 8.5f, 0.5f},
};

}  // namespace

// Sets paper name, size and orientation in psstate and returns the plot area's upper right corner.
// A request of 8 by 12 is portrait, misses both rolls and takes Tabloid because 12 >= 11.5; the
// sheet is then 11 wide and 17 high.
void choose_paper(float xsz, float ysz, int& iright, int& itop) {
  // A negative side counts as landscape. With both negative no limit is reached, and the result is
  // Letter, 11 by 8.5.
  const bool land = xsz >= ysz || xsz < 0 || ysz < 0;
  const Paper* p = &kPapers[3];
  for (const Paper& c : kPapers) {
    const bool takes = land ? (xsz >= c.land_x || ysz >= c.land_y) : (xsz >= c.port_x || ysz >= c.port_y);
    if (&c != &kPapers[3] && takes) {
      p = &c;
      break;
    }
  }
  PsState& s = psstate;
  s.pprnam = p->name;
  s.xsize = land ? p->width : p->height;
  s.ysize = land ? p->height : p->width;
  s.landscape = s.xsize > s.ysize ? 1 : 0;
  // Inches less the margin, times 72 points, times 32 units a point. Landscape Letter gives (11 -
  // 0.5) * 2304 = 24192 across and (8.5 - 0.5) * 2304 = 18432 up. The 32 must match the 0.03125
  // scale in setup_line.
  iright = static_cast<int>((static_cast<double>(s.xsize) - p->margin) * 72 * 32);
  itop = static_cast<int>((static_cast<double>(s.ysize) - p->margin) * 72 * 32);
}

}  // namespace ps_detail

using namespace ps_detail;

namespace {

// The short operators defined here are used by the pattern tiles and the drawing code, so this
// part comes first. LT, CT and RT take "x y (string)" and start the text at x, at x less half the
// string's width, or at x less its full width. papersize looks up papername only when run, so
// prolog can define that name afterwards.
constexpr std::string_view kPrologHead = R"PS(%!PS-Adobe-3.0
%%Title:
%%Creator: TIRVEX
%%EndComments
%%DocumentsFont:(atend) 
%%Pages:(atend)
 /M {moveto} def
 /L {lineto} def
 /N {newpath} def
 /LW {setlinewidth} def
 /A {arc} def
 /AF {arc fill} def
 /MS {makefont setfont} def
 /FF {findfont} def
 /CF {currentfont} def
 /FL {closepath fill} def
 /RGB {setrgbcolor} def
 /LT { 3 -1 roll 3 -1 roll M show } def
 /CT { dup stringwidth pop 2 div 4 -1 roll sub neg 3 -1 roll M show } def
 /RT { dup stringwidth pop 4 -1 roll sub neg 3 -1 roll M show } def
 /inch {72 mul} def
 /papersizedict 10 dict def
 /papersize {
    papersizedict begin
        /Letter { << /PageSize [612 792] >> setpagedevice } def
        /Tabloid { << /PageSize [792 1224] >> setpagedevice } def
        /Roll1 {<< /PageSize [1584 2448] >> setpagedevice } def
        /Roll2 {<< /PageSize [2448 3168] >> setpagedevice } def
        /unknown {unknown} def
    papersizedict dup papername get
    end
    /pagedicttop countdictstack 1 add def
    statusdict begin stopped end
    countdictstack -1 pagedicttop {pop end} for
    } def
)PS";

// The fill patterns 2 to 7: what each tile paints, in a 16-unit cell
// repeated every 15 units.
constexpr std::string_view kPatternTiles[] = {
    R"PS(         -4  4 M -4  5 L -1 8 L 0 8 L FL
          4  4 M  4  5 L  7 8 L 8 8 L FL
         -4 -4 M -4 -3 L -1 0 L 0 0 L FL
          4 -4 M  4 -3 L  7 0 L 8 0 L FL
)PS",
    R"PS(         -8 -8 M -8 -7 L 7 8 L 8 8 L FL
)PS",
    R"PS(         -8  0 M -8  1 L -1 8 L 0 8 L FL
         -8 -8 M -8 -7 L  7 8 L 8 8 L FL
         -1 -8 M -1 -7 L  7 1 L 8 1 L FL
)PS",
    R"PS(         -7 -8 M -8 -8 L -8 -4 L -7 -4 L -7 -8 L FL
          1 -5 M -8 -5 L -8 -4 L  1 -4 L  1 -5 L FL
          1 -5 M  0 -5 L  0  4 L  1  4 L  1 -5 L FL
          8  3 M  0  3 L  0  4 L  8  4 L  8  3 L FL
          8  3 M  7  3 L  7  8 L  8  8 L  8  3 L FL
)PS",
    R"PS(         N -6  2 1 0 360 AF
         N -2  6 1 0 360 AF
         N -6 -6 1 0 360 AF
         N -2 -2 1 0 360 AF
         N  2  2 1 0 360 AF
         N  6  6 1 0 360 AF
         N  2 -6 1 0 360 AF
         N  6 -2 1 0 360 AF
)PS",
    R"PS(         -8  4 M -8  5 L -5  8 L -4  8 L FL
         -8  0 M -8  1 L -1  8 L  0  8 L FL
         -8 -4 M -8 -3 L  3  8 L  4  8 L FL
         -8 -8 M -8 -7 L  7  8 L  8  8 L FL
         -5 -8 M -5 -7 L  7  5 L  8  5 L FL
         -1 -8 M -1 -7 L  7  1 L  8  1 L FL
          3 -8 M  3 -7 L  7 -3 L  8 -3 L FL
)PS",
};

// Writes a dictionary, a procedure that fills it and leaves it on the stack, and the makepattern
// call that turns it into /pattern<n>. PaintType 2 means that the tile carries no colour; it is
// given when the pattern is set. The pop in PaintProc drops the dictionary the interpreter passes
// in.
std::string pattern_definition(int n, std::string_view tile) {
  std::string d = cfmt(" /pat%ddict 10 dict def\n /pat%d {\n     pat%ddict begin\n", n, n, n);
  d += "     /PaintType 2 def\n     /PatternType 1 def\n     /TilingType 1 def\n";
  d += "     /BBox [ -8 -8 8 8 ] def\n     /XStep 15 def\n     /YStep 15 def\n";
  d += "     /PaintProc {\n         pop\n";
  d += tile;
  d += cfmt("         } def\n     pat%ddict end\n     } def\n", n);
  d += cfmt(" pat%d matrix makepattern /pattern%d exch def\n", n, n);
  return d;
}

// The save here is matched by the restore that pclosp writes.
constexpr std::string_view kPrologSetup = "%%EndProlog\n%%BeginSetup\n papersize\n%%EndSetup\n save\n";

// Page 1 is announced here, so psopen sets nnpage to 1 and pclear writes only the later page
// comments.
constexpr std::string_view kPrologTail = R"PS( 1 setlinecap 1 setlinejoin newpath
%%Page:   1  ?
)PS";

// Moves the origin in from the sheet's corner and scales to 1/32 point. The page devices are
// portrait, so landscape also turns by 90 degrees and first shifts by the sheet's short side:
// Letter gives 8.5 - 0.25 = 8.25 inches, Roll1 20.5 + 0.6 = 21.1.
std::string setup_line() {
  const PsState& s = psstate;
  const bool roll = s.pprnam.rfind("/Roll", 0) == 0;
  if (s.landscape)
    return cfmt(roll ? " %5.2f inch .67 inch translate 90 rotate 0.03125 0.03125 scale\n"
                     : " %5.2f inch .25 inch translate 90 rotate 0.03125 0.03125 scale\n",
                roll ? s.ysize + 0.6 : s.ysize - 0.25);
  return roll ? " .60 inch .67 inch translate 0.03125 0.03125 scale\n"
              : " .25 inch .25 inch translate 0.03125 0.03125 scale\n";
}

// The order matters: papername must exist before the setup part runs papersize, and the scaling
// comes after the page device is set, because setpagedevice resets the transformation. Patterns
// are numbered from 2.
std::string prolog() {
  std::string p(kPrologHead);
  p += cfmt(" /papername {%s} def\n", psstate.pprnam.c_str());
  int n = 2;
  for (std::string_view tile : kPatternTiles) p += pattern_definition(n++, tile);
  p += kPrologSetup;
  p += setup_line();
  p += kPrologTail;
  return p;
}

}  // namespace

// Needs a name set by psdatt that has not been used up by pclosp; otherwise iret is PS_NO_FILE and
// nothing is opened.
void psopen(int& iret) {
  iret = 0;
  PsState& s = psstate;
  // A finished file is never started anew under the same name.
  if (s.filnam.empty() || s.finished) {
    iret = PS_NO_FILE;
    return;
  }
  int ier = 0;
  s.flun = cfl_wopn(s.filnam, ier);
  if (!s.flun) {
    iret = PS_NO_FILE;
    return;
  }
  WriteCheck check(iret);
  s.opnfil = 1;
  s.psplot = 0;
  // Cleared before the prolog goes out, so that a failure in the prolog already counts against
  // this file.
  s.write_failed = false;
  put(prolog());
  s.nnpage = 1;
  s.iawdth = 0;
  s.resetc = 1;
}

// Does nothing, with status 0, while no file is open or nothing has been drawn, so a clear before
// the first drawing gives no blank page.
void pclear(int& iret) {
  iret = 0;
  PsState& s = psstate;
  if (!s.opnfil || !s.psplot) return;
  WriteCheck check(iret);
  ++s.nnpage;
  // showpage resets the graphics state; the gsave and grestore around it keep the origin and scale
  // from setup_line for the next page.
  put(" gsave showpage grestore\n" + cfmt("%%%%Page:%5u  ?\n", s.nnpage));
}

// Ejects the last page, undoes the prolog's save and supplies the page count and fonts that the
// header announced as (atend). Without an open file it returns 0.
void pclosp(int& iret) {
  iret = 0;
  PsState& s = psstate;
  if (!s.opnfil) return;
  std::string t = " gsave showpage grestore\n restore\n %%Trailer\n";
  // Through cfmt a percent sign must be doubled, so four give the two wanted; the plain strings
  // around it are written as they stand.
  t += cfmt(" %%%%Pages: %5u\n", s.nnpage);
  t += " %%DocumentsFont:\n";
  for (const std::string& f : s.fontus) t += " %%+ " + f + "\n";
  put(t);
  int ier = 0;
  cfl_clos(s.flun, ier);
  // One failed write at any time since psopen is enough to report the whole file as bad, even if
  // the close succeeds.
  if (ier != 0 || s.write_failed) iret = PS_NO_FILE;
  s.opnfil = 0;
  s.iawdth = 0;
  s.fontus.clear();
  // A new file starts with no font selected. Clearing the remembered font and size makes the next
  // text write both again.
  txsizs = 0;
  isfont = 0;
  s.finished = true;
  s.write_failed = false;
}

void pendd(int ieop, int& iret) {
  iret = 0;
  if (ieop == 1) pclosp(iret);
}

// Only names the file and sets its paper and colour table; psopen does the opening. With an empty
// or unchanged name just kctype and kunit are set, and the output arguments keep the caller's
// values.
void psdatt(int iunit, std::string_view fname, int lenf, int itype, float xsz, float ysz,
            int& ileft, int& ibot, int& iright, int& itop, int& numclr, int& iret) {
  iret = 0;
  PsState& s = psstate;
  kctype = itype;
  kunit = iunit;
  const std::string_view name = first_chars(fname, lenf);
  // Without a new name the open file stays as it is.
  if (name.empty() || name == s.filnam) return;
  int closed = 0;
  pclosp(closed);
  ileft = ibot = 1;
  choose_paper(xsz, ysz, iright, itop);
  s.filnam = name;
  // Must follow pclosp, which sets finished when it closes a file; the new name may be opened
  // again.
  s.finished = false;
  // The caller must learn that the file just closed is incomplete.
  iret = closed == PS_NO_FILE ? PS_NO_FILE : PS_NEW_FILE;
  s.tblnam = itype == 2 ? "coltbl.psc" : "coltbl.psg";
  s.nncolr = itype == 2 ? 32 : 20;
  numclr = s.nncolr;
  int ier = 0;
  pscint(ier);
}

void reset_ps_state() {
  psstate = PsState{};
  ps_write_hook = nullptr;
  failures = 0;
}

}  // namespace broma
