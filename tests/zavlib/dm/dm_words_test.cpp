#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "dm_fixture.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::DmImage;
using test::DmTest;
using test::dm_build;

// A file with no rows, columns or parts whose words from 40 on hold
// 1000 + their word number, up to the end of record nrec.
DmImage numbered_file(int machine, int nrec) {
  DmFileDesc d;
  d.machine = machine;
  DmImage img = dm_build(d);
  for (int w = 40; w <= nrec * kDmRecordWords; ++w) img.set_int(w, 1000 + w);
  return img;
}

std::set<int> cached_records() {
  std::set<int> r;
  for (int s = 0; s < kDmCacheSlots; ++s)
    if (zavbdta.kcflno[s] == 1) r.insert(zavbdta.kcrecn[s]);
  return r;
}

void empty_cache() {
  zavbdta.kcflno.fill(0);
  zavbdta.kcrecn.fill(0);
  zavbdta.kclast = 0;
}

TEST(DmWord, RecordAndPosition) {
  struct Case {
    int word, rec, pos;
  };
  for (const Case c : {Case{1, 1, 1}, Case{100, 1, 100}, Case{128, 1, 128}, Case{129, 2, 1}, Case{385, 4, 1}}) {
    int irec = 0, isword = 0, iret = 99;
    dm_word_(c.word, irec, isword, iret);
    EXPECT_EQ(irec, c.rec) << c.word;
    EXPECT_EQ(isword, c.pos) << c.word;
    EXPECT_EQ(iret, 0);
  }
}

class DmRunByteOrder : public DmTest, public ::testing::WithParamInterface<int> {};

TEST_P(DmRunByteOrder, RunCrossesRecords) {
  int iret = 0;
  ASSERT_EQ(open(save(numbered_file(GetParam(), 4)), iret), 1);
  empty_cache();
  std::vector<int> v(200);
  dm_rint_(1, 100, 200, v, iret);
  ASSERT_EQ(iret, 0);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(v[i], 1100 + i) << i;
  // Words 100-128 of record 1, all of record 2, words 1-43 of record 3.
  EXPECT_EQ(cached_records(), (std::set<int>{1, 2, 3}));
  EXPECT_EQ(v[199], 1000 + 2 * 128 + 43);
}

TEST_P(DmRunByteOrder, CacheReplacesItsSlotsInTurn) {
  int iret = 0;
  const DmImage img = numbered_file(GetParam(), 10);
  ASSERT_EQ(open(save(img), iret), 1);
  empty_cache();
  int slot = 0, iflerr = 0;
  for (int rec = 1; rec <= 8; ++rec) {
    dm_rrec_(1, rec, slot, iflerr, iret);
    EXPECT_EQ(slot, rec);
  }
  // A hit moves nothing: the ninth record still replaces the first.
  dm_rrec_(1, 5, slot, iflerr, iret);
  EXPECT_EQ(slot, 5);
  dm_rrec_(1, 9, slot, iflerr, iret);
  EXPECT_EQ(slot, 1);
  // Slots hold the record as stored; the word readers reverse it.
  EXPECT_EQ(static_cast<std::uint32_t>(dmcach.kcdata[0][0]), img.words[8 * 128]);
  std::array<int, 1> first{};
  dm_rint_(1, 8 * 128 + 1, 1, first, iret);
  EXPECT_EQ(first[0], 1000 + 8 * 128 + 1);
  dm_rrec_(1, 1, slot, iflerr, iret);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(iflerr, 0);
}

TEST_F(DmTest, ClosingEmptiesTheFilesSlots) {
  int iret = 0;
  const std::string path = save(numbered_file(11, 3));
  ASSERT_EQ(open(path, iret), 1);
  ASSERT_EQ(open(path, iret), 2);
  std::array<int, 1> w{};
  dm_rint_(2, 300, 1, w, iret);
  dm_clos_(1, iret);
  for (int s = 0; s < kDmCacheSlots; ++s) EXPECT_NE(zavbdta.kcflno[s], 1);
  EXPECT_NE(std::find(zavbdta.kcflno.begin(), zavbdta.kcflno.end(), 2), zavbdta.kcflno.end());
}

TEST_P(DmRunByteOrder, RecordBeyondTheEndFailsEveryTime) {
  int iret = 0;
  ASSERT_EQ(open(save(numbered_file(GetParam(), 2)), iret), 1);
  std::array<int, 4> w{7, 7, 7, 7};
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string out = test::capture_stdout([&] { dm_rint_(1, 3 * 128 + 1, 4, w, iret); });
    EXPECT_EQ(iret, DM_READ_FAILED);
    EXPECT_EQ(out, " [FL -4] cannot read\n");
  }
  int slot = 0, iflerr = 0;
  dm_rrec_(1, 4, slot, iflerr, iret);
  EXPECT_EQ(iret, DM_READ_FAILED);
  EXPECT_EQ(iflerr, FL_CANNOT_READ);
  EXPECT_EQ(zavbdta.kcflno[slot - 1], 0);
  // A run that starts in the file and ends past it fails too.
  std::vector<int> v(300);
  test::capture_stdout([&] { dm_rint_(1, 100, 300, v, iret); });
  EXPECT_EQ(iret, DM_READ_FAILED);
}

// The cache as a reader sees it: tags, the slot filled last and contents.
struct CacheState {
  std::array<int, kDmCacheSlots> flno, recn;
  int last;
  DmCach data;
  static CacheState now() { return {zavbdta.kcflno, zavbdta.kcrecn, zavbdta.kclast, dmcach}; }
  void restore() const {
    zavbdta.kcflno = flno;
    zavbdta.kcrecn = recn;
    zavbdta.kclast = last;
    dmcach = data;
  }
  bool operator==(const CacheState& o) const {
    return flno == o.flno && recn == o.recn && last == o.last && data.kcdata == o.data.kcdata;
  }
};

// The run taken record by record through dm_rrec_, as the word readers
// always took it: the raw words, or the status of the record that failed.
int walk_records(int isword, int n, std::vector<int>& raw) {
  raw.assign(static_cast<std::size_t>(n), 0);
  for (int w = isword, done = 0; done < n;) {
    const int rec = (w - 1) / kDmRecordWords + 1, pos = w - kDmRecordWords * (rec - 1);
    int slot = 0, iflerr = 0, iret = 0;
    dm_rrec_(1, rec, slot, iflerr, iret);
    if (iret != 0) return iret;
    const int take = std::min(n - done, kDmRecordWords - pos + 1);
    std::copy_n(&dmcach.kcdata[slot - 1][pos - 1], take, raw.begin() + done);
    done += take;
    w += take;
  }
  return 0;
}

// A run read in one piece gives the words, the status, the message and the
// cache that the record-by-record walk gives, from any cache it meets:
// records held before the run (some dropped again before the run reaches
// them), runs longer than the cache, runs that pass the file's end.
TEST_P(DmRunByteOrder, RunsLeaveWhatTheRecordWalkLeaves) {
  constexpr int kRecords = 40;
  int iret = 0;
  ASSERT_EQ(open(save(numbered_file(GetParam(), kRecords)), iret), 1);
  struct Case {
    int isword, n;
    std::vector<int> held;  // records read into the cache first, in order
    int last;               // then the slot filled last
  };
  const Case cases[] = {
      {40, 1, {}, 0},
      {100, 200, {}, 0},
      {129, 128, {}, 3},                             // one whole record
      {129, 10 * 128, {}, 8},                        // longer than the cache
      {200, 3000, {2, 5, 10, 30}, 4},                // hits inside, 10 dropped before it is reached
      {300, 2000, {3, 4, 5, 6, 7, 8, 9, 10}, 5},     // a cache full of the run's first records
      {1000, 10, {8}, 1},                            // within one held record
      {1000, 300, {9}, 2},                           // held record in the middle
      {50, kRecords * 128 - 49, {40}, 6},            // to the file's last word
      {38 * 128 + 5, 300, {37, 38}, 7},              // passes the end
      {41 * 128 + 1, 4, {}, 0},                      // starts past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.isword << "+" << c.n);
    empty_cache();
    int slot = 0, iflerr = 0;
    for (int rec : c.held) dm_rrec_(1, rec, slot, iflerr, iret);
    zavbdta.kclast = c.last;
    const CacheState before = CacheState::now();

    std::vector<int> raw;
    const int walked = walk_records(c.isword, c.n, raw);
    const CacheState after_walk = CacheState::now();

    before.restore();
    std::vector<int> got(static_cast<std::size_t>(c.n), 0);
    const std::string out = test::capture_stdout([&] { dm_rint_(1, c.isword, c.n, got, iret); });
    EXPECT_EQ(iret, walked);
    EXPECT_TRUE(CacheState::now() == after_walk);
    if (walked != 0) {
      EXPECT_EQ(out, " [FL -4] cannot read\n");
      continue;
    }
    EXPECT_EQ(out, "");
    for (int i = 0; i < c.n; ++i) ASSERT_EQ(got[i], 1000 + c.isword + i) << i;
    // The slots hold the words as stored: the walk's raw words are the run's.
    if (!test::dm_ints_reversed(GetParam())) {
      EXPECT_EQ(got, raw);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OwnAndBigEndian, DmRunByteOrder, ::testing::Values(11, 3));

TEST_F(DmTest, WordReadersRefuseOtherFileNumbers) {
  std::array<int, 2> i{};
  std::array<float, 2> r{};
  std::string s(8, ' ');
  std::vector<std::string> c = fields(2, 4);
  for (int bad : {0, 4, -1, 1000}) {
    int iret = 0, slot = 0, iflerr = 0;
    dm_rint_(bad, 1, 2, i, iret);
    EXPECT_EQ(iret, DM_NOT_OPEN);
    dm_rflt_(bad, 1, 2, r, iret);
    EXPECT_EQ(iret, DM_NOT_OPEN);
    dm_rstr_(bad, 1, 8, s, iret);
    EXPECT_EQ(iret, DM_NOT_OPEN);
    dm_rch4_(bad, 1, 2, c, iret);
    EXPECT_EQ(iret, DM_NOT_OPEN);
    dm_rrec_(bad, 1, slot, iflerr, iret);
    EXPECT_EQ(iret, DM_NOT_OPEN);
  }
}

TEST_F(DmTest, WordReadersWriteNoMoreThanTheirRoom) {
  int iret = 0;
  ASSERT_EQ(open(save(numbered_file(11, 2)), iret), 1);
  std::array<int, 4> w{};
  w.fill(-1);
  dm_rint_(1, 40, 3, std::span(w).first(2), iret);
  EXPECT_EQ(w, (std::array<int, 4>{1040, 1041, -1, -1}));
  dm_rint_(1, 40, 0, w, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(w[0], 1040);
  dm_rint_(1, 0, 1, w, iret);
  EXPECT_EQ(iret, DM_READ_FAILED);
}

// Text runs longer than the scratch area come in pieces, never reversed.
TEST_F(DmTest, TextRunsKeepTheirOrderInPieces) {
  DmFileDesc d;
  d.machine = 3;
  DmImage img = dm_build(d);
  constexpr int kFirst = 40, kWords = 4000;
  for (int i = 0; i < kWords; ++i) img.set_text(kFirst + i, strformat("%04d", i));
  int iret = 0;
  ASSERT_EQ(open(save(img), iret), 1);
  std::vector<std::string> c = fields(kWords, 4);
  dm_rch4_(1, kFirst, kWords, c, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(c[0], "0000");
  EXPECT_EQ(c[3519], "3519");
  EXPECT_EQ(c[3520], "3520");
  EXPECT_EQ(c[3999], "3999");
  // 14,082 characters: one piece of 14,080 and one of 2.
  std::string s(14090, '?');
  dm_rstr_(1, kFirst, 14082, s, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(s.substr(0, 8), "00000001");
  EXPECT_EQ(s.substr(14076, 6), "351935");
  EXPECT_EQ(s.substr(14082), std::string(8, ' '));
  // A count beyond the text is cut to it; a count below 1 reads nothing.
  std::string six(6, '?');
  dm_rstr_(1, kFirst, 100, six, iret);
  EXPECT_EQ(six, "000000");
  dm_rstr_(1, kFirst, 0, six, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(six, "000000");
  EXPECT_EQ(dmlabl[0].kmachn, 3);
}

}  // namespace
}  // namespace broma
