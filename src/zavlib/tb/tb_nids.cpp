/*
 * Looks up products by source number and product code in a table that is read from nidprd.tbl on
 * first use and then kept in memory. A lookup makes sure the table is loaded, turns the source
 * number into a class word and takes the first entry with that class and code. The table and its
 * read flag are shared by later lookups until the reset clears both.
 */
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "zavlib/cfl/cfl.h"
#include "zavlib/cfl/cfl_detail.h"
#include "zavlib/er/er.h"
#include "zavlib/tb/tb.h"

namespace broma {

std::vector<RadProduct> radtbl;

namespace {

bool radtbl_read = false;

// The words are views into line, so they are valid only while its text stays alive and unchanged.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> w;
  for (std::size_t b = line.find_first_not_of(" \t"); b != std::string_view::npos;) {
    std::size_t e = line.find_first_of(" \t", b);
    if (e == std::string_view::npos) e = line.size();
    w.push_back(line.substr(b, e - b));
    b = line.find_first_not_of(" \t", e);
  }
  return w;
}

// An integer word with its base prefix (leading 0 octal, 0x hexadecimal).
bool int_word(std::string_view w, int& v) {
  const std::string s(w);
  char* end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose the radix: 10 gives 10, 010 gives 8 and 0x10 gives 16. errno is
  // cleared first because strtol sets it on overflow but does not reset it.
  const long x = std::strtol(s.c_str(), &end, 0);
  if (s.empty() || *end != '\0' || errno != 0 || x < INT_MIN || x > INT_MAX) return false;
  v = static_cast<int>(x);
  return true;
}

bool real_word(std::string_view w, float& v) {
  const std::string s(w);
  char* end = nullptr;
  v = std::strtof(s.c_str(), &end);
  // For an empty text end already points at the terminator, so it takes the separate test to
  // reject it.
  return !s.empty() && *end == '\0';
}

// One entry from a line; a line that does not hold the seven values, or
// whose text words do not fit their fields, gives an empty entry.
RadProduct decode(std::string_view line) {
  const auto w = words(line);
  RadProduct e;
  if (w.size() < 7 || w[0].size() > 8 || w[1].size() > 8 || w[4].size() > 8 ||
      w[6].size() > 20)
    return e;
  // A fresh entry is returned because e may already hold the numbers that did decode.
  if (!int_word(w[2], e.prod) || !int_word(w[3], e.lvls) || !real_word(w[5], e.res))
    return RadProduct{};
  e.type = w[0];
  e.name = w[1];
  e.units = w[4];
  e.desc = w[6];
  return e;
}

// 0 read (or read before), -7 no table or no data line.
int read_radtbl() {
  if (radtbl_read) return 0;
  int ier = 0;
  const cfl_detail::CountedTable table = cfl_detail::open_counted("nidprd.tbl", "rad");
  if (!table.fp) {
    er_lmsg_(2, "TB", TB_TOO_MANY, "nidprd.tbl", ier);
    return TB_TOO_MANY;  // tried again next time
  }
  if (table.lines <= 0) {
    er_lmsg_(2, "TB", TB_TOO_MANY, "nidprd.tbl", ier);
    radtbl.clear();
    // An empty table counts as read, so later calls return 0 and search an empty radtbl.
    radtbl_read = true;
    return TB_TOO_MANY;
  }
  // The entries are built aside and swapped in at the end, so a failed allocation here leaves
  // radtbl and the flag as they were.
  std::vector<RadProduct> tbl;
  try {
    tbl.resize(static_cast<std::size_t>(table.lines));
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "tb_nids:  radtbl");
    return TB_TOO_MANY;
  }
  std::string line;
  for (RadProduct& e : tbl) {
    cfl_trln(table.fp.get(), 127, line, ier);
    if (ier == 0) e = decode(line);  // a cut or failed line stays empty
  }
  radtbl.swap(tbl);
  radtbl_read = true;
  return 0;
}

}  // namespace

void tb_nids_(int isrc, int iprod, std::string& prdnam, int& nlev, std::string& units, float& res,
              std::string& desc, int& iret) {
  prdnam.clear();
  units.clear();
  desc.clear();
  nlev = 0;
  res = 0;
  iret = TB_PRODUCT_NOT_FOUND;
  if (read_radtbl() != 0) {
    iret = TB_TOO_MANY;
    return;
  }
  std::string_view cls;
  // The limits are tested in rising order: 10003 fails the first two tests and is REGIONAL, while
  // 10008 to 10050 and numbers above 10052 fall through to the unknown status.
  if (isrc <= 9999) {
    cls = "LOCAL";
  } else if (isrc == 10000) {
    cls = "NATIONAL";
  } else if (isrc <= 10007) {
    cls = "REGIONAL";
  } else if (isrc == 10051) {
    cls = "ALASKA";
  } else if (isrc == 10052) {
    cls = "HAWAII";
  } else {
    iret = TB_UNKNOWN_SOURCE;
    return;
  }
  for (const RadProduct& e : radtbl) {
    if (e.type.view() != cls || e.prod != iprod) continue;
    prdnam = e.name.str();
    nlev = e.lvls;
    units = e.units.str();
    res = e.res;
    desc = e.desc.str();
    iret = 0;
    return;
  }
}

void reset_tb_state() {
  // With the flag cleared as well, the next lookup reads nidprd.tbl again.
  radtbl.clear();
  radtbl_read = false;
}

}  // namespace broma
