#pragma once
// Soundings as text: the archive format ("%TITLE%", rows between "%RAW%" and
// "%END%", then derived values), the two older listings, the convective-
// scheme input, and the dispatcher that finds a file's format.
//
// The readers make a new current record of the columns kTextColumns, type
// 5, and add it to hist; the title (and the storm motion of the third
// format) change with it. A read that finds no row changes none of them.
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

inline constexpr std::string_view kTextColumns = "PRES;HGHT;TEMP;DWPT;DRCT;SPED";
// Rows a text reader keeps; later rows are ignored.
inline constexpr std::size_t kTextRows = 150;
// Title characters kept by the archive reader (the third format keeps 39).
inline constexpr std::size_t kTitleChars = 79;

struct ProgramConfig {
  FixedText<256> sndgfile;  // the text sounding file get_sndg reads
  FixedText<16> printer_type;
  FixedText<64> printer_port;
};

extern ProgramConfig config;

// One level: pressure, height, temperature, dew point, direction, speed.
using TextRow = std::array<float, 6>;

// Statuses.
inline constexpr short TEXT_OK = 0;
inline constexpr short TEXT_UNREADABLE = 1;  // cannot be opened (readers), no row, no known format
inline constexpr short TEXT_NOT_OPENED = 2;  // get_sndg only
inline constexpr int TEXT_NOT_WRITTEN = 1;  // write_file2
inline constexpr int SETTINGS_NOT_OPENED = 1;  // read_config: "broma.cfg" does not open

// Writes the current sounding in the archive format; 0, or TEXT_NOT_WRITTEN
// with "Unable to write output file!" when the file cannot be written.
int write_file2(const std::string& path);

// Reads config.sndgfile in the format its lines show.
short get_sndg();
short read_sndg1();
short read_sndg2();
short read_sndg3(std::string_view section);

// Writes "cpdata.txt" in the work directory for the scheme script name.
void write_scheme_file(std::string_view name);

// The settings file "broma.cfg" (SETTINGS_NOT_OPENED when it does not open)
// and the first command-line argument as the sounding file.
int read_config();
void read_command(int argc, const char* const* argv);

// Installs rows as a new current record of kTextColumns, type 5, station
// and time "ARCH" when archive_ids (else the new record's defaults), adds it
// to hist. False when there is no row or no record could be made.
bool install_text_sounding(const std::vector<TextRow>& rows, bool archive_ids);

// The archive format's lines for the current sounding. The bulletin
// decoder's file "DECDDROB" writes a few lines with tabs.
enum class ArchiveStyle { kSave, kDecoder };
void write_archive(std::FILE* f, ArchiveStyle style);

// Empties config.
void reset_text_sounding_state();

}  // namespace broma
