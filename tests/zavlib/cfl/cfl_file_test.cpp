/*
 * Exercises the cfl routines for path splitting, error mapping, file lookup and stream access. The
 * lookup and stream tests work on real files in a temporary directory, so their results come from
 * the file system rather than from a stub. Outputs are mostly preset to values such as 99 or -7
 * that a correct call must overwrite. Streams are held in CflFile handles, which the open calls
 * return empty on failure, with the reason in the status argument.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/twin_cases.h"
#include "support/test_util.h"
#include "zavlib/cfl/cfl.h"

namespace broma {
namespace {

using test::ScopedCwd;
using test::ScopedEnv;
using test::TempDir;

TEST(CflPath, SplitsDirectoryAndBase) {
  std::vector<test::PathCase> cases(std::begin(test::kPathCases), std::end(test::kPathCases));
  // A lone slash yields neither directory nor base, and a leading variable stays as written:
  // splitting does not expand it.
  cases.insert(cases.end(), {{"/", "", ""}, {"$ZAVTBL/x.tbl", "$ZAVTBL", "x.tbl"}});
  for (const auto& c : cases) {
    std::string dir = "old", base = "old";
    int iret = 99;
    cfl_path(c.in, dir, base, iret);
    EXPECT_EQ(dir, c.dir) << c.in;
    EXPECT_EQ(base, c.base) << c.in;
    EXPECT_EQ(iret, 0);
  }
}

TEST(CflIret, MapsErrorNumbers) {
  // With OS unset only the common table applies, so 53 and 61, which some systems map, come back
  // unchanged here.
  ScopedEnv os("OS", std::nullopt);
  // Pairs of error number and expected code. A number the table does not list, such as 99, is
  // passed through as it is.
  const int cases[][2] = {
      {0, 0}, {1, CFL_NO_PERMISSION}, {13, CFL_NO_PERMISSION}, {30, CFL_NO_PERMISSION},
      {2, CFL_NOT_FOUND}, {5, CFL_IO_ERROR}, {9, CFL_NO_STREAM}, {17, CFL_EXISTS},
      {20, CFL_NOT_DIRECTORY}, {21, CFL_IS_DIRECTORY}, {24, CFL_TOO_MANY_OPEN},
      {63, CFL_TOO_MANY_OPEN}, {26, CFL_NO_SPACE}, {28, CFL_NO_SPACE}, {60, CFL_NOT_STREAM},
      {99, 99}, {53, 53}, {61, 61}, {36, 36},
  };
  for (const auto& c : cases) {
    int code = 12345, iret = 99;
    cfl_iret(c[0], code, iret);
    EXPECT_EQ(code, c[1]) << "errno " << c[0];
    EXPECT_EQ(iret, 0);
  }
}

// The system is recognized with or without a version behind its name: HPUX11 takes the HPUX table
// and SunOS5 the SunOS one. The same number can differ between them: 61 is a read error on SunOS
// but unlisted on HPUX.
TEST(CflIret, OtherSystemsByOs) {
  const struct {
    const char* os;
    int err, code;
  } cases[] = {
      {"HPUX11", 53, CFL_TOO_MANY_OPEN},
      {"HPUX", 51, CFL_READ_ERROR},
      {"HPUX", 50, CFL_NOT_STREAM},
      {"HPUX", 61, 61},
      {"IRIX64", 61, CFL_READ_ERROR},
      {"SunOS5", 61, CFL_READ_ERROR},
      {"SunOS", 53, 53},
      {"Linux", 61, 61},
      {"HPUX", 13, CFL_NO_PERMISSION},  // the common table comes first
  };
  for (const auto& c : cases) {
    ScopedEnv os("OS", c.os);
    int code = 0, iret = 99;
    cfl_iret(c.err, code, iret);
    EXPECT_EQ(code, c.code) << c.os << " " << c.err;
  }
}

class CflInqr : public ::testing::Test {
 protected:
  TempDir td;
  // Makes the temporary directory the working directory, so that cases with an empty default
  // directory find their files by bare name.
  ScopedCwd cwd{td.path()};
};

TEST_F(CflInqr, FindsByNameDefaultDirectoryAndLowerCase) {
  td.write("plain.dat", "12345");
  td.write("d/name.tbl", "abc");
  td.write("lower.tbl", "ab");
  ScopedEnv var("BROMA_INQR_DIR", td.path() + "/d");
  const struct {
    const char* name;
    const char* defdir;
    // The name is reported on failure too: it is then the expanded name joined to the default
    // directory, in the case it was given, as with d/Name.TBL.
    std::string want;
    std::int64_t flen;
    int iret;
  } cases[] = {
      {"plain.dat", "", "plain.dat", 5, 0},
      {"name.tbl", "d", "d/name.tbl", 3, 0},
      {"Name.TBL", "d", "d/name.tbl", 3, 0},  // lower case, inside the default directory
      {"LOWER.TBL", "", "lower.tbl", 2, 0},
      {"^LOWER.TBL", "", "LOWER.TBL", 0, CFL_NOT_FOUND},  // "^": no lower-case tries
      {"^Name.TBL", "d", "d/Name.TBL", 0, CFL_NOT_FOUND},
      {"$BROMA_INQR_DIR/name.tbl", "", td.path() + "/d/name.tbl", 3, 0},
      {"name.tbl", "$BROMA_INQR_DIR", td.path() + "/d/name.tbl", 3, 0},
      {"missing.tbl", "/d", "/d/missing.tbl", 0, CFL_NOT_FOUND},
      {"missing.tbl", "", "missing.tbl", 0, CFL_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // The preset -7 shows that a failed lookup sets the length to 0 instead of leaving it alone.
    std::int64_t flen = -7;
    std::string newfil;
    int iret = 99;
    cfl_inqr(c.name, c.defdir, flen, newfil, iret);
    EXPECT_EQ(newfil, c.want) << c.name;
    EXPECT_EQ(flen, c.flen) << c.name;
    EXPECT_EQ(iret, c.iret) << c.name;
  }
}

TEST_F(CflInqr, TooLongNamesFailClearly) {
  std::int64_t flen = -7;
  std::string newfil;
  int iret = 99;
  const std::string huge = std::string(5000, 'a');
  cfl_inqr(huge, "", flen, newfil, iret);
  EXPECT_EQ(iret, CFL_NAME_TOO_LONG);
  EXPECT_EQ(newfil, huge);  // whole, not cut
  EXPECT_EQ(flen, 0);
  cfl_inqr("x.tbl", std::string(5000, 'd'), flen, newfil, iret);
  EXPECT_EQ(iret, CFL_NAME_TOO_LONG);
  // The 5000-character directory, a slash and the five characters of x.tbl: the joined name comes
  // back whole even though it is refused.
  EXPECT_EQ(newfil.size(), 5000u + 6u);
  int ier = 0;
  // The open calls must report the same status as the lookup, not a general failure to open.
  EXPECT_FALSE(cfl_ropn(huge, "", ier));
  EXPECT_EQ(ier, CFL_NAME_TOO_LONG);
  EXPECT_FALSE(cfl_wopn(huge, ier));
  EXPECT_EQ(ier, CFL_NAME_TOO_LONG);
}

class CflStream : public ::testing::Test {
 protected:
  TempDir td;
  std::vector<unsigned char> bytes(std::size_t n) {
    std::vector<unsigned char> b(n);
    // Counting bytes differ from their neighbours, so a shifted or repeated block would show in
    // the comparison.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i);
    return b;
  }
};

TEST_F(CflStream, WriteThenReadBack) {
  const std::string name = td.file("out.bin");
  int iret = 99;
  CflFile w = cfl_wopn(name, iret);
  ASSERT_TRUE(w);
  EXPECT_EQ(iret, 0);
  const auto data = bytes(60);
  cfl_writ(w.get(), 60, data, iret);
  EXPECT_EQ(iret, 0);
  cfl_clos(w, iret);
  EXPECT_EQ(iret, 0);
  // Closing also empties the handle, so the stream cannot be closed a second time through it.
  EXPECT_FALSE(w);

  CflFile r = cfl_ropn("out.bin", td.path(), iret);
  ASSERT_TRUE(r);
  std::vector<unsigned char> buf(100, 0xff);
  int nbin = -1;
  cfl_read(r.get(), 40, buf, nbin, iret);
  EXPECT_EQ(nbin, 40);
  EXPECT_EQ(iret, 0);
  // Back to the start: the next read has to deliver the file from its first byte, not the 20 bytes
  // left after the first read.
  cfl_seek(r.get(), 0, 0, iret);
  cfl_read(r.get(), 100, buf, nbin, iret);  // more than the file holds
  // A short read delivers what there is and reports CFL_EOF along with the count; the 60 bytes are
  // valid in spite of the nonzero status.
  EXPECT_EQ(nbin, 60);
  EXPECT_EQ(iret, CFL_EOF);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin()));
  cfl_read(r.get(), 10, buf, nbin, iret);
  EXPECT_EQ(nbin, 0);
  EXPECT_EQ(iret, CFL_EOF);
  cfl_seek(r.get(), 0, 0, iret);
  std::vector<unsigned char> big(100, 0xee);
  // The count asks for 60 but the span has room for 50. The smaller one wins, and big[50] keeps
  // its 0xee.
  cfl_read(r.get(), 60, std::span(big).first(50), nbin, iret);  // never past the span
  EXPECT_EQ(nbin, 50);
  EXPECT_EQ(big[50], 0xee);
  cfl_clos(r, iret);
  EXPECT_EQ(iret, 0);
}

TEST_F(CflStream, SeekBounds) {
  td.write("ten.bin", "0123456789");
  int iret = 99;
  CflFile f = cfl_ropn(td.file("ten.bin"), "", iret);
  ASSERT_TRUE(f);
  // The allowed positions run from 0 to the file's length, 10, inclusive. From 4, an offset of 6
  // with origin 1 lands on 10 and is accepted, while 7 would give 11 and is refused. INT64_MAX
  // from 4 does not fit the type when added, so the bound has to hold without relying on that sum.
  const struct {
    std::int64_t start, off;
    int origin;
    int iret;
    std::int64_t pos;  // position afterwards
  } cases[] = {
      {4, 10, 0, 0, 10}, {4, 11, 0, CFL_BAD_POSITION, 4}, {4, 0, 0, 0, 0},
      {4, -1, 0, CFL_BAD_POSITION, 4}, {4, 6, 1, 0, 10}, {4, 7, 1, CFL_BAD_POSITION, 4},
      {4, -4, 1, 0, 0}, {4, -5, 1, CFL_BAD_POSITION, 4}, {4, -10, 2, 0, 0}, {4, 0, 2, 0, 10},
      {4, 1, 2, CFL_BAD_POSITION, 4}, {4, -11, 2, CFL_BAD_POSITION, 4},
      {4, 0, 3, CFL_BAD_ORIGIN, 4}, {4, 0, -1, CFL_BAD_ORIGIN, 4},
      {4, INT64_MAX, 1, CFL_BAD_POSITION, 4},
  };
  for (const auto& c : cases) {
    int ier = 0;
    // Each case first goes to its own start, since the position left by the previous case differs.
    cfl_seek(f.get(), c.start, 0, ier);
    ASSERT_EQ(ier, 0);
    cfl_seek(f.get(), c.off, c.origin, iret);
    EXPECT_EQ(iret, c.iret) << c.off << " from " << c.origin;
    // A refused seek must not move the stream: the position is still the start, 4.
    EXPECT_EQ(std::ftell(f.get()), c.pos) << c.off << " from " << c.origin;
  }
}

TEST_F(CflStream, FailureStatuses) {
  std::vector<unsigned char> buf(8);
  int nbin = -1, iret = 99;
  // The count is set to 0 even without a stream, so a caller that looks only at nbin sees no data.
  cfl_read(nullptr, 8, buf, nbin, iret);
  EXPECT_EQ(iret, CFL_NO_STREAM);
  EXPECT_EQ(nbin, 0);
  cfl_writ(nullptr, 8, buf, iret);
  EXPECT_EQ(iret, CFL_NO_STREAM);
  cfl_seek(nullptr, 0, 0, iret);
  EXPECT_EQ(iret, CFL_NO_STREAM);
  CflFile none;
  cfl_clos(none, iret);
  EXPECT_EQ(iret, CFL_NO_STREAM);

  EXPECT_FALSE(cfl_ropn(td.file("missing"), "", iret));
  EXPECT_EQ(iret, CFL_NOT_FOUND);
  EXPECT_FALSE(cfl_wopn(td.file("no/such/dir/x"), iret));
  EXPECT_EQ(iret, CFL_NOT_FOUND);
  EXPECT_FALSE(cfl_wopn(td.path(), iret));  // a directory
  EXPECT_EQ(iret, CFL_IS_DIRECTORY);

  // Reading a stream opened for writing fails without end of file.
  CflFile w = cfl_wopn(td.file("w.bin"), iret);
  ASSERT_TRUE(w);
  cfl_read(w.get(), 8, buf, nbin, iret);
  EXPECT_EQ(iret, CFL_READ_ERROR);

  // A seek on a pipe fails with an error number the table does not list:
  // it must still come back as a failure, not as a warning.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The handle takes over the read end and closes it; the write end is not part of it and is
  // closed by hand.
  CflFile pipe_in(::fdopen(fds[0], "r"));
  ASSERT_TRUE(pipe_in);
  ::close(fds[1]);
  cfl_seek(pipe_in.get(), 0, 0, iret);
  // cfl_iret returns an unlisted number unchanged and positive, so the minus sign is what marks
  // this one as a failure.
  EXPECT_EQ(iret, -ESPIPE);
}

TEST_F(CflStream, WopnExpandsTheName) {
  ScopedEnv var("BROMA_WOPN_DIR", td.path());
  int iret = 99;
  CflFile w = cfl_wopn("$BROMA_WOPN_DIR/made.txt", iret);
  ASSERT_TRUE(w);
  EXPECT_EQ(iret, 0);
  std::int64_t flen = -1;
  std::string found;
  // Looking the file up by its full path shows that it was made in the directory the variable
  // names, not under a name that begins with a dollar sign.
  cfl_inqr(td.file("made.txt"), "", flen, found, iret);
  EXPECT_EQ(iret, 0);
}

}  // namespace
}  // namespace broma
