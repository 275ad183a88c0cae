#pragma once
// Fixed-column records in the manner of Fortran edit descriptors, for the
// hail model's work files. Only what those files use: nX, Iw and Fw.d with
// repeat counts. Numbers are formatted and parsed without the C locale, so a
// user's LC_NUMERIC cannot change the files.
//
// Writing: a value is right-aligned in its field; a value too wide for it
// fills the field with asterisks; Fw.0 keeps its decimal point ("965.");
// the zero before the point of a value below 1 is dropped when that alone
// makes it fit. Rounding is to nearest from the exact binary value.
// Reading: a field is exactly its columns; blanks inside it are ignored and an
// all-blank field is zero; an F field without a point has its last d digits as
// the fraction. A record too short to hold every field it must supply, or
// holding a NUL, is unreadable (Fortran would pad it with blanks and read
// zeros).
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace broma {

// An item of a record: an integer for I fields, a real for F fields.
using FortranItem = std::variant<int, float>;

struct FortranEdit {
  char code = 'X';   // 'X' blanks, 'I' integer, 'F' fixed-point real
  int width = 0;
  int decimals = 0;  // F only
};

class FortranFormat {
 public:
  // text such as "(3X,F5.1,9X,F5.1)"; blanks between descriptors are allowed.
  explicit FortranFormat(std::string_view text);

  bool ok() const { return ok_; }
  std::span<const FortranEdit> edits() const { return edits_; }

  // Appends one record (without newline) to out. Output stops at the first
  // data descriptor once every item is used. False (out unchanged) when the
  // format is bad, an item's type does not suit its descriptor, or items are
  // left over.
  bool write(std::string& out, std::span<const FortranItem> items) const;

  // Reads items from one record; each item's held type must suit its
  // descriptor. False when a field is unreadable or the record is too short;
  // items may then be partly changed.
  bool read(std::string_view record, std::span<FortranItem> items) const;

 private:
  std::vector<FortranEdit> edits_;  // repeat counts expanded
  bool ok_ = false;
};

// Single fields.
std::string fortran_write_f(double x, int width, int decimals);
std::string fortran_write_i(long long v, int width);
bool fortran_read_f(std::string_view field, int decimals, float& x);
bool fortran_read_i(std::string_view field, int& v);

// Reads one line (without its newline, CR stripped) into line, reusing its
// storage; NUL bytes are kept. False at end of file with nothing read.
bool read_record(std::FILE* f, std::string& line);

// A record holding a NUL is unreadable wherever the NUL stands.
bool record_has_nul(std::string_view record);

}  // namespace broma
