#pragma once
// The header readers behind identification: each fills the image
// description record from its file's header and sets the image's map or
// satellite navigation. Statuses are those of image_files.h.
#include <array>
#include <span>
#include <string_view>

namespace broma {

// The directory, navigation and calibration blocks of the current AREA
// file (3328 bytes, words in machine order after the reader), reused by the
// sub-area step; the radar readers build their own directory and block.
struct AreaFl {
  std::array<int, 64> iadir{};
  std::array<int, 640> ianav{};
  std::array<int, 128> iacal{};
};
extern AreaFl areafl;

inline constexpr int kAreaHeaderWords = 832;
inline constexpr int kGiniHeaderBytes = 540;

// McIDAS AREA: the directory into the record and the image's navigation:
// a satellite module through gsatmg, or a map from the map-like blocks
// ("PS  ", "MERC", "LAMB", "TANC", "RECT") with its grid navigation block
// in rnvblk (256 words). A "GMSX" block of a file in the other byte order
// stays as stored: its bytes are packed numbers. iret 0, -1 not read, -4 a
// size or offset out of range (lines, elements, bands, resolutions below
// 1, depth not 1, 2 or 4, prefix sections outside the prefix, data beyond
// 32 bits), -5 unknown navigation, or the map or satellite set-up failed.
void im_ar2gm(std::string_view imgfil, std::span<float> rnvblk, int& iret);

// GINI: the first 540 bytes into ignhdr (which must hold them), the record
// from the product definition block and the map ("MER", "LCC", "STR") with
// its block in rnvblk. iret 0, -1 not read, -4 no line feed at byte 20 or
// 24, unknown entity, channel 0 or less, empty sizes, scanning mode not 0,
// unknown projection; -5 the map set-up failed.
void im_gi2gm(std::string_view imgfil, std::span<unsigned char> ignhdr, std::span<float> rnvblk,
              int& iret);

// The radar and netCDF readers. Until they exist each answers that its
// header cannot be read (-2; -1 for the WMO and bzip2 readers), or its
// hook when set. itype and ioff: the kind of the product inside a WMO
// frame and the length of the frame in front of it.
void im_nihd(std::string_view imgfil, int& iret);
void im_unhd(std::string_view imgfil, int& iret);
void im_nohd(std::string_view imgfil, int& iret);
void im_ncdf(std::string_view imgfil, int& iret);
void im_nexz(std::string_view filnam, int nline, int& itype, int& ioff, int& iret);
void im_nexbz(std::string_view filnam, int& itype, int& ioff, int& iret);

using ImReaderHook = void (*)(std::string_view imgfil, int& iret);
using ImFramedHook = void (*)(std::string_view filnam, int nline, int& itype, int& ioff,
                              int& iret);
extern ImReaderHook im_nihd_hook, im_unhd_hook, im_nohd_hook, im_ncdf_hook;
extern ImFramedHook im_nexz_hook;  // nline is -1 for im_nexbz
extern ImFramedHook im_nexbz_hook;

}  // namespace broma
