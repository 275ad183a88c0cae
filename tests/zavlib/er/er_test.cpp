/*
 * Checks how a group and number become a message line, and where that line goes. The text is
 * looked up in a file under the directory named by ZAVERR, the word is put in, and er_stat_
 * settings choose the level, the time stamp and the output: standard output, the errmsg buffer or
 * neither. Those settings, the buffer and the file handles outlive a call, so they are reset
 * around the fixture's tests. The last test reads the shipped message files instead of the
 * fixture's.
 */
#include "zavlib/er/er.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/field.h"
#include "support/test_util.h"
#include "zavlib/css/css_clock.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

class ErMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_er_state();
    reset_fl_state();
    dir_.write("ST.ERR",
               "! Messages of the text routines\n"
               "\n"
               "7 ! Unbalanced brackets\n"
               "-4 ! File !AS not found\n"
               "2 ! Line one!/line two !AS!/end\n"
               "5\n"
               "  12 ! Number with blanks before it\n");
    dir_.write("low.err", "1 ! Found by its lower-case name\n");
  }
  void TearDown() override {
    reset_er_state();
    reset_fl_state();
    reset_css_clock_state();
  }

  // Must stay declared before zaverr_, whose initializer uses its path.
  test::TempDir dir_;
  test::ScopedEnv zaverr_{"ZAVERR", dir_.path()};
};

std::string write_msg(std::string_view grp, int num, std::string_view word, int& iret) {
  return test::capture_stdout([&] { er_wmsg_(grp, num, word, iret); });
}

// !AS takes the word without its trailing blanks, so a blank word leaves two spaces in "File  not
// found", and !/ becomes CR LF. When the file or number is not found, the word itself is printed
// with an error status. A number without text prints just the bracket, a blank group prints as
// TIRVEX, and number 0 prints nothing.
TEST_F(ErMessages, LinesFromTheMessageFile) {
  const struct {
    const char* grp;
    int num;
    const char* word;
    const char* want;
    int iret;
  } cases[] = {
      {"ST", 7, " ", " [ST 7]  Unbalanced brackets\n", 0},
      {"ST", -4, "/tmp/x.dat", " [ST -4]  File /tmp/x.dat not found\n", 0},
      {"ST", -4, " ", " [ST -4]  File  not found\n", 0},
      {"ST", 2, "w", " [ST 2]  Line one\r\nline two w\r\nend\n", 0},
      {"ST", 5, "w", " [ST 5]\n", 0},
      {"ST", 12, " ", " [ST 12]  Number with blanks before it\n", 0},
      {"ST", 99, "word", " [ST 99] word\n", ER_NO_NUMBER},
      {"NOGRP", 5, "word", " [NOGRP 5] word\n", ER_NO_FILE},
      {"  ", 5, "word", " [TIRVEX 5] word\n", ER_NO_FILE},
      {"Low", 1, " ", " [LOW 1]  Found by its lower-case name\n", 0},
      {"ST", 0, "word", "", 0},
  };
  for (const auto& c : cases) {
    int iret = 99;
    EXPECT_EQ(write_msg(c.grp, c.num, c.word, iret), c.want) << c.grp << " " << c.num;
    EXPECT_EQ(iret, c.iret) << c.grp << " " << c.num;
  }
  // Every lookup closed its file again.
  int lun = 0, ier = 0;
  // 11 is the lowest handle, so getting it shows that no lookup still holds it.
  fl_glun_(lun, ier);
  EXPECT_EQ(lun, 11);
}

TEST_F(ErMessages, LineIsCutAt128) {
  std::string msg(200, 'x');
  int iret = 99;
  er_mmsg_("ST", -4, std::string(150, 'a'), false, msg, iret);
  EXPECT_EQ(iret, 0);
  // The prefix "[ST -4]  File " takes 14 characters, so 114 of the 150 letters fit and " not
  // found" is lost. The rest of the 200-wide field is blank.
  const std::string want = "[ST -4]  File " + std::string(114, 'a');
  EXPECT_EQ(msg, field(want, 200));
}

TEST_F(ErMessages, LevelsAndOutputs) {
  const struct {
    int nelevl, nebuff, level, buff;
  } cases[] = {
      {7, 5, 4, 0}, {-3, -1, 0, -1}, {2, 1, 2, 1}, {3, -2, 3, 0}, {4, 0, 4, 0},
  };
  for (const auto& c : cases) {
    int iret = 99;
    er_stat_(c.nelevl, c.nebuff, true, iret);
    EXPECT_EQ(ercmn.ielevl, c.level) << c.nelevl;
    EXPECT_EQ(ercmn.iebuff, c.buff) << c.nebuff;
    EXPECT_TRUE(ercmn.etmflg);
    EXPECT_EQ(iret, 0);
  }

  int ier = 0;
  er_stat_(1, 0, false, ier);
  std::string out = test::capture_stdout([] {
    int iret = 0;
    er_lmsg_(2, "ST", 7, " ", iret);
    EXPECT_EQ(iret, 0);
    er_lmsg_(1, "ST", 7, " ", iret);
  });
  EXPECT_EQ(out, " [ST 7]  Unbalanced brackets\n");

  er_stat_(0, -1, false, ier);
  int iret = 99;
  EXPECT_EQ(write_msg("ST", 7, " ", iret), "");
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nermsg, 0);
}

TEST_F(ErMessages, TimeStampFirst) {
  // With a fixed zone the time parsed here prints back as the same text, whatever the machine's
  // setting.
  test::ScopedEnv tz("TZ", "UTC");
  std::int64_t t = 0;
  int ier = 0;
  css_evtc2t("240305/0709", t, ier);
  css_set_now([t] { return t; });
  er_stat_(0, 0, true, ier);
  int iret = 99;
  EXPECT_EQ(write_msg("ST", 7, " ", iret), " 240305/0709[ST 7]  Unbalanced brackets\n");
}

TEST_F(ErMessages, BufferKeepsTheLast100Lines) {
  int ier = 0;
  er_stat_(0, 1, false, ier);
  const std::string out = test::capture_stdout([] {
    for (int i = 1; i <= 101; ++i) {
      int iret = 0;
      er_wmsg_("NOGRP", i, "w", iret);
    }
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(nermsg, 100);
  EXPECT_STREQ(errmsg[0], "[NOGRP 2] w");
  EXPECT_STREQ(errmsg[98], "[NOGRP 100] w");
  EXPECT_STREQ(errmsg[99], "[NOGRP 101] w");

  er_init_(ier);
  EXPECT_EQ(nermsg, 0);
  EXPECT_EQ(errmsg[99][0], '\0');
}

TEST_F(ErMessages, StoredLinesStayTerminated) {
  int iret = 99;
  er_smsg_(std::string(600, 'z'), iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(std::strlen(errmsg[0]), 512u);
  er_smsg_(std::string("ab\0cd", 5), iret);
  EXPECT_STREQ(errmsg[1], "ab");
  // An impossible count must not be used as an index: the new line goes to the last slot and the
  // count returns to 100.
  nermsg = 250;  // a host program may write it
  er_smsg_("after", iret);
  EXPECT_EQ(nermsg, 100);
  EXPECT_STREQ(errmsg[99], "after");
}

TEST(ErShippedFiles, EveryDataLineIsNumberAndText) {
  const std::filesystem::path dir = std::filesystem::path(BROMA_SOURCE_DIR) / "data/messages";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".ERR") continue;
    ++files;
    std::ifstream in(e.path());
    std::set<int> seen;
    std::string line;
    while (std::getline(in, line)) {
      const std::string where = e.path().filename().string() + ": " + line;
      EXPECT_LE(line.size(), 128u) << where;
      const auto first = line.find_first_not_of(' ');
      if (first == std::string::npos || line[first] == '!') continue;
      const auto bang = line.find('!');
      ASSERT_NE(bang, std::string::npos) << where;
      std::size_t used = 0;
      // stoi throws on a line without a leading number, which fails the test. used is where the
      // digits end, so only blanks may stand between there and the '!'.
      const int n = std::stoi(line.substr(0, bang), &used);
      EXPECT_EQ(line.find_first_not_of(' ', used), bang) << where;
      EXPECT_NE(n, 0) << where;
      EXPECT_TRUE(seen.insert(n).second) << "duplicate number in " << where;
    }
  }
  // Without a minimum, an empty directory would pass unchecked.
  EXPECT_GE(files, 8);

  reset_er_state();
  reset_fl_state();
  test::ScopedEnv zaverr("ZAVERR", dir.string());
  int iret = 99;
  EXPECT_EQ(write_msg("ST", 7, " ", iret), " [ST 7]  Unbalanced brackets\n");
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(write_msg("FL", -1, "geog.tbl", iret), " [FL -1]  Cannot open file geog.tbl\n");
  reset_fl_state();
}

}  // namespace
}  // namespace broma
