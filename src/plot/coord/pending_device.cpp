// LOCAL SHIM, NEVER LANDED.
#include "plot/coord/pending_device.h"
#include "driver/active/xwp/hentry.h"
namespace broma {
// Whatever window number the caller passes is ignored, and iret is cleared first so that 0 stands
// unless hmark changes it.
void dmark(int, int np, std::span<const float> x, std::span<const float> y, int& iret) { iret = 0; hmark(np, x, y, iret); }
// lens, not the size of cchar, sets the length of the view, so cchar must hold at least lens
// characters.
void dtext(int, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
           int iyoff, int& iret) { iret = 0; htext(x, y, std::string_view(cchar.data(), lens), lens, ixoff, iyoff, rotat, iret); }
void dtextc(int, float x, float y, std::span<char> cchar, int& lens, float rotat, int ixoff,
            int iyoff, int& iret) { iret = 0; htextc(x, y, std::string_view(cchar.data(), lens), lens, ixoff, iyoff, rotat, iret); }
}  // namespace broma
