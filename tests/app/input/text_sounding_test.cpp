// The archive text format, the two older listings, the format dispatcher
// and the convective-scheme input.
#include "app/input/text_sounding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/core/sounding.h"
#include "app/input/bulletin.h"
#include "app/input/history.h"
#include "app/state/raob_title.h"
#include "common/strformat.h"
#include "common/workdir.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

// Reads in binary so that line ends are compared as written. A file that cannot be opened gives an
// empty string and no error, which then shows up in the caller's comparison.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A line end that closes the text adds no empty entry: "a\nb\n" gives two lines. Counts of lines
// can therefore be compared directly with the number of lines written.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

// Working rows of the current sounding, in kTextColumns order.
std::vector<TextRow> current_rows() {
  std::vector<TextRow> rows;
  // Columns are looked up by name, so the rows come out in the same order whatever order the
  // current sounding stores them in, and two soundings can be compared value by value.
  const int cols[6] = {getParmIndex("PRES"), getParmIndex("HGHT"), getParmIndex("TEMP"),
                       getParmIndex("DWPT"), getParmIndex("DRCT"), getParmIndex("SPED")};
  for (int i = 0; i < sndg_levels(); ++i) {
    TextRow r;
    for (int c = 0; c < 6; ++c) r[static_cast<std::size_t>(c)] = sndg_value(i, cols[c]);
    rows.push_back(r);
  }
  return rows;
}

// Each test starts and ends with the core, parcel, history, title and reader state reset. The work
// directory and the current directory are both the test's temporary one, so files named without a
// path stay inside it.
class TextSounding : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    reset_parcel_state();
    reset_history_state();
    reset_raob_title_state();
    reset_text_sounding_state();
    set_work_dir(dir.path());
  }
  void TearDown() override {
    reset_history_state();
    reset_core_state();
    reset_parcel_state();
    reset_raob_title_state();
    reset_text_sounding_state();
    set_work_dir("");
  }

  // Reads a file of the given text through the dispatcher.
  short read(const std::string& text, std::string* printed = nullptr) {
    // The dispatcher takes no path; it opens the file named in the configuration, so that has to
    // be set before the call. The name stays set afterwards, and a later test step can compare
    // with it.
    config.sndgfile = dir.write("sounding.txt", text);
    short rc = -1;
    const std::string o = test::capture_stdout([&] { rc = get_sndg(); });
    if (printed) *printed = o;
    return rc;
  }

  // A current sounding the history owns, as a loader leaves it.
  void install(const std::vector<std::vector<float>>& rows, std::string_view columns = kTextColumns) {
    // Ownership of the record passes to the history. A failed assertion here leaves this helper
    // only, and the calling test goes on.
    auto rec = test::install_sounding(columns, rows);
    ASSERT_TRUE(rec);
    history_add(&hist, std::move(rec));
  }

  // cwd is built from dir.path(), so dir has to be declared first. Destruction runs the other way
  // round, and cwd is finished before the directory object goes.
  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
};

const std::vector<std::vector<float>> kFourLevels = {
    {1000, 100, 25, 20, 180, 10}, {850, 1500, 15, 12, 220, 25}, {700, 3100, 5, -2, 250, 35}, {500, 5800, -12, -30, 260, 50}};

TEST_F(TextSounding, ArchiveRoundTripOfARealSounding) {
  test::ScopedTrace tracing;  // the test reads trace lines
  auto rec = test::load_sounding_text(test::data_path("soundings/OUN_2013012012.txt"));
  ASSERT_TRUE(rec);
  // Copied before the file is read back, because current_rows() looks at whatever sounding is
  // current and that read installs a new one.
  const std::vector<TextRow> written = current_rows();
  history_add(&hist, std::move(rec));
  // The parcel is chosen before writing, as the file's parcel section, checked below, describes
  // the current one.
  define_parcel(1, 0);
  raobtitle = "OUN 130120/1200";
  const std::string path = dir.file("saved.txt");
  ASSERT_EQ(write_file2(path), 0);
  const std::string file = slurp(path);
  EXPECT_NE(file.find("----- Parcel Information-----\n*** SFC PARCEL ***\n"), std::string::npos);
  EXPECT_NE(file.find("All heights AGL\n\n----- Moisture -----\nPrecip Water:    "), std::string::npos);
  // A value that could not be computed would print as nan or inf. The search respects case, so
  // "Parcel Information" does not match; a heading with a lower-case "inf" would break this check.
  EXPECT_EQ(file.find("nan"), std::string::npos);
  EXPECT_EQ(file.find("inf"), std::string::npos);

  config.sndgfile = path;
  std::string printed;
  printed = test::capture_stdout([&] { EXPECT_EQ(get_sndg(), TEXT_OK); });
  EXPECT_EQ(printed.substr(0, printed.find('\n') + 1), "1   1   0   1   0\n");
  EXPECT_NE(printed.find("[READ_SNDG1] - Starting\n"), std::string::npos);
  EXPECT_NE(printed.find("Got Herex: OUN 130120/1200\n"), std::string::npos);

  const Sounding* s = getGlobalSounding();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->data_type, 5);
  EXPECT_EQ(s->stid.view(), "ARCH");
  EXPECT_EQ(s->time.view(), "ARCH");
  // The newly read sounding is both the current one and the first entry of the history, so the two
  // must point to the same record.
  EXPECT_EQ(history_data(history_first(&hist)), s);
  EXPECT_EQ(s->nlev, numlvl);
  EXPECT_EQ(s->nlev_orig, numlvl);
  EXPECT_EQ(raobtitle.view(), "OUN 130120/1200");  // drawn, a line end would show as a box
  const std::vector<TextRow> read_back = current_rows();
  ASSERT_EQ(read_back.size(), written.size());
  // Values are written with two decimals, so each may differ by half of the last digit: 7.846
  // would return as 7.85, which is 0.004 off.
  for (std::size_t i = 0; i < written.size(); ++i)
    for (std::size_t c = 0; c < 6; ++c) EXPECT_NEAR(read_back[i][c], written[i][c], 0.005) << i << " " << c;
  // A fresh load starts with its original data equal to its working data, so nothing counts as
  // changed yet.
  EXPECT_EQ(s->orig, s->data);
}

TEST_F(TextSounding, ArchiveLayout) {
  // A missing column is written missing.
  install({{1000, 100, 25, 20, 180}, {850, 1500, 15, 12, 220}, {700, 3100, 5, -2, 250}},
          "PRES;HGHT;TEMP;DWPT;DRCT");
  // The title brings its own line end here, and the layout still expects exactly one blank line
  // after it.
  raobtitle = "TITLE\n";
  ASSERT_EQ(write_file2(dir.file("three.txt")), 0);
  EXPECT_EQ(slurp(dir.file("three.txt")),
            "%TITLE%\nTITLE\n\n"
            "   LEVEL       HGHT       TEMP       DWPT       WDIR       WSPD\n" +
                std::string(67, '-') +
                "\n%RAW%\n"
                " 1000.00,    100.00,     25.00,     20.00,    180.00,  -9999.00\n"
                "  850.00,   1500.00,     15.00,     12.00,    220.00,  -9999.00\n"
                "  700.00,   3100.00,      5.00,     -2.00,    250.00,  -9999.00\n"
                "%END%\n\n");  // three levels: no derived block

  // The writer creates no directories: a path through missing ones gives the error status and a
  // message.
  std::string out = test::capture_stdout([&] { EXPECT_EQ(write_file2(dir.file("no/such/dir.txt")), TEXT_NOT_WRITTEN); });
  EXPECT_EQ(out, "Unable to write output file!\n");
}

TEST_F(TextSounding, DerivedBlockOfANeverBuoyantParcel) {
  // Cold, dry surface air under warm air: no LFC, so no EL either.
  install({{1000, 100, 0, -20, 0, 5}, {850, 1500, 10, -20, 0, 5}, {700, 3100, 5, -25, 0, 5}, {500, 5800, -10, -40, 0, 5}});
  define_parcel(1, 0);
  // Four levels are enough for the derived block, which a three-level file goes without, so the
  // missing values below really are written.
  ASSERT_EQ(write_file2(dir.file("stable.txt")), 0);
  const std::string file = slurp(dir.file("stable.txt"));
  // With no LFC and no EL there is no layer to compute NCAPE over. The missing value must be
  // carried through to the text rather than enter the arithmetic, where it could end as nan or a
  // meaningless number.
  EXPECT_NE(file.find("NCAPE:           -9999.00 m/s2\n\n"), std::string::npos) << file;
  EXPECT_NE(file.find("EL:      -9999mb      -9999m\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("nan"), std::string::npos);
  EXPECT_EQ(file.find("inf"), std::string::npos);
}

TEST_F(TextSounding, ArchiveReaderCases) {
  const std::string head = "%TITLE%\n T\n\n%RAW%\n";
  // Pressure falls by 1 with each i, so the pressure of the last level tells which row was read
  // last: row(5) is 995. A row has 63 characters before its line end, and the 150 blanks added in
  // the first case make a line of 213.
  auto row = [](int i) { return strformat("%8.2f,  %8.2f,  %8.2f,  %8.2f,  %8.2f,  %8.2f\n", 1000.0 - i, 10.0 * i, 20.0, 10.0, 90.0, 5.0); };
  std::string many = head;
  // Ten rows more than the reader keeps. The last one kept is i = 149, at 1000 - 149 = 851, which
  // shows that the surplus is dropped at the end and not at the start.
  for (int i = 0; i < 160; ++i) many += row(i);
  struct Case {
    const char* what;
    std::string text;
    short rc;
    int levels;
    float last_pres;
  };
  const std::vector<Case> cases = {
      {"a 200-character line is one row", head + row(0).substr(0, row(0).size() - 1) + std::string(150, ' ') + "\n" + row(1) + "%END%\n", 0, 2, 999},
      {"160 rows keep the first 150", many + "%END%\n", 0, 150, 851},
      {"rows run to the end of the file", head + row(0) + row(1), 0, 2, 999},
      {"a line without six numbers is passed over", head + row(0) + "1000, 2, 3\nnot a row\n" + row(1) + "%END%\n", 0, 2, 999},
      {"a comma is needed after each number but the last", head + "1000 10 20 10 90 5\n" + row(2) + "%END%\n", 0, 1, 998},
      {"a later %RAW% starts again", head + row(0) + "%END%\n%RAW%\n" + row(5) + "%END%\n", 0, 1, 995},
      {"lines outside the rows are ignored", head + "%END%\n" + row(3) + "%RAW%\n" + row(4), 0, 1, 996},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(read(c.text), c.rc);
    // Must hold before the next line, which uses the count to index the last level.
    ASSERT_EQ(numlvl, c.levels);
    EXPECT_FLOAT_EQ(sndg_value(numlvl - 1, getParmIndex("PRES")), c.last_pres);
  }
}

TEST_F(TextSounding, LongTitleKeeps79Characters) {
  const std::string title(120, 't');
  // The title is 120 characters long, so 41 are dropped. Those must be consumed with their line,
  // leaving the data line as the one level.
  ASSERT_EQ(read("%TITLE%\n" + title + "\n%RAW%\n 1000, 1, 2, 3, 4, 5\n"), TEXT_OK);
  EXPECT_EQ(raobtitle.view(), title.substr(0, 79));
  EXPECT_EQ(numlvl, 1);  // the rest of the title line is no row
}

// An edited sounding saved and read back is a fresh load: no mark.
TEST_F(TextSounding, TheEditedMarkOfASavedTitleIsNotReadBack) {
  ASSERT_EQ(read("%TITLE%\nOUN 110522/1200 (edited)\n%RAW%\n 1000, 1, 2, 3, 4, 5\n"), TEXT_OK);
  // The blank before the mark goes with it, so the title ends at the hour.
  EXPECT_EQ(raobtitle.view(), "OUN 110522/1200");
}

TEST_F(TextSounding, ReadsWithoutRowsChangeNothing) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // The state that must survive: a sounding, its one history entry, a title and a storm motion.
  // The storm motion differs from the 240/35 in one of the texts, so a reader that stored it
  // before finding any rows would be caught.
  install(kFourLevels);
  raobtitle = "KEPT";
  st_dir = 10;
  st_spd = 20;
  const Sounding* before = getGlobalSounding();
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"archive without rows", "%TITLE%\nNEW\n%RAW%\n%END%\n", ""},
      {"title but no %RAW%", "%TITLE%\nNEW\n 1000, 1, 2, 3, 4, 5\n", "Unknown sounding file format.  Read aborted.\n"},
      {"third format without rows", "NEW\nWETBULB\nSMOOTHED\nSTORM\n240, 35\n", ""},
      {"second format without rows", "   PRES      HGHT      TEMP      DWPT      DRCT      SPED\nend\n", ""},
  };
  // The cases run one after another on the same installed state, so a change made by one would
  // also fail those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string printed;
    EXPECT_EQ(read(c.text, &printed), TEXT_UNREADABLE);
    // An empty message leaves the printed text unchecked; the return code and the unchanged state
    // still are.
    if (!c.message.empty()) {
      EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    }
    EXPECT_EQ(getGlobalSounding(), before);
    EXPECT_EQ(history_size(&hist), 1);
    EXPECT_EQ(raobtitle.view(), "KEPT");
    EXPECT_EQ(st_dir, 10);
    EXPECT_EQ(st_spd, 20);
  }
  config.sndgfile = dir.file("absent.txt");
  EXPECT_EQ(get_sndg(), TEXT_NOT_OPENED);
  // A FIFO (whose open would wait for a writer) and a directory are no
  // sounding files.
  const std::string fifo = dir.file("pipe.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Both names exist, so being able to find the path is not enough: each must give the same status
  // as an absent file and leave the current sounding in place.
  for (const std::string& name : {fifo, dir.path()}) {
    config.sndgfile = name;
    EXPECT_EQ(get_sndg(), TEXT_NOT_OPENED) << name;
    EXPECT_EQ(getGlobalSounding(), before);
  }
}

TEST_F(TextSounding, OlderListings) {
  test::ScopedTrace tracing;  // the test reads trace lines
  std::string printed;
  // Second format: the header first, rows of six numbers apart, up to a line that is none.
  ASSERT_EQ(read("   PRES      HGHT      TEMP      DWPT      DRCT      SPED\n"
                 " 1000.0    100.0   25.0   20.0   180.0   10.0\n"
                 "  850.0   1500.0   15.0   12.0   220.0   25.0\n"
                 "-----\n"
                 "  700.0   3100.0    5.0   -2.0   250.0   35.0\n",
                 &printed),
            TEXT_OK);
  EXPECT_NE(printed.find("[SNDG2] Reading sounding\n#0   1000   100   25.0   20.0    180   10\n#1   850"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("[SNDG2] Finished reading sounding\n"), std::string::npos);
  // The dashes end the table, so the 700 mb row after them is not read although it is well formed.
  EXPECT_EQ(numlvl, 2);
  EXPECT_EQ(getGlobalSounding()->stid.view(), "UNKNOWN");
  EXPECT_EQ(getGlobalSounding()->data_type, 5);
  // This format carries no title or station, so the file name stands in for the title and the
  // station is UNKNOWN.
  EXPECT_EQ(raobtitle.view(), config.sndgfile.view());

  // Third format: title, "RAW" rows of eight numbers (values 1-4, 7, 8), storm motion.
  const std::string third =
      "OUN 20 JAN 2013 12 UTC OBSERVED SOUNDING DATA\n"
      "   PRES    HGHT   TEMP   DWPT  WETBULB  THTE   DRCT   SPED\n"
      "RAW DATA\n"
      " 978.0, 345, 7.8, 0.8, 4.4, 294.6, 325, 14\n"
      " 925.0, 798, 3.4, -2.6, 0.6, 292.7, 340, 32\n"
      "SMOOTHED DATA\n"
      " 978.0, 345, 7.0, 0.0, 4.0, 294.0, 320, 10\n"
      "STORM\n"
      "240, 35\n";
  ASSERT_EQ(read(third, &printed), TEXT_OK);
  EXPECT_NE(printed.find("Storm Motion = 240/ 35\n"), std::string::npos) << printed;
  EXPECT_EQ(st_dir, 240);
  EXPECT_EQ(st_spd, 35);
  ASSERT_EQ(numlvl, 2);
  // The second RAW row has eight numbers; 0.6 and 292.7, the fifth and sixth, are left out. The
  // smoothed row that follows must not be added, which the count of two above shows.
  EXPECT_EQ(current_rows()[1], (TextRow{925, 798, 3.4f, -2.6f, 340, 32}));
  EXPECT_EQ(getGlobalSounding()->stid.view(), "ARCH");
  // This format keeps 39 characters of its title line, ending in "SOUNDIN", whereas the archive
  // format keeps 79.
  EXPECT_EQ(raobtitle.view(), third.substr(0, 39));

  // Without a "RAW" section the smoothed rows are read.
  ASSERT_EQ(read("T\nWETBULB\nSMOOTHED\n 978.0, 345, 7.0, 0.0, 4.0, 294.0, 320, 10\n"), TEXT_OK);
  EXPECT_EQ(current_rows()[0], (TextRow{978, 345, 7, 0, 320, 10}));
  EXPECT_EQ(history_size(&hist), 2);  // every read adds its record
}

TEST_F(TextSounding, BulletinsGoToTheDecoder) {
  test::ScopedTrace tracing;  // the test reads trace lines
  std::string printed;
  // The status is the bulletin decoder's own and not TEXT_UNREADABLE. Together with the decoder's
  // line in the output, it shows that the text was handed on and not refused as an unknown format.
  EXPECT_EQ(read("TTAA 70121 72357\n\nTTBB 70120 72357\n", &printed), BULLETIN_FAILED);  // no data: the decoder fails
  EXPECT_NE(printed.find("Decoding Input File:  " + dir.file("sounding.txt")), std::string::npos) << printed;
}

TEST_F(TextSounding, SchemeInput) {
  install({{1000, 100, 25, 20, 180, 10}, {850, 1500, 15, 12, 270, 20}});
  // The title ends in a line end, yet the second line expected is the type: the writer must not
  // leave a blank line between them.
  raobtitle = "TITLE\n";
  raob_type = "Observed";
  write_scheme_file("KF");
  const std::vector<std::string> lines = split_lines(slurp(work_path("cpdata.txt")));
  // Four heading lines and one line for each of the two levels. The count is asserted first
  // because the lines are then indexed.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "TITLE");
  EXPECT_EQ(lines[1], "Observed");
  EXPECT_EQ(lines[2], "KF");
  EXPECT_EQ(lines[3], "Levels = 2");
  // Pressure, temperature, mixing ratio, u, v, then OMEG and TKEL, which it lacks.
  EXPECT_EQ(lines[5], strformat("%8.2f,   %8.2f,   %8.2f,   %8.2f,   %8.2f,   %8.3f,   %8.3f", 850.0, 15.0,
                                mixratio(850, 12), i_wndu(850, 0), i_wndv(850, 0), -9999.0, -9999.0));
  // The missing value takes 9 characters, one more than the field's width of 8, and is printed in
  // full; hence the comparison of the last 9 characters on both level lines.
  for (std::size_t i = 4; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(lines[i].size() - 9), "-9999.000");
}

TEST_F(TextSounding, SettingsFileAndCommandLine) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // Has to run before the file is written below: the temporary directory is still empty, so the
  // settings cannot be opened.
  EXPECT_EQ(read_config(), SETTINGS_NOT_OPENED);
  dir.write("broma.cfg", "1\n2\n3\n4\n5\n6\n7\nData file\n" + std::string(50, 'f') +
                             "\nPrinter type\nHPGL2-LONG-NAME\nPrinter port\nlp0\n");
  std::string out = test::capture_stdout([] { EXPECT_EQ(read_config(), 0); });
  // The name in the file has 50 characters and 39 are kept; the printed line shows the shortened
  // name as well.
  EXPECT_EQ(config.sndgfile.view(), std::string(39, 'f'));
  EXPECT_EQ(config.printer_type.view(), "HPGL2-LONG-NAME");
  EXPECT_EQ(config.printer_port.view(), "lp0");
  EXPECT_EQ(out, "Default Sounding Data File:  " + std::string(39, 'f') +
                     "\nDefault Printer Type:  HPGL2-LONG-NAME\nDefault Printer Port:  lp0\n");

  const char* none[] = {"broma"};
  // With no argument, or an empty one as in the next call, the name from the settings file stays.
  read_command(1, none);
  EXPECT_EQ(config.sndgfile.view(), std::string(39, 'f'));
  const char* empty[] = {"broma", ""};
  read_command(2, empty);
  EXPECT_EQ(config.sndgfile.view(), std::string(39, 'f'));
  const std::string long_name(300, 'x');
  const char* args[] = {"broma", long_name.c_str()};
  read_command(2, args);
  // A name from the command line is cut at 255 characters, so the limit of 39 belongs to reading
  // the settings file and not to the field itself.
  EXPECT_EQ(config.sndgfile.view(), long_name.substr(0, 255));
}

}  // namespace
}  // namespace broma
