#pragma once
// Page one's values: the parcel table, the index list, the lapse rates and
// the composites, computed once from the current sounding and the settings
// and read by the screen's page one and the printed page's tables; the
// host's SHIP goes through the same routine. Each value has its formula
// here; the pages only place and format them.
#include <array>
#include <cstddef>

#include "app/core/parcel.h"
#include "common/missing.h"

namespace broma {

// Which page the values are for. The two pages differ in three places:
// - the layers their parcels are lifted from: the screen reads the settings
//   (mml_layer, mu_layer, user_level, the effective row from mu_layer), the
//   printed tables lift from 100 mb (mixed and effective) and 400 mb (most
//   unstable) and have no user row;
// - the 850-500 mb difference: of temperatures on the screen, of virtual
//   temperatures (vert_tot) in print;
// - SHIP: the screen's starts from the table's most-unstable and mixed
//   rows and the kept effective layer and keeps the 0-6 km shear when the
//   most unstable parcel has no EL; the printed one lifts its own parcels,
//   finds the effective layer anew and has no shear without an EL.
enum class PageForm { kScreen, kPrint };

// Rows of the parcel table, in its order.
enum PageParcelRow : std::size_t { kRowSurface, kRowMixed, kRowForecast, kRowUnstable, kRowEffective, kRowUser };
inline constexpr std::size_t kPageParcelRows = 6;

// One row: the parcel as the row defined it (the surface parcel stands in
// for the most unstable when it has more CAPE) and its lift.
struct PageParcel {
  short type = 0;
  LplValues lpl;
  ParcelResult lift;
};

// A layer's temperature difference (C) and lapse rate (C/km).
struct LapseRow {
  float dt = RMISSD;
  float rate = RMISSD;
};

struct PageOneValues {
  std::array<PageParcel, kPageParcelRows> parcels;
  float pw = RMISSD;         // in
  float cape3 = RMISSD;      // 0-3 km CAPE of the 100 mb mixed parcel, J/kg
  float wbz_ft = RMISSD;     // wet-bulb zero, ft above ground
  float wndg = RMISSD;
  float k = RMISSD;
  float dcape = RMISSD;      // J/kg
  float down_t_f = RMISSD;   // downdraft temperature, F
  float fzl_ft = RMISSD;     // freezing level, ft above ground
  float esp = RMISSD;
  float rh_mid = RMISSD;     // %, 150-350 mb above the surface
  float rh_low = RMISSD;     // %, the lowest 150 mb
  float conv_t_f = RMISSD;   // F
  float mmp = RMISSD;
  float mean_w = RMISSD;     // g/kg
  float max_t_f = RMISSD;    // F
  float ncape = RMISSD;      // of the 400 mb most unstable parcel
  LapseRow sfc_3km, km3_6km, mb850_500, mb700_500;
  float scp = RMISSD;
  float stpc = RMISSD;
  float stpf = RMISSD;
  float ship = RMISSD;
};

// Lifts parcels of its own; the last one stays defined (callers that keep
// the user's parcel put it back).
PageOneValues page_one_values(PageForm form);

// CAPE (J/kg) over the depth from LFC to EL (heights above ground, m);
// -9999 when a value is missing or the depth is not positive.
float normalized_cape(float cape, float lfc_agl, float el_agl);

// What SHIP is made of beyond the sounding's own values.
struct ShipParts {
  float mu_cape = RMISSD;
  float mu_cin = RMISSD;
  float mu_mixr = RMISSD;    // g/kg at the most unstable parcel's start
  float mu_el_agl = RMISSD;  // m
  float ml_cape = RMISSD;
  float eff_bottom = RMISSD;  // mb; the effective layer's bottom
  // Without an EL above an elevated effective layer: true keeps the 0-6 km
  // shear, false leaves no shear.
  bool ground_shear_without_el = false;
};

// The significant-hail parameter: the shear is taken from the effective
// bottom half-way to the EL when the layer is elevated, else 0-6 km.
float ship_of(const ShipParts& parts);

}  // namespace broma
