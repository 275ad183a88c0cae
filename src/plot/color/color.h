#pragma once
// Colour-table requests of the plotting package, passed to the device layer
// unchanged and without a test of the device. Texts are blank-padded.
#include <span>
#include <string_view>

namespace broma {

// Colour number icolr becomes the named colour; iret is the device layer's.
void gscnam(int icolr, std::string_view color, int& iret);

// The device's number of colours; with no device 0 and iret -8.
void gqncol(int& ncolr, int& iret);

// Re-initialises the colour table.
void gscint(int& iret);

// Colour number icolr from red, green and blue (0 to 255).
void gscrgb(int icolr, int ired, int igreen, int iblue, int& iret);

// A colour's name, components and window-system colour name.
void gqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret);

// The device layer has no colour-table initialisation, component setting
// or colour query yet: until it does, gscint, gscrgb and gqcomp do what a
// device without a driver does (nothing, names blank, components 0, iret
// 0), and a test hook, when set, receives the call instead.
// reset_plot_color_state() clears the hooks.
extern void (*gscint_hook)(int& iret);
extern void (*gscrgb_hook)(int icolr, int ired, int igreen, int iblue, int& iret);
extern void (*gqcomp_hook)(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
                           std::span<char> xname, int& iret);

void reset_plot_color_state();

}  // namespace broma
