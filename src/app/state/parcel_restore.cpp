// Putting the user's parcel back: the layer value each restore form gives a
// kind, and the guard that re-defines it.
#include "app/state/parcel_restore.h"

#include "app/core/parcel.h"
#include "app/core/sounding.h"

namespace broma {

float restore_layer_value(short type, RestoreForm form) {
  if (form == RestoreForm::kSecond) return type == 3 ? mu_layer : type == 5 ? user_level : mml_layer;
  return parcel_settings_value(type);
}

PanelParcel::PanelParcel(RestoreForm form) : saved_(lplvals), form_(form) {}

void PanelParcel::restore() {
  if (done_) return;
  done_ = true;
  if (saved_.type >= 1 && saved_.type <= 6)
    define_parcel(saved_.type, restore_layer_value(saved_.type, form_));
  else
    lplvals = saved_;
}

}  // namespace broma
