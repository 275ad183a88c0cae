/*
 * Writes small DM files with the test writer, opens them with dm_open_ and checks the status, the
 * returned counts and what the open leaves in the shared DM state. File numbers, parts and rows
 * count from 1 in the calls, but the state arrays count from 0, so file 1 is dmlabl[0]. Tests of a
 * refused open also look for leftovers: no unit may stay open and, where checked, no packing may
 * stay held. The parameterized tests run once for each of two machine types, so values must come
 * out alike from both byte orders. The last tests open database pseudo-files, which take their
 * type and model from a text description and the file's name.
 */
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/field.h"
#include "dm_fixture.h"

namespace broma {
namespace {

using test::DmFileDesc;
using test::DmImage;
using test::DmTest;
using test::dm_build;
using test::dm_real;
using test::dm_text;
using test::small_file;

// Copies the word's bytes in memory order, so a text key gives its text only if the open left
// those bytes in stored order. On a reversed file a swapped "OUN " would come out as " NUO".
std::string text_of(int word) {
  char c[4];
  std::memcpy(c, &word, 4);
  return std::string(c, 4);
}

// The parameter is the machine type written into the file, 11 or 3 as instantiated below.
class DmOpenByteOrder : public DmTest, public ::testing::WithParamInterface<int> {};

TEST_P(DmOpenByteOrder, HoldsEverySectionInMemory) {
  const int machine = GetParam();
  const std::string path = save(dm_build(small_file(machine)));
  // iret starts at 99, so the 0 expected below must have been written by the call.
  int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 99;
  dm_open_(path, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(iflno, 1);
  // The row count is 3 although the third row is empty: the open returns the declared size, and
  // the last row in use is kept apart in klstrw.
  EXPECT_EQ(std::vector<int>({ift, ifs, nr, nc, np, nf}), std::vector<int>({2, 7, 3, 2, 2, 1}));

  const DmLabl& l = dmlabl[0];
  EXPECT_EQ(l.kmachn, machine);
  EXPECT_EQ(l.kvmst, machine == 11);
  EXPECT_EQ(l.kieeet, machine == 3);
  EXPECT_EQ(dmkeys[0].kkrow[1], "TIME");
  EXPECT_EQ(dmkeys[0].kkcol[5], "STAT");
  // Only six column keys are declared; a key slot past them holds four blanks, not an empty
  // string.
  EXPECT_EQ(dmkeys[0].kkcol[6], "    ");

  // Headers: rows, then columns; trailing empty rows are not in use.
  const std::vector<DmHeader>& h = dmhdrs[0].kheadr;
  // Three rows and two columns share one list, so column 1 is h[3]. Element 0 of a header is its
  // state and key n is element n: h[4][2] is STNM of column 2.
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[1][1], 990504);
  EXPECT_EQ(h[1][2], 1200);
  EXPECT_EQ(h[2][0], -9999);
  EXPECT_EQ(dmhdrs[0].klstrw, 2);
  EXPECT_EQ(dmhdrs[0].klstcl, 2);
  // Text keys read back as their text whatever the byte order.
  EXPECT_EQ(text_of(h[3][1]), "OUN ");
  EXPECT_EQ(text_of(h[4][6]), "NM  ");
  EXPECT_EQ(h[4][2], 72365);
  EXPECT_EQ(h[4][4], -10662);

  // The first index is the file number less 1, the second the part number less 1.
  const DmPartEntry& p2 = dmpart[0][1];
  EXPECT_EQ(dmpart[0][0].kprtnm, "SNDT");
  EXPECT_EQ(dmpart[0][0].kprmnm[2], "DWPT");
  EXPECT_EQ(p2.kprtnm, "TTAA");
  EXPECT_EQ(p2.ktyprt, 4);
  EXPECT_EQ(p2.kparms, 2);
  EXPECT_EQ(p2.kscale[1], -1);
  EXPECT_EQ(p2.koffst[1], -900);
  EXPECT_EQ(p2.kbits[0], 11);
  EXPECT_EQ(p2.kpkno, 1);
  // Two parameters of 11 bits take 22 bits, which fit in one word.
  EXPECT_EQ(p2.kwordp, 1);
  EXPECT_EQ(dmfhdrs[0].kfhnam[0], "NAVB");
  EXPECT_EQ(dmfhdrs[0].kfhlen[0], 4);
  EXPECT_EQ(dmfhdrs[0].kfhtyp[0], 1);
  EXPECT_EQ(dmdmgt[0].kmfree, 2);
  EXPECT_EQ(dmdmgt[0].kfreew[1], (std::array<int, 2>{200, 7}));

  // A record's header and reals through the word readers.
  const DmImage img = dm_build(small_file(machine));
  // record_at maps row, column and part to the word where the record starts. That word holds the
  // length, the part's single header word follows, and the reals begin at at + 2.
  const int at = img.record_at.at({2, 2, 1});
  std::array<int, 2> lenhdr{};
  dm_rint_(1, at, 2, lenhdr, iret);
  // The length counts the header word and the three reals, 1 + 3 = 4, but not itself.
  EXPECT_EQ(lenhdr, (std::array<int, 2>{4, 1130}));
  std::array<float, 3> v{};
  dm_rflt_(1, at + 2, 3, v, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(v, (std::array<float, 3>{850.0f, -3.25f, -10.0f}));

  dm_clos_(1, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(all_closed());
  EXPECT_TRUE(no_packing_held());
}

TEST_P(DmOpenByteOrder, FourthOpenFailsAndCloseFreesTheLowestNumber) {
  const std::string path = save(dm_build(small_file(GetParam())));
  int iret = 0;
  // The same path may be open several times; each open gets a number of its own.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(open(path, iret), n);
  EXPECT_EQ(open(path, iret), 0);
  EXPECT_EQ(iret, DM_NO_FREE_FILE);
  // Each open holds its own packing of the type-4 part.
  EXPECT_EQ(dmpart[2][1].kpkno, 3);
  dm_clos_(2, iret);
  // Closing file 2 must give back its packing as well, or repeated opens would use up the table.
  EXPECT_EQ(zavbdta.iflgdp[1], 0);
  EXPECT_EQ(open(path, iret), 2);
  dm_clos_(2, iret);
  // The first close succeeds; the status checked is that of the second, on a number no longer
  // open.
  dm_clos_(2, iret);
  EXPECT_EQ(iret, DM_NOT_OPEN);
  for (int bad : {0, 4, -1}) {
    dm_chkf_(bad, iret);
    EXPECT_EQ(iret, DM_NOT_OPEN);
  }
}

// The fixture's FL.ERR has no text for -1, yet the group, the number and the file's name must
// still be printed.
TEST_F(DmTest, MissingFileIsReportedWithItsName) {
  int iret = 0;
  const std::string out = test::capture_stdout([&] { open(td.file("none.dm"), iret); });
  EXPECT_EQ(iret, DM_OPEN_FAILED);
  EXPECT_NE(out.find("[FL -1]"), std::string::npos);
  EXPECT_NE(out.find("none.dm"), std::string::npos);
  EXPECT_TRUE(all_closed());
}

// Counts beyond the limits refuse the open before anything is sized from them.
TEST_F(DmTest, CountsBeyondTheLimitsRefuseTheOpen) {
  const DmImage base = dm_build(small_file(11));
  // word is a word number counted from 1 at the start of the file, as set_int takes it.
  struct Case {
    const char* what;
    int word;
    int value;
  };
  // Two entries are offsets from a section's start. The parameter counts follow three words for
  // each part, so with two parts they begin at kppart + 6.
  const Case cases[] = {
      {"row keys", 12, 13},
      {"column keys", 16, 13},
      {"headers", 11, 30199},
      {"negative rows", 11, -1},
      {"parts", 19, 21},
      {"file headers", 9, 11},
      {"management words", 22, 129},
      {"free entries", base.kpdmgt + 1, 63},
      {"parameters", base.kppart + 3 * 2, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case alters a fresh copy, so one bad count alone causes the refusal.
    DmImage img = base;
    img.set_int(c.word, c.value);
    const std::string path = save(img);
    int iret = 0;
    const std::string out = test::capture_stdout([&] { open(path, iret); });
    EXPECT_EQ(iret, DM_OVER_LIMIT);
    EXPECT_NE(out.find("[DM -36] over the limits"), std::string::npos);
    EXPECT_TRUE(all_closed());
    EXPECT_TRUE(no_packing_held());
  }
}

TEST_F(DmTest, BrokenFilesFailCleanly) {
  DmFileDesc d = small_file(11);
  d.at.data = 300;  // the records lie in record 3
  const DmImage base = dm_build(d);
  struct Case {
    const char* what;
    int word;  // 0: truncate instead
    int value;
    int status;
  };
  // The altered words are pointers to sections. The largest values also test the arithmetic: 1 <<
  // 30 words are 2^32 bytes, which a 32-bit byte offset can't hold.
  const Case cases[] = {
      {"key names past the end", 13, 5000, DM_READ_FAILED},
      {"headers past the end", 14, 1 << 30, DM_READ_FAILED},
      {"headers before the start", 14, -3, DM_READ_FAILED},
      {"parts past the end", 20, 2000000000, DM_READ_FAILED},
      {"file headers past the end", 10, 9999, DM_READ_FAILED},
      {"truncated in record 1", 0, 300, DM_READ_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DmImage img = base;
    if (c.word > 0)
      img.set_int(c.word, c.value);
    else
      img.byte_size = static_cast<std::size_t>(c.value);
    const std::string path = save(img);
    int iret = 0;
    test::capture_stdout([&] { open(path, iret); });
    EXPECT_EQ(iret, c.status);
    EXPECT_TRUE(all_closed());
    EXPECT_TRUE(no_packing_held());
  }
  // A file cut inside the data opens: only the headers are read at open.
  DmImage cut = base;
  // This leaves 1124 bytes, or 281 words. The data start at word 300, so every record is lost
  // while the sections read at open are whole.
  cut.byte_size = 2 * 512 + 100;
  int iret = 0;
  EXPECT_EQ(open(save(cut), iret), 1);
}

TEST_P(DmOpenByteOrder, LabelMustBeExact) {
  // All three labels are 28 characters long, so only their content can refuse them. A comparison
  // that ignored case or stopped before the last character would let one through.
  for (const char* label : {"TIRVEX DATA MANAGEMENT FILEX", "TIRVEX DATA MANAGEMENT FIL  ", "tirvex data management file "}) {
    DmFileDesc d = small_file(GetParam());
    d.label = label;
    int iret = 0;
    EXPECT_EQ(open(save(dm_build(d)), iret), 0);
    EXPECT_EQ(iret, DM_BAD_LABEL) << label;
    EXPECT_TRUE(all_closed());
  }
}

// The image is otherwise the small file that opens elsewhere, so the machine type alone decides.
TEST_F(DmTest, MachineTypesWithoutRealFormatDoNotOpen) {
  for (int machine : {1, 12}) {
    int iret = 0;
    EXPECT_EQ(open(save(dm_build(small_file(machine))), iret), 0);
    EXPECT_EQ(iret, DM_BAD_REALS) << machine;
    EXPECT_TRUE(all_closed());
    EXPECT_TRUE(no_packing_held());
  }
}

TEST_F(DmTest, VaxRealsOfMachineType2AreConverted) {
  DmFileDesc d = small_file(2);
  // A VAX real has as many fraction bits as ours, so -273.15f must come back bit for bit and the
  // test can compare exactly. Zero has a representation of its own and is worth its own value.
  d.records[0].data = {dm_real(1013.25f), dm_real(-273.15f), dm_real(0.0f)};
  const DmImage img = dm_build(d);
  int iret = 0;
  ASSERT_EQ(open(save(img), iret), 1);
  std::array<float, 3> v{};
  dm_rflt_(1, img.record_at.at({1, 1, 1}) + 2, 3, v, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(v, (std::array<float, 3>{1013.25f, -273.15f, 0.0f}));
  // The missing value in the label is a real too and must go through the same conversion.
  EXPECT_EQ(dmlabl[0].smissd, -9999.0f);
}

TEST_P(DmOpenByteOrder, WriterMissingValuesBecomeOurs) {
  DmFileDesc d = small_file(GetParam());
  d.imiss = 72357;  // the first station's number
  d.rmiss = 999.0f;
  // Reals count as missing when close to the writer's value, not only when equal: 998.95 and
  // 999.05, 0.05 away, become -9999, while 998.8 and 999.2, 0.2 away, stay.
  d.records[0].data = {dm_real(998.95f), dm_real(999.05f), dm_real(998.8f)};
  d.records[1].data = {dm_real(999.2f), dm_real(-9999.05f), dm_real(0.0f)};
  const DmImage img = dm_build(d);
  int iret = 0;
  ASSERT_EQ(open(save(img), iret), 1);
  // The label keeps the writer's own values; only headers and data are translated.
  EXPECT_EQ(dmlabl[0].kmissd, 72357);
  EXPECT_EQ(dmlabl[0].smissd, 999.0f);
  // Station number 72357 equals the writer's missing integer, so it's replaced even in a header
  // key.
  EXPECT_EQ(dmhdrs[0].kheadr[3][2], -9999);
  EXPECT_EQ(dmhdrs[0].kheadr[4][2], 72365);
  std::array<float, 3> v{};
  dm_rflt_(1, img.record_at.at({1, 1, 1}) + 2, 3, v, iret);
  EXPECT_EQ(v, (std::array<float, 3>{-9999.0f, -9999.0f, 998.8f}));
  dm_rflt_(1, img.record_at.at({2, 2, 1}) + 2, 3, v, iret);
  EXPECT_EQ(v, (std::array<float, 3>{999.2f, -9999.05f, 0.0f}));
}

TEST_P(DmOpenByteOrder, OwnMissingValuesReplaceNothing) {
  DmFileDesc d = small_file(GetParam());
  // With a missing value equal to ours the replacement must not run: it would flatten -9999.05 and
  // -9998.95, both 0.05 away, to -9999.
  d.records[0].data = {dm_real(-9999.05f), dm_real(-9998.95f), dm_real(-9999.0f)};
  const DmImage img = dm_build(d);
  int iret = 0;
  ASSERT_EQ(open(save(img), iret), 1);
  std::array<float, 3> v{};
  dm_rflt_(1, img.record_at.at({1, 1, 1}) + 2, 3, v, iret);
  EXPECT_EQ(v, (std::array<float, 3>{-9999.05f, -9998.95f, -9999.0f}));
}

TEST_P(DmOpenByteOrder, ColumnHeadersFollowTheRowsWhateverWord18Holds) {
  DmImage img = dm_build(small_file(GetParam()));
  // Were word 18 followed, the column headers would be read from the start of the file. They must
  // be found after the three row headers instead.
  img.set_int(18, 1);
  int iret = 0;
  ASSERT_EQ(open(save(img), iret), 1);
  EXPECT_EQ(dmhdrs[0].kheadr[3][2], 72357);
  EXPECT_EQ(text_of(dmhdrs[0].kheadr[4][1]), "ABQ ");
}

INSTANTIATE_TEST_SUITE_P(OwnAndBigEndian, DmOpenByteOrder, ::testing::Values(11, 3));

// Bits beyond a word, and scales whose values no float holds (10^40, and
// 10^-50, which makes every value 0), refuse the packing and end the open.
TEST_F(DmTest, RefusedStationPackingEndsTheOpen) {
  // In the third case 10^38 itself fits a float, whose largest value is about 3.4 x 10^38, but 4 x
  // 10^38 does not, and 12 bits count up to 4095.
  const struct {
    std::vector<int> scale, bits;
  } cases[] = {{{0, 0}, {11, 32}}, {{0, 40}, {11, 9}}, {{0, 38}, {11, 12}}, {{-50, 0}, {11, 9}}};
  for (const auto& c : cases) {
    DmFileDesc d = small_file(11);
    d.parts[1].scale = c.scale;
    d.parts[1].bits = c.bits;
    int iret = 0;
    const std::string out = test::capture_stdout([&] { open(save(dm_build(d)), iret); });
    EXPECT_EQ(iret, DM_PACKING_REFUSED) << c.scale[1];
    // Comparing the whole output also proves that the message is printed once and nothing else
    // with it.
    EXPECT_EQ(out, " [DM -16] packing refused for TTAA\n");
    EXPECT_TRUE(all_closed());
    EXPECT_TRUE(no_packing_held());
    reset();
  }
}

TEST_F(DmTest, KeysAreFoundOnTheirSide) {
  int iret = 0;
  ASSERT_EQ(open(save(dm_build(small_file(11))), iret), 1);
  struct Case {
    const char* key;
    const char* type;
    int loc;
    int status;
  };
  // Positions count from 1 within the key's own side. "TIMEX" finds TIME because only the first
  // four characters count.
  const Case cases[] = {{"TIME", "ROW", 2, 0}, {"SELV", "COL", 5, 0}, {"STID", "COL", 1, 0},
                        {"STD2", "   ", 0, DM_NO_KEY}, {"TIMEX", "ROW", 2, 0}};
  for (const Case& c : cases) {
    // The presets show that a key not found still overwrites both outputs, with blanks and 0.
    std::string type(3, 'x');
    int loc = 99;
    dm_fkey_(1, c.key, type, loc, iret);
    EXPECT_EQ(type, c.type) << c.key;
    EXPECT_EQ(loc, c.loc) << c.key;
    EXPECT_EQ(iret, c.status) << c.key;
  }
  std::string type(3, ' ');
  int loc = 0;
  dm_fkey_(2, "TIME", type, loc, iret);
  EXPECT_EQ(iret, DM_NOT_OPEN);
}

// ---- Database pseudo-files ------------------------------------------

std::string pseudo_text(const std::string& source) {
  // Items are separated by "|"; only the source differs between the cases.
  return "TIRVEX V2 DATABASE INTERFACE|SOURCE:" + source + "|PARMS:kzgrib|FILE:pack.tbl";
}

TEST_F(DmTest, PseudoFileWithoutAllItemsIsRefused) {
  // The FILE item is left out.
  const std::string path = save(test::dm_pseudo_file("TIRVEX V2 DATABASE INTERFACE|SOURCE:grid|PARMS:x"));
  int iret = 0;
  const std::string out = test::capture_stdout([&] { open(path, iret); });
  EXPECT_EQ(iret, DM_READ_FAILED);
  EXPECT_NE(out.find("[DB -14]"), std::string::npos) << out;
  // The label was read: the process knows of the server, but the file
  // number is free again and holds no pseudo-file.
  EXPECT_TRUE(dbset.dbread);
  EXPECT_FALSE(db_file(1));
  EXPECT_TRUE(all_closed());
}

TEST_F(DmTest, PseudoFileTakesTypeAndModelFromItsDescription) {
  // The model is the part before "_" of the last of at most 25 path parts.
  std::string deep24, deep25;
  // With the file's name, deep24 makes 25 path parts and deep25 makes 26. The latter's 25th part
  // is "d", which has no "_", so no model is found.
  for (int i = 0; i < 24; ++i) deep24 += "d/";
  deep25 = deep24 + "d/";
  std::filesystem::create_directories(td.path() + "/" + deep25);
  // The cases open relative names, since the parts of the temporary directory's own path would
  // count towards the 25.
  test::ScopedCwd cwd(td.path());
  struct Case {
    const char* source;
    std::string name;
    int status, type, src;
    const char* model;
  };
  // "gridx" is taken as a grid source, and a name may end at its "_". Only the grid sources need a
  // model: "obs" and "ua" have no "_" and still open.
  const Case cases[] = {
      {"grid", "gfs_2024.gem", 0, 3, 6, "gfs"},
      {"gridx", "nam_", 0, 3, 6, "nam"},
      {"grid", deep24 + "ruc_1", 0, 3, 6, "ruc"},
      {"grid", deep25 + "ruc_1", DM_BAD_MODEL, 0, 0, ""},
      {"grid", "nounderscore", DM_BAD_MODEL, 0, 0, ""},
      {"metar", "obs", 0, 1, 102, ""},
      {"bufrua", "ua", 0, 2, 102, ""},
      {"radar", "r", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + std::string(" ") + c.name);
    // The database settings outlive a close, so without the resets a case could pass on the model
    // or source of the one before.
    reset_dm_state();
    reset_db_state();
    save(test::dm_pseudo_file(pseudo_text(c.source)), c.name);
    int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
    dm_open_(c.name, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
    EXPECT_EQ(iret, c.status);
    EXPECT_TRUE(dbset.dbread);
    EXPECT_EQ(db_file(1), c.status == 0);
    if (c.status == 0) {
      EXPECT_EQ(iflno, 1);
      // The four counts are the same for every source accepted; only type and source number vary.
      EXPECT_EQ(std::vector<int>({ift, ifs, nr, nc, np, nf}),
                std::vector<int>({c.type, c.src, 100, 25, 10, 3}));
      EXPECT_EQ(fsig(dbset.dbmodel), c.model);
      EXPECT_EQ(fsig(dbset.dbdatasrc), c.source);
      // Closed, the number reads records again.
      dm_clos_(1, iret);
      EXPECT_FALSE(db_file(1));
    } else {
      EXPECT_TRUE(all_closed());
    }
  }
}

}  // namespace
}  // namespace broma
