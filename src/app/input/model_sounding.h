#pragma once
// Point soundings from model grid files through the grid diagnostics
// engine: every requested column on the pressure levels at one point, with
// the model's surface values; and the chooser's lists of a model data type
// (the grid file's times, the stations of the model-point table).
//
// The internal grid follows the plotting package's plot area (the
// chooser's map). Without a device and map, as in the automatic mode, the
// load sets up the chooser's default area on a PostScript device of its own
// that draws nothing.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Statuses of the model road; the engine's and the grid layer's pass
// through as they are.
inline constexpr int MDL_OUTSIDE_GRID = -4;  // the point lies outside an evaluated grid
inline constexpr int MDL_NONE_READ = -9;     // no column could be evaluated at any level
inline constexpr int MDL_NO_LEVELS = -10;    // the file has no level at the time
inline constexpr int MDL_NONE_KEPT = -11;    // no level at or below 100 mb with pressure, height and temperature
inline constexpr int MDL_NO_SURFACE = 2;     // gdpgts_: no surface grid of the coordinate

inline constexpr int kMdlMaxStations = 2000;
inline constexpr int kMdlMaxTimes = 200;
inline constexpr int kMdlMaxNames = 40;
inline constexpr int kMdlMaxLevels = 500;
inline constexpr std::size_t kMdlProfileWords = 22000;
inline constexpr std::size_t kMdlStationChars = 18;

// The chooser's map: its projection and area, the default of the plot
// area a model load evaluates on.
inline constexpr std::string_view kChooserMapProj = "STR/90;-105;0/nm";
inline constexpr std::string_view kChooserMapArea = "13.10;-124.6;43.10;-46.70";

// Test seam: true evaluates the columns on the whole internal grid, the
// reference for the band of rows around the point that is evaluated
// otherwise. False unless a test sets it.
extern bool mdl_whole_grid;

// gdfile, parmstr (";"-separated columns), gdatim and gpoint (a station,
// "lat;lon" / "lat/lon", or "@i;j" grid indices) are blank-padded texts;
// rdata (8192 values) is filled level after level, one value per column,
// numlev levels at or below 100 mb from the bottom up. Surface: pressure
// (mb), 2-m temperature and dew point (C), height (m), 10-m direction
// (degrees) and speed (m/s).
void get_mdl_snd_(std::string_view gdfile, std::string_view parmstr, std::string_view gdatim,
                  std::string_view gpoint, std::span<float> rdata, int& numlev, float& sfcpres, float& sfct,
                  float& sfctd, float& sfch, float& sdir, float& sspd, int& ier);

// The profile at the point on the set-up engine: data holds nlev rows of
// the names' values (at most kMdlMaxLevels rows, no more than data holds),
// y their levels. time is the pair (grid time, blank).
void gdudta_(int iflno, std::span<const std::string> myparms, int nparms, std::span<const std::string> gdatim,
             std::string_view gvcord, std::string_view gpoint, int ivcord, std::span<float> data, int& nlev,
             float& rgx, float& rgy, float& rlat, float& rlon, std::span<float> y, float& sfcpres, float& sfct,
             float& sfctd, float& sfch, float& sdir, float& sspd, int& iret);

// The model surface at grid point (rgx, rgy): the surface value of the
// vertical coordinate (vclsfc, havsfc when found), the 2-m temperature and
// dew point, the surface height and the 10-m wind. parm is the
// coordinate's name. MDL_NO_SURFACE without the coordinate's surface grid.
void gdpgts_(int iflno, std::span<const std::string> time, int ivcord, float rgx, float rgy, float& vclsfc,
             float& stmpc, float& stdc, float& sfch, float& sdir, float& sspd, bool& havsfc, std::string& parm,
             bool& havgfs, int& iret);

// The chooser's lists: the grid file's times (at most 200, one per field
// of time_list, blank-padded to its length) and the stations of the
// table "sfstns.tbl" (maxstn capped at 2000 and written back; identifiers
// in fields of 18, with their latitudes and longitudes).
void get_mdl_times_(std::string_view snfile, std::span<std::string> time_list, int& ntimf);
// The same list with the grid file's status (group "GD"): 0, or why the
// file gave no times (not a grid file, cannot be opened, ...).
int mdl_times(std::string_view snfile, std::span<std::string> time_list, int& ntimf);
void get_mdl_stns_(int& maxstn, std::span<std::string> stn_list, std::span<float> sta_lat,
                   std::span<float> sta_lon, int& nstn);

}  // namespace broma
