/*
 * Opens and closes DM files and loads their structure into tables kept per file number, which key
 * lookups and searches then read. An open takes the first free number, clears its tables, opens
 * the unit and reads the label, whose text decides between a DM file and a database pseudo-file.
 * For a DM file the remaining sections follow, each found through positions and counts from the
 * label, so the label must come first. Tables are indexed by file number minus one, and a unit of
 * -1 in zavbdta.lundm marks a free number. A failure after the unit is open closes it again and
 * gives back number 0.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/field.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

using dm_detail::file_number_ok;

namespace {

// A machine number in neither of these two groups leaves both label flags, kvmst and kieeet,
// false.
bool little_family(int m) { return m == 2 || m == 7 || m == 8 || m == 10 || m == 11; }
bool big_ieee_family(int m) { return m == 3 || m == 4 || m == 5 || m == 6 || m == 9; }

// Works on the unsigned bit pattern; a second call restores the value.
int swapped(int v) { return static_cast<int>(__builtin_bswap32(static_cast<std::uint32_t>(v))); }

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A word number as the readers take it; one beyond their range reads as
// word 0, which no file has.
int word_at(std::int64_t w) { return w >= 1 && w <= std::numeric_limits<int>::max() ? static_cast<int>(w) : 0; }

// Label words 8 to 27 (word 26, the machine type, is already kept).
void store_label(DmLabl& l, std::span<const int> w) {
  l.kversn = w[0];
  l.kfhdrs = w[1];
  l.kpfile = w[2];
  l.krow = w[3];
  l.krkeys = w[4];
  l.kprkey = w[5];
  l.kprowh = w[6];
  l.kcol = w[7];
  l.kckeys = w[8];
  l.kpckey = w[9];
  l.kpcolh = w[10];
  l.kprt = w[11];
  l.kppart = w[12];
  l.kpdmgt = w[13];
  l.kldmgt = w[14];
  l.kpdata = w[15];
  l.kftype = w[16];
  l.kfsrce = w[17];
  // w[k - 8] holds label word k, so this is word 27, and w[18], the machine type, is passed over
  // because read_machine_type has already settled it.
  l.kmissd = w[19];
}

int read_machine_type(int iflno, DmLabl& l) {
  l.kmachn = kDmOwnMachine;  // word 26 is read as stored
  int m = 0, iret = 0;
  dm_rint_(iflno, 26, 1, std::span(&m, 1), iret);
  if (iret != 0) return iret;
  // The types grouped above end at 11, so a value over 100 is taken as one with its bytes
  // reversed: type 2 then reads as 33554432 and is swapped back to 2.
  if (m > 100) m = swapped(m);
  l.kmachn = m;
  l.kvmst = little_family(m);
  l.kieeet = big_ieee_family(m);
  return 0;
}

int read_dm_label(int iflno, DmLabl& l) {
  // The machine type must be known first, since the reads that follow convert words by it.
  int iret = read_machine_type(iflno, l);
  if (iret != 0) return iret;
  l.kmissd = IMISSD;  // the label itself is read without replacement
  l.smissd = RMISSD;
  std::array<int, 23> w{};
  dm_rint_(iflno, 8, 23, w, iret);
  if (iret != 0) return iret;
  store_label(l, w);
  // Read into a local so that a failed read leaves l.smissd at RMISSD.
  float smiss = RMISSD;
  dm_rflt_(iflno, 31, 1, std::span(&smiss, 1), iret);
  if (iret == 0) l.smissd = smiss;
  return iret;
}

// The label of the file; pseudo tells a database pseudo-file whose
// description the back end accepted.
int read_label(int iflno, bool& pseudo) {
  pseudo = false;
  DmLabl& l = dmlabl[iflno - 1];
  l.kmissd = IMISSD;
  l.smissd = RMISSD;
  // Both labels are 28 characters long, the DM one through its trailing blank, so the text can be
  // compared whole.
  std::string text(28, ' ');
  int iret = 0;
  dm_rstr_(iflno, 1, 28, text, iret);
  if (iret != 0) return iret;
  if (text == dm_detail::kDbLabel) {
    dbset.dbread = true;
    std::string info(128, ' ');
    // Reads again from word 1, so the description handed to db_info_ begins with the label text
    // itself.
    dm_rstr_(iflno, 1, 128, info, iret);
    if (iret != 0) return iret;
    db_info_(fsig(info), iret);
    if (iret != 0) return DM_READ_FAILED;
    pseudo = true;
    return 0;
  }
  if (text != dm_detail::kDmLabel) return DM_BAD_LABEL;
  return read_dm_label(iflno, l);
}

// These counts size reads and index fixed arrays, so they are checked before use. Rows and columns
// are added in 64 bits: two counts of 2000000000 would wrap to a negative int and pass the limit.
bool counts_fit(const DmLabl& l) {
  return within(l.krkeys, 0, kDmMaxKeys) && within(l.kckeys, 0, kDmMaxKeys) && l.krow >= 0 &&
         l.kcol >= 0 && static_cast<std::int64_t>(l.krow) + l.kcol <= kDmMaxHeaders &&
         within(l.kprt, 0, kDmMaxParts) && within(l.kfhdrs, 0, kDmMaxFileHeaders) &&
         within(l.kldmgt, 0, kDmMaxMgmtWords);
}

// Reads the header run record by record in blocks of 128 words.
class HeaderRun {
 public:
  HeaderRun(int iflno, std::int64_t first, std::int64_t total)
      : iflno_(iflno), next_(first), left_(total) {}

  // Copies the next n words, crossing block borders as needed: with 10-word headers the 13th takes
  // words 121 to 128 from one block and two from the next. All calls together must not ask for
  // more than the total given at construction, because fill reads nothing past it.
  int take(std::size_t n, DmHeader& out) {
    for (std::size_t i = 0; i < n; ++i) {
      if (pos_ == filled_) {
        const int iret = fill();
        if (iret != 0) return iret;
      }
      out[i] = block_[pos_++];
    }
    return 0;
  }

 private:
  int fill() {
    const int n = static_cast<int>(std::min<std::int64_t>(kDmRecordWords, left_));
    int iret = 0;
    dm_rint_(iflno_, word_at(next_), n, block_, iret);
    if (iret != 0) return iret;
    // The position moves only after a good read; the last block may be shorter than the others.
    next_ += n;
    left_ -= n;
    filled_ = static_cast<std::size_t>(n);
    pos_ = 0;
    return 0;
  }

  int iflno_;
  std::int64_t next_, left_;
  std::array<int, kDmRecordWords> block_{};
  std::size_t pos_ = 0, filled_ = 0;
};

// Puts the bytes of text keys back into text order after the integer read
// reversed them. nwords words from the key on (GPM1 spans three); with
// above6 only values above 6 are text (GVCD).
void restore_text_key(int iflno, std::string_view key, int nwords, bool above6) {
  std::string type(4, ' ');
  int loc = 0, ier = 0;
  dm_fkey_(iflno, key, type, loc, ier);
  // A file without this key has nothing to restore.
  if (ier != 0) return;
  const DmLabl& l = dmlabl[iflno - 1];
  const bool row = fequal(type, "ROW");
  // Row headers come first in kheadr and column headers follow, so column slots start at index
  // krow.
  const int first = row ? 0 : l.krow;
  const int count = row ? l.krow : l.kcol;
  const int nkeys = row ? l.krkeys : l.kckeys;
  // Stops at the last key of the header: GPM1 at word 5 of 6 keys covers words 5 and 6, not 7.
  const int last = std::min(loc + nwords - 1, nkeys);
  for (int h = first; h < first + count; ++h) {
    DmHeader& hd = dmhdrs[iflno - 1].kheadr[h];
    for (int w = loc; w <= last; ++w)
      if (!above6 || hd[w] > 6) hd[w] = swapped(hd[w]);
  }
}

// Needs the key names loaded and the file marked open, because each key is looked up through
// dm_fkey_.
void restore_text_keys(int iflno) {
  restore_text_key(iflno, "STID", 1, false);
  restore_text_key(iflno, "STD2", 1, false);
  restore_text_key(iflno, "STAT", 1, false);
  restore_text_key(iflno, "COUN", 1, false);
  restore_text_key(iflno, "GPM1", 3, false);
  restore_text_key(iflno, "GVCD", 1, true);
}

// Blank records to copy from: building one per slot cost a tenth of a
// sounding load.
const DmPartEntry& blank_part() {
  static const DmPartEntry blank;
  return blank;
}

// Takes the index from 0, while clear_search takes the file number from 1. Packing numbers in the
// part table are overwritten here, not released; dm_clos_ releases them.
void clear_file_records(int f) {
  static const DmKeys blank_keys;
  static const DmFhdrs blank_fhdrs;
  dmlabl[f] = DmLabl{};
  dmkeys[f] = blank_keys;
  dmhdrs[f].kheadr.clear();
  dmhdrs[f].klstrw = dmhdrs[f].klstcl = 0;
  dmpart[f].fill(blank_part());
  dmfhdrs[f] = blank_fhdrs;
  dmdmgt[f] = DmDmgt{};
  dmfile[f] = DmFile{};
  dm_detail::clear_search(f + 1);
}

int open_unit(std::string_view filnam, bool wrtflg, bool shrflg, int f) {
  int lun = 0, ier = 0;
  // Sharing counts only together with write access; a read-only open ignores shrflg.
  dmfile[f].kshare = wrtflg && shrflg;
  if (dmfile[f].kshare)
    fl_dsop_(filnam, kDmRecordWords, lun, ier);
  else
    fl_dopn_(filnam, kDmRecordWords, wrtflg, lun, ier);
  if (ier != 0) {
    int ie = 0;
    er_wmsg_("FL", ier, fsig(filnam), ie);
    return DM_OPEN_FAILED;
  }
  // Storing the unit is what takes the file number. A failed open never gets here, so the number
  // stays free and there is nothing to close.
  zavbdta.lundm[f] = lun;
  dmfile[f].wflag = wrtflg;
  return 0;
}

// The sections after the label; the first failure ends the open.
int read_sections(int iflno, std::string_view filnam) {
  const DmLabl& l = dmlabl[iflno - 1];
  int iret = 0;
  // The counts are checked before a section is read, so an oversized label ends the open early.
  if (!counts_fit(l)) {
    iret = DM_OVER_LIMIT;
  } else {
    dm_rdmg_(iflno, iret);
    if (iret != DM_OVER_LIMIT) iret = 0;  // a read failure there is only reported
  }
  // Keys come before headers because dm_rhda_ finds the text keys by name.
  if (iret == 0) dm_rkey_(iflno, iret);
  if (iret == 0) dm_rhda_(iflno, iret);
  if (iret == 0) dm_rprt_(iflno, iret);
  if (iret == 0) dm_rfil_(iflno, iret);
  if (iret == DM_OVER_LIMIT) {
    int ier = 0;
    er_wmsg_("DM", DM_OVER_LIMIT, fsig(filnam), ier);
  }
  return iret;
}

}  // namespace

// The range test comes first, so a bad number never indexes lundm.
void dm_chkf_(int iflno, int& iret) {
  iret = file_number_ok(iflno) && zavbdta.lundm[iflno - 1] != -1 ? 0 : DM_NOT_OPEN;
}

// Does not reserve the number: until a unit is stored for it, a second call returns the same one.
void dm_getf_(int& iflno, int& iret) {
  iret = 0;
  for (iflno = 1; iflno <= kDmMaxFiles; ++iflno)
    if (zavbdta.lundm[iflno - 1] == -1) return;
  iflno = 0;
  iret = DM_NO_FREE_FILE;
}

void dm_open_(std::string_view filnam, bool wrtflg, bool shrflg, int& iflno, int& iftype,
              int& ifsrce, int& nrow, int& ncol, int& nprt, int& nfhdrs, int& iret) {
  iftype = ifsrce = nrow = ncol = nprt = nfhdrs = 0;
  dm_getf_(iflno, iret);
  if (iret != 0) return;
  const int f = iflno - 1;
  clear_file_records(f);
  dbset.dbfile[f] = false;
  iret = open_unit(filnam, wrtflg, shrflg, f);
  if (iret != 0) {
    iflno = 0;
    return;
  }
  bool pseudo = false;
  iret = read_label(iflno, pseudo);
  if (iret == 0 && pseudo) {
    iret = dm_detail::db_open(filnam, iflno, iftype, ifsrce);
    if (iret == 0) {
      // Set only after db_open accepts the file; from here on db_file sends calls for this number
      // to the database branch.
      dbset.dbfile[f] = true;
      dmlabl[f].kftype = iftype;
      dmlabl[f].kfsrce = ifsrce;
      // These counts are fixed answers for a pseudo-file, not values read from it.
      nrow = 100;
      ncol = 25;
      nprt = 10;
      nfhdrs = 3;
      return;
    }
  } else if (iret == 0) {
    iret = read_sections(iflno, filnam);
  }
  if (iret != 0) {
    // db_open may have filled these before it failed.
    iftype = ifsrce = 0;
    int ier = 0;
    // The close gets its own status so that the reason for the failed open reaches the caller.
    dm_clos_(iflno, ier);
    iflno = 0;
    return;
  }
  dm_detail::clear_search(iflno);
  const DmLabl& l = dmlabl[f];
  nrow = l.krow;
  ncol = l.kcol;
  nprt = l.kprt;
  nfhdrs = l.kfhdrs;
  iftype = l.kftype;
  ifsrce = l.kfsrce;
}

void dm_clos_(int iflno, int& iret) {
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const int f = iflno - 1;
  fl_clos_(zavbdta.lundm[f], iret);
  // The number becomes free whatever fl_clos_ reported; that status still goes to the caller.
  zavbdta.lundm[f] = -1;
  dbset.dbfile[f] = false;
  // Cache slots are marked with the file number, which the next open can reuse; a slot left behind
  // would pass for a record of the new file.
  for (int s = 0; s < kDmCacheSlots; ++s) {
    if (zavbdta.kcflno[s] == iflno) {
      zavbdta.kcflno[s] = 0;
      zavbdta.kcrecn[s] = 0;
    }
  }
  for (DmPartEntry& p : dmpart[f]) {
    if (p.kpkno > 0) {
      int ier = 0;
      dp_endp_(p.kpkno, ier);
      // Zeroed so that the same packing number is not released twice.
      p.kpkno = 0;
    }
  }
}

void dm_rlbl_(int iflno, int& iret) {
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  bool pseudo = false;
  iret = read_label(iflno, pseudo);
}

void dm_rdmg_(int iflno, int& iret) {
  iret = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const DmLabl& l = dmlabl[iflno - 1];
  DmDmgt& g = dmdmgt[iflno - 1];
  g = DmDmgt{};
  std::array<int, kDmMaxMgmtWords> w{};
  // The clamp keeps the read inside w. Words the block does not hold stay 0.
  const int n = std::clamp(l.kldmgt, 0, kDmMaxMgmtWords);
  dm_rint_(iflno, l.kpdmgt, n, w, iret);
  if (iret != 0) return;
  g.kpnext = w[0];
  g.kmfree = w[1];
  g.knfree = w[2];
  g.klstwd = w[3];
  // Pairs of free space start at w[4], and a pair is kept only if its second word was read: with n
  // = 8 that is two pairs, whatever larger count kmfree gives.
  if (!within(g.kmfree, 0, kDmMaxFreeEntries)) {
    iret = DM_OVER_LIMIT;
    return;
  }
  // Only the pairs the block holds.
  for (int i = 0; i < g.kmfree && 5 + 2 * i < n; ++i) g.kfreew[i] = {w[4 + 2 * i], w[5 + 2 * i]};
}

void dm_rkey_(int iflno, int& iret) {
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const DmLabl& l = dmlabl[iflno - 1];
  DmKeys& k = dmkeys[iflno - 1];
  k = DmKeys{};
  // The clamps bound the reads by the key tables even when the label's counts have not been
  // checked.
  const int nr = std::clamp(l.krkeys, 0, kDmMaxKeys);
  const int nc = std::clamp(l.kckeys, 0, kDmMaxKeys);
  dm_rch4_(iflno, l.kprkey, nr, k.kkrow, iret);
  if (iret != 0) return;
  dm_rch4_(iflno, l.kpckey, nc, k.kkcol, iret);
}

void dm_rhda_(int iflno, int& iret) {
  iret = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const DmLabl& l = dmlabl[iflno - 1];
  DmHdrs& h = dmhdrs[iflno - 1];
  h.klstrw = 0;
  h.klstcl = 0;
  if (!counts_fit(l)) {
    iret = DM_OVER_LIMIT;
    return;
  }
  h.kheadr.assign(static_cast<std::size_t>(l.krow + l.kcol), DmHeader{});
  // Each header is stored with one word ahead of its keys, hence the + 1: 2 rows of 3 keys and 5
  // columns of 4 keys make 2 * 4 + 5 * 5 = 33 words.
  const std::int64_t total = static_cast<std::int64_t>(l.krow) * (l.krkeys + 1) +
                             static_cast<std::int64_t>(l.kcol) * (l.kckeys + 1);
  HeaderRun run(iflno, l.kprowh, total);
  for (int i = 1; i <= l.krow; ++i) {
    iret = run.take(static_cast<std::size_t>(l.krkeys + 1), h.kheadr[i - 1]);
    if (iret != 0) return;
    // Ends as the last row in use. Empty rows may lie below it, so readers still test each slot.
    if (h.kheadr[i - 1][0] != IMISSD) h.klstrw = i;
  }
  for (int j = 1; j <= l.kcol; ++j) {
    DmHeader& hd = h.kheadr[l.krow + j - 1];
    iret = run.take(static_cast<std::size_t>(l.kckeys + 1), hd);
    if (iret != 0) return;
    if (hd[0] != IMISSD) h.klstcl = j;
  }
  // Runs after all headers are loaded, because it rewrites the stored words in place.
  if (dm_detail::ints_reversed(l)) restore_text_keys(iflno);
}

void dm_rprt_(int iflno, int& iret) {
  iret = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const DmLabl& l = dmlabl[iflno - 1];
  auto& parts = dmpart[iflno - 1];
  for (DmPartEntry& p : parts) {
    int ier = 0;
    // Released before the entry is blanked, as blanking loses the number.
    if (p.kpkno > 0) dp_endp_(p.kpkno, ier);
    p = blank_part();
  }
  if (!within(l.kprt, 0, kDmMaxParts)) {
    iret = DM_OVER_LIMIT;
    return;
  }
  const int n = l.kprt;
  // word walks through the section, whose runs lie back to back. For two parts with 2 and 3
  // parameters: names at offsets 0 and 1, header lengths at 2, types at 4, parameter counts at 6,
  // parameter names at 8 to 12, and the scales from 13.
  std::int64_t word = l.kppart;
  std::vector<std::string> names = fields(static_cast<std::size_t>(n), 4);
  dm_rch4_(iflno, word_at(word), n, names, iret);
  if (iret != 0) return;
  word += n;
  std::vector<int> v(static_cast<std::size_t>(n));
  // Three runs of n words, one field for all parts in each, not one record per part.
  for (int DmPartEntry::*field_of : {&DmPartEntry::klnhdr, &DmPartEntry::ktyprt, &DmPartEntry::kparms}) {
    dm_rint_(iflno, word_at(word), n, v, iret);
    if (iret != 0) return;
    word += n;
    for (int p = 0; p < n; ++p) parts[p].*field_of = v[p];
  }
  for (int p = 0; p < n; ++p) {
    parts[p].kprtnm = names[p];
    // Every count must pass before the next loop, since the counts size the reads and move word
    // on.
    if (!within(parts[p].kparms, 0, kDmMaxParms)) {
      iret = DM_OVER_LIMIT;
      return;
    }
  }
  for (int p = 0; p < n; ++p) {
    dm_rch4_(iflno, word_at(word), parts[p].kparms, parts[p].kprmnm, iret);
    if (iret != 0) return;
    word += parts[p].kparms;
  }
  using Terms = std::array<int, kDmMaxParms>;
  // Scales for all parts come first, then offsets, then bit counts.
  for (Terms DmPartEntry::*terms : {&DmPartEntry::kscale, &DmPartEntry::koffst, &DmPartEntry::kbits}) {
    for (int p = 0; p < n; ++p) {
      dm_rint_(iflno, word_at(word), parts[p].kparms, parts[p].*terms, iret);
      if (iret != 0) return;
      word += parts[p].kparms;
    }
  }
  for (int p = 0; p < n; ++p) {
    DmPartEntry& pt = parts[p];
    // Only type 4 parts get packing terms; the others keep the blank entry's kpkno.
    if (pt.ktyprt != 4) continue;
    int ier = 0;
    dp_setp_(pt.kparms, pt.kscale, pt.koffst, pt.kbits, pt.kpkno, pt.kwordp, ier);
    if (ier != 0) {
      er_wmsg_("DM", DM_PACKING_REFUSED, pt.kprtnm, ier);
      iret = DM_PACKING_REFUSED;
      return;
    }
  }
}

void dm_rfil_(int iflno, int& iret) {
  iret = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const DmLabl& l = dmlabl[iflno - 1];
  DmFhdrs& fh = dmfhdrs[iflno - 1];
  fh = DmFhdrs{};
  if (!within(l.kfhdrs, 0, kDmMaxFileHeaders)) {
    iret = DM_OVER_LIMIT;
    return;
  }
  const int n = l.kfhdrs;
  // Without file headers the position in kpfile is never used.
  if (n == 0) return;
  dm_rch4_(iflno, l.kpfile, n, fh.kfhnam, iret);
  if (iret != 0) return;
  // Names, lengths and types are three runs of n words: with kpfile = 200 and n = 2 they start at
  // 200, 202 and 204.
  dm_rint_(iflno, word_at(static_cast<std::int64_t>(l.kpfile) + n), n, fh.kfhlen, iret);
  if (iret != 0) return;
  dm_rint_(iflno, word_at(static_cast<std::int64_t>(l.kpfile) + 2 * n), n, fh.kfhtyp, iret);
}

}  // namespace broma
