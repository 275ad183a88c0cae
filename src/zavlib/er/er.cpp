/*
 * Builds message lines from a group, a number and a detail text, and sends them to standard output
 * or into a ring-like store of recent lines. A write passes the level and output settings in ercmn
 * first, then has the line built, with its text looked up in the group's message file, and last
 * delivers it. When the file or the number is not found, the detail text stands in for the message
 * and the status tells which was lacking.
 */
#include "zavlib/er/er.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/field.h"
#include "zavlib/css/css_clock.h"
#include "zavlib/fl/fl.h"
#include "zavlib/st/st.h"

// These two get their C linkage from the declarations in er.h, which must be seen before them.
char errmsg[broma::kErNslots][broma::kErSlotLen];
int nermsg = 0;

namespace broma {

ErCmn ercmn;

namespace {

constexpr std::size_t kLine = 128;  // a message line and a message-file record

// Text of message numerr from an open message file: 0 found, or ER_NO_NUMBER.
int find_text(int lun, int numerr, std::string& text) {
  std::string rec;
  int ier = 0;
  for (;;) {
    fl_rlin_(lun, rec, ier);
    if (ier != 0) return ER_NO_NUMBER;
    if (rec.size() > kLine) rec.resize(kLine);
    // A record is the number, a "!" and the text. Without a "!" the whole record is read as the
    // number and the text is empty.
    const auto bang = rec.find('!');
    int n = 0;
    st_numb_(std::string_view(rec).substr(0, bang), n, ier);
    if (ier == 0 && n == numerr) {
      text = bang == std::string::npos ? std::string() : rec.substr(bang + 1);
      return 0;
    }
  }
}

void replace_first(std::string& s, std::string_view from, std::string_view to) {
  const auto p = s.find(from);
  if (p != std::string::npos) s.replace(p, from.size(), to);
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search goes on behind the text put in, so a replacement containing the pattern cannot loop
  // forever.
  for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

}  // namespace

void er_init_(int& iret) {
  std::memset(errmsg, 0, sizeof errmsg);
  nermsg = 0;
  iret = 0;
}

void er_stat_(int nelevl, int nebuff, bool ntmflg, int& iret) {
  ercmn.ielevl = nelevl <= 0 ? 0 : nelevl > 3 ? 4 : nelevl;
  ercmn.iebuff = nebuff < -1 || nebuff > 1 ? 0 : nebuff;
  ercmn.etmflg = ntmflg;
  iret = 0;
}

void er_mmsg_(std::string_view errgrp, int numerr, std::string_view errstr, bool timflg,
              std::span<char> outmsg, int& iret) {
  const std::string_view grp = fsig(errgrp);
  std::string line = "[";
  // Stands unless a file is opened, so a blank group and an absent file give the same status.
  int lookup = ER_NO_FILE;
  int lun = 0;
  bool open = false;
  int ier = 0;
  if (grp.empty()) {
    line += "TIRVEX";
  } else {
    std::string up(grp.size(), ' ');
    st_lcuc_(grp, up, ier);
    line += up;
    // The file name takes the group as the caller wrote it; the upper-case form is only for the
    // line.
    fl_tbop_("$ZAVERR/" + std::string(grp) + ".ERR", " ", lun, ier);
    open = ier == 0;
  }
  std::string num(10, ' ');
  st_inch_(numerr, num, ier);
  line += " ";
  line += fsig(num);
  line += "] ";

  std::string text;
  if (open) {
    lookup = find_text(lun, numerr, text);
    fl_clos_(lun, ier);
  }
  if (lookup == 0) {
    // The detail goes in first, so a "!/" inside it becomes a line break as well.
    replace_first(text, "!AS", fsig(errstr));
    replace_all(text, "!/", "\r\n");
    line += text;
  } else {
    line += fsig(errstr);
  }
  if (timflg) {
    std::string now;
    css_gtim_(0, now, ier);
    line.insert(0, now.substr(0, 11));
  }
  // Cut after the time is put in front, so the time uses up 11 of the 128 characters.
  if (line.size() > kLine) line.resize(kLine);
  fassign(outmsg, line);
  iret = lookup;
}

void er_lmsg_(int leverr, std::string_view errgrp, int numerr, std::string_view errstr,
              int& iret) {
  iret = 0;
  // A suppressed message returns 0 without any file being opened.
  if (numerr == 0 || leverr > ercmn.ielevl || ercmn.iebuff == -1) return;
  std::string msg(kLine, ' ');
  er_mmsg_(errgrp, numerr, errstr, ercmn.etmflg, msg, iret);
  int ier = 0;
  if (ercmn.iebuff == 1) {
    // One character longer than the message, to leave room for the closing NUL.
    std::string nul(kLine + 1, ' ');
    int lens = 0;
    st_null_(msg, nul, lens, ier);
    er_smsg_(std::string_view(nul.data(), static_cast<std::size_t>(lens)), ier);
  } else {
    const std::string rec = " " + std::string(fsig(msg)) + "\n";
    std::fwrite(rec.data(), 1, rec.size(), stdout);
  }
}

void er_note(std::string_view errgrp, int numerr, std::string_view detail) {
  const std::string_view d = fsig(detail);
  int ier = 0;
  er_wmsg_(errgrp, numerr, d.empty() ? std::string_view(" ") : d, ier);
}

void er_wmsg_(std::string_view errgrp, int numerr, std::string_view errstr, int& iret) {
  // Level 0 passes every level er_stat_ can set, so only the output setting or number 0 silences
  // it.
  er_lmsg_(0, errgrp, numerr, errstr, iret);
}

void er_smsg_(std::string_view string, int& iret) {
  iret = 0;
  // At most 512 characters are kept, so the slot's last byte remains NUL.
  string = string.substr(0, std::min(string.find('\0'), std::size_t{kErSlotLen - 1}));
  // nermsg is visible to host programs: never trust it as an index.
  int n = std::clamp(nermsg, 0, kErNslots);
  // When full, slots 1 to 99 move down by one and the new line takes slot 99, keeping the lines
  // oldest first.
  if (n == kErNslots) {
    std::memmove(errmsg[0], errmsg[1], sizeof errmsg - sizeof errmsg[0]);
    n = kErNslots - 1;
  }
  // Clears what a longer line may have left behind the new one.
  std::memset(errmsg[n], 0, sizeof errmsg[n]);
  std::memcpy(errmsg[n], string.data(), string.size());
  nermsg = n + 1;
}

void reset_er_state() {
  int ier = 0;
  er_stat_(0, 0, false, ier);
  er_init_(ier);
}

}  // namespace broma
