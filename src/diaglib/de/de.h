#pragma once
// The ensemble side of the engine: the state of the ensemble functions,
// the first member of a grid-file entry written as an ensemble in braces,
// and the ensemble pre-pass of a diagnostic expression.
#include <array>
#include <string>
#include <string_view>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int kDeMaxMembers = 128;
inline constexpr int kDeMaxArgs = 16;

inline constexpr int DE_NO_MEMBER = -2;  // no closing brace, or no file matches the member's template

struct EnsDiag {
  std::array<FixedText<102>, kDeMaxMembers> etmplt{};
  std::array<FixedText<102>, kDeMaxMembers> enspth{};
  std::array<FixedText<102>, kDeMaxMembers> ensfnm{};
  std::array<FixedText<41>, kDeMaxMembers> etimes{};
  std::array<int, kDeMaxMembers> iglist{};
  std::array<int, kDeMaxMembers> iwlist{};
  std::array<int, kDeMaxMembers> igpntr{};
  std::array<float, kDeMaxMembers + 2> emvalu{};
  std::array<float, kDeMaxMembers + 2> ewtval{};
  std::array<float, kDeMaxMembers> enswts{};
  std::array<FixedText<130>, 3> ensspc{};
  FixedText<102> tmplsv;
  FixedText<102> gpthsv;
  FixedText<102> flnmsv;
  FixedText<21> gdtmsv1;
  FixedText<21> gdtmsv2;
  FixedText<41> igtmsv;
  std::array<FixedText<130>, kDeMaxArgs> allarg{};
  int ndxens = 0;
  int nummbr = 0;
  int idgens = 0;
};

extern EnsDiag _ensdiag;

// Clears the ensemble state; iret 0.
void de_init(int& iret);

// The text the grid-file set-up opens for entry k (1..3) written as infl:
// infl itself without braces; otherwise the braces' text is kept as the
// entry's specification and the first member comes back, as a file name
// or as alias ":" member word (with "|" and the cycle when one was given).
// DE_NO_MEMBER: no closing brace (or a specification over 129
// characters), or no file matches the alias's template.
void de_mbr1(int k, std::string_view infl, std::string& outfl, int& iret);

// The ensemble pre-pass. A text without "ENS_" stays as it is: 0, or +2
// when an entry is an ensemble; this build evaluates no ensemble function,
// so a text with one answers DG_NOT_AVAILABLE with errst "ENS_".
inline constexpr int DE_NO_ENS_CALL = 2;
void de_driv(std::string& efunc, int& iret);

}  // namespace broma
