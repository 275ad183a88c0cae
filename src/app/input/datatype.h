#pragma once
// The configured data types: the sources of soundings the data chooser
// offers, read once at start-up from "virdelconf", and the file-pattern
// search that picks the newest file of a pattern.
//
// "virdelconf" is looked for in the working directory, then at the
// installation path (virdelconf_install_path, "/MORLIX/mxscrpts/resource/
// virdelconf" unless set). A line: name | data file or LATEST_FILE | type
// symbol | file pattern; "#" starts a comment line. Other lines without
// a name and the three fields after it (which may be empty), or with
// characters other than printable ASCII and tabs, are skipped with a
// message naming the file and line.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int kMaxDataTypes = 32;
inline constexpr int kTimeListSize = 256;

// Sounding-type codes of a data type.
inline constexpr int VIRDEL_SFC = 0;
inline constexpr int VIRDEL_OBS = 1;
inline constexpr int VIRDEL_MDL = 2;
inline constexpr int VIRDEL_PFC = 3;
inline constexpr int VIRDEL_ACARS = 4;
inline constexpr int VIRDEL_ARCH = 5;
inline constexpr int VIRDEL_UNKNOWN = -1;  // a type symbol not in the table

struct DataTypeConfig {
  FixedText<16> label;
  FixedText<256> datafile;
  FixedText<256> filepattern;
  std::array<FixedText<16>, kTimeListSize> timelist;
  FixedText<16> station;
  FixedText<16> seltime;
  int ntimes = 0;
  int timeindex = 0;  // 1-based in timelist
  int sndtype = 0;
  int typeindex = 0;
};

struct TypeSymbol {
  int code;
  FixedText<16> name;
};

// Seven entries; the last, with an empty name, ends the table.
extern const std::array<TypeSymbol, 7> symbols;

extern std::array<DataTypeConfig, kMaxDataTypes> datatype;
extern int ndatatypes;
extern DataTypeConfig* curdatatype_ptr;  // null until one is chosen

// Status of readconfigfile.
inline constexpr int CONFIG_READ = 0;
inline constexpr int CONFIG_NOT_FOUND = 1;
inline constexpr int CONFIG_NO_TYPES = 2;  // the file holds no data type line

// Fills datatype and ndatatypes; CONFIG_NOT_FOUND (with its message) when
// neither file opens, CONFIG_NO_TYPES (with its message) when the file
// read holds no valid data type line. The program stops on either.
int readconfigfile();

// Makes datatype[index] current when 0 <= index <= ndatatypes and index <
// 32 (index ndatatypes is the empty record after the last data type);
// otherwise changes nothing.
void setconfigdatapointer(int index);

// The paths matching a shell pattern, in glob's order. err is 0 when the
// list is valid (possibly empty); GETFILES_FAILED for an empty pattern or a
// glob failure, with an empty list.
inline constexpr int GETFILES_FAILED = 1;
std::vector<std::string> getfiles(std::string_view pattern, int& err);

// The matching file with the latest status-change time (the first of equal
// times); none when nothing matches or the search fails.
std::optional<std::string> getlatestfile(std::string_view pattern);

// Where "virdelconf" is looked for when the working directory has none.
const std::string& virdelconf_install_path();
// An empty path restores the default.
void set_virdelconf_install_path(std::string path);

// Empties every record, ndatatypes, curdatatype_ptr and the installation
// path setting.
void reset_datatype_state();

}  // namespace broma
