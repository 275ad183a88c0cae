#pragma once
// What the three layer functions share: the argument split and one
// expression evaluated at one entry of the level list.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace broma::dl_detail {

struct LayerArgs {
  std::vector<std::string> exprs;
  std::string levels;
};

// The parts of text between the separators, blanks dropped.
std::vector<std::string> split(std::string_view text, char sep);

// Splits "e1&e2...|levels"; the level text defaults to glvl. 0, -2 or -13.
int split_args(std::string_view uargs, std::string_view glvl, LayerArgs& args);

// Evaluates expr at entry k (from 0) for a scalar; its slot in num. 0, -8 or -9.
int eval_at(int k, const std::string& expr, int& num);

}  // namespace broma::dl_detail
