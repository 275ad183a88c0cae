#pragma once
// Pieces every fuzz target shares: a private scratch directory (also the
// working directory and the table, message and parameter roots), files
// written into it, a reader of the parts of an input and the check of a
// promise. A broken promise aborts, so libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace broma::fuzz {

// The scratch directory, made on first use with mkdtemp and removed at
// exit. $ZAVTBL is <scratch>/tbl, $ZAVERR <scratch>/err, $ZAVNTS <scratch>;
// KZDESK and KZSITE are unset.
const std::string& scratch();

// Writes bytes to <scratch>/<rel>, making its directories; returns the path.
std::string write_file(const std::string& rel, std::string_view bytes);

// text with every '@' standing for <scratch>/<rel>/, so short inputs reach
// the fixture files.
std::string at_scratch(std::string_view text, const std::string& rel);

// Copies an installed file of data/ (path relative to data/) into the
// scratch directory at rel; false when it is not there.
bool install_data(const std::string& data_rel, const std::string& rel);

// Every numbered file handle is free again.
bool handles_free();

[[noreturn]] void broken(const char* what, const char* file, int line);

// Status is one of the listed values.
bool one_of(int status, std::initializer_list<int> allowed);

#define FUZZ_PROMISE(cond) \
  do {                     \
    if (!(cond)) ::broma::fuzz::broken(#cond, __FILE__, __LINE__); \
  } while (0)

// Reads an input front to back; past its end every read gives 0 or "".
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t byte();
  // A number lo..hi from one or two bytes.
  int number(int lo, int hi);
  // Text up to the next newline (not included) or the end.
  std::string_view line();
  // Text up to the next occurrence of sep, or the end.
  std::string_view until(char sep);
  std::string_view rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace broma::fuzz
