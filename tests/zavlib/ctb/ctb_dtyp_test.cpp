/*
 * Checks the data type table and the preferences table, from the text on disk to the values a
 * lookup returns. A test writes a table under the fixture's private root, and the first lookup
 * then loads it into the shared DtTable. DtReadin records whether that load succeeded: while it is
 * 0 each lookup reads the file again, and once it is 1 the entries in memory are used. Preferences
 * are loaded by a separate call, which has to come before the data types are read if it is to
 * supply their default time matching mode. The smaller tests call the category and binning parsers
 * directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ctb_fixture.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/ctb/ctb.h"

namespace broma {
namespace {

using DataTypes = test::CtbTables;

// The rows after NAM and ENS each bend one rule: RAOB has no mode, RUC and ZERO have modes outside
// the accepted range, "lower" has an alias that the upper-cased lookup cannot match, SHORT ends
// after three columns, and NOTNUM has a word where a number belongs.
const char* const kTable =
    "! alias path template category subcategory frames range interval binning mode\n"
    "NAM    $MODEL/nam  YYYYMMDDHH_nam.gem  CAT_GRD SCAT_FCT 10 1440 60 ON/2:00/0:30/ON 2\n"
    "ENS    $MODEL/ens  *_YYYYMMDDHH        CAT_ENS SCAT_FCT 5 0 0 NONE 1\n"
    "RAOB   $OBS/raob   YYYYMMDD_upa.gem    CAT_SND SCAT_SND 1 0 0 2/1\n"
    "RUC    $MODEL/ruc  ruc_YYYYMMDDHH      CAT_GRD SCAT_FCT 1 0 0 NONE 5\n"
    "ZERO   $MODEL/ruc  ruc_YYYYMMDDHH      CAT_GRD SCAT_FCT 1 0 0 NONE 0\n"
    "lower  $x          t                   CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
    "SHORT  $x          t\n"
    "NOTNUM $x          t                   CAT_SFC SCAT_SFC 3 x 9 ON/1:00/1:00/ON 1\n";

// The "#" and -5 fillers let a test tell an output the lookup left alone from one it set to empty
// or 0.
struct Entry {
  int iret = 99;
  std::string path = "#", templ = "#";
  int v[13] = {-5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5, -5};
};

// Slots of v follow the argument order: category and subcategory numbers, frames, range, interval,
// six binning values from v[5] to v[10], and the time matching mode in v[11]. The call also loads
// the table if that has not yet succeeded.
Entry get(const std::string& alias) {
  Entry e;
  ctb_dtget_(alias, e.path, e.templ, e.v[0], e.v[1], e.v[2], e.v[3], e.v[4], e.v[5], e.v[6],
             e.v[7], e.v[8], e.v[9], e.v[10], e.v[11], e.iret);
  return e;
}

TEST_F(DataTypes, LookupByAliasAndSubname) {
  table("config", "datatype.tbl", kTable);
  const Entry nam = get("nam");  // the alias is upper-cased first
  ASSERT_EQ(nam.iret, 0);
  EXPECT_EQ(nam.path, "$MODEL/nam");
  EXPECT_EQ(nam.templ, "YYYYMMDDHH_nam.gem");
  // CAT_GRD gives 6 and SCAT_FCT gives 7; 10, 1440 and 60 are copied as they stand;
  // ON/2:00/0:30/ON becomes 1, 2, 0, 0, 30, 1; the closing 2 is the mode.
  const int want[12] = {6, 7, 10, 1440, 60, 1, 2, 0, 0, 30, 1, 2};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(nam.v[i], want[i]) << i;

  const struct {
    const char* alias;
    const char* templ;
  } subs[] = {
      {"ens:Ens1", "ens1_YYYYMMDDHH"},  // the subname is lower-cased into the "*"
      {"ENS:", "_YYYYMMDDHH"},          // an empty subname removes the "*"
      {"ENS", "*_YYYYMMDDHH"},
      {"NAM:Ens1", "YYYYMMDDHH_nam.gem"},  // no "*": unchanged
      {"ENS:A:B", "a:b_YYYYMMDDHH"},       // the first ":" splits
  };
  for (const auto& s : subs) {
    const Entry e = get(s.alias);
    EXPECT_EQ(e.iret, 0) << s.alias;
    EXPECT_EQ(e.templ, s.templ) << s.alias;
  }

  // Entries written in lower case are never found; outputs stay untouched.
  for (const char* alias : {"lower", "LOWER", "NOSUCH", ""}) {
    const Entry e = get(alias);
    EXPECT_EQ(e.iret, CTB_NOT_FOUND) << alias;
    EXPECT_EQ(e.path, "#");
    EXPECT_EQ(e.v[0], -5);
  }
  EXPECT_EQ(DtReadin, 1);
}

// RAOB and SHORT have no mode column, and the 5 of RUC and the 0 of ZERO are not accepted, so
// these four take the default, while ENS keeps its 1. A loaded table is not read again, so the
// state must be reset before a preference can show in the modes.
TEST_F(DataTypes, TimeMatchFallsBackToPreferenceThenFour) {
  table("config", "datatype.tbl", kTable);
  const struct {
    const char* alias;
    int mode;
  } without_prefs[] = {{"RAOB", 4}, {"RUC", 4}, {"ZERO", 4}, {"SHORT", 4}, {"ENS", 1}};
  for (const auto& c : without_prefs) EXPECT_EQ(get(c.alias).v[11], c.mode) << c.alias;

  // The preference counts only for lines read after it.
  reset_ctb_state();
  table("config", "prefs.tbl", "TIME_MATCH 3\n");
  int iret = 99;
  ctb_pfread_(iret);
  ASSERT_EQ(iret, 0);
  for (const char* alias : {"RAOB", "RUC", "ZERO", "SHORT"}) EXPECT_EQ(get(alias).v[11], 3) << alias;
  EXPECT_EQ(get("NAM").v[11], 2);

  // The text 00003 has the value 3 and is still refused, like the 7 and the x, so the default
  // stays 4.
  for (const char* bad : {"TIME_MATCH 7\n", "TIME_MATCH 00003\n", "TIME_MATCH x\n"}) {
    reset_ctb_state();
    table("config", "prefs.tbl", bad);
    ctb_pfread_(iret);
    EXPECT_EQ(get("RAOB").v[11], 4) << bad;
  }
}

TEST_F(DataTypes, ShortLinesAndWordsThatDoNotFit) {
  table("config", "datatype.tbl",
        std::string(kTable) +
            "TOOLONGALIAS1 $x t CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
            "LONGPATH " + std::string(26, 'p') + " t CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
            "LONGTMPL $x " + std::string(49, 't') + " CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
            "LONGCAT $x t SCAT_SNDX SCAT_FCT 1 0 0 NONE 1\n"
            "FITS12CHARSX " + std::string(25, 'p') + " " + std::string(48, 't') +
            " CAT_GRD SCAT_FCT 1 0 0 NONE 1\n");
  // Fewer than eight columns: the missing fields are 0 and empty.
  const Entry s = get("SHORT");
  EXPECT_EQ(s.iret, 0);
  EXPECT_EQ(s.templ, "t");
  // The loop stops before v[11] because a missing mode becomes 4, not 0.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(s.v[i], 0) << i;
  // A word that is not a number ends the columns read.
  const Entry n = get("NOTNUM");
  EXPECT_EQ(n.v[0], 2);
  EXPECT_EQ(n.v[2], 3);
  // The x stands in the range column, so the frames value 3 before it is kept, and the 9, the
  // binning and the mode after it are not read although they are well formed.
  EXPECT_EQ(n.v[3], 0);
  EXPECT_EQ(n.v[5], 0);   // no binning
  EXPECT_EQ(n.v[11], 4);  // no mode
  // A word longer than its column is never cut into another name: the
  // line is left out and the lines after it are read.
  for (const char* alias : {"TOOLONGALIAS1", "TOOLONGALIAS", "LONGPATH", "LONGTMPL", "LONGCAT"})
    EXPECT_EQ(get(alias).iret, CTB_NOT_FOUND) << alias;
  const Entry full = get("FITS12CHARSX");
  EXPECT_EQ(full.iret, 0);
  EXPECT_EQ(full.path.size(), 25u);
  EXPECT_EQ(full.templ.size(), 48u);
  // Eight rows of kTable plus FITS12CHARSX. The lower-case row is counted too: it is stored,
  // though no lookup finds it.
  EXPECT_EQ(DtTable.numtmpl, 9);
}

TEST_F(DataTypes, FailedReadsAreRetriedAndReplaceTheEntries) {
  int iret = 99;
  // Missing table: every lookup fails and tries again.
  EXPECT_EQ(get("NAM").iret, CTB_NOT_FOUND);
  EXPECT_EQ(DtReadin, 0);
  ctb_dtrd_(iret);
  EXPECT_EQ(iret, CTB_NOT_FOUND);

  table("config", "datatype.tbl", "! nothing but a comment\n\n");
  ctb_dtrd_(iret);
  EXPECT_EQ(iret, CTB_NO_ENTRIES);
  EXPECT_EQ(DtTable.numtmpl, 0);

  // A line the reader cuts (164 characters or more) ends the reading.
  const std::string longline = "LONG $x t CAT_GRD SCAT_FCT 1 0 0 NONE 1 " + std::string(124, 'x');
  ASSERT_EQ(longline.size(), 164u);
  table("config", "datatype.tbl",
        "NAM $x t CAT_GRD SCAT_FCT 1 0 0 NONE 1\n"
        "GFS $x t CAT_GRD SCAT_FCT 1 0 0 NONE 1\n" +
            longline + "\nRUC $x t CAT_GRD SCAT_FCT 1 0 0 NONE 1\n");
  // Each pass makes two lookups, and both read the file again because the cut line keeps DtReadin
  // at 0. Were entries appended instead of replaced, the count would grow past NAM and GFS.
  for (int pass = 0; pass < 3; ++pass) {
    const Entry e = get("GFS");
    EXPECT_EQ(e.iret, CFL_LINE_CUT);  // found, with the status of the read
    EXPECT_EQ(get("RUC").iret, CTB_NOT_FOUND);
    EXPECT_EQ(DtReadin, 0);
    EXPECT_EQ(DtTable.numtmpl, 2);  // each read replaces the last one's entries
    EXPECT_EQ(DtTable.info.size(), 2u);
  }

  // Mended, the next lookup reads the whole table once.
  table("config", "datatype.tbl",
        "NAM $x t CAT_GRD SCAT_FCT 1 0 0 NONE 1\nRUC $y t CAT_GRD SCAT_FCT 1 0 0 NONE 1\n");
  const Entry ruc = get("RUC");
  EXPECT_EQ(ruc.iret, 0);
  EXPECT_EQ(ruc.path, "$y");
  EXPECT_EQ(DtReadin, 1);
  EXPECT_EQ(DtTable.numtmpl, 2);
  // With the file gone, a second read would fail, so success here shows that the entries came from
  // memory.
  std::filesystem::remove(td.path() + "/tbl/config/datatype.tbl");
  EXPECT_EQ(get("NAM").iret, 0);  // read once; not again
}

// Names must match exactly, including case and trailing blanks. An unknown name, or one that
// belongs to the other parser, gives 0 with a success status, so a caller has to test the number.
TEST_F(DataTypes, CategoryNames) {
  const struct {
    const char* name;
    int cat, scat;
  } cases[] = {
      {"CAT_IMG", 1, 0},  {"CAT_SFC", 2, 0},  {"CAT_SND", 4, 0},  {"CAT_GRD", 6, 0},
      {"CAT_ENS", 9, 0},  {"cat_grd", 0, 0},  {"SCAT_SFC", 0, 1}, {"SCAT_SND", 0, 5},
      {"SCAT_ANL", 0, 8}, {"SCAT_SNDX", 0, 0}, {"", 0, 0},        {"CAT_GRD ", 0, 0},
  };
  for (const auto& c : cases) {
    int cat = -1, scat = -1, iret = 99;
    ctb_dcatstoi(c.name, cat, iret);
    EXPECT_EQ(cat, c.cat) << c.name;
    EXPECT_EQ(iret, 0);
    ctb_dscatstoi(c.name, scat, iret);
    EXPECT_EQ(scat, c.scat) << c.name;
  }
}

// In "ON/-3:75/-1:-5" the hours before lose their sign and become 3, the minutes are capped at 59,
// and the negative time after becomes 0:00. A first word other than ON, as in "OFF/1/2/ON", leaves
// the first flag 0 but still takes up its place, so 1 and 2 remain the hours before and after.
TEST_F(DataTypes, BinningTexts) {
  const struct {
    const char* text;
    int want[6];  // ionoff, hrsbfr, mnsbfr, hraftr, mnaftr, mstrct
  } cases[] = {
      {"ON/2:00/0:30/ON", {1, 2, 0, 0, 30, 1}},
      {"2/1", {0, 2, 0, 1, 0, 0}},
      {"ON/-3:75/-1:-5", {1, 3, 59, 0, 0, 0}},
      {"NONE", {0, 0, 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0}},
      {"on/1:15/2:45/on", {1, 1, 15, 2, 45, 1}},
      {"OFF/1/2/ON", {0, 1, 0, 2, 0, 1}},
      {"ON/3", {1, 3, 0, 0, 0, 0}},
      {"ON", {1, 0, 0, 0, 0, 0}},
      {"ONX/1/1/ONX", {0, 1, 0, 1, 0, 0}},
      {"1:30/0:15/7", {0, 1, 30, 0, 15, 0}},  // a third token must begin with a letter
  };
  for (const auto& c : cases) {
    int got[6] = {-1, -1, -1, -1, -1, -1};
    int iret = 99;
    ctb_dhrsstoi(c.text, got[0], got[1], got[2], got[3], got[4], got[5], iret);
    EXPECT_EQ(iret, 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.want[i]) << c.text << " #" << i;
  }
}

TEST_F(DataTypes, Preferences) {
  int iret = 99;
  std::string val = "#";
  ctb_pfstr_("TIME_MATCH", val, iret);  // nothing read yet
  EXPECT_EQ(iret, CTB_NOT_FOUND);
  EXPECT_EQ(val, "");
  ctb_pfread_(iret);
  EXPECT_EQ(iret, CTB_NOT_FOUND);  // missing
  table("config", "prefs.tbl", "! only a comment\n");
  ctb_pfread_(iret);
  EXPECT_EQ(iret, CTB_NOT_FOUND);  // no data line

  // Tags are kept to 25 characters and values to 128, so this tag of 30 and its value of 140 are
  // cut, not refused as in the data type table. The AFTER line shows that reading goes on behind
  // them.
  const std::string longtag = std::string(30, 'T');
  table("config", "prefs.tbl",
        "time_match 2 and more words\n"
        "  DEFAULT_MAP   US\n"
        "LONELY\n" +
            longtag + " " + std::string(140, 'v') + "\n" + "AFTER yes\n");
  ctb_pfread_(iret);
  ASSERT_EQ(iret, 0);
  const struct {
    std::string tag, val;
    int iret;
  } cases[] = {
      {"TIME_MATCH", "2", 0},  {"time_match", "2", 0},      {"Default_Map", "US", 0},
      {"LONELY", "", 0},       {longtag.substr(0, 25), std::string(128, 'v'), 0},
      {"AFTER", "yes", 0},     {"and", "", CTB_NOT_FOUND},
  };
  for (const auto& c : cases) {
    val = "#";
    ctb_pfstr_(c.tag, val, iret);
    EXPECT_EQ(iret, c.iret) << c.tag;
    EXPECT_EQ(val, c.val) << c.tag;
  }
  // A second read replaces the entries.
  table("config", "prefs.tbl", "AFTER no\n");
  ctb_pfread_(iret);
  EXPECT_EQ(_prefTbl.npref, 1);
  ctb_pfstr_("AFTER", val, iret);
  EXPECT_EQ(val, "no");
  ctb_pfstr_("TIME_MATCH", val, iret);
  EXPECT_EQ(iret, CTB_NOT_FOUND);
}

}  // namespace
}  // namespace broma
