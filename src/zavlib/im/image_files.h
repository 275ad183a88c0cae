#pragma once
// Image files: identification of a file by its first 32 bytes, the
// sub-area to show, the accessors of the image description record and the
// image type table. The header readers are in image_headers.h. Texts are
// blank-padded.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace broma {

inline constexpr int IM_OK = 0;
inline constexpr int IM_NOT_IN_TABLE = 1;        // type table: defaults set
inline constexpr int IM_READ_FAILED = -1;        // not found, not opened or not read
inline constexpr int IM_HEADER_UNREADABLE = -2;  // a radar or netCDF header cannot be read
inline constexpr int IM_NOT_IDENTIFIED = -3;     // no test recognised the file
inline constexpr int IM_BAD_HEADER = -4;         // the header is not usable
inline constexpr int IM_NO_IMAGE = -4;           // im_qimg, im_smgd: nothing identified
inline constexpr int IM_BAD_PROJECTION = -5;     // not "SAT"/"RAD", or the map set-up failed
inline constexpr int IM_BAD_SUBAREA = -6;        // the area cannot be used on the image
inline constexpr int IM_NO_TABLE = -7;           // the image type table is missing
inline constexpr int IM_BAD_ENVELOPE = -8;       // a WMO envelope wrong or cut short
inline constexpr int IM_MESSAGE_NOT_TAKEN = -9;  // a radar message of a code no reader takes
inline constexpr int IM_BAD_COMPRESSION = -10;   // compressed radar data cut, corrupt or too long
inline constexpr int IM_CHANNEL_NOT_FOUND = 4;   // im_chtb: the channel is not in "channel.tbl"
inline constexpr int IM_NO_CHANNEL_TABLE = -13;  // im_chtb: "channel.tbl" does not open

// Kinds of image file (imftyp).
inline constexpr int kImNone = -1;
inline constexpr int kImArea = 1;
inline constexpr int kImGini = 2;
inline constexpr int kImNids = 3;     // also the radar mosaics
inline constexpr int kImNowrad = 4;
inline constexpr int kImNetcdf = 5;
inline constexpr int kImZlibNids = 6;
inline constexpr int kImFax = 7;
inline constexpr int kImBzipNids = 12;
// Every kind; each has its record in image_kinds.h.
inline constexpr std::array<int, 8> kImKinds{kImArea,    kImGini,     kImNids, kImNowrad,
                                             kImNetcdf,  kImZlibNids, kImFax,  kImBzipNids};

// Identifies image file imgfil (at most 132 characters) for projection
// cproj ("SAT" colour bank 1, "RAD" 2) and fills the image description
// record from a cleared one through the header reader of the file's kind,
// which also sets the image's map or satellite navigation; then the type
// table gives its pixel range. iret 0; 1 or -7 from the type table; -5
// another projection; -1 not found, not read, or a name longer than 132
// characters; -3 unrecognised; a reader's failure (imftyp then -1).
// cmfile = the name found once the first bytes were read.
void im_simg(std::string_view cproj, std::string_view imgfil, int& iret);

// Cuts the image down to graphics area garea ("DSET": the whole image as
// read) and sets its navigation or map up again for it. iret 0 (an area
// missing the image writes "IM" 2), -6 the area does not parse or its
// corners do not transform, -5 the set-up again failed.
void im_isub(std::string_view garea, int& iret);

// imradf, imsorc, imtype, imdpth; -9999 four times and -4 before any image.
void im_qimg(int& imgrad, int& imgsrc, int& imgtyp, int& imgdep, int& iret);

// Stores the type table's answer (cmsorc, cmtype, immnpx, immxpx, cmlutf);
// -4 and nothing stored before any image.
void im_smgd(std::string_view sat_id, std::string_view imgtyp, int minpix, int maxpix,
             std::string_view lutfil, int& iret);

// Loads the record from a flat buffer laid out as it begins: the 31
// four-byte numbers imftyp to imtime (reals as their bit patterns) in
// machine order, then cmsorc (20), cmtype (8), cmstyp (4), cmcalb (4).
// A shorter buffer loads what it holds. iret 0.
inline constexpr std::size_t kImCommonBytes = 31 * 4 + 20 + 8 + 4 + 4;
void im_icmn(std::span<const std::byte> values, int& iret);

// Looks the current image up in "imgtyp.tbl" (type "sat", read on the
// first call that finds it) by source, type and depth. iret 0 found; 1 not
// found: range 0..15 and "kqd_ref16.tbl" for radar, else 0..255 and
// "GRAY", names blank; -7 the table is missing (reported, tried again next
// call) or empty (reported once, then every lookup is 1).
void im_rtbl(int& iret);

// Forgets the type table and the symbology last inflated.
void reset_im_state();

}  // namespace broma
