#pragma once
// Infrared calibration of raw GVAR counts: counts to temperatures by the
// coefficients of "imgcoeffs.tbl" for the current image's satellite and
// channel, temperatures to brightness by the two-slope enhancement.
#include <span>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int IM_CAL_NO_TABLE = -1;   // "imgcoeffs.tbl" not found
inline constexpr int IM_CAL_NO_COEFFS = -2;  // no line for the image

// One line of the table.
struct ImgConv {
  FixedText<8> sat_id;  // at most 7 characters
  int sat_num = 0, chan = 0, det = 0;
  double scal_m = 0, scal_b = 0;  // counts per radiance unit, count offset
  int side = 0;
  double conv_n = 0;              // effective wavenumber, 1/cm
  double conv_a = 0, conv_b = 0, conv_g = 0;
};

// The table as read on the first call that found it; lines lacking a
// value, with scal_m 0 or a channel outside 1..31 are left out.
extern std::vector<ImgConv> imgconv;

// The first nvals counts to temperatures (K), -9999 where none. iret 0,
// -1 no table (tried again next call), -2 no line for imsorc and imtype.
void im_gvtota(int nvals, std::span<const unsigned int> gv, std::span<float> ta, int& iret);

// Temperatures (K) to brightness 0..255, -9999 outside 163..330. iret 0.
void im_ttob(int nvals, std::span<const float> tmpk, std::span<float> brit, int& iret);

// Forgets the table.
void reset_calibration_state();

}  // namespace broma
