#pragma once
// The one image description record. The library start-up sets imftyp to -1
// (no image); the image identification and header readers own the members
// they fill and add them here.
#include <vector>

namespace broma {

struct ImgDef {
  int imftyp = -1;  // image file type; -1 no image identified
  int imbank = 0;   // colour bank of the image: 1 satellite, 2 radar, 0 none
};

extern ImgDef imgdef;

// The pixel buffer of the image last read, and the readers' raw scratch
// buffer with its size; empty means no buffer.
extern std::vector<unsigned char> imgData;
extern std::vector<unsigned char> rawData;
extern unsigned int last_rawsize;

}  // namespace broma
