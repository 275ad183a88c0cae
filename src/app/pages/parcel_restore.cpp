/*
 * Saves the current parcel when a PanelParcel is built and puts it back on restore, so panels can
 * define parcels of their own in the shared lplvals.
 */
#include "app/pages/parcel_restore.h"

#include "app/core/sounding.h"

namespace broma {

// The two forms differ for types 1, 2 and 6: the second gives all three mml_layer, the other gives
// 0 for 1 and 2 and mu_layer for 6.
float restore_layer_value(short type, RestoreForm form) {
  if (form == RestoreForm::kSecond) return type == 3 ? mu_layer : type == 5 ? user_level : mml_layer;
  switch (type) {
    case 3:
    case 6:
      return mu_layer;
    case 4:
      return mml_layer;
    case 5:
      return user_level;
    default:
      return 0.0f;
  }
}

PanelParcel::PanelParcel(RestoreForm form) : saved_(lplvals), form_(form) {}

void PanelParcel::restore() {
  // A repeated call does nothing, so it cannot overwrite a parcel defined after the first.
  if (done_) return;
  done_ = true;
  // Known types are computed afresh from the current layer settings; any other type gets its saved
  // values back unchanged.
  if (saved_.type >= 1 && saved_.type <= 6)
    define_parcel(saved_.type, restore_layer_value(saved_.type, form_));
  else
    lplvals = saved_;
}

}  // namespace broma
