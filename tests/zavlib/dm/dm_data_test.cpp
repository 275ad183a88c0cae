/*
 * Checks how data and file headers are read back from DM files that the tests build word by word.
 * data_file() gives the layout, record() adds data at a row, column and part, and open_file()
 * writes the image and opens it as file 1, which the read() helper takes for granted. The cases
 * cover plain reals, packed station reports and packed grids, and run in part for two machine
 * types whose byte orders differ. A refused read must set the count to 0 and leave the caller's
 * arrays untouched.
 */
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "dm_fixture.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::DmImage;
using test::DmRecordDesc;
using test::DmTest;
using test::DmWord;
using test::dm_build;
using test::dm_int;
using test::dm_real;
using test::dm_text;

// The missing value that readers hand back, whatever form the gap had in the file.
constexpr float M = -9999.0f;

// One row and two columns; parts of every kind, a part name given twice,
// file headers. Records are added by the tests.
DmFileDesc data_file(int machine = 11) {
  DmFileDesc d;
  d.machine = machine;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "SLAT", "SLON"};
  d.rows = {{0, {990504, 0}}};
  d.cols = {{0, {dm_text("OUN"), 3518, -9744}}, {0, {dm_text("ABQ"), 3505, -10662}}};
  // The records refer to these parts by position, counted from 1: 1 is SNDT, 2 TTAA, 3 GRID, 7 the
  // second DUPL and 8 WIDE. Inserting a part in the middle would shift the numbers used in the
  // tests.
  d.parts = {
      {"SNDT", 1, 1, {"PRES", "TEMP", "DWPT"}, {}, {}, {}},
      {"TTAA", 1, 4, {"PRES", "TEMP"}, {-1, -1}, {0, -1000}, {14, 12}},  // 26 bits: 1 word a report
      {"GRID", 2, 5, {"GRID"}, {}, {}, {}},
      {"TWO ", 1, 2, {"PRES"}, {}, {}, {}},
      {"THRE", 1, 3, {"PRES"}, {}, {}, {}},
      {"DUPL", 1, 1, {"PRES"}, {}, {}, {}},
      {"DUPL", 2, 1, {"PRES", "HGHT"}, {}, {}, {}},
      {"WIDE", 1, 4, {"PRES", "TEMP", "DWPT"}, {0, 0, 0}, {0, 0, 0}, {31, 31, 31}},  // 3 words
  };
  // NAVB declares 6 words but stores 4, and NONE exists with nothing stored. The header tests
  // depend on both.
  d.fhdrs = {{"ANLB", 3, 1, {dm_real(1), dm_real(2), dm_real(3)}, {}},
             {"NAVB", 6, 1, {dm_real(2.0f), dm_text("LCC "), dm_real(25.5f), dm_real(-95.25f)}, {}},
             {"TEXT", 2, 2, {dm_real(1), dm_real(2)}, {}},
             {"NONE", 2, 1, {}, 0}};
  return d;
}

// The row is fixed at 1, the only one in data_file(). Column and part count from 1.
DmRecordDesc record(int col, int part, std::vector<DmWord> header, std::vector<DmWord> data) {
  DmRecordDesc r;
  r.row = 1;
  r.col = col;
  r.part = part;
  r.header = std::move(header);
  r.data = std::move(data);
  return r;
}

std::vector<DmWord> reals(const std::vector<float>& v) {
  std::vector<DmWord> w;
  for (float x : v) w.push_back(dm_real(x));
  return w;
}

std::vector<DmWord> ints(const std::vector<int>& v) { return {v.begin(), v.end()}; }

class DmData : public DmTest {
 protected:
  // The file number must be 1, so a test that opens several files in turn has to reset the state
  // in between.
  void open_file(const DmFileDesc& d) {
    int iret = 0;
    img = dm_build(d);
    ASSERT_EQ(open(save(img), iret), 1);
  }
  int read(int col, const char* part, std::span<int> hdr, std::span<float> data, int& nword) {
    int iret = 0;
    dm_rdtr_(1, 1, col, part, hdr, data, nword, iret);
    return iret;
  }
  DmImage img;
};

TEST_F(DmData, PartDescriptionsTheLaterNameWins) {
  open_file(data_file());
  int lenhdr = 0, type = 0, np = 0, iret = 0;
  // One slot for each of up to 44 parameters; the reader fills only the first np.
  std::vector<std::string> names = fields(44, 4);
  std::vector<int> sc(44), of(44), nb(44);
  dm_part_(1, "TTAA", lenhdr, type, np, names, sc, of, nb, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(std::vector<int>({lenhdr, type, np, sc[1], of[1], nb[1]}), std::vector<int>({1, 4, 2, -1, -1000, 12}));
  EXPECT_EQ(names[1], "TEMP");
  dm_part_(1, "DUPL", lenhdr, type, np, names, sc, of, nb, iret);
  EXPECT_EQ(std::vector<int>({lenhdr, np}), std::vector<int>({2, 2}));
  EXPECT_EQ(names[1], "HGHT");
  // NONE is the name of a file header, not of a part, so the lookup must not find it.
  dm_part_(1, "NONE", lenhdr, type, np, names, sc, of, nb, iret);
  EXPECT_EQ(iret, DM_NO_PART);
  dm_part_(3, "TTAA", lenhdr, type, np, names, sc, of, nb, iret);
  EXPECT_EQ(iret, DM_NOT_OPEN);
}

TEST_F(DmData, RealsOfTypeOneParts) {
  DmFileDesc d = data_file(3);
  d.records = {record(1, 1, {1130}, reals({1000, 25.5f, M, 850, 10, 5})),
               record(1, 7, {1, 2}, reals({700, 3000})),
               record(2, 1, {1200}, {})};  // header only: no data
  // Cuts the stored length to the one header word, which makes a record that exists but has no
  // values.
  d.records[2].length = 1;
  open_file(d);
  std::array<int, 2> hdr = {7, 7};
  std::vector<float> v(10, 0.0f);
  int nword = 0;
  EXPECT_EQ(read(1, "SNDT", hdr, v, nword), 0);
  EXPECT_EQ(nword, 6);
  EXPECT_EQ(hdr[0], 1130);
  EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6), (std::vector<float>{1000, 25.5f, M, 850, 10, 5}));
  // The later "DUPL" has two header words.
  EXPECT_EQ(read(1, "DUPL", hdr, v, nword), 0);
  EXPECT_EQ(hdr, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(nword, 2);
  // A record of its header alone has no data, though its pointer is set.
  bool has = false;
  int iret = 0;
  dm_qdat_(1, 1, 2, "SNDT", has, iret);
  EXPECT_TRUE(has);
  // Set to 7 again so that the check below can tell that the header is not delivered when there
  // are no data.
  hdr = {7, 7};
  EXPECT_EQ(read(2, "SNDT", hdr, v, nword), DM_NO_DATA);
  EXPECT_EQ(nword, 0);
  EXPECT_EQ(hdr[0], 7);
  dm_qdat_(1, 1, 2, "TTAA", has, iret);
  EXPECT_FALSE(has);
  EXPECT_EQ(iret, 0);
}

// What no float value stands for reaches no caller: NaN and infinities
// read as missing, as the file's missing value does.
TEST_F(DmData, NonFiniteRealsReadAsMissing) {
  DmFileDesc d = data_file(3);
  d.records = {record(1, 1, {1130}, reals({std::nanf(""), INFINITY, -INFINITY, 850, -0.0f, 5}))};
  open_file(d);
  std::array<int, 2> hdr{};
  std::vector<float> v(6, 0.0f);
  int nword = 0;
  ASSERT_EQ(read(1, "SNDT", hdr, v, nword), 0);
  // Negative zero compares equal to 0, so this list does not test its sign.
  EXPECT_EQ(v, (std::vector<float>{M, M, M, 850, 0, 5}));
}

TEST_F(DmData, RefusalsLeaveTheOutputsAlone) {
  DmFileDesc d = data_file();
  d.records = {record(1, 1, {1130}, reals({1000, 25, 20, 850, 10, 5})), record(2, 1, {1}, reals({1}))};
  // Only the stored length is too large; the record really holds one value. The refusal must
  // therefore come from the length alone.
  d.records[1].length = kDmMaxRecordLength + 1;
  open_file(d);
  struct Case {
    const char* what;
    int row, col;
    const char* part;
    std::size_t hroom, room;
    int status;
  };
  // SNDT in column 1 holds one header word and six values, so room for 5 values or for no header
  // word is just too little.
  const Case cases[] = {
      {"part type 2", 1, 1, "TWO ", 2, 10, DM_BAD_TYPE},
      {"part type 3", 1, 1, "THRE", 2, 10, DM_BAD_TYPE},
      {"no pointer", 1, 2, "TTAA", 2, 10, DM_NO_DATA},
      {"no part", 1, 1, "XXXX", 2, 10, DM_NO_PART},
      {"row 0", 0, 1, "SNDT", 2, 10, DM_BAD_POSITION},
      {"column 3", 1, 3, "SNDT", 2, 10, DM_BAD_POSITION},
      {"length beyond the limit", 1, 2, "SNDT", 2, 10, DM_TOO_LONG},
      {"values beyond the room", 1, 1, "SNDT", 2, 5, DM_TOO_LONG},
      {"header beyond the room", 1, 1, "SNDT", 0, 10, DM_TOO_LONG},
  };
  for (const Case& c : cases) {
    // The 7s mark the arrays, and after the refusal each element must still be 7.
    std::vector<int> hdr(c.hroom, 7);
    std::vector<float> v(c.room, 7.0f);
    int nword = 9, iret = 0;
    dm_rdtr_(1, c.row, c.col, c.part, hdr, v, nword, iret);
    EXPECT_EQ(iret, c.status) << c.what;
    EXPECT_EQ(nword, 0) << c.what;
    EXPECT_EQ(hdr, std::vector<int>(c.hroom, 7)) << c.what;
    EXPECT_EQ(v, std::vector<float>(c.room, 7.0f)) << c.what;
  }
}

TEST_F(DmData, StationReportsOfTypeFourParts) {
  const std::vector<int> scale = {-1, -1}, offset = {0, -1000}, bits = {14, 12};
  // One word for each of the three reports. The second lacks its temperature and the third its
  // pressure, so a gap is tested in both fields.
  std::vector<int> packed;
  for (const std::vector<float>& r : std::vector<std::vector<float>>{{1000, 25.3f}, {850, M}, {M, -99.9f}}) {
    const std::vector<int> w = test::dm_pack_report(scale, offset, bits, r);
    packed.insert(packed.end(), w.begin(), w.end());
  }
  DmFileDesc d = data_file(3);
  d.imiss = packed[0];  // a packed word equal to the integer missing value stays as it is
  // Three words at one a report give 3 reports of 2 values, hence the 6 expected below. WIDE needs
  // 93 bits, so 3 words a report, and its 5 words end in the middle of one.
  d.records = {record(1, 2, {1200}, ints(packed)),
               record(2, 8, {1200}, ints({1, 2, 3, 4, 5}))};  // 5 words, 3 a report
  open_file(d);
  std::array<int, 1> hdr{};
  std::vector<float> v(6);
  int nword = 0;
  EXPECT_EQ(read(1, "TTAA", hdr, v, nword), 0);
  EXPECT_EQ(nword, 6);
  EXPECT_EQ(hdr[0], 1200);
  const std::vector<float> want = {1000, 25.3f, 850, M, M, -99.9f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], want[i], 1e-4f) << i;
  EXPECT_EQ(read(2, "WIDE", hdr, v, nword), DM_PARTIAL_REPORT);
  EXPECT_EQ(nword, 0);
  // Room for two reports is not room for three.
  std::vector<float> small(4, 7.0f);
  EXPECT_EQ(read(1, "TTAA", hdr, small, nword), DM_TOO_LONG);
  EXPECT_EQ(small, std::vector<float>(4, 7.0f));

  // The unpacker itself.
  int n = 0, iret = 0;
  std::vector<float> out(6);
  dm_unpk_(1, 2, 3, packed, n, out, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(n, 6);
  // No words at all is not an error: the count is 0 and so is the status.
  dm_unpk_(1, 2, 0, packed, n, out, iret);
  EXPECT_EQ(std::make_pair(n, iret), std::make_pair(0, 0));
  dm_unpk_(1, 1, 3, packed, n, out, iret);
  EXPECT_EQ(iret, DM_BAD_UNPACK);  // a part of reals
  // The file has eight parts, so number 9 does not exist.
  dm_unpk_(1, 9, 3, packed, n, out, iret);
  EXPECT_EQ(iret, DM_BAD_UNPACK);
}

TEST_F(DmData, StationReportsLongerThanTheScratchAreaAreRefused) {
  DmFileDesc d = data_file();
  // Three words more than the scratch area holds. The caller's array is given ample size in the
  // hope of nothing; what counts is that the packed words themselves do not fit.
  d.records = {record(1, 8, {1200}, ints(std::vector<int>(kDmScratchWords + 3, 0)))};
  open_file(d);
  std::array<int, 1> hdr = {7};
  std::vector<float> v(4000, 7.0f);
  int nword = 9;
  EXPECT_EQ(read(1, "WIDE", hdr, v, nword), DM_TOO_LONG);
  EXPECT_EQ(nword, 0);
  EXPECT_EQ(hdr[0], 7);
}

TEST_F(DmData, GridsInEveryPacking) {
  std::vector<float> values;
  // The values are multiples of a half from 270 to 275.5. The packing steps of 0.25 and 0.5
  // represent them exactly, which is why they can be compared for equality.
  for (int i = 0; i < 12; ++i) values.push_back(270.0f + 0.5f * i);
  values[4] = M;
  float p1 = 0;
  const std::vector<int> g1 = test::dm_pack_grid1(values, 12, 250.0f, 0.25f, true);
  // Packing 2 is used here without a missing value, so its copy has 0 in place of the gap. That is
  // -540 steps of 0.5 from 270.
  std::vector<float> present = values;
  present[4] = 0.0f;
  const std::vector<int> g2 = test::dm_pack_grid2(present, 270.0f, 0.5f);
  // This call also sets p1, which the record for column 4 needs, so it has to run before the
  // records are built.
  const std::vector<int> g3 = test::dm_pack_grid3(values, 4, 8, -1.0f, 0.5f, true, p1);
  std::vector<float> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<float>(i) - 50.5f);
  DmFileDesc d = data_file(3);
  d.cols.push_back({0, {dm_text("DEN"), 3977, -10487}});
  d.cols.push_back({0, {dm_text("SLC"), 4077, -11197}});
  d.records = {record(1, 3, {10, 20}, test::dm_grid_data0(hundred)),
               record(2, 3, {0, 0}, test::dm_grid_data(1, 12, true, 12, 250.0f, 0.25f, g1)),
               record(3, 3, {0, 0}, test::dm_grid_data(2, 16, false, 12, 270.0f, 0.5f, g2)),
               record(4, 3, {0, 0}, test::dm_grid_data(3, 8, true, 12, p1, 0.5f, g3, 4, -1.0f))};
  open_file(d);
  std::array<int, 2> hdr{};
  std::vector<float> v(100);
  int nword = 0;
  EXPECT_EQ(read(1, "GRID", hdr, v, nword), 0);
  EXPECT_EQ(nword, 100);
  EXPECT_EQ(v, hundred);
  EXPECT_EQ(hdr, (std::array<int, 2>{10, 20}));
  // Columns 2, 3 and 4 hold packings 1, 2 and 3. Only column 3 is compared with the copy that has
  // no gap.
  for (int col : {2, 3, 4}) {
    EXPECT_EQ(read(col, "GRID", hdr, v, nword), 0) << col;
    EXPECT_EQ(nword, 12) << col;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(v[i], col == 3 ? present[i] : values[i]) << col << " " << i;
  }
  // The point count is checked against the room first.
  std::vector<float> small(11, 7.0f);
  EXPECT_EQ(read(2, "GRID", hdr, small, nword), DM_TOO_LONG);
  EXPECT_EQ(small, std::vector<float>(11, 7.0f));
  // Despite its name it holds 99 values, one less than the unpacked grid needs.
  std::vector<float> ninety(99);
  EXPECT_EQ(read(1, "GRID", hdr, ninety, nword), DM_TOO_LONG);
}

// Records of every kind that span many file records, in both byte orders:
// each reads as written, first from a cold cache and again with the cache
// holding some of its records, and both byte orders give the same bits.
TEST_F(DmData, LongRecordsOfEveryKindInBothByteOrders) {
  constexpr int kx = 50, kxky = kx * 40;
  std::vector<float> g0(kxky), g1(kxky), g2(kxky), g3(kxky);
  // The formulas keep each grid within its packing. For g1 the largest step is 3999, which fits in
  // 12 bits, where the limit is 4095.
  for (int i = 0; i < kxky; ++i) {
    g0[i] = static_cast<float>(i) * 0.37f - 300.0f;
    g1[i] = 250.0f + 0.25f * static_cast<float>((i * 7) % 4000);
    g2[i] = 270.0f + 0.5f * static_cast<float>((i * 13) % 2000 - 1000);
    g3[i] = 260.0f + 0.5f * static_cast<float>((i * 3) % 50);
  }
  // The second grid gets no missing value because its packing is written without one.
  g0[300] = g1[17] = g3[1234] = M;
  float p1 = 0;
  const std::vector<int> w1 = test::dm_pack_grid1(g1, 12, 250.0f, 0.25f, true);
  const std::vector<int> w2 = test::dm_pack_grid2(g2, 270.0f, 0.5f);
  const std::vector<int> w3 = test::dm_pack_grid3(g3, kx, 16, -100.0f, 0.5f, true, p1);
  std::vector<float> sndt(3000);
  // A thousand levels of three parameters. Since 97 is not a multiple of 3, the gaps fall on
  // different parameters.
  for (int i = 0; i < 3000; ++i) sndt[i] = i % 97 == 0 ? M : 1000.0f - 0.3f * static_cast<float>(i);
  std::vector<int> reports;
  std::vector<float> report_values;
  for (int r = 0; r < 3000; ++r) {
    const std::vector<float> v = {static_cast<float>(100 + r % 900), r % 11 == 0 ? M : static_cast<float>(r % 60) - 30};
    const std::vector<int> w = test::dm_pack_report({-1, -1}, {0, -1000}, {14, 12}, v);
    reports.insert(reports.end(), w.begin(), w.end());
    report_values.insert(report_values.end(), v.begin(), v.end());
  }
  // Holds the values read from the first machine's file, for comparison with the second.
  std::vector<std::vector<float>> first_read;
  for (const int machine : {11, 3}) {
    SCOPED_TRACE(machine);
    // Closes the file of the round before, so that the next one is file 1 again.
    reset_dm_state();
    DmFileDesc d = data_file(machine);
    d.cols.push_back({0, {dm_text("DEN"), 3977, -10487}});
    d.cols.push_back({0, {dm_text("SLC"), 4077, -11197}});
    d.records = {record(1, 3, {kx, 40}, test::dm_grid_data0(g0)),
                 record(2, 3, {kx, 40}, test::dm_grid_data(1, 12, true, kxky, 250.0f, 0.25f, w1)),
                 record(3, 3, {kx, 40}, test::dm_grid_data(2, 16, false, kxky, 270.0f, 0.5f, w2)),
                 record(4, 3, {kx, 40}, test::dm_grid_data(3, 16, true, kxky, p1, 0.5f, w3, kx, -100.0f)),
                 record(1, 1, {1200}, reals(sndt)),
                 record(2, 2, {1200}, ints(reports))};
    open_file(d);
    struct Read {
      int col;
      const char* part;
      const std::vector<float>& want;
    };
    const Read reads[] = {{1, "GRID", g0}, {2, "GRID", g1}, {3, "GRID", g2},
                          {4, "GRID", g3}, {1, "SNDT", sndt}, {2, "TTAA", report_values}};
    std::vector<std::vector<float>> got;
    for (int pass = 0; pass < 2; ++pass) {
      for (const Read& r : reads) {
        std::array<int, 2> hdr{};
        // Five elements more than needed; they are cut off once nword has been checked, so that
        // whole arrays can be compared.
        std::vector<float> v(r.want.size() + 5, 7.0f);
        int nword = 0;
        ASSERT_EQ(read(r.col, r.part, hdr, v, nword), 0) << r.part << " " << r.col;
        ASSERT_EQ(nword, static_cast<int>(r.want.size()));
        v.resize(r.want.size());
        // Reports are scaled by powers of ten, which floats cannot hold exactly, so these are
        // compared within a tolerance and the others for equality.
        if (std::string_view(r.part) == "TTAA") {
          for (std::size_t i = 0; i < v.size(); ++i) ASSERT_NEAR(v[i], r.want[i], 1e-3f) << i;
        } else {
          EXPECT_EQ(v, r.want) << r.part << " " << r.col;
        }
        // The second pass is compared with the first through the index of the read, so even the
        // reports must repeat to the same values.
        if (pass == 0) got.push_back(std::move(v));
        else EXPECT_EQ(v, got[static_cast<std::size_t>(&r - reads)]);
      }
    }
    if (first_read.empty()) first_read = got;
    else EXPECT_EQ(got, first_read);
  }
}

// A file that another program is still writing: what lies past its end
// fails, and reads once it is there, whether or not a read failed on it
// before; for a file opened for reading and one opened for shared access.
TEST_F(DmData, FileThatGrowsBetweenTwoReads) {
  std::vector<float> a(1500), b(1500);
  for (int i = 0; i < 1500; ++i) {
    a[i] = static_cast<float>(i);
    b[i] = -static_cast<float>(i) - 0.5f;
  }
  DmFileDesc d = data_file(3);
  d.records = {record(1, 3, {1, 2}, test::dm_grid_data0(a)), record(2, 3, {3, 4}, test::dm_grid_data0(b))};
  const DmImage whole = dm_build(d);
  DmImage cut = whole;
  // The file ends with the record where the second grid begins.
  const int second = whole.record_at.at({1, 2, 3});
  // Rounds up to the end of the file record that holds this word, at 4 bytes a word. If a record
  // had 128 words and the grid began at word 1700, 1699 / 128 is 13, so 14 records or 7168 bytes
  // would stay.
  cut.byte_size = static_cast<std::size_t>((second - 1) / kDmRecordWords + 1) * kDmRecordWords * 4;
  for (const bool shared : {false, true}) {
    for (const bool tried_before : {false, true}) {
      SCOPED_TRACE(testing::Message() << shared << tried_before);
      reset();
      const std::string path = save(cut);
      int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
      // Called directly because the test chooses the write and sharing flags, and checks below
      // that the file was really opened that way.
      dm_open_(path, shared, shared, iflno, ift, ifs, nr, nc, np, nf, iret);
      ASSERT_EQ(iret, 0);
      ASSERT_EQ(dmfile[0].kshare, shared);
      std::array<int, 2> hdr{};
      std::vector<float> v(1500);
      int nword = 0;
      ASSERT_EQ(read(1, "GRID", hdr, v, nword), 0);
      EXPECT_EQ(v, a);
      if (tried_before) {
        // The start of the second grid is in the file but the rest is not, so the read fails part
        // of the way, with one message from the file layer.
        const std::string out = test::capture_stdout([&] { EXPECT_EQ(read(2, "GRID", hdr, v, nword), DM_READ_FAILED); });
        EXPECT_EQ(out, " [FL -4] cannot read\n");
        EXPECT_EQ(nword, 0);
      }
      // Writes the full file over the same path while it is still open, as another program would.
      // The next read must look at the file again and not trust an earlier end or a half-filled
      // cache.
      ASSERT_TRUE(whole.save(path));
      ASSERT_EQ(read(2, "GRID", hdr, v, nword), 0);
      EXPECT_EQ(nword, 1500);
      EXPECT_EQ(v, b);
      EXPECT_EQ(hdr, (std::array<int, 2>{3, 4}));
    }
  }
}

TEST_F(DmData, GridAreasThatCannotBeUnpacked) {
  DmFileDesc d = data_file();
  d.cols.push_back({0, {dm_text("DEN"), 0, 0}});
  // Three grids that fail for different reasons: a packing number that is not known, a packing
  // with no words behind it, and 40 bits a value, more than a word holds.
  d.records = {record(1, 3, {0, 0}, test::dm_grid_data(4, 12, false, 2, 0, 1, {0})),
               record(2, 3, {0, 0}, test::dm_grid_data(1, 12, false, 2, 0, 1, {})),
               record(3, 3, {0, 0}, test::dm_grid_data(1, 40, false, 2, 0, 1, {0, 0, 0}))};
  open_file(d);
  std::array<int, 2> hdr{};
  std::vector<float> v(10);
  int nword = 9;
  EXPECT_EQ(read(1, "GRID", hdr, v, nword), DM_BAD_GRID_PACKING);
  EXPECT_EQ(nword, 0);
  EXPECT_EQ(read(2, "GRID", hdr, v, nword), DM_NO_PACKED_WORDS);
  EXPECT_EQ(read(3, "GRID", hdr, v, nword), DP_BAD_NBITS);
  int iret = 0;
  // The same refusal from the grid reader when it is called directly, without a record around it.
  dm_rpkgc_(1, 100, 0, 1, 2, 12, 0, 1, false, 0, 0, v, iret);
  EXPECT_EQ(iret, DM_NO_PACKED_WORDS);
}

TEST_F(DmData, FileHeaders) {
  for (int machine : {11, 3}) {
    SCOPED_TRACE(machine);
    reset_dm_state();
    open_file(data_file(machine));
    std::vector<float> h(10, 7.0f);
    int nword = 0, iret = 0;
    dm_rfhr_(1, "NAVB", 10, h, nword, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(nword, 4);  // the stored length, not the declared 6
    EXPECT_EQ(h[0], 2.0f);
    char text[4];
    // Text sits in the float array as raw bytes, so it is copied out and not converted. It must
    // read the same for both machines, which means that the reader may not swap its bytes as it
    // does for numbers.
    std::memcpy(text, &h[1], 4);
    EXPECT_EQ(std::string(text, 4), "LCC ");
    EXPECT_EQ(h[2], 25.5f);
    EXPECT_EQ(h[3], -95.25f);
    // The first element past the stored length keeps its 7, although the header was declared
    // longer.
    EXPECT_EQ(h[4], 7.0f);
    EXPECT_EQ(dmlabl[0].kmachn, machine);
    dm_rfhr_(1, "ANLB", 3, h, nword, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(std::vector<float>(h.begin(), h.begin() + 3), (std::vector<float>{1, 2, 3}));
  }
  struct Case {
    const char* name;
    int mxword;
    std::size_t room;
    int status;
  };
  // ANLB has three words and is refused both when the stated limit is 2 and when the array has
  // only 2 elements, so the two limits are checked separately. GRID is a part and not a file
  // header.
  const Case cases[] = {{"GRID", 10, 10, DM_NO_FILE_HEADER}, {"TEXT", 10, 10, DM_BAD_TYPE},
                        {"ANLB", 2, 10, DM_HEADER_TOO_LONG}, {"ANLB", 10, 2, DM_HEADER_TOO_LONG},
                        {"NONE", 10, 10, DM_EMPTY_FILE_HEADER}};
  for (const Case& c : cases) {
    std::vector<float> h(c.room, 7.0f);
    int nword = 9, iret = 0;
    dm_rfhr_(1, c.name, c.mxword, h, nword, iret);
    EXPECT_EQ(iret, c.status) << c.name;
    EXPECT_EQ(nword, 0) << c.name;
    EXPECT_EQ(h, std::vector<float>(c.room, 7.0f)) << c.name;
  }
}

}  // namespace
}  // namespace broma
