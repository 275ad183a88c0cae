/*
 * Merges the separate parts of one sounding into a single profile and copies it to flat output
 * arrays. merge_steps passes one MrSounding through a fixed order of steps: surface, mandatory
 * levels, levels placed by pressure, heights, winds on height with their pressures, and finally
 * the physical row order. Later steps build on what earlier ones left in that record. mr_uadtwq_
 * owns the record and writes only as many levels as stndat has room for.
 */
#include <algorithm>

#include "zavlib/mr/mr.h"

namespace broma {

namespace {

void merge_steps(std::span<const float> datman, int nman, std::span<const float> datsgt, int nsgt,
                 std::span<const float> datsgw, int nsgw, std::span<const float> datamn, int namn,
                 std::span<const float> datast, int nast, std::span<const float> datasw, int nasw,
                 std::span<const float> datmnw, int nmnw, std::span<const float> datamw, int namw,
                 std::span<const float> dattrp, int ntrp, std::span<const float> datatr, int natr,
                 std::span<const float> datmxw, int nmxw, std::span<const float> datamx, int namx, float selv,
                 int iztype, MrSounding& snd) {
  int ier = 0;
  bool zbwind = true, zawind = true;
  mr_chkw_(datsgw, nsgw, datasw, nasw, zbwind, zawind, ier);
  mr_srfc_(datman, nman, datsgt, nsgt, datsgw, nsgw, zbwind, selv, snd, ier);
  // The first level of datman is the surface, already handled by mr_srfc_, so a single level gives
  // this step nothing to add.
  if (nman > 1 || namn > 0) mr_mand_(datman, nman, datamn, namn, snd, ier);
  if ((nmnw > 0 || namw > 0) && snd.nlev > 1) mr_manw_(datmnw, nmnw, datamw, namw, snd, ier);
  if (ntrp > 0 || natr > 0) mr_trop_(dattrp, ntrp, datatr, natr, snd, ier);
  if (nsgt > 1 || nast > 0) mr_sigt_(datsgt, nsgt, datast, nast, snd, ier);
  if (iztype == 2)
    mr_mhgt_(snd, ier);
  else if (iztype == 3)
    mr_scmz_(snd, ier);
  else
    mr_intz_(snd, ier);
  // A count of 0 mutes the part that is on height; mr_sigw_ below gets the counts the other way
  // round.
  if (!zbwind || !zawind) mr_pwnd_(datsgw, zbwind ? 0 : nsgw, datasw, zawind ? 0 : nasw, snd, ier);
  if (nmxw > 0 || namx > 0) mr_pwnd_(datmxw, nmxw, datamx, namx, snd, ier);
  mr_intz_(snd, ier);
  if (zbwind || zawind) {
    mr_sigw_(datsgw, zbwind ? nsgw : 0, datasw, zawind ? nasw : 0, snd, ier);
    // Rows added by mr_sigw_ have a height but no pressure; type 1 selects the log-linear fill
    // between neighbours.
    mr_intp_(1, snd, ier);
  }
  // mr_cond_ works on physical rows and resets ipt to 1, 2, 3 and so on, so the rows must be put
  // in pointer order first.
  mr_ordr_(snd, ier);
  mr_cond_(datman, nman, snd, ier);
}

}  // namespace

void mr_uadtwq_(std::span<const float> datman, int nman, std::span<const float> datsgt, int nsgt,
                std::span<const float> datsgw, int nsgw, std::span<const float> datamn, int namn,
                std::span<const float> datast, int nast, std::span<const float> datasw, int nasw,
                std::span<const float> datmnw, int nmnw, std::span<const float> datamw, int namw,
                std::span<const float> dattrp, int ntrp, std::span<const float> datatr, int natr,
                std::span<const float> datmxw, int nmxw, std::span<const float> datamx, int namx, float selv,
                int iztype, std::span<float> stndat, int& nlev, std::span<int> idtype, int& iret) {
  iret = 0;
  MrSounding snd;
  merge_steps(datman, nman, datsgt, nsgt, datsgw, nsgw, datamn, namn, datast, nast, datasw, nasw, datmnw, nmnw,
              datamw, namw, dattrp, ntrp, datatr, natr, datmxw, nmxw, datamx, namx, selv, iztype, snd);
  nlev = std::clamp(snd.nlev, 0, static_cast<int>(stndat.size() / MR_NPARM));
  for (int l = 0; l < nlev; ++l) {
    const auto k = static_cast<std::size_t>(l);
    std::copy(snd.stndat[k].begin(), snd.stndat[k].end(), stndat.begin() + static_cast<std::ptrdiff_t>(k * MR_NPARM));
    if (k < idtype.size()) idtype[k] = snd.idtype[k];
  }
}

}  // namespace broma
