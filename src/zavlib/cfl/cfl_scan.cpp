// File-name templates and directory scanning.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "common/strformat.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/css/css.h"
#include "zavlib/cst/cst.h"
#include "zavlib/db/db.h"
#include "zavlib/ti/ti.h"

namespace broma {

// The rules receive nothing but directory entries, so cfl_scandir passes them the directory and
// the search text through these two globals. One scan must therefore end before another starts.
std::string _cflrdirPath;
std::optional<std::string> _cflrdirSchstr;

namespace {

constexpr std::array<std::string_view, 12> kMonCap = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> kMonUp = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<std::string_view, 7> kDayCap = {"Sun", "Mon", "Tue", "Wed",
                                                     "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kDayUp = {"SUN", "MON", "TUE", "WED",
                                                    "THU", "FRI", "SAT"};

// The template pivot: above 50 is 19xx.
constexpr int kTemplatePivot = 50;

bool digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters pos..pos+len of s, or nothing when s is shorter.
std::optional<std::string_view> at(std::string_view s, std::size_t pos, std::size_t len) {
  // The first test keeps the unsigned subtraction from wrapping when pos lies beyond the end.
  if (pos > s.size() || s.size() - pos < len) return std::nullopt;
  return s.substr(pos, len);
}

// Replaces the first occurrence of token by repl; false when there is none.
bool replace_first(std::string& s, std::string_view token, std::string_view repl) {
  const auto p = s.find(token);
  if (p == std::string::npos) return false;
  s.replace(p, token.size(), repl);
  return true;
}

// Puts the characters of dattim at pos..pos+len in place of token.
void fill_from(std::string& s, std::string_view token, std::string_view dattim, std::size_t pos) {
  // The token's length decides how many characters are taken: "HH" at 7 in "240315/1230" gives
  // "12". They are not checked for being digits.
  if (const auto v = at(dattim, pos, token.size())) replace_first(s, token, *v);
}

bool is_number(std::string_view s) {
  int v = 0, ier = 0;
  cst_numb(s, v, ier);
  return ier == 0;
}

// Writes text into dattim at pos, widening dattim with blanks if needed.
void put(std::string& dattim, std::size_t pos, std::string_view text) {
  // Text put at 7 into an empty dattim leaves seven blanks before it.
  if (dattim.size() < pos + text.size()) dattim.resize(pos + text.size(), ' ');
  dattim.replace(pos, text.size(), text);
}

// Reads the date/time fields that templt locates in the base name.
int read_fields(std::string_view base, std::string templt, std::string& dattim) {
  if (const auto star = templt.find('*'); star != std::string::npos) {
    // The count is signed because the name may be shorter than the template; the star then stands
    // for nothing. For "abc_24.dat" and "*_YY.dat" it is 10 - 8 + 1 = 3, so the template becomes
    // "abc_YY.dat" and YY lies over "24". From here on only positions count: the template's
    // literal text is not compared with the name.
    const long long n = static_cast<long long>(base.size()) - static_cast<long long>(templt.size()) + 1;
    std::string_view fill;
    if (n > 0 && star < base.size())
      fill = base.substr(star, static_cast<std::size_t>(n));
    templt.replace(star, 1, fill);
  }
  // The characters of the name under a token, if the name is long enough
  // and they read as a number.
  auto numeric = [&](std::size_t p, std::size_t len) -> std::optional<std::string_view> {
    const auto v = at(base, p, len);
    if (!v || !is_number(*v)) return std::nullopt;
    return v;
  };
  // A token the template lacks counts as success, so the default's field stands. Only a token that
  // is present but unreadable fails.
  auto take = [&](std::string_view token, std::size_t len, std::size_t to) {
    const auto p = templt.find(token);
    if (p == std::string::npos) return true;
    const auto v = numeric(p, len);
    if (!v) return false;
    put(dattim, to, *v);
    return true;
  };
  // Must come before YYYY, inside which "YY" is found too. For "YYYYMMDD" over 20240315 this puts
  // the century "20" at 0, and the next step overwrites it with "24".
  if (!take("YY", 2, 0)) return CFL_BAD_TEMPLATE_FIELD;
  if (const auto p = templt.find("YYYY"); p != std::string::npos) {
    if (!numeric(p, 4)) return CFL_BAD_TEMPLATE_FIELD;
    put(dattim, 0, base.substr(p + 2, 2));
  }
  // MMM is looked for before MM, which would otherwise match its first two letters. The name's
  // letters are raised to upper case first, so "Mar" is found at index 2 and stored as "03".
  if (const auto p = templt.find("MMM"); p != std::string::npos) {
    const auto v = at(base, p, 3);
    if (!v) return CFL_BAD_TEMPLATE_FIELD;
    std::string up;
    int ier = 0;
    cst_lcuc(*v, up, ier);
    const auto m = std::find(kMonUp.begin(), kMonUp.end(), up);
    if (m == kMonUp.end()) return CFL_BAD_TEMPLATE_FIELD;
    put(dattim, 2, strformat("%2.2d", static_cast<int>(m - kMonUp.begin()) + 1));
  } else if (!take("MM", 2, 2)) {
    return CFL_BAD_TEMPLATE_FIELD;
  }
  // The offsets are those of YYMMDD/HHMM; the slash at 6 is not written here but comes from the
  // default. A refusal leaves the fields read so far in dattim.
  if (!take("DD", 2, 4) || !take("HH", 2, 7) || !take("NN", 2, 9)) return CFL_BAD_TEMPLATE_FIELD;
  // A forecast is read only when the default already runs past the 11 characters of YYMMDD/HHMM.
  // FFF is tried before FF, which would match inside it; a two-digit 24 is stored as "F024".
  if (dattim.size() > 11) {
    if (const auto p = templt.find("FFF"); p != std::string::npos) {
      const auto v = numeric(p, 3);
      if (!v) return CFL_BAD_TEMPLATE_FIELD;
      put(dattim, 11, "F");
      put(dattim, 12, *v);
    } else if (const auto q = templt.find("FF"); q != std::string::npos) {
      const auto v = numeric(q, 2);
      if (!v) return CFL_BAD_TEMPLATE_FIELD;
      put(dattim, 11, "F0");
      put(dattim, 13, *v);
    }
  }
  return 0;
}

// Status of dir/name; false when the query fails.
bool entry_stat(const CflDirent& d, struct stat& st) {
  // Relies on _cflrdirPath, so the entry must come from the directory scanned last.
  const std::string p = _cflrdirPath + "/" + d.d_name;
  return ::stat(p.c_str(), &st) == 0;
}

// This also drops "." and "..", which readdir delivers like other entries.
bool hidden(const CflDirent& d) { return !d.d_name.empty() && d.d_name[0] == '.'; }

bool contains_search(const CflDirent& d) {
  return !_cflrdirSchstr || d.d_name.find(*_cflrdirSchstr) != std::string::npos;
}

int by_kind(const CflDirent& d, bool want_dir) {
  // The name tests come first to spare a stat call for entries that are dropped anyway. An entry
  // whose stat fails, such as a dangling link, is neither kind.
  if (hidden(d) || !contains_search(d)) return 0;
  struct stat st {};
  if (!entry_stat(d, st)) return 0;
  return S_ISDIR(st.st_mode) == want_dir ? 1 : 0;
}

// Modification times; an entry without one sorts after all others.
int by_time(const CflDirent& a, const CflDirent& b, bool newest_first) {
  struct stat sa {}, sb {};
  const bool ka = entry_stat(a, sa), kb = entry_stat(b, sb);
  // Returned without regard to newest_first: negating it would move the entries without a time to
  // the front in the reverse order. Two such entries compare equal.
  if (!ka || !kb) return ka == kb ? 0 : ka ? -1 : 1;
  // Seconds are compared first and nanoseconds break the tie between files changed within the same
  // second.
  const auto ta = std::make_pair(sa.st_mtim.tv_sec, sa.st_mtim.tv_nsec);
  const auto tb = std::make_pair(sb.st_mtim.tv_sec, sb.st_mtim.tv_nsec);
  const int c = ta < tb ? -1 : ta > tb ? 1 : 0;
  return newest_first ? -c : c;
}

struct DirCloser {
  void operator()(DIR* d) const noexcept {
    if (d) ::closedir(d);
  }
};

// Ends the search text's life with the scan, however the scan returns.
struct SearchScope {
  ~SearchScope() { _cflrdirSchstr.reset(); }
};

}  // namespace

void cfl_mnam(std::string_view dattim, std::string_view templt, std::string& filnam, int& iret) {
  iret = 0;
  // All replacing is done on a copy that is swapped in at the end, so filnam may be the string
  // that dattim or templt views.
  std::string s(templt);

  const auto yy = at(dattim, 0, 2);
  if (yy && digits(*yy) && s.find("YYYY") != std::string::npos) {
    const int y = ((*yy)[0] - '0') * 10 + ((*yy)[1] - '0');
    // Only the first two letters are replaced, leaving a YY for the next step: with "24", "YYYY"
    // becomes "20YY" and then "2024". A year of 50 gives 2050, 51 gives 1951.
    s.replace(s.find("YYYY"), 2, y > kTemplatePivot ? "19" : "20");
  }
  fill_from(s, "YY", dattim, 0);

  const auto mm = at(dattim, 2, 2);
  const int mon = mm && digits(*mm) ? ((*mm)[0] - '0') * 10 + (*mm)[1] - '0' : 0;
  if (mon >= 1 && mon <= 12) {
    // The month names go in before MM and NN are filled, since those tokens would match inside MMM
    // and NNN.
    replace_first(s, "MMM", kMonCap[static_cast<std::size_t>(mon - 1)]);
    replace_first(s, "NNN", kMonUp[static_cast<std::size_t>(mon - 1)]);
  }
  fill_from(s, "MM", dattim, 2);
  fill_from(s, "DD", dattim, 4);
  fill_from(s, "HH", dattim, 7);
  fill_from(s, "NN", dattim, 9);

  if (s.find("DWK") != std::string::npos || s.find("DWU") != std::string::npos) {
    std::array<int, 5> a{};
    int ier = 0, idayw = 0;
    ti_ctoi_(dattim, a, ier);
    if (ier == 0) {
      // The weekday belongs to the year the name shows, so it follows the
      // template's own century pivot.
      if (yy && digits(*yy)) {
        const int y = ((*yy)[0] - '0') * 10 + ((*yy)[1] - '0');
        a[0] = (y > kTemplatePivot ? 1900 : 2000) + y;
      }
      ti_dayw_(a, idayw, ier);
      // Weekdays count from 1 for Sunday, hence the shift by one. The range test keeps the index
      // inside the tables, and out of range both tokens stay.
      if (idayw >= 1 && idayw <= 7) {
        replace_first(s, "DWK", kDayCap[static_cast<std::size_t>(idayw - 1)]);
        replace_first(s, "DWU", kDayUp[static_cast<std::size_t>(idayw - 1)]);
      }
    }
  }

  if (dattim.size() > 11) {
    const std::string_view fc = dattim.size() > 12 ? dattim.substr(12) : std::string_view();
    // Hours are padded to three digits: "6" becomes "006" and "24" becomes "024". Four characters
    // are taken as hours and minutes with one digit missing, so "2400" becomes "02400", giving
    // "024" for FFF and "24" for FF. With nothing after the "F" the tokens stay.
    const std::size_t pad = fc.size() == 1 ? 2 : fc.size() == 2 || fc.size() == 4 ? 1 : 0;
    const std::string f = std::string(pad, '0') + std::string(fc);
    if (f.size() >= 3) {
      replace_first(s, "FFF", std::string_view(f).substr(0, 3));
      replace_first(s, "FF", std::string_view(f).substr(1, 2));
    }
  }
  filnam.swap(s);
}

void cfl_mdat(std::string_view filnam, std::string_view templt, std::string_view defdat,
              std::string& dattim, int& iret) {
  std::string out(defdat);  // dattim may be the caller's defdat
  const auto cut = filnam.find_last_of("/:");
  const std::string_view base = cut == std::string_view::npos ? filnam : filnam.substr(cut + 1);
  // Taken when the template occurs in the name as plain text, its tokens unfilled. With "abc" and
  // "abc-20240315_1200f024-x", the part between the hyphens is read by the fixed template, and the
  // default "000000/0000F000" becomes "240315/1200F024".
  if (filnam.find(templt) != std::string_view::npos) {
    // Names of the form "<source>-YYYYMMDD_HHMMfFFF-...".
    const auto d1 = filnam.find('-');
    if (d1 == std::string_view::npos) {
      iret = CFL_BAD_TEMPLATE_FIELD;
      dattim.swap(out);
      return;
    }
    const std::string_view rest = filnam.substr(d1 + 1);
    iret = read_fields(rest.substr(0, rest.find('-')), "YYYYMMDD_HHMMfFFF", out);
  } else {
    iret = read_fields(base, std::string(templt), out);
  }
  // Reached on a refusal as well, so the caller may get a date with only some fields replaced.
  dattim.swap(out);
}

int _selectdir(const CflDirent& d) { return !hidden(d) && contains_search(d) ? 1 : 0; }

int _selectdirOnly(const CflDirent& d) { return by_kind(d, true); }

int _selectdirExcd(const CflDirent& d) { return by_kind(d, false); }

int _selecttmplt(const CflDirent& d) {
  if (hidden(d)) return 0;
  if (!_cflrdirSchstr) return 1;
  int match = 0, ier = 0;
  cst_ptmt(d.d_name, *_cflrdirSchstr, match, ier);
  return match != 0 ? 1 : 0;
}

int _alphasort(const CflDirent& a, const CflDirent& b) {
  const int c = a.d_name.compare(b.d_name);
  // Reduced to -1, 0 or 1 so that _ralphasort can negate it without overflow.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int _ralphasort(const CflDirent& a, const CflDirent& b) { return -_alphasort(a, b); }

int _datesort(const CflDirent& a, const CflDirent& b) { return by_time(a, b, false); }

int _rdatesort(const CflDirent& a, const CflDirent& b) { return by_time(a, b, true); }

int cfl_scandir(std::string_view dir, std::string_view search, CflSelect filter,
                CflCompare compar, std::vector<CflDirent>& namelist) {
  namelist.clear();
  // Tested on the directory as given, before expansion. The database listing bypasses filter and
  // compar and leaves the scan state alone.
  if (dir.find("V2DB") != std::string_view::npos) {
    if (dir.find("V2DB_CONF") == std::string_view::npos) return 0;
    return db_gFileNames(search, namelist);
  }
  std::string path;
  int ier = 0;
  css_envr(dir, path, ier);
  if (ier != 0) return 0;
  // Set before the entries are read because the kind and date rules build their paths from it. It
  // outlives the scan, so the date rules can still be used on the list afterwards.
  _cflrdirPath.swap(path);

  // Declared before the text is stored, so that each return below clears it. An empty search
  // stores nothing, which the rules read as no restriction.
  SearchScope scope;
  if (!search.empty()) {
    try {
      _cflrdirSchstr.emplace(search);
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "cfl_scandir:  _cflrdirSchstr");
      return -1;
    }
  }

  // A name holding a NUL names no directory.
  if (_cflrdirPath.find('\0') != std::string::npos) return -1;
  std::unique_ptr<DIR, DirCloser> d(::opendir(_cflrdirPath.c_str()));
  if (!d) return -1;
  std::vector<CflDirent> kept;
  while (const dirent* e = ::readdir(d.get())) {
    // The name is copied at once, as the next readdir may overwrite the entry.
    CflDirent entry{e->d_name};
    if (filter == nullptr || filter(entry) != 0) kept.push_back(std::move(entry));
  }
  // The stable sort leaves entries that compare equal in the order they were read, and a null
  // compar keeps that order throughout.
  if (compar != nullptr)
    std::stable_sort(kept.begin(), kept.end(),
                     [compar](const CflDirent& a, const CflDirent& b) { return compar(a, b) < 0; });
  namelist.swap(kept);
  return static_cast<int>(namelist.size());
}

void cfl_scnt(std::string_view path, std::string_view tmplt, int isort,
              std::vector<CflDirent>& dnlist, int& nfile, int& iret) {
  iret = 0;
  std::string pattern(tmplt);
  const std::string d2 = "[0-9][0-9]", d3 = d2 + "[0-9]", d4 = d2 + d2;
  const std::string a3 = "[A-Za-z][A-Za-z][A-Za-z]";
  // Longer tokens go before the shorter ones they contain: were YY replaced first, YYYY would be
  // broken up and no longer found. "YYYYMMDD.dat" becomes eight digit classes and ".dat", which
  // fits 20240315.dat.
  replace_first(pattern, "YYYY", d4);
  replace_first(pattern, "YY", d2);
  replace_first(pattern, "MMM", a3);
  for (const char* t : {"MM", "DD", "HH", "NN"}) replace_first(pattern, t, d2);
  replace_first(pattern, "DWK", a3);
  replace_first(pattern, "FFF", d3);
  replace_first(pattern, "FF", d2);
  // Only -1 asks for descending order; other values of isort sort ascending. A directory that
  // cannot be read shows in nfile alone, as iret stays 0.
  nfile = cfl_scandir(path, pattern, _selecttmplt, isort == -1 ? _ralphasort : _alphasort, dnlist);
}

void reset_cfl_state() {
  _cflrdirPath.clear();
  _cflrdirSchstr.reset();
}

}  // namespace broma
