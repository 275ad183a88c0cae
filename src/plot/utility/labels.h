#pragma once
// Axis labels: how many decimals a set of values needs, and one value as
// label text.
#include <span>

namespace broma {

// Label forms.
inline constexpr int kLabelAuto = 0;
inline constexpr int kLabelInteger = 1;
inline constexpr int kLabelFixed = 2;
inline constexpr int kLabelExponent = 3;

// cval as label text, filled to the field's size: form 1 integer, 2 fixed
// with idec decimals (3 when idec < 1, trailing zeros and point then
// dropped), 3 the 8-character exponent form (" 1.2E+05"), taken by itself
// for magnitudes of 100000 and more and for non-zero ones below 0.001;
// form 0 or below picks the integer form for 0, magnitudes of 100 and more
// and whole numbers, else fixed. Another form leaves text. nchar = its
// significant length. iret 0.
void gr_labl_(float cval, int iform, int idec, std::span<char> text, int& nchar, int& iret);

// The decimals (0 to 3) the np values need, never falling from one value
// to the next; -1 when a value is above 100000. iret 0.
void gr_ndcp_(int np, std::span<const float> axary, int& ndec, int& iret);

}  // namespace broma
