#pragma once
// The pixel readers of the image display: each fills imgData (allocated and
// zero-filled by the driver as imnpix x imnlin x imdpth bytes, top line
// first) from the file of the current image record, chosen by imftyp.
// They read the members the header readers set and never write outside
// imgData, rawData or their own buffers. File names are terminated texts.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int CR_OK = 0;
inline constexpr int CR_NO_FILE = -48;          // not opened, positioned, read or decompressed
inline constexpr int CR_STREAM_TOO_LONG = -50;  // a compressed stream inflates past its room
inline constexpr int CR_NO_MEMORY = -52;        // a buffer could not be had
inline constexpr int CR_RUN_PAST_IMAGE = -61;   // a radial or row runs past the image
inline constexpr int CR_BAD_DEPTH = -63;        // bytes per pixel below 1
inline constexpr int CR_FAX_NOT_OPENED = -70;   // the fax file does not open
inline constexpr int CR_NO_FAX_PRODUCT = -72;   // no usable fax product
inline constexpr int CR_NO_CUT_RECORD = -75;    // pg_read_cuts: no cut record follows
inline constexpr int CR_NO_LEVEL = -1;          // a high-resolution value in no level
inline constexpr int CR_BAD_FACTOR = -1;        // cvtmap: a factor other than 1

// The largest product data block the NIDS readers take.
inline constexpr int kNidsMaxData = 16 * 1024 * 1024;

// ---- AREA and GINI ----

// AREA (imftyp 1): the data block at imdoff, line prefixes stripped and the
// band of level-map entry 8 picked, pixels high byte first. Bytes the file
// does not hold are 0. iret 0, -63 depth below 1, -48 not opened or
// positioned, -52 no raw buffer.
void crarea(std::string_view imgnam, int& iret);
// Reverses the imdpth bytes of each of the imnpix x imnlin pixels in dptr
// when the file's pixel order is not most significant byte first here.
void crarea_pixel(std::span<unsigned char> dptr);

// GINI (imftyp 2): imldat bytes at imdoff straight into imgData; a short
// file leaves the rest as it was. iret 0, -48 not opened or positioned.
void crgini(std::string_view imgnam, int& iret);

// ---- NIDS radials and rasters ----

// Plain NIDS products and radar mosaics (imftyp 3). iret 0; -48 not
// opened, positioned or read, or imldat outside 1 .. 16 MiB; -52; -61 a run
// past the radial buffer or a row. A radial or row cut by the end of the
// data ends the product (status 0).
void crnids(std::string_view imgnam, int& iret);

// zlib-compressed products behind a WMO envelope (imftyp 6). As crnids;
// -48 also for an imdoff outside 0 .. 16 MiB, a prefix past the file, a
// stream cut or corrupt ("inflate error" printed), or a message the output
// does not hold; -50 a stream that does not fit even 5000 bytes more than
// its header's size ("large inflate" printed); -52 no memory. A radial cut
// by the end of the data ends the product with "NEXZ" 1 ("bad radial [run
// length]").
void crnexz(std::string_view imgnam, int& iret);

// Paints the wedge start .. start + delta (degrees clockwise from the top)
// of radial (num_radial bins) into the size x size imgData with the radar
// at the centre. Gates are held to 0 .. num_radial + 1 and to the radial,
// pixels to the image; a wedge whose edges have no finite slope paints
// nothing. iret 0.
void crastr(std::span<const unsigned char> radial, int num_radial, int size, float start, float delta,
            int& iret);

// ---- High-resolution products 94, 99, 134, 135 (imftyp 12) ----

// Decompresses the symbology block and paints its digital radials reduced
// to 16 levels (a byte of no level gives 0). iret 0; -48 unreadable file,
// failed decompression, packet not 16, an echo-tops scale of 0.
void crnexbz(std::string_view imgnam, int& iret);
// Level of val256 by imtype and immode; -1 other product or no level (val16
// then unwritten).
void crnexbz256to16(unsigned char val256, unsigned char& val16, int& iret);
void crnexbzp94color(unsigned char val256, unsigned char& val16, int& iret);
void crnexbzp99color(unsigned char val256, unsigned char& val16, int& iret);
void crnexbzp134color(unsigned char val256, unsigned char& val16, int& iret);
void crnexbzp135color(unsigned char val256, unsigned char& val16, int& iret);
// The 16-bit float of the liquid product's scaling words.
float crnexbz_dc(std::uint16_t dataval);

// The scaling of the product being read: halfwords 31..35 of its message,
// the liquid product's decoded floats and the echo-tops fields.
extern int _imhwd31, _imhwd32, _imhwd33, _imhwd34, _imhwd35;
extern float _imdhwd31, _imdhwd32, _imdhwd34, _imdhwd35;
extern int _imdatamask, _imdatascale, _imdataoffset, _imtoppedmask;

// ---- NOWrad and netCDF ----

// NOWrad (imftyp 4): the coded lines from imdoff to the end (imldat -9999
// becomes the rest of the file). iret 0; -48 not opened or positioned (also
// imdoff past the file); -52.
void crnowr(std::string_view imgnam, int& iret);
// netCDF (imftyp 5): variable 0 as imnlin x imnpix bytes. iret 0; -48 not
// opened, variable 0 not of that many bytes, not read.
void crncdf(std::string_view imgnam, int& iret);

// ---- Fax products (imftyp 7) ----

inline constexpr int kFaxRecord = 1440;
inline constexpr int kFaxCuts = 10;

struct ConvertRec {
  int ixlen = 0, iylen = 0;
  FixedText<20> pname;
  int xsize = 0, ysize = 0, bpp = 0;  // xsize in pixels
  FixedText<20> psubset;
  FixedText<100> pdesc;
  FixedText<20> ptype, rle;
  float rot = 0;
  int origx = 0, origy = 0;
  float sszx = 0, sszy = 0;
};

// The first product of the file (under $FAX_TEMP) whose subset is in its
// cut table: for "PS" its bit plane, for any other device one byte a pixel
// (0 black, 255 white); imnlin becomes the lines decoded. imnpix must be a
// positive multiple of 8, imnlin and imldat positive. iret 0; -52; -70 not
// opened; -72 no usable product or members.
void crnfax(std::string_view dev, std::string_view imgnam, int& iret);
// Bit plane of xsize x ysize to bytes (0 set, 255 clear); only factors 1.
// iret 0, -1 another factor (nothing written).
void cvtmap(std::span<const unsigned char> bitmap, int xsize, int ysize, int samp_factor, int mirror,
            int flip, std::span<unsigned char> pixmap, int& iret);

// The format's steps, on the plane's first peof bytes.
void pg_find_start(std::span<const unsigned char> plane, int peof, int& start_at);
void pg_find_stop(std::span<const unsigned char> plane, int peof, int start_at, int& stop_at);
void pg_rdhdr(std::span<const unsigned char> plane, int start_at, FixedText<46>& text);
// numcuts: in, the entries crec may take; out, the entries read.
void pg_read_cuts(std::string_view subset, std::span<const unsigned char> plane, int start_pack,
                  int plane_sz, std::span<ConvertRec> crec, int& numcuts, int& match_cut, int& iret);
// Decodes the groups of outl (the product from its start record) into bits
// (cleared by the caller); iysz in: line limit (0: 7200), out: lines. The
// bits of complete lines.
std::int64_t pg_xplane(int ixsz, int& iysz, std::span<const unsigned char> outl, int start_at,
                       int stop_at, std::span<unsigned char> bits);
void pg_getsix(std::span<const unsigned char> outl, int sixnum, unsigned char& ch, int& iret);
void pg_setbits(std::span<unsigned char> map, std::int64_t start, int run, int value);

// The decompression buffer and the high-resolution scaling back to their
// start.
void reset_pixel_state();

}  // namespace broma
