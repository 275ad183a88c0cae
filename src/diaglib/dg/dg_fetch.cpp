// Operand fetch: the top stack entry resolved against the call's defaults,
// found in the store, read or derived, and popped.
#include <algorithm>
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_derive.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dg/dg_rotate.h"
#include "diaglib/grc/grc.h"
#include "diaglib/pd/pd.h"
#include "zavlib/lv/lv.h"

namespace broma {

using namespace dg_detail;

namespace {

// The resolved header of a named operand.
struct Header {
  // The values set here apply to a bare Header; resolve_texts overwrites them, and level2 of -1
  // stands for a single level.
  std::string time1, time2;
  int level1 = 0, level2 = 0, ivcord = 0;
};

// Leaves the message in errst but gives no status, so the caller sets iret itself.
void set_merr(std::string_view name, const Header& h) {
  std::string text;
  int ier = 0;
  dg_merr(name, h.time1, h.time2, h.level1, h.level2, h.ivcord, text, ier);
  dg_set_errst(text);
}

// The file entry, time, level and coordinate of a named entry: each from
// the texts written with its token, or else from the call's defaults.
int resolve_texts(Header& h) {
  const int top = _dgstck.itop;
  const int tok = _dgstck.icpntr[top];
  // An entry without a usable token falls back to file entry 1 and, as its texts then read as
  // empty, to the call's defaults for time, level and coordinate.
  const bool has_token = tok >= 0 && tok < kDgTableSize;
  const int f = has_token ? _dgtabl.icflnm[tok] : 1;
  if (f < 1 || f > kDgMaxFiles || _dgfile.idflnm[f - 1] == 0) return DG_BAD_FILE;
  // Shared state: read_slot and dg_gobs take the file from idlun and not from an argument, so the
  // entry has to be resolved before anything is read for it.
  _dgfile.idlun = _dgfile.idflnm[f - 1];
  int ier = 0;

  const std::string_view ttext = has_token ? _dgtabl.cgdttm[tok].view() : std::string_view();
  if (!ttext.empty()) {
    grc_gtim(ttext, _dgfile.tfirst[f - 1].view(), _dgfile.tlast[f - 1].view(), h.time1, h.time2, ier);
    if (ier != 0) {
      dg_set_errst("^" + std::string(ttext));
      return DG_BAD_TIME;
    }
  } else {
    h.time1 = _dginpt.ddttim1.str();
    h.time2 = _dginpt.ddttim2.str();
    // An empty first default time counts as a failure, reported with the time text of the call,
    // since there is nothing else to fall back on.
    if (h.time1.empty()) {
      dg_set_errst("^" + _dginpt.ingdtm.str());
      return DG_BAD_TIME;
    }
  }

  const std::string_view ltext = has_token ? _dgtabl.clevel[tok].view() : std::string_view();
  if (!ltext.empty()) {
    grc_levl(ltext, h.level1, h.level2, ier);
    // A first level of -1 is refused even when grc_levl reports success, because -1 marks the
    // absence of a level throughout these headers.
    if (ier != 0 || h.level1 == -1) {
      dg_set_errst("@" + std::string(ltext));
      return DG_BAD_LEVEL;
    }
  } else {
    h.level1 = _dginpt.ldlevl1;
    h.level2 = _dginpt.ldlevl2;
    if (h.level1 == -1) {
      // At most 59 characters of the level text are kept, so with the "@" the message holds no
      // more than 60.
      dg_set_errst("@" + std::string(_dginpt.inglev.view().substr(0, 59)));
      return DG_BAD_LEVEL;
    }
  }

  const std::string_view ctext = has_token ? _dgtabl.cvcord[tok].view() : std::string_view();
  if (!ctext.empty()) {
    std::string vparm;
    clv_cord(ctext, vparm, h.ivcord, ier);
    if (ier != 0) {
      dg_set_errst("%" + std::string(ctext));
      return DG_BAD_VCORD;
    }
  } else {
    h.ivcord = _dginpt.lvcord;
    if (h.ivcord < 0) {
      dg_set_errst("%" + _dginpt.invcrd.str());
      return DG_BAD_VCORD;
    }
  }
  return 0;
}

// Copies the header out only after file, time, level and coordinate have all resolved; on failure
// the caller's values stay as they were, though idlun and errst may already have changed.
int resolve_into(std::string& time1, std::string& time2, int& level1, int& level2, int& ivcord) {
  Header h;
  const int status = resolve_texts(h);
  if (status != 0) return status;
  time1 = h.time1;
  time2 = h.time2;
  level1 = h.level1;
  level2 = h.level2;
  ivcord = h.ivcord;
  return 0;
}

// Has no check for an empty stack: callers reach it after dg_tops or dg_topv has accepted the top
// entry.
void pop() { --_dgstck.itop; }

// Opens the pop's level and resolves the top entry, which must still be a
// name: a computed grid has no layer or second time.
bool named_top(std::string& gfunc, Header& h, int& iret) {
  dg_ssub(iret);
  std::string parm;
  int found = 0;
  // An empty gfunc with status 0 means the entry already stands for a slot, whose number is in
  // found; that number serves here just to name the slot in the message.
  dg_tops(gfunc, found, h.time1, h.time2, h.level1, h.level2, h.ivcord, parm, iret);
  if (iret != 0) return false;
  if (!gfunc.empty()) return true;
  dg_set_errst(slot_name(found));
  iret = DG_COMPUTED;
  return false;
}

// A layer of two different levels; else -17 naming them.
bool layer_ok(const Header& h, int& iret) {
  // 850 with 500 passes; 500 with 500, or 500 with -1, fails. Both callers go on to fetch the two
  // levels separately, so a missing or repeated level would give no layer.
  if (h.level1 != -1 && h.level2 != -1 && h.level1 != h.level2) return true;
  set_merr("", Header{"", "", h.level1, h.level2, -1});
  iret = DG_BAD_LAYER;
  return false;
}

// Pops the entry and closes the pop's level handing on the slots; a
// status of the close replaces iret.
void pop_and_close(int& iret, int n1, int n2 = 0, int n3 = 0, int n4 = 0) {
  pop();
  int ier = 0;
  close_level(ier, n1, n2, n3, n4);
  if (ier != 0) iret = ier;
}

// Drops the status of dg_getg, so num must already be known as a slot: it comes from dg_nxts or
// dg_nxtv, or has passed dg_is_slot.
std::span<float> slot_array(int num) {
  std::span<float> grid;
  int kx = 0, ky = 0, k1 = 0, k2 = 0, ier = 0;
  dg_getg(num, grid, kx, ky, k1, k2, ier);
  return grid;
}

// Reads parm from file entry iflno into slot array grid; the grid size in
// igx, igy.
int read_into(int iflno, std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
              std::string_view parm, std::span<float> grid, int& igx, int& igy) {
  int ier = 0;
  igx = igy = 0;
  dgc_nrdt_(iflno, time1, time2, level1, level2, ivcord, parm, grid, igx, igy, _dgfile.ighdr, ier);
  return ier;
}

bool has_size(int igx, int igy) { return igx == _dgfile.kxd && igy == _dgfile.kyd; }

// The height-type field on a coordinate, for GEO and AGE at two levels.
int height_field(int ivcord, std::string& field) {
  switch (ivcord) {
    case 1: field = "HGHT"; return 0;
    case 2: field = "PSYM"; return 0;
    case 3: field = "PRES"; return 0;
    default: break;
  }
  // The coordinate number is turned back into its name just for the message.
  std::string name;
  int ier = 0;
  clv_ccrd(ivcord, name, ier);
  dg_set_errst("%" + name);
  return DG_BAD_VCORD;
}

}  // namespace

void dg_tops(std::string& gfunc, int& ignum, std::string& time1, std::string& time2, int& level1, int& level2,
             int& ivcord, std::string& parm, int& iret) {
  iret = 0;
  gfunc.clear();
  ignum = 0;
  if (_dgstck.itop < 0) {
    iret = DG_STACK_EMPTY;
    return;
  }
  const int top = _dgstck.itop;
  // A blank name marks a computed entry, whose slot number is in istack; a named entry still has
  // to be resolved and looked up.
  if (_dgstck.stack[top].empty()) {
    const int n = _dgstck.istack[top];
    ignum = n;
    // A scalar is held as its bare slot number and a vector as u * 100 + v. So 7 is accepted here,
    // while 305, the pair 3 and 5, is refused as no scalar and reported under slot 5.
    if (n >= 1 && n <= 99 && dg_is_slot(n)) {
      header_of_slot(n, time1, time2, level1, level2, ivcord, parm);
    } else {
      iret = DG_NOT_SCALAR;
      dg_set_errst(slot_name(n % 100));
    }
    return;
  }
  gfunc = _dgstck.stack[top].str();
  parm = gfunc;
  // Resolution comes before the search because the store is searched by the full header, not by
  // the name alone.
  iret = resolve_into(time1, time2, level1, level2, ivcord);
  if (iret != 0) return;
  dg_fnds(time1, time2, level1, level2, ivcord, gfunc, ignum, iret);
}

void dg_topv(std::string& gvect, int& ignumu, int& ignumv, std::string& time1, std::string& time2, int& level1,
             int& level2, int& ivcord, std::string& parm, int& iret) {
  iret = 0;
  gvect.clear();
  ignumu = ignumv = 0;
  if (_dgstck.itop < 0) {
    iret = DG_STACK_EMPTY;
    return;
  }
  const int top = _dgstck.itop;
  if (_dgstck.stack[top].empty()) {
    const int n = _dgstck.istack[top];
    // Unpacks the pair: 1207 gives u 12 and v 7. A scalar entry such as 7 gives u 0 and fails the
    // range test below.
    const int u = n / 100, v = n % 100;
    if (u >= 1 && u <= 99 && v > 0 && dg_is_slot(u) && dg_is_slot(v)) {
      ignumu = u;
      ignumv = v;
      header_of_slot(u, time1, time2, level1, level2, ivcord, parm);
      return;
    }
    iret = DG_NOT_VECTOR;
    if (dg_is_slot(u))
      dg_set_errst(slot_name(u));
    else if (u < 0 || u > 99)
      dg_set_errst("IGNUMU<=0||IGNUMU>=100");
    return;
  }
  gvect = _dgstck.stack[top].str();
  // The three spellings become one, so that dg_getv and dg_gtvl need to test for WND alone.
  if (gvect == "OBS" || gvect == "WIND") gvect = "WND";
  parm = gvect;
  iret = resolve_into(time1, time2, level1, level2, ivcord);
  if (iret != 0) return;
  dg_fndv(time1, time2, level1, level2, ivcord, gvect, ignumu, ignumv, iret);
}

// Tries three sources in order: a grid already in the store, a read or derivation by dg_rgrd, then
// the computed scalar of that name. A status from dg_tops or a vector name returns with the entry
// still on the stack, whereas a failed fetch consumes it.
void dg_gets(int& ignum, int& iret) {
  dg_ssub(iret);
  std::string gfunc, parm;
  Header h;
  dg_tops(gfunc, ignum, h.time1, h.time2, h.level1, h.level2, h.ivcord, parm, iret);
  if (iret != 0) return;
  if (!gfunc.empty()) {
    if (is_vector_name(gfunc)) {
      dg_set_errst(gfunc);
      iret = DG_NOT_SCALAR;
      return;
    }
    dg_rgrd(h.time1, h.time2, h.level1, h.level2, h.ivcord, gfunc, ignum, iret);
    const ComputedScalar* computed = computed_scalar(gfunc);
    if (iret != 0 && computed) {
      int ier = 0;
      // The operator works from the stack, so the entry is renamed to the field it needs before it
      // runs; its result is then picked up from istack at the top.
      dg_rpls(computed->field, 0, ier);
      computed->op(iret);
      if (iret == 0) ignum = _dgstck.istack[_dgstck.itop];
    }
    if (iret != 0) {
      // The failure is the answer; the entry is consumed all the same.
      const int status = iret;
      ignum = 0;
      pop_and_close(iret, 0);
      if (iret == 0) iret = status;
      return;
    }
  }
  pop_and_close(iret, ignum);
}

// Turns the name into a pair on the stack and then takes it off: first stored U and V components,
// then the observed wind or a computed vector. The failures that return early leave the entry in
// place.
void dg_getv(int& ignumu, int& ignumv, int& iret) {
  dg_ssub(iret);
  std::string gvect, parm;
  Header h;
  dg_topv(gvect, ignumu, ignumv, h.time1, h.time2, h.level1, h.level2, h.ivcord, parm, iret);
  if (iret != 0) return;
  if (!gvect.empty() && gvect != "WND") {
    int u = 0, v = 0, ier = 0;
    // The components are named by a prefix: REL is read as UREL and VREL.
    dg_rgrd(h.time1, h.time2, h.level1, h.level2, h.ivcord, "U" + gvect, u, ier);
    if (ier != 0) {
      // dg_rgrd took a slot before its read failed, so that number goes to dg_frig before the next
      // source is tried.
      dg_frig(u, ier);
    } else {
      dg_rgrd(h.time1, h.time2, h.level1, h.level2, h.ivcord, "V" + gvect, v, ier);
      if (ier != 0) {
        dg_frig(v, ier);
      } else {
        dg_rplv("", u, v, ier);
        // Clearing the name marks the vector as settled and skips the stage below.
        gvect.clear();
      }
    }
  }
  if (!gvect.empty()) {
    if (gvect == "WND") {
      int u = 0, v = 0;
      dg_gobs(h.time1, h.time2, h.level1, h.level2, h.ivcord, u, v, iret);
      if (iret != 0) return;
      dg_rplv("", u, v, iret);
    } else if (const ComputedVector* computed = computed_vector(gvect)) {
      computed->op(iret);
      if (iret != 0) return;
    } else {
      dg_set_errst(gvect);
      iret = DG_UNKNOWN_VECTOR;
      return;
    }
  }
  // The pair is read back from the top entry, so whichever path was taken must have left it there
  // packed: 1207 becomes 12 and 7.
  const int n = _dgstck.istack[_dgstck.itop];
  ignumu = n / 100;
  ignumv = n % 100;
  pop_and_close(iret, ignumu, ignumv);
}

// Fetches the operand of a layer at its two levels separately: for 850 and 500, ignum1 is the grid
// at 850 and ignum2 the one at 500, whether found in the store or read.
void dg_getl(int& ignum1, int& ignum2, int& iret) {
  ignum1 = ignum2 = 0;
  std::string gfunc;
  Header h;
  if (!named_top(gfunc, h, iret)) return;
  if (is_vector_name(gfunc)) {
    dg_set_errst(gfunc);
    iret = DG_NOT_SCALAR;
    return;
  }
  if (!layer_ok(h, iret)) return;
  for (auto [level, num] : {std::pair{h.level1, &ignum1}, std::pair{h.level2, &ignum2}}) {
    *num = find_scalar(h.time1, h.time2, level, -1, h.ivcord, gfunc);
    if (*num != 0) {
      own_if_unowned(*num);
      continue;
    }
    // A level of -1 in second place asks for the single level and not for the layer. A failure
    // here returns before the pop.
    dg_rgrd(h.time1, h.time2, level, -1, h.ivcord, gfunc, *num, iret);
    if (iret != 0) return;
  }
  pop_and_close(iret, ignum1, ignum2);
}

void dg_gett(int& ignum1, int& ignum2, int& iret) {
  ignum1 = ignum2 = 0;
  std::string gfunc;
  Header h;
  if (!named_top(gfunc, h, iret)) return;
  // A difference in time needs two times that differ; a single time or a repeated one is refused
  // before any slot is taken.
  if (h.time1.empty() || h.time2.empty() || h.time1 == h.time2) {
    set_merr("", Header{h.time1, h.time2, -1, -1, -1});
    iret = DG_BAD_PAIR;
    return;
  }
  // Each time is read alone, with an empty second time. Unlike dg_getl, this goes straight to
  // dg_rgrd without searching the store.
  dg_rgrd(h.time1, "", h.level1, h.level2, h.ivcord, gfunc, ignum1, iret);
  if (iret != 0) return;
  dg_rgrd(h.time2, "", h.level1, h.level2, h.ivcord, gfunc, ignum2, iret);
  if (iret != 0) return;
  pop_and_close(iret, ignum1, ignum2);
}

// Fills the pairs of both levels in stages: what the store holds first, then whatever is still 0
// from the source that fits the name. The levels are treated one at a time, so one may be found
// and the other computed.
void dg_gtvl(int& igu1, int& igv1, int& igu2, int& igv2, int& iret) {
  igu1 = igv1 = igu2 = igv2 = 0;
  dg_ssub(iret);
  std::string gvect, parm;
  Header h;
  int fu = 0, fv = 0;
  dg_topv(gvect, fu, fv, h.time1, h.time2, h.level1, h.level2, h.ivcord, parm, iret);
  if (iret != 0) return;
  if (gvect.empty()) {
    dg_set_errst(slot_name(fu));
    iret = DG_COMPUTED;
    return;
  }
  if (!layer_ok(h, iret)) return;
  struct Level {
    int level, *u, *v;
  };
  // The table points at the caller's outputs, so a u still 0 marks a level yet to be fetched in
  // the loops below.
  const Level levels[2] = {{h.level1, &igu1, &igv1}, {h.level2, &igu2, &igv2}};
  for (const Level& l : levels)
    if (find_vector(h.time1, h.time2, l.level, -1, h.ivcord, gvect, *l.u, *l.v)) {
      own_if_unowned(*l.u);
      own_if_unowned(*l.v);
    }

  if (const ComputedVector* computed = computed_vector(gvect)) {
    std::string field;
    iret = height_field(h.ivcord, field);
    if (iret != 0) return;
    // The entry now names the height-type field, and dg_getl resolves it again to fetch that field
    // at both levels.
    dg_rpls(field, 0, iret);
    int s1 = 0, s2 = 0;
    dg_getl(s1, s2, iret);  // pops the entry
    if (iret != 0) return;
    const int scalars[2] = {s1, s2};
    for (int k = 0; k < 2; ++k) {
      const Level& l = levels[k];
      if (*l.u != 0) continue;
      // A nonzero layer_status means this vector cannot be had from the height field at one level;
      // it is returned as the status.
      if (computed->layer_status != 0) {
        iret = computed->layer_status;
        return;
      }
      // One level's scalar goes back on the stack as the operator's operand, and dg_getv takes the
      // result off again, so the next level starts from the same depth.
      dg_puts(scalars[k], iret);
      if (iret != 0) return;
      computed->op(iret);
      if (iret != 0) return;
      dg_getv(*l.u, *l.v, iret);
      if (iret != 0) return;
    }
  } else if (gvect == "WND") {
    for (const Level& l : levels) {
      if (*l.u != 0) continue;
      dg_gobs(h.time1, h.time2, l.level, -1, h.ivcord, *l.u, *l.v, iret);
      if (iret != 0) return;
    }
    // Pops without closing, as the close at the end hands on all four slots together.
    pop();
  } else {
    for (const Level& l : levels) {
      if (*l.u != 0) continue;
      int ier = 0;
      dg_rgrd(h.time1, h.time2, l.level, -1, h.ivcord, "U" + gvect, *l.u, ier);
      if (ier == 0) dg_rgrd(h.time1, h.time2, l.level, -1, h.ivcord, "V" + gvect, *l.v, ier);
      // Half a pair is no vector: both numbers return to 0, so the test below reports it.
      if (ier != 0) *l.u = *l.v = 0;
    }
    pop();
  }
  if (igu1 == 0 || igv1 == 0 || igu2 == 0 || igv2 == 0) {
    iret = DG_NOT_VECTOR;
    return;
  }
  int ier = 0;
  // The entry is already gone in all three branches, so pop_and_close would take off one too many.
  close_level(ier, igu1, igv1, igu2, igv2);
  if (ier != 0) iret = ier;
}

namespace {

// Reads parm into slot num, scaled and named: -7 when the read fails
// (errst left to the caller), -8 for a grid of another size.
int read_slot(const Header& h, std::string_view parm, int num) {
  int igx = 0, igy = 0;
  if (_nfile.nucode != 1 ||
      read_into(_dgfile.idlun, h.time1, h.time2, h.level1, h.level2, h.ivcord, parm, slot_array(num), igx, igy) != 0)
    return DG_NOT_FOUND;
  // A grid of another size is a status of its own, which keeps dg_rgrd from trying a derivation in
  // its place.
  if (!has_size(igx, igy)) {
    set_merr(parm, h);
    return DG_BAD_SIZE;
  }
  int ier = 0;
  // Scaling comes before dg_upsg, so the grid is in its working unit by the time it is entered
  // under its name.
  dg_scal(parm, num, ier);
  dg_upsg(h.time1, h.time2, h.level1, h.level2, h.ivcord, _dgfile.idlun, parm, num, ier);
  return ier;
}

}  // namespace

// Takes a fresh slot, reads into it and, for a field the file lacks, lets dg_chck derive it. The
// slot is not released here on failure; dg_getv passes it to dg_frig.
void dg_rgrd(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int& num, int& iret) {
  dg_nxts(num, iret);
  if (iret != 0) return;
  const Header h{std::string(time1), std::string(time2), level1, level2, ivcord};
  iret = read_slot(h, parm, num);
  if (iret != DG_NOT_FOUND) return;
  if (_nfile.nucode == 1) dg_chck(time1, time2, level1, level2, ivcord, parm, num, iret);
  if (iret != 0) set_merr(parm, h);
}

// Reads into a slot the caller already holds, with no derivation when the field is not found.
void dg_grdr(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret) {
  if (!dg_is_slot(num)) {
    iret = DG_BAD_SLOT;
    return;
  }
  const Header h{std::string(time1), std::string(time2), level1, level2, ivcord};
  iret = read_slot(h, parm, num);
  if (iret == DG_NOT_FOUND) set_merr(parm, h);
}

void dg_scal(std::string_view parm, int num, int& iret) {
  iret = 0;
  // A parameter without a stored unit is left unscaled, and this counts as success.
  const StoredUnit* unit = stored_unit(parm);
  if (!dg_is_slot(num) || unit == nullptr) return;
  const float factor = unit->read;
  const std::span<float> grid = slot_array(num);
  // The subset bounds count from 1 and are cut to the array: with ksub1 0, ksub2 5000 and 4000
  // values, points 1 to 4000 are scaled. Missing values are passed over, so the marker keeps its
  // value.
  const int last = std::min(_dgarea.ksub2, static_cast<int>(grid.size()));
  for (int k = std::max(_dgarea.ksub1, 1); k <= last; ++k)
    if (!ermiss(grid[k - 1])) grid[k - 1] = finite_or_missing(static_cast<double>(grid[k - 1]) * factor);
}

void dg_robs(int iflno, std::string_view gdtime1, std::string_view gdtime2, int level1, int level2, int ivcord,
             std::span<float> grid1, std::span<float> grid2, int& igx, int& igy, int& iret) {
  // The failure status is set first, so the early returns report it; success needs both components
  // at the same size.
  iret = DG_NO_WIND;
  if (_nfile.nucode != 1) return;
  int ux = 0, uy = 0;
  if (read_into(iflno, gdtime1, gdtime2, level1, level2, ivcord, "UREL", grid1, ux, uy) != 0) return;
  if (read_into(iflno, gdtime1, gdtime2, level1, level2, ivcord, "VREL", grid2, igx, igy) != 0) return;
  if (ux == igx && uy == igy) iret = 0;
}

void dg_wobs(int iflno, std::string_view gdtime1, std::string_view gdtime2, int level1, int level2, int ivcord,
             std::span<float> grid1, std::span<float> grid2, int& wcmp, int& wmks, std::string& wparm, int& igx,
             int& igy, int& iret) {
  iret = DG_NO_WIND;
  if (_nfile.nucode != 1) return;
  struct Pair {
    const char *u, *v;
    int cmp, mks;
  };
  static constexpr Pair kPairs[] = {
      {"UWND", "VWND", 1, 1}, {"UKNT", "VKNT", 1, 0}, {"DRCT", "SPED", 0, 1}, {"DRCT", "SKNT", 0, 0}};
  // The first pair that reads whole and with matching sizes wins, so components in m/s are
  // preferred to knots, and both to direction and speed. A failed pair may leave values in the
  // grids, which the next one overwrites.
  for (const Pair& p : kPairs) {
    int ux = 0, uy = 0;
    if (read_into(iflno, gdtime1, gdtime2, level1, level2, ivcord, p.u, grid1, ux, uy) != 0) continue;
    if (read_into(iflno, gdtime1, gdtime2, level1, level2, ivcord, p.v, grid2, igx, igy) != 0) continue;
    if (ux != igx || uy != igy) continue;
    wcmp = p.cmp;
    wmks = p.mks;
    wparm = std::string(p.u) + ";" + p.v;
    iret = 0;
    return;
  }
}

// Prefers the stored relative components and falls back on the wind pairs of dg_wobs, brought to
// components in m/s and then passed through dg_grel_.
void dg_gobs(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord, int& igu,
             int& igv, int& iret) {
  dg_nxtv(igu, igv, iret);
  if (iret != 0) return;
  const std::span<float> u = slot_array(igu), v = slot_array(igv);
  int igx = 0, igy = 0, ier = 0;
  dg_robs(_dgfile.idlun, time1, time2, level1, level2, ivcord, u, v, igx, igy, ier);
  if (ier == 0) dg_trig(u, v, ier);
  if (ier != 0) {
    int wcmp = 0, wmks = 0;
    std::string wparm;
    dg_wobs(_dgfile.idlun, time1, time2, level1, level2, ivcord, u, v, wcmp, wmks, wparm, igx, igy, ier);
    if (ier == 0) {
      const int np = _dgfile.kxyd;
      int jer = 0;
      if (wcmp == 0) pd_sduv(v, u, np, u, v, jer);  // speed in the v slot, direction in the u slot
      // Knots are converted after the change to components: before it the u slot may hold a
      // direction, which must not be scaled. Both components take the same factor, so 10 knots
      // becomes about 5.14 m/s.
      if (wmks == 0) {
        pd_knms(u, np, u, jer);
        pd_knms(v, np, v, jer);
      }
      dg_grel_(u, v, u, v, ier);
    }
  }
  const Header h{std::string(time1), std::string(time2), level1, level2, ivcord};
  if (ier != 0) {
    set_merr("WND", h);
    // Both slots go back and the caller's numbers become 0, so that a failed fetch does not look
    // like a filled pair.
    dg_frig(igu, ier);
    dg_frig(igv, ier);
    igu = igv = 0;
    iret = DG_NOT_FOUND;
    return;
  }
  dg_upvg(time1, time2, level1, level2, ivcord, _dgfile.idlun, "OBS", igu, igv, iret);
}

void dg_kxky_(int& kx, int& ky, int& iret) {
  iret = 0;
  // Without a grid set up, kx and ky keep the caller's values.
  if (_dgfile.dgset != 1) {
    iret = DG_NO_GRID_SIZE;
    return;
  }
  kx = _dgfile.kxd;
  ky = _dgfile.kyd;
}

}  // namespace broma
