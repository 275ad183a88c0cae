/*
 * Loads the stroke fonts into one global list and copies a single font out into flat arrays of the
 * caller. ctb_hfread_ goes through kFonts in order, decodes each line into a character and appends
 * a font once the reading of its table has ended. ctb_hfgetfont_ searches by font code, not by
 * position, and loads nothing itself, so ctb_hfread_ has to run first.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "zavlib/cfl/cfl.h"
#include "zavlib/cfl/cfl_detail.h"
#include "zavlib/cst/cst.h"
#include "zavlib/ctb/ctb.h"

namespace broma {

int _nhfont = 0;
std::vector<hffont_t> _hfontTbl;

namespace {

constexpr struct {
  const char* table;
  int code;
} kFonts[kHfMaxFonts] = {{"hfont03.tbl", 3},  {"hfont23.tbl", 23}, {"hfont04.tbl", 4},
                         {"hfont14.tbl", 14}, {"hfont24.tbl", 24}, {"hfont34.tbl", 34}};

// Coordinates are letters counted from 'R' as zero: 'M' gives -5 and 'W' gives 5.
int coord(char c) { return static_cast<int>(static_cast<unsigned char>(c)) - 'R'; }

// Decodes one character line. False when the line cannot hold what its pair
// count says, or its numbers do not read: such a line is left out.
bool decode(const std::string& line, hfchar_t& ch, const char*& item) {
  // The first five characters hold the character number and the next three the pair count.
  if (line.size() < 8) return false;
  int code = 0;
  int npair = 0;
  int ier1 = 0;
  int ier2 = 0;
  cst_numb(std::string_view(line).substr(0, 5), code, ier1);
  cst_numb(std::string_view(line).substr(5, 3), npair, ier2);
  if (ier1 != 0 || ier2 != 0) return false;
  // The pair count includes the pair of bounds at offsets 8 and 9, so the points are one fewer. A
  // count of 9 means 8 points and needs a line of 10 + 2 * 8 = 26 characters.
  const int npts = npair - 1;
  const std::size_t need = 10 + 2 * static_cast<std::size_t>(std::max(npts, 0));
  if (line.size() < need) return false;
  ch.ascii_val = code;
  ch.npts = npts;
  ch.xmin = coord(line[8]);
  ch.xmax = coord(line[9]);
  // item is set ahead of each allocation so that the handler in ctb_hfread_ can name the one that
  // failed.
  item = " ctb_hfread - _hfontTbl[ifont].character[ii].point_code";
  ch.point_code = line;
  item = " ctb_hfread - _hfontTbl[ifont].character[ii].point";
  // A character without points still gets one placeholder point, but npts stays below 1, so
  // ctb_hfgetfont_ copies no point for it.
  if (npts < 1) {
    ch.point.assign(1, hfpoint_t{0, 0});
    return true;
  }
  ch.point.resize(static_cast<std::size_t>(npts));
  for (std::size_t k = 0; k < ch.point.size(); ++k) {
    const char cx = line[10 + 2 * k];
    const char cy = line[11 + 2 * k];
    // A blank followed by 'R' is the pen lift; decoded as plain coordinates it would be (-50, 0).
    ch.point[k] = cx == ' ' && cy == 'R' ? hfpoint_t{-99, -99} : hfpoint_t{coord(cx), coord(cy)};
  }
  return true;
}

}  // namespace

void ctb_hfread_(int& iret) {
  iret = 0;
  _nhfont = 0;
  const char* item = "ctb_hfread - _hfontTbl";
  int ier = 0;
  try {
    _hfontTbl.clear();
    _hfontTbl.reserve(kHfMaxFonts);
    for (const auto& f : kFonts) {
      const cfl_detail::CountedTable table = cfl_detail::open_counted(f.table, "hershey");
      if (table.lines <= 0) {
        iret = CTB_NOT_FOUND;
        return;
      }
      hffont_t font;
      font.font_code = f.code;
      item = "ctb_hfread - _hfontTbl[ifont].character";
      font.character.reserve(static_cast<std::size_t>(table.lines));
      std::string line;
      for (;;) {
        cfl_trln(table.fp.get(), 256, line, ier);
        // The end of the table or a read error ends this font with the characters read so far,
        // while a line too long for the buffer is only skipped.
        if (ier < 0 || ier == CFL_EOF) break;
        if (ier == CFL_LINE_CUT) continue;
        hfchar_t ch;
        if (decode(line, ch, item)) font.character.push_back(std::move(ch));
      }
      font.numchr = static_cast<int>(font.character.size());
      _hfontTbl.push_back(std::move(font));
      // Counted after the append, so running out of memory leaves _nhfont equal to the number of
      // fonts in the list.
      ++_nhfont;
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", item);
    iret = CTB_FONT_NO_MEMORY;
  }
}

void ctb_hfgetfont_(int fn, int mxpt, int& numchr, std::span<int> ascv, std::span<int> ixmin,
                    std::span<int> ixmax, std::span<int> npnts, std::span<int> ixc,
                    std::span<int> iyc, int& iret) {
  iret = 0;
  const hffont_t* font = nullptr;
  const std::size_t nf =
      std::min(_hfontTbl.size(), static_cast<std::size_t>(std::max(_nhfont, 0)));
  for (std::size_t i = 0; i < nf && font == nullptr; ++i)
    if (_hfontTbl[i].font_code == fn) font = &_hfontTbl[i];
  if (font == nullptr) {
    iret = CTB_FONT_NOT_LOADED;
    return;
  }
  // A negative mxpt has to be refused before the conversion to size_t below, which would turn it
  // into a huge slot size.
  if (mxpt < 0) {
    iret = CTB_HF_TOO_SMALL;
    return;
  }
  // A character with more points than a slot holds is left out.
  auto fits = [&](const hfchar_t& c) { return c.npts <= mxpt; };
  std::size_t n = 0;
  // Counting the fitting characters first lets all the array sizes be checked before anything is
  // written.
  for (const hfchar_t& c : font->character) n += fits(c) ? 1 : 0;
  const std::size_t slots = n * static_cast<std::size_t>(mxpt);
  if (ascv.size() < n || ixmin.size() < n || ixmax.size() < n || npnts.size() < n ||
      ixc.size() < slots || iyc.size() < slots) {
    iret = CTB_HF_TOO_SMALL;
    return;
  }
  std::size_t i = 0;
  for (const hfchar_t& c : font->character) {
    if (!fits(c)) continue;
    ascv[i] = c.ascii_val;
    ixmin[i] = c.xmin;
    ixmax[i] = c.xmax;
    npnts[i] = c.npts;
    // Each copied character owns mxpt places: with mxpt 100 the third one starts at 200. Places
    // beyond its own points are not written.
    const std::size_t base = i * static_cast<std::size_t>(mxpt);
    for (int k = 0; k < c.npts && static_cast<std::size_t>(k) < c.point.size(); ++k) {
      ixc[base + static_cast<std::size_t>(k)] = c.point[static_cast<std::size_t>(k)].x;
      iyc[base + static_cast<std::size_t>(k)] = c.point[static_cast<std::size_t>(k)].y;
    }
    ++i;
  }
  numchr = static_cast<int>(n);
}

}  // namespace broma
