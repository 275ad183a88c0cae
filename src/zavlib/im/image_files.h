#pragma once
// Image-file identification and the sub-area to show. The image readers
// are not built yet: im_simg answers IM_NOT_IDENTIFIED (with imftyp -1)
// and im_isub IM_BAD_SUBAREA unless their test hooks stand in. Texts are
// blank-padded.
#include <string_view>

namespace broma {

inline constexpr int IM_NOT_IDENTIFIED = -3;  // no test recognised the file
inline constexpr int IM_BAD_SUBAREA = -6;     // the area cannot be used on the image

// Identifies image file imgfil for projection cproj ("SAT" or "RAD") and
// fills the image description record.
void im_simg(std::string_view cproj, std::string_view imgfil, int& iret);
extern void (*im_simg_hook)(std::string_view cproj, std::string_view imgfil, int& iret);

// Cuts the identified image down to the graphics area garea and sets its
// map up again.
void im_isub(std::string_view garea, int& iret);
extern void (*im_isub_hook)(std::string_view garea, int& iret);

// Clears the hooks.
void reset_im_state();

}  // namespace broma
