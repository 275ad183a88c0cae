#pragma once
// Statuses of the plotting package's routines (the numbers are the package's;
// their texts are in the message group "VUDERE").
namespace broma {

inline constexpr int kPlotOk = 0;
inline constexpr int kPlotInvalidMode = -2;   // drawing asked for in no mode it serves
inline constexpr int kPlotNoCursor = 3;       // warning: the device has no cursor input
inline constexpr int kPlotNoMapFile = -5;     // map-outline file not found or not opened
inline constexpr int kPlotBadSystem = -6;     // not one of the twelve coordinate systems
inline constexpr int kPlotNoDevice = -8;      // no device is set
inline constexpr int kPlotFlatDevice = -9;    // the device bounds have no width or height
inline constexpr int kPlotBadView = -10;      // a view fraction outside 0 to 1
inline constexpr int kPlotBadMode = -12;      // not the plotting mode needed
inline constexpr int kPlotBadValues = -13;    // invalid margins, axis types or bounds
inline constexpr int kPlotNoGraph = -14;      // no graph is defined (queries)
inline constexpr int kPlotUndefined = -15;    // the map, graph or grid needed is not defined
inline constexpr int kPlotBadCorners = -16;   // corners or plane rectangle unusable
inline constexpr int kPlotDeviceFailed = -21; // the device failed to start
inline constexpr int kPlotNoSatellite = -27;  // no satellite map is set
inline constexpr int kPlotNavRefused = -32;   // the image navigation was refused
inline constexpr int kPlotNoSegment = -33;    // no map-outline segment in the map area
inline constexpr int kPlotNoBounds = -34;     // no bounds for that system in this mode
inline constexpr int kPlotMapReadError = -35; // reading the map-outline file failed
inline constexpr int kPlotTooManyValues = -36; // more axis values than an axis takes
inline constexpr int kPlotLogBound = -37;     // a logarithmic axis with a bound <= 0
inline constexpr int kPlotCursorFailed = -41; // reading the cursor position failed

// Driver answers the package absorbs or translates.
inline constexpr int kDevOtherWindow = -39;  // another window became current, or resized
inline constexpr int kDevNewWindow = -65;    // the driver opened a new window
inline constexpr int kDevDriverFailed = -101;

}  // namespace broma
