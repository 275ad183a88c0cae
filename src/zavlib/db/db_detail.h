#pragma once
// Helpers shared by the back end's sources and the DM layer's database
// branches.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zavlib/cfl/cfl.h"

namespace broma::db_detail {

// Writes the "DB" message number (a blank errstr when empty).
void message(int number, std::string_view errstr);

// A value may go into a query script: no quote of either kind, backslash,
// semicolon or control character.
bool script_safe(std::string_view v);

// The client's reply to the script of queryType from the settings, at most
// room bytes; 0, or -1 after "DB" -3 (no script) or -4 (the run failed).
int ask_client(std::string_view queryType, int room, std::string& reply);

// The ";"-separated numbers of a grid-data reply: at most n items of at
// most 18 characters (a longer one ends the list), each as a real (-9999
// when it is no number) into out, never beyond it. Returns the count.
int read_numbers(std::string_view text, int n, std::span<float> out);

// The directory entries of a listing's text: blanks made "_", answers
// "A/B" separated by "|" (at most 1000 of 198 characters), each named
// prefix + "-" + century + A + "_" + B.
std::vector<CflDirent> listing_entries(std::string text, const std::string& prefix);

}  // namespace broma::db_detail
