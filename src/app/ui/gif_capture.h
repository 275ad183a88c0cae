#pragma once
// The display as an image of one byte per pixel with a 256-entry colour
// table, for the GIF writer.
//
// On a colour-mapped display of depth 8 the bytes are the pixel values and
// the table the colours of pixels 0 to 255. On deeper displays each pixel
// value takes one index: the known values (the drawing colours, index =
// colour number) first, then each other value in the order met, with its
// exact colour; more than 256 values cannot be captured.
// Include <gtest/gtest.h> before this header in tests: Xlib's macros
// break it.
#include <X11/Xlib.h>

#include <array>
#include <span>
#include <unordered_map>
#include <vector>

namespace broma {

struct CapturedImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> index;  // width x height, row after row from the top
  std::array<unsigned char, 256> red{}, green{}, blue{};
};

// Pixel values to table indices, as above for the deeper displays.
class PixelIndexer {
 public:
  static constexpr int kEntries = 256;
  explicit PixelIndexer(std::span<const unsigned long> known);
  // The value's index; -1 when it is new and the table is full.
  int index(unsigned long value);
  // The pixel value of each index in use.
  const std::vector<unsigned long>& values() const { return values_; }

 private:
  std::unordered_map<unsigned long, int> index_;
  std::vector<unsigned long> values_;
  unsigned long last_value_ = 0;
  int last_index_ = -1;
};

// An X colour component (16 bits) as a table entry (its high byte).
inline unsigned char gif_component(unsigned short c) { return static_cast<unsigned char>(c >> 8); }

// Reads the w x h image at (0, 0) of the drawable and the colours of its
// pixels from the default colormap. False, with the reason on standard
// error, when there is no image or it holds more than 256 colours.
bool capture_drawable(Display* dpy, Drawable d, int w, int h, std::span<const unsigned long> known,
                      CapturedImage& out);

}  // namespace broma
