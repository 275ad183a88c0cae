#pragma once
// The one image description record. The library start-up sets imftyp to -1
// (no image); the image identification and header readers own the members
// they fill and add them here.
namespace broma {

struct ImgDef {
  int imftyp = -1;  // image file type; -1 no image identified
};

extern ImgDef imgdef;

}  // namespace broma
