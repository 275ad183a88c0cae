#pragma once
// Satellite image set-up in map mode.
#include <span>
#include <string_view>

namespace broma {

// The satellite map of an image from its file name, 64-word area directory,
// 640-word navigation block and the sub-area (1-based file columns and
// rows) to show: the plane is the image's line and element space, the
// latitude/longitude bounds come from a scan of the sub-area's edges, and
// the current window keeps all of it for its restore.
//
// -12 outside map mode (nothing changes). Otherwise the navigation type
// ("MC" and word 1 of the block) and the image name are stored first, so
// gqsatn names the image even when its navigation then fails: -32 when the
// module refuses the block, no module has its type, or the directory's
// resolutions (words 12 and 13) are below 1; the map in force stays.
void gsatmg(std::string_view imgnam, std::span<const int> area, std::span<const int> nav,
            int ixlef, int iytop, int ixrit, int iybot, int& iret);

// The navigation type and image name of the satellite map: -12 outside map
// mode, -27 unless a satellite map is set (outputs left then).
void gqsatn(std::span<char> navtyp, std::span<char> imgnam, int& iret);

}  // namespace broma
