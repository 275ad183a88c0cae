#include "driver/active/gn/colors.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "common/chars.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/in/imgdef.h"

namespace broma {

ZavCmap zavCmap;
std::array<ZavColor, kGraphColors> zavColrs;
int nzavC = 0;

namespace {

constexpr std::size_t kChunk = 79;  // characters per read of an 80-byte buffer

bool csinit_done = false;

// The next piece of the file as an 80-byte line buffer reads it: up to the
// line end or 79 characters. False at the end of the file.
bool read_piece(std::FILE* fp, std::string& piece) {
  piece.clear();
  int c = 0;
  while (piece.size() < kChunk && (c = std::fgetc(fp)) != EOF) {
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !piece.empty();
}

bool is_comment(std::string_view first) {
  return first[0] == '#' || first[0] == ';' || first[0] == '!';
}

// The fields of a colour line; empty for a line that holds no colour.
// Lines of fewer than five fields are skipped too: they would leave the
// members of an earlier load in the entry.
std::vector<std::string_view> colour_fields(std::string_view line) {
  std::vector<std::string_view> f = words(line, " \t\n\r");
  if (f.size() < 5 || is_comment(f[0])) f.clear();
  return f;
}

// Leading decimal digits with an optional sign; 0 when there are none.
// Values beyond the int range saturate (they are out of range anyway).
int leading_int(std::string_view s) {
  std::size_t i = 0;
  const bool neg = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) ++i;
  long long v = 0;
  for (; i < s.size() && is_digit(s[i]); ++i)
    v = std::min<long long>(v * 10 + (s[i] - '0'), INT_MAX);
  return static_cast<int>(neg ? -v : v);
}

bool in_range(int c) { return c >= 0 && c <= 255; }

// First map entry whose full name, abbreviation or X name equals name,
// letter case aside; -1 when none.
int find_by_name(std::string_view name) {
  const std::string u = to_upper(name);
  for (int i = 0; i < zavCmap.count; ++i) {
    const ZavCmapEntry& e = zavCmap.color[i];
    if (to_upper(e.gcname.view()) == u || to_upper(e.abvname.view()) == u || to_upper(e.xname.view()) == u)
      return i;
  }
  return -1;
}

int find_by_rgb(int r, int g, int b) {
  for (int i = 0; i < zavCmap.count; ++i) {
    const ZavCmapEntry& e = zavCmap.color[i];
    if (e.red == r && e.green == g && e.blue == b) return i;
  }
  return -1;
}

bool valid_number(int indx) { return indx >= 0 && indx < nzavC; }

void set_reference(ZavColor& c, int entry) {
  c.index = entry;
  c.red = c.green = c.blue = -1;
}

void set_own(ZavColor& c, int r, int g, int b) {
  c.index = -1;
  c.red = r;
  c.green = g;
  c.blue = b;
}

std::string join_words(const std::vector<std::string_view>& f, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < f.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += f[i];
  }
  return s;
}

// One map line into entry e; true when its components are valid.
bool parse_map_line(const std::vector<std::string_view>& f, ZavCmapEntry& e) {
  e.gcname = f[0];
  e.abvname = f[1];
  e.red = leading_int(f[2]);
  e.green = leading_int(f[3]);
  e.blue = leading_int(f[4]);
  e.xname = join_words(f, 5);
  return in_range(e.red) && in_range(e.green) && in_range(e.blue);
}

// Components of a graphics table line; a word starting with N marks them
// absent.
struct LineComponents {
  int rgb[3] = {0, 0, 0};
  bool valid = true;
};

LineComponents parse_components(const std::vector<std::string_view>& f) {
  LineComponents lc;
  for (int k = 0; k < 3; ++k) {
    const std::string_view w = f[2 + k];
    if (w[0] == 'N' || w[0] == 'n') {
      lc.valid = false;
      continue;
    }
    lc.rgb[k] = leading_int(w);
    if (!in_range(lc.rgb[k])) lc.valid = false;
  }
  return lc;
}

// Defines colour c from a graphics table line; false when the line
// defines nothing.
bool define_from_line(const std::vector<std::string_view>& f, ZavColor& c) {
  const LineComponents lc = parse_components(f);
  const int entry = find_by_name(f[0]);
  if (entry < 0 && !lc.valid) return false;
  c.name = f[0];
  if (entry >= 0) {
    const ZavCmapEntry& m = zavCmap.color[entry];
    const bool same = lc.rgb[0] == m.red && lc.rgb[1] == m.green && lc.rgb[2] == m.blue;
    if (!lc.valid || same) {
      set_reference(c, entry);
      return true;
    }
  }
  set_own(c, lc.rgb[0], lc.rgb[1], lc.rgb[2]);
  return true;
}

// Reads the colour lines of a table into at most room entries; define
// takes line n into entry n and tells whether it did. The count read, or
// -1 (iret -1) when the table does not open, which leaves the entries
// alone; iret 2 when a colour line found no room.
template <class Define>
int read_colour_table(const char* name, int room, Define define, int& iret) {
  iret = 0;
  int ier = 0;
  CflFile fp = cfl_tbop(name, "colors", ier);
  if (!fp) {
    iret = CLR_NO_TABLE;
    return -1;
  }
  int n = 0;
  std::string piece;
  while (read_piece(fp.get(), piece)) {
    const std::vector<std::string_view> f = colour_fields(piece);
    if (f.empty()) continue;
    if (n == room) {
      iret = CLR_NOT_FOUND;
      break;
    }
    if (define(f, n)) ++n;
  }
  return n;
}

}  // namespace

void cctabl(const char* coltbl, int& iret) {
  const int n = read_colour_table(coltbl ? coltbl : "coltbl.tbl", kMapColors,
                                  [](const auto& f, int i) { return parse_map_line(f, zavCmap.color[i]); }, iret);
  if (n >= 0) zavCmap.count = n;
}

void csctbl(const char* tblnam, int& iret) {
  const int n = read_colour_table(tblnam && *tblnam ? tblnam : "coltbl.xwp", kGraphColors,
                                  [](const auto& f, int i) { return define_from_line(f, zavColrs[i]); }, iret);
  if (n >= 0) nzavC = n;
}

void cscnam(int indx, std::string_view clrname, int& iret) {
  if (!valid_number(indx)) {
    iret = CLR_BAD_NUMBER;
    return;
  }
  ZavColor& c = zavColrs[indx];
  if (to_upper(clrname) == to_upper(c.name.view())) {
    iret = c.index == -1 ? CLR_NOT_FOUND : 0;
    return;
  }
  const int entry = find_by_name(clrname);
  c.name = clrname;
  set_reference(c, entry);
  iret = entry >= 0 ? 0 : CLR_NOT_FOUND;
}

void cscrgb(int indx, int red, int green, int blue, int& iret) {
  iret = 0;
  if (!valid_number(indx)) {
    iret = CLR_BAD_NUMBER;
    return;
  }
  ZavColor& c = zavColrs[indx];
  if (red == -1 && green == -1 && blue == -1) {
    if (c.index < 0) iret = CLR_BAD_COMPONENTS;
    return;
  }
  if (!in_range(red) || !in_range(green) || !in_range(blue)) {
    iret = CLR_BAD_COMPONENTS;
    return;
  }
  if (red == c.red && green == c.green && blue == c.blue) return;
  const int entry = find_by_rgb(red, green, blue);
  if (entry >= 0) {
    set_reference(c, entry);
    c.name = zavCmap.color[entry].gcname.view();
  } else {
    set_own(c, red, green, blue);
    c.name = "No Name";
    iret = CLR_NOT_FOUND;
  }
}

void cqcomp(int cindex, std::string* clrname, int& red, int& green, int& blue, std::string* xname,
            int& iret) {
  if (!valid_number(cindex)) {
    red = green = blue = 0;
    iret = CLR_BAD_NUMBER;
    return;
  }
  iret = 0;
  const ZavColor& c = zavColrs[cindex];
  if (clrname) *clrname = c.name.str();
  if (c.index < 0) {
    red = c.red;
    green = c.green;
    blue = c.blue;
    if (xname) *xname = "No name";
    return;
  }
  const ZavCmapEntry& e = zavCmap.color[c.index];
  red = e.red;
  green = e.green;
  blue = e.blue;
  if (xname) *xname = e.xname.str();
}

void cqcomp_lengths(int index, std::string& clrnam, int& red, int& green, int& blue,
                    std::string& xname, int& clen, int& xlen, int& iret) {
  cqcomp(index == 101 ? 0 : index, &clrnam, red, green, blue, &xname, iret);
  if (iret != 0) {
    red = green = blue = 0;
    clen = xlen = 0;
    return;
  }
  clen = static_cast<int>(clrnam.size());
  xlen = static_cast<int>(xname.size());
}

void csinit(int& iret) {
  iret = 0;
  if (csinit_done) return;
  std::vector<unsigned char>().swap(imgData);
  std::vector<unsigned char>().swap(rawData);
  last_rawsize = 0;
  csinit_done = true;
}

void reset_gn_state() {
  zavCmap = ZavCmap{};
  zavColrs = {};
  nzavC = 0;
  csinit_done = false;
}

}  // namespace broma
