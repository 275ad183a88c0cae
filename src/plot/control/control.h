#pragma once
// Device control of the plotting package.
namespace broma {

// Ends the plotting sequence so that everything drawn becomes visible; with
// no device iret 0 and nothing happens.
void geplot(int& iret);

}  // namespace broma
