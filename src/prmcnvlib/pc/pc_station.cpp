// Station outputs: identity, position, elevation and time of the current
// station, and the stability indices of its whole sounding.
#include <algorithm>
#include <array>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pc/pc_detail.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"
#include "prmcnvlib/ps/ps.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

// text right-justified in the first 8 columns of out; a longer text is
// written whole from column 1, so no digit of a large number is lost.
void right8(std::string_view text, std::span<char> out) {
  std::array<char, 8> f;
  f.fill(' ');
  if (text.size() > f.size()) {
    fassign(out, text);
    return;
  }
  // Copying to the end of the blank-filled buffer does the justifying: "725" lands in columns 6 to
  // 8 after five blanks.
  std::copy(text.begin(), text.end(), f.end() - static_cast<std::ptrdiff_t>(text.size()));
  fassign(out, std::string_view(f.data(), f.size()));
}

}  // namespace

// Walks the outputs stored by pc_dfst_, so a station definition must come first. Identity and
// position come from pcsstn; other names go to pc_cstb_ with the whole sounding.
void pc_cmst_(std::span<const float> datain, std::span<float> outdat, std::span<std::string> chrdat,
              int& iret) {
  if (!pc_detail::station_ready(iret)) return;
  if (pccstn.ksprm == 0) {
    iret = PC_NO_STATION_OUTPUT;
    return;
  }
  iret = 0;
  pc_detail::take_station_elevation(datain);

  const int nst = std::clamp(pccstn.ksprm, 0, kPcMaxParm);
  int ier = 0;
  pc_inid_(outdat, chrdat, nst, ier);
  pccond.icndtp = 2;

  const std::size_t n = std::min(static_cast<std::size_t>(nst), outdat.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Skipped outputs keep what pc_inid_ left in them.
    if (!pccstn.scmflg[i]) continue;
    // Set before the value is computed, so that a function can find the conditions of this output.
    pccond.istprm = static_cast<int>(i) + 1;
    const std::string& name = pccstn.stnprm[i];
    std::span<char> text = i < chrdat.size() ? std::span<char>(chrdat[i]) : std::span<char>();
    float v = RMISSD;
    if (name == "STID") {
      // The identifier is carried by the text; the number is a plain 0, not missing.
      v = 0.0f;
      right8(fsig(pcsstn.tstid), text);
    } else if (name == "STNM") {
      v = static_cast<float>(pcsstn.jsnum);
      std::array<char, 16> digits;
      st_inch_(pcsstn.jsnum, digits, ier);
      right8(fsig(std::string_view(digits.data(), digits.size())), text);
    } else if (name == "SELV") {
      v = pcsstn.telv;
    } else if (name == "FELV") {
      const float hft = pr_d100_(pr_hgmf_(pcsstn.telv));
      // The missing value is caught before rounding, which could otherwise alter it.
      v = ermiss(hft) ? RMISSD : pr_detail::rnd(hft);
    } else if (name == "SLAT") {
      v = pcsstn.tlat;
    } else if (name == "SLON") {
      v = pcsstn.tlon;
    } else if (name == "STIM") {
      v = static_cast<float>(pcsstn.ithhmm);
    } else if (name == "SPRI") {
      v = static_cast<float>(pcsstn.jspri);
    } else {
      pc_cstb_(datain, name, v, ier);
    }
    outdat[i] = v;
  }

  // Conditions are checked after the loop, when the outputs they test are filled in. A nonzero
  // iret sends all outputs through pc_inid_ again, so no partial result is returned.
  if (pccond.stncnd) pc_cscd_(nst, outdat, iret);
  if (iret != 0) pc_inid_(outdat, chrdat, nst, ier);
}

// An elevation of exactly 0 counts as not given: with telv 0 and jhght 3, the height is parameter
// 3 of level 1. Without a height parameter the result is 0, and iret is 0 in each case.
void pc_sfcz_(std::span<const float> datain, float& height, int& iret) {
  iret = 0;
  if (!ermiss(pcsstn.telv) && pcsstn.telv > 0.0f)
    height = pcsstn.telv;
  else if (pcfile.jhght >= 1)
    height = pc_detail::at(datain, pcfile.jdsprm, pcfile.jhght, 1);
  else
    height = 0.0f;
}

}  // namespace broma
