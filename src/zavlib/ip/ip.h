#pragma once
// The global parameter file "ZAVGLB.NTS": name/value pairs shared by the
// programs of the library family, loaded at start-up into IPCMN.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/field.h"

namespace broma {

// Statuses of the ip_ routines (iret); the numbers are the library's.
inline constexpr int IP_NO_FILE    =  -2;  // the global parameter file is not found
inline constexpr int IP_TABLE_FULL =  -3;  // the parameter table is full

inline constexpr int kIpMaxParm = 250;

struct IpCmn {
  std::vector<std::string> cparmn = fields(kIpMaxParm, 8);    // names, upper case
  std::vector<std::string> cparmv = fields(kIpMaxParm, 128);  // values
  std::array<int, kIpMaxParm> iplink{};
  int ncparm = 0;  // entries in use
  int iplun = 0;   // handle of the parameter file while it is read
  std::string cprogm = std::string(8, ' ');  // program name
  std::vector<std::string> chelp1 = fields(kIpMaxParm, 32);  // help texts
  int ihead = 0;
  int ilast = 0;
  bool firstt = false;
};

extern IpCmn ipcmn;

// Starts the library, loads the parameter file and answers $RESPOND.
// iret = the status of ip_dflt_.
void ip_init_(bool& respnd, int& iret);

// Loads the parameter file (columns 1-8 name, 9-136 value); a missing file
// leaves the table empty. iret 0, or -3 when the table overflowed.
void ip_dflt_(int& iret);

// Value of a parameter; a name not in the table is added with a blank
// value. -3 when the table is full (parm unchanged).
void ip_str_(std::string_view pname, std::span<char> parm, int& iret);

// True when the value begins with "Y" or "y"; unchanged on failure.
void ip_log_(std::string_view pname, bool& logprm, int& iret);

void ip_resp_(bool& respnd, int& iret);
void ip_mfil_(std::span<char> mapfil, int& iret);

// Empty table.
void reset_ip_state();

}  // namespace broma
