#pragma once
// LOCAL SHIM, NEVER LANDED: markers and text until the device layer lands them.
#include <span>
#include <string_view>
namespace broma {
void dmark(int iwndw, int np, std::span<const float> x, std::span<const float> y, int& iret);
void dtext(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
           int iyoff, int& iret);
void dtextc(int iwndw, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
            int iyoff, int& iret);
}  // namespace broma
