// Soundings as text: the archive writer and the readers of the three text
// formats with the dispatcher between them, the convective-scheme input, and
// the settings file and command line that name the default sounding file.
#include "app/input/text_sounding.h"

#include <cstdio>
#include <cstring>

#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/bulletin.h"
#include "app/input/history.h"
#include "app/input/text_lines.h"
#include "app/state/raob_title.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "common/trace.h"
#include "common/workdir.h"

namespace broma {

// Turns text files into the current sounding and the current sounding back into text. The readers
// parse lines into rows of six floats and hand them to install_text_sounding, which builds the
// record, makes it current and gives it to hist; title and storm motion are set only once that has
// succeeded. get_sndg first scans the whole file named in config for markers, closes it, then
// calls a reader that opens it again from the top. The writers take their values from the current
// sounding, raobtitle and lplvals. read_config and read_command both fill config.sndgfile, so the
// later call decides.
ProgramConfig config;

namespace {

bool contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

// The result of fputs is not looked at here: a failed write stays in the stream's error flag,
// which close_written reads for write_file2.
void out(const std::string& s, std::FILE* f) { std::fputs(s.c_str(), f); }

// The title as one line: a title read back from a file keeps its line end,
// which would otherwise shift every line after it.
std::string_view title_line(std::string_view t) {
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
  return t;
}

// Closes f and tells whether everything written reached the file.
bool close_written(CflFile& f) {
  // release() takes the stream away from f, so that f does not close it a second time. The error
  // flag has to be read before fclose, and the result of fclose counts too, because buffered text
  // may reach the file only then.
  std::FILE* raw = f.release();
  const bool ok = std::ferror(raw) == 0;
  return std::fclose(raw) == 0 && ok;
}

// The lines that differ between the two writers of the archive format.
struct ArchiveLines {
  const char* lcl;     // label of the LCL line
  const char* precip;  // label of the precipitable-water line
  const char* sep700;  // between the 700-500 mb difference and lapse rate
  const char* sep850;
};

// write_archive picks entry 0 for kSave and entry 1 for any other style, so the order of the
// entries matters.
constexpr ArchiveLines kArchiveLines[] = {
    {"LCL:    ", "Precip Water:    ", "      ", "      "},  // kSave
    {"LCL:\t", "Precip Water:\t ", " \t", "\t"},          // kDecoder
};

// CAPE per metre of the layer from the LFC to the EL; missing where that
// layer has no depth or a value is missing.
float ncape(const ParcelResult& pcl) {
  const float el = i_hght(pcl.el_pres, 0);
  const float lfc = i_hght(pcl.lfc_pres, 0);
  if (!qc(pcl.cape) || !qc(el) || !qc(lfc) || el == lfc) return RMISSD;
  // The equality test above keeps this from dividing by zero. For example, a CAPE of 2000 J/kg
  // between 1500 m and 11500 m gives 2000 / 10000 = 0.20.
  return pcl.cape / (el - lfc);
}

void write_levels(std::FILE* f) {
  // The columns are looked up by name, in the order of kTextColumns, so the text keeps that order
  // wherever the record stores them. read_archive relies on it when it reads the rows back.
  const int cols[6] = {getParmIndex("PRES"), getParmIndex("HGHT"), getParmIndex("TEMP"),
                       getParmIndex("DWPT"), getParmIndex("DRCT"), getParmIndex("SPED")};
  for (int i = 0; i < sndg_levels(); ++i) {
    std::string line;
    for (int c = 0; c < 6; ++c) line += strformat(c ? ",  %8.2f" : "%8.2f", sndg_value(i, cols[c]));
    out(line + "\n", f);
  }
}

void write_level_line(std::FILE* f, const char* label, float p) {
  out(strformat("%s%6.0fmb     %6.0fm\n", label, p, hght_agl(p)), f);
}

void write_derived(std::FILE* f, const ArchiveLines& s) {
  ParcelResult pcl;
  // Lifts whichever parcel lplvals holds at the time of the call; no parcel is chosen here, so the
  // derived block depends on the last one defined.
  parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  out("----- Parcel Information-----\n", f);
  out(strformat("*** %s ***\n", lplvals.desc.c_str()), f);
  out(strformat("LPL:  P=%.0f  T=%.0fF  Td=%.0fF\n", lplvals.pres, ctof(lplvals.temp), ctof(lplvals.dwpt)), f);
  out(strformat("CAPE:            %6.0f J/kg\n", pcl.cape), f);
  out(strformat("CINH:            %6.0f J/kg\n", pcl.cin), f);
  out(strformat("LI:              %6.0f C\n", pcl.li_500), f);
  out(strformat("LI(300mb):       %6.0f C\n", pcl.li_300), f);
  out(strformat("3km Cape:        %6.0f J/kg\n", pcl.cape_3km), f);
  out(strformat("NCAPE:           %6.2f m/s2\n\n", ncape(pcl)), f);
  write_level_line(f, s.lcl, pcl.lcl_pres);
  write_level_line(f, "LFC:    ", pcl.lfc_pres);
  write_level_line(f, "EL:     ", pcl.el_pres);
  write_level_line(f, "MPL:    ", pcl.mpl_pres);
  out("All heights AGL\n\n", f);

  float v = 0.0f;
  out("----- Moisture -----\n", f);
  out(strformat("%s%s\n", s.precip, qc2(" in", 2, precip_water(v, -1.0f, -1.0f))), f);
  out(strformat("Mean W:          %s\n\n", qc2(" g/Kg", 1, mean_mixratio(v, -1.0f, -1.0f))), f);

  out("----- Lapse Rates -----\n", f);
  float dt = 0.0f, lr = 0.0f;
  delta_t(dt);
  lapse_rate(lr, 700.0f, 500.0f);
  out(strformat("700-500mb   %.0f C%s%.1f C/km\n", dt, s.sep700, lr), f);
  // dt is used twice: this call replaces the 700-500 mb difference with the one for 850-500 mb, so
  // the line above must already have been printed.
  vert_tot(dt);
  lapse_rate(lr, 850.0f, 500.0f);
  out(strformat("850-500mb   %.0f C%s%.1f C/km\n", dt, s.sep850, lr), f);
}

// The rows of the archive format: the lines after "%RAW%" up to "%END%";
// a later "%RAW%" starts them again.
struct ArchiveRead {
  bool have_title = false;
  std::string title;
  std::vector<TextRow> rows;
};

// Walks the file once with two states: title_next, set by a "%TITLE%" line for just the line after
// it, and in_rows, on between "%RAW%" and "%END%". The column heading and dashes stand before
// "%RAW%" and are therefore skipped, as are the derived values after "%END%".
ArchiveRead read_archive(std::FILE* f) {
  ArchiveRead r;
  bool title_next = false, in_rows = false;
  std::string line;
  while (read_text_line(f, line)) {
    if (title_next) {
      title_next = false;
      r.have_title = true;
      r.title = shown_text(line).substr(0, kTitleChars);
      // The saved sounding is a fresh load: its mark comes back only with
      // an edit of its own, never twice.
      if (r.title.ends_with(kEditedMark)) r.title.resize(r.title.size() - kEditedMark.size());
      trace_printf("Got Herex: %s\n", r.title.c_str());
      continue;
    }
    // Only the first title counts; once have_title is set, a later "%TITLE%" line is treated like
    // any other.
    if (!r.have_title && contains(line, "%TITLE%")) {
      title_next = true;
      continue;
    }
    if (contains(line, "%RAW%")) {
      in_rows = true;
      r.rows.clear();
      continue;
    }
    if (!in_rows) continue;
    if (contains(line, "%END%")) {
      in_rows = false;
      continue;
    }
    // Reading goes on past the limit instead of stopping, so that "%END%" is still noticed and a
    // later "%RAW%" can still start the rows again.
    if (r.rows.size() >= kTextRows) continue;
    trace_write("Before---> " + line);
    TextRow row;
    if (!read_numbers(line, row, ',')) continue;  // not a row: passed over
    r.rows.push_back(row);
    trace_printf("After ---> %7.1f, %7.1f\n", row[1], row[2]);
  }
  return r;
}

// Markers get_sndg looks for, in the order it notes them.
enum Marker { kTitle, kRaw, kWetbulb, kRawWord, kSmoothed, kTtaa, kTtbb, kPpbb, kListing, kMarkers };
constexpr std::string_view kMarkerText[kMarkers] = {
    "%TITLE%", "%RAW%", "WETBULB", "RAW", "SMOOTHED", "TTAA ", "TTBB ", "PPBB ", "DWPT      DRCT      SPED"};

}  // namespace

bool install_text_sounding(const std::vector<TextRow>& rows, bool archive_ids) {
  // Level counts are held as short, hence the limit of 32767; a larger size would not survive the
  // cast below.
  if (rows.empty() || rows.size() > 32767) return false;
  short count = 0;
  ParmNames names = defineParms(kTextColumns, count);
  std::unique_ptr<Sounding> rec = newSounding(count, static_cast<short>(rows.size()));
  if (!rec) return false;
  rec->names = std::move(names);
  rec->nparms = count;
  rec->data_type = 5;
  if (archive_ids) {
    rec->stid = "ARCH";
    rec->time = "ARCH";
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t c = 0; c < rows[i].size(); ++c) {
      // Column c of a row goes to column c of the record, which holds only while TextRow has the
      // order of kTextColumns. data and orig start out with the same values.
      rec->data[i][c] = rows[i][c];
      rec->orig[i][c] = rows[i][c];
    }
  }
  // The order matters. The record is made current while rec still owns it, xtnd_sndg runs next,
  // and numlvl is copied back after that so the record carries the resulting level count.
  // Ownership goes to hist last, since rec is empty once moved from.
  changeGlobalSounding(rec.get());
  xtnd_sndg();
  rec->nlev = numlvl;
  rec->nlev_orig = numlvl;
  return history_add(&hist, std::move(rec)) == 0;
}

void write_archive(std::FILE* f, ArchiveStyle style) {
  const ArchiveLines& s = kArchiveLines[style == ArchiveStyle::kSave ? 0 : 1];
  out("%TITLE%\n", f);
  // The title must fill exactly the line after "%TITLE%", as read_archive takes that one line. The
  // edited mark is added here and cut off again on reading.
  out(std::string(title_line(raobtitle.view())) + std::string(edited_mark()) + "\n\n", f);
  out("   LEVEL       HGHT       TEMP       DWPT       WDIR       WSPD\n", f);
  out(std::string(67, '-') + "\n", f);
  out("%RAW%\n", f);
  write_levels(f);
  out("%END%\n\n", f);
  // With fewer than four levels, or no dew point at 700 mb, the file ends here; it is still
  // readable, because title and rows are complete.
  if (sndg_levels() < 4 || !qc(i_dwpt(700.0f, 0))) return;
  write_derived(f, s);
}

int write_file2(const std::string& path) {
  CflFile f = create_user_file(path);
  if (!f) {
    std::fputs("Unable to write output file!\n", stdout);
    return TEXT_NOT_WRITTEN;
  }
  write_archive(f.get(), ArchiveStyle::kSave);
  // A full disk may show only when the buffer is flushed, so success is reported after the close
  // and not before.
  if (!close_written(f)) {
    std::fputs("Unable to write output file!\n", stdout);
    return TEXT_NOT_WRITTEN;
  }
  return 0;
}

short get_sndg() {
  sfcelev_assumed = false;
  CflFile f = open_text(config.sndgfile.str());
  if (!f) return TEXT_NOT_OPENED;
  bool seen[kMarkers] = {};
  std::string line;
  // Markers add up over the whole file, so they may stand on different lines and in any order.
  while (read_text_line(f.get(), line))
    for (int m = 0; m < kMarkers; ++m) seen[m] = seen[m] || contains(line, kMarkerText[m]);
  f.reset();
  trace_printf("%d   %d   %d   %d   %d\n", seen[kTitle], seen[kRaw], seen[kWetbulb], seen[kRawWord], seen[kSmoothed]);

  // The order of these tests decides. A file with "WETBULB", "RAW" and "SMOOTHED" also passes the
  // test for the smoothed rows, so the raw rows must be asked for first.
  if (seen[kTitle] && seen[kRaw]) return read_sndg1();
  if (seen[kWetbulb] && seen[kRawWord] && seen[kSmoothed]) return read_sndg3("RAW");
  if (seen[kWetbulb] && seen[kSmoothed]) return read_sndg3("SMOOTHED");
  if (seen[kTtaa] && seen[kTtbb]) return decode_sounding(config.sndgfile.str());
  if (seen[kListing]) return read_sndg2();
  trace_line("Unknown sounding file format.  Read aborted.");
  return TEXT_UNREADABLE;
}

short read_sndg1() {
  trace_line("[READ_SNDG1] - Starting");
  CflFile f = open_text(config.sndgfile.str());
  if (!f) return TEXT_UNREADABLE;
  const ArchiveRead r = read_archive(f.get());
  f.reset();
  if (!install_text_sounding(r.rows, true)) return TEXT_UNREADABLE;
  // have_title stays false when no line follows "%TITLE%"; raobtitle is then not assigned here.
  if (r.have_title) raobtitle = r.title;
  return TEXT_OK;
}

short read_sndg2() {
  CflFile f = open_text(config.sndgfile.str());
  if (!f) return TEXT_UNREADABLE;
  const std::string title = shown_text(config.sndgfile.view()).substr(0, kTitleChars);
  trace_line("[SNDG2] Reading sounding");
  std::string line;
  std::vector<TextRow> rows;
  read_text_line(f.get(), line);  // any first line
  // The first line that does not yield six numbers ends the listing, unlike in read_archive, which
  // passes over such lines. Rows beyond kTextRows are read but dropped.
  for (TextRow row; read_text_line(f.get(), line) && read_numbers(line, row, ' ');) {
    if (rows.size() >= kTextRows) continue;
    trace_printf("#%d   %.0f   %.0f   %.1f   %.1f    %.0f   %.0f\n", static_cast<int>(rows.size()), row[0], row[1],
                 row[2], row[3], row[4], row[5]);
    rows.push_back(row);
  }
  f.reset();
  trace_line("[SNDG2] Finished reading sounding");
  if (!install_text_sounding(rows, false)) return TEXT_UNREADABLE;
  raobtitle = title;
  return TEXT_OK;
}

short read_sndg3(std::string_view section) {
  CflFile f = open_text(config.sndgfile.str());
  if (!f) return TEXT_UNREADABLE;
  std::string line;
  std::string title;
  if (read_text_line(f.get(), line)) title = shown_text(line).substr(0, 39);
  std::vector<TextRow> rows;
  bool in_rows = false, storm_next = false, have_storm = false;
  float storm[2] = {0.0f, 0.0f};
  while (read_text_line(f.get(), line)) {
    if (storm_next) {
      storm_next = false;
      // The line after a "STORM" line is used up whether or not it holds two numbers; without them
      // the storm motion is not marked as found.
      if (read_numbers(line, storm, ',')) {
        have_storm = true;
        trace_printf("Storm Motion = %3.0f/%3.0f\n", storm[0], storm[1]);
      }
      continue;
    }
    if (in_rows) {
      float v[8];
      if (read_numbers(line, v, ',')) {
        // Each line has eight numbers, of which the fifth and sixth are dropped: 1000, 100, 25,
        // 20, 22, 21, 180, 10 is kept as 1000, 100, 25, 20, 180, 10.
        if (rows.size() < kTextRows) rows.push_back({v[0], v[1], v[2], v[3], v[6], v[7]});
        continue;
      }
      in_rows = false;  // the line that ends the rows may still be a marker
    }
    // An empty section would be found in every line, hence the first test. A repeated section
    // heading clears the rows, so the last block wins.
    if (!section.empty() && contains(line, section)) {
      in_rows = true;
      rows.clear();
    } else if (contains(line, "STORM")) {
      storm_next = true;
    }
  }
  f.reset();
  if (!install_text_sounding(rows, true)) return TEXT_UNREADABLE;
  raobtitle = title;
  // The listing's own storm motion stays with its sounding.
  if (have_storm) set_storm_motion(storm[0], storm[1]);
  return TEXT_OK;
}

void write_scheme_file(std::string_view name) {
  const std::string path = work_path("cpdata.txt");
  if (path.empty()) return;
  CflFile f(std::fopen(path.c_str(), "w"));
  if (!f) return;
  const int pres = getParmIndex("PRES"), temp = getParmIndex("TEMP"), dwpt = getParmIndex("DWPT");
  const int tkel = getParmIndex("TKEL"), omeg = getParmIndex("OMEG");
  out(std::string(title_line(raobtitle.view())) + "\n", f.get());
  out(raob_type.str() + "\n", f.get());
  out(std::string(name) + "\n", f.get());
  out(strformat("Levels = %d\n", sndg_levels()), f.get());
  for (int i = 0; i < sndg_levels(); ++i) {
    const float p = sndg_value(i, pres);
    // Each row carries the mixing ratio worked out from the dew point, and wind components taken
    // at pressure p, in place of the stored dew point, direction and speed.
    out(strformat("%8.2f,   %8.2f,   %8.2f,   %8.2f,   %8.2f,   %8.3f,   %8.3f\n", p, sndg_value(i, temp),
                  mixratio(p, sndg_value(i, dwpt)), i_wndu(p, 0), i_wndv(p, 0), sndg_value(i, omeg),
                  sndg_value(i, tkel)),
        f.get());
  }
}

int read_config() {
  CflFile f = open_text("broma.cfg");
  if (!f) return SETTINGS_NOT_OPENED;
  std::string line;
  for (int i = 0; i < 7; ++i) read_text_line(f.get(), line);
  // Three pairs of a label line and a value line.
  auto value = [&](auto& field) {
    // Both the label and the value line must be there; if the file ends early, the field keeps
    // what it had and read_config still returns 0.
    if (read_text_line(f.get(), line) && read_text_line(f.get(), line))
      field = without_line_end(line).substr(0, 39);
  };
  value(config.sndgfile);
  value(config.printer_type);
  value(config.printer_port);
  trace_printf("Default Sounding Data File:  %s\n", config.sndgfile.c_str());
  trace_printf("Default Printer Type:  %s\n", config.printer_type.c_str());
  trace_printf("Default Printer Port:  %s\n", config.printer_port.c_str());
  return 0;
}

void read_command(int argc, const char* const* argv) {
  // With no argument, or an empty one, the file name already in config stays. Called after
  // read_config, the argument therefore replaces the default.
  if (argc < 2 || !argv || !argv[1] || !argv[1][0]) return;
  config.sndgfile = std::string_view(argv[1]).substr(0, 255);
}

void reset_text_sounding_state() { config = ProgramConfig{}; }

}  // namespace broma
