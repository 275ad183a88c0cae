#pragma once
// The header readers behind identification: each fills the image
// description record from its file's header and sets the image's map or
// satellite navigation. Statuses are those of image_files.h.
#include <array>
#include <cstddef>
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
// 32 bits or past the file's end), -5 unknown navigation, or the map or
// satellite set-up failed.
void im_ar2gm(std::string_view imgfil, std::span<float> rnvblk, int& iret);

// GINI: the first 540 bytes into ignhdr (which must hold them), the record
// from the product definition block and the map ("MER", "LCC", "STR") with
// its block in rnvblk. iret 0, -1 not read, -4 no line feed at byte 20 or
// 24, unknown entity, channel 0 or less, empty sizes, pixels past the
// file's end, scanning mode not 0, unknown projection; -5 the map set-up
// failed.
void im_gi2gm(std::string_view imgfil, std::span<unsigned char> ignhdr, std::span<float> rnvblk,
              int& iret);

// ---- Radar products and mosaics ----

inline constexpr std::size_t kNidsHeaderBytes = 156;
inline constexpr std::size_t kMosaicHeaderBytes = 160;
inline constexpr int kHighResolutionBins = 1838;  // a radial of the reader's 1840 entries

// A plain NEXRAD Level III file: its first 156 bytes to im_nidh. iret -2
// when they cannot be read.
void im_nihd(std::string_view imgfil, int& iret);

// A product message held in barr (at least 156 bytes, else -2) whose
// message starts at byte ipdoff of its file (imprsz).
void im_nzhd(std::string_view imgfil, std::span<const unsigned char> barr, int ipdoff, int& iret);

// The header of a product (39 words as read, any byte order): the image's
// size and data place, date, levels and their labels (from the 16
// threshold words only; labels of higher levels stay blank), and a "RADR"
// navigation through gsatmg; a cross section is set up as a graph with its
// end points as the four labels after the levels. iret 0; -4 a packet not
// read, bins or rows out of range, a cross section of no columns or a zero
// y scale, no room for its labels, a product the table does not know (after
// a "TB" message); -5 the navigation refused.
void im_nidh(std::string_view imgfil, std::span<const int> ihdr, int& iret);
// Products 94, 99, 134 and 135 (digital radials of 1..1838 bins; mode 0
// refused).
void im_hrnidh(std::string_view imgfil, std::span<const int> ihdr, int& iret);

// A radar mosaic (source 10000 to 10052): its first 160 bytes, the domain's
// corners on its kilometre grid and the map. iret 0; -2 not read; -4 a
// product the table does not know (after a "TB" message), a source of no
// domain, rows or columns below 1; -5 the map refused (labels still made).
void im_unhd(std::string_view imgfil, int& iret);

// WMO-framed products: the envelope of nline lines ("SDUS" heading), then
// a plain, zlib-compressed or high-resolution message. itype 3, 6 or 12 and
// ioff the bytes in front of the image data the caller moves by. iret 0;
// -1 the file does not read whole; -8 the envelope is wrong or the file
// ends inside it; -9 a message no reader takes (a code outside 16..135
// that is no zlib stream either, a mosaic, no block divider); -10 a
// stream that does not inflate (cut, corrupt, or more than 5000 bytes), a
// control block or line running past the inflated data, a bzip2 failure;
// -2 a message shorter than its header; or im_nzhd's. Decompression
// diagnostics go to standard output.
void im_nexz(std::string_view filnam, int nline, int& itype, int& ioff, int& iret);
// A high-resolution product file that starts with its message (bzip2 data
// behind the first 120 bytes when halfword 51 is 1). iret 0; -1 the file
// does not read whole; -10 the data do not inflate; -2 a message shorter
// than its header; or im_nzhd's.
void im_nexbz(std::string_view filnam, int& itype, int& ioff, int& iret);
// The same for a message held in barr (the rest of a framed file).
void im_nexbzwmo(std::string_view filnam, std::span<const unsigned char> barr, int& itype,
                 int& ioff, int& iret);

// Whether bytes a, b begin a zlib stream (method 8, a header check that
// divides by 31).
bool im_zlib_header(unsigned char a, unsigned char b);

// The room a high-resolution product's message is inflated into, and the
// uncompressed bytes in front of its bzip2 data: both readers take their
// rooms from these, so the pixel reader finds what the header reader made.
inline constexpr std::size_t kHighResolutionRoom = 500000;
inline constexpr std::size_t kHighResolutionPrefix = 120;

// The bzip2-compressed symbology of a high-resolution product inflated
// into at most room bytes: the bzip2 status, and out the bytes made (none
// after a failure; valid until the next call). The data last inflated are
// kept with what they gave, so that the header reader and the pixel reader
// of one image decompress its symbology once.
int im_inflate_symbology(std::span<const unsigned char> data, std::size_t room,
                         std::span<const unsigned char>& out);
// The kept symbology let go.
void im_forget_symbology();

// ---- NOWrad and netCDF ----

inline constexpr std::size_t kNowradHeaderBytes = 300;

// A NOWrad mosaic: the tagged segments of its first 300 bytes. iret 0; -2
// not read; -4 no size (or sizes below 1), no first line, no usable
// projection (numbers that do not read, corners that are not finite); -5
// the map refused (the rest still set).
void im_nohd(std::string_view imgfil, int& iret);

// A netCDF satellite image: the header through im_rcdf, then the map
// ("STR", "LCC", "SCC"). iret 0; -2 the header does not read (a missing
// item, sizes below 1 or beyond 32 bits, a time that is no number, a
// "projIndex" other than 1 and 3, a channel not in the table); -5 the map
// refused.
void im_ncdf(std::string_view imgfil, int& iret);

// The netCDF contract read: sizes, source, channel type, date and time,
// projection and its corners on the plane. iret 0, -2 as above, or the
// channel lookup's status.
struct NcHeader {
  int kx = 0, ky = 0, isorc = 0, itype = 0, idate = 0, itime = 0, iproj = 0;
  float clat = 0, clon = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
void im_rcdf(std::string_view imgfil, NcHeader& h, int& iret);

// A channel name in "channel.tbl" (type "sat"): iret 0; 4 not found (itype
// 2, "IM" 4 written); -13 no table.
void im_chtb(std::string_view chanl, int& itype, int& iret);

}  // namespace broma
