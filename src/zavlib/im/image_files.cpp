#include "zavlib/im/image_files.h"

#include "zavlib/in/imgdef.h"

namespace broma {

void (*im_simg_hook)(std::string_view cproj, std::string_view imgfil, int& iret) = nullptr;
void (*im_isub_hook)(std::string_view garea, int& iret) = nullptr;

void im_simg(std::string_view cproj, std::string_view imgfil, int& iret) {
  imgdef.imftyp = -1;
  iret = IM_NOT_IDENTIFIED;
  if (im_simg_hook) im_simg_hook(cproj, imgfil, iret);
}

void im_isub(std::string_view garea, int& iret) {
  iret = IM_BAD_SUBAREA;
  if (im_isub_hook) im_isub_hook(garea, iret);
}

void reset_im_state() {
  im_simg_hook = nullptr;
  im_isub_hook = nullptr;
}

}  // namespace broma
