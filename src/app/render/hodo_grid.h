#pragma once
// The hodograph's grid for every picture of it: the axes through calm, the
// speed rings every ring up to the range and each ring's ticks on the four
// axes; and the levels its trace runs through. Each picture places a wind
// with its own transform, sets its own style between the parts and labels
// the ticks its own way.
#include <functional>
#include <optional>
#include <string_view>

#include "app/render/layout.h"

namespace broma {

// The point of a wind (direction, speed in kt) on the picture.
using HodoPlace = std::function<Pixel(float dir, float spd)>;
// A ring's tick label at its tick; across: on the north-south axis (the
// tick runs across it).
using HodoTickLabel = std::function<void(std::string_view text, Pixel at, bool across)>;

void hodo_axes_lines(const HodoLayout& lay, const HodoPlace& place);
// The axis a ring's radius is measured along, from calm to the ring's
// wind on it: the two give radii a pixel apart where calm falls between
// pixels, so each picture keeps the one it was drawn with.
enum class RingRadius { kEastWest, kNorthSouth };
// Nothing without a ring spacing.
void hodo_rings(const HodoLayout& lay, const HodoPlace& place, RingRadius along);
// Ticks tick long each side of the axis.
void hodo_ring_ticks(const HodoLayout& lay, const HodoPlace& place, int tick, const HodoTickLabel& label);

// level(height m, direction, speed kt) for each level of the current
// sounding with a wind, in order, ending at the first above top (m above
// sea level) when there is one. The caller checks the columns.
void hodo_trace_levels(std::optional<float> top, const std::function<void(float h, float dir, float spd)>& level);

}  // namespace broma
