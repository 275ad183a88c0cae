#pragma once
// What the pixel-reader targets share: every buffer cleared, a raw buffer
// left by an earlier image (of a size from the input), imgData allocated
// exactly as the record asks (so a write past it is caught), and the
// promise that the readers left both buffers' sizes as they keep them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/active/gn/image_scan.h"
#include "driver/active/gn/pixels.h"
#include "support/fuzz_support.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_kinds.h"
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

// The record's image size in bytes, depth at least least_depth (the
// drivers take a depth below 1 as it is).
inline std::size_t image_bytes(int least_depth = 1) {
  const ImgDef& d = imgdef;
  return static_cast<std::size_t>(std::max(d.imnpix, 0)) * static_cast<std::size_t>(std::max(d.imnlin, 0)) *
         static_cast<std::size_t>(std::max(d.imdpth, least_depth));
}

// imgData for the record's size; its allocation is capped by the ranges
// the targets draw the sizes from.
inline void allocate_pixels() { imgData.assign(image_bytes(), 0); }

// The image read as kind imftyp through the drivers' dispatch, which
// allocates imgData; its status. Promises: a buffer only for an image its
// file can fill (for the kinds of a byte a pixel, never more bytes than the
// file has), and then one of the image's size.
inline int dispatch(int imftyp, std::string_view file, std::int64_t file_size, std::string_view dev = "XW") {
  imgdef.imftyp = imftyp;
  std::vector<unsigned char>().swap(imgData);
  const std::size_t want = image_bytes(0);
  const std::int64_t most = image_kind(imftyp)->fills(file);
  int iret = 99;
  read_image_pixels(file, dev, false, iret);
  const bool past = most >= 0 && want > static_cast<std::uint64_t>(most);
  FUZZ_PROMISE(past == (iret == IMG_PAST_FILE));
  if (past) FUZZ_PROMISE(imgData.capacity() == 0);
  if (iret == IMG_PAST_FILE || iret == IMG_NO_MEMORY) return iret;
  FUZZ_PROMISE(imgData.size() == want);
  const bool byte_a_pixel = imftyp == kImArea || imftyp == kImGini || imftyp == kImNetcdf;
  if (byte_a_pixel && most >= 0) FUZZ_PROMISE(static_cast<std::int64_t>(want) <= file_size);
  return iret;
}

// The pixel buffer kept its size; the raw buffer is what last_rawsize says.
inline void buffers_kept(std::size_t image_bytes) {
  FUZZ_PROMISE(imgData.size() == image_bytes);
  FUZZ_PROMISE(rawData.size() == last_rawsize);
}

}  // namespace broma::fuzz
