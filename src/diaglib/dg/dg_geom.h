#pragma once
// Geometry of the internal grid.
#include <string_view>

namespace broma {

// Cone constant of projection gprj from its first and third angles
// (radians): 1 for "STR", the tangent or secant cone of "LCC" and "SCC",
// 0 for every other projection. iret 0.
void dg_cone(std::string_view gprj, float angr1, float angr3, float& ccone, int& iret);

}  // namespace broma
