/*
 * Drives the start-up that loads ZAVGLB.NTS into the shared table ipcmn, and the lookups that read
 * that table. The fixture clears the ip, fl and er state around a test and gives it one temporary
 * directory to run in and another named by ZAVNTS. A test puts its parameter file in one of them,
 * calls ip_init_ with standard output captured, and then checks the flag, the status and the
 * table. Lookups can add entries as well as read them, so the expected counts depend on the order
 * of calls.
 */
#include "zavlib/ip/ip.h"

#include <gtest/gtest.h>

#include <string>

#include "common/field.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

class IpParams : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override { reset_all(); }
  static void reset_all() {
    reset_ip_state();
    reset_fl_state();
    reset_er_state();
  }

  // Writes the parameter file under $ZAVNTS and starts up.
  std::string init_with(const std::string& contents, bool& respnd, int& iret) {
    nts_.write("ZAVGLB.NTS", contents);
    return test::capture_stdout([&] { ip_init_(respnd, iret); });
  }

  test::TempDir work_, nts_;
  test::ScopedCwd cwd_{work_.path()};
  test::ScopedEnv zavnts_{"ZAVNTS", nts_.path()};
  // This directory does not exist, so messages come out in their bare form, such as " [IP -2]",
  // without text.
  test::ScopedEnv zaverr_{"ZAVERR", work_.path() + "/none"};
};

TEST_F(IpParams, RespondAnswer) {
  const struct {
    const char* file;
    bool want;
  } cases[] = {
      {"$RESPOND yes\n", true},
      {"$respond Y\n", true},
      {"$RESPOND no\n", false},
      {"$RESPOND\n", false},
      {"$MAPFIL hipowo.cia\n", false},
      {"$RESPOND yes\n$RESPOND no\n", false},  // the later entry wins
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a start-up that leaves the flag alone
    // fails the case.
    bool respnd = !c.want;
    int iret = 99;
    EXPECT_EQ(init_with(c.file, respnd, iret), "") << c.file;
    EXPECT_EQ(respnd, c.want) << c.file;
    EXPECT_EQ(iret, 0);
  }
}

TEST_F(IpParams, EntriesAndLookups) {
  bool respnd = false;
  int iret = 99;
  // The last value is 128 letters followed by "cut"; the entry keeps the 128 and drops the rest.
  init_with("$mapfil  hipowo.cia\n\nDEVICE  XW\n" + std::string("LONG    ") +
                std::string(128, 'v') + "cut\n",
            respnd, iret);
  ASSERT_EQ(iret, 0);
  // Four lines, then $RESPOND added by the start-up.
  EXPECT_EQ(ipcmn.ncparm, 5);
  EXPECT_EQ(ipcmn.cparmn[0], "$MAPFIL ");
  EXPECT_EQ(ipcmn.cparmn[1], "        ");  // every line is an entry
  EXPECT_EQ(ipcmn.cparmv[3], std::string(128, 'v'));
  EXPECT_EQ(ipcmn.cprogm, "        ");

  std::string parm(20, 'x');
  // The name matches despite its leading blank and lower case. The value starts in column 9:
  // "$mapfil" and one blank fill the first eight, so the second blank belongs to the value.
  ip_str_(" $mapfil", parm, iret);
  EXPECT_EQ(parm, field(" hipowo.cia", 20));
  EXPECT_EQ(iret, 0);
  ip_mfil_(parm, iret);
  EXPECT_EQ(parm, field(" hipowo.cia", 20));

  // An unknown name is not an error: it is added with a blank value, taking the count from 5 to 6.
  // Asking again in lower case finds that entry, so the count stays at 6.
  ip_str_("NEWPARM", parm, iret);
  EXPECT_EQ(parm, field("", 20));
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ipcmn.ncparm, 6);
  ip_str_("newparm", parm, iret);
  EXPECT_EQ(ipcmn.ncparm, 6);
}

TEST_F(IpParams, FileInWorkingDirectoryFirst) {
  work_.write("ZAVGLB.NTS", "$RESPOND yes\n");
  bool respnd = false;
  int iret = 99;
  init_with("$RESPOND no\n", respnd, iret);
  EXPECT_TRUE(respnd);
}

TEST_F(IpParams, MissingFile) {
  bool respnd = true;
  int iret = 99;
  const std::string out = test::capture_stdout([&] { ip_init_(respnd, iret); });
  EXPECT_EQ(out, " [IP -2]\n");
  EXPECT_EQ(iret, 0);
  EXPECT_FALSE(respnd);
  EXPECT_EQ(ipcmn.ncparm, 1);  // only $RESPOND, asked for by the start-up
}

TEST_F(IpParams, TableOverflow) {
  std::string lines;
  // One line more than the 250 entries the table holds.
  for (int i = 1; i <= 251; ++i) lines += "P" + std::to_string(i) + "\n";
  bool respnd = false;
  int iret = 99;
  const std::string out = init_with(lines, respnd, iret);
  EXPECT_EQ(iret, IP_TABLE_FULL);
  EXPECT_EQ(ipcmn.ncparm, 250);
  EXPECT_EQ(ipcmn.cparmn[249], "P250    ");
  // The start-up reports the overflow; $RESPOND then finds no room either.
  EXPECT_EQ(out, " [IP -3] ZAVGLB.NTS\n [IP -3]\n");
  EXPECT_TRUE(respnd);
  int lun = 0, ier = 0;
  fl_glun_(lun, ier);
  EXPECT_EQ(lun, 11);  // the file was closed

  // With the table full, a lookup of an unknown name fails and leaves the caller's value as it
  // was.
  std::string parm = "keep";
  ier = 0;
  test::capture_stdout([&] { ip_str_("OTHER", parm, ier); });
  EXPECT_EQ(ier, IP_TABLE_FULL);
  EXPECT_EQ(parm, "keep");
  bool flag = true;
  test::capture_stdout([&] { ip_log_("OTHER", flag, ier); });
  EXPECT_EQ(ier, IP_TABLE_FULL);
  EXPECT_TRUE(flag);
}

TEST_F(IpParams, ExactlyFullTableLoads) {
  std::string lines;
  for (int i = 1; i <= 250; ++i) lines += "P" + std::to_string(i) + "\n";
  bool respnd = false;
  int iret = 99;
  // The file takes all 250 places, so $RESPOND finds none, yet the status is 0: it reports the
  // loading of the file, not that later lookup.
  init_with(lines, respnd, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(ipcmn.ncparm, 250);
}

TEST_F(IpParams, ShippedParameterFile) {
  // Replaces the fixture's ZAVNTS until the end of this test.
  test::ScopedEnv zavnts("ZAVNTS", std::string(BROMA_SOURCE_DIR) + "/data/nts");
  bool respnd = false;
  int iret = 99;
  EXPECT_EQ(test::capture_stdout([&] { ip_init_(respnd, iret); }), "");
  EXPECT_EQ(iret, 0);
  EXPECT_TRUE(respnd);
  std::string mapfil(16, ' ');
  ip_mfil_(mapfil, iret);
  EXPECT_EQ(mapfil, field("hipowo.cia", 16));
}

}  // namespace
}  // namespace broma
