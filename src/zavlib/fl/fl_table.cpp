#include <string>

#include "common/field.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/fl/fl.h"
#include "zavlib/fl/fl_detail.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

// The search of fl_tinq_ without an output field: the candidate found as
// written, empty when none. Returns false for a blank table.
bool search(std::string_view table, std::string_view type, std::string& result) {
  result.clear();
  std::string name(fsig(table));
  if (name.empty()) return false;
  // The first occurrence wherever it stands (st_rmst_ would see only the
  // first 160 characters of a long name).
  for (std::string_view prefix : {"$ZAVTBL/", "ZAVTBL:"}) {
    if (const std::size_t at = name.find(prefix); at != std::string::npos) {
      name.erase(at, prefix.size());
      break;
    }
  }
  std::string dir;
  std::string base;
  int ier = 0;
  cfl_path(name, dir, base, ier);
  std::string found;
  if (fl_detail::inquire(base, found)) {
    result = base;
  } else if (!fsig(dir).empty() && fl_detail::inquire(name, found)) {
    result = name;
  } else if (const std::string_view typ = fsig(type); !typ.empty()) {
    for (const char* root : {"$KZDESK/", "$KZSITE/", "$ZAVTBL/"}) {
      const std::string cand = std::string(root) + std::string(typ) + "/" + std::string(fsig(base));
      if (fl_detail::inquire(cand, found)) {
        result = cand;
        break;
      }
    }
  }
  return true;
}

}  // namespace

void fl_path_(std::string_view fulnam, std::span<char> dirnam, std::span<char> basnam, int& iret) {
  std::string dir;
  std::string base;
  cfl_path(fsig(fulnam), dir, base, iret);
  fassign(dirnam, dir);
  fassign(basnam, base);
}

void fl_tinq_(std::string_view table, std::string_view type, bool& exist, std::span<char> fname,
              int& iret) {
  iret = 0;
  std::string result;
  if (!search(table, type, result)) iret = FL_OPEN_FAILED;
  if (result.size() > fname.size()) result.clear();  // cut, it would name another file
  exist = !result.empty();
  fassign(fname, result);
}

void fl_tbop_(std::string_view table, std::string_view type, int& lun, int& iret) {
  std::string name;
  search(table, type, name);
  fl_sopn_(name, lun, iret);
  if (iret != 0) return;
  fl_tdat_(lun, iret);
  if (iret != 0) {
    int ier = 0;
    fl_clos_(lun, ier);
    lun = 0;
  }
}

void fl_tdat_(int lun, int& iret) {
  std::string line;
  std::string rec(80, ' ');  // only the first 80 characters are looked at
  std::string lead(80, ' ');
  for (;;) {
    int ier = 0;
    fl_rlin_(lun, line, ier);
    if (ier == FL_EOF) {
      iret = FL_NO_DATA_LINES;
      return;
    }
    if (ier != 0) {
      iret = FL_CANNOT_READ;
      return;
    }
    fassign(rec, line);
    int n = 0;
    st_ldsp_(rec, lead, n, ier);
    if (n > 0 && lead[0] != '!') break;
  }
  fl_bksp_(lun, iret);
}

}  // namespace broma
