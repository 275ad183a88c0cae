// The data-type configuration "virdelconf", the analog list names of
// "virdel.cfg" and the newest-file search.
#include "app/input/datatype.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/input/analog_lists.h"
#include "common/field.h"
#include "support/dm_writer.h"
#include "support/sn_convert.h"
#include "support/test_util.h"
#include "zavlib/dm/dm.h"

namespace broma {
namespace {

// Writes small configuration files into a temporary directory, runs the reader on them and
// compares the process-wide table it fills with the expected records. SetUp resets that table, the
// selected-type pointer and the analog names, then points the install path into the same
// directory; TearDown resets the state again, so nothing passes to the next test. Most tests go
// through read(), which writes the local file and keeps the return code and the messages. Tests of
// the installed file call readconfigfile() themselves, as read() would create a local file that
// takes precedence. Tests of the newest file order their files with touch_after() first.
class VirdelConf : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_datatype_state();
    reset_analog_lists_state();
    // No file exists under this path until a test writes one, so a configuration installed on the
    // machine cannot influence the results.
    set_virdelconf_install_path(dir.file("installed/virdelconf"));
  }
  void TearDown() override {
    reset_datatype_state();
    reset_analog_lists_state();
  }

  // Replaces the local virdelconf by text on each call and returns the reader's code. The messages
  // are captured even when err is null, which keeps them out of the test output.
  int read(const std::string& text, std::string* err = nullptr) {
    dir.write("virdelconf", text);
    int rc = -1;
    const std::string e = test::capture_stderr([&] { rc = readconfigfile(); });
    if (err) *err = e;
    return rc;
  }

  test::TempDir dir;
  // Declared after dir because its initialiser needs dir.path(); members are destroyed in reverse
  // order, so this one goes before the directory object.
  test::ScopedCwd cwd{dir.path()};
};

// Changes the file until its status-change time lies after prev (the
// clock the file system stamps with is coarse) and returns that time.
timespec touch_after(const std::string& path, const timespec& prev) {
  // Setting the same mode again still renews the status-change time, so the loop repeats until the
  // file system's clock has moved on. An equal stamp is not enough: two files with one time would
  // have no defined newest.
  for (;;) {
    struct stat st {};
    // A failure ends the loop with prev unchanged; otherwise a missing file would keep it running
    // for ever.
    if (chmod(path.c_str(), 0644) != 0 || stat(path.c_str(), &st) != 0) {
      ADD_FAILURE() << "cannot change " << path;
      return prev;
    }
    if (st.st_ctim.tv_sec > prev.tv_sec || (st.st_ctim.tv_sec == prev.tv_sec && st.st_ctim.tv_nsec > prev.tv_nsec))
      return st.st_ctim;
  }
}

// Expected content of one table record. The type is a plain number, so the cases also pin the
// numbering of the symbols, with -1 for an unknown one.
struct Rec {
  std::string label, datafile;
  int sndtype;
  std::string pattern;
};

// One complete file text and the records it must give, in file order.
struct ConfigCase {
  const char* what;
  std::string text;
  std::vector<Rec> recs;
};

// The cases fix how blanks are treated: the name keeps leading and inner blanks and loses trailing
// ones, while the later fields drop leading blanks and end at the next one. So "/data/my file.snd"
// is read as "/data/my".
TEST_F(VirdelConf, ConfigurationLines) {
  // 301 characters, more than a path field holds; the expected value is the slash and 254 letters.
  // The line built from it has 842 characters, and the record "next" after it proves that no
  // remainder is read as a line of its own.
  const std::string long_path = "/" + std::string(300, 'p');
  const std::vector<ConfigCase> cases = {
      {"the example line", "obs |/data/x.snd|VIRDEL_OBS|/data/*.snd\n", {{"obs", "/data/x.snd", 1, "/data/*.snd"}}},
      {"last line without a line end", "a|/d/file.snd|VIRDEL_OBS|/d/*.snd",
       {{"a", "/d/file.snd", 1, "/d/*.snd"}}},
      {"an empty pattern", "a | /d/f|VIRDEL_OBS|\n", {{"a", "/d/f", 1, ""}}},
      {"an empty data file", "a| |VIRDEL_OBS|/d/*\n", {{"a", "", 1, "/d/*"}}},
      {"unknown symbol", "a|/d/f|VIRDEL_RADAR|/d/*\n", {{"a", "/d/f", -1, "/d/*"}}},
      {"symbols compare exactly", "a|/d/f| virdel_obs|\n", {{"a", "/d/f", -1, ""}}},
      {"empty type field", "a|/d/f||/d/*\n", {{"a", "/d/f", -1, "/d/*"}}},
      {"a blank ends a field", "a|/data/my file.snd|VIRDEL_MDL|\n", {{"a", "/data/my", 2, ""}}},
      {"every symbol",
       "s|f|VIRDEL_SFC|\no|f|VIRDEL_OBS|\np|f|VIRDEL_PFC|\nm|f|VIRDEL_MDL|\nr|f|VIRDEL_ARCH|\nc|f|VIRDEL_ACARS|\n",
       {{"s", "f", 0, ""}, {"o", "f", 1, ""}, {"p", "f", 3, ""}, {"m", "f", 2, ""}, {"r", "f", 5, ""},
        {"c", "f", 4, ""}}},
      {"comments, empty and blank lines, leading blanks of the name, CRLF",
       "# one\n\n  \t\n#two|x|VIRDEL_OBS|\n  Model runs\t|\t/m/run.grd  |VIRDEL_MDL|/m/*.grd\r\n\n",
       {{"  Model runs", "/m/run.grd", 2, "/m/*.grd"}}},
      {"further fields are ignored", "a|f|VIRDEL_OBS|/p/*|extra|more\n", {{"a", "f", 1, "/p/*"}}},
      {"name cut to 15, long line read whole, path cut to 255",
       "A very long data type name|" + long_path + "|VIRDEL_OBS|" + long_path + "|" + std::string(200, 'x') +
           "\nnext|f|VIRDEL_OBS|\n",
       {{"A very long dat", long_path.substr(0, 255), 1, long_path.substr(0, 255)}, {"next", "f", 1, ""}}},
  };
  // The state is not reset between cases, so each read has to replace the table itself. After the
  // six records of "every symbol" the following case expects one record and an empty datatype[1],
  // which held "o" before.
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err;
    ASSERT_EQ(read(c.text, &err), CONFIG_READ);
    EXPECT_EQ(err, "");
    // Fatal on a mismatch, because the loop below indexes the table by the expected count.
    ASSERT_EQ(ndatatypes, static_cast<int>(c.recs.size()));
    for (std::size_t i = 0; i < c.recs.size(); ++i) {
      const DataTypeConfig& d = datatype[i];
      EXPECT_EQ(d.label.view(), c.recs[i].label);
      EXPECT_EQ(d.datafile.view(), c.recs[i].datafile);
      EXPECT_EQ(d.sndtype, c.recs[i].sndtype);
      EXPECT_EQ(d.filepattern.view(), c.recs[i].pattern);
      // The index counts accepted records, not lines: "Model runs" stands on the fifth line of its
      // file and still gets 0.
      EXPECT_EQ(d.typeindex, static_cast<int>(i));
      EXPECT_EQ(d.ntimes, 0);
    }
    // The record after the last stays empty for the automatic mode.
    EXPECT_TRUE(datatype[c.recs.size()].label.empty());
    EXPECT_TRUE(datatype[c.recs.size()].datafile.empty());
  }
}

// A line that is no data type is skipped and named on standard error; the
// good lines around it keep their order and numbers.
TEST_F(VirdelConf, LinesThatAreNoDataTypeAreSkippedWithTheirNumber) {
  // Three bars are the least a line needs: "a|f|VIRDEL_OBS|" passes with an empty pattern, while
  // the same line without its last bar is refused.
  const std::string shape = ": skipped, not NAME|DATAFILE|TYPE|PATTERN\n";
  const std::string binary = ": skipped, it holds non-printing characters\n";
  // The member why refers to one of the two strings above, which must therefore outlive the
  // vector.
  struct Bad {
    const char* what;
    std::string line;
    const std::string& why;
  };
  // Except for the offending byte, the binary cases are well formed, so that byte alone causes the
  // refusal. The NUL case passes its length of 19, since a constructor from a plain literal would
  // stop before the NUL. A tab counts as a blank, not as non-printing, hence the shape message for
  // the blank name.
  const std::vector<Bad> bad = {
      {"a format text", "%s%s%n", shape},
      {"three fields", "a|/d/f|VIRDEL_OBS", shape},
      {"two fields", "a | /d/f", shape},
      {"a line of bars", "|||", shape},
      {"no name", " \t|/d/f|VIRDEL_OBS|", shape},
      {"a control character", "a|/d/f\x01|VIRDEL_OBS|", binary},
      {"a NUL", std::string("a|/d/f|VIRDEL_OBS|\0", 19), binary},
      {"bytes beyond ASCII", "Mod\xc3\xa8le|/d/f|VIRDEL_MDL|", binary},
      {"DEL", "a|/d/f\x7f|VIRDEL_OBS|", binary},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::string err;
    ASSERT_EQ(read("# types\ngood|/d/g|VIRDEL_OBS|\n" + b.line + "\nlast|/d/l|VIRDEL_PFC|\n", &err), CONFIG_READ);
    EXPECT_EQ(err, "virdelconf:3" + b.why);
    ASSERT_EQ(ndatatypes, 2);
    EXPECT_EQ(datatype[0].label.view(), "good");
    EXPECT_EQ(datatype[1].label.view(), "last");
    // A skipped line uses up no index.
    EXPECT_EQ(datatype[1].typeindex, 1);
  }
}

// A file without one data type stops the program as a missing one does.
TEST_F(VirdelConf, AFileWithoutADataTypeLineIsRefused) {
  std::string noise;
  // As 37 is odd, it shares no factor with 256, so the 256 steps give every byte value once,
  // starting 11, 48, 85. The noise thus holds NUL and line ends and is the same on each run.
  for (int i = 0; i < 256; ++i) noise += static_cast<char>((i * 37 + 11) % 256);
  const std::vector<std::pair<const char*, std::string>> files = {
      {"empty", ""}, {"only comments", "# one\n#two|x|VIRDEL_OBS|\n"}, {"garbage", "%s%s%n\nhello world\n"},
      {"binary", noise}};
  for (const auto& [what, text] : files) {
    SCOPED_TRACE(what);
    std::string err;
    EXPECT_EQ(read(text, &err), CONFIG_NO_TYPES);
    EXPECT_EQ(ndatatypes, 0);
    // Searched for rather than compared, because a file such as "garbage" first gets messages for
    // its skipped lines.
    EXPECT_NE(err.find("virdelconf: no data type line\n"), std::string::npos) << err;
  }
  // The installed file is named when it is the one read.
  std::filesystem::remove(dir.file("virdelconf"));
  // With the local file removed the reader falls back to this one, and its message must then carry
  // the full installed path.
  dir.write("installed/virdelconf", "# nothing\n");
  int rc = 0;
  const std::string err = test::capture_stderr([&] { rc = readconfigfile(); });
  EXPECT_EQ(rc, CONFIG_NO_TYPES);
  EXPECT_EQ(err, dir.file("installed/virdelconf") + ": no data type line\n");
}

TEST_F(VirdelConf, AtMost32DataTypes) {
  std::string text;
  // The names run from t0 to t32. The 33rd line finds no room and is dropped, yet the call still
  // reports CONFIG_READ.
  for (int i = 0; i < 33; ++i) text += "t" + std::to_string(i) + "|/d/" + std::to_string(i) + "|VIRDEL_OBS|\n";
  ASSERT_EQ(read(text), CONFIG_READ);
  EXPECT_EQ(ndatatypes, 32);
  EXPECT_EQ(datatype[31].label.view(), "t31");
  EXPECT_EQ(datatype[31].typeindex, 31);
}

TEST_F(VirdelConf, NoConfigurationFile) {
  reset_datatype_state();
  // Neither place has a file now: this path is not created, and without read() the working
  // directory holds no virdelconf.
  set_virdelconf_install_path(dir.file("nowhere/virdelconf"));
  int rc = 0;
  const std::string err = test::capture_stderr([&] { rc = readconfigfile(); });
  EXPECT_EQ(rc, CONFIG_NOT_FOUND);
  EXPECT_EQ(err, "Could not read either a local or global config file.\n");
  EXPECT_EQ(ndatatypes, 0);
}

TEST_F(VirdelConf, InstallationFileWhenTheWorkingDirectoryHasNone) {
  dir.write("installed/virdelconf", "global|/g/file|VIRDEL_OBS|\n");
  ASSERT_EQ(readconfigfile(), CONFIG_READ);
  ASSERT_EQ(ndatatypes, 1);
  EXPECT_EQ(datatype[0].label.view(), "global");
  // The working directory's file wins.
  ASSERT_EQ(read("local|/l/file|VIRDEL_OBS|\n"), CONFIG_READ);
  EXPECT_EQ(datatype[0].label.view(), "local");
  EXPECT_EQ(virdelconf_install_path(), dir.file("installed/virdelconf"));
  // An empty path selects the built-in default location.
  set_virdelconf_install_path("");
  EXPECT_EQ(virdelconf_install_path(), "/MORLIX/mxscrpts/resource/virdelconf");
}

TEST_F(VirdelConf, LatestFileTakesTheNewestMatch) {
  // Time zero lies before any current stamp, so the first file passes at once; each later one must
  // then get a time after its predecessor's.
  timespec t{0, 0};
  // Changed in the order b, c, a: a is the newest, although glob lists it first.
  for (const char* name : {"grids/b.grd", "grids/c.grd", "grids/a.grd"}) t = touch_after(dir.write(name, "x"), t);
  // Written after the grids but outside the pattern, so it must not be chosen.
  dir.write("grids/notes.txt", "x");
  ASSERT_EQ(read("a|LATEST_FILE|VIRDEL_MDL|" + dir.file("grids/*.grd") + "\n"), CONFIG_READ);
  ASSERT_EQ(ndatatypes, 1);
  EXPECT_EQ(datatype[0].datafile.view(), dir.file("grids/a.grd"));
  EXPECT_EQ(datatype[0].sndtype, VIRDEL_MDL);
  // Only the data file is replaced by the match; the record keeps its pattern.
  EXPECT_EQ(datatype[0].filepattern.view(), dir.file("grids/*.grd"));

  // A pattern that matches nothing leaves the data file empty.
  ASSERT_EQ(read("a|LATEST_FILE|VIRDEL_MDL|" + dir.file("none/*") + "\n"), CONFIG_READ);
  // The record itself stays, and nothing of the previous read's "a.grd" may remain in it.
  EXPECT_TRUE(datatype[0].datafile.empty());
  // Without a pattern the word is not taken as a file.
  ASSERT_EQ(read("a|LATEST_FILE|VIRDEL_MDL|\n"), CONFIG_READ);
  EXPECT_TRUE(datatype[0].datafile.empty());
}

// The converter's DM sounding file of the three real soundings.
void write_sounding_file(const std::string& path) {
  std::vector<test::SnReport> reports;
  for (const char* f : {"OUN_1999050400.txt", "OUN_2011052212.txt", "OUN_2013012012.txt"}) {
    test::SnReport r;
    std::string error;
    // ASSERT macros need a function returning void and leave only this one; the caller goes on
    // after a failure.
    ASSERT_TRUE(test::sn_read_text(test::data_path(std::string("soundings/") + f), r, error)) << error;
    reports.push_back(r);
  }
  const test::SnStation oun{"OUN", 72357, 35.18f, -97.44f, 357.0f, "OK", "US"};
  // The folder "snd" does not exist when the first file is saved.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(test::dm_build(test::sn_file_desc(reports, {oun}, 11)).save(path));
}

TEST_F(VirdelConf, SoundingFilesOfTheConverter) {
  timespec t{0, 0};
  for (const char* name : {"snd/oun_b.snd", "snd/oun_a.snd", "snd/oun_c.snd"}) {
    write_sounding_file(dir.file(name));
    t = touch_after(dir.file(name), t);
  }
  // Both records share one pattern. The first names the oldest file outright and must keep it
  // although newer ones match.
  ASSERT_EQ(read("OUN raobs|" + dir.file("snd/oun_b.snd") + "|VIRDEL_OBS|" + dir.file("snd/*.snd") +
                 "\nNewest raobs|LATEST_FILE|VIRDEL_OBS|" + dir.file("snd/*.snd") + "\n"),
            CONFIG_READ);
  ASSERT_EQ(ndatatypes, 2);
  EXPECT_EQ(datatype[0].datafile.view(), dir.file("snd/oun_b.snd"));
  EXPECT_EQ(datatype[1].datafile.view(), dir.file("snd/oun_c.snd"));  // changed last
  for (int i : {0, 1}) {
    setconfigdatapointer(i);
    // Fatal, since the following lines dereference the pointer.
    ASSERT_EQ(curdatatype_ptr, &datatype[static_cast<std::size_t>(i)]);
    EXPECT_EQ(curdatatype_ptr->sndtype, VIRDEL_OBS);
    // The chosen file is the sounding file itself: three times, one station.
    reset_dm_state();
    // iret starts at -1, so an open that left it untouched would not pass for success.
    int iflno = 0, ftype = 0, src = 0, nrow = 0, ncol = 0, nprt = 0, nfhdr = 0, iret = -1;
    dm_open_(curdatatype_ptr->datafile.view(), false, false, iflno, ftype, src, nrow, ncol, nprt, nfhdr, iret);
    ASSERT_EQ(iret, 0);
    EXPECT_EQ(std::vector<int>({ftype, nrow, ncol}), std::vector<int>({2, 3, 1}));
    dm_clos_(iflno, iret);
  }
  // The fixture does not reset the DM state, so this test does it itself.
  reset_dm_state();
}

TEST_F(VirdelConf, SelectingTheCurrentDataType) {
  ASSERT_EQ(read("a|f|VIRDEL_OBS|\nb|g|VIRDEL_OBS|\n"), CONFIG_READ);
  // Reading a configuration selects no data type.
  EXPECT_EQ(curdatatype_ptr, nullptr);
  setconfigdatapointer(1);
  EXPECT_EQ(curdatatype_ptr, &datatype[1]);
  // With two types the indexes 0 to 2 are accepted; others are ignored and leave the selection
  // where it was.
  for (int bad : {-1, 3, 32, 1000}) {
    setconfigdatapointer(bad);
    EXPECT_EQ(curdatatype_ptr, &datatype[1]) << bad;
  }
  setconfigdatapointer(ndatatypes);  // the empty record after the last
  EXPECT_EQ(curdatatype_ptr, &datatype[2]);
  EXPECT_TRUE(curdatatype_ptr->label.empty());

  // With no data type, index 0 is that empty record; 32 types leave none.
  reset_datatype_state();
  setconfigdatapointer(0);
  EXPECT_EQ(curdatatype_ptr, &datatype[0]);
  std::string text;
  // Equal names are accepted; the point is to fill the table.
  for (int i = 0; i < 32; ++i) text += "t|f|VIRDEL_OBS|\n";
  ASSERT_EQ(read(text), CONFIG_READ);
  setconfigdatapointer(32);
  // Index 32 equals ndatatypes, but a full table has no empty record behind it, so the earlier
  // selection of record 0 remains.
  EXPECT_EQ(curdatatype_ptr, &datatype[0]);
}

TEST_F(VirdelConf, FileLists) {
  int err = -1;
  EXPECT_TRUE(getfiles("", err).empty());
  EXPECT_EQ(err, GETFILES_FAILED);
  EXPECT_TRUE(getfiles(dir.file("*.snd"), err).empty());
  EXPECT_EQ(err, 0);  // no match is an empty list, not an error
  dir.write("b.snd", "");
  dir.write("a.snd", "");
  dir.write("c.txt", "");
  // The files were created as b, then a; the list comes back sorted by name.
  EXPECT_EQ(getfiles(dir.file("*.snd"), err), (std::vector<std::string>{dir.file("a.snd"), dir.file("b.snd")}));
  EXPECT_EQ(err, 0);

  // Starts with a value, so the first check below proves that the failed search returned an empty
  // optional.
  std::optional<std::string> latest = std::string("x");
  EXPECT_EQ(test::capture_stderr([&] { latest = getlatestfile(""); }), "An error occured trying to find files.\n");
  EXPECT_FALSE(latest);
  EXPECT_EQ(test::capture_stderr([&] { latest = getlatestfile(dir.file("*.grd")); }), "");
  EXPECT_FALSE(latest);
}

TEST_F(VirdelConf, AnalogListNames) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nullopt: no virdel.cfg
    std::string sars, sup;
    bool message;
  };
  set_analog_list_dir("/opt/analogs");
  // 100 characters, against a field of 80.
  const std::string long_name = "/" + std::string(99, 'n');
  const std::vector<Case> cases = {
      {"no file", std::nullopt, "/opt/analogs/nlist.txt", "/opt/analogs/sup.txt", true},
      {"two lines", "/l/hail.txt\n/l/sup.txt\n", "/l/hail.txt", "/l/sup.txt", false},
      {"one line", "/l/hail.txt\n", "/l/hail.txt", "/opt/analogs/sup.txt", false},
      {"empty file", "", "/opt/analogs/nlist.txt", "/opt/analogs/sup.txt", false},
      {"no last line end, CRLF", "/l/hail.txt\r\n/l/sup.txt", "/l/hail.txt", "/l/sup.txt", false},
      {"a long name is cut to the field", long_name + "\n/l/s\n", long_name.substr(0, 80), "/l/s", false},
      {"a NUL ends a name", std::string("/l/ha\0il.txt\n/l/s\n", 18), "/l/ha", "/l/s", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The directory is shared by the cases, so a file from the previous one would hide the
    // missing-file case. The result is ignored because there may be nothing to remove.
    std::remove(dir.file("virdel.cfg").c_str());
    if (c.file) dir.write("virdel.cfg", *c.file);
    const std::string err = test::capture_stderr([] { read_virdel_config(); });
    EXPECT_EQ(err, c.message ? "Could not read virdel.cfg file. Use default.\n" : "");
    // One form for both: the 80-character blank-padded field.
    EXPECT_EQ(sars_filename.view(), field(c.sars, 80));
    // Defaults apply to each name separately and replace old values: after "two lines" has set
    // "/l/sup.txt", "one line" must bring back the default "sup.txt".
    EXPECT_EQ(sup_filename.view(), field(c.sup, 80));
  }
}

}  // namespace
}  // namespace broma
