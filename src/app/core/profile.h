#pragma once
// Access to the current sounding at any pressure (mode 0, linear in ln p)
// or height (mode 1, metres above sea level, linear in height), and the
// operations that edit the whole current profile.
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
// pressures fall with height. Stale once the current sounding changes.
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
  // The levels with a valid pressure and value, bottom up.
  struct Column {
    std::vector<float> p, v;
    bool falling = true;  // pressures never rise with the index
  };
  static Column take(int col, int pres_col);
  static float at(const Column& c, float p);
  SndgColumns cols_;
  Column hght_, temp_, dwpt_;
};

// The winds of the current sounding copied once as components, for
// routines that interpolate many times in one call: at(p) gives the values
// of i_wdir and i_wspd in mode 0. Stale once the current sounding changes.
class PressureWinds {
 public:
  PressureWinds();
  void at(float p, float& wdir, float& wspd) const;

 private:
  // The levels with a valid pressure and direction, bottom up, with their
  // directions and speeds (which may be missing).
  std::vector<float> p_, d_, s_;
  bool falling_ = true;
};

}  // namespace broma
