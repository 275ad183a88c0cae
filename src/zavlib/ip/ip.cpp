/*
 * Keeps named text parameters in the shared table ipcmn, whose first ncparm slots are in use.
 * ip_init_ empties the table, has ip_dflt_ append the lines of the parameter file and then reads
 * $RESPOND. Later queries all go through ip_str_, which also adds the names it does not find. Call
 * ip_init_ first, since it discards entries added before it.
 */
#include "zavlib/ip/ip.h"

#include <algorithm>

#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"
#include "zavlib/st/st.h"

namespace broma {

IpCmn ipcmn;

namespace {

constexpr std::size_t kNameLen = 8;
constexpr std::size_t kValueLen = 128;

// Does not check for room: callers must make sure that ncparm is below kIpMaxParm.
void add_entry(std::string_view name, std::string_view value) {
  const auto i = static_cast<std::size_t>(ipcmn.ncparm);
  fassign(ipcmn.cparmn[i], name);
  fassign(ipcmn.cparmv[i], value);
  ipcmn.iplink[i] = 0;
  fassign(ipcmn.chelp1[i], "");
  ++ipcmn.ncparm;
}

}  // namespace

void ip_init_(bool& respnd, int& iret) {
  int ier = 0;
  in_bdta_(ier);
  ipcmn.ncparm = 0;
  fassign(ipcmn.cprogm, "");
  ip_dflt_(iret);
  if (iret != 0) er_wmsg_("IP", iret, "ZAVGLB.NTS", ier);
  ip_resp_(respnd, ier);
}

void ip_dflt_(int& iret) {
  iret = 0;
  int ier = 0;
  bool exist = false;
  std::string newfil(132, ' ');
  fl_inqr_(field("ZAVGLB.NTS", 72), exist, newfil, ier);
  if (!exist) fl_inqr_(field("$ZAVNTS/ZAVGLB.NTS", 72), exist, newfil, ier);
  if (!exist) {
    // The missing file is only reported; iret stays 0 and start-up goes on with an empty table.
    er_wmsg_("IP", IP_NO_FILE, " ", ier);
    return;
  }
  // A file that exists but does not open is reported and read no further.
  int lun = 0;
  fl_sopn_(newfil, lun, ier);
  if (ier != 0) {
    int ier2 = 0;
    er_wmsg_("FL", ier, fsig(newfil), ier2);
    return;
  }
  ipcmn.iplun = lun;
  std::string line;
  for (;;) {
    fl_rlin_(lun, line, ier);
    if (ier != 0) break;
    // Tested after a line has been read, so a file of exactly 250 lines loads without an error and
    // the 251st sets the status.
    if (ipcmn.ncparm >= kIpMaxParm) {
      iret = IP_TABLE_FULL;
      break;
    }
    const std::string_view l(line);
    std::string name = field(l.substr(0, kNameLen), kNameLen);
    st_lcuc_(name, name, ier);
    // The min keeps substr in range for lines shorter than the name columns; their value is blank.
    add_entry(name, l.substr(std::min(l.size(), kNameLen), kValueLen));
  }
  fl_clos_(lun, ier);
}

void ip_str_(std::string_view pname, std::span<char> parm, int& iret) {
  iret = 0;
  int ier = 0, n = 0;
  std::string name(kNameLen, ' ');
  st_ldsp_(pname, name, n, ier);
  st_lcuc_(name, name, ier);
  // Searching from the newest entry back makes the last of several lines with the same name win.
  for (int i = ipcmn.ncparm - 1; i >= 0; --i) {
    if (fequal(ipcmn.cparmn[static_cast<std::size_t>(i)], name)) {
      fassign(parm, ipcmn.cparmv[static_cast<std::size_t>(i)]);
      return;
    }
  }
  if (ipcmn.ncparm >= kIpMaxParm) {
    iret = IP_TABLE_FULL;
    er_wmsg_("IP", IP_TABLE_FULL, " ", ier);
    return;
  }
  add_entry(name, "");
  fassign(parm, "");
}

void ip_log_(std::string_view pname, bool& logprm, int& iret) {
  std::string value(12, ' ');
  ip_str_(pname, value, iret);
  if (iret != 0) return;
  // The value starts in column 9, usually after a separating blank.
  const auto p = value.find_first_not_of(' ');
  logprm = p != std::string::npos && (value[p] == 'Y' || value[p] == 'y');
}

void ip_resp_(bool& respnd, int& iret) {
  // This default survives only when ip_log_ fails; a blank value reads as false.
  respnd = true;
  int ier = 0;
  ip_log_("$RESPOND", respnd, ier);
  iret = 0;
}

void ip_mfil_(std::span<char> mapfil, int& iret) {
  int ier = 0;
  ip_str_("$MAPFIL", mapfil, ier);
  iret = 0;
}

void reset_ip_state() { ipcmn = IpCmn{}; }

}  // namespace broma
