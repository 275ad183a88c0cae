// The configured data types read from "virdelconf", and the search for the
// files of a pattern and the newest of them.
#include "app/input/datatype.h"

#include <glob.h>
#include <sys/stat.h>

#include <cstdio>
#include <new>

#include "app/input/text_lines.h"

namespace broma {

const std::array<TypeSymbol, 7> symbols{{
    {VIRDEL_SFC, FixedText<16>("VIRDEL_SFC")},
    {VIRDEL_OBS, FixedText<16>("VIRDEL_OBS")},
    {VIRDEL_PFC, FixedText<16>("VIRDEL_PFC")},
    {VIRDEL_MDL, FixedText<16>("VIRDEL_MDL")},
    {VIRDEL_ARCH, FixedText<16>("VIRDEL_ARCH")},
    {VIRDEL_ACARS, FixedText<16>("VIRDEL_ACARS")},
    {0, FixedText<16>("")},
}};

std::array<DataTypeConfig, kMaxDataTypes> datatype;
int ndatatypes = 0;
DataTypeConfig* curdatatype_ptr = nullptr;

namespace {

// Name, data file, type, pattern.
constexpr std::size_t kConfigFields = 4;

const std::string kDefaultInstallPath = "/MORLIX/mxscrpts/resource/virdelconf";
std::string install_path = kDefaultInstallPath;

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_trailing(std::string_view s) {
  while (!s.empty() && is_white(s.back())) s.remove_suffix(1);
  return s;
}

// A field after the name: leading white space removed, up to its first blank.
std::string_view first_word(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && is_white(s[b])) ++b;
  std::size_t e = b;
  while (e < s.size() && !is_white(s[e])) ++e;
  return s.substr(b, e - b);
}

// The fields of a line, empty ones kept so that every field keeps its number.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> f;
  for (std::size_t start = 0;;) {
    const std::size_t bar = line.find('|', start);
    f.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return f;
    start = bar + 1;
  }
}

bool blank(std::string_view line) { return trim_trailing(line).empty(); }

// Printable ASCII and tabs only: anything else is a binary file or a
// mistyped one, and would reach the chooser's menu as mojibake.
bool printable(std::string_view line) {
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (c != '\t' && (u < 0x20 || u > 0x7e)) return false;
  }
  return true;
}

// Why a line is no data type, or null when it is one: a name and three
// more fields (data file, type, pattern; these may be empty), printable
// throughout.
const char* refusal(std::string_view line, const std::vector<std::string_view>& f) {
  if (!printable(line)) return "it holds non-printing characters";
  if (f.size() < kConfigFields || trim_trailing(f[0]).empty()) return "not NAME|DATAFILE|TYPE|PATTERN";
  return nullptr;
}

int symbol_code(std::string_view word) {
  for (const TypeSymbol& s : symbols) {
    if (s.name.empty()) break;
    if (s.name == word) return s.code;
  }
  return VIRDEL_UNKNOWN;
}

// One data-type line into the record (cleared first).
void fill_record(DataTypeConfig& rec, const std::vector<std::string_view>& f, int number) {
  rec = DataTypeConfig{};
  rec.label = trim_trailing(f[0]);
  bool newest = false;
  for (std::size_t i = 1; i < f.size() && i <= 3; ++i) {
    const std::string_view w = first_word(f[i]);
    if (i == 1) {
      if (w == "LATEST_FILE")
        newest = true;
      else
        rec.datafile = w;
    } else if (i == 2) {
      rec.sndtype = symbol_code(w);
    } else {
      rec.filepattern = w;
      if (newest) {
        if (const auto latest = getlatestfile(rec.filepattern.view())) rec.datafile = *latest;
      }
    }
  }
  rec.ntimes = 0;
  rec.typeindex = number;
}

// The file read and its name for the messages.
CflFile open_config(std::string& name) {
  name = "virdelconf";
  if (CflFile f = open_text(name)) return f;
  name = install_path;
  return open_text(install_path);
}

bool later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Frees glob's list whatever way the scope is left.
struct GlobList {
  glob_t g{};
  ~GlobList() { globfree(&g); }
};

}  // namespace

int readconfigfile() {
  ndatatypes = 0;
  for (DataTypeConfig& rec : datatype) rec = DataTypeConfig{};
  std::string name;
  CflFile f = open_config(name);
  if (!f) {
    std::fputs("Could not read either a local or global config file.\n", stderr);
    return CONFIG_NOT_FOUND;
  }
  std::string line;
  for (int number = 1; ndatatypes < kMaxDataTypes && read_text_line(f.get(), line); ++number) {
    line = without_line_end(std::move(line));
    if (blank(line) || line[0] == '#') continue;
    const std::vector<std::string_view> fields = split_fields(line);
    if (const char* why = refusal(line, fields)) {
      std::fprintf(stderr, "%s:%d: skipped, %s\n", name.c_str(), number, why);
      continue;
    }
    fill_record(datatype[static_cast<std::size_t>(ndatatypes)], fields, ndatatypes);
    ++ndatatypes;
  }
  if (ndatatypes == 0) {
    std::fprintf(stderr, "%s: no data type line\n", name.c_str());
    return CONFIG_NO_TYPES;
  }
  return CONFIG_READ;
}

void setconfigdatapointer(int index) {
  if (index < 0 || index > ndatatypes || index >= kMaxDataTypes) return;
  curdatatype_ptr = &datatype[static_cast<std::size_t>(index)];
}

std::vector<std::string> getfiles(std::string_view pattern, int& err) {
  err = GETFILES_FAILED;
  std::vector<std::string> files;
  if (pattern.empty() || pattern.find('\0') != std::string_view::npos) return files;
  GlobList list;
  const int rc = glob(std::string(pattern).c_str(), 0, nullptr, &list.g);
  if (rc == GLOB_ABORTED) {
    std::fputs("glob: an error occurred. phooey..\n", stderr);
    return files;
  }
  if (rc == GLOB_NOSPACE) {
    std::fputs("glob: memory allocation screwed up.\n", stderr);
    return files;
  }
  err = 0;
  if (rc != 0) return files;  // no match: an empty list
  const std::size_t found = list.g.gl_pathc;
  try {
    files.reserve(found);
    for (std::size_t i = 0; i < found; ++i) files.emplace_back(list.g.gl_pathv[i]);
  } catch (const std::bad_alloc&) {
    std::fputs("getfiles: Could not malloc for all filenames.\n", stderr);
    std::fprintf(stderr, "getfiles: returning only %zu of %zu files found.\n", files.size(), found);
  }
  return files;
}

std::optional<std::string> getlatestfile(std::string_view pattern) {
  int err = GETFILES_FAILED;
  const std::vector<std::string> files = getfiles(pattern, err);
  if (err != 0) {
    std::fputs("An error occured trying to find files.\n", stderr);
    return std::nullopt;
  }
  const std::string* best = nullptr;
  timespec best_time{0, 0};
  for (const std::string& path : files) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) continue;
    if (later(st.st_ctim, best_time)) {
      best_time = st.st_ctim;
      best = &path;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

const std::string& virdelconf_install_path() { return install_path; }

void set_virdelconf_install_path(std::string path) {
  install_path = path.empty() ? kDefaultInstallPath : std::move(path);
}

void reset_datatype_state() {
  for (DataTypeConfig& rec : datatype) rec = DataTypeConfig{};
  ndatatypes = 0;
  curdatatype_ptr = nullptr;
  install_path = kDefaultInstallPath;
}

}  // namespace broma
