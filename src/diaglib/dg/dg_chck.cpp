// The derived-parameter resolver: what an operand is when the grid file
// lacks it, tried in a fixed order.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "diaglib/df/df_fill.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_derive.h"
#include "diaglib/dg/dg_derive_detail.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dg/dg_rotate.h"
#include "diaglib/pd/pd.h"
#include "zavlib/cst/cst.h"

namespace broma {

using namespace dg_detail;

namespace {

// One request being resolved into slot num (which the winds replace).
struct Job {
  // Holds only views of the caller's text, so a Job must not outlive the dg_chck call that builds
  // it.
  Request r;
  std::string_view parm;
  // A reference to dg_chck's own num: a derivation that assigns another slot here changes what the
  // caller gets back and what is named at the end.
  int& num;

  // Looked up from num at each call, so it follows a replaced slot; a span taken before the
  // replacement would still point at the old one. Empty when the slot has no array.
  std::span<float> out() const { return slot_grid(num); }
  int np() const { return static_cast<int>(out().size()); }
};

// Working slots of one derivation, each read by its routine.
template <std::size_t N>
struct Parts {
  // Slots are claimed on first use and given back when the Parts goes out of scope, which covers
  // the early returns on a failed read.
  std::array<WorkSlot, N> w;
  std::span<float> operator[](std::size_t i) const { return w[i].grid(); }
  // Claims slot i if it has none, then reads; a second get on the same index reuses the slot and
  // overwrites its grid.
  int get(std::size_t i, Reader reader, const Request& r, std::string_view parm) {
    return get_into(w[i], reader, r, parm);
  }
};

bool starts(std::string_view parm, std::string_view prefix) { return parm.substr(0, prefix.size()) == prefix; }

bool one_of(std::string_view parm, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), parm) != names.end();
}

// Temperature at the request and dew point, then a formula of both.
template <class Formula>
int from_t_td(Job& j, Formula formula) {
  // The formula runs only once both grids are read, in Celsius; on a failure the output is left
  // unwritten and the reader's status goes back.
  Parts<2> p;
  int iret = p.get(0, dg_temp, j.r, "TMPC");
  if (iret == 0) iret = p.get(1, dg_dwpt, j.r, "DWPC");
  if (iret != 0) return iret;
  formula(p[0], p[1]);
  return 0;
}

// pressure and pres_reader go together: PRES through dg_vcrd for the level, PALT through dg_grdr
// for the surface. With saturated set, the dew point is not read and the temperature stands in for
// it, so slot 1 stays unclaimed.
int theta_e(Job& j, std::string_view pressure, Reader pres_reader, bool saturated) {
  Parts<3> p;
  int iret = p.get(0, dg_temp, j.r, "TMPC");
  if (iret == 0 && !saturated) iret = p.get(1, dg_dwpt, j.r, "DWPC");
  if (iret == 0) iret = p.get(2, pres_reader, j.r, pressure);
  if (iret != 0) return iret;
  int ier = 0;
  pd_thte(p[2], p[0], saturated ? p[0] : p[1], j.np(), j.out(), ier);
  return 0;
}

// Mixing ratio from a moisture temperature and a pressure (row 5 when
// nothing is stored).
int mixing_ratio(Job& j) {
  // The two tests are independent: MIXR uses dew point and PRES, MIXS temperature and PRES, SMXR
  // dew point and PALT, SMXS temperature and PALT.
  const bool saturated = one_of(j.parm, {"MIXS", "SMIX", "SMXS"});
  const bool surface = one_of(j.parm, {"SMXR", "SMXS"});
  Parts<2> p;
  int iret = saturated ? p.get(0, dg_temp, j.r, "TMPC") : p.get(0, dg_dwpt, j.r, "DWPC");
  if (iret == 0) iret = surface ? p.get(1, dg_grdr, j.r, "PALT") : p.get(1, dg_vcrd, j.r, "PRES");
  if (iret != 0) return iret;
  int ier = 0;
  pd_mixr(p[0], p[1], j.np(), j.out(), ier);
  return 0;
}

// Any failure of dg_mxnt, not just DG_NOT_FOUND, leads to the computation, whose status then
// replaces the first one.
int mixr_row(Job& j) { return get(dg_mxnt, j.r, j.parm, j.num) == 0 ? 0 : mixing_ratio(j); }

// Potential temperature at the level's pressure (THT...) or at the stored
// surface pressure (STH...), in the unit of parm.
int theta(Job& j, bool surface) {
  // A value stored in another unit of the family wins over a computed one. The temperature is then
  // sought with dg_gtmp, not dg_temp, because dg_temp would itself go on to derive it from the
  // potential temperature.
  if (get(dg_gtmp, j.r, j.parm, j.num) == 0) return 0;
  int iret = get(dg_gtmp, j.r, "TMPC", j.num);
  if (iret != 0) return iret;
  Parts<1> p;
  if ((iret = surface ? p.get(0, dg_grdr, j.r, "PALT") : p.get(0, dg_vcrd, j.r, "PRES")) != 0) return iret;
  int ier = 0;
  // Works in place: the result slot holds the Celsius temperature going in and the potential
  // temperature coming out. The conversion that follows starts from the unit of STHA or THTA, and
  // its status is the one returned.
  pd_thta(j.out(), p[0], j.np(), j.out(), ier);
  dg_cdeg(surface ? "STHA" : "THTA", j.parm, j.num, iret);
  return iret;
}

int haines(Job& j) {
  struct Layer {
    char name;
    int a, b, type;
  };
  // Each row gives the first letter of the name, the two temperature levels and the type passed to
  // pd_hans. LHAN, for example, takes temperatures at 850 and 950, the dew point at 850, and type
  // 1.
  static constexpr Layer kLayers[] = {{'L', 850, 950, 1}, {'M', 850, 700, 2}, {'H', 700, 500, 3}};
  const Layer* layer = nullptr;
  for (const Layer& l : kLayers)
    if (j.parm.size() == 4 && j.parm[0] == l.name) layer = &l;
  // The table row for these names accepts any first letter and longer names, so the rest end here;
  // PHAN does not go on to the precipitation row.
  if (layer == nullptr) return DG_NOT_FOUND;
  Parts<3> p;
  // at() keeps the request's own vertical coordinate, unlike the on_pressure() used by the other
  // indices, so the levels are read in whatever coordinate was asked for.
  int iret = p.get(0, dg_temp, j.r.at(layer->a), "TMPC");
  if (iret == 0) iret = p.get(1, dg_temp, j.r.at(layer->b), "TMPC");
  if (iret == 0) iret = p.get(2, dg_dwpt, j.r.at(layer->a), "DWPC");
  if (iret != 0) return iret;
  int ier = 0;
  pd_hans(p[0], p[1], p[2], j.np(), layer->type, j.out(), ier);
  return 0;
}

int virtual_temp(Job& j) {
  const bool thtv = j.parm == "THTV";
  // THTV is built from the virtual temperature in Celsius, the unit in which pd_thta is given
  // temperature elsewhere here; other names are sought and delivered in their own unit.
  const std::string_view name = thtv ? std::string_view("TVRC") : j.parm;
  int iret = 0;
  if (get(dg_gtmp, j.r, name, j.num) != 0) {
    if ((iret = get(dg_temp, j.r, "TMPK", j.num)) != 0) return iret;
    Parts<3> p;
    // The failed read has already claimed slot 0, which is why pd_mixr can write the mixing ratio
    // straight into p[0] below.
    if (p.get(0, dg_mxnt, j.r, "MIXR") != 0) {
      if ((iret = p.get(1, dg_dwpt, j.r, "DWPC")) != 0 || (iret = p.get(2, dg_vcrd, j.r, "PRES")) != 0)
        return iret;
      int ier = 0;
      pd_mixr(p[1], p[2], j.np(), p[0], ier);
    }
    int ier = 0;
    pd_tvrk(j.out(), p[0], j.np(), j.out(), ier);
    // The computed value is in Kelvin, so it is brought to the unit of name; a grid found stored
    // came from dg_gtmp already converted and skips this.
    dg_cdeg("TVRK", name, j.num, iret);
    if (iret != 0) return iret;
  }
  if (!thtv) return 0;
  Parts<1> p;
  if ((iret = p.get(0, dg_vcrd, j.r, "PRES")) != 0) return iret;
  int ier = 0;
  pd_thta(j.out(), p[0], j.np(), j.out(), ier);
  return 0;
}

int heat_index(Job& j) {
  Parts<1> rh;
  // No reader fills this slot, so it has to be claimed by hand before the formula writes the
  // relative humidity into it.
  int iret = rh.w[0].claim();
  if (iret != 0) return iret;
  iret = from_t_td(j, [&](std::span<float> t, std::span<float> td) {
    int ier = 0;
    pd_relh(t, td, j.np(), rh[0], ier);
  });
  if (iret != 0) return iret;
  // from_t_td has given back its Celsius grids by now; the temperature is read again in
  // Fahrenheit, into the result slot, where pd_heat then works in place.
  if ((iret = get(dg_temp, j.r, "TMPF", j.num)) != 0) return iret;
  int ier = 0;
  pd_heat(j.out(), rh[0], j.np(), j.out(), ier);
  return 0;
}

// The observed wind at r as north-relative components in u, v.
int north_wind(const Request& r, WorkSlot& u, WorkSlot& v) {
  int gu = 0, gv = 0, iret = 0;
  dg_gobs(r.time1, r.time2, r.level1, r.level2, r.ivcord, gu, gv, iret);
  if (iret != 0) return iret;
  WorkSlot grid_u, grid_v;
  // Adopted at once, so that the grid-relative pair is released on each later return. The
  // north-relative pair goes to the caller's u and v, which own it even if the rotation fails.
  grid_u.adopt(gu);
  grid_v.adopt(gv);
  int nu = 0, nv = 0;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return iret;
  u.adopt(nu);
  v.adopt(nv);
  dg_nrel_(grid_u.grid(), grid_v.grid(), u.grid(), v.grid(), iret);
  return iret;
}

int wind(Job& j) {
  WorkSlot u, v;
  int iret = north_wind(j.r, u, v);
  if (iret != 0) return iret;
  int ier = 0;
  if (j.parm == "DRCT") {
    pd_drct_(u.grid(), v.grid(), j.np(), j.out(), ier);
  } else if (j.parm == "SPED") {
    pd_sped_(u.grid(), v.grid(), j.np(), j.out(), ier);
  } else {
    // The component's own slot becomes the result.
    dg_frig(j.num, ier);
    // keep() stops the destructor from releasing the chosen component, while the other one is
    // still released. The slot given in was freed just before, so the caller must go on with the
    // new num.
    j.num = j.parm == "UWND" ? u.keep() : v.keep();
  }
  return 0;
}

// Direction and speed of the observed wind at a pressure level.
int drct_sped(const Request& r, WorkSlot& drct, WorkSlot& sped) {
  // Both results belong to the caller's objects; the wind components are local and go back on
  // return.
  int iret = drct.claim();
  if (iret == 0) iret = sped.claim();
  if (iret != 0) return iret;
  WorkSlot u, v;
  if ((iret = north_wind(r, u, v)) != 0) return iret;
  const int np = static_cast<int>(u.grid().size());
  pd_drct_(u.grid(), v.grid(), np, drct.grid(), iret);
  pd_sped_(u.grid(), v.grid(), np, sped.grid(), iret);
  return 0;
}

int sweat(Job& j) {
  Parts<3> t;
  // Index 0 is temperature at 850, 1 temperature at 500, 2 dew point at 850. pd_swet takes the dew
  // point second, hence the order 0, 2, 1 in the call below.
  int iret = t.get(0, dg_temp, j.r.on_pressure(850), "TMPC");
  if (iret == 0) iret = t.get(1, dg_temp, j.r.on_pressure(500), "TMPC");
  if (iret == 0) iret = t.get(2, dg_dwpt, j.r.on_pressure(850), "DWPC");
  if (iret != 0) return iret;
  WorkSlot d850, s850, d500, s500;
  if ((iret = drct_sped(j.r.on_pressure(850), d850, s850)) != 0) return iret;
  if ((iret = drct_sped(j.r.on_pressure(500), d500, s500)) != 0) return iret;
  int ier = 0;
  pd_swet(t[0], t[2], t[1], s850.grid(), s500.grid(), d850.grid(), d500.grid(), j.np(), j.out(), ier);
  return 0;
}

// Temperatures and dew points at fixed pressure levels for the indices.
struct Component {
  // True reads DWPC through dg_dwpt, false TMPC through dg_temp.
  bool dew;
  int level;
};

// The formula sees the grids under the indices of parts, so reordering a list means changing the
// indices in its formula too. The first failed read ends the work before the formula is called.
template <std::size_t N, class Formula>
int at_levels(Job& j, const std::array<Component, N>& parts, Formula formula) {
  Parts<N> p;
  for (std::size_t i = 0; i < N; ++i) {
    const Component& c = parts[i];
    const int iret = c.dew ? p.get(i, dg_dwpt, j.r.on_pressure(c.level), "DWPC")
                           : p.get(i, dg_temp, j.r.on_pressure(c.level), "TMPC");
    if (iret != 0) return iret;
  }
  formula(p);
  return 0;
}

// Reads the twin field into the result slot and scales it there: a stored SNDM of 0.25 gives a
// SNOW of 250. Missing values are skipped, since scaling would turn the missing marker into an
// ordinary number.
int scaled_copy(Job& j, std::string_view stored, double factor) {
  const int iret = get(dg_grdr, j.r, stored, j.num);
  if (iret != 0) return iret;
  for (float& x : j.out())
    if (!ermiss(x)) x = static_cast<float>(x * factor);
  return 0;
}

// A copy of a cached geometry grid, made sure of by make.
int copy_cached(Job& j, void (*make)(int&), const int& slot) {
  // slot is a reference to the engine's global because make may only now set it; a number passed
  // by value would be the one from before the call. The grid is copied so that work on the result
  // leaves the cached one alone.
  int iret = 0;
  make(iret);
  if (iret != 0) return iret;
  if (!dg_is_slot(slot)) return DG_BAD_SLOT;
  const std::span<float> from = slot_grid(slot), to = j.out();
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  return 0;
}

// fill takes the slot number by reference and may change it, so j.num itself is passed rather than
// a copy.
int filler(Job& j, void (*fill)(int&, int&)) {
  int iret = 0;
  fill(j.num, iret);
  return iret;
}

int constant(Job& j) {
  struct Value {
    std::string_view name;
    float value;
  };
  static constexpr Value kConstants[] = {{"PI", 3.1415927f},    {"DTR", 0.017453292f}, {"RTD", 57.29578f},
                                         {"GRAVTY", 9.80616f},  {"GRAVITY", 9.80616f}, {"KAPPA", 0.2857143f},
                                         {"E", 2.7182817f}};
  for (const Value& c : kConstants)
    if (j.parm == c.name) {
      int iret = 0;
      dg_real(c.value, j.num, iret);
      return iret;
    }
  return DG_NOT_FOUND;
}

// 1 on the chosen surface, missing on the other and where the mask is.
int surface_mask(Job& j) {
  int iret = 0;
  dg_lncx(iret);
  if (iret != 0) return iret;
  if (!dg_is_slot(_dglndc.lndsea)) return DG_BAD_SLOT;
  // blank is the mask value to drop. For SEA it is 1, so a mask of 0 gives 1.0 and a mask of 1
  // gives missing; LAND is the reverse.
  const int blank = j.parm == "SEA" ? 1 : 0;
  const std::span<float> mask = slot_grid(_dglndc.lndsea), out = j.out();
  for (std::size_t k = 0; k < std::min(mask.size(), out.size()); ++k)
    out[k] = ermiss(mask[k]) || static_cast<int>(mask[k]) == blank ? RMISSD : 1.0f;
  return 0;
}

// A row of the table: its test on the name and its derivation.
struct Row {
  // Plain function pointers, so the lambdas in the table can't capture; what a derivation needs
  // reaches it through the Job.
  bool (*matches)(std::string_view parm);
  int (*derive)(Job& j);
};

// The first row whose test matches decides, and its failure is final. Order therefore matters: the
// last row takes any name beginning with P, S or C, so SNOW, SWET, CTOT or PI must be matched
// above it. THTE, THTV and STHE are excluded from the broader THT and STH rows to reach their own.
const Row kRows[] = {
    {[](std::string_view p) { return p == "TEMP" || starts(p, "TMP"); },
     [](Job& j) { return get(dg_temp, j.r, j.parm, j.num); }},
    {[](std::string_view p) { return starts(p, "DWP"); }, [](Job& j) { return get(dg_dwpt, j.r, j.parm, j.num); }},
    {[](std::string_view p) { return starts(p, "TMW"); }, [](Job& j) { return get(dg_cwbt, j.r, j.parm, j.num); }},
    {[](std::string_view p) {
       // TMAX and TMIN are spelled out because the prefixes TMX and TMN don't cover them. These
       // names are only looked up and converted between units, with no derivation from other
       // fields.
       return p == "TMAX" || p == "TMIN" || starts(p, "SST") || starts(p, "TMX") || starts(p, "TMN");
     },
     [](Job& j) { return get(dg_gtmp, j.r, j.parm, j.num); }},
    {[](std::string_view p) { return one_of(p, {"MIXR", "RMIX", "MIXS", "SMIX", "SMXR", "SMXS"}); }, mixr_row},
    {[](std::string_view p) { return starts(p, "THT") && p != "THTE" && p != "THTV"; },
     [](Job& j) { return theta(j, false); }},
    {[](std::string_view p) { return starts(p, "STH") && p != "STHE"; }, [](Job& j) { return theta(j, true); }},
    {[](std::string_view p) { return p == "THTE"; }, [](Job& j) { return theta_e(j, "PRES", dg_vcrd, false); }},
    {[](std::string_view p) { return p == "THES"; }, [](Job& j) { return theta_e(j, "PRES", dg_vcrd, true); }},
    {[](std::string_view p) { return p == "STHE"; }, [](Job& j) { return theta_e(j, "PALT", dg_grdr, false); }},
    {[](std::string_view p) { return p == "RELH"; },
     [](Job& j) {
       return from_t_td(j, [&](std::span<float> t, std::span<float> td) {
         int ier = 0;
         pd_relh(t, td, j.np(), j.out(), ier);
       });
     }},
    {[](std::string_view p) { return p.size() >= 4 && p.substr(1, 3) == "HAN"; }, haines},
    {[](std::string_view p) { return starts(p, "TVR") || p == "THTV"; }, virtual_temp},
    {[](std::string_view p) { return p == "HEAT"; }, heat_index},
    {[](std::string_view p) { return one_of(p, {"SPED", "DRCT", "UWND", "VWND"}); }, wind},
    {[](std::string_view p) { return p == "SNOW"; }, [](Job& j) { return scaled_copy(j, "SNDM", 1000.0); }},
    {[](std::string_view p) { return p == "SNDM"; }, [](Job& j) { return scaled_copy(j, "SNOW", 0.001); }},
    {[](std::string_view p) { return p == "CTOT"; },
     [](Job& j) {
       return at_levels(j, std::array<Component, 2>{{{false, 500}, {true, 850}}}, [&](auto& p) {
         int ier = 0;
         pd_ctot(p[0], p[1], j.np(), j.out(), ier);
       });
     }},
    {[](std::string_view p) { return p == "VTOT"; },
     [](Job& j) {
       return at_levels(j, std::array<Component, 2>{{{false, 500}, {false, 850}}}, [&](auto& p) {
         int ier = 0;
         pd_vtot(p[0], p[1], j.np(), j.out(), ier);
       });
     }},
    {[](std::string_view p) { return p == "KINX"; },
     [](Job& j) {
       return at_levels(j,
                        std::array<Component, 5>{{{false, 850}, {false, 500}, {false, 700}, {true, 850}, {true, 700}}},
                        [&](auto& p) {
                          int ier = 0;
                          // The list holds temperatures at 850, 500 and 700, then dew points at
                          // 850 and 700; the call passes the temperatures as 850, 700, 500, hence
                          // 0, 2, 1.
                          pd_kinx(p[0], p[2], p[1], p[3], p[4], j.np(), j.out(), ier);
                        });
     }},
    {[](std::string_view p) { return p == "TOTL"; },
     [](Job& j) {
       return at_levels(j, std::array<Component, 3>{{{false, 850}, {false, 500}, {true, 850}}}, [&](auto& p) {
         int ier = 0;
         // Passed as temperature at 850, dew point at 850, temperature at 500, which is why index
         // 2 comes before 1.
         pd_totl(p[0], p[2], p[1], j.np(), j.out(), ier);
       });
     }},
    {[](std::string_view p) { return p == "SWET"; }, sweat},
    {[](std::string_view p) { return p == "LATR"; }, [](Job& j) { return copy_cached(j, dg_ltln, _dgfile.idglat); }},
    {[](std::string_view p) { return p == "LONR"; }, [](Job& j) { return copy_cached(j, dg_ltln, _dgfile.idglon); }},
    {[](std::string_view p) { return p == "CORL" || p == "F"; }, [](Job& j) { return filler(j, df_corl); }},
    {[](std::string_view p) { return p == "BETA"; }, [](Job& j) { return filler(j, df_beta); }},
    {[](std::string_view p) { return p == "MSFX"; }, [](Job& j) { return copy_cached(j, dg_mscl, _mapscl.ixmscl); }},
    {[](std::string_view p) { return p == "MSFY"; }, [](Job& j) { return copy_cached(j, dg_mscl, _mapscl.iymscl); }},
    {[](std::string_view p) { return p == "XVAL"; }, [](Job& j) { return filler(j, df_xval); }},
    {[](std::string_view p) { return p == "YVAL"; }, [](Job& j) { return filler(j, df_yval); }},
    {[](std::string_view p) { return p == "IGPT"; }, [](Job& j) { return filler(j, df_igpt); }},
    {[](std::string_view p) { return p == "JGPT"; }, [](Job& j) { return filler(j, df_jgpt); }},
    {[](std::string_view p) { return one_of(p, {"PI", "DTR", "RTD", "GRAVTY", "GRAVITY", "KAPPA", "E"}); },
     constant},
    {[](std::string_view p) { return p == "SEA" || p == "LAND"; }, surface_mask},
    {[](std::string_view p) { return !p.empty() && (p[0] == 'P' || p[0] == 'S' || p[0] == 'C'); },
     [](Job& j) { return get(dg_prft, j.r, j.parm, j.num); }},
};

}  // namespace

void dg_chck(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int& num, int& iret) {
  Job j{Request{time1, time2, level1, level2, ivcord}, parm, num};
  float value = 0.0f;
  int ier = 0;
  // A name that reads as a number is taken as that constant, before the vertical coordinate or the
  // table is tried.
  cst_crnm(parm, value, ier);
  if (ier == 0) {
    dg_real(value, num, iret);
  } else if ((iret = get(dg_vcrd, j.r, parm, num)) != 0) {
    // Replaces the status of dg_vcrd, so a name that no row matches comes back as DG_NOT_FOUND; a
    // matching row sets its own status.
    iret = DG_NOT_FOUND;
    for (const Row& row : kRows)
      if (row.matches(parm)) {
        iret = row.derive(j);
        break;
      }
  }
  // Done last, on num as the derivation left it, so a replaced slot gets the header and a name set
  // along the way, as by dg_cdeg, gives way to parm.
  if (iret == 0) iret = name_slot(j.r, parm, num);
}

}  // namespace broma
