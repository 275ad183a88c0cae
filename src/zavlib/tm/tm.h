#pragma once
// Terminal dialogue: prompts and lines on standard output, answers from
// standard input. An empty answer pages on; "EXIT" or an abbreviation stops.
#include <span>
#include <string_view>

namespace broma {

// Statuses of the tm_ routines (iret); the numbers are the library's.
inline constexpr int TM_PAGE =   1;  // page on
inline constexpr int TM_EXIT =   2;  // the user typed EXIT

// Writes at most 79 characters: a line with a leading blank (newlin), or
// text without a line end for an answer to follow. iret 0.
void tm_wlin_(std::string_view messg, bool newlin, int& iret);

// Writes messg with ", <CR> to page" (pagflg) and " or type EXIT:".
void tm_prom_(std::string_view messg, bool pagflg, bool newlin, int& iret);

// Reads one line into string (the part that fits; the rest of the line is
// skipped). iret 0 answer; 1 empty line; 2 EXIT, end of input or error.
void tm_rchr_(std::span<char> string, int& iret);

// tm_prom_, then tm_rchr_.
void tm_str_(std::string_view messg, bool pagflg, bool newln, std::span<char> string, int& iret);

}  // namespace broma
