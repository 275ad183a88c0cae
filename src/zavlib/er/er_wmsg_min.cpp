// Minimal stand-in so that callers link before the messages package exists;
// the messages package replaces this file with the real routine.
#include "zavlib/er/er.h"

namespace broma {

void er_wmsg_(std::string_view /*errgrp*/, int /*numerr*/, std::string_view /*errstr*/, int& iret) {
  iret = 0;
}

}  // namespace broma
