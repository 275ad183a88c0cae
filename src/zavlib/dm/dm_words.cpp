#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/field.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/mv/mv.h"

namespace broma {

using dm_detail::file_number_ok;

namespace {

// Copies n raw words from word isword on into out, record by record from
// the cache. A word before the file's start is a failed read.
int copy_words(int iflno, std::int64_t isword, std::size_t n, std::byte* out) {
  if (isword < 1) return DM_READ_FAILED;
  std::int64_t w = isword;
  std::size_t done = 0;
  while (done < n) {
    const std::int64_t rec = (w - 1) / kDmRecordWords + 1;
    if (rec > std::numeric_limits<int>::max()) return DM_READ_FAILED;
    const int pos = static_cast<int>(w - kDmRecordWords * (rec - 1));  // 1..128
    int slot = 0, iflerr = 0, iret = 0;
    dm_rrec_(iflno, static_cast<int>(rec), slot, iflerr, iret);
    if (iret != 0) {
      int ier = 0;
      er_wmsg_("FL", iflerr, " ", ier);
      return iret;
    }
    const std::size_t take = std::min<std::size_t>(n - done, kDmRecordWords - pos + 1);
    std::memcpy(out + 4 * done, &dmcach.kcdata[slot - 1][pos - 1], 4 * take);
    done += take;
    w += static_cast<std::int64_t>(take);
  }
  return 0;
}

void reverse_words(std::span<std::byte> bytes) {
  mv_swp4_(static_cast<int>(bytes.size() / 4), bytes, bytes);
}

// Reals of a machine type 2 file are VAX F values; the conversion gives
// big-endian IEEE, which we turn into ours.
int convert_vax(std::span<float> v) {
  const auto bytes = std::as_writable_bytes(v);
  const int done = mv_ve32_(static_cast<int>(v.size()), bytes, bytes);
  if (done < static_cast<int>(v.size())) return DM_BAD_REALS;
  reverse_words(bytes);
  return 0;
}

int convert_reals(const DmLabl& l, std::span<float> v) {
  if (l.kmachn == kDmOwnMachine) return 0;
  if (l.kmachn == 2 && l.kvmst) return convert_vax(v);
  if ((l.kieeet && mieeet) || (l.kvmst && mvmst)) return 0;
  if (l.kieeet) {
    reverse_words(std::as_writable_bytes(v));
    return 0;
  }
  return DM_BAD_REALS;
}

std::size_t count_of(int nword, std::size_t room) {
  return nword <= 0 ? 0 : std::min(static_cast<std::size_t>(nword), room);
}

}  // namespace

void dm_word_(int iword, int& irec, int& isword, int& iret) {
  iret = 0;
  irec = (iword - 1) / kDmRecordWords + 1;
  isword = iword - kDmRecordWords * (irec - 1);
}

void dm_nxtc_(int& ircpnt, int& iret) {
  iret = 0;
  const int last = zavbdta.kclast >= 0 && zavbdta.kclast <= kDmCacheSlots ? zavbdta.kclast : 0;
  ircpnt = last % kDmCacheSlots + 1;
  zavbdta.kclast = ircpnt;
}

void dm_rrec_(int iflno, int irec, int& ircpnt, int& iflerr, int& iret) {
  iret = 0;
  iflerr = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  for (int s = 0; s < kDmCacheSlots; ++s) {
    if (zavbdta.kcflno[s] == iflno && zavbdta.kcrecn[s] == irec) {
      ircpnt = s + 1;
      return;
    }
  }
  dm_nxtc_(ircpnt, iret);
  const int s = ircpnt - 1;
  std::span<int> slot(dmcach.kcdata[s]);
  const int lun = zavbdta.lundm[iflno - 1];
  if (dmfile[iflno - 1].kshare)
    fl_rshr_(lun, irec, kDmRecordWords, slot, iflerr);
  else
    fl_read_(lun, irec, kDmRecordWords, slot, iflerr);
  if (iflerr != 0) {
    // An empty slot: a later read of the record tries the file again
    // instead of finding zeros.
    std::fill(slot.begin(), slot.end(), 0);
    zavbdta.kcflno[s] = 0;
    zavbdta.kcrecn[s] = 0;
    iret = DM_READ_FAILED;
    return;
  }
  zavbdta.kcflno[s] = iflno;
  zavbdta.kcrecn[s] = irec;
}

namespace {

int read_ints(int iflno, std::int64_t isword, std::span<int> got) {
  const int iret = dm_detail::read_packed(iflno, isword, got);
  if (iret != 0) return iret;
  const DmLabl& l = dmlabl[iflno - 1];
  if (l.kmissd != IMISSD) std::replace(got.begin(), got.end(), l.kmissd, IMISSD);
  return 0;
}

}  // namespace

int dm_detail::read_packed(int iflno, std::int64_t isword, std::span<int> out) {
  if (!file_number_ok(iflno)) return DM_NOT_OPEN;
  if (out.empty()) return 0;
  const int iret = copy_words(iflno, isword, out.size(), std::as_writable_bytes(out).data());
  if (iret != 0) return iret;
  if (dm_detail::ints_reversed(dmlabl[iflno - 1])) reverse_words(std::as_writable_bytes(out));
  return 0;
}

void dm_rint_(int iflno, int isword, int nword, std::span<int> idata, int& iret) {
  iret = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const std::size_t n = count_of(nword, idata.size());
  if (n > 0) iret = read_ints(iflno, isword, idata.first(n));
}

void dm_rflt_(int iflno, int isword, int nword, std::span<float> rdata, int& iret) {
  iret = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const std::size_t n = count_of(nword, rdata.size());
  if (n == 0) return;
  iret = copy_words(iflno, isword, n, std::as_writable_bytes(rdata).data());
  if (iret != 0) return;
  const DmLabl& l = dmlabl[iflno - 1];
  const std::span<float> got = rdata.first(n);
  iret = convert_reals(l, got);
  if (iret != 0) return;
  for (float& v : got) {
    if (!std::isfinite(v) || (l.smissd != RMISSD && std::fabs(v - l.smissd) < 0.1f)) v = RMISSD;
  }
}

void dm_rstr_(int iflno, int isword, int nchar, std::span<char> string, int& iret) {
  iret = 0;
  if (nchar < 1) return;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const std::size_t total = std::min(static_cast<std::size_t>(nchar), string.size());
  dm_detail::OwnMachineScope own(dmlabl[iflno - 1]);
  constexpr std::size_t kPiece = 4 * kDmScratchWords;
  std::int64_t word = isword;
  for (std::size_t done = 0; done < total; done += kPiece) {
    const std::size_t nc = std::min(kPiece, total - done);
    const std::size_t nw = (nc - 1) / 4 + 1;
    iret = read_ints(iflno, word, std::span(dmspce.intarr).first(nw));
    if (iret != 0) return;
    std::memcpy(string.data() + done, dmspce.intarr.data(), nc);
    word += static_cast<std::int64_t>(nw);
  }
  std::fill(string.begin() + static_cast<std::ptrdiff_t>(total), string.end(), ' ');
}

void dm_rch4_(int iflno, int isword, int nword, std::span<std::string> cdata, int& iret) {
  iret = 0;
  if (nword < 1) return;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  const std::size_t total = count_of(nword, cdata.size());
  dm_detail::OwnMachineScope own(dmlabl[iflno - 1]);
  std::int64_t word = isword;
  for (std::size_t done = 0; done < total; done += kDmScratchWords) {
    const std::size_t nw = std::min<std::size_t>(kDmScratchWords, total - done);
    iret = read_ints(iflno, word, std::span(dmspce.intarr).first(nw));
    if (iret != 0) return;
    for (std::size_t i = 0; i < nw; ++i) {
      char c[4];
      std::memcpy(c, &dmspce.intarr[i], 4);
      fassign(cdata[done + i], std::string_view(c, 4));
    }
    word += static_cast<std::int64_t>(nw);
  }
}

}  // namespace broma
