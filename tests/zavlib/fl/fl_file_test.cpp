/*
 * Exercises the file layer from the handle pool up to name lookup. Openers take the lowest free
 * handle from 11 to 20; direct files are then read and written by record number, sequential ones
 * line by line with backspace, and fl_clos_ returns the handle. A failed open gives handle 0 and
 * an exhausted pool gives -1, each with its own status. Tests compare the pool and the process's
 * descriptor count before and after a failure, so a leak at either level shows. Later tests cover
 * the search for a file name and the splitting of paths.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/field.h"
#include "fl_fixture.h"
#include "support/twin_cases.h"
#include "support/test_util.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"

namespace broma {
namespace {

using test::FlTest;
using test::ScopedCwd;
using test::ScopedEnv;

// The count includes the descriptor that the directory iterator itself opens, so it is useful only
// for comparing one call with another.
std::size_t open_descriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(FlTest, PoolHandsOutLowestFirst) {
  int lun = 0, iret = 99;
  std::vector<int> got;
  for (int i = 0; i < 10; ++i) {
    fl_glun_(lun, iret);
    EXPECT_EQ(iret, 0);
    got.push_back(lun);
  }
  EXPECT_EQ(got, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  fl_glun_(lun, iret);
  EXPECT_EQ(lun, -1);
  EXPECT_EQ(iret, FL_NO_FREE_HANDLE);
  // Both neighbours of the range 11 to 20 are tried. fl_flun_ ignores them without an error,
  // whereas fl_clos_ reports a handle out of range.
  for (int bad : {0, 10, 21, -1}) {
    fl_flun_(bad, iret);  // ignored
    EXPECT_EQ(iret, 0);
  }
  // Freed in the order 17, 13 but handed out as 13, 17: the lowest free handle wins, not the one
  // released last.
  fl_flun_(17, iret);
  fl_flun_(13, iret);
  fl_glun_(lun, iret);
  EXPECT_EQ(lun, 13);
  fl_glun_(lun, iret);
  EXPECT_EQ(lun, 17);
}

TEST_F(FlTest, EleventhOpenFindsNoHandle) {
  const std::string name = td.write("seq.txt", "line\n");
  int lun = 0, iret = 99;
  for (int i = 0; i < 10; ++i) {
    fl_sopn_(name, lun, iret);
    ASSERT_EQ(iret, 0);
    EXPECT_EQ(lun, 11 + i);
  }
  // Taken with ten files already open, so the comparison below covers just the two refused opens.
  const std::size_t before = open_descriptors();
  fl_sopn_(name, lun, iret);
  EXPECT_EQ(iret, FL_NO_FREE_HANDLE);
  EXPECT_EQ(lun, -1);
  fl_dopn_(name, 1, false, lun, iret);
  EXPECT_EQ(iret, FL_NO_FREE_HANDLE);
  EXPECT_EQ(lun, -1);
  EXPECT_EQ(open_descriptors(), before);  // nothing was opened
  fl_clos_(15, iret);
  EXPECT_EQ(iret, 0);
  fl_sopn_(name, lun, iret);
  EXPECT_EQ(lun, 15);
}

TEST_F(FlTest, FailedOpensLeaveThePoolAlone) {
  int lun = 99, iret = 99;
  fl_dopn_(td.file("missing.dat"), 128, false, lun, iret);
  EXPECT_EQ(iret, FL_OPEN_FAILED);
  EXPECT_EQ(lun, 0);
  EXPECT_TRUE(pool_free());
  fl_sopn_(td.file("missing.txt"), lun, iret);
  EXPECT_EQ(iret, FL_OPEN_FAILED);
  EXPECT_EQ(lun, 0);
  EXPECT_TRUE(pool_free());
  const std::string name = td.write("rec.dat", std::string(16, '\0'));
  // The file exists and could be opened; the record length alone causes the refusal, and it must
  // not cost a handle.
  for (int bad : {0, -4}) {
    fl_dopn_(name, bad, true, lun, iret);
    EXPECT_EQ(iret, FL_OPEN_FAILED) << bad;
    EXPECT_EQ(lun, 0);
  }
  EXPECT_TRUE(pool_free());
}

// A FIFO (which would wait for a writer), a device and a directory are no
// data files: every opener refuses them at once and keeps nothing open.
TEST_F(FlTest, OnlyRegularFilesOpen) {
  const std::string fifo = td.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = td.file("subdir");
  std::filesystem::create_directory(dir);
  const std::size_t before = open_descriptors();
  for (const std::string& name : {fifo, dir, std::string("/dev/null")}) {
    for (int kind = 0; kind < 3; ++kind) {
      int lun = 99, iret = 99;
      if (kind == 0) fl_sopn_(name, lun, iret);
      if (kind == 1) fl_dopn_(name, 1, false, lun, iret);
      if (kind == 2) fl_dsop_(name, 1, lun, iret);
      EXPECT_EQ(iret, FL_OPEN_FAILED) << name << " " << kind;
      EXPECT_EQ(lun, 0) << name << " " << kind;
    }
  }
  EXPECT_TRUE(pool_free());
  EXPECT_EQ(open_descriptors(), before);
}

TEST_F(FlTest, DirectRecordsReadAndWrite) {
  const std::string name = td.write("rec.dat", "");
  int lun = 0, iret = 99;
  fl_dopn_(name, 4, true, lun, iret);
  ASSERT_EQ(iret, 0);
  const std::array<int, 4> r1{1, 2, 3, 4};
  const std::array<int, 2> r3{-7, 9};
  // Lengths are in 4-byte words, so a record here is 16 bytes. Writing record 3 after record 1
  // makes the file 48 bytes long and leaves record 2 as a gap of zeros.
  fl_writ_(lun, 1, 4, r1, iret);
  EXPECT_EQ(iret, 0);
  fl_writ_(lun, 3, 2, r3, iret);  // short record: the rest is zero
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(std::filesystem::file_size(name), 48u);

  struct Case {
    int irec, lenw, iret;
    std::vector<int> want;
  };
  const Case reads[] = {
      {1, 4, 0, {1, 2, 3, 4}},
      {1, 2, 0, {1, 2}},
      {2, 4, 0, {0, 0, 0, 0}},  // the gap
      {3, 4, 0, {-7, 9, 0, 0}},
      {4, 1, FL_CANNOT_READ, {}},  // no such record
      {0, 1, FL_CANNOT_READ, {}},
      {-3, 1, FL_CANNOT_READ, {}},
      {1, 5, FL_CANNOT_READ, {}},  // longer than the record
      {1, -1, FL_CANNOT_READ, {}},
  };
  for (const auto& c : reads) {
    std::vector<int> buf(8, 555);
    fl_read_(lun, c.irec, c.lenw, buf, iret);
    EXPECT_EQ(iret, c.iret) << c.irec << "/" << c.lenw;
    if (c.iret == 0) {
      // Only the words asked for are compared; in the successful cases want is as long as lenw.
      buf.resize(c.want.size());
      EXPECT_EQ(buf, c.want) << c.irec << "/" << c.lenw;
    }
    fl_rshr_(lun, c.irec, c.lenw, buf, iret);
    EXPECT_EQ(iret, c.iret) << "rshr " << c.irec << "/" << c.lenw;
  }
  // The record has four words but the array has two, so the call must refuse instead of writing
  // past the end.
  std::array<int, 2> small{};
  fl_read_(lun, 1, 4, small, iret);  // never past the caller's array
  EXPECT_EQ(iret, FL_CANNOT_READ);

  const std::array<int, 5> five{};
  const struct {
    int irec, lenw;
  } bad_writes[] = {{1, 5}, {0, 1}, {-1, 1}, {1, -1}};
  for (const auto& w : bad_writes) {
    fl_writ_(lun, w.irec, w.lenw, five, iret);
    EXPECT_EQ(iret, FL_CANNOT_WRITE) << w.irec << "/" << w.lenw;
  }
  // The same rule for writing: four words are asked for but the span holds two.
  fl_writ_(lun, 1, 4, std::span(five).first(2), iret);
  EXPECT_EQ(iret, FL_CANNOT_WRITE);
  fl_clos_(lun, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(pool_free());
  EXPECT_EQ(std::filesystem::file_size(name), 48u);  // the file stays
}

TEST_F(FlTest, ShortFileHoldsOnlyWhatIsThere) {
  const std::array<int, 3> words{10, 20, 30};
  const std::string name =
      td.write("short.dat", std::string(reinterpret_cast<const char*>(words.data()), 10));
  int lun = 0, iret = 99;
  fl_dopn_(name, 4, false, lun, iret);
  ASSERT_EQ(iret, 0);
  std::array<int, 4> buf{};
  fl_read_(lun, 1, 4, buf, iret);
  EXPECT_EQ(iret, FL_CANNOT_READ);
  fl_read_(lun, 1, 2, buf, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(buf[1], 20);
}

// The size known from the open grows with our own writes and is asked
// again when a read would pass it: records another program adds or takes
// away read as they are now.
TEST_F(FlTest, DirectFileChangedUnderTheHandle) {
  const std::array<int, 2> one{1, 2}, two{3, 4};
  const auto bytes = [](const std::array<int, 2>& w) { return std::string(reinterpret_cast<const char*>(w.data()), 8); };
  const std::string name = td.write("grow.dat", bytes(one));
  int reader = 0, writer = 0, iret = 99;
  fl_dopn_(name, 2, false, reader, iret);
  ASSERT_EQ(iret, 0);
  std::array<int, 2> r{};
  fl_read_(reader, 2, 2, r, iret);
  EXPECT_EQ(iret, FL_CANNOT_READ);
  // The reader opened the file at 8 bytes, so record 2, bytes 8 to 15, lies past the size it knew.
  // A size kept from the open alone would go on refusing it.
  td.write("grow.dat", bytes(one) + bytes(two));  // another program adds record 2
  fl_read_(reader, 2, 2, r, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(r, two);
  td.write("grow.dat", bytes(one));  // and takes it away again
  fl_read_(reader, 2, 2, r, iret);
  EXPECT_EQ(iret, FL_CANNOT_READ);

  fl_dsop_(name, 2, writer, iret);
  ASSERT_EQ(iret, 0);
  // Record 3 starts at byte 16 of a file that now has 8, so this write also creates record 2 as
  // zeros.
  fl_writ_(writer, 3, 2, two, iret);
  ASSERT_EQ(iret, 0);
  r = {};
  fl_rshr_(writer, 3, 2, r, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(r, two);
  fl_read_(reader, 3, 2, r, iret);  // the other handle sees it too
  EXPECT_EQ(iret, 0);
  fl_read_(reader, 2, 2, r, iret);  // the gap
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(r, (std::array<int, 2>{0, 0}));
}

TEST_F(FlTest, ReadOnlyUnlessWritingIsAsked) {
  const std::string name = td.write("ro.dat", std::string(8, '\0'));
  const std::array<int, 2> w{5, 6};
  int lun = 0, iret = 99;
  fl_dopn_(name, 2, false, lun, iret);
  ASSERT_EQ(iret, 0);
  // The open succeeded without write access, so the refusal has to come from the write itself.
  fl_writ_(lun, 1, 2, w, iret);
  EXPECT_EQ(iret, FL_CANNOT_WRITE);
  fl_clos_(lun, iret);

  fl_dsop_(name, 2, lun, iret);
  ASSERT_EQ(iret, 0);
  fl_writ_(lun, 1, 2, w, iret);
  EXPECT_EQ(iret, 0);
  std::array<int, 2> r{};
  fl_rshr_(lun, 1, 2, r, iret);
  EXPECT_EQ(r, w);
  fl_clos_(lun, iret);
}

TEST_F(FlTest, UnwritableFileStillOpensForReading) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string name = td.write("ro.dat", std::string(8, '\0'));
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  const std::array<int, 2> w{5, 6};
  std::array<int, 2> r{};
  int lun = 0, iret = 99;
  // fl_dsop_ normally allows writing, as the test above shows. Here the permissions deny it, and
  // the file opens for reading instead of failing; the loss shows at the first write.
  fl_dsop_(name, 2, lun, iret);
  ASSERT_EQ(iret, 0);
  fl_rshr_(lun, 1, 2, r, iret);
  EXPECT_EQ(iret, 0);
  fl_writ_(lun, 1, 2, w, iret);
  EXPECT_EQ(iret, FL_CANNOT_WRITE);
}

TEST_F(FlTest, SequentialLinesAndBackspace) {
  // Covers both line endings, an empty record and a last line without a newline, which still
  // counts as a record and reads with status 0.
  const std::string name = td.write("seq.txt", "one\ntwo\r\n\nfour");
  int lun = 0, iret = 99;
  fl_sopn_(name, lun, iret);
  ASSERT_EQ(iret, 0);
  std::string line;
  auto next = [&] {
    fl_rlin_(lun, line, iret);
    return line;
  };
  fl_bksp_(lun, iret);  // at the start: nothing to do
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(next(), "one");
  EXPECT_EQ(next(), "two");  // CR LF ends the record
  fl_bksp_(lun, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(next(), "two");
  EXPECT_EQ(next(), "");
  // Three records have been read by now, so three steps back reach the start. The empty line
  // counts as one of them.
  fl_bksp_(lun, iret);
  fl_bksp_(lun, iret);
  fl_bksp_(lun, iret);
  EXPECT_EQ(next(), "one");
  EXPECT_EQ(next(), "two");
  EXPECT_EQ(next(), "");
  EXPECT_EQ(next(), "four");
  EXPECT_EQ(iret, 0);
  next();
  EXPECT_EQ(iret, FL_EOF);
  // After end of file one backspace returns to the last record, so the failed read does not need a
  // step of its own.
  fl_bksp_(lun, iret);
  EXPECT_EQ(next(), "four");
  fl_clos_(lun, iret);
  EXPECT_EQ(iret, 0);
}

TEST_F(FlTest, WrongKindOrHandle) {
  const std::string seq = td.write("s.txt", "a\n");
  const std::string dir = td.write("d.dat", std::string(16, '\0'));
  // The two opens take 11 and 12, which is why 19 is in range but unused in the loop below. Each
  // call reports its own status, whether the handle is of the wrong kind or not open at all.
  int ls = 0, ld = 0, iret = 99;
  fl_sopn_(seq, ls, iret);
  fl_dopn_(dir, 4, false, ld, iret);
  std::array<int, 4> buf{};
  std::string line;
  fl_read_(ls, 1, 1, buf, iret);
  EXPECT_EQ(iret, FL_CANNOT_READ);
  fl_writ_(ls, 1, 1, buf, iret);
  EXPECT_EQ(iret, FL_CANNOT_WRITE);
  fl_rlin_(ld, line, iret);
  EXPECT_EQ(iret, FL_CANNOT_READ);
  fl_bksp_(ld, iret);
  EXPECT_EQ(iret, FL_CANNOT_BACKSPACE);
  for (int bad : {0, 5, 19, 21}) {  // 19 is free
    fl_read_(bad, 1, 1, buf, iret);
    EXPECT_EQ(iret, FL_CANNOT_READ) << bad;
    fl_writ_(bad, 1, 1, buf, iret);
    EXPECT_EQ(iret, FL_CANNOT_WRITE) << bad;
    fl_rlin_(bad, line, iret);
    EXPECT_EQ(iret, FL_CANNOT_READ) << bad;
    fl_bksp_(bad, iret);
    EXPECT_EQ(iret, FL_CANNOT_BACKSPACE) << bad;
  }
  fl_clos_(25, iret);
  EXPECT_EQ(iret, FL_CLOSE_FAILED);
  fl_clos_(ls, iret);
  fl_clos_(ld, iret);
  EXPECT_TRUE(pool_free());
}

TEST_F(FlTest, ResetPoolReusesHandleSafely) {
  // A pool cleared under open files forgets them; the next open of the
  // handle replaces the old file.
  const std::string a = td.write("a.txt", "from a\n");
  const std::string b = td.write("b.txt", "from b\n");
  int lun = 0, iret = 99;
  fl_sopn_(a, lun, iret);
  ASSERT_EQ(lun, 11);
  // Marks the handles free while the file behind 11 stays open. The unchanged descriptor count
  // then shows that the next open closed the old file before using its place.
  zavbdta.lunzav.fill(0);
  const std::size_t before = open_descriptors();
  fl_sopn_(b, lun, iret);
  ASSERT_EQ(lun, 11);
  EXPECT_EQ(open_descriptors(), before);
  std::string line;
  fl_rlin_(lun, line, iret);
  EXPECT_EQ(line, "from b");
}

class FlInqr : public FlTest {
 protected:
  // Relative names in these tests resolve against the temporary directory. The capital in Sub
  // matters: a search that lower-cased the whole expanded path, and not just the name as given,
  // would miss the file.
  ScopedCwd cwd{td.path()};
  ScopedEnv var{"BROMA_FL_DIR", td.path() + "/Sub"};
};

TEST_F(FlInqr, AsWrittenExpandedLowerCased) {
  td.write("plain.dat", "x");
  td.write("lower.dat", "x");
  td.write("Sub/name.tbl", "x");
  // A name is tried as written and then in lower case, with a variable expanded from either $NAME/
  // or NAME:. A leading ^ rules out the lower-case try, so ^LOWER.DAT is not found although
  // lower.dat exists.
  const struct {
    const char* in;
    bool exist;
    std::string want;
  } cases[] = {
      {"plain.dat", true, "plain.dat"},
      {"LOWER.DAT", true, "lower.dat"},
      {"^LOWER.DAT", false, ""},
      {"$BROMA_FL_DIR/name.tbl", true, td.path() + "/Sub/name.tbl"},
      {"$broma_fl_dir/NAME.TBL", true, td.path() + "/Sub/name.tbl"},  // value not lowered
      {"BROMA_FL_DIR:NAME.TBL", true, td.path() + "/Sub/name.tbl"},
      {"missing.dat", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a flag left unset fails.
    bool exist = !c.exist;
    std::string newfil(132, '#');
    int iret = 99;
    fl_inqr_(field(c.in, 72), exist, newfil, iret);
    EXPECT_EQ(exist, c.exist) << c.in;
    EXPECT_EQ(newfil, field(c.want, 132)) << c.in;
    EXPECT_EQ(iret, 0);
  }
}

TEST_F(FlInqr, NameThatDoesNotFitIsNotFound) {
  td.write("Sub/name.tbl", "x");
  const std::string found = td.path() + "/Sub/name.tbl";
  bool exist = true;
  // One character too short for the full path. The name must come back blank and not cut, since a
  // cut path could name another file.
  std::string newfil(found.size() - 1, '#');
  int iret = 99;
  fl_inqr_("$BROMA_FL_DIR/name.tbl", exist, newfil, iret);
  EXPECT_FALSE(exist);
  EXPECT_EQ(newfil, std::string(newfil.size(), ' '));

  // The openers are not limited by any field.
  const std::string deep = std::string(150, 'p') + "/" + std::string(150, 'q') + ".txt";
  td.write(deep, "deep\n");
  int lun = 0;
  fl_sopn_(deep, lun, iret);
  EXPECT_EQ(iret, 0);
}

TEST(FlPath, SplitsBlankPadded) {
  for (const auto& c : test::kPathCases) {
    // The '#' fill shows that the results are blank-padded over the whole field, with nothing left
    // from before.
    std::string dir(12, '#'), base(12, '#');
    int iret = 99;
    fl_path_(field(c.in, 20), dir, base, iret);
    EXPECT_EQ(dir, field(c.dir, 12)) << c.in;
    EXPECT_EQ(base, field(c.base, 12)) << c.in;
    EXPECT_EQ(iret, 0);
  }
}

}  // namespace
}  // namespace broma
