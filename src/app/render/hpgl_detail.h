#pragma once
// Values of the current sounding that the hardcopy's diagrams and tables
// both need, and their way of writing texts.
#include <initializer_list>
#include <string_view>

#include "app/core/parcel.h"
#include "app/render/draw.h"

namespace broma::hpgl_detail {

// Defines the parcel (type, layer value) and lifts it over the whole
// sounding.
ParcelResult lift(short type, float layer);
// Lifts the current definition.
ParcelResult lift_current();

// The surface level's pressure (mb); -9999 without one.
float surface_pres();
// True when the current sounding has levels and every one of the columns.
bool levels_with(std::initializer_list<std::string_view> names);

// Texts starting, ending or centred at x, in points and weights.
inline void label(std::string_view text, int x, int y, int size, int weight) { page_text(text, x, y, {size, weight}); }
inline void right(std::string_view text, int x, int y, int size, int weight) {
  page_text(text, x, y, {size, weight}, TextAnchor::kEnd);
}
inline void centred(std::string_view text, int x, int y, int size, int weight) {
  page_text(text, x, y, {size, weight}, TextAnchor::kCentre);
}

}  // namespace broma::hpgl_detail
