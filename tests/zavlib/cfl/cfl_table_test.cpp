/*
 * Checks how tables are found, opened, read line by line and counted, using real files in a
 * temporary tree. The search tests point environment variables at several roots, place copies and
 * compare the name and status that cfl_tinq hands back through find. The line tests write a table
 * text, read it with cfl_trln and ask cfl_tbnr for a count on the same stream. Out arguments start
 * from odd values such as 99, so a call that leaves one untouched shows up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_util.h"
#include "zavlib/cfl/cfl.h"

namespace broma {
namespace {

using test::ScopedCwd;
using test::ScopedEnv;
using test::TempDir;

// Three table roots and a working directory in one temporary tree.
class CflTableSearch : public ::testing::Test {
 protected:
  // Members are built from top to bottom and destroyed from bottom to top, so td has to come
  // first: the paths below are made from it, and it outlives the guards for the working directory
  // and the environment.
  TempDir td;
  ScopedCwd cwd{td.path()};
  std::string desk = td.path() + "/desk", site = td.path() + "/site", tbl = td.path() + "/tbl";
  ScopedEnv e1{"KZDESK", desk}, e2{"KZSITE", site}, e3{"ZAVTBL", tbl};

  std::pair<std::string, int> find(const std::string& table, const std::string& type) {
    std::int64_t flen = -1;
    std::string newfil;
    int iret = 99;
    cfl_tinq(table, type, flen, newfil, iret);
    return {newfil, iret};
  }
};

TEST_F(CflTableSearch, SearchOrder) {
  const std::vector<std::string> tiers = {
      "geog.tbl", "stns/geog.tbl", desk + "/stns/geog.tbl", site + "/stns/geog.tbl",
      tbl + "/stns/geog.tbl"};
  // The tiers mix relative and absolute names, while td.write takes names inside the tree.
  // Proximate makes both relative to it, which needs the working directory to be that tree.
  for (const auto& t : tiers) td.write(std::filesystem::proximate(t, td.path()).string(), t);
  // All five copies exist at first. Each round expects the best remaining tier and then removes
  // it, so the next round must fall through to the one below.
  for (const auto& t : tiers) {
    EXPECT_EQ(find("$ZAVTBL/stns/geog.tbl", "stns"), std::make_pair(t, 0));
    EXPECT_EQ(find("ZAVTBL:stns/geog.tbl", "stns").first, t);
    std::filesystem::remove(t);
  }
  // Nothing left: the last name tried, with the last status.
  EXPECT_EQ(find("$ZAVTBL/stns/geog.tbl", "stns"),
            std::make_pair("stns/" + tbl + "/stns/geog.tbl", CFL_NOT_FOUND));
}

TEST_F(CflTableSearch, SizeOfTheFileFound) {
  td.write("tbl/config/a.tbl", "12345678");
  std::int64_t flen = -1;
  std::string newfil;
  int iret = 99;
  cfl_tinq("a.tbl", "config", flen, newfil, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(flen, 8);
}

TEST_F(CflTableSearch, UnsetRoots) {
  td.write("tbl/stns/geog.tbl", "x");
  {
    ScopedEnv u1("KZDESK", std::nullopt), u2("KZSITE", std::nullopt);
    EXPECT_EQ(find("geog.tbl", "stns"), std::make_pair(tbl + "/stns/geog.tbl", 0));
  }
  // KZDESK and KZSITE are set again here but hold no copy. Without ZAVTBL the file under tbl
  // cannot be reached, and the name handed back is the last one tried, with its reference left
  // unexpanded.
  ScopedEnv u3("ZAVTBL", std::nullopt);
  EXPECT_EQ(find("geog.tbl", "stns"),
            std::make_pair(std::string("stns/$ZAVTBL/stns/geog.tbl"), CFL_NOT_FOUND));
}

TEST_F(CflTableSearch, TypeOnlyWhenNotBlank) {
  td.write("tbl/stns/geog.tbl", "x");
  for (const char* type : {"", "   ", "\t"}) EXPECT_EQ(find("geog.tbl", type).second, CFL_NOT_FOUND) << type;
}

TEST_F(CflTableSearch, LowerCaseCopies) {
  // Relative roots: the lower-case retry lowers the whole candidate.
  ScopedEnv r1("KZDESK", "desk"), r3("ZAVTBL", "tbl");
  td.write("tbl/stns/geog.tbl", "x");
  EXPECT_EQ(find("GEOG.TBL", "stns"), std::make_pair(std::string("tbl/stns/geog.tbl"), 0));
  td.write("desk/stns/geog.tbl", "x");
  EXPECT_EQ(find("Geog.Tbl", "stns"), std::make_pair(std::string("desk/stns/geog.tbl"), 0));
  td.write("own/dir.tbl", "x");
  EXPECT_EQ(find("own/DIR.TBL", "").first, "own/dir.tbl");
  td.write("bare.tbl", "x");
  EXPECT_EQ(find("BARE.TBL", "").first, "bare.tbl");
}

TEST_F(CflTableSearch, PrefixOnlyAtTheStart) {
  td.write("stns/geog.tbl", "x");
  // In the middle of a name the reference is not dropped, so the copy at stns/geog.tbl is missed.
  // At the start it is dropped, and the rest is found from the working directory.
  EXPECT_EQ(find("stns/$ZAVTBL/geog.tbl", "").second, CFL_NOT_FOUND);
  EXPECT_EQ(find("$ZAVTBL/stns/geog.tbl", "").first, "stns/geog.tbl");
}

TEST_F(CflTableSearch, TooLongNamesFailClearly) {
  EXPECT_EQ(find(std::string(5000, 't') + ".tbl", "stns").second, CFL_NAME_TOO_LONG);
  EXPECT_EQ(find("geog.tbl", std::string(4200, 's')).second, CFL_NAME_TOO_LONG);
}

TEST_F(CflTableSearch, OpenFoundOrNothing) {
  td.write("tbl/config/t.tbl", "data\n");
  int iret = 99;
  CflFile fp = cfl_tbop("t.tbl", "config", iret);
  ASSERT_TRUE(fp);
  EXPECT_EQ(iret, 0);
  std::string line;
  cfl_trln(fp.get(), 256, line, iret);
  EXPECT_EQ(line, "data");
  cfl_clos(fp, iret);
  EXPECT_EQ(iret, 0);

  EXPECT_FALSE(cfl_tbop("missing.tbl", "config", iret));
  EXPECT_EQ(iret, CFL_NOT_FOUND);
}

// Reads every delivered line with its status until end of file.
std::vector<std::pair<std::string, int>> read_all(std::FILE* f, int bufsiz) {
  std::vector<std::pair<std::string, int>> out;
  // The limit of 100 reads keeps a reader that reports no end from hanging the test. Status 1, a
  // cut line, still counts as delivered; the first status other than 0 or 1 is recorded too and
  // ends the list.
  for (int guard = 0; guard < 100; ++guard) {
    std::string line = "stale";
    int iret = 99;
    cfl_trln(f, bufsiz, line, iret);
    if (iret != 0 && iret != 1) {
      out.emplace_back(line, iret);
      break;
    }
    out.emplace_back(line, iret);
  }
  return out;
}

class CflLines : public ::testing::Test {
 protected:
  TempDir td;
  CflFile open(const std::string& text) {
    int iret = 0;
    CflFile f = cfl_ropn(td.write("t.tbl", text), "", iret);
    EXPECT_TRUE(f);
    return f;
  }
};

TEST_F(CflLines, SkipsCommentsAndTrimsLineEnds) {
  // With a buffer of 256, the 300 characters of a + b come back as two lines of 255 and 45, each
  // with status 0. Both count as records, which makes six together with the line of blanks and a
  // carriage return.
  const std::string a(255, 'a'), b(45, 'b');
  CflFile f = open(
      "! comment\n"
      "   ! indented comment\n"
      "\n"
      "    \n"
      "\t\n"
      "  data one  \t\n"
      "crlf\r\n"
      "   \r\n" +
      a + b + "\n" +
      "last");
  using L = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(read_all(f.get(), 256), (L{{"  data one", 0},
                                        {"crlf", 0},
                                        {"", 0},  // blanks and a carriage return
                                        {a, 0},
                                        {b, 0},
                                        {"last", 0},
                                        {"", 4}}));
  int nr = -1, iret = 99;
  cfl_tbnr(f.get(), nr, iret);
  EXPECT_EQ(nr, 6);
  EXPECT_EQ(iret, 0);
  std::string line;
  cfl_trln(f.get(), 256, line, iret);  // rewound
  EXPECT_EQ(line, "  data one");
}

TEST_F(CflLines, EndOfFileAfterTheLastLine) {
  CflFile f = open("only");
  std::string line;
  int iret = 99;
  cfl_trln(f.get(), 256, line, iret);
  EXPECT_EQ(line, "only");
  EXPECT_EQ(iret, 0);
  for (int i = 0; i < 2; ++i) {
    cfl_trln(f.get(), 256, line, iret);
    EXPECT_EQ(iret, CFL_EOF);
  }
}

TEST_F(CflLines, CutToTheBuffer) {
  // A buffer of 80 holds 79 characters. A line that fills it gets status 1 even when nothing is
  // lost, as l79 does; 78 characters get 0. The rest of l100 is dropped, not delivered as another
  // line. With its two blanks l78 is 80 long, so the cut leaves one blank at the end.
  const std::string l79(79, 'x'), l100(100, 'y'), l78 = std::string(78, 'z') + "  ";
  CflFile f = open(l79 + "\n" + l100 + "\n" + l78 + "\n" + std::string(78, 'w') + "\n");
  using L = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(read_all(f.get(), 80), (L{{l79, 1},
                                       {l100.substr(0, 79), 1},
                                       {l78.substr(0, 79), 1},  // trailing blank kept
                                       {std::string(78, 'w'), 0},
                                       {"", 4}}));
  int nr = -1, iret = 0;
  cfl_tbnr(f.get(), nr, iret);
  EXPECT_EQ(nr, 4);
}

TEST_F(CflLines, CommentOnlyAndEmptyTables) {
  for (const char* text : {"! only\n   ! comments\n\n  \n", ""}) {
    CflFile f = open(text);
    int nr = -1, iret = 99;
    cfl_tbnr(f.get(), nr, iret);
    EXPECT_EQ(nr, 0);
    EXPECT_EQ(iret, 0);
    std::string line;
    cfl_trln(f.get(), 256, line, iret);
    EXPECT_EQ(iret, CFL_EOF);
  }
}

TEST_F(CflLines, NoStreamAndReadError) {
  std::string line;
  int nr = -1, iret = 99;
  cfl_trln(nullptr, 256, line, iret);
  EXPECT_EQ(iret, CFL_NO_STREAM);
  cfl_tbnr(nullptr, nr, iret);
  EXPECT_EQ(iret, CFL_NOT_FOUND);

  CflFile w = cfl_wopn(td.file("w.tbl"), iret);  // write only: reading fails
  ASSERT_TRUE(w);
  cfl_trln(w.get(), 256, line, iret);
  EXPECT_EQ(iret, CFL_READ_ERROR);
  cfl_tbnr(w.get(), nr, iret);
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(iret, 0);
}

}  // namespace
}  // namespace broma
