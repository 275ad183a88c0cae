// The grid store: slot claims, nesting levels, look-ups and headers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "common/chars.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_band.h"
#include "diaglib/dg/dg_detail.h"
#include "zavlib/er/er.h"

namespace broma {
namespace {

// A saved slot stays out of reach of claims even when no level owns it.
bool slot_free(int i) { return _dggrid.iusesv[i] == 0 && _dggrid.savflg[i] == 0; }

// This drops the saved flag too, so a slot cleared here can be claimed again once its owner is 0.
void clear_header(int i) {
  _dggrid.dttimd1[i] = "";
  _dggrid.dttimd2[i] = "";
  _dggrid.leveld1[i] = 0;
  _dggrid.leveld2[i] = 0;
  _dggrid.ivcrdd[i] = 0;
  _dggrid.gparmd[i] = "";
  _dggrid.savflg[i] = 0;
}

// Detaches the array but leaves the slot's own memory in spare, where give_array picks it up for
// the next claim of the same size. A lent array is merely let go, since it belongs to the lender.
void release_array(int i) {
  _dggrid.dgg[i].grid = nullptr;
  _dggrid.dgg[i].size = 0;
}

// Lending has no flag of its own: a slot is lent when its pointer is set and differs from its own
// memory.
bool lent(const grid_t& g) { return g.grid != nullptr && g.grid != g.spare.data(); }

// A slot reading a lent array takes a copy into its own memory: what it
// holds stays, and the lender's array is no longer its to write.
void own_lent(grid_t& g) {
  if (!lent(g)) return;
  const std::size_t n = static_cast<std::size_t>(g.size);
  if (g.spare.size() != n) g.spare.assign_zeros(n);
  std::copy_n(g.grid, n, g.spare.data());
  g.grid = g.spare.data();
}

enum class Claim { ok, mismatch, no_memory };

// Gives free slot i its array of kxyd reals, from the kept memory when it
// has the size.
Claim give_array(int i) {
  grid_t& g = _dggrid.dgg[i];
  const int n = _dgfile.kxyd;
  // A free slot can still have its array, because a slot passed down to level 0 counts as unowned.
  // Its claimant will write to it, so a lent array is replaced by a copy first.
  if (g.size != 0 && g.size == n) {
    own_lent(g);
    return Claim::ok;
  }
  // An array of another size is still attached, as when kxyd changed without dg_fall_ being
  // called.
  if (g.size != 0) {
    dg_set_errst("Grid size mismatch");
    return Claim::mismatch;
  }
  // Memory of the right size is reused without clearing, so a claimed slot may hold old values
  // rather than zeros. A size below 1 goes to dg_newg to be refused.
  if (n < 1 || static_cast<int>(g.spare.size()) != n) {
    int ier = 0;
    dg_newg(n, g.spare, ier);
    if (ier != 0) return Claim::no_memory;
  }
  g.grid = g.spare.data();
  g.size = n;
  return Claim::ok;
}

// Claims the next nums.size() free slots for the current level, in the
// order of the cyclic search.
int claim_slots(std::span<int> nums) {
  for (int& n : nums) n = 0;
  std::size_t got = 0;
  bool mismatch = false;
  // One full turn of the slots at most, so a search without success ends and no slot is taken
  // twice in one call.
  for (int tries = 0; tries < _dggrid.maxdgg && got < nums.size() && !mismatch; ++tries) {
    // idglst is kept between calls: the search resumes after the last slot looked at, and a slot
    // just released is not the first to be handed out again.
    if (_dggrid.idglst > _dggrid.maxdgg - 1) _dggrid.idglst = 0;
    const int i = _dggrid.idglst++;
    if (!slot_free(i)) continue;
    switch (give_array(i)) {
      case Claim::no_memory:
        return DG_NO_ARRAY;
      case Claim::mismatch:
        mismatch = true;
        // The caller gets zeros, though a slot already claimed in this call still belongs to the
        // level and is freed when that closes.
        for (int& n : nums) n = 0;
        break;
      case Claim::ok:
        nums[got++] = i + 1;
        // At level 0 this stores 0, so the slot still counts as free and a later turn of the
        // search may hand it out again.
        _dggrid.iusesv[i] = _dggrid.isubid;
        clear_header(i);
        break;
    }
  }
  if (got == nums.size() && !mismatch) return 0;
  int ier = 0;
  er_wmsg_("DG", DG_NO_SLOT, " ", ier);
  return DG_NO_SLOT;
}

int member_of(int entry) { return entry >= 1 && entry <= kDgMaxFiles ? _nfile.mbrnum[entry - 1] : 0; }

bool header_matches(int i, std::string_view time1, std::string_view time2, int level1, int level2,
                    int ivcord) {
  // A saved grid is found by its name alone, whatever time, level or file is asked for.
  if (_dggrid.savflg[i] == 1) return true;
  return _dggrid.ifiled[i] == _dgfile.idlun && _dggrid.iensmb[i] == member_of(_dgfile.idlun) &&
         _dggrid.dttimd1[i] == time1 && _dggrid.dttimd2[i] == time2 && _dggrid.leveld1[i] == level1 &&
         _dggrid.leveld2[i] == level2 && _dggrid.ivcrdd[i] == ivcord;
}

// The top stack entry now holds the grid number found for it.
void resolve_top(int number) {
  if (_dgstck.itop < 0) return;
  _dgstck.stack[_dgstck.itop] = "";
  _dgstck.istack[_dgstck.itop] = number;
}

// Slot numbers start at 1, so a 0 or -1 among the four matches nothing.
bool is_kept(int num, int n1, int n2, int n3, int n4) { return num == n1 || num == n2 || num == n3 || num == n4; }

std::string_view first4(std::string_view s) { return s.substr(0, 4); }

}  // namespace

namespace dg_detail {

// Taking over a slot without an owner keeps later claims from reusing it while this level reads
// it. A slot that has an owner keeps it; num must be a valid slot.
void own_if_unowned(int num) {
  if (_dggrid.iusesv[num - 1] == 0) _dggrid.iusesv[num - 1] = _dggrid.isubid;
}

int find_scalar(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
                std::string_view name) {
  // The lowest-numbered match wins when several slots carry the same name and header.
  for (int i = 0; i < _dggrid.maxdgg; ++i)
    if (_dggrid.gparmd[i] == name && header_matches(i, time1, time2, level1, level2, ivcord)) return i + 1;
  return 0;
}

bool find_vector(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
                 std::string_view name, int& u, int& v) {
  // Observed wind is stored as UOBS and VOBS, so "WND" and "OBS" find the same pair.
  const std::string base = name == "WND" ? std::string("OBS") : std::string(name);
  const std::string uname = "U" + base;
  const std::string vname = "V" + base;
  u = v = 0;
  for (int i = 0; i < _dggrid.maxdgg && (u == 0 || v == 0); ++i) {
    if (!header_matches(i, time1, time2, level1, level2, ivcord)) continue;
    if (u == 0 && _dggrid.gparmd[i] == uname) u = i + 1;
    else if (v == 0 && _dggrid.gparmd[i] == vname) v = i + 1;
  }
  if (u != 0 && v != 0) return true;
  // Half a pair counts as not found, and the one component seen is not reported.
  u = v = 0;
  return false;
}

// Four zeros would make dg_esub free slots of every level, so they are replaced by a number that
// matches no slot. The close then frees just what the current level owns.
void close_level(int& iret, int n1, int n2, int n3, int n4) {
  const bool none = n1 == 0 && n2 == 0 && n3 == 0 && n4 == 0;
  dg_esub(none ? -1 : n1, n2, n3, n4, iret);  // -1 names no slot
}

bool is_vector_name(std::string_view name) { return name == "OBS" || name == "WND" || computed_vector(name); }

void header_of_slot(int num, std::string& time1, std::string& time2, int& level1, int& level2, int& ivcord,
                    std::string& parm) {
  const int i = num - 1;
  time1 = _dggrid.dttimd1[i].str();
  time2 = _dggrid.dttimd2[i].str();
  level1 = _dggrid.leveld1[i];
  level2 = _dggrid.leveld2[i];
  ivcord = _dggrid.ivcrdd[i];
  parm = _dggrid.gparmd[i].str();
}

std::string slot_name(int num) { return dg_is_slot(num) ? _dggrid.gparmd[num - 1].str() : std::string(); }

// The comparison is false for a NaN as well as for an infinity, so one test catches both.
void missing_where_not_finite(std::span<float> grid) {
  // Without a branch, so that the loop runs on vectors.
  for (float& x : grid) x = std::fabs(x) <= std::numeric_limits<float>::max() ? x : RMISSD;
}

void missing_where_not_finite(int number) {
  // A number below 100 is one slot; a larger one packs a pair as u * 100 + v. So 1207 gives slots
  // 12 and 7, while 7 gives 7 and a 0 for no second slot.
  for (int num : {number < 100 ? number : number / 100, number < 100 ? 0 : number % 100}) {
    if (!dg_is_slot(num)) continue;
    grid_t& g = _dggrid.dgg[static_cast<std::size_t>(num - 1)];
    if (g.grid == nullptr) continue;
    // On a band of rows only the band's points are anyone's.
    std::size_t k0 = 0, k1 = 0;
    dg_band_points(static_cast<std::size_t>(std::max(g.size, 0)), k0, k1);
    const std::span<float> values(g.grid + k0, k1 - k0);
    // Looking before writing spares a lent array its copy when there is nothing to replace.
    if (std::all_of(values.begin(), values.end(), [](float x) { return std::isfinite(x); })) continue;
    own_lent(g);  // a kept array is never written through a slot
    // The span is made anew because own_lent may have moved g.grid to the slot's own memory,
    // leaving values on the lender's array.
    missing_where_not_finite(std::span<float>(g.grid + k0, k1 - k0));
  }
}

// Points the slot at the caller's array without copying. The slot must already have an array of
// the same size, and the lent one must stay alive and unchanged until the slot lets it go or
// copies it.
bool lend_array(int num, std::span<float> kept) {
  if (!dg_is_slot(num)) return false;
  grid_t& g = _dggrid.dgg[static_cast<std::size_t>(num - 1)];
  if (g.grid == nullptr || kept.size() != static_cast<std::size_t>(g.size)) return false;
  g.grid = kept.data();
  return true;
}

// Needed before a lender changes or frees its arrays, as the slots would otherwise go on reading
// them.
void own_lent_arrays() {
  for (grid_t& g : _dggrid.dgg) own_lent(g);
}

}  // namespace dg_detail

using dg_detail::own_if_unowned;

void dg_ssub(int& iret) {
  iret = 0;
  ++_dggrid.isubid;
}

// Closes the current level in one of two ways. With a nonzero argument it touches the level's own
// slots: those named or saved pass to the level below, the others are freed. With four zeros it
// frees each slot that has an array and is not saved, whichever level owns it.
void dg_esub(int n1, int n2, int n3, int n4, int& iret) {
  iret = 0;
  const bool keep_some = n1 != 0 || n2 != 0 || n3 != 0 || n4 != 0;
  const int level = _dggrid.isubid;
  const int slots = std::min(_dggrid.maxdgg, kDgMaxGrids);
  int ier = 0;
  if (keep_some) {
    // Gather the level's slots first: most closes own few of the 80.
    std::array<int, kDgMaxGrids> owned;  // only the first n are read
    int n = 0;
    for (int i = 0; i < slots; ++i) {
      // The index is written each time but n advances only on a match, so the next write replaces
      // an index that did not match. n never exceeds i, which keeps the write inside the array.
      owned[static_cast<std::size_t>(n)] = i;
      n += _dggrid.iusesv[i] == level;
    }
    for (int k = 0; k < n; ++k) {
      const int i = owned[static_cast<std::size_t>(k)];
      if (is_kept(i + 1, n1, n2, n3, n4) || _dggrid.savflg[i] == 1)
        _dggrid.iusesv[i] = level - 1;
      else
        dg_frig(i + 1, ier);
    }
  } else {
    for (int i = 0; i < slots; ++i)
      if (_dggrid.dgg[i].size != 0 && _dggrid.savflg[i] != 1) dg_frig(i + 1, ier);
  }
  _dggrid.isubid = level - 1;
  if (_dggrid.isubid < 0) {
    // A level below the first owns nothing: stay at 0 so that later claims
    // are not held by a level no close will ever reach.
    _dggrid.isubid = 0;
    iret = DG_LEVEL_BELOW_ZERO;
  }
}

void dg_nxts(int& num, int& iret) { iret = claim_slots(std::span<int>(&num, 1)); }

// Both components come from one search, so they are different slots even at level 0, where a claim
// does not hold a slot.
void dg_nxtv(int& numu, int& numv, int& iret) {
  int nums[2] = {0, 0};
  iret = claim_slots(nums);
  numu = nums[0];
  numv = nums[1];
}

void dg_newg(int grdsiz, DgSlotMemory& grdptr, int& iret) {
  iret = 0;
  // A negative size would turn into a huge one in the cast below, and zero would leave no array
  // without any error.
  if (grdsiz < 1) {
    iret = DG_NO_MEMORY;
    return;
  }
  try {
    grdptr.assign_zeros(static_cast<std::size_t>(grdsiz));
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "dg_newg - grid");
    iret = DG_NO_MEMORY;
  }
}

// Frees a slot whatever its owner or saved flag; callers that must spare saved grids test savflg
// beforehand. The memory stays with the slot for reuse.
void dg_frig(int num, int& iret) {
  iret = 0;
  if (!dg_is_slot(num)) {
    iret = DG_BAD_SLOT;
    return;
  }
  const int i = num - 1;
  release_array(i);
  _dggrid.iusesv[i] = 0;
  clear_header(i);
}

// Empties the whole store, saved grids included, and unlike dg_frig gives the memory back too. The
// level counter and the search position stay as they are.
void dg_fall_(int& iret) {
  iret = 0;
  for (int i = 0; i < _dggrid.maxdgg; ++i) {
    _dggrid.iusesv[i] = 0;
    clear_header(i);
    release_array(i);
  }
  // This covers slots beyond maxdgg as well, whose pointers the loop above did not reset, so
  // maxdgg must take in each slot in use.
  for (grid_t& g : _dggrid.dgg) g.spare.release();
}

void dg_getg(int num, std::span<float>& grid, int& kxd, int& kyd, int& ksub1, int& ksub2, int& iret) {
  iret = 0;
  grid = {};
  kxd = _dgfile.kxd;
  kyd = _dgfile.kyd;
  ksub1 = _dgarea.ksub1;
  ksub2 = _dgarea.ksub2;
  if (!dg_is_slot(num)) {
    iret = DG_BAD_SLOT;
    return;
  }
  const grid_t& g = _dggrid.dgg[num - 1];
  // The span may view a lent array, which is not to be written through. A slot without an array
  // yields an empty span and iret 0.
  if (g.grid) grid = std::span<float>(g.grid, static_cast<std::size_t>(g.size));
}

void dg_real(float value, int num, int& iret) {
  iret = 0;
  if (!dg_is_slot(num)) {
    iret = DG_BAD_SLOT;
    return;
  }
  const grid_t& g = _dggrid.dgg[num - 1];
  const float v = std::isfinite(value) ? value : RMISSD;
  std::size_t k0 = 0, k1 = 0;
  // Points outside the current band of rows keep what they held.
  dg_band_points(static_cast<std::size_t>(std::max(g.size, 0)), k0, k1);
  std::fill(g.grid + k0, g.grid + k1, v);
}

void dg_fnds(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string& gfunc, int& ignum, int& iret) {
  iret = 0;
  ignum = dg_detail::find_scalar(time1, time2, level1, level2, ivcord, gfunc);
  // Not found is no error: iret is 0, ignum is 0, and the name and the stack are left as they
  // were. On success the name is cleared, which tells the caller it has been resolved.
  if (ignum == 0) return;
  own_if_unowned(ignum);
  gfunc.clear();
  resolve_top(ignum);
}

void dg_fndv(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string& gvect, int& ignumu, int& ignumv, int& iret) {
  iret = 0;
  if (!dg_detail::find_vector(time1, time2, level1, level2, ivcord, gvect, ignumu, ignumv)) return;
  own_if_unowned(ignumu);
  own_if_unowned(ignumv);
  gvect.clear();
  // The pair goes on the stack as one number: slots 5 and 12 become 512.
  resolve_top(ignumu * 100 + ignumv);
}

// On entry igrd is the slot an earlier call gave for cname. If that slot still bears the name,
// cmptd is 1 and its contents can be used again; otherwise a new slot is claimed and named. Time
// and level are not compared.
void dg_cndg(std::string_view cname, int& igrd, int& cmptd, int& iret) {
  iret = 0;
  cmptd = 0;
  if (dg_is_slot(igrd) && _dggrid.gparmd[igrd - 1] == cname) {
    cmptd = 1;
  } else {
    dg_nxts(igrd, iret);
    if (iret != 0) return;
  }
  // A slot found again may have lost its owner when its level closed, so it is taken for the
  // current level.
  own_if_unowned(igrd);
  if (cmptd == 0) _dggrid.gparmd[igrd - 1] = cname;
}

void dg_upsg(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             int ifilen, std::string_view parm, int num, int& iret) {
  iret = 0;
  if (!dg_is_slot(num)) {
    iret = DG_BAD_SLOT;
    return;
  }
  // The lengths are checked before the first store, so a refused text leaves the old header whole.
  if (!dg_fits(time1, 20, iret) || !dg_fits(time2, 20, iret) || !dg_fits(parm, 13, iret)) return;
  const int i = num - 1;
  _dggrid.dttimd1[i] = time1;
  _dggrid.dttimd2[i] = time2;
  _dggrid.leveld1[i] = level1;
  _dggrid.leveld2[i] = level2;
  _dggrid.ivcrdd[i] = ivcord;
  _dggrid.ifiled[i] = ifilen;
  _dggrid.iensmb[i] = 0;
  _dggrid.gparmd[i] = parm;
}

void dg_upvg(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             int ifilen, std::string_view parm, int numu, int numv, int& iret) {
  iret = 0;
  if (!dg_is_slot(numu) || !dg_is_slot(numv)) {
    iret = DG_BAD_SLOT;
    return;
  }
  // One less than the 13 that dg_upsg allows, to leave room for the U or V put in front.
  if (!dg_fits(parm, 12, iret)) return;
  const std::string p(parm);
  dg_upsg(time1, time2, level1, level2, ivcord, ifilen, "U" + p, numu, iret);
  if (iret == 0) dg_upsg(time1, time2, level1, level2, ivcord, ifilen, "V" + p, numv, iret);
}

void dg_mhdr(std::string_view func, int num1, int num2, std::string& time1, std::string& time2,
             int& level1, int& level2, int& jvcord, std::string& parm, int& iret) {
  iret = 0;
  // Without operands the header comes from the user's input and the function name is the whole
  // parameter name.
  if (num1 < 1 && num2 < 1) {
    time1 = _dginpt.ddttim1.view();
    time2 = _dginpt.ddttim2.view();
    level1 = _dginpt.ldlevl1;
    level2 = _dginpt.ldlevl2;
    jvcord = _dginpt.lvcord;
    parm = func;
    return;
  }
  if ((num1 >= 1 && !dg_is_slot(num1)) || (num2 >= 1 && !dg_is_slot(num2))) {
    iret = DG_BAD_SLOT;
    return;
  }
  std::string p1 = num1 >= 1 ? _dggrid.gparmd[num1 - 1].str() : std::string();
  std::string p2 = num2 >= 1 ? _dggrid.gparmd[num2 - 1].str() : std::string();
  // Stripping U from the first name and V from the second gives both halves of a wind the same
  // name. UOBS and VOBS both become WND, which dg_mnam joins once: DIV of them is DIVWND.
  if (!p1.empty() && p1[0] == 'U') p1.erase(0, 1);
  if (p1 == "OBS") p1 = "WND";
  if (!p2.empty() && p2[0] == 'V') p2.erase(0, 1);
  if (p2 == "OBS") p2 = "WND";
  dg_mnam(func, p1, p2, parm, iret);
  const int p = (num1 >= 1 ? num1 : num2) - 1;
  time1 = _dggrid.dttimd1[p].view();
  time2 = _dggrid.dttimd2[p].view();
  level1 = _dggrid.leveld1[p];
  level2 = _dggrid.leveld2[p];
  jvcord = _dggrid.ivcrdd[p];
  if (num1 >= 1 && num2 >= 1) {
    const int a = num1 - 1, b = num2 - 1;
    // Where the operands differ, the second one's first time or level becomes the result's second.
    // Grids at 500 and 850 give level1 500 and level2 850; with equal levels, level2 stays that of
    // the first operand.
    if (_dggrid.dttimd1[a].view() != _dggrid.dttimd1[b].view()) time2 = _dggrid.dttimd1[b].view();
    if (_dggrid.leveld1[a] != _dggrid.leveld1[b]) level2 = _dggrid.leveld1[b];
  }
}

void dg_mnam(std::string_view func, std::string_view parm1, std::string_view parm2, std::string& dname,
             int& iret) {
  iret = 0;
  const std::string_view a = first4(parm1);
  // Without a second name, characters 5 to 8 of the first take its place: SUB of ADDTMPC gives
  // SUBADDTMPC. Three parts of at most four characters make 12, the most dg_upvg accepts.
  std::string_view b = parm2.empty() ? (parm1.size() > 4 ? parm1.substr(4, 4) : std::string_view()) : first4(parm2);
  if (a == b) b = {};
  std::string joined(first4(func));
  joined += a;
  joined += b;
  dname = without_blanks(joined);
}

void dg_updh(std::string_view func, int num, int num1, int num2, int& iret) {
  std::string time1, time2, parm;
  int level1 = 0, level2 = 0, ivcord = 0;
  // The header is copied out before dg_upsg stores it, so num may itself be one of the operands.
  // The file entry is set to 0.
  dg_mhdr(func, num1, num2, time1, time2, level1, level2, ivcord, parm, iret);
  if (iret == 0) dg_upsg(time1, time2, level1, level2, ivcord, 0, parm, num, iret);
}

void dg_updv(std::string_view func, int numu, int numv, int num1, int num2, int& iret) {
  std::string time1, time2, parm;
  int level1 = 0, level2 = 0, ivcord = 0;
  dg_mhdr(func, num1, num2, time1, time2, level1, level2, ivcord, parm, iret);
  // As in dg_updh, the copies made first allow the result slots to be the operands.
  if (iret == 0) dg_upvg(time1, time2, level1, level2, ivcord, 0, parm, numu, numv, iret);
}

}  // namespace broma
