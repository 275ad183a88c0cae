#pragma once
// Free-format lines: the hail model's files, the analog searches' list
// files and the trace lines of the loaders and the grid-file library.
//
// Output: a line starts with one blank; texts are written as they stand and
// every number is set off from its neighbours by one blank (none is added
// where the neighbouring text already has one). Reals take their shortest
// exact form ("886", "965.43"). Written without the C locale.
//
// Input (the analog list files, docs/analog-lists.md): a record is one line;
// its fields are separated by blanks, tabs or commas, a run of them counting
// as one separator, so there are no empty fields.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

class FreeLine {
 public:
  FreeLine() : line_(" ") {}
  FreeLine& operator<<(std::string_view text);
  FreeLine& operator<<(int value);
  FreeLine& operator<<(float value);
  const std::string& str() const { return line_; }
  // Writes the line and a newline as a trace line (common/trace.h).
  void print() const;

 private:
  void number(std::string_view digits);
  std::string line_;
  bool after_number_ = false;
};

// The fields of one record, in order (views into line).
void split_free_fields(std::string_view line, std::vector<std::string_view>& fields);

// A field that is a whole decimal number (optional sign) within the 32-bit
// range; false otherwise (v unchanged).
bool read_free_int(std::string_view field, int& v);

// A field that is a finite decimal number (optional sign, point, exponent);
// false otherwise (v unchanged).
bool read_free_real(std::string_view field, float& v);

}  // namespace broma
