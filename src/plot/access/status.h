#pragma once
// Statuses of the plotting package's routines (the numbers are the package's;
// their texts are in the message group "VUDERE").
namespace broma {

inline constexpr int PLOT_OK = 0;
inline constexpr int PLOT_INVALID_MODE = -2;      // drawing asked for in no mode it serves
inline constexpr int PLOT_NO_CURSOR = 3;          // warning: the device has no cursor input
inline constexpr int PLOT_NO_MAP_FILE = -5;       // map-outline file not found or not opened
inline constexpr int PLOT_BAD_SYSTEM = -6;        // not one of the twelve coordinate systems
inline constexpr int PLOT_NO_DEVICE = -8;         // no device is set
inline constexpr int PLOT_FLAT_DEVICE = -9;       // the device bounds have no width or height
inline constexpr int PLOT_BAD_VIEW = -10;         // a view fraction outside 0 to 1
inline constexpr int PLOT_BAD_MODE = -12;         // not the plotting mode needed
inline constexpr int PLOT_BAD_VALUES = -13;       // invalid margins, axis types or bounds
inline constexpr int PLOT_NO_GRAPH = -14;         // no graph is defined (queries)
inline constexpr int PLOT_UNDEFINED = -15;        // the map, graph or grid needed is not defined
inline constexpr int PLOT_BAD_CORNERS = -16;      // corners or plane rectangle unusable
inline constexpr int PLOT_DEVICE_FAILED = -21;    // the device failed to start
inline constexpr int PLOT_NO_SATELLITE = -27;     // no satellite map is set
inline constexpr int PLOT_NAV_REFUSED = -32;      // the image navigation was refused
inline constexpr int PLOT_NO_SEGMENT = -33;       // no map-outline segment in the map area
inline constexpr int PLOT_NO_BOUNDS = -34;        // no bounds for that system in this mode
inline constexpr int PLOT_MAP_READ_ERROR = -35;   // reading the map-outline file failed
inline constexpr int PLOT_TOO_MANY_VALUES = -36;  // more axis values than an axis takes
inline constexpr int PLOT_LOG_BOUND = -37;        // a logarithmic axis with a bound <= 0
inline constexpr int PLOT_CURSOR_FAILED = -41;    // reading the cursor position failed

// Driver answers the package absorbs or translates.
inline constexpr int DEV_OTHER_WINDOW = -39;      // another window became current, or resized
inline constexpr int DEV_NEW_WINDOW = -65;        // the driver opened a new window
inline constexpr int DEV_DRIVER_FAILED = -101;

}  // namespace broma
