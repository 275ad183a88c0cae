#pragma once
// Access to the current sounding at any pressure (mode 0, linear in ln p)
// or height (mode 1, metres above sea level, linear in height), and the
// operations that edit the whole current profile.
#include <string_view>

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

}  // namespace broma
