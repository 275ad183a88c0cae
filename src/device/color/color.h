#pragma once
// Colour requests of the device layer. The active colour is kept in devact
// so that an unchanged colour is never sent twice; the rest passes to the
// driver entry set. Texts are blank-padded.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int kBackgroundColour = 101;
inline constexpr int DEV_COLOUR_BEYOND = -25;  // dscrgb: above the device's colours

// Makes a colour active; jcolr = the colour now active. 101 passes as it
// is, other numbers wrap round the device's colours, numbers below 1 (and
// any request before a device is started) send nothing.
void dscolr(int icolr, int& jcolr, int& iret);

// Initialises the driver's colour table; the next dscolr is always sent.
void dscint(int& iret);

// Defines colour number icolr by a colour name; iret is the driver's.
void dscnam(int icolr, std::string_view color, int& iret);

// Defines colour number icolr by red, green and blue (0 to 255) when the
// device's colours may change; DEV_COLOUR_BEYOND above its colour count
// (101 excepted).
void dscrgb(int icolr, int ired, int igreen, int iblue, int& iret);

// Name, components and X name of a colour, from the driver.
void dqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret);

}  // namespace broma
