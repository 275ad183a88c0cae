#pragma once
// The sounding-analog panel: the supercell and the hail analog searches
// side by side, their closest matches with the tornado category or the
// reported hail size, each column closed by a verdict; and the 0, -20 and
// -30 C levels on the skew-T.
#include <string>

namespace broma {

void show_sars();

// A supercell match's category in words ("NONTOR", "WEAKTOR", "SIGTOR");
// any other category shows its number.
std::string tornado_category_word(float category);
short tornado_category_colour(float category);
short hail_match_colour(float size);

}  // namespace broma
