/*
 * Finds the record of a cell and part in a grid, surface or sounding style file and returns its
 * header words and real values. A cell's row, column and part lead to a pointer word, the pointer
 * to a length word, and the header and data words follow that. Data are then read as plain reals,
 * unpacked as a grid, or unpacked report by report through the shared scratch array dmspce. The
 * range calls give part of a grid and aim to fail where the whole read would. Part, record and
 * grid navigation calls on a database number pass to other routines before any file table is used.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "common/field.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"
#include "zavlib/dp/dp.h"

namespace broma {

namespace {

// The part named name (the last of that name, from 1), 0 when none.
int find_part(int iflno, std::string_view name) {
  // The stored names are compared in the four-character form that field gives, so the caller's
  // name has to be put in that form first.
  const std::string n = field(name, 4);
  const DmLabl& l = dmlabl[iflno - 1];
  int found = 0;
  // Both bounds are needed: kprt comes from the file's label, while kDmMaxParts is the limit set
  // for the table.
  for (int p = 1; p <= l.kprt && p <= kDmMaxParts; ++p)
    if (dmpart[iflno - 1][p - 1].kprtnm == n) found = p;
  return found;
}

// Rows and columns count from 1 and both ends are included, so in a file of 3 rows row 3 passes
// while rows 0 and 4 do not.
bool cell_in_file(int iflno, int irow, int icol) {
  const DmLabl& l = dmlabl[iflno - 1];
  return irow >= 1 && irow <= l.krow && icol >= 1 && icol <= l.kcol;
}

// The open file's part of that name at a cell of the file: 0 with its
// number in p, or the status of what is wrong.
int cell_part(int iflno, int irow, int icol, std::string_view part, int& p) {
  // The part number is cleared first, so it is 0 after any failure. The file check has to come
  // before cell_in_file and find_part, because both index the label table with iflno - 1.
  p = 0;
  int iret = 0;
  dm_chkf_(iflno, iret);
  if (iret != 0) return iret;
  if (!cell_in_file(iflno, irow, icol)) return DM_BAD_POSITION;
  p = find_part(iflno, part);
  return p == 0 ? DM_NO_PART : 0;
}

// Words are numbered from 1. Positions are worked out in 64 bits and checked here before they are
// narrowed to the int that dm_rint_ takes, so a large position is refused instead of wrapping.
int read_word(int iflno, std::int64_t w, int& value) {
  if (w < 1 || w > std::numeric_limits<int>::max()) return DM_READ_FAILED;
  int iret = 0;
  dm_rint_(iflno, static_cast<int>(w), 1, std::span(&value, 1), iret);
  return iret;
}

// The pointer word of (row, column, part).
int read_pointer(int iflno, int irow, int icol, int ipart, int& ptr) {
  const DmLabl& l = dmlabl[iflno - 1];
  // Pointers lie row by row, then by column, with the parts of one cell side by side. With kpdata
  // 100, 5 columns and 2 parts, row 2, column 3, part 2 gives 100 + (1 * 5 + 2) * 2 + 1 = 115. The
  // cast to 64 bits comes before the multiplication so that the product cannot overflow an int.
  const std::int64_t w = l.kpdata +
                         ((static_cast<std::int64_t>(irow) - 1) * l.kcol + (icol - 1)) * l.kprt +
                         (ipart - 1);
  return read_word(iflno, w, ptr);
}

int read_reals(int iflno, std::int64_t w, std::span<float> out) {
  // An empty request succeeds before the word number is looked at, so a record with no values does
  // not need a valid position.
  if (out.empty()) return 0;
  if (w < 1 || w > std::numeric_limits<int>::max()) return DM_READ_FAILED;
  int iret = 0;
  dm_rflt_(iflno, static_cast<int>(w), static_cast<int>(out.size()), out, iret);
  return iret;
}

// Points a grid data area of nword words at word w will give, read ahead
// so that no room is exceeded.
int grid_points(int iflno, std::int64_t w, int nword, int& points) {
  int type = 0;
  int iret = read_word(iflno, w, type);
  if (iret != 0) return iret;
  if (type == 0) {
    // Type 0 holds one real per point after the type word, so 10 words hold 9 points.
    points = nword - 1;
    return 0;
  }
  // In a packed grid the type is followed by the bits and the missing flag, which puts the point
  // count three words on. This has to agree with the order in read_terms.
  return read_word(iflno, w + 3, points);
}

// Where the record of a cell for a part lies: its part, the first of its
// header words, the first of its ndata data words.
struct Record {
  int p = 0;
  int h = 0;
  std::int64_t data = 0;
  int ndata = 0;
};

// The record of the cell for the part, of one of the types dm_rdtr_ reads:
// 0, or the status of what is wrong.
int locate_record(int iflno, int irow, int icol, std::string_view part, Record& r) {
  // The part number goes straight into the record, and the part table may be indexed only after
  // cell_part has succeeded.
  int iret = cell_part(iflno, irow, icol, part, r.p);
  if (iret != 0) return iret;
  const DmPartEntry& pt = dmpart[iflno - 1][r.p - 1];
  // Type 1 holds plain reals, type 4 packed reports and type 5 a grid; dm_rdtr_ has one branch for
  // each.
  if (pt.ktyprt != 1 && pt.ktyprt != 4 && pt.ktyprt != 5) return DM_BAD_TYPE;
  int ptr = 0, len = 0;
  iret = read_pointer(iflno, irow, icol, r.p, ptr);
  if (iret != 0) return iret;
  // A zero pointer means that nothing is stored for this part of the cell. dm_qdat_ goes by the
  // same rule.
  if (ptr == 0) return DM_NO_DATA;
  iret = read_word(iflno, ptr, len);
  if (iret != 0) return iret;
  r.h = pt.klnhdr;
  // The length counts header and data words but not itself. A record holding no more than its
  // header has no data, so ndata is at least 1 after this test.
  if (len <= r.h) return DM_NO_DATA;
  // A negative header length can pass the test above, so it is refused here before it is used as
  // an offset or a size.
  if (len > kDmMaxRecordLength || r.h < 0) return DM_TOO_LONG;
  // With ptr 500, a length of 12 and 2 header words, the header is at 501 and 502, the data start
  // at 503 and ndata is 10.
  r.data = static_cast<std::int64_t>(ptr) + 1 + r.h;
  r.ndata = len - r.h;
  return 0;
}

// The record's header words into idthdr.
int read_header(int iflno, const Record& r, std::span<int> idthdr) {
  if (r.h == 0) return 0;
  // The header ends just before the data, so its first word is data - h. That is checked before
  // the narrowing cast.
  if (r.data - r.h > std::numeric_limits<int>::max()) return DM_READ_FAILED;
  int iret = 0;
  dm_rint_(iflno, static_cast<int>(r.data - r.h), r.h, idthdr, iret);
  return iret;
}

// The terms of a grid data area of nword words from word isword: the
// packing type, then for a packed grid its bits, missing flag, points, row
// length, reference, scale, smallest difference, and its packed words.
struct GridTerms {
  int type = 0;
  int nbits = 0, kxky = 0, kx = 0;
  bool miss = false;
  float ref = 0.0f, scale = 0.0f, difmin = 0.0f;
  std::int64_t packed = 0;  // the first packed word
  int lendat = 0;
};

// Decodes the words in front of the packed data. For type 0 there are no such words, and the
// fields other than type and kxky keep their zero defaults.
int read_terms(int iflno, int isword, int nword, GridTerms& t) {
  int iret = read_word(iflno, isword, t.type);
  if (iret != 0) return iret;
  if (t.type == 0) {
    t.kxky = std::max(nword - 1, 0);
    return 0;
  }
  // Type 3 has one more integer, the row length, and one more real, the smallest difference. From
  // isword 100 its integers are at 101 to 104, its reals at 105 to 107 and the packed words start
  // at 108. For the other types the packed words start at 106.
  const int nint = t.type == 3 ? 4 : 3;
  const int nreal = t.type == 3 ? 3 : 2;
  std::array<int, 4> ints{};
  std::array<float, 3> reals{};
  dm_rint_(iflno, isword + 1, nint, ints, iret);
  if (iret != 0) return iret;
  iret = read_reals(iflno, static_cast<std::int64_t>(isword) + 1 + nint, std::span(reals).first(nreal));
  if (iret != 0) return iret;
  t.nbits = ints[0];
  t.miss = ints[1] != 0;
  t.kxky = ints[2];
  t.kx = t.type == 3 ? ints[3] : 0;
  t.ref = reals[0];
  t.scale = reals[1];
  t.difmin = t.type == 3 ? reals[2] : 0.0f;
  t.packed = static_cast<std::int64_t>(isword) + 1 + nint + nreal;
  // What is left after the terms is packed data: nword - 8 for type 3 and nword - 6 otherwise. A
  // short area makes this zero or negative, which callers refuse as having no packed words.
  t.lendat = nword - 1 - nint - nreal;
  return 0;
}

// The terms of a data area of a file open in this process.
int open_terms(int iflno, int isword, int nword, GridTerms& t) {
  // dm_rpkg_ and dm_rpkg_range take a word number rather than a cell, so they do not pass through
  // cell_part and need this check of the file number.
  if (!dm_detail::file_number_ok(iflno)) return DM_NOT_OPEN;
  return read_terms(iflno, isword, nword, t);
}

// Points first .. first + rdata.size() - 1 of unpacked reals from word
// isword + 1 on: the range alone, unless one value anywhere can fail the
// conversion (VAX reals) and so the whole read, when all are read.
int reals_range(int iflno, int isword, const GridTerms& t, std::int64_t first, std::span<float> rdata) {
  const std::int64_t area = static_cast<std::int64_t>(isword) + 1;
  // Points count from 0 here, so with isword 200 point 50 is at word 251.
  if (!dm_detail::reals_may_refuse(iflno)) return dm_detail::read_reals_direct(iflno, area + first, rdata);
  std::vector<float> all;
  try {
    all.resize(static_cast<std::size_t>(t.kxky));
  } catch (const std::bad_alloc&) {
    return DM_TOO_LONG;
  }
  const int iret = dm_detail::read_reals_direct(iflno, area, all);
  // The points are copied after the whole area has been read without error, so a bad value outside
  // the range still fails the call, as it would in a full read.
  if (iret == 0) std::copy_n(all.begin() + first, rdata.size(), rdata.begin());
  return iret;
}

// Points first .. first + rdata.size() - 1 of a packed grid (types 1 to
// 3) from the packed words that hold them: for type 3 all words up to
// them, since its rows chain. A grid whose words the whole unpack would
// find too few fails as that unpack does.
int unpack_range(int iflno, const GridTerms& t, std::int64_t first, std::span<float> rdata) {
  const auto count = static_cast<std::int64_t>(rdata.size());
  const int nbits = t.nbits;
  // With a width outside these limits the size check is skipped and no words are asked for, but
  // the call still goes on to the dp_ routine for that type.
  const bool bits_ok = t.type == 2 ? nbits == 16 : nbits >= 2 && nbits <= 31;
  // Points unpacked at all: type 3 leaves a last row that is not whole.
  const std::int64_t unpacked = t.type == 3 && t.kx >= 1 ? static_cast<std::int64_t>(t.kxky / t.kx) * t.kx : t.kxky;
  // Bits are rounded up to whole 32-bit words: 100 points of 12 bits are 1200 bits, which take 38
  // words. For type 3 with 105 points in rows of 10, the 5 points of the broken row are not
  // counted.
  if (bits_ok && (unpacked * nbits + 31) / 32 > t.lendat) return DP_BAD_SIZE;
  std::int64_t word0 = 0, nwords = 0;
  // Type 3 reads from the first packed word to the last one needed. Points 20 to 49 at 12 bits
  // need (50 * 12 + 31) / 32 = 19 words, with word0 left at 0.
  if (bits_ok && t.type == 3) nwords = (std::min(first + count, unpacked) * nbits + 31) / 32;
  else if (bits_ok) dp_range_words(nbits, first, count, word0, nwords);
  std::vector<int> words;
  try {
    words.resize(static_cast<std::size_t>(nwords));
  } catch (const std::bad_alloc&) {
    return DM_NO_PACKED_WORDS;
  }
  int iret = dm_detail::read_packed_direct(iflno, t.packed + word0, words);
  if (iret != 0) return iret;
  const int n = static_cast<int>(count);
  // For types 1 and 2 the words start at word0, but first is still the point's number in the whole
  // grid, as the dp_ range routines are given no other offset.
  if (t.type == 1) dp_ugrb_range(words, first, n, t.nbits, t.ref, t.scale, t.miss, rdata, iret);
  if (t.type == 2) dp_uqrb_range(words, first, n, t.nbits, t.ref, t.scale, rdata, iret);
  if (t.type == 3)
    dp_udif_range(words, first, n, t.kxky, t.nbits, t.ref, t.difmin, t.scale, t.miss, t.kx, rdata, iret);
  return iret;
}

}  // namespace

void dm_part_(int iflno, std::string_view prtnam, int& lenhdr, int& ityprt, int& nparms,
              std::span<std::string> prmnam, std::span<int> iscale, std::span<int> ioffst,
              std::span<int> nbits, int& iret) {
  // The counts are cleared before any check, so a failed call leaves no values from an earlier
  // part.
  lenhdr = ityprt = nparms = 0;
  if (db_file(iflno)) return dm_detail::db_part(prtnam, lenhdr, ityprt, nparms, prmnam, iscale, ioffst, nbits, iret);
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const int p = find_part(iflno, prtnam);
  if (p == 0) {
    iret = DM_NO_PART;
    return;
  }
  const DmPartEntry& pt = dmpart[iflno - 1][p - 1];
  lenhdr = pt.klnhdr;
  ityprt = pt.ktyprt;
  nparms = pt.kparms;
  // Each list is filled as far as it has room, and a shorter or empty one is no error. nparms
  // keeps the full count, so a caller can tell that a list was cut.
  for (int i = 0; i < pt.kparms; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (k < prmnam.size()) fassign(prmnam[k], pt.kprmnm[k]);
    if (k < iscale.size()) iscale[k] = pt.kscale[k];
    if (k < ioffst.size()) ioffst[k] = pt.koffst[k];
    if (k < nbits.size()) nbits[k] = pt.kbits[k];
  }
}

// Tells whether a part has data by its pointer alone. The record's length is not read, so a record
// with nothing after its header gives true here while dm_rdtr_ answers DM_NO_DATA.
void dm_qdat_(int iflno, int irow, int icol, std::string_view part, bool& datflg, int& iret) {
  datflg = false;
  int p = 0;
  iret = cell_part(iflno, irow, icol, part, p);
  if (iret != 0) return;
  int ptr = 0;
  iret = read_pointer(iflno, irow, icol, p, ptr);
  datflg = iret == 0 && ptr != 0;
}

// Reads one record whole. It locates the record, checks all the room, reads the header and then
// takes the branch for the part's type.
void dm_rdtr_(int iflno, int irow, int icol, std::string_view part, std::span<int> idthdr,
              std::span<float> rdata, int& nword, int& iret) {
  nword = 0;
  if (db_file(iflno)) return dm_detail::db_rdtr(part, idthdr, rdata, nword, iret);
  Record r;
  iret = locate_record(iflno, irow, icol, part, r);
  if (iret != 0) return;
  const int p = r.p, h = r.h, ndata = r.ndata;
  const std::int64_t data = r.data;
  const DmPartEntry& pt = dmpart[iflno - 1][p - 1];

  // Room for everything before anything is written.
  bool fits = static_cast<std::size_t>(h) <= idthdr.size();
  if (pt.ktyprt == 1) fits = fits && static_cast<std::size_t>(ndata) <= rdata.size();
  // The packed words must fit the scratch array and the unpacked values must fit rdata. With 30
  // words, 6 per report and 10 parameters there are 5 reports and 50 values. A kwordp below 1
  // skips the division here and is refused later by dm_unpk_.
  if (pt.ktyprt == 4)
    fits = fits && ndata <= kDmScratchWords &&
           (pt.kwordp < 1 || static_cast<std::size_t>(ndata / pt.kwordp) * pt.kparms <= rdata.size());
  if (pt.ktyprt == 5 && fits) {
    int points = 0;
    // A grid's point count is not known from its length, so it is read from the data area before
    // the room can be judged.
    iret = grid_points(iflno, data, ndata, points);
    if (iret != 0) return;
    fits = points >= 0 && static_cast<std::size_t>(points) <= rdata.size();
  }
  if (!fits) {
    iret = DM_TOO_LONG;
    return;
  }

  iret = read_header(iflno, r, idthdr);
  if (iret != 0) return;
  int n = 0;
  if (pt.ktyprt == 1) {
    iret = read_reals(iflno, data, rdata.first(static_cast<std::size_t>(ndata)));
    n = ndata;
  } else if (pt.ktyprt == 5) {
    if (data > std::numeric_limits<int>::max()) iret = DM_READ_FAILED;
    else dm_rpkg_(iflno, static_cast<int>(data), ndata, rdata, n, iret);
  } else {
    // The scratch array is shared, so its words last only until the next use of it. The room check
    // above keeps ndata within kDmScratchWords.
    const std::span<int> packed = std::span(dmspce.intarr).first(static_cast<std::size_t>(ndata));
    iret = dm_detail::read_packed(iflno, data, packed);
    if (iret == 0) dm_unpk_(iflno, p, ndata, packed, n, rdata, iret);
  }
  // dm_rpkg_ sets its count before it unpacks, so n can be above 0 after a failure. The caller is
  // given 0 in that case.
  nword = iret == 0 ? n : 0;
}

// Reads some points of a grid record into rdata, whose size sets how many. On success npts is the
// point count of the whole grid, not of the range.
void dm_rdtr_range(int iflno, int irow, int icol, std::string_view part, std::span<int> idthdr,
                   std::int64_t first, std::span<float> rdata, int& npts, int& iret) {
  npts = 0;
  if (db_file(iflno)) return dm_detail::db_rdtr_range(part, idthdr, first, rdata, npts, iret);
  Record r;
  iret = locate_record(iflno, irow, icol, part, r);
  if (iret != 0) return;
  if (dmpart[iflno - 1][r.p - 1].ktyprt != 5) {
    iret = DM_BAD_TYPE;
    return;
  }
  if (static_cast<std::size_t>(r.h) > idthdr.size()) {
    iret = DM_TOO_LONG;
    return;
  }
  // The data position is checked before the cast to int in the call of dm_rpkg_range.
  if (r.data > std::numeric_limits<int>::max()) {
    iret = DM_READ_FAILED;
    return;
  }
  // The header is handed out only with the points, as dm_rdtr_ does.
  std::vector<int> header(static_cast<std::size_t>(r.h));
  iret = read_header(iflno, r, header);
  if (iret != 0) return;
  int n = 0;
  dm_rpkg_range(iflno, static_cast<int>(r.data), r.ndata, first, rdata, n, iret);
  if (iret != 0) return;
  std::copy(header.begin(), header.end(), idthdr.begin());
  npts = n;
}

void dm_rpkg_(int iflno, int isword, int nword, std::span<float> rdata, int& mword, int& iret) {
  mword = 0;
  GridTerms t;
  iret = open_terms(iflno, isword, nword, t);
  if (iret != 0) return;
  if (t.type == 0) {
    if (static_cast<std::size_t>(t.kxky) > rdata.size()) {
      iret = DM_TOO_LONG;
      return;
    }
    iret = read_reals(iflno, static_cast<std::int64_t>(isword) + 1, rdata.first(static_cast<std::size_t>(t.kxky)));
    if (iret == 0) mword = t.kxky;
    return;
  }
  // For a packed grid the count is set before unpacking and stays set if that fails, while for
  // type 0 it is set after a good read. Callers must go by iret.
  mword = t.kxky;
  if (t.packed > std::numeric_limits<int>::max()) {
    iret = DM_READ_FAILED;
    return;
  }
  dm_rpkgc_(iflno, static_cast<int>(t.packed), t.lendat, t.type, t.kxky, t.nbits, t.ref, t.scale, t.miss, t.difmin,
            t.kx, rdata, iret);
}

void dm_rpkg_range(int iflno, int isword, int nword, std::int64_t first, std::span<float> rdata, int& mword,
                   int& iret) {
  mword = 0;
  GridTerms t;
  iret = open_terms(iflno, isword, nword, t);
  if (iret != 0) return;
  const auto count = static_cast<std::int64_t>(rdata.size());
  // Points count from 0. In a grid of 100 points, first 90 with 10 values is accepted and with 11
  // is refused. An empty range may start at the very end.
  if (t.kxky < 0 || first < 0 || first + count > t.kxky) {
    iret = DM_TOO_LONG;
    return;
  }
  // The whole read fails where the file ends before the record does.
  iret = dm_detail::words_held(iflno, static_cast<std::int64_t>(isword) + std::max(nword, 1) - 1);
  if (iret != 0) return;
  if (t.type == 0) {
    iret = reals_range(iflno, isword, t, first, rdata);
  } else if (t.lendat < 1) {
    iret = DM_NO_PACKED_WORDS;
  } else if (t.type >= 1 && t.type <= 3) {
    iret = unpack_range(iflno, t, first, rdata);
  } else {
    iret = DM_BAD_GRID_PACKING;
  }
  if (iret == 0) mword = t.kxky;
}

void dm_rpkgc_(int iflno, int iiword, int lendat, int ipktyp, int kxky, int nbits, float ref,
               float scale, bool miss, float difmin, int kx, std::span<float> rdata, int& iret) {
  iret = 0;
  if (lendat < 1) {
    iret = DM_NO_PACKED_WORDS;
    return;
  }
  // The check is on the whole grid, since the dp_ routines called below are given kxky points to
  // unpack.
  if (kxky < 0 || static_cast<std::size_t>(kxky) > rdata.size()) {
    iret = DM_TOO_LONG;
    return;
  }
  std::vector<int> ksgrid;
  try {
    ksgrid.resize(static_cast<std::size_t>(lendat));
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "Error allocating ksgrid in dm_rpkgc");
    iret = DM_NO_PACKED_WORDS;
    return;
  }
  // The words are read before the type is looked at, so a failed read is reported ahead of an
  // unknown type.
  iret = dm_detail::read_packed(iflno, iiword, ksgrid);
  if (iret != 0) return;
  switch (ipktyp) {
    case 1:
      dp_ugrb_(ksgrid, kxky, nbits, ref, scale, miss, rdata, iret);
      break;
    case 2:
      dp_uqrb_(ksgrid, kxky, nbits, ref, scale, rdata, iret);
      break;
    case 3:
      dp_udif_(ksgrid, kxky, nbits, ref, difmin, scale, miss, kx, rdata, iret);
      break;
    default:
      iret = DM_BAD_GRID_PACKING;
  }
}

// Unpacks whole reports of a type 4 part, each kwordp packed words long, into kparms reals apiece.
void dm_unpk_(int iflno, int ipart, int niword, std::span<const int> idata, int& nrword,
              std::span<float> rdata, int& iret) {
  nrword = 0;
  iret = 0;
  if (!dm_detail::file_number_ok(iflno)) {
    iret = DM_NOT_OPEN;
    return;
  }
  // No words is a success with no values, and it is answered before the part is checked.
  if (niword <= 0) return;
  if (ipart < 1 || ipart > dmlabl[iflno - 1].kprt || ipart > kDmMaxParts) {
    iret = DM_BAD_UNPACK;
    return;
  }
  const DmPartEntry& pt = dmpart[iflno - 1][ipart - 1];
  if (pt.ktyprt != 4 || pt.kpkno <= 0 || pt.kwordp < 1) {
    iret = DM_BAD_UNPACK;
    return;
  }
  // Words left over after the last whole report fail the call before anything is unpacked: 32
  // words at 6 per report leave 2.
  if (niword % pt.kwordp != 0) {
    iret = DM_PARTIAL_REPORT;
    return;
  }
  const int reports = niword / pt.kwordp;
  const std::size_t nvalues = static_cast<std::size_t>(reports) * pt.kparms;
  if (static_cast<std::size_t>(niword) > idata.size() || nvalues > rdata.size()) {
    iret = DM_TOO_LONG;
    return;
  }
  for (int r = 0; r < reports; ++r) {
    int ier = 0;
    // With 6 words and 10 parameters per report, report 2 (from 0) takes words 12 to 17 and fills
    // values 20 to 29.
    dp_unpk_(pt.kpkno, idata.subspan(static_cast<std::size_t>(r) * pt.kwordp, pt.kwordp),
             rdata.subspan(static_cast<std::size_t>(r) * pt.kparms, pt.kparms), ier);
    if (ier != 0) {
      // Reports unpacked before the failure remain in rdata, but nrword is still 0.
      iret = DM_BAD_UNPACK;
      return;
    }
  }
  nrword = static_cast<int>(nvalues);
}

void dm_rfhr_(int iflno, std::string_view fhdnam, int mxword, std::span<float> rheadr, int& nword,
              int& iret) {
  nword = 0;
  // A database grid gets its header from dm_getgnav_. A database source without "grid" in its name
  // goes on to the file check.
  if (db_file(iflno) && fsig(dbset.dbdatasrc).find("grid") != std::string_view::npos)
    return dm_getgnav_(iflno, fhdnam, mxword, rheadr, nword, iret);
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const DmLabl& l = dmlabl[iflno - 1];
  const DmFhdrs& fh = dmfhdrs[iflno - 1];
  const std::string name = field(fhdnam, 4);
  int found = -1;
  for (int i = 0; i < l.kfhdrs && i < kDmMaxFileHeaders; ++i)
    if (fh.kfhnam[i] == name) found = i;
  if (found < 0) {
    iret = DM_NO_FILE_HEADER;
    return;
  }
  if (fh.kfhtyp[found] != 1) {
    iret = DM_BAD_TYPE;
    return;
  }
  // Three words per header come first, then each header's length word and its values. With kpfile
  // 50, two headers and a first one of 10 words, the second one's length is at 50 + 6 + 11 = 67
  // and its values start at 68.
  std::int64_t w = static_cast<std::int64_t>(l.kpfile) + 3 * l.kfhdrs;
  for (int i = 0; i < found; ++i) w += static_cast<std::int64_t>(fh.kfhlen[i]) + 1;
  int stored = 0;
  iret = read_word(iflno, w, stored);
  if (iret != 0) return;
  // The stored length comes from the file and is tested against both the caller's limit and the
  // real size of the span before it is used to cut it.
  if (stored > mxword || (stored > 0 && static_cast<std::size_t>(stored) > rheadr.size())) {
    iret = DM_HEADER_TOO_LONG;
    return;
  }
  if (stored <= 0) {
    iret = DM_EMPTY_FILE_HEADER;
    return;
  }
  const std::span<float> out = rheadr.first(static_cast<std::size_t>(stored));
  if (fequal(name, "NAVB") && l.kmachn != kDmOwnMachine) {
    // Word 2 holds the projection's name: its characters stay as stored.
    iret = read_reals(iflno, w + 1, out.first(1));
    if (iret == 0 && stored >= 2) {
      // The scope covers this one read. It has to end before the words from 3 on are read, since
      // those are numbers to be converted from the file's machine.
      dm_detail::OwnMachineScope own(dmlabl[iflno - 1]);
      iret = read_reals(iflno, w + 2, out.subspan(1, 1));
    }
    if (iret == 0 && stored >= 3) iret = read_reals(iflno, w + 3, out.subspan(2));
  } else {
    iret = read_reals(iflno, w + 1, out);
  }
  if (iret == 0) nword = stored;
}

}  // namespace broma
