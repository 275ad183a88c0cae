#pragma once
// The driver entry set: the one door from the device layer to a driver.
// Texts are blank-padded.
#include <string_view>

namespace broma {

// Driver start; writes the driver's characteristics into devchr.
void hinita(std::string_view device, std::string_view cdev, int iunit, std::string_view filnam,
            int itype, float xsize, float ysize, int& ncurwn, int& iret);
void hinitp(int& iret);
void hendd(int ieop, int& iret);
void hclosp(int& ncurwn, int& iret);
void hscnam(int icolr, std::string_view color, int& iret);

// Until the drivers exist these entries answer status 0 and do nothing
// (the rule for a device without a driver); a test hook receives the call.
extern void (*hinita_hook)(std::string_view device, std::string_view cdev, int iunit,
                           std::string_view filnam, int itype, float xsize, float ysize,
                           int& ncurwn, int& iret);
extern void (*hinitp_hook)(int& iret);
extern void (*hendd_hook)(int ieop, int& iret);
extern void (*hclosp_hook)(int& ncurwn, int& iret);
extern void (*hscnam_hook)(int icolr, std::string_view color, int& iret);

// Clears the hooks.
void reset_xwp_state();

}  // namespace broma
