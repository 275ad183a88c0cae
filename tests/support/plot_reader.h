#pragma once
// Splits a plot file into PCL escapes and HP-GL/2 commands, following the
// two languages' published syntax: PCL escapes (two-character, or
// parameterized: a parameterized character, an optional group character,
// then value fields each closed by a parameter character, the last one
// upper case); "ESC%#B" enters HP-GL/2, "ESC%#A" leaves it. HP-GL/2
// commands are a two-letter mnemonic with numeric parameters up to ";" or
// the next mnemonic; "LB" runs to the label terminator that "DT" set (ETX
// by default).
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace broma::test {

struct PlotItem {
  enum class Kind { kEscape, kCommand, kText };
  Kind kind;
  // Escape: what follows ESC ("E", "%0B"). Command: the mnemonic in upper
  // case. Text: bytes of PCL print data.
  std::string name;
  // Command parameters as written, without the closing ";"; for "LB" the
  // label text without its terminator.
  std::string params;
  bool terminated = true;  // "LB": its terminator was found
};

struct PlotRead {
  std::vector<PlotItem> items;
  std::string error;  // empty when the whole input was read
};

PlotRead read_plot(std::string_view bytes);

// The commands with that mnemonic, in order.
std::vector<PlotItem> commands(const PlotRead& r, std::string_view mnemonic);
// The texts of every label, in order.
std::vector<std::string> labels(const PlotRead& r);

// What fn writes to a plot stream.
std::string plot_of(const std::function<void(std::FILE*)>& fn);

}  // namespace broma::test
