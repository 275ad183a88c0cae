#pragma once
// Colour requests of the plotting package. The colour setter only records
// the request and the device colour it maps to; the drawing calls send it
// just before they draw. The colour-table requests pass to the device layer
// unchanged and without a test of the device. Texts are blank-padded.
#include <span>
#include <string_view>

namespace broma {

// Requests colour icolr (101 the background; others wrap round the
// device's colours once a device is set); 0 and below are ignored.
void gscolr(int icolr, int& iret);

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

}  // namespace broma
