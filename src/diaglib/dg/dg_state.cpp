/*
 * Defines the global blocks the diagnostics routines share and returns them to their starting
 * values. There are two depths of reset: dg_intl_ starts a session afresh, while reset_dg_state
 * runs it and then also forgets the land-sea data and the reads.
 */
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dg/dg_files_detail.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dl/dl.h"

namespace broma {

DgGrid _dggrid;
DgStck _dgstck;
DgTabl _dgtabl;
DgInpt _dginpt;
DgFile _dgfile;
NFile _nfile;
DgSubg _dgsubg;
DgArea _dgarea;
HIntrp _hintrp;
MapScl _mapscl;
DgRtwd _dgrtwd;
DgLndc _dglndc;
DgOrig _dgorig;
DgOvec _dgovec;
DgErr _dgerr;
DgStrm _dgstrm;
bool dg_landsea_read = false;

void dg_intl_(int& iret) {
  dl_init(iret);
  _dggrid = DgGrid{};
  _dgstck = DgStck{};
  _dgtabl = DgTabl{};
  _dginpt = DgInpt{};
  _dgfile = DgFile{};
  _nfile = NFile{};
  _dgsubg = DgSubg{};
  _dgarea = DgArea{};
  _hintrp = HIntrp{};
  _mapscl = MapScl{};
  _dgrtwd = DgRtwd{};
  // Just the flag is cleared: the rest of the block and dg_landsea_read outlive this call.
  _dglndc.lndsea = 0;
  _dgorig = DgOrig{};
  _dgovec = DgOvec{};
  _dgerr = DgErr{};
  _dgstrm = DgStrm{};
  dg_detail::drop_kept_geometry();
  dg_detail::drop_read_buffer();
  iret = 0;
}

void dg_set_errst(std::string_view text) { _dgerr.errst = text; }

bool dg_fits(std::string_view text, std::size_t max, int& iret) {
  // Success leaves iret alone, so several checks can be chained with ||.
  if (text.size() <= max) return true;
  dg_set_errst(text);
  iret = DG_TOO_LONG;
  return false;
}

void reset_dg_state() {
  int iret = 0;
  dg_intl_(iret);
  _dglndc = DgLndc{};
  dg_landsea_read = false;
  reset_dg_reads();
}

}  // namespace broma
