/*
 * Holds the shared tables of the DM layer and returns them to their starting state. Per-file
 * tables are indexed by file number minus one, while the record cache and scratch words serve all
 * files.
 */
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

DmKeys::DmKeys() {
  kkrow.fill("    ");
  kkcol.fill("    ");
}

DmPartEntry::DmPartEntry() { kprmnm.fill("    "); }

DmFhdrs::DmFhdrs() { kfhnam.fill("    "); }

std::array<DmLabl, kDmMaxFiles> dmlabl;
std::array<DmKeys, kDmMaxFiles> dmkeys;
std::array<DmHdrs, kDmMaxFiles> dmhdrs;
std::array<std::array<DmPartEntry, kDmMaxParts>, kDmMaxFiles> dmpart;
std::array<DmFhdrs, kDmMaxFiles> dmfhdrs;
std::array<DmDmgt, kDmMaxFiles> dmdmgt;
std::array<DmFile, kDmMaxFiles> dmfile;
std::array<DmSrch, kDmMaxFiles> dmsrch;
DmCach dmcach;
DmSpce dmspce;

namespace dm_detail {

void clear_search(int iflno) { dmsrch[iflno - 1] = DmSrch{}; }

}  // namespace dm_detail

void reset_dm_state() {
  for (int f = 1; f <= kDmMaxFiles; ++f) {
    int ier = 0;
    // This has to run before lundm is filled with -1 below, since that value marks a file number
    // with nothing to close.
    if (zavbdta.lundm[f - 1] != -1) dm_clos_(f, ier);
  }
  dmlabl.fill(DmLabl{});
  dmkeys.fill(DmKeys{});
  for (DmHdrs& h : dmhdrs) h = DmHdrs{};
  for (auto& parts : dmpart) parts.fill(DmPartEntry{});
  dmfhdrs.fill(DmFhdrs{});
  dmdmgt.fill(DmDmgt{});
  dmfile.fill(DmFile{});
  dmsrch.fill(DmSrch{});
  dmcach = DmCach{};
  zavbdta.lundm.fill(-1);
  zavbdta.kclast = 0;
  // File numbers start at 1, so a zero tag matches none of them.
  zavbdta.kcflno.fill(0);
  zavbdta.kcrecn.fill(0);
  dbset.dbread = false;
}

}  // namespace broma
