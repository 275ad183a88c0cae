#pragma once
// The one image description record. The library start-up sets imftyp to -1
// (no image); identification clears the record and the header reader of the
// file's kind fills it; the pixel readers and the drivers read it.
// Texts are blank-padded fields of their declared length.
#include <array>
#include <string>
#include <vector>

#include "common/field.h"

namespace broma {

inline constexpr std::size_t kImLevels = 256;    // cmblev entries
inline constexpr std::size_t kImLevelLen = 8;    // each cmblev label
inline constexpr std::size_t kImFileLen = 132;   // cmfile

struct ImgDef {
  int imftyp = -1;  // image file type; -1 no image identified
  int imbank = 0;   // colour bank of the image: 1 satellite, 2 radar, 0 none
  int imdoff = 0;   // byte offset of the image data in the file
  int imldat = 0;   // length of the image data, bytes
  int imnpix = 0;   // pixels per line
  int imnlin = 0;   // lines
  int imdpth = 0;   // bytes per pixel
  float rmxres = 0;  // resolution along a line (radar: km per pixel)
  float rmyres = 0;  // resolution across lines
  int imleft = 0, imtop = 0, imrght = 0, imbot = 0;  // part to draw, from 1
  float rmxysc = 1.0f;  // x to y pixel size
  int imbswp = 0;       // 1 when the file's byte order is not the machine's
  int imnchl = 0;       // bands per pixel
  int imprsz = 0;       // line prefix (AREA), or the WMO header in front of a product
  int imdcsz = 0, imclsz = 0, imlvsz = 0;  // documentation, calibration, band-list sections
  int imvald = 0;        // non-zero: each prefix begins with a validity code
  int imrdfl = 0;        // 1 radial radar data
  int immnpx = 0, immxpx = 0;  // pixel range of the image type
  int imsorc = 0;        // sensor source (satellite) or source kind (radar)
  int imtype = 0;        // channel or band map, or radar product code
  int imradf = 0;        // 1 radar product
  float rmbelv = 0;      // radar beam elevation
  int immode = 0;        // radar operational mode
  int imdate = 0;        // YYYYMMDD
  int imtime = 0;        // HHMMSS
  std::string cmsorc = field("", 20);  // source name from the type table
  std::string cmtype = field("", 8);   // type name from the type table
  std::string cmstyp = field("", 4);   // source type ("GVAR")
  std::string cmcalb = field("", 4);   // calibration type ("RAW ")
  std::string cmlutf = field("", 16);  // colour look-up table file
  std::string cmfile = field("", kImFileLen);  // the file as found
  int imndlv = 0;                              // data levels
  std::vector<std::string> cmblev = fields(kImLevels, kImLevelLen);  // level labels
  std::string cmbunt = field("", 8);  // units of the levels
};

extern ImgDef imgdef;

// The pixel buffer of the image last read, and the readers' raw scratch
// buffer with its size; empty means no buffer.
extern std::vector<unsigned char> imgData;
extern std::vector<unsigned char> rawData;
extern unsigned int last_rawsize;

// The file whose pixels are in imgData (whole, empty for none) and the
// image's size in bytes: the drivers' cache key.
struct LastImg {
  std::string name;
  std::size_t size = 0;
};
extern LastImg lastimg;

}  // namespace broma
