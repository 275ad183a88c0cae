/*
 * Prints whole soundings and reads the plot file back to check what lands on the page, how the
 * file reaches the spooler and what a failed print reports. A case loads a sounding, which becomes
 * the current one in shared globals, adjusts titles, overlay or parcel after the load, then calls
 * printed(), or print() where the outcome itself is checked. Barbs and omega are also drawn alone
 * through plot_of. Commands are found by their exact parameter text, with xy turning page
 * coordinates into the plotter's.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/core/parcel.h"
#include "app/core/thermo.h"
#include "common/strformat.h"
#include "hpgl_fixture.h"
#include "support/profiles.h"

namespace broma {
namespace {

using Rows = std::vector<std::vector<float>>;
using test::PlotItem;
using test::PlotRead;

// The surface parcel has more CAPE than the most unstable of the lowest
// 400 mb (the latter starts at 950 mb, above the surface's buoyancy).
Rows surface_beats_mu() {
  return {
      {1000, 100, 30.6, 21.9, 180, 15}, {950, 560, 29.9, 19.7, 190, 25},  {900, 1020, 25.6, 17.4, 200, 30},
      {850, 1500, 16.1, 8.9, 210, 35},  {800, 2000, 12.4, 2.2, 220, 38},   {700, 3080, 9.7, -4.0, 230, 42},
      {600, 4280, -2, -14, 240, 48},    {500, 5680, -11, -26, 245, 55},    {400, 7330, -23, -38, 250, 62},
      {300, 9330, -38, -50, 255, 70},   {200, 11980, -55, -65, 260, 80},   {100, 16430, -65, -80, 265, 40},
  };
}

// Parameters are compared as text, so "1,20" matches neither "1, 20" nor "1,200".
int count(const PlotRead& r, std::string_view name, std::string_view params) {
  int n = 0;
  for (const PlotItem& it : test::commands(r, name)) n += it.params == params;
  return n;
}

// Index of the first command with these parameters, from start.
std::size_t find(const PlotRead& r, std::string_view name, std::string_view params, std::size_t start = 0) {
  for (std::size_t i = start; i < r.items.size(); ++i)
    if (r.items[i].name == name && r.items[i].params == params) return i;
  // The item count stands for "not found", so callers compare the result with items.size() before
  // they index from it.
  return r.items.size();
}

// Parameters of a pen move to a page point, with y flipped as the device calls flip it: y = 126
// gives 10000.
std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(kPageFlip - y); }

class HpglPage : public test::HpglTest {};

TEST_F(HpglPage, APageStartsWithTheSetUpAndEndsThePrinterJob) {
  real("OUN_2011052212");
  const PlotRead r = printed();
  // The set-up runs up to TR0; the four commands after it select the first pen, solid, of width 1
  // and at full shading.
  const std::string head =
      "\033E\033%0BIN;SD1,21,2,1,4,10,5,0,6,0,7,4148;SS;BP;TR0;SP1;PW1.000000;LT;SV1,100;";
  EXPECT_EQ(page.substr(0, head.size()), head);
  ASSERT_GE(page.size(), 4u);
  EXPECT_EQ(page.substr(page.size() - 6), "\033%0A\033E");
  for (const PlotItem& it : test::commands(r, "LB")) EXPECT_TRUE(it.terminated) << it.params;
  const std::vector<std::string> ls = test::labels(r);
  EXPECT_NE(std::find(ls.begin(), ls.end(), "BROMA v4.10"), ls.end());
  EXPECT_NE(std::find(ls.begin(), ls.end(), "KINEMATIC PARAMETERS"), ls.end());
}

TEST_F(HpglPage, NumbersIgnoreTheProcessLocale) {
  real("OUN_2011052212");
  // A locale with a decimal comma, built for the test.
  const std::string locales = tmp.file("locales");
  std::filesystem::create_directory(locales);
  const std::string cmd = "localedef -i de_DE -f UTF-8 -c " + locales + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no localedef";
  // Printed by a child: loading a locale from LOCPATH keeps memory that the
  // leak check would count.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    // LOCPATH has to be set before newlocale, which searches it for the compiled locale.
    setenv("LOCPATH", locales.c_str(), 1);
    locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (!de) _exit(2);
    uselocale(de);
    // Proves that the decimal comma is really in force; without this the checks on the page would
    // pass even if the locale had no effect.
    if (strformat("%.1f", 1.5) != "1,5") _exit(3);
    // The child reports by exit code, as a failed expectation in it would not reach the parent: 2
    // is no locale, 3 no decimal comma, 4 a failed print. _exit also skips flushing the stdio
    // buffers copied by fork, which would repeat the parent's pending output.
    _exit(print_sounding_hpgl().status == HPGL_OK ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  page = test::slurp(plot_file_path());
  const PlotRead r = test::read_plot(page);
  // A comma separates parameters in the plot language, so PW1,000000 would be read as two numbers.
  EXPECT_NE(page.find("SP1;PW1.000000;"), std::string::npos);
  const std::string pw = test::after(test::labels(r), "PW = ");
  EXPECT_NE(pw.find('.'), std::string::npos) << pw;
  EXPECT_EQ(pw.find(','), std::string::npos) << pw;
}

TEST_F(HpglPage, TitlesNeverEndTheirLabels) {
  real("OUN_2011052212");
  raob_type = "OBS";
  raobtitle = "OUN 2011";
  const PlotRead clean = printed();
  // Had the ~ ended the label, the text after it would be read as commands, and the item count or
  // names would differ from the first print.
  raobtitle = "OUN~PG;IN;\033E\r2011";
  const PlotRead hostile = printed();
  ASSERT_EQ(clean.items.size(), hostile.items.size());
  for (std::size_t i = 0; i < clean.items.size(); ++i) ASSERT_EQ(clean.items[i].name, hostile.items[i].name) << i;
  EXPECT_EQ(test::labels(hostile)[0], "OUN PG;IN; E 2011 (OBS)");
}

TEST_F(HpglPage, BarbsByTheirSpeed) {
  // A north wind: the shaft runs 300 units up from the foot; steps of 50.
  const int x = 1000, y = 5000;
  // A speed of 3 leaves the bare shaft, 4 and 8 add one barb, 48 already gets a pennant, and 65 is
  // a pennant with two barbs (50 + 10 + 5).
  const struct {
    float speed;
    int pennants, lines;  // pennant triangles, and every line drawn
  } cases[] = {{3, 0, 1}, {4, 0, 2}, {8, 0, 2}, {48, 1, 3}, {65, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    const PlotRead r =
        test::read_plot("\033%0B" + test::plot_of([&](std::FILE* f) { hpwind_barb(f, x, y, 45, 0, 0.0f, c.speed); }));
    ASSERT_EQ(r.error, "");
    // A pennant is also filled as a triangle, whose outline has two PDs of its own; those are
    // taken off below. At 48 there are five PDs: one for the shaft, two for the edges and two for
    // the triangle, so 5 - 2 = 3 lines.
    EXPECT_EQ(static_cast<int>(test::commands(r, "FP").size()), c.pennants);
    // Lines: the shaft, each pennant's two edges, each barb.
    EXPECT_EQ(static_cast<int>(test::commands(r, "PD").size()) - 2 * c.pennants, c.lines);
  }
  const PlotRead r =
      test::read_plot("\033%0B" + test::plot_of([&](std::FILE* f) { hpwind_barb(f, x, y, 45, 0, 0.0f, 48.0f); }));
  const auto pd = test::commands(r, "PD");
  EXPECT_EQ(pd[0].params, xy(x, y - 300));                          // shaft end
  EXPECT_EQ(pd[1].params, xy(x + 150, y - 300));                    // pennant tip
  EXPECT_EQ(pd[2].params, xy(x, y - 250));                          // its base
  EXPECT_EQ(count(r, "FT", ".3"), 0);
  const PlotRead light =
      test::read_plot("\033%0B" + test::plot_of([&](std::FILE* f) { hpwind_barb(f, x, y, 45, 1, 0.0f, 48.0f); }));
  // With the flag argument 1 instead of 0, the pennant is filled with the light .3 shading.
  EXPECT_EQ(count(light, "FT", "10,.3"), 1);
}

TEST_F(HpglPage, TheLowestWindGetsItsBarbBelow400Metres) {
  real("OUN_2011052212");  // surface 966 mb at 345 m, wind 180/7
  const PlotRead r = test::read_plot("\033%0B" + test::plot_of([](std::FILE* f) { hpplot_barbs(f); }));
  const int x = hsk.right + 500;
  // The staff takes a PU to its top and one PD, so the item two further on is the PU that starts
  // the first barb. It must lie at the surface pressure, not at a higher level.
  const std::size_t staff = find(r, "PU", xy(x, hsk.top));
  ASSERT_LT(staff, r.items.size());
  EXPECT_EQ(r.items[staff + 2].name, "PU");
  EXPECT_EQ(r.items[staff + 2].params, xy(x, hppres_to_pix(966.0f)));
}

TEST_F(HpglPage, OverlayWithOneSoundingWritesBothTitlesOnly) {
  test::ScopedTrace tracing;  // the test reads trace lines
  real("OUN_2011052212");
  // The flag alone draws no overlay. With one sounding in the history there is no earlier one to
  // trace, so the titles and the trace line appear but the overlay's shadings, 20 and 30, are not
  // selected.
  overlay_previous = 1;
  raobtitle = "NOW";
  raobtitle2 = "BEFORE";
  PlotRead r = printed();
  const std::vector<std::string> ls = test::labels(r);
  EXPECT_EQ(ls[0], "Background:  BEFORE ()");
  EXPECT_EQ(ls[1], "Foreground:  NOW ()");
  EXPECT_NE(out.find("Drawing overlay data"), std::string::npos);
  EXPECT_EQ(count(r, "SV", "1,20") + count(r, "SV", "1,30"), 0);

  // The second load leaves the first sounding behind it in the history, and that one is now drawn
  // as the background.
  real("OUN_1999050400");
  r = printed();
  EXPECT_EQ(count(r, "SV", "1,20"), 2);  // its skew-T traces and hodograph
  EXPECT_EQ(count(r, "SV", "1,30"), 1);  // its barbs
}

TEST_F(HpglPage, TheParcelWithMoreCapeIsTracedAndShaded) {
  test::ScopedTrace tracing;  // the test reads trace lines
  current(surface_beats_mu());
  const PlotRead r = printed();
  // The parcel pen, then its first point: the surface parcel.
  const std::size_t trace = find(r, "LT", "8,5");
  // A pen selection ends with SV just after its LT, so trace + 2 is the move to the first point of
  // the parcel's path.
  ASSERT_LT(trace + 3, r.items.size());
  EXPECT_EQ(r.items[trace + 2].name, "PU");
  // The path is drawn at virtual temperature. Had the most unstable parcel been chosen, it would
  // start at 950 mb instead of 1000.
  EXPECT_EQ(r.items[trace + 2].params,
            xy(hptemp_to_pix(virtemp(1000.0f, 30.6f, 21.9f), 1000.0f), hppres_to_pix(1000.0f)));
  EXPECT_EQ(count(r, "FT", "10,20"), 1);
  EXPECT_NE(out.find("Looping through VTMP"), std::string::npos);
}

TEST_F(HpglPage, NoCapeTracesTheParcelWithoutShading) {
  real("OUN_2013012012");
  const PlotRead r = printed();
  const std::size_t trace = find(r, "LT", "8,5");
  // The move is followed by a drawn line, which shows that the path is still plotted; only the
  // fill at shading 20 is left out.
  ASSERT_LT(trace + 4, r.items.size());
  EXPECT_EQ(r.items[trace + 2].name, "PU");
  EXPECT_EQ(r.items[trace + 3].name, "PD");
  EXPECT_EQ(count(r, "FT", "10,20"), 0);
}

TEST_F(HpglPage, OmegaGuidesNeedSixBars) {
  for (int bars : {5, 6}) {
    SCOPED_TRACE(bars);
    test::reset_render_world();
    Rows rows;
    // Omega strengthens by 3 microbars/s a level, and levels from bars upwards hold -9999, the
    // missing value, which must neither draw a bar nor count towards the six.
    for (int i = 0; i < 8; ++i)
      rows.push_back({1000.0f - 100 * i, 100.0f + 1000 * i, 20.0f - 6 * i, 10.0f - 6 * i, 270.0f, 20.0f,
                      i < bars ? -0.003f * (i + 1) : -9999.0f});
    current(rows, "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG");
    const PlotRead r = test::read_plot("\033%0B" + test::plot_of([](std::FILE* f) { hpplot_uvvs(f); }));
    const int d = hsk.right + 1900;
    int drawn = 0;
    // rfind with position 0 tests for a prefix: a bar starts on the zero line at x = d, whatever
    // its height.
    for (const PlotItem& it : test::commands(r, "PU")) drawn += it.params.rfind(std::to_string(d) + ",", 0) == 0;
    const bool guides = bars == 6;
    EXPECT_EQ(drawn, bars + (guides ? 3 : 0));  // the zero line and the two headings start there too
    EXPECT_EQ(test::labels(r).size(), guides ? 2u : 0u);
    // The strongest bar (18 microbars/s upward) points right, with the widest pen.
    const std::size_t last = find(r, "PD", xy(d + 15 * 3 * bars, hppres_to_pix(1000.0f - 100 * (bars - 1))));
    // The scale is 15 units a microbar/s, so the last of six bars ends 18 * 15 = 270 units right
    // of the zero line, and the last of five 15 * 15 = 225.
    EXPECT_LT(last, r.items.size());
  }
}

// Omega a hundred times too large keeps its bars between the caps of the
// column, 20 microbars/s either side of the zero line.
TEST_F(HpglPage, OmegaBarsStayInTheirStrip) {
  current(test::pascal_omega_profile(), test::kOmegaColumns);
  const PlotRead r = test::read_plot("\033%0B" + test::plot_of([](std::FILE* f) { hpplot_uvvs(f); }));
  const int d = hsk.right + 1900;
  for (int i = 0; i < 8; ++i) {
    const int y = hppres_to_pix(1000.0f - 100 * i);
    // The cap is 20 * 15 = 300 units; odd levels must end exactly at the right one and even levels
    // at the left one.
    EXPECT_LT(find(r, "PD", xy(i % 2 ? d + 300 : d - 300, y)), r.items.size()) << i;
  }
}

TEST_F(HpglPage, TheSpoolerGetsThePathAsOneArgument) {
  const std::string odd = tmp.file("work dir;lp -d x");
  std::filesystem::create_directory(odd);
  set_work_dir(odd);
  real("OUN_2011052212");
  const HpglPrint p = print();
  ASSERT_EQ(p.status, HPGL_OK) << p.message;
  EXPECT_EQ(test::slurp(tmp.file("args")), "-o\nraw\n" + odd + "/bromahpgl.plt\n");
  EXPECT_EQ(test::slurp(tmp.file("copy.plt")), test::slurp(plot_file_path()));
  EXPECT_EQ(err, "");
  // The printer port holds what its field keeps of the path.
  EXPECT_EQ(config.printer_port.str(), plot_file_path().substr(0, 63));
}

TEST_F(HpglPage, FailuresAreReported) {
  real("OUN_2011052212");
  const struct {
    const char* what;
    std::function<void()> arrange;
    int status;
    bool spooled;
  } cases[] = {
      {"spooler exits 1", [&] { set_spooler_command(standin(1)); }, HPGL_SPOOL_FAILED, true},
      {"no spooler", [&] { set_spooler_command(tmp.file("no-such-lp")); }, HPGL_SPOOL_NOT_RUN, false},
      {"no work directory", [&] { set_work_dir(tmp.file("gone")); }, HPGL_NO_FILE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A leftover args file would make this case look spooled. The command and the directory are
    // put back as well, because arrange spoils just one of them.
    std::filesystem::remove(tmp.file("args"));
    set_spooler_command(spooler);
    set_work_dir(work);
    c.arrange();
    const HpglPrint p = print();
    EXPECT_EQ(p.status, c.status);
    EXPECT_FALSE(p.message.empty());
    EXPECT_NE(err.find(p.message), std::string::npos) << err;
    EXPECT_EQ(std::filesystem::exists(tmp.file("args")), c.spooled);
    // The bell goes to standard output only when the plot file could not be opened; the spooler
    // failures give their message without it.
    EXPECT_EQ(out.find('\a') != std::string::npos, c.status == HPGL_NO_FILE);
  }
}

TEST_F(HpglPage, AFailedWriteSpoolsNothing) {
  real("OUN_2011052212");
  // Files may not grow beyond 16 kB for the print.
  struct rlimit keep;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &keep), 0);
  struct rlimit small = keep;
  // Only the soft limit is lowered, since a process without privileges cannot raise its hard limit
  // again.
  small.rlim_cur = 16384;
  // Growing a file past the limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored the write fails instead, and the print can report it.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const HpglPrint p = print();
  // Limit and handler go back before the checks, so that neither later tests nor their output are
  // held to 16 kB.
  setrlimit(RLIMIT_FSIZE, &keep);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(p.status, HPGL_WRITE_FAILED);
  EXPECT_NE(err.find("cannot write"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tmp.file("args")));
}

TEST_F(HpglPage, TheUsersParcelIsCurrentAfterPrinting) {
  real("OUN_2011052212");
  current_parcel = 4;
  define_parcel(4, mml_layer);
  // lplvals holds one parcel at a time, and the page works with others, such as the surface and
  // most unstable ones. The print has to leave the user's parcel there, or later read-outs would
  // describe another one.
  const LplValues before = lplvals;
  printed();
  EXPECT_EQ(lplvals.type, 4);
  EXPECT_EQ(lplvals.value, before.value);
  EXPECT_EQ(lplvals.pres, before.pres);
}

TEST_F(HpglPage, SpoolerCommandSetting) {
  // SetUp installed a command, and an installed command wins over the environment, so it is
  // cleared first. The order is set_spooler_command, then BROMA_SPOOLER, then lp.
  reset_spooler_state();
  {
    test::ScopedEnv none("BROMA_SPOOLER", std::nullopt);
    EXPECT_EQ(spooler_command(), "lp");
  }
  test::ScopedEnv env("BROMA_SPOOLER", spooler);
  // The variable takes effect although lp was returned a moment ago, so that default must not be
  // remembered.
  EXPECT_EQ(spooler_command(), spooler);
  real("OUN_2011052212");
  EXPECT_EQ(print().status, HPGL_OK);
  EXPECT_TRUE(std::filesystem::exists(tmp.file("args")));
  set_spooler_command("/bin/true");
  EXPECT_EQ(spooler_command(), "/bin/true");
}

}  // namespace
}  // namespace broma
