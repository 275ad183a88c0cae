#pragma once
// Control requests of the device layer, passed to the driver entry set.
namespace broma {

// Closes the current plot or window; ncurwn = the window now current.
void dclosp(int& ncurwn, int& iret);

}  // namespace broma
