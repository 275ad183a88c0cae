// Text in the standard PostScript fonts.
#include <algorithm>
#include <cmath>
#include <string>

#include "driver/active/ps/ps.h"
#include "driver/active/ps/ps_detail.h"

namespace broma {

using namespace ps_detail;

namespace {

// Groups of three families in the order plain, oblique, bold, bold oblique. Font numbers start at
// 1, so 8 is entry 7, Helvetica-Bold.
constexpr const char* kFonts[12] = {
    "Courier",         "Helvetica",         "Times-Roman", "Courier-Oblique",
    "Helvetica-Oblique", "Times-Italic",      "Courier-Bold", "Helvetica-Bold",
    "Times-Bold",      "Courier-BoldOblique", "Helvetica-BoldOblique", "Times-BoldItalic"};

constexpr int kMaxChars = 400;
// Sizes closer than this count as equal, and a remembered size below it means that none is set.
constexpr float kSizeEps = 0.0005f;

// Where a string stands against its reference point: the x adjustment and
// the character positions it covers.
struct Placement {
  double adjust;
  int first, last;
};

// Positions are in characters from the reference point. Five characters cover 0 to 5 when kjust is
// 1, -5 to 0 when it is 3, and otherwise -2 to 2, as the halves are cut to whole numbers.
Placement placement(int lens) {
  if (kjust == 1) return {-100.0 * txsizr, 0, lens};
  if (kjust == 3) return {100.0 * txsizr, -lens, 0};
  return {0.0, -(lens / 2), lens / 2};
}

// Writes only when the font changes. The Latin-1 form copies the font dictionary without its FID
// entry, replaces the encoding and defines the result under a new name. FF leaves the font on the
// stack for select_size, which must therefore run next.
void select_font(bool latin1) {
  PsState& s = psstate;
  if (irfont == isfont) return;
  std::string name;
  pfontn(irfont, name);
  const char* n = name.c_str();
  if (latin1)
    put(cfmt(" /%s findfont\n dup length dict begin\n"
             "   {1 index /FID ne {def} {pop pop} ifelse} forall\n"
             "   /Encoding ISOLatin1Encoding def\n   currentdict\n end\n"
             " /%s-ISOLatin1 exch definefont pop\n /%s-ISOLatin1 FF\n",
             n, n, n));
  else
    put(cfmt(" /%s FF\n", n));
  isfont = irfont;
  // The font just found is unscaled, so select_size must give it a full size and not a ratio.
  txsizs = 0;
  // Each name is kept once, for the font list pclosp writes in the trailer.
  if (std::find(s.fontus.begin(), s.fontus.end(), name) == s.fontus.end()) s.fontus.push_back(name);
}

void select_size() {
  if (std::fabs(txsizr - txsizs) <= kSizeEps) return;
  // Size 1 is 320 units, or 10 points. If a size is already set, CF fetches the scaled font and
  // only the ratio is applied: going from 1 to 1.5 writes 1.500, not 480.
  double scale = 320.0 * txsizr;
  if (std::fabs(txsizs) >= kSizeEps) {
    put(" CF\n");
    scale = static_cast<double>(txsizr) / txsizs;
  }
  put(cfmt(" [%10.3f 0 0 %10.3f 0 0] MS\n", scale, scale));
  txsizs = txsizr;
}

// The characters as one PostScript string.
std::string escaped(std::string_view t) {
  std::string out;
  out.reserve(t.size() + 8);
  for (char c : t) {
    // These characters would end, nest or alter a PostScript string, so each gets a backslash: a(b
    // becomes a\(b.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Common part of ptext and ptextc. With cut false the text is drawn whole or not at all; with cut
// true it is shortened at the right clip bound.
void write_text(bool cut, float xr, float yr, std::string_view cchar, int lens, int ixoff,
                int iyoff, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
                int& iret) {
  iret = 0;
  WriteCheck check(iret);
  lens = std::clamp(lens, 0, static_cast<int>(cchar.size()));
  const Placement p = placement(lens);
  // Offsets count half characters, hence the division by 2; ispanx and ispany give the direction
  // of each axis.
  const double x = xr + ispanx * (p.adjust + ixoff / 2.0 * txszx * txsizr);
  const double y = yr + ispany * (-90.0 * txsizr + iyoff / 2.0 * txszy * txsizr);
  const int jx = nint(x);
  const int jy = nint(y);
  if (!begin_drawing(Mono::only_colour_1, iret)) return;
  const int jxost = nint(jx + txsizr * (p.first * txszx));
  const int jxoend = nint(jx + txsizr * (p.last * txszx));
  // Multiplying by the axis direction lets one test serve both ways. With ispanx -1, icleft 1000
  // and icrght 0, a jx of 1200 gives -200 and is outside.
  if ((jx - icleft) * ispanx < 0 || (jx - icrght) * ispanx > 0 || (jy - icbot) * ispany < 0 ||
      (jy - ictop) * ispany > 0)
    return;
  if (!cut && ((jxoend - icrght) * ispanx > 0 || (jxost - icleft) * ispanx < 0)) return;
  select_font(!cut);
  select_size();
  const double cell = static_cast<double>(txsizs) * txszx;
  // Whole characters between the text's start and the right bound: from 100 to 1000 with cells of
  // 200 gives 4.5, so 4 are written. A zero cell width sets no limit.
  const long fit = cell > 0 ? static_cast<long>((icrght - jxost) / cell) : lens;
  const int count = static_cast<int>(std::min<long>({fit, lens, kMaxChars}));
  if (count < 1) return;
  const char* op = kjust == 1 ? "LT" : kjust == 3 ? "RT" : "CT";
  put(cfmt(" %6d%6d (%s) %s\n", jx, jy, escaped(cchar.substr(0, static_cast<std::size_t>(count))).c_str(), op));
}

}  // namespace

// Only records the request; the font and size reach the file with the next text. A size of 0 or
// less keeps the present one, and txsize returns the size in force.
void pstext(int itxfn, float sztext, int ijust, float& txsize, int& iret) {
  iret = 0;
  irfont = font_number(itxfn);
  if (sztext > 0) txsizr = sztext;
  txsize = txsizr;
  kjust = ijust;
}

void ptext(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff,
           float /*rotat*/, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
           int& iret) {
  write_text(false, xr, yr, cchar, lens, ixoff, iyoff, ispanx, ispany, icleft, icrght, icbot,
             ictop, iret);
}

void ptextc(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff,
            float /*rotat*/, int ispanx, int ispany, int icleft, int icrght, int icbot, int ictop,
            int& iret) {
  write_text(true, xr, yr, cchar, lens, ixoff, iyoff, ispanx, ispany, icleft, icrght, icbot,
             ictop, iret);
}

// Numbers outside 1 to 12 give Courier.
void pfontn(int ifont, std::string& name) {
  name = ifont >= 1 && ifont <= 12 ? kFonts[ifont - 1] : "Courier";
}

}  // namespace broma
