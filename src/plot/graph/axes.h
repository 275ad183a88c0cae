#pragma once
// Graph axes: the axis line, tick marks, labels and grid lines along a list
// of data values, or the circles and rays of a polar graph.
//
// Axes: 1 bottom, 2 left, 3 top, 4 right. Frequencies 0 to 9999, of which
// only the value modulo 100 counts: n marks the values 1, 1 + n, 1 + 2n, ...
// of the list; 0 none. At most 530 values; np is the caller's count, never
// read beyond axary. A polar angle list from exactly 0 to exactly 360 drops
// its last value and np says so.
//
// Statuses: -8 no device; -12 not graph mode; -13 a bad axis number or
// frequency (or a polar grid frequency of 0); -14 no graph; -36 more than
// 530 values. The statuses of the drawing calls are not returned.
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int kAxisMaxValues = 530;
inline constexpr std::size_t kAxisLabelLen = 24;

// Formats the labels with ndec decimals (6 and more: 5; negative: as
// many as the values need, the exponent form above 100000) and draws the
// axis through gaaxis.
void gdaxis(int iaxis, float axpos, bool laxis, int lbfrq, int mtfrq, int lgfrq, int ndec, int& np,
            std::span<const float> axary, int& iret);

// The axis with labels already formatted (one text per value); axpos is
// the other coordinate's data value at which it lies; laxis draws its line.
void gaaxis(int iaxis, float axpos, bool laxis, int lbfrq, int mtfrq, int lgfrq, int& np,
            std::span<const float> axary, std::span<const std::string> chary, int& iret);

// The polar form: circles of the radii (axes 1, 3) or rays of the angles
// out to radius axpos (axes 2, 4), labelled on the values that get one.
void gdpaxs(int iaxis, float axpos, int lbfrq, int mtfrq, int lgfrq, int& np,
            std::span<const float> axary, std::span<const std::string> chary, int& iret);

// Tick marks of the requested tick type at every mtfq-th visible value.
void gtick(int iaxis, float axpos, int mtfq, int np, std::span<const float> axary, int& iret);

// One label at (xn, yn) in N, offset by the axis (and on a polar graph,
// ixtyp 5, by the angle ax). iret 0.
void gdaxlb(int iaxis, int ixtyp, float ax, float xn, float yn, std::string_view chrlab,
            int& iret);

}  // namespace broma
