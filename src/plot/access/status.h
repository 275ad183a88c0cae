#pragma once
// Statuses of the plotting package's routines (the numbers are the package's).
namespace broma {

inline constexpr int kPlotOk = 0;
inline constexpr int kPlotBadMode = -12;    // neither map nor graph mode
inline constexpr int kPlotUndefined = -15;  // the map, graph or grid needed is not defined

}  // namespace broma
