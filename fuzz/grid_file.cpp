// Grid files: opened by name, their times and levels listed, their grids
// read. The first 8 bytes are settings (the open's block limits, room
// sizes, the coordinate of the reads); the rest is the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "gridlib/gd/gd.h"
#include "support/fuzz_support.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/st/st.h"
#include "zavlib/tg/tg.h"

using namespace broma;

namespace {

constexpr int kSettings = 8;

// In both tables -1 marks a free slot, so a single other value means that a file is still held
// open.
bool files_closed() {
  return std::all_of(zavbdta.lundm.begin(), zavbdta.lundm.end(), [](int l) { return l == -1; }) &&
         std::all_of(zavbdta.igrdfn.begin(), zavbdta.igrdfn.end(), [](int l) { return l == -1; });
}

// The room in the vector and the count asked for are drawn separately, and the answer must respect
// both. With room for 5 and maxtim 40 at most 5 times may come back; with maxtim -1 there must be
// none.
void list_times(fuzz::Input& set, int acc) {
  const auto room = static_cast<std::size_t>(set.number(0, 40));
  std::vector<std::string> times = fields(room, 20);
  int ntime = -5, iret = 99;
  const int maxtim = set.number(-1, 40);
  gd_gtim_(acc, maxtim, times, ntime, iret);
  FUZZ_PROMISE(iret == 0 && ntime >= 0 && static_cast<std::size_t>(ntime) <= room && ntime <= std::max(maxtim, 0));
  // The asterisks make a change visible: a failed listing must hand the text back exactly as it
  // came.
  std::string joined(static_cast<std::size_t>(set.number(0, 400)), '*');
  const std::string before = joined;
  gd_gtimw_(acc, set.number(-1, 400), ";", joined, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, GD_READ_FAILED}));
  if (iret != 0) FUZZ_PROMISE(joined == before);
  int numgrd = 0;
  std::string first(20, ' '), last(20, ' ');
  gd_ngrd_(acc, numgrd, first, last, iret);
  FUZZ_PROMISE(iret == 0 && numgrd >= 0 && numgrd <= grdcmn.mgrid[0]);
}

// A part of a grid read whole: the same values, bit for bit, and header.
void read_range(fuzz::Input& set, int acc, const std::array<std::string, 2>& times, const std::array<int, 2>& levels,
                int vcord, const std::string& parm, const std::vector<float>& whole, int n,
                const std::vector<int>& ghdr) {
  // The length is drawn after the start so that the range cannot pass the end. With n 12 and first
  // 9 it holds 1 to 3 values. This needs n to be at least 1, which the caller has checked through
  // igx and igy.
  const int first = set.number(0, n - 1);
  std::vector<float> part(static_cast<std::size_t>(set.number(1, n - first)), 7.0f);
  std::vector<int> phdr(ghdr.size());
  int igx = 0, igy = 0, iret = 99;
  gd_rdat_range(acc, times[0], times[1], levels[0], levels[1], vcord, parm, first, part, igx, igy, phdr, iret);
  // The bytes are compared rather than the floats, because a damaged file can hold NaNs, and a NaN
  // never equals itself.
  FUZZ_PROMISE(iret == 0 && igx * igy == n && phdr == ghdr &&
               std::memcmp(part.data(), whole.data() + first, part.size() * sizeof(float)) == 0);
}

// The grid of column icol by its own identifier, and the levels at its times.
void read_column(fuzz::Input& set, int acc, int icol, std::size_t room) {
  std::array<int, kDmMaxKeys> hdr{};
  int iret = 0;
  // The identifier is taken from the column's own header, so the read asks for something the file
  // claims to hold. Words 0-1 and 2-3 are the two times, 4 and 5 the levels, 6 the coordinate and
  // 7-9 the packed parameter name.
  dm_rclh_(1, icol, hdr, iret);
  if (iret != 0) return;
  std::array<std::string, 2> times = {std::string(20, ' '), std::string(20, ' ')};
  for (std::size_t t = 0; t < 2; ++t) {
    std::array<int, 3> g{};
    // For t = 1 the span starts at word 2, which is the second time.
    tg_ftoi_(std::span<const int>(hdr).subspan(2 * t, 2), g, iret);
    tg_itoc_(g, times[t], iret);
  }
  std::string parm(12, ' ');
  int nchar = 0;
  st_itos_(std::span<const int>(hdr).subspan(7, 3), 3, nchar, parm, iret);
  const std::array<int, 2> levels = {hdr[4], hdr[5]};
  std::vector<float> grid(room, 7.0f);
  std::vector<int> ghdr(static_cast<std::size_t>(set.number(0, 130)));
  int igx = -5, igy = -5;
  // One of the five possible draws replaces the column's own coordinate with -1, so both forms of
  // the request are tried.
  const int vcord = set.number(-1, 3) == -1 ? -1 : hdr[6];
  gd_rdat_(acc, times, levels, vcord, parm, grid, igx, igy, ghdr, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, GD_READ_FAILED, GD_NO_GRID}));
  if (iret == 0) {
    // The product is formed in 64 bits because sizes from a damaged file could overflow an int.
    // Once it is known to fit the room, at most 3000, the plain igx * igy below cannot overflow.
    FUZZ_PROMISE(igx >= 1 && igy >= 1 && static_cast<std::int64_t>(igx) * igy <= static_cast<std::int64_t>(room));
    read_range(set, acc, times, levels, vcord, parm, grid, igx * igy, ghdr);
  } else {
    FUZZ_PROMISE(igx == 0 && igy == 0);
  }
  const auto lroom = static_cast<std::size_t>(set.number(0, 20));
  // Each level takes two integers, hence twice the room; nlev counts pairs.
  std::vector<int> lev(2 * lroom);
  int nlev = -5;
  const int maxlev = set.number(-1, 20);
  gd_glev_(acc, times, hdr[6], maxlev, lev, nlev, iret);
  FUZZ_PROMISE(iret == 0 && nlev >= 0 && static_cast<std::size_t>(nlev) <= lroom && nlev <= std::max(maxlev, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The settings reader sees no more than the first 8 bytes and the same count is skipped for the
  // file. An input shorter than that gives an empty file rather than a read past the end.
  fuzz::Input set(data, std::min<std::size_t>(size, kSettings));
  const std::size_t skip = std::min<std::size_t>(size, kSettings);
  const std::string path = fuzz::write_file(
      "f.grd", std::string_view(reinterpret_cast<const char*>(data) + skip, size - skip));
  reset_gd_state();
  reset_dm_state();
  reset_dp_state();
  reset_er_state();
  reset_fl_state();
  int ier = 0;
  in_bdta_(ier);
  er_stat_(0, -1, false, ier);  // no message lines

  const int mxanl = set.number(-1, 200), mxnav = set.number(-1, 300);
  std::vector<float> anl(static_cast<std::size_t>(set.number(0, 140)), 7.0f), nav(300, 7.0f);
  int acc = 0, mxgrd = -5, iret = 99;
  gd_open_(path, false, mxanl, mxnav, acc, anl, nav, mxgrd, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, GD_OPEN_FAILED}));
  if (iret != 0) {
    // A failed open must give back no access number and leave no slot taken.
    FUZZ_PROMISE(acc == 0 && files_closed());
    return 0;
  }
  FUZZ_PROMISE(acc == 4 && mxgrd >= 0);
  FUZZ_PROMISE(grdcmn.ktgrid[0] >= 0 && grdcmn.ktgrid[0] <= kGdMaxTimes && grdcmn.khdrln[0] >= 0 &&
               grdcmn.khdrln[0] <= kGdMaxHeader - 2);
  // Words past the limit asked for must keep their 7.0 filler. With mxnav -1 the clamp gives 0, so
  // all 300 must be untouched.
  for (std::size_t i = static_cast<std::size_t>(std::clamp(mxnav, 0, kNavWords)); i < nav.size(); ++i)
    FUZZ_PROMISE(nav[i] == 7.0f);
  list_times(set, acc);
  const auto room = static_cast<std::size_t>(set.number(0, 3000));
  // Columns count from 1. The cap of 6 bounds the work when a file claims a great many grids.
  for (int c = 1; c <= std::min(mxgrd, 6); ++c) read_column(set, acc, c, room);
  // The close is given -1 instead of acc, and afterwards every slot must be free again.
  gd_clos_(-1, iret);
  FUZZ_PROMISE(iret == 0 && files_closed() && fuzz::handles_free());
  return 0;
}
