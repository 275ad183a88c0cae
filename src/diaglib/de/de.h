#pragma once
// The ensemble pre-pass of a diagnostic expression.
#include <string>

namespace broma {

// Leaves a text without "ENS_" unchanged (0); this build evaluates no
// ensemble function, so a text with one answers DG_NOT_AVAILABLE with
// errst "ENS_".
void de_driv(std::string& efunc, int& iret);

}  // namespace broma
