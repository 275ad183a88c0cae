// The radar and netCDF header readers: not available yet. Each answers
// that its header cannot be read unless its test hook answers.
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"

namespace broma {

ImReaderHook im_nihd_hook = nullptr, im_unhd_hook = nullptr, im_nohd_hook = nullptr,
             im_ncdf_hook = nullptr;
ImFramedHook im_nexz_hook = nullptr, im_nexbz_hook = nullptr;

namespace {

void plain(ImReaderHook hook, std::string_view imgfil, int& iret) {
  iret = IM_HEADER_UNREADABLE;
  if (hook != nullptr) hook(imgfil, iret);
}

}  // namespace

void im_nihd(std::string_view imgfil, int& iret) { plain(im_nihd_hook, imgfil, iret); }
void im_unhd(std::string_view imgfil, int& iret) { plain(im_unhd_hook, imgfil, iret); }
void im_nohd(std::string_view imgfil, int& iret) { plain(im_nohd_hook, imgfil, iret); }
void im_ncdf(std::string_view imgfil, int& iret) { plain(im_ncdf_hook, imgfil, iret); }

void im_nexz(std::string_view filnam, int nline, int& itype, int& ioff, int& iret) {
  iret = IM_READ_FAILED;
  if (im_nexz_hook != nullptr) im_nexz_hook(filnam, nline, itype, ioff, iret);
}

void im_nexbz(std::string_view filnam, int& itype, int& ioff, int& iret) {
  iret = IM_READ_FAILED;
  if (im_nexbz_hook != nullptr) im_nexbz_hook(filnam, -1, itype, ioff, iret);
}

}  // namespace broma
