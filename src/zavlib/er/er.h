#pragma once
// Error messages and status reporting. A message line names the group and
// number and carries the text of that number from the group's message file
// "$ZAVERR/<group>.ERR"; the lines go to standard output, into the buffer
// of the last 100 lines, or nowhere (er_stat_).
#include <span>
#include <string_view>

#include "common/export.h"

namespace broma {

struct ErCmn {
  int ielevl = 0;       // highest message level written, 0..4
  int iebuff = 0;       // -1 nowhere, 0 standard output, 1 the buffer
  bool etmflg = false;  // put the current time in front of each line
};

extern ErCmn ercmn;

inline constexpr int kErNslots = 100;
inline constexpr int kErSlotLen = 513;

// Statuses of er_lmsg_ and er_mmsg_ (iret); the numbers are the library's.
inline constexpr int ER_NO_FILE = 2;    // no message file for the group, or a blank group
inline constexpr int ER_NO_NUMBER = 3;  // the message file has no text of that number

// Empties the buffer. iret 0.
void er_init_(int& iret);

// Sets the level (clamped to 0..4), the output (-1..1, else 0) and the time
// flag. iret 0.
void er_stat_(int nelevl, int nebuff, bool ntmflg, int& iret);

// Writes the message numerr of group errgrp, with errstr put in for "!AS".
void er_wmsg_(std::string_view errgrp, int numerr, std::string_view errstr, int& iret);

// er_wmsg_ with the significant part of detail (up to its last character
// that is no blank, tab or NUL), a single blank when it has none.
void er_note(std::string_view errgrp, int numerr, std::string_view detail);

// As er_wmsg_, only when leverr is at most the set level. When written,
// iret 0 text found, ER_NO_FILE or ER_NO_NUMBER.
void er_lmsg_(int leverr, std::string_view errgrp, int numerr, std::string_view errstr,
              int& iret);

// Builds the message line into outmsg (at most 128 characters); iret as
// er_lmsg_. With timflg the local YYMMDD/HHMM comes first.
void er_mmsg_(std::string_view errgrp, int numerr, std::string_view errstr, bool timflg,
              std::span<char> outmsg, int& iret);

// Appends a line (the text before any NUL, at most 512 characters) to the
// buffer; with 100 lines held the oldest is dropped. iret 0.
void er_smsg_(std::string_view string, int& iret);

// Settings back to level 0, standard output, no time stamp; buffer empty.
void reset_er_state();

}  // namespace broma

// The stored lines, each NUL-terminated, and their number, for host
// programs that show the messages themselves.
extern "C" {
BROMA_EXPORT extern char errmsg[broma::kErNslots][broma::kErSlotLen];
BROMA_EXPORT extern int nermsg;
}
