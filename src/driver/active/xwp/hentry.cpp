#include "driver/active/xwp/hentry.h"

namespace broma {

void (*hinita_hook)(std::string_view, std::string_view, int, std::string_view, int, float, float,
                    int&, int&) = nullptr;
void (*hinitp_hook)(int&) = nullptr;
void (*hendd_hook)(int, int&) = nullptr;
void (*hclosp_hook)(int&, int&) = nullptr;
void (*hscnam_hook)(int, std::string_view, int&) = nullptr;

void hinita(std::string_view device, std::string_view cdev, int iunit, std::string_view filnam,
            int itype, float xsize, float ysize, int& ncurwn, int& iret) {
  iret = 0;
  if (hinita_hook) hinita_hook(device, cdev, iunit, filnam, itype, xsize, ysize, ncurwn, iret);
}

void hinitp(int& iret) {
  iret = 0;
  if (hinitp_hook) hinitp_hook(iret);
}

void hendd(int ieop, int& iret) {
  iret = 0;
  if (hendd_hook) hendd_hook(ieop, iret);
}

void hclosp(int& ncurwn, int& iret) {
  iret = 0;
  ncurwn = -1;
  if (hclosp_hook) hclosp_hook(ncurwn, iret);
}

void hscnam(int icolr, std::string_view color, int& iret) {
  iret = 0;
  if (hscnam_hook) hscnam_hook(icolr, color, iret);
}

void reset_xwp_state() {
  hinita_hook = nullptr;
  hinitp_hook = nullptr;
  hendd_hook = nullptr;
  hclosp_hook = nullptr;
  hscnam_hook = nullptr;
}

}  // namespace broma
