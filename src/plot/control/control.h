#pragma once
// Device control of the plotting package: clearing (and taking up a new
// window size then), flushing, messages and the user's pointer.
#include <span>
#include <string_view>

namespace broma {

// Clears the current device; with no device iret 0 and nothing happens.
// After a resize (the device answers -39) the S and D systems follow the
// new size and the chain is rerun (attributes are not sent again); a
// window left with no width or height gives -9 and the chain is not run.
void gclear(int& iret);

// Ends the plotting sequence so that everything drawn becomes visible; with
// no device iret 0 and nothing happens.
void geplot(int& iret);

// Hands the message (blank-padded) to the device whether or not one is
// set; iret 0.
void gmesg(std::string_view messag, int& iret);

// Reads the pointer: ityp = 10 e + t, t 1 a point, 2 a line, 3 a box as its
// lower-left and upper-right corners, 4 a box drawn from its centre; e 1
// shapes a box like the plot area. x, y receive one point (t 1) or two in
// system sys; on a cylindrical map (CED, MER, MCD) both y entries are held
// inside the poles. iret 0; 3 the device takes no pointer input, -41 the
// reading failed (each with its message written, x and y untouched); or
// the conversion's status.
void ggtpnt(std::string_view sys, int ityp, std::span<float> x, std::span<float> y, int& iret);

}  // namespace broma
