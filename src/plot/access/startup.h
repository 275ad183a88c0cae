#pragma once
// Start and end of the plotting package, the plotting mode, and the choice
// of output device and window. Device names are blank-padded (12
// characters count, upper-cased).
#include <string_view>

namespace broma {

// The defaults: no device, every attribute request, no mode, no margins,
// the whole view, no map or graph, the default map-outline file. The set
// attributes, the grid flags and the windows' saved state are kept.
void ginit();

// ginit, the device layer's process start and the mode; istat 0. iret is
// the mode's.
void ginitp(int mode, int& istat, int& iret);

// Flushes and ends the current device (closing it, whatever ieop holds).
void gendp(int ieop, int& iret);

// Mode 1 map or 2 graph (a change rebuilds the plot system); 0 is accepted
// and changes nothing; anything else -12.
void gsmode(int mode, int& iret);
void gqmode(int& mode, int& iret);

// Selects the output device: starts a new one (ending or keeping the one
// running), or changes the file or window of the same one. iunit outside 1
// to 2 becomes 1 (written back). After a start, a new window (-65, which
// also clears every margin) or another window (-39) the attributes are sent
// again and iret is gsattr's. A failed start leaves no device, the driver's
// -101 reported as -21.
void gsdeva(std::string_view device, int& iunit, std::string_view filnam, int itype, float xsize,
            float ysize, int& iret);

// The status a failed device start reports: the driver's -101 as -21,
// any other as it is.
int device_start_status(int driver_status);

// Makes the named window of the current device current and sends the
// attributes again; nothing but the flush without a device (iret 0).
void gslwin(std::string_view wname, int& iret);

// The S and D systems from the device characteristics, the chain (unless
// the device has no width or height: -9), every attribute request to the
// device layer, and on the X devices the window's saved map or graph.
void gsattr(int& iret);

// The S and D bounds from the device characteristics (gsattr's first step).
void set_device_bounds();

}  // namespace broma
