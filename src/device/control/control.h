#pragma once
// Control requests of the device layer, passed to the driver entry set.
#include <span>
#include <string_view>

namespace broma {

inline constexpr int DEV_NO_CURSOR = 3;  // dgtpnt: the device takes no cursor input

// Clears the current device window.
void dclear(int& iret);

// Closes the current plot or window; ncurwn = the window now current.
void dclosp(int& ncurwn, int& iret);

// Ends the plot and flushes the output.
void deplot(int& iret);

// Cursor points in device coordinates (ityp, ix, iy as the driver reads
// them); DEV_NO_CURSOR and nothing read when the device takes no input.
void dgtpnt(int ityp, std::span<int> ix, std::span<int> iy, int& iret);

// Hands a message to the driver; iret is always 0.
void dmesg(std::string_view messag, int& iret);

}  // namespace broma
