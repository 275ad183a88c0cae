#pragma once
// Reads the 8-bit RGB PNG files ghostscript's png16m device writes, so a
// test can look at the pixels of a rendered page.
#include <string>
#include <vector>

namespace broma::test {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, top row first
  // Red, green and blue at (x, y) as 0xRRGGBB; ~0 outside.
  unsigned long at(int x, int y) const;
};

// Empty (width 0) when the file is missing or not an 8-bit RGB PNG.
RgbImage read_png(const std::string& path);

// Renders a PostScript file with png16m at 72 dots an inch (page 1);
// empty when ghostscript fails.
RgbImage render_ps(const std::string& ps, const std::string& png);

}  // namespace broma::test
