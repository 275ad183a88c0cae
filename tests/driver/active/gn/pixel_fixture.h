#pragma once
// Pixel-reader tests: the image record and every pixel buffer cleared, a
// private directory for the fixtures, and imgData allocated as the drivers
// allocate it (exactly, so that a write past it is caught).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "driver/active/gn/pixels.h"
#include "support/radar_writer.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/in/imgdef.h"

namespace broma::test {

inline void clear_pixel_state() {
  reset_er_state();
  reset_pixel_state();
  imgdef = ImgDef{};
  std::vector<unsigned char>().swap(imgData);
  std::vector<unsigned char>().swap(rawData);
  last_rawsize = 0;
}

// imgData for the record's size, zero-filled.
inline void allocate_image() {
  const ImgDef& d = imgdef;
  std::vector<unsigned char>().swap(imgData);
  imgData.assign(static_cast<std::size_t>(d.imnpix) * static_cast<std::size_t>(d.imnlin) *
                     static_cast<std::size_t>(std::max(d.imdpth, 1)),
                 0);
}

// Pixel (c, r) of a square radar image, r counted from the bottom.
inline int radar_pixel(int c, int r) {
  const int size = imgdef.imnpix;
  return imgData.at(static_cast<std::size_t>((size - r - 1) * size + c));
}

class PixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_pixel_state();
  }
  void TearDown() override { clear_pixel_state(); }

  // imgData allocated, then reader on path; its status.
  static int read_with(void (*reader)(std::string_view, int&), const std::string& path) {
    allocate_image();
    int iret = 99;
    reader(path, iret);
    return iret;
  }
  // The imbswp of a file written little-endian or not, on this machine.
  static int swap_for(bool written_little) {
    return written_little == (std::endian::native == std::endian::little) ? 0 : 1;
  }

  std::string save(const std::string& name, const std::vector<unsigned char>& bytes) const {
    const std::string path = td.file(name);
    save_bytes(path, bytes);
    return path;
  }

  TempDir td;
  ScopedEnv messages_{"ZAVERR", std::string(BROMA_SOURCE_DIR "/data/messages")};
};

}  // namespace broma::test
