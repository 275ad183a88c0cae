#pragma once
// What the X and PostScript image output share: reading the current
// image's pixels behind the cache key, the fit of the image part into an
// output of W x H samples (nearest neighbour through column and row maps),
// the values of one output row and their colour indexes in the image's
// bank.
#include <span>
#include <string_view>
#include <vector>

namespace broma {

inline constexpr int IMG_NO_MEMORY = -52;
inline constexpr int IMG_EMPTY_PART = -60;  // empty or inverted image part or output
inline constexpr int IMG_NO_READER = -61;   // an image type without a reader
inline constexpr int IMG_EMPTY_BANK = -62;  // the image's bank has no colours
inline constexpr int IMG_PAST_FILE = -64;   // the image is larger than its file can fill
inline constexpr int IMG_EMPTY_RANGE = -77;  // immnpx equals immxpx

// Reads the current image into imgData unless imgnam and the image's size
// are the cache key; dev is the device name the fax reader is given. With
// cache false (the PostScript fax) the key is left naming no image.
// iret 0, -52, -61, -64 (nothing allocated: the image is larger than the
// densest coding of its kind fills from its file), or the reader's status
// (the key then names no image).
void read_image_pixels(std::string_view imgnam, std::string_view dev, bool cache, int& iret);

// One colour of an image bank from "imgbank.tbl" (table type "colors"):
// lines of bank, colour number, red, green and blue.
struct BankColour {
  int index = 0, red = 0, green = 0, blue = 0;
};
// The colours the table gives bank, in table order; none when the table
// is missing. Lines that are not five numbers, or whose colour number or
// components fall outside 0 .. 255, are left out.
std::vector<BankColour> image_bank_colours(int bank);

// How the current image part fits an area of width x height with its
// aspect (rmxysc applied) kept: which way the area is cut and by how many
// units in all, the image never less than one unit across.
struct ImageFit {
  bool cut_height = false;  // the area is relatively taller: full width
  double diff = 0;
};
ImageFit fit_image(int width, int height);

// Image column (or line) shown in each of nout outputs of a part of
// extent pixels starting at first (from 1), -1 outside 0 .. limit - 1. A
// single output shows the part's first pixel.
std::vector<int> image_map(int nout, int first, int extent, int limit);

// The scaling of one drawing: colour indexes 0 .. ncolors - 1 from the
// current image's values.
class ImageScan {
 public:
  // W x H output samples for a bank of ncolors colours (at least 1).
  ImageScan(int W, int H, int ncolors);

  int width() const { return static_cast<int>(cols.size()); }
  int height() const { return static_cast<int>(rows.size()); }
  // Whether values pass the table (1-byte images and raw GVAR).
  bool tabled() const { return !table.empty(); }
  // Raw GVAR counts: 2-byte values converted through the calibration.
  bool gvar_raw() const { return gvar_raw_; }
  // Colour index of a value.
  int index(unsigned v) const;
  // Values of output row j (cols.size() of them; 0 for outside columns)
  // read from image line rows[j] (not -1), raw GVAR converted.
  void row_values(int j, std::span<unsigned> pix);

  std::vector<int> cols, rows;  // image column and line, -1 outside
  std::vector<int> table;       // value to colour index (empty: computed)

 private:
  bool gvar_raw_ = false;
  int range_ = 256;  // values of the table
  int ncolors_ = 1;
  double ratio_ = 0, offset_ = 0;
  std::vector<float> tmpk_, fpix_;
};

}  // namespace broma
