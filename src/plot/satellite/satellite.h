#pragma once
// Satellite image set-up in map mode.
#include <span>
#include <string_view>

namespace broma {

// The satellite map of an image from its file name, 64-word area directory,
// 640-word navigation block and the sub-area (1-based file columns and
// rows) to show.
//
// The navigation modules do not exist yet: until they do, every set-up is
// refused with -32 (navigation refused) and changes nothing, and a test
// hook, when set, answers instead. reset_plot_satellite_state() clears it.
void gsatmg(std::string_view imgnam, std::span<const int> area, std::span<const int> nav,
            int ixlef, int iytop, int ixrit, int iybot, int& iret);

extern void (*gsatmg_hook)(std::string_view imgnam, std::span<const int> area,
                           std::span<const int> nav, int ixlef, int iytop, int ixrit, int iybot,
                           int& iret);

void reset_plot_satellite_state();

// The navigation type and image name of the satellite map: -12 outside map
// mode, -27 unless a satellite map is set (outputs left then).
void gqsatn(std::span<char> navtyp, std::span<char> imgnam, int& iret);

}  // namespace broma
