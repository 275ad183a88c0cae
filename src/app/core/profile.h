#pragma once
// Access to the current sounding at any pressure (mode 0, linear in ln p)
// or height (mode 1, metres above sea level, linear in height), and the
// operations that edit the whole current profile.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/core/sounding.h"

namespace broma {

float i_var(std::string_view name, float level, int mode);
int getlevelindex(int col, int direction, int mode, float level);
float interp_gen(int mode, float vabove, float vbelow, float level, float cabove, float cbelow);

float i_temp(float level, int mode);
float i_dwpt(float level, int mode);
float i_hght(float level, int mode);
float i_omeg(float level, int mode);
float i_wdir(float level, int mode);
float i_wspd(float level, int mode);
float i_wndu(float pres, int mode);
float i_wndv(float pres, int mode);
float i_vtmp(float level, int mode);
float i_pres(float hght);

int sfc();
float top_pres();
float agl(float hght);
float msl(float hght);
// Height above ground (m) of a pressure, and the pressure at a height above
// ground: RMISSD when the input or the answer is missing.
float hght_agl(float pres);
float pres_agl(float hght);
float relh(float& result, float pres);

SndgRows* xtnd_sndg();
void remove_sndg_level(int level);
void check_data();
void interp_sndg();
void adjbndrylayer(float tsfc);

// Column positions of the current sounding (-1 when absent).
struct SndgColumns {
  int pres = -1;
  int hght = -1;
  int temp = -1;
  int dwpt = -1;
};
SndgColumns sndg_columns();

// Heights, temperatures and dew points of the current sounding copied once,
// for routines that interpolate many times in one call: the values of
// i_hght, i_temp, i_dwpt and i_vtmp in mode 0, found by bisection when the
// pressures fall with height. Stale once the current sounding changes; it
// remembers its last lookup, so one thread at a time.
class PressureColumns {
 public:
  PressureColumns();
  const SndgColumns& columns() const { return cols_; }
  // All four columns are there.
  bool complete() const { return cols_.pres >= 0 && cols_.hght >= 0 && cols_.temp >= 0 && cols_.dwpt >= 0; }
  float hght(float p) const { return at(hght_, p); }
  float temp(float p) const { return at(temp_, p); }
  float dwpt(float p) const { return at(dwpt_, p); }
  float vtmp(float p) const;

 private:
  // The pressures of the levels with a valid pressure and value, bottom up,
  // shared by the columns that are valid at the same levels; with the
  // brackets of the last pressure asked, since callers mostly ask for
  // several columns at one pressure.
  struct Levels {
    std::vector<float> p;
    bool falling = true;  // pressures never rise with the index
    mutable std::size_t hint = 0;
    mutable bool asked = false;
    mutable std::uint32_t key = 0;  // bits of the pressure last asked
    mutable bool found = false;
    mutable std::size_t above = 0, below = 0;
    mutable double weight = 0.0;  // of the upper value, when above != below
  };
  struct Column {
    std::size_t levels = 0;  // in levels_
    std::vector<float> v;
  };
  float at(const Column& c, float p) const;
  SndgColumns cols_;
  std::array<Levels, 3> levels_;
  Column hght_, temp_, dwpt_;
};

// The winds of the current sounding copied once, for routines that
// interpolate many times in one call: at(p) gives the values of i_wdir and
// i_wspd in mode 0. Stale once the current sounding changes; it keeps the
// components it has worked out, so one thread at a time.
class PressureWinds {
 public:
  PressureWinds();
  void at(float p, float& wdir, float& wspd) const;

 private:
  // A level with a valid pressure and direction, its speed (which may be
  // missing), and its components once a lookup has needed them.
  struct Wind {
    float d, s;
    float u = 0.0f, v = 0.0f;
    bool known = false;
  };
  const Wind& wind(std::size_t i) const;
  std::vector<float> p_;  // bottom up
  mutable std::vector<Wind> w_;
  bool falling_ = true;
  mutable std::size_t hint_ = 0;
};

}  // namespace broma
