#pragma once
// What the pixel-reader targets share: every buffer cleared, a raw buffer
// left by an earlier image (of a size from the input), imgData allocated
// exactly as the record asks (so a write past it is caught), and the
// promise that the readers left both buffers' sizes as they keep them.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "driver/active/gn/pixels.h"
#include "support/fuzz_support.h"
#include "zavlib/in/imgdef.h"

namespace broma::fuzz {

inline void clear_pixels(Input& in) {
  reset_pixel_state();
  imgdef = ImgDef{};
  std::vector<unsigned char>().swap(imgData);
  std::vector<unsigned char>().swap(rawData);
  last_rawsize = 0;
  const int earlier = in.number(0, 3000);
  if (earlier > 0) {
    rawData.assign(static_cast<std::size_t>(earlier), 0x5A);
    last_rawsize = static_cast<unsigned int>(earlier);
  }
}

// imgData for the record's size; its allocation is capped by the ranges
// the targets draw the sizes from.
inline void allocate_pixels() {
  const ImgDef& d = imgdef;
  const std::size_t n = static_cast<std::size_t>(std::max(d.imnpix, 0)) *
                        static_cast<std::size_t>(std::max(d.imnlin, 0)) *
                        static_cast<std::size_t>(std::max(d.imdpth, 1));
  imgData.assign(n, 0);
}

// The pixel buffer kept its size; the raw buffer is what last_rawsize says.
inline void buffers_kept(std::size_t image_bytes) {
  FUZZ_PROMISE(imgData.size() == image_bytes);
  FUZZ_PROMISE(rawData.size() == last_rawsize);
}

}  // namespace broma::fuzz
