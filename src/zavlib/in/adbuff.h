#pragma once
// Buffer block of the data-file layer; the library start-up sets its
// channel to "none". The layer that uses the buffer adds its members here.
namespace broma {

struct AdBuff {
  int mbchan = -999;  // channel number; -999 none
};

extern AdBuff adbuff;

}  // namespace broma
