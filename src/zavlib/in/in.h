#pragma once
// Library start-up.
namespace broma {

// Puts the data-file state, the numbered-file pool, the image and buffer
// blocks and the message settings into their initial state. It closes
// nothing, so it must run before any file is opened. iret 0.
void in_bdta_(int& iret);

}  // namespace broma
