#pragma once
// Start and end of a device: the layer's tables and fonts, the hand-over to
// the driver entry set, and the device queries. Texts are blank-padded.
#include <span>
#include <string_view>

namespace broma {

// Starts a device: loads the tables and fonts (dinit) unless curdev is
// "XWP" and device is "XWP", "XW" or "PS", then hands every argument to the
// driver start; iret is the driver's status.
void dinita(std::string_view device, std::string_view curdev, int iunit, std::string_view filnam,
            int itype, float xsize, float ysize, int& ncurwn, int& iret);

// Loads the dash patterns, "splpat.tbl", "combo.tbl" (type "draw") and the
// stroke fonts; a table or font failure is reported and the start goes on.
void dinit();

// Start of the plotting package: iret 0, then the driver's hinitp.
void dinitp(int& iret);

// Ends device use; ieop 1 closes the current plot first (that status is
// discarded). iret is the driver's.
void dendd(int ieop, int& iret);

// iarray[0] = number of drawing colours; iret 0.
void dqdchr(std::span<int> iarray, int& iret);

// Device name (into the caller's field), unit and device type; iret 0.
void dqdev(std::span<char> device, int& iunit, int& iatyp, int& iret);

}  // namespace broma
