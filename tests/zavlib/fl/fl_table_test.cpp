/*
 * Writes small tables into a private directory and checks where the lookup finds them, which line
 * an open leaves next to read, and what each failure returns. The fixture moves into that
 * directory and points three environment variables at subdirectories of it, so relative paths and
 * variable roots reach the same files. Lookup tests go through find; open tests read on through
 * the handle they get. The handle pool is shared state, reset around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/field.h"
#include "fl_fixture.h"
#include "support/test_util.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

using test::ScopedCwd;
using test::ScopedEnv;

class FlTables : public test::FlTest {
 protected:
  // td belongs to the base class, so it exists before these initialisers run and outlives them.
  // The path strings must stay declared ahead of the variables that take them.
  ScopedCwd cwd{td.path()};
  std::string desk = td.path() + "/desk", site = td.path() + "/site", tbl = td.path() + "/tbl";
  ScopedEnv e1{"KZDESK", desk}, e2{"KZSITE", site}, e3{"ZAVTBL", tbl};

  std::pair<std::string, bool> find(const std::string& table, const std::string& type,
                                    std::size_t width = 132) {
    // Filler goes in, so a name or status the call never wrote shows up as # characters or 99. A
    // table that isn't found still has to give status 0.
    bool exist = false;
    std::string fname(width, '#');
    int iret = 99;
    fl_tinq_(field(table, 72), field(type, 12), exist, fname, iret);
    EXPECT_EQ(iret, 0) << table;
    return {std::string(fsig(fname)), exist};
  }
};

TEST_F(FlTables, SearchOrderAsWritten) {
  const std::vector<std::pair<std::string, std::string>> tiers = {
      {"geog.tbl", "geog.tbl"},
      {"stns/geog.tbl", "stns/geog.tbl"},
      {"desk/stns/geog.tbl", "$KZDESK/stns/geog.tbl"},
      {"site/stns/geog.tbl", "$KZSITE/stns/geog.tbl"},
      {"tbl/stns/geog.tbl", "$ZAVTBL/stns/geog.tbl"},
  };
  // All five files exist at first. Each pass removes the winner, so the next tier has to answer,
  // until none is left.
  for (const auto& t : tiers) td.write(t.first, t.first);
  for (const auto& t : tiers) {
    EXPECT_EQ(find("$ZAVTBL/stns/geog.tbl", "stns"), std::make_pair(t.second, true));
    std::filesystem::remove(t.first);
  }
  EXPECT_EQ(find("$ZAVTBL/stns/geog.tbl", "stns"), std::make_pair(std::string(), false));
}

TEST_F(FlTables, RootsUnsetLowerCaseAndInnerPrefix) {
  td.write("tbl/stns/geog.tbl", "x");
  {
    ScopedEnv u1("KZDESK", std::nullopt), u2("KZSITE", std::nullopt);
    EXPECT_EQ(find("geog.tbl", "stns").first, "$ZAVTBL/stns/geog.tbl");
    // Lower-case retry: the variable's value keeps its case.
    EXPECT_EQ(find("GEOG.TBL", "stns").first, "$ZAVTBL/stns/GEOG.TBL");
  }
  {
    // The table lies under the ZAVTBL root alone, so without that variable no root leads to it.
    ScopedEnv u3("ZAVTBL", std::nullopt);
    EXPECT_FALSE(find("geog.tbl", "stns").second);
  }
  EXPECT_FALSE(find("geog.tbl", " ").second);  // blank type: no roots
  td.write("own/x.tbl", "x");
  EXPECT_EQ(find("own/$ZAVTBL/x.tbl", " ").first, "own/x.tbl");  // inner prefix removed
  EXPECT_EQ(find("own/X.TBL", " ").first, "own/X.TBL");
}

TEST_F(FlTables, BlankTableAndNameThatDoesNotFit) {
  bool exist = true;
  std::string fname(20, '#');
  int iret = 99;
  // Called directly because find insists on status 0, while a blank table name is an error. exist
  // starts true, so the false must have been written.
  fl_tinq_(field("", 72), field("stns", 8), exist, fname, iret);
  EXPECT_EQ(iret, FL_OPEN_FAILED);
  EXPECT_FALSE(exist);
  td.write("tbl/stns/geog.tbl", "x");
  // "$ZAVTBL/stns/geog.tbl" is 21 characters.
  EXPECT_EQ(find("geog.tbl", "stns", 20), std::make_pair(std::string(), false));
  EXPECT_EQ(find("geog.tbl", "stns", 21).second, true);
}

std::vector<std::string> read_lines(int lun) {
  std::vector<std::string> out;
  std::string line;
  int iret = 0;
  // The cap ends the loop even if the reader never reports an end.
  for (int guard = 0; guard < 50; ++guard) {
    fl_rlin_(lun, line, iret);
    if (iret != 0) break;
    out.push_back(line);
  }
  return out;
}

TEST_F(FlTables, OpenAtTheFirstDataLine) {
  td.write("tbl/config/t.tbl",
           "! comment\n"
           "\t ! indented\n"
           "\n" +
               std::string(80, ' ') + "beyond column 80\n" +
               " \t\n"
               "  FIRST 1\n"
               "! between\n"
               "SECOND 2\n");
  int lun = 0, iret = 99;
  fl_tbop_("t.tbl", "config", lun, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(lun, 11);
  std::string line;
  // Opening leaves the data line unread, so this read returns it, leading blanks included.
  fl_rlin_(lun, line, iret);
  EXPECT_EQ(line, "  FIRST 1");
  // Skips the comment and stops before SECOND 2, which read_lines then still finds.
  fl_tdat_(lun, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(read_lines(lun), (std::vector<std::string>{"SECOND 2"}));
  fl_tdat_(lun, iret);
  EXPECT_EQ(iret, FL_NO_DATA_LINES);
  fl_clos_(lun, iret);
  EXPECT_TRUE(pool_free());
}

TEST_F(FlTables, FailuresLeaveNoHandle) {
  td.write("tbl/config/comments.tbl", "! only\n\n   \n  ! comments\n");
  td.write("tbl/config/empty.tbl", "");
  std::filesystem::create_directories("tbl/config/dir.tbl");
  const struct {
    const char* table;
    int iret;
  } cases[] = {
      {"comments.tbl", FL_NO_DATA_LINES},
      {"empty.tbl", FL_NO_DATA_LINES},
      {"missing.tbl", FL_OPEN_FAILED},
      {"dir.tbl", FL_OPEN_FAILED},  // a directory is no file to open
  };
  for (const auto& c : cases) {
    // A failed open must overwrite the 99 with 0, even where the file exists but holds no data.
    int lun = 99, iret = 99;
    fl_tbop_(c.table, "config", lun, iret);
    EXPECT_EQ(iret, c.iret) << c.table;
    EXPECT_EQ(lun, 0) << c.table;
    EXPECT_TRUE(pool_free()) << c.table;
  }
  int iret = 99;
  fl_tdat_(12, iret);  // not open
  EXPECT_EQ(iret, FL_CANNOT_READ);
}

TEST_F(FlTables, NoFreeHandle) {
  td.write("tbl/config/t.tbl", "data\n");
  int lun = 0, iret = 0;
  // Ten calls drain the pool. The table exists, so the missing handle is what fails the open, and
  // lun becomes -1, not 0.
  for (int i = 0; i < 10; ++i) fl_glun_(lun, iret);
  fl_tbop_("t.tbl", "config", lun, iret);
  EXPECT_EQ(iret, FL_NO_FREE_HANDLE);
  EXPECT_EQ(lun, -1);
}

}  // namespace
}  // namespace broma
