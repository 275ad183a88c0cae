#pragma once
// Puts the user's parcel back after a routine lifted parcels of its own:
// the parcel type noted at construction is re-defined with its layer value
// when restore() runs or the object dies. With no parcel defined at
// construction, lplvals comes back exactly as it was.
#include "app/core/parcel.h"

namespace broma {

enum class RestoreForm {
  // 1, 2: 0; 3, 6: mu_layer; 4: mml_layer; 5: user_level.
  kTable,
  // 3: mu_layer; 5: user_level; every other type: mml_layer.
  kSecond,
};

// The layer value a type is re-defined with.
float restore_layer_value(short type, RestoreForm form);

class PanelParcel {
 public:
  explicit PanelParcel(RestoreForm form = RestoreForm::kTable);
  ~PanelParcel() { restore(); }
  PanelParcel(const PanelParcel&) = delete;
  PanelParcel& operator=(const PanelParcel&) = delete;

  // The type noted at construction.
  short type() const { return saved_.type; }
  void restore();

 private:
  LplValues saved_;
  RestoreForm form_;
  bool done_ = false;
};

}  // namespace broma
