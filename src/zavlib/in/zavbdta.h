#pragma once
// State block of the data-file layer and the numbered-file pool. in_bdta_
// puts it into its initial state; the file, DM and conversion layers share it.
#include <array>

namespace broma {

struct ZavBdta {
  std::array<int, 60> iflgdp{};  // data-packing table slots
  std::array<int, 3> isfcfn{-1, -1, -1};  // open surface files (-1 free)
  std::array<int, 3> isndfn{-1, -1, -1};  // open sounding files
  std::array<int, 3> igrdfn{-1, -1, -1};  // open grid files
  bool tablrd = false;  // conversion tables have been read
  bool dsflg = false;   // a conversion data set is defined
  bool stnflg = false;  // station flag of the surface-file layer
  bool pptabl = false;  // conversion engine's parameter check
  int lunp = 0;
  int lunf = 0;
  int kclast = 0;                 // last used record-cache slot
  std::array<int, 8> kcflno{};    // file number per cache slot
  std::array<int, 8> kcrecn{};    // record number per cache slot
  std::array<bool, 8> kwrite{};   // cache slot must be written back
  std::array<int, 3> lundm{-1, -1, -1};  // handles of open data files
  std::array<int, 10> lunzav{};   // in-use flags of handles 11..20
};

extern ZavBdta zavbdta;

}  // namespace broma
