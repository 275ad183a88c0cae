/*
 * Finds a table file by trying a series of places in order, opens it for reading and delivers its
 * data lines with blank lines and lines starting with '!' skipped. cfl_tbop opens what cfl_tinq
 * finds, and cfl_tbnr counts lines by running cfl_trln until it fails. The position of the stream
 * is shared state, so the count rewinds before and after; open_counted relies on this to hand over
 * a stream at its start.
 */
#include <cstdio>

#include "zavlib/cfl/cfl.h"
#include "zavlib/cfl/cfl_detail.h"
#include "zavlib/cst/cst.h"

namespace broma {

namespace {

// One read takes at most this much of a physical line (the reader's
// 256-byte buffer).
constexpr std::size_t kPiece = 255;

// Next piece of a physical line, up to and including its line end.
// 0, 4 (end of file before any character) or -3.
int read_piece(std::FILE* f, std::string& piece) {
  piece.clear();
  // A line of 300 characters arrives as a piece of 255 and one of 45 plus the newline; cfl_trln
  // treats each piece as a line of its own.
  while (piece.size() < kPiece) {
    const int c = std::getc(f);
    if (c == EOF) break;
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  // A last line without a newline still counts as a piece; the end of the file is reported by the
  // next call.
  if (!piece.empty()) return 0;
  return std::ferror(f) ? CFL_READ_ERROR : CFL_EOF;
}

}  // namespace

void cfl_tinq(std::string_view table, std::string_view type, std::int64_t& flen,
              std::string& newfil, int& iret) {
  iret = 0;
  flen = 0;
  newfil.clear();
  if (table.starts_with("$ZAVTBL/")) {
    table.remove_prefix(8);
  } else if (table.starts_with("ZAVTBL:")) {
    table.remove_prefix(7);
  }
  std::string dir;
  std::string base;
  int ier = 0;
  cfl_path(table, dir, base, ier);

  std::string found;
  cfl_inqr(base, "", flen, found, iret);
  // The order decides which of several tables with the same name wins: a later place is tried just
  // when the earlier ones failed.
  if (iret != 0 && !dir.empty()) cfl_inqr(base, dir, flen, found, iret);
  int typlen = 0;
  cst_lstr(type, typlen, ier);
  if (iret != 0 && typlen != 0) {
    for (const char* root : {"$KZDESK/", "$KZSITE/", "$ZAVTBL/"}) {
      const std::string cand = std::string(root) + std::string(type) + "/" + base;
      cfl_inqr(cand, type, flen, found, iret);
      if (iret == 0) break;
    }
  }
  newfil.swap(found);
}

CflFile cfl_tbop(std::string_view table, std::string_view type, int& iret) {
  std::int64_t flen = 0;
  std::string name;
  cfl_tinq(table, type, flen, name, iret);
  if (iret != 0) return nullptr;  // never a stream for a name not found
  return cfl_detail::open_stream(name, "r", iret);
}

void cfl_trln(std::FILE* fptr, int bufsiz, std::string& buffer, int& iret) {
  iret = 0;
  buffer.clear();
  if (fptr == nullptr) {
    iret = CFL_NO_STREAM;
    return;
  }
  std::string piece;
  std::string_view text;
  for (;;) {
    iret = read_piece(fptr, piece);
    if (iret != 0) return;
    text = piece;
    text = text.substr(0, text.find('\0'));  // the line as terminated text
    const std::size_t b = text.find_first_not_of(" \t");
    // npos covers a piece of blanks without a newline and one that starts with a NUL.
    if (b == std::string_view::npos || text[b] == '!' || text[b] == '\n') continue;
    break;
  }
  // bufsiz counts a terminator and text.size() includes the newline. With bufsiz 10, a text of 9
  // fits, and one of 10 is cut to 9 with CFL_LINE_CUT.
  if (static_cast<long long>(text.size()) < bufsiz) {
    int len = 0;
    int ier = 0;
    cst_lstr(text, len, ier);
    buffer.assign(text.substr(0, static_cast<std::size_t>(len)));
  } else {
    buffer.assign(text.substr(0, bufsiz > 1 ? static_cast<std::size_t>(bufsiz - 1) : 0));
    iret = CFL_LINE_CUT;
  }
}

void cfl_tbnr(std::FILE* fp, int& nr, int& iret) {
  iret = 0;
  nr = 0;
  if (fp == nullptr) {
    iret = CFL_NOT_FOUND;
    return;
  }
  std::rewind(fp);
  std::string line;
  int ier = 0;
  for (;;) {
    cfl_trln(fp, 256, line, ier);
    // A cut line is still a data line; any other status, the end of the file included, ends the
    // count.
    if (ier != 0 && ier != CFL_LINE_CUT) break;
    ++nr;
  }
  std::rewind(fp);
}

namespace cfl_detail {

CountedTable open_counted(std::string_view table, std::string_view type) {
  CountedTable t;
  int ier = 0;
  t.fp = cfl_tbop(table, type, ier);
  // Must be set before the count, which reuses ier.
  t.opened = t.fp && ier == 0;
  if (t.fp) cfl_tbnr(t.fp.get(), t.lines, ier);
  return t;
}

}  // namespace cfl_detail

}  // namespace broma
