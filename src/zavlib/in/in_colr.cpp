// Colour lists.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "plot/color/color.h"
#include "zavlib/in/user_input.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr int kMaxEntries = 50;
constexpr int kMaxListed = 50;

// The colours produced so far, never more than room.
struct Colours {
  std::vector<int> list;
  // Until in_colr sets it, room is 0 and add() drops everything.
  std::size_t room = 0;
  bool full() const { return list.size() >= room; }
  void add(long c) {
    if (!full()) list.push_back(static_cast<int>(c));
  }
};

int number_or(std::string_view text, int dflt) {
  int v = 0, ier = 0;
  st_numb_(text, v, ier);
  return ier == 0 ? v : dflt;
}

// "c=name", "c=r:g:b" or "c=INIT" for a single colour.
void define(int number, std::string_view def) {
  // A number without a definition only selects the colour.
  if (fsig(def).empty()) return;
  int ier = 0;
  if (def.find(':') != std::string_view::npos) {
    int rgb[3];
    int num = 0;
    st_ilst_(def, ":", -1, 3, rgb, num, ier);
    // Applied only when exactly three components are found; otherwise the colour keeps its old
    // definition.
    if (num == 3) gscrgb(number, rgb[0], rgb[1], rgb[2], ier);
    return;
  }
  const std::string name = to_upper(def);
  if (fequal(name, "INIT"))
    gscint(ier);
  else
    gscnam(number, name, ier);
}

// Of the definitions only INIT counts for a range. "1-10-3" gives 1, 4, 7, 10, and "10-1-3" gives
// 10, 7, 4, 1, as the sign of the step comes from the order of the ends.
void range(std::string_view first, std::string_view last, std::string_view inc, int itype,
           std::string_view def, Colours& out) {
  int ier = 0;
  if (fequal(to_upper(def), "INIT")) gscint(ier);
  const long lo = number_or(first, IMISSD);
  const long hi = number_or(last, IMISSD);
  long step = itype == 2 ? std::labs(number_or(inc, IMISSD)) : 1;
  if (step == 0) step = 1;  // "1-5-0" would never end
  if (lo > hi) step = -step;
  for (long c = lo; step > 0 ? c <= hi : c >= hi; c += step) {
    // Ends a long range as soon as the caller's room is used up.
    if (out.full()) return;
    out.add(c);
  }
}

void entry(std::string_view text, Colours& out) {
  std::vector<std::string> part = fields(2, 16);
  int num = 0, ier = 0;
  st_clst_(text, "=", " ", 2, part, num, ier);
  std::string first(16, ' '), last(16, ' '), inc(16, ' ');
  int itype = 0;
  st_rang_(part[0], first, last, inc, itype, ier);
  if (itype == 0) {
    // A number that cannot be read selects colour 1. The definition is applied even when the list
    // is already full.
    const int number = number_or(part[0], 1);
    out.add(number);
    define(number, part[1]);
    return;
  }
  range(first, last, inc, itype, part[1], out);
}

// A number in a field of w columns, asterisks when it does not fit.
std::string fixed(int v, int w) {
  std::string s = strformat("%*d", w, v);
  if (static_cast<int>(s.size()) > w) s.assign(static_cast<std::size_t>(w), '*');
  return s;
}

void list_table() {
  int ncolr = 0, ier = 0;
  gqncol(ncolr, ier);
  std::fputs("  COLOR  COLOR NAME        RED  GREEN  BLUE  X COLOR NAME\n", stdout);
  for (int c = 1; c <= std::min(ncolr, kMaxListed); ++c) {
    std::string name(16, ' '), xname(32, ' ');
    int r = 0, g = 0, b = 0;
    gqcomp(c, name, r, g, b, xname, ier);
    // A blank second name is shown as "redefined".
    if (fsig(xname).empty()) fassign(xname, "redefined");
    const std::string line = "    " + fixed(c, 3) + "  " + name + " " + fixed(r, 4) + "   " +
                             fixed(g, 4) + "  " + fixed(b, 4) + "  " + xname + "\n";
    std::fputs(line.c_str(), stdout);
  }
  std::fputs("\n", stdout);
}

}  // namespace

void in_colr(std::string_view colors, int nexp, std::span<int> icolor, int& iret) {
  if (nexp < 1) {
    iret = IN_BAD_COUNT;
    return;
  }
  std::string text = field(colors, 80);
  const std::size_t len = fsig(text).size();
  if (len == 0) {
    iret = IN_BLANK_LIST;
    // Only the first element is written for a blank list.
    if (!icolor.empty()) icolor[0] = 0;
    return;
  }
  const bool show = text[len - 1] == '?';
  // The question mark is blanked so that it is not parsed as part of the last entry.
  if (show) text[len - 1] = ' ';
  iret = IN_OK;

  std::vector<std::string> entries = fields(kMaxEntries, 24);
  int num = 0, ier = 0;
  st_clst_(text, ";", " ", kMaxEntries, entries, num, ier);
  Colours out;
  // The smaller of nexp and the span's size, which keeps the writes below inside icolor.
  out.room = std::min(static_cast<std::size_t>(nexp), icolor.size());
  // At least one entry is handled, and those beyond nexp are skipped along with their definitions.
  const int used = std::max(1, std::min(num, nexp));
  for (int i = 0; i < used; ++i) entry(entries[static_cast<std::size_t>(i)], out);

  // Negative numbers become colour 0.
  for (int& c : out.list) c = std::max(c, 0);
  if (!out.list.empty())
    for (std::size_t i = 0; i < out.room; ++i) icolor[i] = out.list[i % out.list.size()];
  // Listed last, so the table shows the definitions just made.
  if (show) list_table();
}

}  // namespace broma
