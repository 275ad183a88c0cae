// The image type table "imgtyp.tbl": source, type and depth to names, the
// pixel range and the colour look-up table.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "common/missing.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/cst/cst.h"
#include "zavlib/er/er.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"

namespace broma {
namespace {

constexpr int kLineLen = 128;  // lines of at most 127 characters
constexpr std::size_t kSourceLen = 20;

struct ImgTbl {
  std::string sat_id;  // at most 20
  std::string imgtyp;  // at most 8
  int minpix = 0, maxpix = 0, satnum = 0, ichnnl = 0, imdpth = 0;
  std::string lutfil;  // at most 14
};

struct TypeTable {
  bool read = false;
  std::vector<ImgTbl> rows;
};
TypeTable table;

// An integer as %i reads it: sign, then 0x hexadecimal, 0 octal, or decimal,
// the whole word and within the integer range.
std::optional<int> c_integer(const std::string& w) {
  if (w.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(w.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// The image type word: a plain integer, or base**exponent; missing for
// anything else and for a power beyond the integer range.
int image_type(const std::string& w) {
  int v = 0, ier = 0;
  cst_numb(w, v, ier);
  if (ier == 0) return v;
  const std::size_t star = w.find("**");
  if (star == std::string::npos) return IMISSD;
  int b = 0, e = 0, ib = 0, ie = 0;
  cst_numb(w.substr(0, star), b, ib);
  cst_numb(w.substr(star + 2), e, ie);
  if (ib != 0 || ie != 0) return IMISSD;
  const double p = std::pow(static_cast<double>(b), static_cast<double>(e));
  if (!std::isfinite(p) || p < INT_MIN || p > INT_MAX) return IMISSD;
  return static_cast<int>(p);
}

// One data line; nothing when it does not scan or a word overruns its field.
std::optional<ImgTbl> scan(const std::string& line) {
  if (line.size() < kSourceLen) return std::nullopt;
  ImgTbl r;
  r.sat_id = std::string(fsig(std::string_view(line).substr(0, kSourceLen)));
  std::vector<std::string> w;
  for (std::string_view v : words(std::string_view(line).substr(kSourceLen))) w.emplace_back(v);
  if (w.size() < 7) return std::nullopt;
  if (w[0].size() > 8 || w[4].size() > 6 || w[6].size() > 14) return std::nullopt;
  r.imgtyp = w[0];
  const auto minpix = c_integer(w[1]), maxpix = c_integer(w[2]), satnum = c_integer(w[3]),
             depth = c_integer(w[5]);
  if (!minpix || !maxpix || !satnum || !depth) return std::nullopt;
  r.minpix = *minpix;
  r.maxpix = *maxpix;
  r.satnum = *satnum;
  r.ichnnl = image_type(w[4]);
  r.imdpth = *depth;
  r.lutfil = w[6];
  return r;
}

void report_missing() {
  int ier = 0;
  er_lmsg_(2, "IM", IM_NO_TABLE, "imgtyp.tbl", ier);
}

// Reads the table once; -7 when it is missing (tried again next time) or
// holds nothing (then read and empty).
int read_table() {
  int ier = 0;
  CflFile fp = cfl_tbop("imgtyp.tbl", "sat", ier);
  if (!fp) {
    report_missing();
    return IM_NO_TABLE;
  }
  table.read = true;
  int nr = 0;
  cfl_tbnr(fp.get(), nr, ier);
  if (ier != 0 || nr <= 0) {
    report_missing();
    return IM_NO_TABLE;
  }
  std::string line;
  for (int i = 0; i < nr; ++i) {
    cfl_trln(fp.get(), kLineLen, line, ier);
    if (ier != 0 && ier != CFL_LINE_CUT) break;
    if (auto r = scan(line)) table.rows.push_back(std::move(*r));
  }
  return IM_OK;
}

}  // namespace

void im_rtbl(int& iret) {
  iret = IM_OK;
  if (!table.read) {
    iret = read_table();
    if (iret != IM_OK) return;
  }
  int radar = 0, source = 0, type = 0, depth = 0, ier = 0;
  im_qimg(radar, source, type, depth, ier);
  for (const ImgTbl& r : table.rows) {
    if (r.satnum == source && r.ichnnl == type && r.imdpth == depth) {
      im_smgd(r.sat_id, r.imgtyp, r.minpix, r.maxpix, r.lutfil, ier);
      return;
    }
  }
  if (radar == 1) {
    im_smgd("", "", 0, 15, "kqd_ref16.tbl", ier);
  } else {
    im_smgd("", "", 0, 255, "GRAY", ier);
  }
  iret = IM_NOT_IN_TABLE;
}

void reset_im_state() {
  table = TypeTable{};
  im_forget_symbology();
}

}  // namespace broma
