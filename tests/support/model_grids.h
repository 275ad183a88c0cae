#pragma once
// Model grid files for the model-sounding road: a CED grid over the
// chooser's default map area with pressure levels 1000 to 100 mb every
// 25 mb and 50 mb; HGHT, TMPC, DWPC, DRCT, SPED and OMEG linear in column,
// row and level (so that bilinear values at a point are exact); the model
// surface (PRES and HGHT at level 0 without a coordinate, TMPC and DWPC at
// 2 m, DRCT and SPED at 10 m); and a station table for the chooser.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/grid_writer.h"

namespace broma::test {

inline constexpr std::string_view kModelTime = "230101/0000";

struct ModelGrid {
  int kx = 21, ky = 11;
  float lat1 = 10.0f, lon1 = -130.0f, lat2 = 60.0f, lon2 = -40.0f;
  std::vector<int> levels;        // empty: 1000, 975, ..., 100, 50
  std::vector<std::string> times = {std::string(kModelTime)};
  std::optional<float> surface_pressure = 965.0f;  // none: no surface grids at all
  bool tmpk_relh = false;         // TMPK and RELH stored in place of TMPC and DWPC
  std::optional<int> no_temperature;  // a level whose temperature is missing everywhere
};

// The level list of the grid: given, or the default.
std::vector<int> model_levels(const ModelGrid& m);

// Fractional file-grid position of a latitude and longitude.
float model_column(const ModelGrid& m, float lon);
float model_row(const ModelGrid& m, float lat);

// The stored fields at a file-grid position and pressure level (C, m,
// degrees, m/s, as stored); TMPK and RELH follow from TMPC and DWPC.
float model_value(std::string_view parm, float i, float j, float p);

// The surface fields at a position: their stored values.
float model_surface_value(const ModelGrid& m, std::string_view parm, float i, float j);

GridFileDesc model_grid_desc(const ModelGrid& m);
bool write_model_grid(const ModelGrid& m, const std::string& path);

// "sfstns.tbl" lines for stations (identifier, latitude, longitude).
struct ModelStation {
  std::string id;
  float lat, lon;
};
bool write_station_table(const std::vector<ModelStation>& stations, const std::string& path);

}  // namespace broma::test
