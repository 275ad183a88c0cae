/*
 * Turns numbers into axis label text. gr_labl_ lets label_form pick a form from the value's size
 * and the caller's request, writes the text into the caller's field, then measures the significant
 * length from that field. gr_ndcp_ takes a list of values and finds how many decimals they need.
 * No state is kept between calls.
 */
#include "plot/utility/labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/field.h"
#include "common/strformat.h"
#include "zavlib/st/st.h"

namespace broma {
namespace {

constexpr int kDefaultDecimals = 3;

// Nearest integer, halves away from zero, by truncation.
float nint(float v) { return std::trunc(v >= 0.0f ? v + 0.5f : v - 0.5f); }

int label_form(float cval, int iform) {
  const float a = std::fabs(cval);
  // Tested before iform, so very large or small values take the exponent form even when the caller
  // asks for another.
  if (a >= 100000.0f || (a > 0.0f && a < 0.001f)) return kLabelExponent;
  if (iform > 0) return iform;
  if (cval == 0.0f || a >= 100.0f || nint(a) == a) return kLabelInteger;
  return kLabelFixed;
}

// Trailing zeros, then the point, while more than two characters remain.
void trim_fixed(std::string& t) {
  while (t.size() > 2 && t.back() == '0') t.pop_back();
  if (t.size() > 2 && t.back() == '.') t.pop_back();
}

}  // namespace

void gr_labl_(float cval, int iform, int idec, std::span<char> text, int& nchar, int& iret) {
  iret = 0;
  int ier = 0;
  switch (label_form(cval, iform)) {
    case kLabelInteger: st_inch_(static_cast<int>(nint(cval)), text, ier); break;
    case kLabelFixed: {
      // At least 20 characters, so a short text does not limit the conversion.
      std::string t(std::max<std::size_t>(text.size(), 20), ' ');
      st_rlch_(cval, idec < 1 ? kDefaultDecimals : idec, t, ier);
      t = std::string(fsig(t));
      // Only default decimals are trimmed: 12.5 becomes 12.500, then 12.5, while idec 3 keeps the
      // zeros.
      if (idec < 1) trim_fixed(t);
      fassign(text, t);
      break;
    }
    case kLabelExponent:
      // The whole field is written, so no earlier label shows behind it.
      fassign(text, strformat("%8.1E", static_cast<double>(cval)));
      break;
    default: break;
  }
  nchar = static_cast<int>(fsig(fview(text)).size());
}

void gr_ndcp_(int np, std::span<const float> axary, int& ndec, int& iret) {
  iret = 0;
  ndec = 0;
  const std::size_t n = np > 0 ? std::min(static_cast<std::size_t>(np), axary.size()) : 0;
  const auto values = axary.first(n);
  if (std::any_of(values.begin(), values.end(), [](float v) { return v > 100000.0f; })) {
    ndec = -1;
    return;
  }
  for (float v : values) {
    const float dif1 = std::fabs(nint(v) - v);
    const float v10 = 10.0f * v;
    const float v100 = 100.0f * v;
    const float dif10 = std::fabs(nint(v10) - v10);
    const float dif100 = std::fabs(nint(v100) - v100);
    // 0.25 misses the first two tests by 0.25 and 0.5, fits at 100 times its value and gives 2; a
    // later 0.5 cannot lower that, because the first two branches need a smaller ndec.
    if (ndec == 0 && dif1 < 0.001f) continue;
    if (ndec <= 1 && dif10 < 0.01f) {
      ndec = 1;
    } else if (ndec <= 2 && dif100 < 0.1f) {
      ndec = 2;
    } else {
      ndec = 3;
      return;
    }
  }
}

}  // namespace broma
