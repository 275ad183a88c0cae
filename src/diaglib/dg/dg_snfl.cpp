/*
 * Stores and returns the naming details of a grid file entry: template, path, current file name,
 * two times and member number. They lie in parallel arrays of _nfile, entry n at index n - 1, and
 * last until overwritten or until dg_intl_ resets the block.
 */
#include "diaglib/de/de.h"
#include "diaglib/dg/dgcmn.h"

namespace broma {

void dg_snfl(int entry, std::string_view ntmplt, std::string_view gflpth, std::string_view crtfnm,
             std::string_view crtgdt1, std::string_view crtgdt2, int mbrnum, int& iret) {
  iret = 0;
  if (entry < 1 || entry > kDgMaxFiles) return;
  const auto k = static_cast<std::size_t>(entry - 1);
  _nfile.ntmplt[k] = ntmplt;
  _nfile.gflpth[k] = gflpth;
  _nfile.crtfnm[k] = crtfnm;
  _nfile.crtgdt1[k] = crtgdt1;
  _nfile.crtgdt2[k] = crtgdt2;
  _nfile.mbrnum[k] = mbrnum;
}

void dg_gnfl(int entry, std::string& ntmplt, std::string& gflpth, std::string& crtfnm, std::string& crtgdt1,
             std::string& crtgdt2, int& mbrnum, int& iret) {
  iret = 0;
  // An entry out of range leaves the outputs as the caller set them, with iret still 0.
  if (entry < 1 || entry > kDgMaxFiles) return;
  const auto k = static_cast<std::size_t>(entry - 1);
  ntmplt = _nfile.ntmplt[k].str();
  gflpth = _nfile.gflpth[k].str();
  crtfnm = _nfile.crtfnm[k].str();
  crtgdt1 = _nfile.crtgdt1[k].str();
  crtgdt2 = _nfile.crtgdt2[k].str();
  mbrnum = _nfile.mbrnum[k];
}

}  // namespace broma
