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
#include "zavlib/fl/fl_detail.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/mv/mv.h"

namespace broma {

using dm_detail::file_number_ok;

namespace {

constexpr std::size_t kRecordBytes = 4 * kDmRecordWords;

// The cache slot (1-8) tagged with the file's record, 0 when none.
int slot_of(const std::array<int, kDmCacheSlots>& flno, const std::array<int, kDmCacheSlots>& recn, int iflno,
            int irec) {
  for (int s = 0; s < kDmCacheSlots; ++s)
    if (flno[s] == iflno && recn[s] == irec) return s + 1;
  return 0;
}

int next_slot(int last) { return (last >= 0 && last <= kDmCacheSlots ? last : 0) % kDmCacheSlots + 1; }

// A run of words as the record-by-record walk through the cache takes it:
// each record is found in a slot (a hit, which moves nothing) or read into
// the next slot in turn. The records missed are read from the file with
// one read straight into the output; the cache is then left as reading
// them one by one would have left it. Only the few records the cache held
// before the run can be hits, so the walk goes from one to the next.
class Run {
 public:
  Run(int iflno, std::int64_t isword, std::size_t n, std::byte* out)
      : iflno_(iflno), out_(out), n_(n), first_((isword - 1) / kDmRecordWords + 1),
        last_((isword - 1 + static_cast<std::int64_t>(n) - 1) / kDmRecordWords + 1),
        lead_(static_cast<std::size_t>(isword - 1 - kDmRecordWords * (first_ - 1)) * 4) {}

  int copy() {
    if (last_ > std::numeric_limits<int>::max()) return DM_READ_FAILED;
    const Walk planned = walk(std::numeric_limits<std::int64_t>::max());
    if (planned.first_miss == 0) {
      for (int h = 0; h < planned.nhits; ++h) copy_hit(planned.hits[h]);
      return 0;
    }
    const int held = read(planned.first_miss, planned.last_miss);
    return finish(walk(planned.first_miss + held));
  }

 private:
  struct Hit {
    int rec, slot;
  };

  // The cache as the walk leaves it.
  struct Walk {
    std::array<int, kDmCacheSlots> flno, recn;
    std::array<int, kDmCacheSlots> filled{};  // the record a slot took in the run, 0 none
    int last;
    std::array<Hit, kDmCacheSlots> hits{};
    int nhits = 0;
    std::int64_t first_miss = 0, last_miss = 0;
    int failed_slot = 0;  // the slot of the record the file did not hold
  };

  // The walk when the file holds the records before record limit only.
  Walk walk(std::int64_t limit) const {
    Walk k{zavbdta.kcflno, zavbdta.kcrecn, {}, zavbdta.kclast >= 0 && zavbdta.kclast <= kDmCacheSlots ? zavbdta.kclast : 0};
    std::array<int, kDmCacheSlots> held{};
    int nheld = 0;
    for (int s = 0; s < kDmCacheSlots; ++s) {
      if (k.flno[s] != iflno_ || k.recn[s] < first_ || k.recn[s] > last_) continue;
      int i = nheld++;  // in record order
      for (; i > 0 && held[i - 1] > k.recn[s]; --i) held[i] = held[i - 1];
      held[i] = k.recn[s];
    }
    std::int64_t r = first_;
    for (int i = 0; i < nheld; ++i) {
      if (!misses(k, r, held[i] - 1, limit)) return k;
      const int s = slot_of(k.flno, k.recn, iflno_, held[i]);
      if (s != 0) k.hits[k.nhits++] = {held[i], s};
      else if (!misses(k, held[i], held[i], limit)) return k;  // dropped before the run reached it
      r = held[i] + 1;
    }
    misses(k, r, last_, limit);
    return k;
  }

  // Records a to b missed in turn: record a + j goes to slot (last + j)
  // mod 8 + 1.
  static void fill(Walk& k, int iflno, std::int64_t a, std::int64_t b) {
    const std::int64_t n = b - a + 1;
    for (std::int64_t j = std::max<std::int64_t>(n - kDmCacheSlots, 0); j < n; ++j) {
      const int s = static_cast<int>((k.last + j) % kDmCacheSlots);
      k.flno[s] = iflno;
      k.recn[s] = static_cast<int>(a + j);
      k.filled[s] = static_cast<int>(a + j);
    }
    k.last = static_cast<int>((k.last + n - 1) % kDmCacheSlots) + 1;
  }

  // Records a to b, not in the cache: false when one lies past the file's
  // end (limit), which ends the walk there.

  bool misses(Walk& k, std::int64_t a, std::int64_t b, std::int64_t limit) const {
    if (a > b) return true;
    if (k.first_miss == 0) k.first_miss = a;
    const std::int64_t f = std::max(a, limit);  // the first record past the end
    if (f > b) {
      fill(k, iflno_, a, b);
      k.last_miss = b;
      return true;
    }
    if (f > a) fill(k, iflno_, a, f - 1);
    // That record's slot is emptied: a later read tries the file again.
    const int s = k.last % kDmCacheSlots;
    k.flno[s] = k.recn[s] = k.filled[s] = 0;
    k.last = s + 1;
    k.failed_slot = s + 1;
    return false;
  }

  // Reads records a to b in one read; the number of them the file holds.
  int read(std::int64_t a, std::int64_t b) {
    const int count = static_cast<int>(b - a + 1);
    // File bytes of those records: the run's words, with the part of its
    // first and last record outside the run in head and tail.
    const std::int64_t from = (a - first_) * static_cast<std::int64_t>(kRecordBytes);
    const std::int64_t to = from + static_cast<std::int64_t>(count) * kRecordBytes;
    const std::int64_t run_from = static_cast<std::int64_t>(lead_);
    const std::int64_t run_to = run_from + 4 * static_cast<std::int64_t>(n_);
    const std::size_t head = static_cast<std::size_t>(std::max<std::int64_t>(run_from - from, 0));
    const std::size_t tail = static_cast<std::size_t>(std::max<std::int64_t>(to - run_to, 0));
    const std::int64_t in_from = std::max(from, run_from), in_to = std::min(to, run_to);
    const std::array<std::span<std::byte>, 3> pieces = {
        std::span(head_).first(head),
        std::span(out_ + (in_from - run_from), static_cast<std::size_t>(in_to - in_from)),
        std::span(tail_).first(tail)};
    const int lun = zavbdta.lundm[iflno_ - 1];
    return std::max(fl_detail::read_records(lun, static_cast<int>(a), count, pieces), 0);
  }

  // Bytes of record rec as read (it was missed and the file held it): its
  // part of the run, with head or tail where it is the run's first or last.
  void record_bytes(int rec, std::span<std::byte, kRecordBytes> into) const {
    const std::int64_t run = 4 * static_cast<std::int64_t>(n_);
    const std::int64_t at = (rec - first_) * static_cast<std::int64_t>(kRecordBytes) - static_cast<std::int64_t>(lead_);
    const std::int64_t from = std::max<std::int64_t>(at, 0), to = std::min(at + static_cast<std::int64_t>(kRecordBytes), run);
    const std::size_t before = static_cast<std::size_t>(from - at), inside = static_cast<std::size_t>(to - from);
    std::memcpy(into.data(), head_.data(), before);
    std::memcpy(into.data() + before, out_ + from, inside);
    std::memcpy(into.data() + before + inside, tail_.data(), kRecordBytes - before - inside);
  }

  void copy_hit(const Hit& h) const {
    const std::byte* slot = reinterpret_cast<const std::byte*>(dmcach.kcdata[h.slot - 1].data());
    const std::int64_t at = (h.rec - first_) * static_cast<std::int64_t>(kRecordBytes) - static_cast<std::int64_t>(lead_);
    const std::int64_t from = std::max<std::int64_t>(at, 0);
    const std::int64_t to = std::min<std::int64_t>(at + static_cast<std::int64_t>(kRecordBytes), 4 * static_cast<std::int64_t>(n_));
    std::memcpy(out_ + from, slot + (from - at), static_cast<std::size_t>(to - from));
  }

  // Hits copied from their slots (before any slot changes), the slots the
  // walk filled given their records, the tags set.
  int finish(const Walk& k) {
    for (int h = 0; h < k.nhits; ++h) copy_hit(k.hits[h]);
    for (int s = 0; s < kDmCacheSlots; ++s)
      if (k.filled[s] != 0) record_bytes(k.filled[s], std::as_writable_bytes(std::span<int, kDmRecordWords>(dmcach.kcdata[s])));
    zavbdta.kcflno = k.flno;
    zavbdta.kcrecn = k.recn;
    zavbdta.kclast = k.last;
    if (k.failed_slot == 0) return 0;
    dmcach.kcdata[k.failed_slot - 1].fill(0);
    int ier = 0;
    er_wmsg_("FL", FL_CANNOT_READ, " ", ier);
    return DM_READ_FAILED;
  }

  int iflno_;
  std::byte* out_;
  std::size_t n_;
  std::int64_t first_, last_;
  std::size_t lead_;  // bytes of the first record before the run
  std::array<std::byte, kRecordBytes> head_{}, tail_{};
};

// Copies n raw words from word isword on into out. A word before the
// file's start is a failed read.
int copy_words(int iflno, std::int64_t isword, std::size_t n, std::byte* out) {
  if (isword < 1) return DM_READ_FAILED;
  if (n == 0) return 0;
  // Most reads are a few words of a record held already.
  const std::int64_t rec = (isword - 1) / kDmRecordWords + 1;
  const std::size_t pos = static_cast<std::size_t>(isword - 1 - kDmRecordWords * (rec - 1));
  if (pos + n <= kDmRecordWords && rec <= std::numeric_limits<int>::max()) {
    if (const int s = slot_of(zavbdta.kcflno, zavbdta.kcrecn, iflno, static_cast<int>(rec)); s != 0) {
      std::memcpy(out, &dmcach.kcdata[s - 1][pos], 4 * n);
      return 0;
    }
  }
  return Run(iflno, isword, n, out).copy();
}

// Copies n raw words from word isword on into out straight from the file,
// the cache left as it is: a long run read once (a band of a grid's rows)
// would push out the records every read needs (pointers, headers).
int copy_words_direct(int iflno, std::int64_t isword, std::size_t n, std::byte* out) {
  if (isword < 1) return DM_READ_FAILED;
  if (n == 0) return 0;
  const std::int64_t first = (isword - 1) / kDmRecordWords + 1;
  const std::int64_t last = (isword - 1 + static_cast<std::int64_t>(n) - 1) / kDmRecordWords + 1;
  if (last > std::numeric_limits<int>::max()) return DM_READ_FAILED;
  const std::size_t lead = static_cast<std::size_t>(isword - 1 - kDmRecordWords * (first - 1)) * 4;
  const std::size_t trail = static_cast<std::size_t>(last - first + 1) * kRecordBytes - lead - 4 * n;
  std::array<std::byte, kRecordBytes> head{}, tail{};
  const std::array<std::span<std::byte>, 3> pieces = {std::span(head).first(lead), std::span(out, 4 * n),
                                                      std::span(tail).first(trail)};
  const int count = static_cast<int>(last - first + 1);
  const int lun = zavbdta.lundm[iflno - 1];
  if (fl_detail::read_records(lun, static_cast<int>(first), count, pieces) == count) return 0;
  int ier = 0;
  er_wmsg_("FL", FL_CANNOT_READ, " ", ier);
  return DM_READ_FAILED;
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

bool vax_reals(const DmLabl& l) { return l.kmachn == 2 && l.kvmst; }

int convert_reals(const DmLabl& l, std::span<float> v) {
  if (l.kmachn == kDmOwnMachine) return 0;
  if (vax_reals(l)) return convert_vax(v);
  if ((l.kieeet && mieeet) || (l.kvmst && mvmst)) return 0;
  if (l.kieeet) {
    reverse_words(std::as_writable_bytes(v));
    return 0;
  }
  return DM_BAD_REALS;
}

// Values that are no number, and the file's missing value, read as ours.
// Branch-free with the missing value held apart, so the loops vectorise.
void to_missing(std::span<float> v, const float smissd) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  if (smissd == RMISSD) {
    for (float& x : v) x = std::fabs(x) <= kLargest ? x : RMISSD;
  } else {
    for (float& x : v) x = std::fabs(x) <= kLargest && !(std::fabs(x - smissd) < 0.1f) ? x : RMISSD;
  }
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
  ircpnt = next_slot(zavbdta.kclast);
  zavbdta.kclast = ircpnt;
}

void dm_rrec_(int iflno, int irec, int& ircpnt, int& iflerr, int& iret) {
  iret = 0;
  iflerr = 0;
  if (!file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  ircpnt = slot_of(zavbdta.kcflno, zavbdta.kcrecn, iflno, irec);
  if (ircpnt != 0) return;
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

namespace {

using Copier = int (*)(int iflno, std::int64_t isword, std::size_t n, std::byte* out);

int packed_through(Copier copy, int iflno, std::int64_t isword, std::span<int> out) {
  if (!file_number_ok(iflno)) return DM_NOT_OPEN;
  if (out.empty()) return 0;
  const int iret = copy(iflno, isword, out.size(), std::as_writable_bytes(out).data());
  if (iret != 0) return iret;
  if (dm_detail::ints_reversed(dmlabl[iflno - 1])) reverse_words(std::as_writable_bytes(out));
  return 0;
}

int reals_through(Copier copy, int iflno, std::int64_t isword, std::span<float> out) {
  if (!file_number_ok(iflno)) return DM_NOT_OPEN;
  if (out.empty()) return 0;
  int iret = copy(iflno, isword, out.size(), std::as_writable_bytes(out).data());
  if (iret != 0) return iret;
  const DmLabl& l = dmlabl[iflno - 1];
  iret = convert_reals(l, out);
  if (iret == 0) to_missing(out, l.smissd);
  return iret;
}

}  // namespace

int dm_detail::read_packed(int iflno, std::int64_t isword, std::span<int> out) {
  return packed_through(copy_words, iflno, isword, out);
}

int dm_detail::read_packed_direct(int iflno, std::int64_t isword, std::span<int> out) {
  return packed_through(copy_words_direct, iflno, isword, out);
}

int dm_detail::words_held(int iflno, std::int64_t last) {
  if (!file_number_ok(iflno)) return DM_NOT_OPEN;
  const std::int64_t rec = last < 1 ? 0 : (last - 1) / kDmRecordWords + 1;
  if (rec >= 1 && rec <= std::numeric_limits<int>::max() &&
      fl_detail::holds_records(zavbdta.lundm[iflno - 1], static_cast<int>(rec)))
    return 0;
  int ier = 0;
  er_wmsg_("FL", FL_CANNOT_READ, " ", ier);
  return DM_READ_FAILED;
}

bool dm_detail::reals_may_refuse(int iflno) { return file_number_ok(iflno) && vax_reals(dmlabl[iflno - 1]); }

int dm_detail::read_reals_direct(int iflno, std::int64_t isword, std::span<float> out) {
  return reals_through(copy_words_direct, iflno, isword, out);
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
  iret = reals_through(copy_words, iflno, isword, rdata.first(count_of(nword, rdata.size())));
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
