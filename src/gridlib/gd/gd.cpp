/*
 * Opens, checks and closes grid files, keeping grdcmn and zavbdta.igrdfn in step with the DM files
 * beneath them. An open by name first looks for the name among the three slots; otherwise gd_ofil_
 * opens the DM file and checks its layout, and only then is an access number issued. Later calls
 * turn that number back into a slot through gd_fchk_. Closing and failed opens both end in
 * release, which frees the slot. The state is global and unlocked, so calls must not overlap.
 */
#include "gridlib/gd/gd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "gridlib/gd/gd_detail.h"
#include "zavlib/dm/dm.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/st/st.h"

namespace broma {

GrdCmn grdcmn;

using gd_detail::message;
using gd_detail::slot;
using gd_detail::trace;

namespace {

constexpr std::string_view kGridKeys[kGdIdWords] = {"GDT1", "GTM1", "GDT2", "GTM2", "GLV1",
                                                    "GLV2", "GVCD", "GPM1", "GPM2", "GPM3"};

// Releases the DM file of a grid slot (opened or half opened).
int release(int igdfln) {
  int ier = 0;
  // The slot is cleared whatever the close returns, so a failed close still leaves it free for the
  // next open. The status only goes back to the caller.
  dm_clos_(igdfln, ier);
  const std::size_t s = slot(igdfln);
  zavbdta.igrdfn[s] = -1;
  grdcmn.gdwrt[s] = false;
  grdcmn.gdflnm[s].clear();
  grdcmn.iflacc[s] = 0;
  return ier;
}

// Exactly one row key and the ten grid column keys in order.
bool grid_keys(int igdfln) {
  int nr = 0, nc = 0, ier = 0;
  std::vector<std::string> rk = fields(kDmMaxKeys, 4), ck = fields(kDmMaxKeys, 4);
  dm_keys_(igdfln, nr, rk, nc, ck, ier);
  // dm_keys_ fills both key lists, and the column keys must match in order as well as in name: the
  // searches in gd_read.cpp address them by position.
  if (ier != 0 || nr != 1 || nc != kGdIdWords) return false;
  for (int i = 0; i < kGdIdWords; ++i)
    if (!fequal(ck[static_cast<std::size_t>(i)], kGridKeys[i])) return false;
  return true;
}

// The GRID part's header length, or a failure status after its message.
int grid_part(int igdfln, std::string_view name, int& lenhdr) {
  int type = 0, np = 0, ier = 0;
  dm_part_(igdfln, "GRID", lenhdr, type, np, {}, {}, {}, {}, ier);
  if (ier != 0) {
    message("DM", ier, name);
    message("GD", GD_NOT_GRID, name);
    return GD_NOT_GRID;
  }
  if (lenhdr > kGdMaxHeader) {
    message("GD", GD_HEADER_TOO_LONG, name);
    return GD_HEADER_TOO_LONG;
  }
  // Every grid record starts with its size.
  if (lenhdr < 2) {
    message("GD", GD_NOT_GRID, name);
    return GD_NOT_GRID;
  }
  return 0;
}

// Layout checks, blocks and time table of the file just opened.
int read_grid_file(int igdfln, int iftype, std::string_view name) {
  const std::size_t s = slot(igdfln);
  if (iftype != 3) {
    message("GD", GD_NOT_GRID, name);
    return GD_NOT_GRID;
  }
  int lenhdr = 0;
  if (const int st = grid_part(igdfln, name, lenhdr); st != 0) return st;
  grdcmn.khdrln[s] = lenhdr - 2;
  if (!grid_keys(igdfln)) {
    message("GD", GD_NOT_GRID, name);
    return GD_NOT_GRID;
  }
  // Cleared before the read so that words the block does not fill are zero, not left from an
  // earlier file in this slot.
  int n = 0, ier = 0;
  grdcmn.savnav[s].fill(0.0f);
  dm_rfhr_(igdfln, "NAVB", kNavWords, grdcmn.savnav[s], n, ier);
  if (ier != 0) {
    grdcmn.savnav[s].fill(0.0f);
    message("GD", GD_NO_NAV, " ");
    return GD_NO_NAV;
  }
  grdcmn.lnavbl[s] = n;
  grdcmn.savanl[s].fill(0.0f);
  dm_rfhr_(igdfln, "ANLB", kAnlWords, grdcmn.savanl[s], n, ier);
  // Unlike navigation, the analysis block is optional: a failed read is recorded as length 0 and
  // the open goes on.
  if (ier != 0) {
    grdcmn.savanl[s].fill(0.0f);
    n = 0;
  }
  grdcmn.lanlbl[s] = n;
  // The counts are zeroed before gd_srtt_ builds the table. It is given the DM file number, which
  // gd_fchk_ accepts only because gd_ofil_ has already set igrdfn.
  grdcmn.kgrid[s] = 0;
  grdcmn.ktgrid[s] = 0;
  gd_srtt_(igdfln, ier);
  if (ier != 0) message("GD", ier, name);
  return ier;
}

void copy_block(std::span<const float> from, int limit, std::span<float> to) {
  // The smallest of the three sizes wins and a negative limit counts as 0, so neither span is
  // overrun. A limit of 10 with 256 words held and room for 4 copies 4.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(limit, 0)), from.size(), to.size()});
  std::copy_n(from.begin(), n, to.begin());
}

// The slot already holding the name, 0 when none (with the search's trace).
int open_slot(std::string_view name, int& iacss) {
  int found = 0;
  // The loop does not stop at a match, so all three slots are traced; the found == 0 test keeps
  // the first match.
  for (int s = 1; s <= 3; ++s) {
    const std::string& held = grdcmn.gdflnm[slot(s)];
    trace("gdopen: ffnam= ");
    trace("gdopen: ", name);
    trace("gdopen: gdflnm(", s, ")=", held);
    trace("gdopen: ", held);
    trace("gdopen: iflacc(", s, ")=", grdcmn.iflacc[slot(s)]);
    if (found == 0 && !held.empty() && held == name) {
      found = s;
      iacss = grdcmn.iflacc[slot(s)];
      trace("gdopen: if true, iacss=", iacss, " igdfln=", s);
    }
  }
  return found;
}

// Closes the grid file with the smallest access number; false when none.
bool close_oldest() {
  int oldest = 0;
  // Access numbers only grow, so the smallest one in use belongs to the file opened longest ago.
  // With 7, 0 and 5 held, 5 is closed. A file opened through gd_ofil_ alone has 0 here and is
  // passed over.
  for (int acc : grdcmn.iflacc)
    if (acc != 0 && (oldest == 0 || acc < oldest)) oldest = acc;
  if (oldest == 0) {
    message("GD", GD_NO_ACCESS, " ");
    return false;
  }
  int ier = 0;
  gd_clos_(oldest, ier);
  return true;
}

// A new file on a DM slot: its slot, or 0 with the status.
int open_new(std::string_view name, bool wrtfg, int& iret) {
  std::vector<float> nav(kNavWords), anl(kAnlWords);
  int igdfln = 0, navsz = 0, ianlsz = 0, ihdrsz = 0, maxgrd = 0, ier = 0;
  gd_ofil_(name, wrtfg, false, igdfln, navsz, nav, ianlsz, anl, ihdrsz, maxgrd, ier);
  // Only a full DM table is worth a second try, and only once a slot has been freed. gd_ofil_
  // gives no message for that status, hence the one below; its other failures have already been
  // reported.
  if (ier == GD_NO_SLOT && close_oldest())
    gd_ofil_(name, wrtfg, false, igdfln, navsz, nav, ianlsz, anl, ihdrsz, maxgrd, ier);
  if (ier == GD_NO_SLOT) message("GD", GD_OPEN_FAILED, name);
  if (ier != 0) {
    iret = GD_OPEN_FAILED;
    return 0;
  }
  // Checked before the increment, so the last number issued is kGdMaxAccess itself. The file is
  // already open by now and has to be released.
  if (grdcmn.nflnum >= kGdMaxAccess) {
    release(igdfln);
    message("GD", GD_ACCESS_EXHAUSTED, name);
    iret = GD_ACCESS_EXHAUSTED;
    return 0;
  }
  const std::size_t s = slot(igdfln);
  grdcmn.mgrid[s] = maxgrd;
  // nflnum starts at 3, so the first file gets 4 and no access number can be mistaken for a DM
  // file number.
  grdcmn.iflacc[s] = ++grdcmn.nflnum;
  grdcmn.gdflnm[s] = std::string(name);
  return igdfln;
}

}  // namespace

void gd_init_(int& iret) {
  grdcmn = GrdCmn{};
  iret = 0;
}

void gd_open_(std::string_view ffnam, bool wrtfg, int mxanl, int mxnav, int& iacss,
              std::span<float> bkanl, std::span<float> bknav, int& mxgrd, int& iret) {
  const std::string name(fsig(ffnam));
  grdcmn.nucode = true;
  iacss = 0;
  mxgrd = 0;
  iret = 0;
  trace("gdopen: entering ffnam = ", name);
  if (name.empty()) {
    message("GD", GD_BLANK_NAME, " ");
    iret = GD_BLANK_NAME;
    trace("gdopen: returning iacss = ", iacss);
    return;
  }
  trace("gdopen: check 1 iacss = ", iacss);
  int igdfln = open_slot(name, iacss);
  trace("gdopen: check 2 iacss = ", iacss);
  if (igdfln == 0) {
    igdfln = open_new(name, wrtfg, iret);
    // open_slot has already set iacss for a file found open; only a new one needs it taken from
    // the slot.
    if (igdfln != 0) iacss = grdcmn.iflacc[slot(igdfln)];
  }
  if (igdfln != 0) {
    const std::size_t s = slot(igdfln);
    mxgrd = grdcmn.mgrid[s];
    trace("gdopen: check 3 iacss = ", iacss);
    copy_block(grdcmn.savanl[s], std::min(mxanl, kAnlWords), bkanl);
    copy_block(grdcmn.savnav[s], std::min(mxnav, kNavWords), bknav);
  }
  trace("gdopen: returning iacss = ", iacss);
}

void gd_ofil_(std::string_view filnam, bool wrtflg, bool shrflg, int& igdfln, int& navsz,
              std::span<float> rnvblk, int& ianlsz, std::span<float> anlblk, int& ihdrsz,
              int& maxgrd, int& iret) {
  igdfln = navsz = ianlsz = ihdrsz = maxgrd = 0;
  const std::string name = without_blanks(filnam);
  int n = 0, iftype = 0, ifsrce = 0, nrow = 0, ncol = 0, nprt = 0, nfhdrs = 0, ier = 0;
  dm_open_(filnam, wrtflg, shrflg, n, iftype, ifsrce, nrow, ncol, nprt, nfhdrs, ier);
  if (ier == DM_NO_FREE_FILE) {
    iret = GD_NO_SLOT;
    return;
  }
  if (ier != 0) {
    message("DM", ier, name);
    message("GD", GD_OPEN_FAILED, name);
    iret = GD_OPEN_FAILED;
    return;
  }
  const std::size_t s = slot(n);
  // Set before the layout is read, because the time table is built through calls that check
  // igrdfn.
  zavbdta.igrdfn[s] = n;
  grdcmn.gdwrt[s] = wrtflg;
  iret = read_grid_file(n, iftype, name);
  // The DM file is open at this point, so a layout failure must release it. The outputs keep their
  // zeros from the top.
  if (iret != 0) {
    release(n);
    return;
  }
  igdfln = n;
  maxgrd = ncol;
  ihdrsz = grdcmn.khdrln[s];
  navsz = grdcmn.lnavbl[s];
  ianlsz = grdcmn.lanlbl[s];
  copy_block(grdcmn.savnav[s], navsz, rnvblk);
  copy_block(grdcmn.savanl[s], ianlsz, anlblk);
}

void gd_fchk_(int iacss, int& igdfln, int& iret) {
  igdfln = 0;
  iret = 0;
  if (iacss <= 0) {
    iret = GD_NOT_OPEN;
    return;
  }
  if (iacss > kGdMaxAccess) {
    iret = GD_ACCESS_EXHAUSTED;
    return;
  }
  // Values 1 to 3 are used directly as DM file numbers; larger ones are looked up. If slot 2 holds
  // access number 9, both 2 and 9 give 2. A closed file's number matches nothing, since release
  // zeroes iflacc.
  int s = iacss <= 3 ? iacss : 0;
  for (int k = 1; iacss > 3 && k <= 3; ++k)
    if (grdcmn.iflacc[slot(k)] == iacss) s = k;
  if (s == 0) {
    message("GD", GD_NO_ACCESS, " ");
    iret = GD_NO_ACCESS;
    return;
  }
  if (zavbdta.igrdfn[slot(s)] < 0) {
    trace("gdfchk: igrdfn (", s, ") = ", zavbdta.igrdfn[slot(s)]);
    iret = GD_NOT_OPEN;
    return;
  }
  igdfln = s;
}

void gd_clos_(int iacss, int& iret) {
  iret = 0;
  if (iacss == 0) return;
  std::vector<int> which;
  // The numbers are collected first, because release zeroes iflacc as the files are closed. Before
  // any open by name, -1 takes the other branch and gd_fchk_ refuses it.
  if (iacss == -1 && grdcmn.nucode) {
    for (int acc : grdcmn.iflacc)
      if (acc != 0) which.push_back(acc);
  } else {
    which.push_back(iacss);
  }
  for (int acc : which) {
    int igdfln = 0, ier = 0;
    gd_fchk_(acc, igdfln, ier);
    if (ier != 0) {
      iret = ier;
      // One failure does not stop the rest from being closed; iret keeps the last one.
      continue;
    }
    if (release(igdfln) != 0) iret = GD_CLOSE_FAILED;
  }
}

void reset_gd_state() {
  // Goes by igrdfn and not by access number, so files opened through gd_ofil_ alone are closed
  // too. This must come before the tables are reset, which would lose track of them.
  for (int s = 1; s <= 3; ++s)
    if (zavbdta.igrdfn[slot(s)] >= 0) release(s);
  zavbdta.igrdfn.fill(-1);
  grdcmn = GrdCmn{};
}

}  // namespace broma
